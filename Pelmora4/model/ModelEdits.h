#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CDBCDataElementManager;
class CDBCElement;
class CMSGData;
class CNODEData;
class CSIGData;
struct AttrRecord;

// The model's own edit operations: each checks the change against the rules of the
// database and applies it only when it passes, so that every part of the program that
// edits (the diagram, the panes, the editors) refuses the same things for the same
// reasons. The GUI turns a refusal into its message.
namespace ModelEdits {

enum class Refusal {
    None,         // applied
    Unchanged,    // nothing to do: the value is already that
    EmptyName,
    NotIdentifier,   // a DBC name: a letter or '_' first, then letters, digits and '_'
    NameTaken,       // a sibling already has the name (nodes and messages in the database,
                     // signals in their message)
    IdOutOfRange,    // standard 0..0x7FF, extended (bit 31) up to 0x1FFFFFFF
    LengthOutOfRange, // 0..64 bytes
    CutsSwitch,      // a shorter message would cut a multiplexer switch signal
    SignalLengthOutOfRange, // a signal has 1..64 bits
    SignalOutsidePayload,   // a signal's bits leave its message's payload
    FloatNeeds32Bits,       // an IEEE float signal has exactly 32 bits
    SwitchInUse,            // a switch signal goes only after its multiplexed signals
    MuxValueOutOfRange,     // 0 up to what the switch signal can send
    MuxValueTaken,          // another entry of the switch holds the value
    DescribedValueTaken,    // the signal already describes the value
    DescribedValueOutOfRange, // beyond what the model holds exactly (2^53)
    SignalsBeyondClassic, // CAN 2.0 holds 8 bytes; a signal lies beyond them
    SecondSwitch,       // a message has one multiplexer switch signal at most
    NeedsSwitch,        // a multiplexed signal goes only into a message with a switch
    SwitchCutsMuxValues, // a shorter switch could no longer send values its message uses
    NotDeletable,        // the database itself stays
    NodeSendsMessages,   // a node goes only once it sends no message
    MessageHasSignals,   // a message goes only once it holds no signal
    NoSuchAttribute,     // no attribute definition of that name for the element's kind
    AttributeValueInvalid,    // not a value of the definition's type (a number, a label)
    AttributeValueOutOfRange, // outside the definition's range
    SharedIdentifier, // an earlier message has the identifier: what the file says of
                      // the identifier (a comment, an attribute value, value
                      // descriptions) would be about that message
};

// Whether the name is a DBC identifier.
bool IsIdentifier(std::string_view name);
// Whether an identifier (extended flag in bit 31) is in range.
bool IsValidMessageId(int64_t id);

// Whether a node, message or signal may take the name (Unchanged: it has it already).
Refusal CheckName(const CDBCDataElementManager& manager, const CDBCElement& element, const std::string& name);
// Renames a node, message or signal.
Refusal Rename(CDBCDataElementManager& manager, CDBCElement& element, const std::string& name);
Refusal SetMessageId(CMSGData& message, int64_t id);
// Sets the payload length in bytes; the signals' fit follows the new length.
Refusal SetMessageLength(CMSGData& message, int dlc);

// A new node with a checked name (a DBC identifier no other node has); *added, when
// given, is the node on success.
Refusal AddNode(CDBCDataElementManager& manager, const std::string& name, CNODEData** added = nullptr);
// A new message with a checked name, identifier and length, owned by the transmitter.
// Nothing is created when a check fails.
Refusal AddMessage(CDBCDataElementManager& manager, int64_t id, const std::string& name, int dlc,
    const CNODEData& transmitter, CMSGData** added = nullptr);
// Makes the node the message's owner (its transmitter on the BO_ line); the previous
// owner no longer sends it, additional transmitters stay.
Refusal SetTransmitter(CDBCDataElementManager& manager, CMSGData& message, const CNODEData& node);
// A DBC file names a message by its identifier and a signal by its message's
// identifier and its name. Where messages share an identifier, such a statement is
// about the first of them in writing order (by owner in node order, then in message
// order) and, for a signal, the first of them with a signal of that name; nothing the
// file can say is about the others. Whether the element is the one its identifier
// (and name) addresses: always true for the database and nodes.
bool IsAddressable(const CDBCElement& element);
// The place of a message in writing order: its owner's index (messages without one
// last), then its own.
std::pair<int, int> WritingRank(const CDBCElement& message);

// The comment of the database (the bus), a node, a message or a signal. A changed
// comment of a message or signal its identifier does not address is refused.
Refusal SetComment(CDBCElement& element, const std::string& comment);

// Whether the element may be deleted, as the diagram allows it: not the database, a
// node only once it sends no message, a message only once it holds no signal, a switch
// signal only once its message holds no multiplexed signal.
Refusal CheckDelete(const CDBCElement& element);
// Deletes a node, message or signal after that check (with its attribute values,
// relations and the kept statements that name it).
Refusal Delete(CDBCDataElementManager& manager, CDBCElement& element);

// Relation cells of a node and a message it sends.
constexpr int kOwner = 1;
constexpr int kExtraTransmitter = 2;
// Links a child to the parent it is docked under (a message under its transmitting
// node, a signal in its message) and returns the cell set. A node that already sends the
// message keeps its cell; a message no node owns gets this node as owner (only owned
// messages are written); otherwise the node sends it in addition.
int Link(CDBCDataElementManager& manager, const CDBCElement& parent, const CDBCElement& child);
// The child leaves the parent (a message taken off its node, ...).
void Unlink(CDBCDataElementManager& manager, const CDBCElement& parent, const CDBCElement& child);
// Makes the node an additional transmitter of the message, or no longer one; the owner
// stays the owner (false).
bool ToggleExtraTransmitter(CDBCDataElementManager& manager, const CDBCElement& node, const CDBCElement& message);

// The attribute definition list of an element kind (bus, node, message, signal), or
// null for other kinds.
std::vector<AttrRecord>* AttrDefinitions(CDBCDataElementManager& manager, int kind);
// Every element of a kind: the bus alone for the bus kind.
std::vector<CDBCElement*> ElementsOfKind(CDBCDataElementManager& manager, int kind);
// Inserts a definition before `row` (at the end when row is the list's size); every
// element's values of later definitions follow their definitions. False for a row
// outside the list or a kind without definitions.
bool InsertAttrDef(CDBCDataElementManager& manager, int kind, int row, const AttrRecord& definition);
// Removes definition `row` with every element's value of it; values of later
// definitions follow their definitions.
bool RemoveAttrDef(CDBCDataElementManager& manager, int kind, int row);

// Whether the signal may sit in the message: no other signal of the message has its
// name, its bits lie in the message's payload, a switch signal finds no other switch
// and a multiplexed signal finds one. A signal already in the message
// passes (a database read from a file is taken as it is).
Refusal CheckSignalPlace(const CDBCDataElementManager& manager, const CMSGData& message, const CSIGData& signal);
// Puts the signal into the message after that check, taking it out of any other
// message; its bit layout and fit follow the message's length.
Refusal PlaceSignal(CDBCDataElementManager& manager, CMSGData& message, CSIGData& signal);

// A signal name no signal of the message has: "SIG_1", "SIG_2", ... (for a new signal,
// whose default name is no identifier).
std::string FreeSignalName(const CMSGData& message);

// Whether the message is a CAN FD frame: a data length above 8 bytes, or a frame
// format attribute ("VFrameFormat") whose value, or default, names a CAN FD format.
bool IsCanFd(const CDBCDataElementManager& manager, const CMSGData& message);
// Makes the message a CAN FD or a CAN 2.0 frame. The frame format attribute follows
// when the database defines it with a fitting choice. CAN 2.0 holds at most 8 bytes:
// a longer message is cut to 8 bytes, refused while a signal lies beyond them.
Refusal SetMessageFormat(CDBCDataElementManager& manager, CMSGData& message, bool fd);
// The valid CAN FD data length nearest to a length in bytes (0..8, 12, 16, 20, 24,
// 32, 48, 64).
int NearestFdLength(double bytes);

} // namespace ModelEdits
