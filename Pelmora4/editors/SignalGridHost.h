#pragma once

// What the signal layout grid asks the dialog that hosts it: which signals to draw.
class SignalGridHost {
public:
    virtual ~SignalGridHost() = default;
    // Signal dialogs: 0 new signal, 1 edit without a message, 2 edit with a message,
    // 4 repair of a signal that does not fit its message.
    virtual int GridMode() const = 0;
    // Signal dialogs: where the signal sits (0..7, see SignalEditTarget).
    virtual int ContextKind() const = 0;
    // Message editor: the multiplexer value whose signals are shown, -1 for all.
    virtual int SwitchFilter() const = 0;
};
