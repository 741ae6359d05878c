/*
 * Turns the one-word names of elements typed on the command line into pointers into the model, in
 * two separate steps. The parsers work on text alone: Parse splits off the kind and passes the
 * rest to ParseMessage or ParseSignal, and ParseSignal has its message part read by ParseMessage.
 * Find and FindMessage then search the model by exact match, and give a node, message or signal
 * just when there is one match. Failures end in an empty result, with the reason put into error
 * unless that is null.
 */
#include "ElementTarget.h"

#include "model/CDBCDataElementManager.h"
#include "model/CodePage.h"
#include "model/TextNumbers.h"

#include <vector>

namespace ElementTargets {

namespace {

// Returns nullopt so that a parser can return this call directly; the functions that look up
// elements ignore the result and return null themselves.
std::nullopt_t Fail(std::string* error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return std::nullopt;
}

std::string InFile(std::string_view typed, const CodePage* encoding)
{
    return encoding ? encoding->FromUtf8(typed) : std::string(typed);
}

constexpr const char* kForms = "(db, node:NAME, message:ID, message:ID/NAME, signal:ID:SIG or signal:ID/NAME:SIG)";

} // namespace

std::optional<ElementTarget> ParseMessage(std::string_view text, std::string* error)
{
    const size_t slash = text.find('/');
    // Without a slash find gives npos, and substr(0, npos) is the whole text. "256/Engine" splits
    // at 3 into the number 256 and the name Engine.
    const std::string_view number = text.substr(0, slash);
    const std::optional<int64_t> id = TextNumbers::ReadInteger(number);
    if (!id || *id < 0 || *id > 0xFFFFFFFFLL)
        return Fail(error, "'" + std::string(number) + "' is no message identifier (a number as in BO_, decimal or 0x hex)");
    ElementTarget target;
    target.kind = ElementTarget::Kind::Message;
    target.id = *id;
    if (slash != std::string_view::npos) {
        target.messageName = std::string(text.substr(slash + 1));
        if (target.messageName.empty())
            return Fail(error, "'" + std::string(text) + "' has no message name after '/'");
    }
    return target;
}

std::optional<ElementTarget> ParseSignal(std::string_view text, std::string* error)
{
    // The message part holds no ':', so the first one ends it.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon + 1 == text.size())
        return Fail(error, "'" + std::string(text) + "' names no signal (ID:SIG or ID/NAME:SIG)");
    std::optional<ElementTarget> target = ParseMessage(text.substr(0, colon), error);
    if (!target)
        return std::nullopt;
    // ParseMessage has set the kind to Message, so it must be changed after that call.
    target->kind = ElementTarget::Kind::Signal;
    target->signal = std::string(text.substr(colon + 1));
    return target;
}

std::optional<ElementTarget> Parse(std::string_view text, std::string* error)
{
    // A default ElementTarget has the kind Database, so there is nothing to fill in.
    if (text == "db")
        return ElementTarget{};
    // "signal:256/Engine:Speed" splits at 6; ParseSignal then gets "256/Engine:Speed" and splits
    // it at 10 into the message part and Speed.
    const size_t colon = text.find(':');
    const std::string_view kind = text.substr(0, colon);
    const std::string_view rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    if (kind == "node" && !rest.empty()) {
        ElementTarget target;
        target.kind = ElementTarget::Kind::Node;
        target.node = std::string(rest);
        return target;
    }
    if (kind == "message" && !rest.empty())
        return ParseMessage(rest, error);
    if (kind == "signal" && !rest.empty())
        return ParseSignal(rest, error);
    return Fail(error, "unknown target '" + std::string(text) + "' " + kForms);
}

CMSGData* FindMessage(CDBCDataElementManager& manager, const ElementTarget& target, const CodePage* encoding,
    std::string* error)
{
    const std::string name = InFile(target.messageName, encoding);
    std::vector<CMSGData*> found;
    // Goes through the whole list instead of stopping at the first match, so that a shared
    // identifier is noticed and refused rather than settled by the order of the messages. An empty
    // name matches by identifier alone.
    for (CMSGData* message : manager.m_messages) {
        if (message->m_id == target.id && (name.empty() || message->m_name == name))
            found.push_back(message);
    }
    const std::string id = TextNumbers::FormatInt(target.id);
    if (found.empty()) {
        // Reasons quote the name as it was typed, in UTF-8, not the converted form used for
        // comparing.
        Fail(error, target.messageName.empty() ? "no message has the identifier " + id
                                               : "no message " + target.messageName + " has the identifier " + id);
        return nullptr;
    }
    if (found.size() > 1) {
        Fail(error, std::to_string(found.size()) + " messages "
                + (target.messageName.empty() ? "have the identifier " + id + ": name one as " + id + "/NAME"
                                              : "named " + target.messageName + " have the identifier " + id));
        return nullptr;
    }
    return found.front();
}

CDBCElement* Find(CDBCDataElementManager& manager, const ElementTarget& target, const CodePage* encoding,
    std::string* error)
{
    switch (target.kind) {
    case ElementTarget::Kind::Database:
        // A model may lack this element; the caller then gets null with a reason, as for a name
        // not found.
        if (!manager.m_bus)
            Fail(error, "the database has no element of its own");
        return manager.m_bus;
    case ElementTarget::Kind::Node: {
        const std::string name = InFile(target.node, encoding);
        std::vector<CNODEData*> found;
        for (CNODEData* node : manager.m_nodes) {
            if (node->m_name == name)
                found.push_back(node);
        }
        if (found.size() == 1)
            return found.front();
        Fail(error, found.empty() ? "no node is named " + target.node
                                  : std::to_string(found.size()) + " nodes are named " + target.node);
        return nullptr;
    }
    case ElementTarget::Kind::Message:
        return FindMessage(manager, target, encoding, error);
    case ElementTarget::Kind::Signal: {
        CMSGData* message = FindMessage(manager, target, encoding, error);
        if (!message)
            return nullptr;
        const std::string name = InFile(target.signal, encoding);
        std::vector<CSIGData*> found;
        for (CSIGData* signal : message->Signals()) {
            if (signal->m_name == name)
                found.push_back(signal);
        }
        if (found.size() == 1)
            return found.front();
        // The message's name comes from the model in the file's encoding and is turned back into
        // UTF-8 for the reason.
        const std::string where = " in message " + (encoding ? encoding->ToUtf8(message->m_name) : message->m_name) + " ("
            + TextNumbers::FormatInt(message->m_id) + ")";
        Fail(error, found.empty() ? "no signal " + target.signal + where
                                  : std::to_string(found.size()) + " signals are named " + target.signal + where);
        return nullptr;
    }
    }
    return nullptr;
}

} // namespace ElementTargets
