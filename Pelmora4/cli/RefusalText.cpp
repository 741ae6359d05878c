/*
 * Turns a refusal of a model edit into the words shown to the user. One switch picks the sentence,
 * and most sentences quote the user's own input, so each is built anew and returned by value. It
 * keeps no state and calls nothing in the model.
 */
#include "RefusalText.h"

// An empty result means there is nothing to report, so a caller can test the text instead of the
// enumerator. Sentences without `subject` ignore `typed`, which may then be empty.
std::string RefusalText(ModelEdits::Refusal refusal, std::string_view typed)
{
    using ModelEdits::Refusal;
    // Copied into a string because the sentences are joined with +, which a string_view does not
    // take part in.
    const std::string subject(typed);
    switch (refusal) {
    case Refusal::EmptyName:
        return "a name cannot be empty";
    case Refusal::NotIdentifier:
        return "'" + subject + "' is no DBC name (a letter or '_' first, then letters, digits and '_')";
    case Refusal::NameTaken:
        return "the name " + subject + " is already used";
    case Refusal::IdOutOfRange:
        // The extended limits are the 29-bit range with bit 31 added: 0x80000000 + 0x1FFFFFFF =
        // 0x9FFFFFFF.
        return "identifier " + subject
            + " is out of range (standard 0 to 0x7FF, extended 0x80000000 to 0x9FFFFFFF with bit 31 set)";
    case Refusal::LengthOutOfRange:
        return "length " + subject + " is outside 0 to 64 bytes";
    case Refusal::CutsSwitch:
        return "length " + subject + " would cut the message's multiplexer switch signal";
    case Refusal::SignalLengthOutOfRange:
        return "a signal has 1 to 64 bits";
    case Refusal::SignalOutsidePayload:
        return "the signal's bits leave the message's payload";
    case Refusal::FloatNeeds32Bits:
        return "an IEEE float signal has exactly 32 bits";
    case Refusal::SwitchInUse:
        return subject + " is the multiplexer switch of signals of its message: delete them first";
    case Refusal::MuxValueOutOfRange:
        return "multiplexer value " + subject + " is more than the switch can send";
    case Refusal::MuxValueTaken:
        return "multiplexer value " + subject + " is taken";
    case Refusal::DescribedValueTaken:
        return "value " + subject + " is described twice";
    case Refusal::DescribedValueOutOfRange:
        // A double holds each integer up to 2^53 = 9007199254740992, but 2^53 + 1 already rounds
        // to its neighbour.
        return "value " + subject + " is beyond 2^53 (the largest a description holds exactly)";
    case Refusal::SignalsBeyondClassic:
        return "a CAN 2.0 message holds 8 bytes and a signal lies beyond them";
    case Refusal::SecondSwitch:
        return "the message already has a multiplexer switch signal";
    case Refusal::NeedsSwitch:
        return "a multiplexed signal needs a message with a multiplexer switch signal";
    case Refusal::SwitchCutsMuxValues:
        return "a shorter switch could no longer send the multiplexer values its message uses";
    case Refusal::NotDeletable:
        return "the database itself cannot be deleted";
    case Refusal::NodeSendsMessages:
        return "node " + subject + " still sends messages: delete them or give them another transmitter first";
    case Refusal::MessageHasSignals:
        return "message " + subject + " still holds signals: delete them first";
    case Refusal::NoSuchAttribute:
        return "no attribute " + subject + " is defined for this kind of element";
    case Refusal::AttributeValueInvalid:
        return "'" + subject + "' is not a value of the attribute's type";
    case Refusal::AttributeValueOutOfRange:
        return subject + " is outside the attribute's range";
    case Refusal::SharedIdentifier:
        return "an earlier message has the same identifier: a comment, attribute value or value descriptions "
               "written for the identifier would be about that one; give the message an identifier of its own first";
    // These two leave the switch without words. There is no default label, so a compiler can warn
    // when a new enumerator has no case here.
    case Refusal::None:
    case Refusal::Unchanged:
        break;
    }
    return std::string();
}
