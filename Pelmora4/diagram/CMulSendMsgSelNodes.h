#pragma once

#include <QDialog>

class CMSGViewElement;
class QTableView;
class TransmitterListModel;

// Dialog 314 "选择其他发送节点", behind the corner button of a multi-send message: every
// node with a check box, ticked when it sends the message. A tick changes the model at
// once; "确定" only closes. Opens at the mouse pointer.
class CMulSendMsgSelNodes : public QDialog {
    Q_OBJECT

public:
    CMulSendMsgSelNodes(QWidget* parent, CMSGViewElement* element, int nodeCount);

    // Whether the transmitters differ from what they were when the dialog opened.
    bool Changed() const;
    QTableView* List() const { return m_list; }

    // Where the dialog's top-left corner goes: at the pointer, or with its right (lower)
    // edge at the pointer when it would otherwise pass the screen's right (lower) edge.
    static QPoint PlaceAtPointer(QPoint pointer, QSize size, const QRect& screen);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TransmitterListModel* m_model = nullptr;
    QTableView* m_list;
};
