#include "app/help_links.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

QUrl ReadmeUrl(const QString& fragment, bool russian) {
    // The installed documentation, else a README beside the program, else the copy built into
    // it, written out once where the user's temporary files go. Russian readers get the Russian
    // one, and its section for the English one's.
    const QString file = russian ? QStringLiteral("README.ru.md") : QStringLiteral("README.md");
    const QDir programDir(QCoreApplication::applicationDirPath());
    QString path = programDir.absoluteFilePath(QStringLiteral("../share/doc/cargosplit/") + file);
    if (!QFileInfo::exists(path))
        path = programDir.absoluteFilePath(file);
    if (!QFileInfo::exists(path)) {
        path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                   .absoluteFilePath(QStringLiteral("cargosplit-") + file);
        QFile::remove(path);
        QFile::copy(QStringLiteral(":/doc/") + file, path);
    }
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    QString section = fragment;
    if (russian && section == QStringLiteral("weights-file-format"))
        section = QStringLiteral("формат-файла-грузов");
    if (!section.isEmpty())
        url.setFragment(section);
    return url;
}

bool ReadsRussian() {
    return QLocale::system().language() == QLocale::Russian;
}
