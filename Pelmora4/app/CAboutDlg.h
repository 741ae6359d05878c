#pragma once

#include <QDialog>

class QPlainTextEdit;

// The about box: program icon, version line, a second line, the release history and OK.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static QString ReleaseHistory();
    QPlainTextEdit* HistoryBox() const { return m_history; }

private:
    QPlainTextEdit* m_history;
};
