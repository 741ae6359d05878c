#pragma once

#include "DiagramLayout.h"

#include <vector>

class CDBCElement;
class CViewElementContain;
class QPainter;
class DiagramPainter;

// Display states of a diagram element.
enum DisplayState : int {
    DISPLAY_NORMAL = 1,
    DISPLAY_FOUND = 2,    // hit of the frame's element search
    DISPLAY_SELECTED = 3, // selected in the diagram or the element tree
    DISPLAY_FLAGGED = 4,  // flagged by the database check
};

// Base of every drawable diagram element: the model element it shows, its rectangle,
// its place in the element tree (parent, children, child slots), its edit handles and
// display state, and the drop protocol through which the container moves it. Geometry
// and protocol are plain logic; Draw is a separate step on a painter.
class CDBCElementDrawBase {
public:
    explicit CDBCElementDrawBase(CDBCElement* element, CViewElementContain* owner = nullptr, int drawKind = -1);
    virtual ~CDBCElementDrawBase() = default;
    CDBCElementDrawBase(const CDBCElementDrawBase&) = delete;
    CDBCElementDrawBase& operator=(const CDBCElementDrawBase&) = delete;

    CDBCElement* m_element; // the model element shown; not owned
    CViewElementContain* m_owner;
    int m_drawKind;
    int m_displayState = DISPLAY_NORMAL;
    int m_editMode = 0;
    std::vector<EditPoint> m_editPoints;
    int m_activeEditPoint = -1;
    std::vector<ChildElementsPos_t> m_childSlots;
    int m_snapped = 0;
    CDBCElementDrawBase* m_dropTarget = nullptr;
    CDBCElementDrawBase* m_oldParent = nullptr;
    int m_oldSlot = -1;
    int m_slotIndex = -1;
    // Where the pointer holds the element while it follows the pointer, from its first
    // corner: where it was grabbed for a move; its body (not a corner) while placed.
    int m_grabX = 0, m_grabY = 0;
    CDBCElementDrawBase* m_parent = nullptr;
    std::vector<CDBCElementDrawBase*> m_children; // in list order; not owned
    int m_attached = 0;
    int m_hitPart = -1;
    int m_editPart = -1; // the part an in-place edit was opened on
    LRect m_rect;

    int GetDrawKind() const { return m_drawKind; }

    virtual void SetState(int state) { m_displayState = state; }
    virtual void Offset(int dx, int dy);
    virtual void MoveTo(int x, int y);
    virtual int HitEditPoint(int x, int y);
    virtual void BuildEditPoints() { }
    virtual void EndEditPointDrag();
    virtual void BeginEditPointHover() { m_editMode = 0; }
    virtual void DragEditPoint(int, int, int, int) { }
    virtual void CommitInPlaceEdit() { }
    virtual void OnChildLeft(int) { }
    virtual bool AcceptsDropAt(int, int) { return false; }
    virtual void BeginMove();
    virtual void EndMove();
    // Docks a moved element back into the parent and slot its move began in; false
    // when it had none or that slot is gone.
    bool ReturnToOldParent();
    virtual void FinishDrop() { UpdateRelations(); }
    virtual bool IsMovable() { return true; }
    virtual void AddChildSlot(int) { }
    virtual void LayoutChildSlots() { }
    void DeleteChildSlot(int index);
    void SetChildSlot(int index, CDBCElementDrawBase* element);
    void FreeChildSlot(int index);
    bool HasFreeChildSlot() const;
    int FirstFreeChildSlot() const;
    virtual bool CommitDrop();
    virtual bool OccupyTargetSlot(int index);
    virtual void LayoutChildren();
    virtual void UpdateRelations();
    CDBCElementDrawBase* ChildAt(int x, int y);
    virtual void InsertChild(CDBCElementDrawBase* child, CDBCElementDrawBase* after);
    virtual void RemoveChild(CDBCElementDrawBase* child);
    virtual void OnModelAttached(CDBCElementDrawBase*, bool) { }
    virtual void OnAttachFinished(bool) { AddChildSlot(0); }
    virtual void Layout() { }
    virtual bool ClickHit(int x, int y) { return m_rect.Contains(x, y); }
    virtual CDBCElementDrawBase* FindDropTarget(int mode, int x, int y, int radius);
    virtual void OnDoubleClick(int) { }
    virtual void Draw(DiagramPainter&) { }
    virtual void DrawTargetSlots(DiagramPainter&) { }
    virtual void DrawEditPoints(DiagramPainter& painter);
    virtual void AttachModel(CDBCElement* model);
    virtual bool CanDelete() { return true; }
    virtual bool IsVisible() { return true; }
    virtual void PlaceAt(int, int) { }
    virtual void Grow() { }
    virtual bool HitTest(int x, int y);
    // The pointer shape over edit handle `handle` (HitEditPoint's answer).
    virtual int HandleCursor(int) const { return CURSOR_ARROW; }

protected:
    // The base's drop-target search around the reference point (x, y).
    CDBCElementDrawBase* SearchDropTarget(int x, int y, int radius);
    // While dragged: unless snapped to a target, the element follows the pointer where
    // it holds it (m_grabX, m_grabY); then the element and its children lay themselves out.
    void FollowPointerUnlessSnapped(int x, int y);
    // Shows the element docked in the target's slot while the pointer is on that slot's
    // target; slot -1: not docked, it follows the pointer. Then lays out.
    void PreviewDrop(CDBCElementDrawBase* target, int slot, int x, int y);
    // The free, enabled slot of `parent` whose rectangle grown by `margin` holds the
    // point, or -1.
    static int FreeSlotAround(const CDBCElementDrawBase& parent, int x, int y, int margin);
    // The free, enabled slot of `parent` whose anchor is nearest in height to y, or -1.
    static int FreeSlotNearestHeight(const CDBCElementDrawBase& parent, int y);
    // At the start of a move: leaves the parent's slot and floats.
    void LeaveParentForMove();
    static EditPoint HandleAround(int x, int y);
    // Sets the relation cell (parent's model, this element's model); a node gets the
    // transmitter cell the message needs (owner or additional transmitter).
    void LinkToParentModel(CDBCElement* parentModel);
};
