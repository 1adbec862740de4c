#include "app/text_settings.h"

#include <QRegularExpression>

TextSettings TextSettingsOf(const QLocale& locale) {
    TextSettings settings;
    const QString decimal = locale.decimalPoint();
    if (decimal.size() == 1)
        settings.decimalSeparator = decimal.toStdString();

    // The long time format, such as "HH:mm:ss" or "h:mm:ss AP": the hour letters tell the style,
    // the first character after them is the separator.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    const qsizetype hour = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    if (hour >= 0) {
        qsizetype end = hour;
        while (end < format.size() && (format[end] == u'h' || format[end] == u'H'))
            ++end;
        settings.leadingZeroHours = end - hour >= 2;
        if (end < format.size() && !format[end].isLetterOrNumber() && !format[end].isSpace() &&
            format[end] != u'\'')
            settings.timeSeparator = QString(format[end]).toStdString();
    }
    return settings;
}
