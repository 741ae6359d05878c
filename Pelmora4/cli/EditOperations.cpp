/*
 * Turns one parsed edit option into a change of the model. Apply builds a short-lived Edit around
 * the model, the file's encoding and the caller's error string, and Run picks the handler by
 * option name. A handler finds its element through ElementTargets, converts typed UTF-8 into the
 * file's encoding, reads numbers, and hands the change to ModelEdits, SignalEdits or
 * AttributeEdits, whose Refusal answer becomes true or a reason. False travels straight up, and
 * the step that failed has by then written the reason. Nothing is rolled back here.
 */
#include "EditOperations.h"

#include "ElementTarget.h"
#include "RefusalText.h"

#include "model/AttributeEdits.h"
#include "model/CDBCDataElementManager.h"
#include "model/CodePage.h"
#include "model/ModelEdits.h"
#include "model/SignalEdits.h"
#include "model/TextNumbers.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace EditOperations {

namespace {

using ModelEdits::Refusal;

// The handlers index their values without a size check, so they rely on the option arriving with
// the count given here: AddMessage reads values[0] to values[3], hence the 4. A new operation
// needs a row here and a branch in Run; with the row alone it ends as an unknown operation.
constexpr CliArguments::OptionSpec kOperations[] = {
    {"--rename", 2},
    {"--rename-signal", 2},
    {"--delete", 1},
    {"--set", 2},
    {"--set-signal", 2},
    {"--add-node", 1},
    {"--add-message", 4},
    {"--add-signal", 2},
    {"--set-values", 2},
    {"--set-attribute", 3},
};

// Both lists are shown when a field is unknown and have to follow the branches that read the
// fields. comment is listed for messages although Set deals with it earlier.
constexpr const char* kMessageFields = "id, length, transmitter, comment";
constexpr const char* kSignalFields =
    "start, length, order, sign, factor, offset, min, max, unit, receivers, comment";

// One operation being applied: the model, the file's encoding and where a refusal goes.
class Edit {
public:
    Edit(CDBCDataElementManager& manager, const CodePage& encoding, std::string* error)
        : m_manager(manager), m_encoding(encoding), m_error(error)
    {
    }

    bool Run(const CliArguments::Option& operation);

private:
    bool Refuse(std::string reason)
    {
        // The caller may pass null when it wants no reason; the result is false either way, so a
        // handler can return this call directly.
        if (m_error)
            *m_error = std::move(reason);
        return false;
    }
    // A model operation's answer: an unchanged value is no refusal.
    bool Accept(Refusal refusal, std::string_view subject)
    {
        // RefusalText is reached just for a real refusal. The subject has to be UTF-8, like the
        // rest of the reason, and not bytes in the file's encoding.
        return refusal == Refusal::None || refusal == Refusal::Unchanged || Refuse(RefusalText(refusal, subject));
    }
    // Text typed as UTF-8 in the file's encoding; refused when the encoding cannot hold it.
    bool InFile(std::string_view typed, std::string& bytes);

    CDBCElement* Find(const std::optional<ElementTarget>& target);
    CNODEData* FindNode(std::string_view name);
    bool Integer(std::string_view text, std::string_view what, int64_t minimum, int64_t maximum, int64_t& value);
    bool Real(std::string_view text, std::string_view what, double& value);

    bool Rename(const std::optional<ElementTarget>& target, const std::string& name);
    bool Delete(const std::string& targetText);
    bool Set(const std::optional<ElementTarget>& target, const std::string& assignment);
    bool SetMessageField(CMSGData& message, std::string_view field, std::string_view value);
    bool SetSignalField(CSIGData& signal, std::string_view field, std::string_view value);
    bool ReadSignalField(SignalEdits::SignalForm& form, std::string_view field, std::string_view value);
    bool AddMessage(const std::vector<std::string>& values);
    bool AddSignal(const std::string& reference, const std::string& fields);
    bool SetValues(const std::string& targetText, const std::string& list);
    bool SetAttribute(const std::string& name, const std::string& targetText, const std::string& value);

