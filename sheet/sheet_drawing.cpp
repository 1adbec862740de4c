/*
 * Draws a loading sheet with Qt and saves it as a PDF. WriteSheetPdf checks the target path, then
 * hands PaintSheet a PDF writer that sits on a QSaveFile. PaintSheet lays out the headings, the
 * chart and the item lists from top to bottom and opens a new page when the next line would not
 * fit. It calls DrawPiles for the chart, which puts the painter's state back before returning, so
 * both can share one painter. Failures to write come back as text for the user.
 */
#include "sheet/sheet_drawing.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// An item without a name is labelled by its number alone, without the point: "7", but "7. Ящик"
// when there is a name.
QString ItemLabel(const LoadingSheet::Item& item) {
    return item.name.empty()
               ? QString::number(item.number)
               : QString::number(item.number) + QStringLiteral(". ") + Text(item.name);
}

QString PileTitle(const LoadingSheet::Pile& pile) {
    return QStringLiteral("Куча %1").arg(pile.number);
}

constexpr double kPointsPerInch = 72.0;

}  // namespace

void DrawPiles(QPainter& painter, const LoadingSheet& sheet, const QRectF& area) {
    if (sheet.piles.empty())
        return;
    // Paired with restore() at the end: pen, brush and font changes made for the bars must not
    // reach what the caller draws next.
    painter.save();
    QFont font = painter.font();
    const double rows = static_cast<double>(sheet.piles.size());
    // Rows share the height equally but take at most 40 units each. At 40 the bar is 28 high, the
    // gap of 12 is split above and below it, and the font is 11 pixels (28 * 0.42, cut to a whole
    // number). The font stops shrinking at 7.
    const double pitch = std::min(area.height() / rows, 40.0);
    const double barHeight = pitch * 0.7;
    font.setPixelSize(std::max(7, static_cast<int>(barHeight * 0.42)));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    double titleWidth = 0;
    double massWidth = 0;
    for (const LoadingSheet::Pile& pile : sheet.piles) {
        titleWidth = std::max(titleWidth, metrics.horizontalAdvance(PileTitle(pile)));
        massWidth = std::max(massWidth, metrics.horizontalAdvance(Text(pile.mass)));
    }
    titleWidth += 8;
    massWidth += 8;
    // The widest title and the widest mass are set aside first, so that the longest bar still
    // leaves room for its mass text. In a very narrow area the bars keep 10 units.
    const double barRoom = std::max(10.0, area.width() - titleWidth - massWidth);
    // Bars are scaled to the longest run of items above 0 kg: with masses below zero (tare) a
    // pile's items may outweigh the heaviest pile's mass, and no bar may leave the picture.
    int64_t longest = 1;
    for (const LoadingSheet::Pile& pile : sheet.piles) {
        int64_t run = 0;
        for (const LoadingSheet::Item& item : pile.items)
            run += std::max<int64_t>(0, item.weight);
        longest = std::max(longest, run);
    }
    // Starting from 1 keeps this divisor above zero when no item has a positive mass. With room
    // for 300 units, piles of 30 and 20 kg get bars of 300 and 200.
    const auto heaviest = static_cast<double>(longest);
    const QColor fills[] = {QColor(0xC8, 0xDC, 0xF0), QColor(0xF0, 0xDC, 0xB4)};
    double top = area.top();
    for (const LoadingSheet::Pile& pile : sheet.piles) {
        const QRectF bar(area.left() + titleWidth, top + (pitch - barHeight) / 2, barRoom,
                         barHeight);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(area.left(), bar.top(), titleWidth - 8, barHeight),
                         Qt::AlignRight | Qt::AlignVCenter, PileTitle(pile));
        double left = bar.left();
        int shade = 0;
        for (const LoadingSheet::Item& item : pile.items) {
            // An item of no mass (or below zero) takes no room in the bar.
            const double width =
                barRoom * static_cast<double>(std::max<int64_t>(0, item.weight)) / heaviest;
            if (width <= 0)
                continue;
            const QRectF segment(left, bar.top(), width, barHeight);
            // The shade advances only for segments that are drawn, so neighbours differ in colour
            // even when an item of no mass stands between them.
            painter.setBrush(fills[shade++ % 2]);
            painter.setPen(QPen(Qt::black, 0.6));
            painter.drawRect(segment);
            const QString label = ItemLabel(item);
            const QString number = QString::number(item.number);
            // Falls back from the full label to the bare number, then to nothing, so a text is not
            // cut off by its own segment.
            const QString shown = metrics.horizontalAdvance(label) + 4 <= width    ? label
                                  : metrics.horizontalAdvance(number) + 2 <= width ? number
                                                                                   : QString();
            if (!shown.isEmpty())
                painter.drawText(segment, Qt::AlignCenter, shown);
            left += width;
        }
        painter.setBrush(Qt::NoBrush);
        // The mass follows the end of this pile's own bar, not a common column; a pile with
        // nothing to draw has it at the start of the row.
        painter.drawText(QRectF(left + 6, bar.top(), massWidth + barRoom, barHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, Text(pile.mass));
        top += pitch;
    }
    painter.restore();
}

