#pragma once

#include <QWidget>

class CMSGData;
class CSIGData;
class SignalGridHost;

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
    // Computes the geometry from the widget's size and the message's length.
    void LayoutGrid();
    // Rebuilds the picture from the model and shows it at once.
    void RepaintGrid();

protected:
    const SignalGridHost& m_host;
    CMSGData* m_message = nullptr;
    CSIGData* m_focus = nullptr;
    int m_switchValue = -1;
    bool m_ready = false;
};
