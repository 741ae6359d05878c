/*
 * Keeps three controls at the right end of a toolbar whose other buttons flow from the left.
 * SetRightControls takes the controls in as plain children, outside the toolbar's own layout, and
 * adds an expanding spacer and a fixed-width reserve so the laid-out buttons stop short of them.
 * Since no layout moves the controls, LayoutRightControls computes their geometry by hand, and the
 * resize and show handlers call it again.
 */
#include "CQuorrelToolbar.h"

#include "CExMFCToolBarComboBoxButton.h"

#include <QLabel>
#include <QToolButton>

namespace {

// The size a widget takes: its preferred size within its limits.
QSize EffectiveSize(const QWidget* widget)
{
    // The maximum is applied last and so wins over the other two. A hint of 120x20 with minimum
    // 150x0 and maximum 200x24 gives 150x20.
    return widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
}

} // namespace

CQuorrelToolbar::CQuorrelToolbar(QWidget* parent)
    : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setAllowedAreas(Qt::TopToolBarArea);
    setIconSize(QSize(31, 31));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setContentsMargins(1, 1, 1, 1);
}

// All three pointers must be valid, as each is used at once. Call it after the left-hand buttons
// are added: later ones would be appended to the right of the reserve.
void CQuorrelToolbar::SetRightControls(CExMFCToolBarComboBoxButton* searchBox, QLabel* searchImage,
    QToolButton* systemButton)
{
    m_searchBox = searchBox;
    m_searchImage = searchImage;
    m_systemButton = systemButton;
    for (QWidget* widget : {static_cast<QWidget*>(searchBox), static_cast<QWidget*>(searchImage),
             static_cast<QWidget*>(systemButton)}) {
        // setParent() hides a widget, so show() has to follow it.
        widget->setParent(this);
        widget->show();
    }
    // Keeps the left-hand buttons clear of the controls at the right end.
    auto* reserve = new QWidget(this);
    reserve->setFixedWidth(EffectiveSize(searchBox).width() + 20 + kSearchBoxRightGap + 8);
    // The reserve is created after the controls and stacks above them; without this it would take
    // their mouse clicks.
    reserve->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);
    addWidget(reserve);
    LayoutRightControls();
}

void CQuorrelToolbar::resizeEvent(QResizeEvent* event)
{
    QToolBar::resizeEvent(event);
    LayoutRightControls();
}

void CQuorrelToolbar::showEvent(QShowEvent* event)
{
    QToolBar::showEvent(event);
    LayoutRightControls();
}

void CQuorrelToolbar::LayoutRightControls()
{
    // Resize and show events can come before SetRightControls; the three pointers are set
    // together, so testing one is enough.
    if (!m_searchBox)
        return;
    const int right = width();
    const auto centredY = [this](int h) { return (height() - h) / 2; };

    const QSize buttonSize = EffectiveSize(m_systemButton);
    m_systemButton->setGeometry(right - kSystemButtonRightGap - buttonSize.width(), centredY(buttonSize.height()),
        buttonSize.width(), buttonSize.height());

    const QSize boxSize = EffectiveSize(m_searchBox);
    // In a toolbar 1000 wide, a box 150 wide starts at 1000 - 80 - 150 = 770, and the image at
    // 750.
    const int boxLeft = right - kSearchBoxRightGap - boxSize.width();
    m_searchBox->setGeometry(boxLeft, centredY(boxSize.height()), boxSize.width(), boxSize.height());

    const QSize imageSize = EffectiveSize(m_searchImage);
    m_searchImage->setGeometry(boxLeft - 20, centredY(boxSize.height()), imageSize.width(), imageSize.height());
}
