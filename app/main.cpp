#include <QApplication>
#include <QLocale>

#include "app/icon.h"
#include "app/text_settings.h"
#include "app/translations.h"
#include "app/utarovin.h"

int main(int argc, char* argv[]) {
    // Read once, before the window exists; later changes of the regional settings wait for
    // the next start.
    SetTextSettings(TextSettingsOf(QLocale::system()));
    QApplication application(argc, argv);
    InstallQtTranslations(QLocale::system());
    application.setWindowIcon(MainIcon());
    TForm1 form;
    form.show();
    return application.exec();
}
