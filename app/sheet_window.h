#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <optional>

#include "base/loading_sheet.h"

class QLabel;

/// The picture of the piles: every pile a bar of its items, the heaviest first.
class PilesChart : public QWidget {
    Q_OBJECT
  public:
    PilesChart(const LoadingSheet& sheet, QWidget* parent);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const LoadingSheet& m_sheet;
};

/// The loading sheet of the last one-solution result: the picture, the difference, and the
/// sheet to print or to save as PDF. It stays open beside the window until closed.
class SheetWindow : public QDialog {
    Q_OBJECT
  public:
    SheetWindow(LoadingSheet sheet, QWidget* parent);

    void Print();
    void SavePdf();

  private:
    QString Date() const;

    LoadingSheet m_sheet;
    QLabel* m_saved;
};

/// The save dialog of the sheet's PDF.
namespace PdfChooser {
/// The path chosen, empty when the dialog was closed.
QString Choose(QWidget* parent, const QString& suggested);
/// Test hook: the next dialog is answered with this path without showing anything.
void SetNextChoice(std::optional<QString> path);
}  // namespace PdfChooser
