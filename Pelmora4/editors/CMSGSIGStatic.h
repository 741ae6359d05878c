#pragma once

#include "SignalShapes.h"
#include "model/PayloadBits.h"

#include <QFont>
#include <QImage>
#include <QPen>
#include <QWidget>

#include <functional>
#include <vector>

class CMSGData;
class CSIGData;
class QScrollBar;
class SignalGridHost;
class TextCodec;

// The signal layout grid of the signal dialogs: one row per payload byte, eight bit
// cells per row, each signal a translucent band over its bits. Read-only; the host
// changes signals through its fields and asks the grid to repaint.
class CMSGSIGStatic : public QWidget {
    Q_OBJECT
public:
    explicit CMSGSIGStatic(const SignalGridHost& host, QWidget* parent = nullptr);
    ~CMSGSIGStatic() override;

    // The message shown (or none: 8 rows), the signal being edited (drawn on top in the
    // first colour) and the multiplexer value whose signals are shown (-1: none chosen).
    void SetGridData(CMSGData* message, CSIGData* focus, int switchValue);
    void SetFocusSignal(CSIGData* focus);
    CSIGData* FocusSignal() const { return m_focus; }
    CMSGData* Message() const { return m_message; }
    // Payload bits (byte * 8 + bit) marked over the signals: a light fill and a blue
    // frame inside each cell (the message editor's frame panel marks the selected
    // signal's bits). Shown at the next repaint.
    void SetMarkedBits(const PayloadBits& bits) { m_marked = bits; }
    const PayloadBits& MarkedBits() const { return m_marked; }
    static QColor MarkColour() { return QColor(0, 70, 220); }
    // Computes the geometry from the widget's size and the message's length.
    void LayoutGrid();
    // Rebuilds the picture from the model and shows it at once.
    void RepaintGrid();

    // The code page of the model's names (the tooltip); Latin-1 without one.
    void SetTextCodec(const TextCodec* codec) { m_codec = codec; }

    // For the host's "bit7" ... "bit0" labels: the x (in this widget) of the middle of
    // bit column `bit` (0 rightmost .. 7).
    int BitColumnCentre(int bit) const;

    // What the last repaint drew, for tests and the host.
    const GridGeometry& Geometry() const { return m_geometry; }
    const std::vector<SignalShape>& Shapes() const { return m_shapes; }
    const QImage& Picture() const { return m_picture; }
    QString TipText() const { return m_tipText; }
    int ScrollOffset() const { return m_scrollOffset; }
    QScrollBar* ScrollBar() const { return m_scrollBar; }

protected:
    // Adds the shapes of the signals this grid shows, in drawing order (later ones on
    // top): the signal dialogs' choice by their mode and context kind.
    virtual void BuildMessageShapes();
    // Adds the message's in-range signals that `keep` accepts, except the focus signal,
    // each in the colour of its position in the message.
    void AddMessageSignals(const std::function<bool(const CSIGData&)>& keep);
    // Adds the focus signal in the first colour, if there is one and it fits.
    void AddFocusShape();
    void AddShape(const CSIGData& signal, int palettePosition);
    // The multiplexer value whose signals the overlap frames count (-1: every signal,
    // where signals of two values never overlap): the value of the signals shown.
    virtual int OverlapMuxValue() const;
    // Bytes the signals' linear numbering runs over (the Motorola rows are mirrored
    // within them): the message's length, 8 without a message.
    int NumberingBytes() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    const SignalGridHost& m_host;
    CMSGData* m_message = nullptr;
    CSIGData* m_focus = nullptr;
    int m_switchValue = -1;
    bool m_ready = false;

private:
    // Lays out again when the row count changed, then builds the shapes and the picture.
    void Rebuild();
    QImage NewPicture() const;
    void PaintPicture();
    void PaintBackground(class QPainter& painter) const;
    void PaintShape(QPainter& painter, const SignalShape& shape) const;
    void PaintOverlaps(QPainter& painter) const;
    void PaintMarks(QPainter& painter) const;
    void UpdateTip(QPoint widgetPos, QPoint globalPos);
    QString NameOf(const CSIGData& signal) const;

    const TextCodec* m_codec = nullptr; // not owned
    GridGeometry m_geometry;
    bool m_laidOut = false;
    QFont m_font;      // the bit numbers
    QFont m_labelFont; // "BYTE%d", narrowed to fit left of the bits
    std::vector<SignalShape> m_shapes;
    QPen m_signalPen{Qt::black, 1};
    QImage m_background; // the grid without signals, painted at layout
    QImage m_picture;
    QString m_tipText;
    PayloadBits m_marked;
    QScrollBar* m_scrollBar = nullptr;
    int m_scrollOffset = 0;
};
