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
    QPoint m_leader[3];
    QString m_labelText;
    int m_labelX = 0, m_labelY = 0;
    // The bit cell runs of the last placement on the parent message (drawn as boxes).
    std::vector<std::pair<int, int>> m_runs;

    CSIGData* Signal() const;
    // The message element the box lies on, or null.
    CMSGViewElement* ParentMessage() const;
    // The runs of bit cells (first, last; 0..63) the signal covers on the message's bar,
    // from the model's bit positions; a Motorola signal across bytes has one per byte.
    std::vector<std::pair<int, int>> CellRuns(const CMSGViewElement& message) const;
    // The box over the signal's bits on the message's bar (empty when no bit is on it).
    LRect BitRect(const CMSGViewElement& message) const;
    // Lies down on the parent message's bits (when it has a parent) and lays out.
    void PlaceOnParent();
    void SetHidden(int hidden) { m_hidden = hidden; }
    QString LabelText() const;
    void ComputeLabelPos();
    void ComputeLeader();
    // The link to a receiving node's element: six points down the sender's lifeline,
    // along the bus and down onto the receiver.
    std::vector<QPoint> ComputeLinkPoints(const CDBCElementDrawBase& receiver) const;
    // What the signal dialogs need to know of this element.
    SignalEditTarget EditTarget() const;

    void Layout() override;
    void BuildEditPoints() override;
    void AttachModel(CDBCElement* model) override;
    void SetState(int state) override { m_displayState = state; }
    bool HitTest(int x, int y) override;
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
    void DrawReceiverLinks(DiagramPainter& painter);
    // The label line height and count of a message with `rows` signal rows.
    static int LabelLines(int rows) { return 3 * rows; }
};
