#pragma once

#include <vector>

class CMSGData;
class CSIGData;

// Where a signal's element sits in the diagram, as far as its editor cares.
enum class SignalPlace {
    Free,              // no parent element
    Message,           // on a message with one transmitter
    MultiSendMessage,  // on a message with several transmitters
    SwitchFree,        // under a multiplexer switch element that has no parent
    SwitchInMessage,   // under a multiplexer switch element on a message
    Other,             // anything else (a multiplexed group, ...)
};

// What a signal dialog edits, built by its caller (the diagram from a signal element,
// the element tree for the repair of a signal that does not fit), so that the dialogs
// run and are tested without a diagram.
struct SignalEditTarget {
    CSIGData* signal = nullptr;
    CMSGData* message = nullptr;       // the message the grid shows, or none
    CSIGData* switchSignal = nullptr;  // kinds 6 and 7: the switch the signal is under
    int muxValue = -1;                 // the signal's multiplexer value, -1 for none
    // 0..7: 0 plain without message, 1 plain in a message, 2 plain in a message with
    // several transmitters, 3 switch in a message, 4 switch without message,
    // 5 multiplexed without switch, 6 multiplexed under a free switch, 7 multiplexed
    // under a switch in a message.
    int contextKind = 0;
    // Kinds 6 and 7: the values the other entries of the switch element hold; the value
    // chosen for this signal must differ from them.
    std::vector<int> otherEntryValues;

    // The context kind of a signal of a multiplexing role (0 plain, 1 switch,
    // 2 multiplexed) in a place.
    static int ContextKind(int muxRole, SignalPlace place)
    {
        switch (muxRole) {
        case 0:
            return place == SignalPlace::Message ? 1 : place == SignalPlace::MultiSendMessage ? 2 : 0;
        case 1:
            if (place == SignalPlace::Message || place == SignalPlace::MultiSendMessage)
                return 3;
            return place == SignalPlace::Free ? 4 : 0;
        case 2:
            if (place == SignalPlace::Free)
                return 5;
            return place == SignalPlace::SwitchFree ? 6 : place == SignalPlace::SwitchInMessage ? 7 : 0;
        default:
            return 0;
        }
    }
};
