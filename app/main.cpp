#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "app/icon.h"
#include "app/termination_signals.h"
#include "app/text_settings.h"
#include "app/translations.h"
#include "app/utarovin.h"
#include "cli/command_line.h"

namespace {

/// Whether the window can have a display: on Linux an X or Wayland one named in the
/// environment, unless a Qt platform is named outright (offscreen, for one).
bool DisplayAvailable() {
#if defined(__linux__)
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool outputClosed = HoldClosedStandardStreams();
    // Read once, before the window exists; later changes of the regional settings wait for
    // the next start.
    SetTextSettings(TextSettingsOf(QLocale::system()));
    QCoreApplication::setApplicationName(QStringLiteral("cargosplit"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CARGOSPLIT_VERSION));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (WantsCommandLine(arguments)) {
        if (WantsSheet(arguments)) {
            // The sheet is drawn with fonts, never shown: Qt's offscreen platform needs no
            // display.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            // Qt's notes on its platform (no XDG_RUNTIME_DIR, for one) are not the user's:
            // standard error keeps the program's own lines.
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
            QGuiApplication application(argc, argv);
            InstallQtTranslations(QLocale::system());
            return RunCommandLine(application.arguments(), outputClosed);
        }
        // No display is needed: a core application loads no platform plugin.
        QCoreApplication application(argc, argv);
        InstallQtTranslations(QLocale::system());
        return RunCommandLine(application.arguments(), outputClosed);
    }
    if (!DisplayAvailable()) {
        // Qt would abort with its own words about platform plugins; say what can be done.
        std::fputs(
            "cargosplit: окну нужен дисплей, а его нет (DISPLAY и WAYLAND_DISPLAY не "
            "заданы). Поиск без окна: cargosplit --find one|all ИМЯ; подробнее: "
            "cargosplit --help\n",
            stderr);
        return 1;
    }
    QApplication application(argc, argv);
    InstallQtTranslations(QLocale::system());
    application.setWindowIcon(MainIcon());
    TForm1 form;
    // What is left after Qt took its own options: at most the weights file to open.
    if (application.arguments().size() > 1)
        form.OpenWeightsFile(application.arguments().at(1));
    CloseOnTerminationSignals(&form);
    form.show();
    return application.exec();
}
