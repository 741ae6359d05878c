#pragma once

#include "CDBCElementDrawBase.h"

#include "editors/SignalEditTarget.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <utility>
#include <vector>

class CMSGViewElement;
class CSIGData;
class CMSGData;
class QPen;

// What every signal element shares: a box on its message's bit scale over the signal's
// bits, a label ("name(I|start:length)") in the rows above the bar joined to the box by a
// leader line, the links to the receiving nodes drawn while the signal or a receiver is
// selected, and hiding while the message folds its signals.
class CSIGViewBase : public CDBCElementDrawBase {
public:
    CSIGViewBase(CViewElementContain* owner, int drawKind, const LRect& rect);

    int m_hidden = 0;
    // The last move ended where it began (nothing changed).
    bool m_returned = false;
    QPoint m_leader[3];
    QString m_labelText;
    int m_labelX = 0, m_labelY = 0;
    // The bit cell runs of the last placement on the parent message (drawn as boxes),
    // counted from the bar's left edge m_runsLeft.
    std::vector<std::pair<int, int>> m_runs;
    int m_runsLeft = 0;

    CSIGData* Signal() const;
    // The message element the box lies on, or null.
    CMSGViewElement* ParentMessage() const;
    // The message element whose bar the signal's bits lie on (the parent, or for a
    // multiplexed signal the message under its switch), or null.
    virtual CMSGViewElement* MessageElement() const { return ParentMessage(); }
    // The runs of bit cells (first, last; 0..63) the signal covers on the message's bar,
    // from the model's bit positions; a Motorola signal across bytes has one per byte.
    std::vector<std::pair<int, int>> CellRuns(const CMSGViewElement& message) const;
    std::vector<std::pair<int, int>> CellRunsIn(const CMSGData* message) const;
    // The box over the runs on a bar whose left edge is x0, between y1 and y2.
    static LRect RunsRect(const std::vector<std::pair<int, int>>& runs, int x0, int y1, int y2);
    // The box over the signal's bits on the message's bar (empty when no bit is on it).
    LRect BitRect(const CMSGViewElement& message) const;
    // Lies down on the parent message's bits (when it has a parent) and lays out.
    virtual void PlaceOnParent();
    virtual void SetHidden(int hidden) { m_hidden = hidden; }
    QString LabelText() const;
    // Where the label is written (empty without a label), as far as LabelRoom lets it.
    LRect LabelRect() const;
    // How wide the label may be written: up to the first leader of a sibling signal
    // that crosses its line to the right (the leader would strike through it); -1 when
    // nothing limits it. Only for plain signals on a message's bar.
    int LabelRoom() const;
    virtual void ComputeLabelPos();
    virtual void ComputeLeader();
    // The link to a receiving node's element: six points down the sender's lifeline,
    // along the bus and down onto the receiver.
    std::vector<QPoint> ComputeLinkPoints(const CDBCElementDrawBase& receiver) const;
    // What the signal dialogs need to know of this element.
    virtual SignalEditTarget EditTarget() const;

    void Layout() override;
    void BuildEditPoints() override;
    void AttachModel(CDBCElement* model) override;
    void SetState(int state) override { m_displayState = state; }
    // The box and the label: a press or double-click on either acts on the signal.
    bool HitTest(int x, int y) override;
    bool ClickHit(int x, int y) override { return HitTest(x, y); }
    bool IsVisible() override;
    // A switch signal only after its message's multiplexed signals.
    bool CanDelete() override;
    void PlaceAt(int x, int y) override;
    void Draw(DiagramPainter& painter) override;

protected:
    const QPen& OutlinePen() const;
    QColor TextColour() const;
    void DrawFrame(DiagramPainter& painter);
    void DrawLabel(DiagramPainter& painter);
    // Where the label's text starts (a switch writes it left of the label point).
    virtual int LabelTextX() const { return m_labelX; }
    void DrawReceiverLinks(DiagramPainter& painter);
    // The label line height and count of a message with `rows` signal rows.
    static int LabelLines(int rows) { return 3 * rows; }
};
