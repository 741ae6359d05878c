#pragma once

// The fixture of the diagram tests: a document with the example database and its view,
// driven with real mouse, wheel and key events.
#include "app/TestSupport.h"

#include "app/CPelmora4Doc.h"
#include "app/DocumentPanes.h"
#include "common/TextCodec.h"

#include "diagram/CBusViewElement.h"
#include "diagram/CMSGViewElement.h"
#include "diagram/CNODEViewElement.h"
#include "diagram/CMulSendMsgSelNodes.h"
#include "diagram/CPelmora4View.h"
#include "diagram/TransmitterListModel.h"
#include "diagram/ScriptedDialogHost.h"
#include "diagram/DiagramPainter.h"

#include "dbcfile/DBCFileOperation.h"
#include "model/CDBCDataElementManager.h"
#include "model/CMSGData.h"
#include "model/CNODEData.h"

#include "common/CSupperEditBase.h"

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

// Records what the document and the diagram ask of the element tree.
class TreeRecorder : public DocumentPanes {
public:
    void ClearPanes() override { }
    void* InsertTreeItem(CDBCElement* element) override
    {
        inserted.push_back(element);
        return element;
    }
    void DeleteTreeItem(CDBCElement* element) override { deleted.push_back(element); }
    bool HasTreeItem(const CDBCElement* element) const override
    {
        return std::count(inserted.begin(), inserted.end(), element) > std::count(deleted.begin(), deleted.end(), element);
    }
    void SetAttrDefCounts(int, int, int, int) override { }
    std::vector<CDBCElement*> inserted, deleted;
};

// Runs `action` once a popup menu is open (the menu's own loop is running then).
inline void WhenPopupShown(std::function<void(QMenu*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            timer->stop();
            timer->deleteLater();
            action(menu);
        }
    });
    timer->start();
}

// The enabled state of each entry of a menu, by text.
inline std::map<QString, bool> MenuEntries(const QMenu* menu)
{
    std::map<QString, bool> entries;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            entries[action->text()] = action->isEnabled();
    }
    return entries;
}

// Chooses an entry of an open menu with the keyboard, as a user would.
inline void Choose(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    }
    ADD_FAILURE() << "no menu entry " << text.toStdString();
    menu->close();
}

class Diagram : public testing::Test {
public:
    Diagram()
        : document(codec, dialogs)
    {
        document.SetPanes(&tree);
        view.SetDocument(&document);
        view.resize(1000, 700);
        view.show();
        (void)QTest::qWaitForWindowExposed(&view);
    }

    void OpenDemo()
    {
        ASSERT_TRUE(document.OnOpenDocument(DemoDbcPath()));
        view.OnInitialUpdate();
    }
    void NewDiagram()
    {
        ASSERT_TRUE(document.OnNewDocument());
        view.OnInitialUpdate();
    }

    CDBCDataElementManager& Manager() { return document.m_dataManager; }
    CViewElementContain& Container() { return view.m_container; }
    CNODEViewElement* NodeView(const char* name)
    {
        return static_cast<CNODEViewElement*>(Manager().FindNodeByName(name)->GetFirstView());
    }
    CMSGViewElement* MessageView(int64_t id)
    {
        return static_cast<CMSGViewElement*>(Manager().FindMessageById(id)->GetFirstView());
    }
    QPoint Device(int x, int y) const { return view.ToDevice(QPointF(x, y)).toPoint(); }
    QPoint Centre(const LRect& rect) const
    {
        return Device(rect.Left() + rect.Width() / 2, rect.Bottom() + rect.Height() / 2);
    }
    // Scrolls so that the logical point is in the viewport.
    void Reveal(int x, int y)
    {
        const QPoint device = Device(x, y);
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + device.x() - 400);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + device.y() - 300);
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = view.viewport();
        QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(target, &event);
    }
    void Press(QPoint at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void MoveHeld(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Hover(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // A right click as X11 delivers it: the press, then the context menu (opened on the
    // press; closed here at once, noting what the diagram was doing as it showed), whose
    // loop takes the release.
    void RightClick(QPoint at, Qt::MouseButtons held = Qt::NoButton)
    {
        Mouse(QEvent::MouseButtonPress, at, Qt::RightButton, held | Qt::RightButton);
        stateAtMenu = -1;
        WhenPopupShown([this](QMenu* menu) {
            stateAtMenu = Container().m_state;
            editBoxAtMenu = view.EditBox()->isVisible();
            entriesAtMenu = MenuEntries(menu);
            menu->close();
        });
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &menuEvent);
    }
    int stateAtMenu = -1;
    bool editBoxAtMenu = false;
    std::map<QString, bool> entriesAtMenu;
    // A quick click; the click is sent once no double-click came within the wait.
    void Click(QPoint at)
    {
        Press(at);
        Release(at);
        WaitForClick();
    }
    // Opens the in-place edit box of an element part as a user does: a click, then the
    // double-click of the same button.
    void DoubleClickAt(QPoint at)
    {
        Press(at);
        Release(at);
        Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        Release(at);
    }
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i)
            MoveHeld(from + (to - from) * i / steps);
        Release(to);
    }
    void Wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers)
    {
        QWidget* target = view.viewport();
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }
    void WaitForClick() { QTest::qWait(CPelmora4View::kClickWaitMs * 3); }

    TextCodec codec{QStringLiteral("UTF-8")};
    TreeRecorder tree;
    TestWorkspace workspace;
    // Declared before the document, which is built with it (members are
    // initialised in declaration order).
    ScriptedFileDialogs dialogs;
    MessageRecorder messages;
    CPelmora4Doc document;
    CPelmora4View view;
};
