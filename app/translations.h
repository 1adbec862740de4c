#pragma once

class QLocale;

/// Loads Qt's own translations (qtbase) for the locale, so that the standard boxes and the edit
/// box's context menu speak the user's language; false when none is installed for it.
bool InstallQtTranslations(const QLocale& locale);
