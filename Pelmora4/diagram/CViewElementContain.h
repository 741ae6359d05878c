#pragma once

#include "DiagramLayout.h"

#include "common/DocumentEdits.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDBCDataElementManager;
class CDBCElement;
class CMSGData;
class CDBCElementDrawBase;
class CBusViewElement;
class CMSGViewElement;
class CSIGData;
class CSIGViewBase;
class DiagramPainter;
struct SignalEditTarget;
struct DiagramPlacement;
class TextCodec;

// The diagram's in-place edit boxes.
enum InPlaceBox : int {
    BOX_NODE_NAME = 0,
    BOX_MSG_ID = 1,
    BOX_MSG_NAME = 2,
    BOX_MUX_VALUE = 3,
    BOX_COUNT = 4,
};

// What the diagram asks of its surroundings (the view and the document).
class DiagramHost {
public:
    virtual ~DiagramHost() = default;
    // Creates (model absent) or enters a model element of the kind and returns it.
    virtual CDBCElement* AddElement(int kind, CDBCElement* model) = 0;
    // The user's change just applied is one undo step named `text`.
    virtual void SetModified(const QString& text, EditEffect effect) = 0;
    // The diagram's total size changed.
    virtual void DiagramSizeChanged() = 0;
    // The element's item leaves the element tree (before the element is deleted).
    virtual void RemoveTreeItem(CDBCElement*) { }
    // Shows the in-place edit box (InPlaceBox) over the logical rectangle with the text;
    // the box decides which characters can be typed.
    virtual void BeginInPlaceEdit(int, const LRect&, const QString&) { }
    // Hides the open box and returns its text.
    virtual QString EndInPlaceEdit() { return QString(); }
    // Whether an in-place edit box is open (a double-click opened one, not a dialog).
    virtual bool InPlaceEditOpen() const { return false; }
    // Says why an edit was refused.
    virtual void ShowMessage(const QString&) { }
    // A passing note in the status bar (why a drop went back, where to click); it does
    // not interrupt a drag as a message box would.
    virtual void ShowStatus(const QString&) { }
    // A message's corner button: the CAN 2.0 / CAN FD menu at the logical point.
    virtual void ShowFormatMenu(int, int) { }
    // A multi-send message's corner button: chooses the other nodes that send it.
    virtual void SelectOtherTransmitters(CMSGViewElement*) { }
    // The dialog of a signal just placed: false when the user cancelled it (the signal
    // goes again). The dialog changes the model and does not commit.
    virtual bool EditNewSignal(const SignalEditTarget&) { return true; }
    // The dialog of an existing signal: true when it changed the signal (not committed).
    virtual bool EditSignal(const SignalEditTarget&) { return false; }
    // The message editor: true when it changed the message (not committed).
    virtual bool EditMessage(CMSGViewElement*) { return false; }
    // A multiplexed signal dropped into a slot without value: the user chooses a value
    // (none of `used`, at most `largest`); false when cancelled.
    virtual bool AskNewMuxValue(const std::vector<int>& /*used*/, int64_t /*largest*/, int& /*value*/) { return false; }
};

// Pens, brushes and fonts shared by every element of one diagram.
struct DiagramResources {
    DiagramResources();
    QFont fontBus, fontNode, fontMessage, fontSignal;
    QPen penSlotOutline, penMarker, penNormal, penFound, penSelected, penFlagged, penMultiSend, penSignal, penOverlap,
        penNodeLine, penNodeLineSelected, penMuxBracket, penMuxValue, penLinkSelected, penLinkToNode, penByteLine;
    QBrush brushLinkSelected, brushLinkToNode, brushUsedBytes;
    // The place a dragged element docks into when dropped now.
    QPen penDropTarget;
    QBrush brushDropTarget;
};

// The colour under a dragged element where it would dock, and how far it shows round it.
inline const QColor kDropTargetColour{150, 205, 255};
constexpr int kDropHighlightMargin = 3;

// The diagram's element container: owns every diagram element of the view, the shared
// drawing resources and the layout values, and turns the view's input events into
// selection, creation, placement, moving and deletion (HandleEvent). Plain logic: tests
// drive it with events and no window.
class CViewElementContain {
public:
    CViewElementContain();
    ~CViewElementContain();
    CViewElementContain(const CViewElementContain&) = delete;
    CViewElementContain& operator=(const CViewElementContain&) = delete;

    CDBCDataElementManager* m_manager = nullptr; // not owned
    DiagramHost* m_host = nullptr;               // not owned
    const TextCodec* m_codec = nullptr;          // not owned; Latin-1 without one
    // Elements created in the diagram and not yet docked into a parent (owned through
    // the container's element list).
    std::vector<CDBCElementDrawBase*> m_floating;
    CBusViewElement* m_busElement = nullptr;
    CDBCElementDrawBase* m_current = nullptr;
    CDBCElementDrawBase* m_hotTarget = nullptr;
    int m_state = STATE_IDLE;
    DiagramLayout m_layout;
    DiagramResources m_res;
    int m_textAveWidth = 9; // average width of the signal font in pixels
    int m_textHeight = 15;  // height of the signal font
    int m_maxSignalRows = -1;

    void SetManager(CDBCDataElementManager* manager) { m_manager = manager; }

    // Takes ownership of a diagram element and lists it in its model element's m_views.
    CDBCElementDrawBase* Adopt(std::unique_ptr<CDBCElementDrawBase> element);
    // Deletes every diagram element.
    void ClearDiagram();
    // Sets the display state of the bus element and of the first diagram element of
    // every node, message and signal back to normal.
    void DeselectAll();

