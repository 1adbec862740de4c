#pragma once

#include <QString>
#include <QUrl>

// The help the window's links («Описание», «Формат файла») open.

/// The README: installed, beside the program, or built in; the Russian one for a Russian
/// reader, at the section of the same meaning.
QUrl ReadmeUrl(const QString& fragment, bool russian);
/// Whether the system's regional settings are Russian.
bool ReadsRussian();
