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

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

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
    painter.save();
    QFont font = painter.font();
    const double rows = static_cast<double>(sheet.piles.size());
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
    const double barRoom = std::max(10.0, area.width() - titleWidth - massWidth);
    const auto heaviest = static_cast<double>(std::max<int64_t>(1, sheet.piles.front().weight));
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
            painter.setBrush(fills[shade++ % 2]);
            painter.setPen(QPen(Qt::black, 0.6));
            painter.drawRect(segment);
            const QString label = ItemLabel(item);
            const QString number = QString::number(item.number);
            const QString shown = metrics.horizontalAdvance(label) + 4 <= width    ? label
                                  : metrics.horizontalAdvance(number) + 2 <= width ? number
                                                                                   : QString();
            if (!shown.isEmpty())
                painter.drawText(segment, Qt::AlignCenter, shown);
            left += width;
        }
        painter.setBrush(Qt::NoBrush);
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
    const QRectF page(0, 0, device.width() / scale, device.height() / scale);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    auto setSize = [&](double points, bool bold) {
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
            setSize(10, false);
            const double height = QFontMetricsF(font).height();
            if (y + height > page.height()) {
                newPage();
                setSize(10, false);
            }
            // A box to tick on the dock, the item, its mass at the right.
            painter.drawRect(QRectF(4, y + height * 0.2, height * 0.6, height * 0.6));
            painter.drawText(QRectF(20, y, page.width() - 120, height),
                             Qt::AlignLeft | Qt::AlignVCenter, ItemLabel(item));
            painter.drawText(QRectF(page.width() - 110, y, 110, height),
                             Qt::AlignRight | Qt::AlignVCenter, Text(item.mass));
            y += height;
        }
    }
}

QString SheetDate(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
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
        if (!existing.open(QIODevice::ReadOnly) || !existing.read(5).startsWith("%PDF"))
            return failed + QStringLiteral("такой файл уже есть, и это не PDF: он не заменяется");
    }
    if (!target.absoluteDir().exists())
        return failed + QStringLiteral("нет папки ") + target.absolutePath();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed + (target.exists() || QFileInfo(target.absolutePath()).isWritable()
                             ? file.errorString()
                             : QStringLiteral("нет доступа к папке ") + target.absolutePath());
    {
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("Лист погрузки: ") + Text(sheet.source));
        writer.setCreator(QStringLiteral("cargosplit"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        PaintSheet(writer, sheet, date);
    }
    if (!file.commit())
        return failed + file.errorString();
    return QString();
}
