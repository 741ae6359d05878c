#pragma once

#include "CDBCElementDrawBase.h"

#include <QPen>
#include <QString>

enum class SlotLayout { Now, Later };

// A message in a slot of its transmitting node's lifeline: a header bar of 64 bits of
// kBitWidth with byte separators, the identifier and name under it, the CAN 2.0 / CAN FD
// tag and the data length to its right, and a length marker the user drags. Above the
// bar it reserves signal rows for its signal elements.
class CMSGViewElement : public CDBCElementDrawBase {
public:
    // Created floating with its first corner at (x, y).
    CMSGViewElement(CViewElementContain* owner, int x, int y);

    int m_byteLineX[8] = {};
    int m_markerX = 0;
    int m_dataLength = 8;
    int m_isFD = 0;
    LRect m_usedRect;
    LRect m_idTextRect, m_nameTextRect;
    int m_rows = 2;
    // How far right of the bar's left edge the signal labels reach (kept by the signal
    // layouts): with the rows above the bar, the area the signal elements draw in.
    int m_labelReach = kMessageWidth;

    virtual bool AcceptsSwitch() const { return true; }
    // Draws the message as CAN FD (at least 9 bytes shown) or CAN 2.0 (8 bytes shown).
    void SetFormat(bool fd);
    // Draws the message in that format with that length (a restored picture).
    void ShowFormat(int isFD, int dataLength);
    bool CanShowSignals(int rows) const;
    int ComputeRowCount() const;
    // Sets the rows of the message's slot; the messages below it on its node are laid
    // out again at once, or once for all by the node's ReflowDeferred.
    void SetRowCount(int rows, SlotLayout below = SlotLayout::Now);
    int DlcFromX(int x) const;
    void UpdateByteLines();
    void UpdateMarker();
    void ComputeTextRects(int charWidth, int charHeight);
    QString LabelText() const;
    // The length of the identifier as LabelText writes it ("0x1a0": 5), counted
    // without building the text (every layout of the message asks).
    int IdTextLength() const;

    void Layout() override;
    void BuildEditPoints() override;
    int HitEditPoint(int x, int y) override;
    void DragEditPoint(int mode, int x, int y, int radius) override;
    void EndEditPointDrag() override;
    // The length handle and the marker line stretch horizontally.
    int HandleCursor(int handle) const override
    {
        return handle == 0 || handle == int(m_editPoints.size()) ? CURSOR_SIZE_HOR : CURSOR_ARROW;
    }
    void AddChildSlot(int) override;
    void LayoutChildSlots() override;
    void OnAttachFinished(bool) override { }
    void PlaceAt(int x, int y) override;
    CDBCElementDrawBase* FindDropTarget(int mode, int x, int y, int radius) override;
    void FinishDrop() override;
    void BeginMove() override;
    void OnChildLeft(int) override;
    void LayoutChildren() override;
    // Signal elements are kept in the order of their first bit.
    void InsertChild(CDBCElementDrawBase* child, CDBCElementDrawBase* after) override;
    // The signals are folded into the summary line (too many rows).
    bool SignalsFolded() const;
    // Whether any of the signal elements can lie in the visible area.
    bool SignalsMayBeVisible() const;
    // Takes the label reach from the signal elements' layout.
    void UpdateLabelReach();
    bool HitTest(int x, int y) override;
    bool AcceptsDropAt(int x, int y) override;
    void AttachModel(CDBCElement* model) override;
    // Refused while the message has signals, in the diagram or in the model.
    bool CanDelete() override;
    bool IsVisible() override;
    void OnDoubleClick(int part) override;
    void CommitInPlaceEdit() override;
    bool ClickHit(int x, int y) override;
    void Draw(DiagramPainter& painter) override;
    void DrawTargetSlots(DiagramPainter& painter) override;
    void DrawEditPoints(DiagramPainter& painter) override;

    // Handle 1, the corner button of the CAN 2.0 / CAN FD menu.
    static constexpr int kFormatButton = 1;

protected:
    // The first bit cell of a signal child on this message (-1 without one).
    int ChildOrder(const CDBCElementDrawBase* child) const;
    // A white right-pointing triangle inside a handle: it marks a corner button.
    void DrawButtonTriangle(DiagramPainter& painter, int handle) const;
    virtual const QPen& OutlinePen() const;
    virtual void DrawBody(DiagramPainter& painter);
};

// The message element of a message with more than one transmitter.
class CMulSendMSGViewElement : public CMSGViewElement {
public:
    using CMSGViewElement::CMSGViewElement;

    // Handle 4, the corner button of the other transmitting nodes.
    static constexpr int kTransmittersButton = 4;

    bool AcceptsSwitch() const override { return false; }
    void BuildEditPoints() override;
    bool AcceptsDropAt(int x, int y) override;
    bool ClickHit(int x, int y) override;
    void DrawEditPoints(DiagramPainter& painter) override;

protected:
    const QPen& OutlinePen() const override;
    void DrawBody(DiagramPainter& painter) override;
};

// Re-lays out a message element after its signals changed: its row count, the rows of
// its node slot and whether its signals are shown.
void RelayoutMessage(CMSGViewElement* message);
// The two halves of it. A rebuild sets the rows of every message first (the messages
// below a message that grew are laid out once, at the end: `SlotLayout::Later`), and
// places the signals after that.
void SetMessageRows(CMSGViewElement* message, SlotLayout below);
void PlaceMessageSignals(CMSGViewElement* message);