    // The state machine. x, y logical; code the kind code (EV_CREATE) or key (EV_KEY_UP);
    // model given with EV_CLICK while placing an element for an existing model element.
    void HandleEvent(int event, int x, int y, int code = 0, CDBCElement* model = nullptr);
    // No current element, no drop target, idle.
    void BackToIdle();
    // Builds a floating element of a creation code (32806 bus, 154 node, 151 and 152
    // messages, 153 signals); null for codes that have no element yet.
    CDBCElementDrawBase* CreateDiagramElement(int code);
    CDBCElementDrawBase* FindElementAt(int x, int y);
    CDBCElementDrawBase* FindTargetFor(CDBCElementDrawBase* element, int x, int y);
    void RemoveFloating(CDBCElementDrawBase* element);
    // Deletes an element with its model element.
    void DeleteDiagramElement(CDBCDataElementManager& manager, CDBCElementDrawBase* element);
    // Creates the diagram elements of every node, message and signal of the model.
    void RebuildDiagram();
    // Gives every signal of the message that fits an element on the message's first
    // element and takes the element away from a signal that no longer fits (it stays in
    // the element tree, marked for repair); then lays the message out again.
    void SyncSignalElements(CMSGData* message);
    // A signal made to fit again gets its element (nothing when it has one or does not
    // fit).
    void AddRepairedSignalElement(CSIGData* signal);
    // After a signal dialog changed the signal: its element and its message follow, and
    // the change is committed.
    void SignalEdited(CSIGViewBase* element);
    // After the message editor closed: its signals follow. The editor committed its
    // changes as it made them, so nothing is committed here.
    void MessageEdited(CMSGViewElement* element);
    // A signal changed by an editor outside the diagram: its element (or, when it fits
    // now, a new one) follows the model. No commit.
    void FollowSignal(CSIGData& signal);
    // Deletes a signal's element with the model signal and its tree item. No commit.
    void RemoveSignal(CSIGData& signal);
    // Makes the diagram anew for the model: the bus element attached to the model's bus,
    // then every node and message element where the placement puts it (laid out as a
    // rebuild does when the placement is not valid). Used by undo and redo.
    void RestoreDiagram(const DiagramPlacement& placement);
    // The most signal rows a message shows before it folds (-1: no limit); every docked
    // message is laid out again.
    void SetMaxSignalRows(int rows);
    // After the message's transmitters changed: one docked element under every node
    // that sends it (multi-send elements when more than one does); nodes that keep
    // sending it keep their slot. The element under `selectedNode` is selected.
    void UpdateTransmitterElements(CMSGData* message, const CDBCElement* selectedNode);
    // Draws every attached element, then the drop feedback while placing or moving.
    void Draw(DiagramPainter& painter);

    QString ToText(std::string_view bytes) const;
    std::string FromText(const QString& text) const;
    // Reads an identifier typed in place ("0x" hexadecimal, else decimal) and checks it
    // against the standard or (with bit 31) extended range; false with the reason.
    static bool ParseMessageId(const QString& text, int64_t* id, QString* why);
    // The pointer shape the state asks for (DiagramCursor).
    int CursorShape() const;
    void NotifySizeChanged();
    void NotifyModified(const QString& text, EditEffect effect = EditEffect::Model);
    // The floating elements as the user reads them ("节点 ECM、消息 EngineData").
    QString FloatingNames() const;
    // Why the Delete key leaves the element (it still holds messages or signals).
    QString DeleteRefusal(const CDBCElementDrawBase* element) const;
    // The name of a diagram element's model element, for step texts.
    QString NameOf(const CDBCElementDrawBase* element) const;

    size_t ElementCount() const { return m_elements.size(); }
    // Average character width of the message font (measured once: every message's
    // layout and drawing asks).
    int MessageCharWidth() const;
    // Whether the element is one of the container's (not destroyed).
    bool Owns(const CDBCElementDrawBase* element) const;
    // Destroys an element that no parent or list holds any longer (a dissolved group).
    void Discard(CDBCElementDrawBase* element) { Destroy(element); }
    // The message element whose bar an element lies on: its parent message, or the
    // message under a signal's switch; null for other elements.
    static CMSGViewElement* MessageUnder(const CDBCElementDrawBase* element);

private:
    void Destroy(CDBCElementDrawBase* element);
    // Destroys a signal's element with the elements under it (a switch's multiplexed
    // signals and groups), leaving the model alone.
    void DestroySignalElement(CDBCElementDrawBase* element);
    // Takes an element out of its parent's slot and child list (or the floating list).
    void TakeOut(CDBCElementDrawBase* element);
    void CommitPlacement(int x, int y, CDBCElement* model);
    // The end of a move's drag: the element docks where it was dropped or goes back;
    // idle afterwards.
    void EndDrop();
    // Creates an element for a model element straight into a parent's slot.
    CDBCElementDrawBase* PlaceInto(int code, CDBCElementDrawBase* parent, int slot, CDBCElement* model);
    // Docks every node and message that has no element yet into a free slot.
    void PlaceUnplacedElements();
    // Places the elements of every signal of every message (RebuildDiagram's last step).
    void PlaceAllSignals();
    // Places the signal elements of one message on its element, without re-laying out.
    void PlaceSignalsOf(CMSGData* message);
    // The signal's bits, place among its siblings and fit follow the model.
    void SyncAfterSignalChange(CSIGViewBase* element);
    // Takes an element and its model element (and, `inTree`, its tree item) away; the
    // step text, or "" when nothing was removed. No commit.
    QString RemoveWithModel(CDBCDataElementManager& manager, CDBCElementDrawBase* element, bool inTree = true);

    std::vector<std::unique_ptr<CDBCElementDrawBase>> m_elements;
    bool m_restoring = false; // RestoreDiagram is building the diagram again
    bool m_placingAll = false; // a rebuild places many signals; messages are laid out once
    mutable int m_messageCharWidth = 0;
};
