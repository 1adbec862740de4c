/*
 * Shows a finished loading sheet in a dialog and lets the user print it or save it as a PDF. The
 * dialog owns its copy of the sheet; the chart inside only refers to that copy and redraws from it
 * on each paint. Printing and saving both start from that same copy and take the date at the
 * moment of the click. The save path comes from PdfChooser, where a prepared answer, used once,
 * can stand in for the file dialog.
 */
#include "app/sheet_window.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "app/dialogs.h"
#include "sheet/sheet_drawing.h"

namespace {
std::optional<QString> g_nextPdf;
}  // namespace

QString PdfChooser::Choose(QWidget* parent, const QString& suggested) {
    if (g_nextPdf) {
        QString path = *g_nextPdf;
        g_nextPdf.reset();
        return path;
    }
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить лист погрузки"),
                                        suggested, QStringLiteral("PDF (*.pdf)"));
}

void PdfChooser::SetNextChoice(std::optional<QString> path) {
    g_nextPdf = std::move(path);
}

// Keeps a reference, not a copy, so the sheet must outlive the painting of this widget.
PilesChart::PilesChart(const LoadingSheet& sheet, QWidget* parent)
    : QWidget(parent), m_sheet(sheet) {
    setObjectName(QStringLiteral("chart"));
    setMinimumHeight(40);
}

QSize PilesChart::sizeHint() const {
    // Allows 36 pixels a pile plus 8 for the margins paintEvent leaves: three piles give 116. An
    // empty sheet counts as one pile and gives 44.
    return QSize(640, 36 * static_cast<int>(std::max<size_t>(1, m_sheet.piles.size())) + 8);
}

void PilesChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    DrawPiles(painter, m_sheet, QRectF(rect()).adjusted(6, 4, -6, -4));
}

SheetWindow::SheetWindow(LoadingSheet sheet, QWidget* parent)
    : QDialog(parent), m_sheet(std::move(sheet)) {
    setObjectName(QStringLiteral("SheetWindow"));
    // Closing deletes the window, so it must be created with new and not used through a plain
    // pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Лист погрузки — ") + QString::fromStdString(m_sheet.source));
    auto* layout = new QVBoxLayout(this);
    // The count is filled in before the difference is appended, so a percent sign in that text is
    // never taken for a placeholder.
    auto* summary =
        new QLabel(QStringLiteral("Куч: %1; разница самой тяжёлой и самой лёгкой кучи: ")
                           .arg(m_sheet.piles.size()) +
                       QString::fromStdString(m_sheet.difference),
                   this);
    layout->addWidget(summary);
    // Passes the member, since the constructor's parameter has been moved from. The stretch of 1
    // gives the chart the spare height.
    layout->addWidget(new PilesChart(m_sheet, this), 1);
    m_saved = new QLabel(this);
    m_saved->setObjectName(QStringLiteral("saved"));
    layout->addWidget(m_saved);
    auto* buttons = new QDialogButtonBox(this);
    // The action role leaves the dialog open after a click; only the button with the reject role
    // closes it.
    QPushButton* print =
        buttons->addButton(QStringLiteral("Печать…"), QDialogButtonBox::ActionRole);
    print->setObjectName(QStringLiteral("print"));
    QPushButton* pdf =
        buttons->addButton(QStringLiteral("Сохранить в PDF…"), QDialogButtonBox::ActionRole);
    pdf->setObjectName(QStringLiteral("savePdf"));
    QPushButton* close =
        buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    connect(print, &QPushButton::clicked, this, &SheetWindow::Print);
    connect(pdf, &QPushButton::clicked, this, &SheetWindow::SavePdf);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Comes last because the height hint depends on the finished layout, chart included.
    resize(680, sizeHint().height());
}

QString SheetWindow::Date() const {
    // Read on each call, so a window left open past midnight puts the new day on the sheet.
    return SheetDate(QDate::currentDate());
}

void SheetWindow::Print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PaintSheet(printer, m_sheet, Date());
}

void SheetWindow::SavePdf() {
    const QString source = QString::fromStdString(m_sheet.source);
    // Drops the source's folder but keeps its suffix: "data/cargo.txt" suggests
    // "лист-cargo.txt.pdf" in the current directory.
    const QString suggested = QDir::current().absoluteFilePath(
        QStringLiteral("лист-") + QFileInfo(source).fileName() + QStringLiteral(".pdf"));
    QString path = PdfChooser::Choose(this, suggested);
    // Must precede the suffix step, which would turn a closed dialog's empty path into ".pdf".
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");  // the sheet is a PDF, whatever name was typed
    // An empty result means success; otherwise it is the message to show.
    const QString failed = WriteSheetPdf(m_sheet, path, Date());
    if (!failed.isEmpty()) {
        InfoBox::Show(this, failed);
        return;
    }
    m_saved->setText(QStringLiteral("Лист погрузки сохранён в файле ") + path);
}