    CDBCDataElementManager& m_manager;
    const CodePage& m_encoding;
    std::string* m_error;
};

// "a=1,b=2" into its "name=value" pieces; a piece without '=' continues the value
// before it ("receivers=A,B" keeps its comma).
std::vector<std::string> SplitAssignments(std::string_view list)
{
    std::vector<std::string> pieces;
    size_t from = 0;
    for (;;) {
        const size_t comma = list.find(',', from);
        const std::string_view piece = list.substr(from, comma == std::string_view::npos ? comma : comma - from);
        // Trace for "0=Off, spare,1=On": " spare" has no '=', so it is joined again to give
        // "0=Off, spare", and "1=On" opens the second piece. A first piece without '=' has nothing
        // to join and stands alone, which the callers then refuse.
        if (!pieces.empty() && piece.find('=') == std::string_view::npos)
            pieces.back() += "," + std::string(piece);
        else
            pieces.emplace_back(piece);
        if (comma == std::string_view::npos)
            return pieces;
        from = comma + 1;
    }
}

bool Edit::InFile(std::string_view typed, std::string& bytes)
{
    bool lossless = true;
    // bytes is filled even when the text does not fit, so a caller must not use it after a false
    // result.
    bytes = m_encoding.FromUtf8(typed, &lossless);
    return lossless || Refuse("'" + std::string(typed) + "' cannot be written in the file's encoding " + m_encoding.Name());
}

CDBCElement* Edit::Find(const std::optional<ElementTarget>& target)
{
    // A target that did not parse has left its reason already.
    return target ? ElementTargets::Find(m_manager, *target, &m_encoding, m_error) : nullptr;
}

CNODEData* Edit::FindNode(std::string_view name)
{
    // Filling the target by hand gives the plain names in transmitter and receivers the same
    // lookup, encoding and reasons as a typed node:NAME. The cast below holds because a Node
    // target finds an element of m_nodes or nothing.
    ElementTarget target;
    target.kind = ElementTarget::Kind::Node;
    target.node = std::string(name);
    return static_cast<CNODEData*>(Find(target));
}

bool Edit::Integer(std::string_view text, std::string_view what, int64_t minimum, int64_t maximum, int64_t& value)
{
    const std::optional<int64_t> read = TextNumbers::ReadInteger(text);
    // Both ends of the range are allowed, and value keeps its old content on refusal. A word and a
    // number out of range share one reason, for example "length '65' is not a whole number from 0
    // to 64".
    if (read && *read >= minimum && *read <= maximum) {
        value = *read;
        return true;
    }
    return Refuse(std::string(what) + " '" + std::string(text) + "' is not a whole number from "
        + std::to_string(minimum) + " to " + std::to_string(maximum));
}

bool Edit::Real(std::string_view text, std::string_view what, double& value)
{
    const std::optional<double> read = TextNumbers::ReadReal(text);
    if (read) {
        value = *read;
        return true;
    }
    return Refuse(std::string(what) + " '" + std::string(text) + "' is not a number");
}

bool Edit::Rename(const std::optional<ElementTarget>& target, const std::string& name)
{
    CDBCElement* element = Find(target);
    if (!element)
        return false;
    if (element->GetKind() == KIND_BUS)
        return Refuse("the database has no name");
    std::string bytes;
    return InFile(name, bytes) && Accept(ModelEdits::Rename(m_manager, *element, bytes), name);
}

bool Edit::Delete(const std::string& targetText)
{
    CDBCElement* element = Find(ElementTargets::Parse(targetText, m_error));
    if (!element)
        return false;
    // Taken before the delete call, so that the subject of a refusal needs no look at the element
    // afterwards.
    const std::string name = m_encoding.ToUtf8(element->m_name);
    return Accept(ModelEdits::Delete(m_manager, *element), name);
}

bool Edit::Set(const std::optional<ElementTarget>& target, const std::string& assignment)
{
    CDBCElement* element = Find(target);
    if (!element)
        return false;
    // The first '=' splits, so a value may hold more of them: comment=a=b stores a=b.
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos)
        return Refuse("'" + assignment + "' is no FIELD=VALUE");
    const std::string field = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    // Handled before the split by kind, since databases, nodes, messages and signals alike have a
    // comment. The comment branch in ReadSignalField therefore serves AddSignal alone.
    if (field == "comment") {
        std::string bytes;
        return InFile(value, bytes) && Accept(ModelEdits::SetComment(*element, bytes), value);
    }
    switch (element->GetKind()) {
    case KIND_MESSAGE:
        return SetMessageField(static_cast<CMSGData&>(*element), field, value);
    case KIND_SIGNAL:
        return SetSignalField(static_cast<CSIGData&>(*element), field, value);
    default:
        return Refuse(std::string(element->GetKind() == KIND_BUS ? "the database" : "a node")
            + " has no field '" + field + "' (comment)");
    }
}

