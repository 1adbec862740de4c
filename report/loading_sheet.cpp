/*
 * Turns a division of the cargo into a printable sheet. Items are dealt to their piles in item
 * order while the pile weights add up, then the piles are sorted and the totals become text.
 */
#include "report/loading_sheet.h"

#include <algorithm>

#include "data/item_list.h"

LoadingSheet MakeLoadingSheet(const CargoSet& cargo, int piles, const std::vector<int>& pileOf,
                              const std::string& source) {
    LoadingSheet sheet;
    sheet.source = source;
    sheet.piles.resize(static_cast<size_t>(piles));
    // Numbers are given before the sort, so a pile keeps the number pileOf knows it by wherever it
    // lands.
    for (int pile = 1; pile <= piles; ++pile)
        sheet.piles[static_cast<size_t>(pile - 1)].number = pile;
    for (int item = 1; item <= cargo.n; ++item) {
        const size_t i = static_cast<size_t>(item);
        LoadingSheet::Pile& pile = sheet.piles[static_cast<size_t>(pileOf[i] - 1)];
        LoadingSheet::Item entry;
        entry.number = item;
        // A set without names yields an empty name here instead of a read past the end.
        entry.name = i < cargo.names.size() ? cargo.names[i] : std::string();
        entry.weight = cargo.weights[i];
        entry.mass = ListedMass(entry.weight) + " кг";
        pile.weight += entry.weight;
        pile.items.push_back(std::move(entry));
    }
    // The heaviest first; piles of equal mass in their numbers' order.
    std::stable_sort(sheet.piles.begin(), sheet.piles.end(),
                     [](const LoadingSheet::Pile& a, const LoadingSheet::Pile& b) {
                         return a.weight > b.weight;
                     });
    for (LoadingSheet::Pile& pile : sheet.piles)
        pile.mass = ListedMass(pile.weight) + " кг";
    // Relies on the sort above: front is the heaviest pile, back the lightest.
    const int64_t difference =
        sheet.piles.empty() ? 0 : sheet.piles.front().weight - sheet.piles.back().weight;
    sheet.difference = ListedMass(difference) + " кг";
    return sheet;
}
