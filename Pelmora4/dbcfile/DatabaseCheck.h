#pragma once

#include <string>
#include <vector>

class CDBCDataElementManager;
class CDBCElement;

// One problem the database check found.
struct CheckFinding {
    enum class Kind {
        DuplicateNodeName, // element and other: two nodes with the same name
        DuplicateMessageId, // element and other: two messages with the same identifier
        BadMessageLength,   // element: a message whose length is not 1..64 bytes
        SignalOverlap,      // element: a signal sharing a bit with another; other: one of those
        SignalOutsideMessage, // element: a signal with bits beyond its message's length; other: the message
        SignalRangeInverted,  // element: a signal whose minimum lies above its maximum; other: its message
    };
    Kind kind;
    CDBCElement* element = nullptr;
    CDBCElement* other = nullptr;
    std::string detail;
};

// Checks a model for duplicate node names, duplicate message identifiers, bad
// message lengths, overlapping signals, signals that do not fit their message and
// signals whose minimum lies above their maximum ([0|0] is "no range", no finding).
// Sets each signal's m_overlap (the overlaps are found on bit masks; the messages' bit
// maps are left alone) and returns the findings so the caller can mark the elements
// (the diagram draws them flagged).
class DatabaseCheck {
public:
    static std::vector<CheckFinding> Run(CDBCDataElementManager& manager);

    static const char* KindName(CheckFinding::Kind kind);
};