bool Edit::SetMessageField(CMSGData& message, std::string_view field, std::string_view value)
{
    int64_t number = 0;
    // The whole unsigned 32-bit range is let through, as bit 31 marks an extended identifier;
    // number is an int64_t because 0xFFFFFFFF does not fit a signed 32-bit integer.
    if (field == "id")
        return Integer(value, "id", 0, 0xFFFFFFFFLL, number) && Accept(ModelEdits::SetMessageId(message, number), value);
    if (field == "length")
        return Integer(value, "length", 0, 64, number)
            && Accept(ModelEdits::SetMessageLength(message, static_cast<int>(number)), value);
    if (field == "transmitter") {
        CNODEData* node = FindNode(value);
        return node && Accept(ModelEdits::SetTransmitter(m_manager, message, *node), value);
    }
    return Refuse("a message has no field '" + std::string(field) + "' (" + kMessageFields + ")");
}

// Changes just the named field of the form and leaves the model alone, so a refusal costs nothing.
// SetSignalField and AddSignal both read their values here, which keeps field names and spellings
// the same for both. The integer ranges are loose on purpose of the form: the layout is judged
// later by CheckLayout or SignalEdits::AddSignal.
bool Edit::ReadSignalField(SignalEdits::SignalForm& form, std::string_view field, std::string_view value)
{
    SignalEdits::SignalLayout& layout = form.layout;
    SignalEdits::SignalNumbers& numbers = form.numbers;
    constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
    if (field == "start")
        return Integer(value, "start", 0, kLargest, layout.startBit);
    if (field == "length")
        return Integer(value, "length", 0, kLargest, layout.bitLength);
    if (field == "order") {
        if (value != "intel" && value != "motorola")
            return Refuse("order '" + std::string(value) + "' is neither intel nor motorola");
        layout.byteOrder = value == "motorola" ? BYTE_ORDER_MOTOROLA : BYTE_ORDER_INTEL;
        return true;
    }
    if (field == "sign") {
        if (value != "signed" && value != "unsigned")
            return Refuse("sign '" + std::string(value) + "' is neither signed nor unsigned");
        layout.isSigned = value == "signed" ? 1 : 0;
        return true;
    }
    const std::pair<std::string_view, double*> reals[] = {
        {"factor", &numbers.factor}, {"offset", &numbers.offset}, {"min", &numbers.minimum}, {"max", &numbers.maximum}};
    for (const auto& [name, target] : reals) {
        if (field == name)
            return Real(value, name, *target);
    }
    if (field == "unit")
        return InFile(value, numbers.unit);
    if (field == "comment")
        return InFile(value, form.comment);
    if (field == "receivers") {
        // Starts with no receivers, so the list replaces the old one instead of adding to it. An
        // empty value skips the loop and clears the receivers.
        std::vector<bool> receives(m_manager.m_nodes.size(), false);
        // Trace for "A,B" (size 3): the comma at 1 gives A and from = 2; there is no further
        // comma, so min takes 3, which gives B and from = 4 and ends the loop. Because of the <=,
        // a trailing comma still yields an empty last name, which is looked up like the others.
        for (size_t from = 0; !value.empty() && from <= value.size();) {
            const size_t comma = std::min(value.find(',', from), value.size());
            const CNODEData* node = FindNode(value.substr(from, comma - from));
            if (!node)
                return false;
            // Indexed by the node's position in m_nodes, which GetIndex has to match. A name given
            // twice sets the same flag again.
            receives[static_cast<size_t>(node->GetIndex())] = true;
            from = comma + 1;
        }
        form.receivers = std::move(receives);
        return true;
    }
    return Refuse("a signal has no field '" + std::string(field) + "' (" + kSignalFields + ")");
}

bool Edit::SetSignalField(CSIGData& signal, std::string_view field, std::string_view value)
{
    // Starts from the signal as it is, so the fields not named go back with their present values
    // when the whole form is stored.
    SignalEdits::SignalForm form = SignalEdits::FormOf(m_manager, signal);
    if (!ReadSignalField(form, field, value))
        return false;
    CMSGData* message = signal.GetMessage();
    // Has to pass before StoreForm, which gives no result to test. It is run for each field, also
    // for those outside the layout such as factor or unit.
    if (!Accept(SignalEdits::CheckLayout(m_manager, signal, message, form.layout), value))
        return false;
    SignalEdits::StoreForm(m_manager, signal, message, form);
    return true;
}

