/*
 * Builds the dialog that edits which nodes transmit a message, and places it on the screen. The
 * constructor gets the container and the message from the clicked element and, when both are
 * there, puts a TransmitterListModel behind the table. That model holds the check state, so
 * Changed() just asks it. Placement waits until the dialog is shown, because it needs the final
 * frame size.
 */
#include "CMulSendMsgSelNodes.h"

#include "CMSGViewElement.h"
#include "CViewElementContain.h"
#include "TransmitterListModel.h"

#include "model/CMSGData.h"

#include <QCursor>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

CMulSendMsgSelNodes::CMulSendMsgSelNodes(QWidget* parent, CMSGViewElement* element, int nodeCount)
    : QDialog(parent), m_list(new QTableView(this))
{
    setWindowTitle(QStringLiteral("选择其他发送节点"));
    m_list->setObjectName(QStringLiteral("nodeList"));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    CViewElementContain* owner = element ? element->m_owner : nullptr;
    auto* message = element ? dynamic_cast<CMSGData*>(element->m_element) : nullptr;
    // Without a container, manager or message the table gets no model: the dialog still opens and
    // closes, and Changed() returns false.
    if (owner && owner->m_manager && message) {
        // The text callback keeps the owner pointer, so the container has to outlive this dialog,
        // which owns the model as its parent.
        m_model = new TransmitterListModel(*owner->m_manager, *message, nodeCount,
            [owner](const std::string& bytes) { return owner->ToText(bytes); }, this);
        m_list->setModel(m_model);
        // Room for the check box and the row number, then the name.
        m_list->setColumnWidth(0, 48);
        m_list->setColumnWidth(1, 180);
    }
    m_list->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(260, 300);
}

bool CMulSendMsgSelNodes::Changed() const
{
    return m_model && m_model->Changed();
}

QPoint CMulSendMsgSelNodes::PlaceAtPointer(QPoint pointer, QSize size, const QRect& screen)
{
    QPoint topLeft = pointer;
    if (screen.isEmpty())
        return topLeft;
    // QRect::right() is the last column inside, hence the + 1. On a screen of columns 0 to 1919, a
    // 260 wide dialog at x 1700 would end at 1960, past 1920, so it opens at 1440.
    if (pointer.x() + size.width() > screen.right() + 1)
        topLeft.setX(pointer.x() - size.width());
    // Past the lower edge the "确定" button could not be reached.
    if (pointer.y() + size.height() > screen.bottom() + 1)
        topLeft.setY(pointer.y() - size.height());
    return topLeft;
}

void CMulSendMsgSelNodes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    move(PlaceAtPointer(QCursor::pos(), frameGeometry().size(), screen));
}
