#pragma once

#include <QComboBox>

class CExToolBarComboBoxEdit;

// The search box of the main toolbar (command 32782): an editable drop-down whose edit
// part filters keystrokes. It reports the search text when the user picks an item from
// the list or presses Enter (the typed text is then added to the list unless there).
class CExMFCToolBarComboBoxButton : public QComboBox {
    Q_OBJECT

public:
    explicit CExMFCToolBarComboBoxButton(QWidget* parent = nullptr);

    CExToolBarComboBoxEdit* Edit() const { return m_edit; }

signals:
    void searchRequested(const QString& text);

private:
    void OnEnter();

    CExToolBarComboBoxEdit* m_edit;
};