bool Edit::AddMessage(const std::vector<std::string>& values)
{
    int64_t id = 0;
    int64_t length = 0;
    std::string name;
    // The chain stops at the first bad value, so the reason names that one, and the model is
    // untouched until the transmitter has been found as well.
    if (!Integer(values[0], "id", 0, 0xFFFFFFFFLL, id) || !InFile(values[1], name)
        || !Integer(values[2], "length", 0, 64, length))
        return false;
    CNODEData* transmitter = FindNode(values[3]);
    if (!transmitter)
        return false;
    const Refusal refusal = ModelEdits::AddMessage(m_manager, id, name, static_cast<int>(length), *transmitter);
    // The reason quotes the identifier when that was refused, else the name.
    return Accept(refusal, refusal == Refusal::IdOutOfRange ? values[0] : values[1]);
}

bool Edit::AddSignal(const std::string& reference, const std::string& fields)
{
    const std::optional<ElementTarget> target = ElementTargets::ParseSignal(reference, m_error);
    if (!target)
        return false;
    CMSGData* message = ElementTargets::FindMessage(m_manager, *target, &m_encoding, m_error);
    if (!message)
        return false;
    SignalEdits::SignalForm form;
    form.layout.bitLength = 0;
    form.receivers.assign(m_manager.m_nodes.size(), false);
    if (!InFile(target->signal, form.layout.name))
        return false;
    bool hasStart = false, hasLength = false, hasMinimum = false, hasMaximum = false;
    for (const std::string& piece : SplitAssignments(fields)) {
        const size_t equals = piece.find('=');
        if (equals == std::string::npos)
            return Refuse("'" + piece + "' is no FIELD=VALUE");
        const std::string field = piece.substr(0, equals);
        if (!ReadSignalField(form, field, piece.substr(equals + 1)))
            return false;
        // Whether a field was given is kept apart from its value, since min=0 is a valid choice
        // that no test of the value could recognise.
        hasStart = hasStart || field == "start";
        hasLength = hasLength || field == "length";
        hasMinimum = hasMinimum || field == "min";
        hasMaximum = hasMaximum || field == "max";
    }
    if (!hasStart || !hasLength)
        return Refuse("a new signal needs start=BIT and length=BITS");
    // As in the new-signal dialog: the range follows what the signal can send unless given.
    if (form.layout.bitLength >= 1 && form.layout.bitLength <= SignalEdits::kMaxSignalBits) {
        // Worked out after the loop, since length, sign, factor and offset may come in any order,
        // even behind min. With start=0,length=8,max=100 the minimum is taken from the range and
        // the maximum stays 100. A length outside 1 to kMaxSignalBits skips this step and is left
        // for SignalEdits::AddSignal to judge.
        const CSIGData::Range range = CSIGData::RawRange(
            form.layout.bitLength, form.layout.isSigned != 0, form.numbers.factor, form.numbers.offset);
        if (!hasMinimum)
            form.numbers.minimum = range.minimum;
        if (!hasMaximum)
            form.numbers.maximum = range.maximum;
    }
    return Accept(SignalEdits::AddSignal(m_manager, *message, form), target->signal);
}

bool Edit::SetValues(const std::string& targetText, const std::string& list)
{
    CDBCElement* element = Find(ElementTargets::Parse(targetText, m_error));
    if (!element)
        return false;
    if (element->GetKind() != KIND_SIGNAL)
        return Refuse("value descriptions belong to a signal: " + targetText + " is none");
    std::vector<std::pair<int64_t, std::string>> entries;
    // An empty list must not reach SplitAssignments, which would return one empty piece that is
    // then refused for having no '='. Here it gives no entries, which asks for an empty set of
    // descriptions.
    for (const std::string& piece : list.empty() ? std::vector<std::string>() : SplitAssignments(list)) {
        const size_t equals = piece.find('=');
        if (equals == std::string::npos)
            return Refuse("'" + piece + "' is no VALUE=TEXT");
        const std::optional<int64_t> value = TextNumbers::ReadInteger(piece.substr(0, equals));
        if (!value)
            return Refuse("'" + piece.substr(0, equals) + "' is not a whole number");
        std::string text;
        if (!InFile(piece.substr(equals + 1), text))
            return false;
        // Entries are collected first and handed over together, so a bad piece late in the list
        // leaves the signal's descriptions as they were.
        entries.emplace_back(*value, std::move(text));
    }
    const Refusal refusal = SignalEdits::ReplaceValueDescriptions(static_cast<CSIGData&>(*element), entries);
    if (refusal == Refusal::None || refusal == Refusal::Unchanged)
        return true;
    // The value the check stopped at: the first one taken twice or out of range.
    std::vector<ValueDescription> checked;
    // The refusal tells why but not where, so the entries are checked again one by one against
    // those already passed. For 1=On,1=Off the first is added to checked, the second meets it
    // there, and the reason names 1.
    for (const auto& [value, text] : entries) {
        if (SignalEdits::CheckValueDescription(checked, value) != Refusal::None)
            return Accept(refusal, std::to_string(value));
        checked.push_back(ValueDescription{static_cast<double>(value), text});
    }
    return Accept(refusal, "");
}

