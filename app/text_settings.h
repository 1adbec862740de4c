#pragma once

#include <QLocale>

#include "base/text_forms.h"

/// The text settings of a locale: its decimal and time separators when each is one character,
/// and whether its time format writes hours with a leading zero.
TextSettings TextSettingsOf(const QLocale& locale);
