#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include "app/icon.h"
#include "app/text_settings.h"
#include "app/translations.h"
#include "app/utarovin.h"
#include "cli/command_line.h"

int main(int argc, char* argv[]) {
    // Read once, before the window exists; later changes of the regional settings wait for
    // the next start.
    SetTextSettings(TextSettingsOf(QLocale::system()));
    QCoreApplication::setApplicationName(QStringLiteral("cargosplit"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CARGOSPLIT_VERSION));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (WantsCommandLine(arguments)) {
        // No display is needed: a core application loads no platform plugin.
        QCoreApplication application(argc, argv);
        InstallQtTranslations(QLocale::system());
        return RunCommandLine(application.arguments());
    }
    QApplication application(argc, argv);
    InstallQtTranslations(QLocale::system());
    application.setWindowIcon(MainIcon());
    TForm1 form;
    // What is left after Qt took its own options: at most the weights file to open.
    if (application.arguments().size() > 1)
        form.OpenWeightsFile(application.arguments().at(1));
    form.show();
    return application.exec();
}