bool Edit::SetAttribute(const std::string& name, const std::string& targetText, const std::string& value)
{
    CDBCElement* element = Find(ElementTargets::Parse(targetText, m_error));
    if (!element)
        return false;
    std::string nameBytes;
    std::string valueBytes;
    if (!InFile(name, nameBytes) || !InFile(value, valueBytes))
        return false;
    const Refusal refusal = AttributeEdits::SetValue(m_manager, *element, nameBytes, valueBytes);
    // Two refusals concern the value and get the longer reason below; the other answers, success
    // included, are settled here with the attribute's name as subject.
    if (refusal != Refusal::AttributeValueInvalid && refusal != Refusal::AttributeValueOutOfRange)
        return Accept(refusal, name);
    // Which values the definition takes.
    for (const AttrRecord& definition : *ModelEdits::AttrDefinitions(m_manager, element->GetKind())) {
        // Compared as bytes in the file's encoding, the form in which the definition holds its
        // name; the texts for the reason are turned back into UTF-8.
        if (definition.m_name == nameBytes) {
            const std::string range = m_encoding.ToUtf8(FormatAttrRange(definition));
            return Refuse(RefusalText(refusal, value) + " (" + name + ": " + m_encoding.ToUtf8(definition.m_typeText)
                + (range.empty() ? "" : " " + range) + ")");
        }
    }
    return Accept(refusal, value);
}

bool Edit::Run(const CliArguments::Option& operation)
{
    const std::string& name = operation.name;
    const std::vector<std::string>& values = operation.values;
    // The target is parsed while the argument is built: one that fails arrives empty with its
    // reason already in m_error, and Find returns null without writing over it.
    if (name == "--rename")
        return Rename(ElementTargets::Parse(values[0], m_error), values[1]);
    if (name == "--rename-signal")
        return Rename(ElementTargets::ParseSignal(values[0], m_error), values[1]);
    if (name == "--delete")
        return Delete(values[0]);
    if (name == "--set")
        return Set(ElementTargets::Parse(values[0], m_error), values[1]);
    if (name == "--set-signal")
        return Set(ElementTargets::ParseSignal(values[0], m_error), values[1]);
    if (name == "--add-node") {
        std::string bytes;
        return InFile(values[0], bytes) && Accept(ModelEdits::AddNode(m_manager, bytes), values[0]);
    }
    if (name == "--add-message")
        return AddMessage(values);
    if (name == "--add-signal")
        return AddSignal(values[0], values[1]);
    if (name == "--set-values")
        return SetValues(values[0], values[1]);
    if (name == "--set-attribute")
        return SetAttribute(values[0], values[1], values[2]);
    // Reached by a name that has no branch above, even if kOperations lists it.
    return Refuse("unknown operation " + name);
}

} // namespace

std::span<const CliArguments::OptionSpec> Options()
{
    return kOperations;
}

bool IsOperation(std::string_view optionName)
{
    return std::any_of(std::begin(kOperations), std::end(kOperations),
        [&](const CliArguments::OptionSpec& operation) { return operation.name == optionName; });
}

bool Apply(CDBCDataElementManager& manager, const CodePage& encoding, const CliArguments::Option& operation,
    std::string* error)
{
    // The Edit lives for this one call, so one operation affects the next through the model alone.
    return Edit(manager, encoding, error).Run(operation);
}

} // namespace EditOperations
