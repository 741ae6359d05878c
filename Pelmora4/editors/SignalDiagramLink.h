#pragma once

#include <vector>

class CMSGData;
class CSIGData;

// What the diagram does when the message editor changes a signal that has a diagram
// element. Without a link (the diagram shows no signal elements, or a test) the editor
// changes the model alone.
class SignalDiagramLink {
public:
    virtual ~SignalDiagramLink() = default;
    // The signal's fields changed: its element and its message are laid out again.
    virtual void SignalChanged(CSIGData& signal) = 0;
    // Whether the signal's element may be deleted; when not, the diagram has said why.
    virtual bool MayDeleteSignal(CSIGData& signal) = 0;
    // Deletes the signal's element, the model signal and its tree item.
    virtual void DeleteSignal(CSIGData& signal) = 0;
    // Moves a multiplexed signal's element under another value of its switch; false
    // (with the reason said) when it cannot.
    virtual bool MoveSignalToMuxValue(CSIGData& signal, int value) = 0;
    // The message's signals in the order the diagram shows them on the message (a
    // switch followed by its multiplexed signals); empty when the diagram does not
    // show the message, and the editor keeps the file's order.
    virtual std::vector<CSIGData*> SignalOrder(const CMSGData&) { return {}; }
};