void PaintSheet(QPagedPaintDevice& device, const LoadingSheet& sheet, const QString& date) {
    QPainter painter(&device);
    if (!painter.isActive())
        return;
    // Drawn in points, whatever the device's resolution.
    const double scale = device.logicalDpiX() / kPointsPerInch;
    painter.scale(scale, scale);
    // The page measured in the same scaled units as the drawing, so that the comparisons with y
    // below are in points.
    const QRectF page(0, 0, device.width() / scale, device.height() / scale);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    auto setSize = [&](double points, bool bold) {
        // Pixel sizes are whole numbers, and under the scale above one pixel is one point.
        font.setPixelSize(static_cast<int>(points));
        font.setBold(bold);
        painter.setFont(font);
    };
    double y = 0;
    int pageNumber = 1;
    // A new page starts with a heading that says whose sheet it continues.
    auto newPage = [&]() {
        device.newPage();
        y = 0;
        ++pageNumber;
        // The heading changes the shared font, so the caller's font is put back afterwards: line()
        // has already measured its height with it and draws straight after this returns.
        const QFont kept = font;
        font.setPixelSize(9);
        font.setBold(false);
        painter.setFont(font);
        const double height = QFontMetricsF(font).height();
        painter.drawText(QRectF(0, y, page.width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Лист погрузки: ") + Text(sheet.source) +
                             QStringLiteral(", ") + date +
                             QStringLiteral(" — страница %1").arg(pageNumber));
        y += height * 1.5;
        font = kept;
        painter.setFont(font);
    };
    auto line = [&](const QString& text, double points, bool bold, double indent = 0) {
        // The size is set before measuring, and the page is changed before drawing, because
        // newPage moves y below the new heading.
        setSize(points, bold);
        const double height = QFontMetricsF(font).height();
        if (y + height > page.height())
            newPage();
        painter.drawText(QRectF(indent, y, page.width() - indent, height),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        y += height;
    };
    line(QStringLiteral("Лист погрузки"), 18, true);
    line(QStringLiteral("Файл: ") + Text(sheet.source) + QStringLiteral("     Дата: ") + date, 10,
         false);
    line(QStringLiteral("Куч: %1; разница самой тяжёлой и самой лёгкой кучи: ")
                 .arg(sheet.piles.size()) +
             Text(sheet.difference),
         10, false);
    y += 8;
    // Up to six piles get the full 40 points each; beyond that they share 240, so 16 piles get 15
    // each and the 7-pixel font.
    const double chartHeight = std::min(40.0 * static_cast<double>(sheet.piles.size()), 240.0);
    setSize(10, false);
    DrawPiles(painter, sheet, QRectF(0, y, page.width(), chartHeight));
    y += chartHeight + 12;
    for (const LoadingSheet::Pile& pile : sheet.piles) {
        y += 6;
        line(PileTitle(pile) + QStringLiteral(" — ") + Text(pile.mass) +
                 QStringLiteral(", грузов: %1").arg(pile.items.size()),
             12, true);
        for (const LoadingSheet::Item& item : pile.items) {
            // Set again for each item, since the pile title above leaves the font at 12 bold.
            setSize(10, false);
            const double height = QFontMetricsF(font).height();
            if (y + height > page.height()) {
                // The dock must know which vehicle the items of a new page go on.
                newPage();
                line(PileTitle(pile) + QStringLiteral(" (продолжение) — ") + Text(pile.mass), 12,
                     true);
                // The repeated title has changed the font; the item's height was measured at 10
                // regular and must match what is drawn.
                setSize(10, false);
            }
            // A box to tick on the dock, the item, its mass at the right; a name too long for
            // its room ends with "…".
            painter.drawRect(QRectF(4, y + height * 0.2, height * 0.6, height * 0.6));
            // The name starts at 20 and its room ends at width - 110, just where the mass column
            // begins, so the two cannot overlap.
            const double room = page.width() - 130;
            painter.drawText(QRectF(20, y, room, height), Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetricsF(font).elidedText(ItemLabel(item), Qt::ElideRight, room));
            painter.drawText(QRectF(page.width() - 110, y, 110, height),
                             Qt::AlignRight | Qt::AlignVCenter, Text(item.mass));
            y += height;
        }
    }
}

QString SheetDate(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

/// Why the system would not create the file, in words.
QString CreateFailure(const QFileInfo& target, int code, const QString& fallback) {
    switch (code) {
        case ENOENT:
            return QStringLiteral("нет папки ") + target.absolutePath();
        case ENOTDIR:
            return target.absolutePath() + QStringLiteral(" — не папка");
        case EACCES:
        case EPERM:
        case EROFS:
            return QStringLiteral("нет доступа к папке ") + target.absolutePath();
        case ENAMETOOLONG:
            return QStringLiteral("имя длиннее, чем позволяет система");
        case ENOSPC:
            return QStringLiteral("на диске нет места");
        default:
            // Also taken when the code is 0, that is, when the failed call left no system error
            // behind.
            return fallback;
    }
}

QString WriteSheetPdf(const LoadingSheet& sheet, const QString& path, const QString& date) {
    const QString failed =
        QStringLiteral("Лист погрузки не записан в ") + path + QStringLiteral(": ");
    const QFileInfo target(path);
    // A sheet replaces an earlier sheet, never the list, the weights file or a result.
    if (target.isDir())
        return failed + QStringLiteral("это папка");
    if (target.exists()) {
        QFile existing(path);
        // A file that cannot be read, or is too short to hold the mark, counts as not a PDF, so an
        // empty file is kept too.
        if (!existing.open(QIODevice::ReadOnly) || !existing.read(5).startsWith("%PDF"))
            return failed + QStringLiteral("такой файл уже есть, и это не PDF: он не заменяется");
    }
    const QFileInfo folder(target.absolutePath());
    // Tested before the missing folder, so that "data.txt/s.pdf" is told that data.txt is no
    // folder.
    if (folder.exists() && !folder.isDir())
        return failed + target.absolutePath() + QStringLiteral(" — не папка");
    if (!folder.exists())
        return failed + QStringLiteral("нет папки ") + target.absolutePath();
    QSaveFile file(path);
    // Cleared so that an error left by an earlier call is not reported as the reason for this one.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed + CreateFailure(target, errno, file.errorString());
    {
        // The inner block destroys the writer before commit(), while the file it writes to is
        // still open. Until the commit, QSaveFile leaves the target as it was.
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("Лист погрузки: ") + Text(sheet.source));
        writer.setCreator(QStringLiteral("cargosplit"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        PaintSheet(writer, sheet, date);
    }
    errno = 0;
    if (!file.commit())
        return failed + CreateFailure(target, errno, file.errorString());
    return QString();
}
