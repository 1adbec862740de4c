#pragma once

#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "base/panes.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

/// The main window: every control at a fixed place, no layout manager; the commands of the
/// six events; the Panes through which the core fills the window.
class TForm1 : public QWidget, public Panes {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);

    // Panes
    void ClearResults() override;
    void AddLine(Pane pane, const std::string& line) override;
    void SetStatus(const std::string& text) override;
    void ShowOffer(const std::string& caption) override;
    void ShowAllSolutions(const std::string& caption) override;
    bool Ask(const std::string& question) override;
    /// Keeps the sheet of the result just written and shows Button5, which opens it.
    void ShowSheet(const LoadingSheet& sheet) override;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    /// The loading sheet of the last one-solution result (Button5, Ctrl+P).
    void Button5Click();
    void Edit1Change();
    /// The number of piles changed: the walk order is the user's to choose only for two.
    void SpinEdit1Change();
    /// Filters a typed character; answers true when the character is discarded.
    bool Edit1KeyPress(QChar key);
    void EnterCommand();
    /// Opens a weights file or a list given to the program (the file manager's "Open with", or
    /// Ctrl+O's dialog): its folder becomes the working folder, its name without its ending goes
    /// into Edit1 and its ending into Label3. A name the box's typing rule would refuse opens as
    /// it stands. Anything but ".txt", ".csv" and ".tsv" is refused in Label2.
    void OpenWeightsFile(const QString& path);
    /// Ctrl+O: the file dialog, then OpenWeightsFile.
    void ChooseFile();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::string InputFileName() const;
    /// A find command: the check of the weights file, then (asked when `oneSolution` is empty)
    /// the search, each on a worker thread while the window stays responsive.
    void FindCommand(std::optional<bool> oneSolution);
    void RunFind(bool oneSolution);
    QPlainTextEdit* MemoOf(Pane pane) const;
    /// What the panes show, kept so that a question left without an answer changes nothing.
    struct Shown {
        QString memo1, memo2, memo3, status, offer, allSolutions;
        bool offerVisible = false;
        bool allSolutionsVisible = false;
        std::string allResultName;
        LoadingSheet sheet;
    };
    Shown TakeShown() const;
    void Restore(const Shown& shown);

    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;  // the loading sheet, after a one-solution result
    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;
    QPlainTextEdit* Memo3;
    QPlainTextEdit* Memo4;
    QCheckBox* CheckBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QSpinBox* SpinEdit1;  // the number of piles
    QLabel* Label6;       // its caption

    std::string m_allResultName;
    /// The file opened by path when the box cannot hold its name as typed; empty otherwise.
    std::string m_openedName;
    QString m_openedStem;  // what the box shows of it
    LoadingSheet m_sheet;  // of the last one-solution result; empty otherwise

    /// The box holds another name: a name opened by path gives way to it.
    void ForgetOpenedName();
    /// Label3: the ending of the file the box names.
    void SetEnding(const QString& ending);
};
