#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CDBCDataElementManager;
class CDBCElement;
class CMSGData;
class CNODEData;
class CViewElementContain;

// Where the diagram's elements sit, apart from the model: the diagram's size, the bus
// slot of every node, the message slots of every node and which message element sits in
// which, and how each message element is drawn (CAN 2.0 / CAN FD, shown length). The
// edit layer keeps one with each undo step, so that undoing puts the picture back as the
// user saw it instead of laying it out afresh. Elements are named by what survives a
// write and a read of the model: nodes by name, messages by identifier and name (with a
// count for repeats).
struct DiagramPlacement {
    struct NodeKey {
        std::string name;
        int occurrence = 0;
        bool operator==(const NodeKey&) const = default;
    };
    struct MessageKey {
        int64_t id = 0;
        std::string name;
        int occurrence = 0;
        bool operator==(const MessageKey&) const = default;
    };
    struct Node {
        NodeKey key;
        int busSlot = -1;
        int slotCount = 0;
        bool operator==(const Node&) const = default;
    };
    struct Message {
        MessageKey key;
        NodeKey node;
        int slot = -1;
        bool multiSend = false;
        int isFD = 0;
        int dataLength = 8;
        bool operator==(const Message&) const = default;
    };

    bool valid = false; // false: nothing captured (no diagram); a restore lays out afresh
    int width = 0;
    int height = 0;
    int busSlotCount = 0;
    int maxSignalRows = -1;
    std::vector<Node> nodes;       // in the model's node order
    std::vector<Message> messages; // by message, each message's elements in drawing order

    bool operator==(const DiagramPlacement&) const = default;
    size_t Bytes() const;

    // Reads the placement of every docked element of the container.
    static DiagramPlacement Capture(const CViewElementContain& container);
    // As text, one line per element (so that the undo history can share the lines of
    // states that differ a little), and back; text that is not a placement gives an
    // invalid one.
    std::string ToText() const;
    static DiagramPlacement FromText(std::string_view text);
};

// The placement keys of a model's nodes and messages, both ways.
class PlacementKeys {
public:
    explicit PlacementKeys(const CDBCDataElementManager& manager);
    DiagramPlacement::NodeKey Of(const CDBCElement* node) const;
    DiagramPlacement::MessageKey OfMessage(const CDBCElement* message) const;
    CNODEData* FindNode(const DiagramPlacement::NodeKey& key) const;
    CMSGData* FindMessage(const DiagramPlacement::MessageKey& key) const;

private:
    std::unordered_map<const CDBCElement*, DiagramPlacement::NodeKey> m_nodeKeys;
    std::unordered_map<const CDBCElement*, DiagramPlacement::MessageKey> m_messageKeys;
    std::map<std::pair<std::string, int>, CNODEData*> m_nodes;
    std::map<std::tuple<int64_t, std::string, int>, CMSGData*> m_messages;
};
