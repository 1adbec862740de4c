#pragma once

#include <QString>

#include "base/loading_sheet.h"

class QDate;
class QPagedPaintDevice;
class QPainter;
class QRectF;

// The loading sheet drawn: the picture of the piles (each a bar made of its items, the heaviest
// pile first, every item labelled with its number and, where it fits, its name) and the pages
// to print, a table of items per vehicle under the picture. The same drawing serves the
// window's picture, its printer and the PDF the window and the command line save.

/// The picture of the piles within `area`, bars scaled to the heaviest pile.
void DrawPiles(QPainter& painter, const LoadingSheet& sheet, const QRectF& area);

/// The whole sheet on the device's pages; `date` is printed beside the file's name.
void PaintSheet(QPagedPaintDevice& device, const LoadingSheet& sheet, const QString& date);

/// The date as the sheet shows it: 01.01.2027, the same on every system.
QString SheetDate(const QDate& date);

/// The sheet as a PDF file, written whole or not at all (a file of that name stays as it was
/// when the writing fails). An existing file that is not a PDF (the list, a weights file, a
/// result) is never replaced. Empty when done; otherwise why not, in words.
QString WriteSheetPdf(const LoadingSheet& sheet, const QString& path, const QString& date);
