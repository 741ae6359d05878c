#pragma once

#include <QToolBar>

class CExMFCToolBarComboBoxButton;
class QLabel;
class QToolButton;

// The main toolbar: spans the whole frame and keeps the search box and the system-menu
// button at its right end (the search box 80 pixels, the system-menu button 10 pixels
// from the right edge), whatever the width.
class CQuorrelToolbar : public QToolBar {
public:
    static constexpr int kSearchBoxRightGap = 80;
    static constexpr int kSystemButtonRightGap = 10;

    explicit CQuorrelToolbar(QWidget* parent = nullptr);

    // Places the search box and the system-menu button (the toolbar owns them).
    void SetRightControls(CExMFCToolBarComboBoxButton* searchBox, QLabel* searchImage, QToolButton* systemButton);
    CExMFCToolBarComboBoxButton* SearchBox() const { return m_searchBox; }
    QToolButton* SystemButton() const { return m_systemButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void LayoutRightControls();

    CExMFCToolBarComboBoxButton* m_searchBox = nullptr;
    QLabel* m_searchImage = nullptr;
    QToolButton* m_systemButton = nullptr;
};
