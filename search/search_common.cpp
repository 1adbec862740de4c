#include "search/search_common.h"

#include "report/text_forms.h"

bool SearchableSize(Panes& panes, const CargoSet& cargo) {
    if (cargo.n <= kMaxSearchItems)
        return true;
    panes.SetStatus("Слишком много грузов для поиска: " + IntText(cargo.n) +
                    ". Поиск возможен не больше чем для " + IntText(kMaxSearchItems) + " грузов");
    return false;
}
