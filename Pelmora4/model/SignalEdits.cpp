/*
 * Tests edits to a signal and writes them into the model. The Check functions only read and answer
 * with a Refusal; StoreLayout, StoreNumbers, StoreReceivers and StoreForm write without testing,
 * so a caller runs the checks first. AddSignal, SetMuxValue, InsertValueDescription and
 * ReplaceValueDescriptions join both halves and leave the signal's data alone on refusal. The
 * multiplexer checks compare a switch's present length with the wanted one, so they must run
 * before the new length is stored.
 */
#include "SignalEdits.h"

#include "CDBCDataElementManager.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace SignalEdits {

int PayloadBytes(const CMSGData* message)
{
    return message ? message->m_dlc : 8;
}

bool Fits(int64_t startBit, int64_t bitLength, int byteOrder, int dlc)
{
    return CSIGData::FitsPayload(startBit, bitLength, byteOrder, dlc);
}

Refusal CheckLayout(const CDBCDataElementManager& manager, const CSIGData& signal,
    const CMSGData* message, const SignalLayout& layout)
{
    // Unchanged is let through because the name is only one field of the layout: the others may
    // still differ and need their checks.
    const Refusal name = ModelEdits::CheckName(manager, signal, layout.name);
    if (name != Refusal::None && name != Refusal::Unchanged)
        return name;
    // Bounding the length first also keeps it small enough for the 32-bit cast in StoreLayout.
    if (layout.bitLength < 1 || layout.bitLength > kMaxSignalBits)
        return Refusal::SignalLengthOutOfRange;
    if (!Fits(layout.startBit, layout.bitLength, layout.byteOrder, PayloadBytes(message)))
        return Refusal::SignalOutsidePayload;
    // Value type 1 declares an IEEE single (SIG_VALTYPE_ 1), which has 32 bits.
    if (layout.valueType == 1 && layout.bitLength != 32)
        return Refusal::FloatNeeds32Bits;
    // MuxValuesCut reads the present length from the signal itself. Shortening a switch from 4
    // bits to 3 is refused while a multiplexed signal uses a value from 8 to 15.
    if (signal.m_muxRole == MUX_SWITCH && !MuxValuesCut(message, signal, layout.bitLength).empty())
        return Refusal::SwitchCutsMuxValues;
    return Refusal::None;
}

void StoreLayout(CSIGData& signal, const CMSGData* message, const SignalLayout& layout)
{
    const int dlc = PayloadBytes(message);
    signal.m_name = layout.name;
    signal.m_startBit = static_cast<int32_t>(layout.startBit);
    signal.m_bitLength = static_cast<int32_t>(layout.bitLength);
    signal.m_byteOrder = layout.byteOrder;
    signal.m_isSigned = static_cast<uint8_t>(layout.isSigned ? 1 : 0);
    // An IEEE double declared by the file stays one only while the type says double.
    if (layout.valueType != 2)
        signal.m_ieeeDouble = false;
    signal.m_valueType = layout.valueType;
    // Both calls get only the payload length and work on the signal itself, so they come after the
    // new start bit, length and byte order are in place.
    signal.UpdateLayout(dlc);
    signal.m_inRange = signal.IsInRange(dlc) ? 1 : 0;
}

void StoreNumbers(CSIGData& signal, const SignalNumbers& numbers)
{
    signal.m_factor = numbers.factor;
    signal.m_offset = numbers.offset;
    signal.m_minimum = numbers.minimum;
    signal.m_maximum = numbers.maximum;
    signal.m_unit = numbers.unit;
}

void StoreReceivers(CDBCDataElementManager& manager, const CSIGData& signal, const std::vector<bool>& receives)
{
    // A list shorter than the node list leaves the remaining nodes' relations as they are; surplus
    // entries are ignored.
    const size_t count = std::min(receives.size(), manager.m_nodes.size());
    for (size_t i = 0; i < count; ++i)
        manager.SetRelation(&signal, manager.m_nodes[i], receives[i] ? 1 : 0);
}

Refusal CheckComment(const CSIGData& signal, const std::string& comment)
{
    // Equality is tested first, so a signal that cannot be addressed still accepts the comment it
    // already has.
    if (comment == signal.m_comment)
        return Refusal::Unchanged;
    return ModelEdits::IsAddressable(signal) ? Refusal::None : Refusal::SharedIdentifier;
}

void StoreForm(CDBCDataElementManager& manager, CSIGData& signal, CMSGData* message, const SignalForm& form)
{
    StoreLayout(signal, message, form.layout);
    StoreNumbers(signal, form.numbers);
    signal.m_comment = form.comment;
    StoreReceivers(manager, signal, form.receivers);
    // The map is rebuilt last, once the signal has its new layout. A signal without a message has
    // no map to rebuild.
    if (message)
        message->BuildBitMap(-1);
}

SignalForm FormOf(const CDBCDataElementManager& manager, const CSIGData& signal)
{
    SignalForm form;
    form.layout = {signal.m_name, signal.m_startBit, signal.m_bitLength, signal.m_byteOrder,
        signal.m_isSigned ? 1 : 0, signal.m_valueType};
    form.numbers = {signal.m_factor, signal.m_offset, signal.m_minimum, signal.m_maximum, signal.m_unit};
    form.comment = signal.m_comment;
    // Entries follow the order of m_nodes, the order in which StoreReceivers reads them back. Only
    // a relation value of 1 counts as receiving.
    for (const CNODEData* node : manager.m_nodes)
        form.receivers.push_back(manager.GetRelation(&signal, node) == 1);
    return form;
}

Refusal AddSignal(CDBCDataElementManager& manager, CMSGData& message, const SignalForm& form, CSIGData** added)
{
    const std::string& name = form.layout.name;
    // These name tests run before CreateSignal, so a bad name is refused without touching the
    // model.
    if (name.empty())
        return Refusal::EmptyName;
    if (!ModelEdits::IsIdentifier(name))
        return Refusal::NotIdentifier;
    if (manager.FindSignalInMessage(&message, name))
        return Refusal::NameTaken;
    CSIGData* signal = manager.CreateSignal(MUX_PLAIN);
    Refusal refusal = CheckLayout(manager, *signal, &message, form.layout);
    if (refusal == Refusal::None) {
        // PlaceSignal is handed no form, so the signal must carry its name and layout before the
        // call.
        StoreLayout(*signal, &message, form.layout);
        refusal = ModelEdits::PlaceSignal(manager, message, *signal);
    }
    if (refusal != Refusal::None) {
        // The signal exists by now, whichever of the two steps refused, and has to be taken out
        // again. The caller's pointer is not written in that case.
        manager.DeleteElement(signal);
        return refusal;
    }
    StoreForm(manager, *signal, &message, form);
    if (added)
        *added = signal;
    return Refusal::None;
}

Refusal CheckDelete(const CSIGData& signal)
{
    const CMSGData* message = signal.GetMessage();
    // A signal without a message, or one that is not a switch, has nothing depending on it here.
    if (signal.m_muxRole != MUX_SWITCH || !message)
        return Refusal::None;
    for (const CSIGData* other : message->Signals()) {
        if (other->m_muxRole == MUX_MULTIPLEXED)
            return Refusal::SwitchInUse;
    }
    return Refusal::None;
}

int64_t LargestMuxValue(const CSIGData* switchSignal)
{
    return switchSignal ? LargestMuxValueOfLength(switchSignal->m_bitLength) : INT32_MAX;
}

int64_t LargestMuxValueOfLength(int64_t bitLength)
{
    constexpr int64_t kFieldLargest = INT32_MAX;
    // 31 bits already reach INT32_MAX, so longer switches gain nothing, and the shift below stays
    // far from overflowing. A 3-bit switch gives 7.
    if (bitLength >= 31)
        return kFieldLargest;
    if (bitLength < 1)
        return 0;
    return (int64_t{1} << bitLength) - 1;
}

std::vector<int> MuxValuesCut(const CMSGData* message, const CSIGData& switchSignal, int64_t bitLength)
{
    std::vector<int> cut;
    if (!message)
        return cut;
    const int64_t nowLargest = LargestMuxValue(&switchSignal);
    const int64_t newLargest = LargestMuxValueOfLength(bitLength);
    // With a switch going from 4 bits to 2, the limits are 15 and 3: used values 2, 9, 9 and 20
    // yield only 9. Lengthening a switch yields an empty list.
    for (const CSIGData* signal : message->Signals()) {
        const int value = signal->m_muxValue;
        if (signal->m_muxRole == MUX_MULTIPLEXED && value > newLargest && value <= nowLargest
            && std::find(cut.begin(), cut.end(), value) == cut.end())
            cut.push_back(value);
    }
    std::sort(cut.begin(), cut.end());
    return cut;
}

Refusal CheckMuxValue(int64_t value, const CSIGData* switchSignal, const std::vector<int>& taken)
{
    if (value < 0 || value > LargestMuxValue(switchSignal))
        return Refusal::MuxValueOutOfRange;
    if (std::find(taken.begin(), taken.end(), value) != taken.end())
        return Refusal::MuxValueTaken;
    return Refusal::None;
}

Refusal SetMuxValue(CSIGData& signal, int64_t value)
{
    if (signal.m_muxRole != MUX_MULTIPLEXED)
        return Refusal::MuxValueOutOfRange;
    const CMSGData* message = signal.GetMessage();
    // The empty list means no value counts as taken. Without a switch the limit is INT32_MAX, so
    // an accepted value fits the cast below.
    const Refusal refusal = CheckMuxValue(value, message ? message->FindSwitchSignal() : nullptr, {});
    if (refusal != Refusal::None)
        return refusal;
    if (value == signal.m_muxValue)
        return Refusal::Unchanged;
    signal.m_muxValue = static_cast<int32_t>(value);
    return Refusal::None;
}

int64_t DescribedValue(const ValueDescription& entry)
{
    const double value = std::trunc(entry.m_rawValue);
    // The negated comparisons also catch NaN, which ends as INT64_MIN. Converting a double outside
    // the 64-bit range would be undefined behaviour, hence both limits before the cast. Truncation
    // goes toward zero: -2.5 becomes -2.
    if (!(value > -0x1p63))
        return INT64_MIN;
    if (!(value < 0x1p63))
        return INT64_MAX;
    return static_cast<int64_t>(value);
}

Refusal CheckValueDescription(std::span<const ValueDescription> entries, int64_t value)
{
    if (value > kLargestExactValue || value < -kLargestExactValue)
        return Refusal::DescribedValueOutOfRange;
    // Entries are compared by truncated value, so an existing 2.5 blocks a new 2.
    for (const ValueDescription& entry : entries) {
        if (DescribedValue(entry) == value)
            return Refusal::DescribedValueTaken;
    }
    return Refusal::None;
}

Refusal InsertValueDescription(CSIGData& signal, size_t position, int64_t value, std::string text)
{
    const Refusal refusal = CheckValueDescription(signal.m_valueDescs, value);
    if (refusal != Refusal::None)
        return refusal;
    if (!ModelEdits::IsAddressable(signal))
        return Refusal::SharedIdentifier;
    auto& entries = signal.m_valueDescs;
    position = std::min(position, entries.size());
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(position),
        ValueDescription{static_cast<double>(value), std::move(text)});
    return Refusal::None;
}

Refusal ReplaceValueDescriptions(CSIGData& signal, const std::vector<std::pair<int64_t, std::string>>& entries)
{
    std::vector<ValueDescription> replaced;
    for (const auto& [value, text] : entries) {
        // Each entry is checked against those accepted so far, not against the signal's old list:
        // repeats within the input are refused, while values the signal already has may return.
        const Refusal refusal = CheckValueDescription(replaced, value);
        if (refusal != Refusal::None)
            return refusal;
        replaced.push_back(ValueDescription{static_cast<double>(value), text});
    }
    if (replaced == signal.m_valueDescs)
        return Refusal::Unchanged;
    if (!ModelEdits::IsAddressable(signal))
        return Refusal::SharedIdentifier;
    signal.m_valueDescs = std::move(replaced);
    return Refusal::None;
}

size_t RemoveValueDescriptions(CSIGData& signal, std::vector<int> rows)
{
    // From the last row backwards, so that earlier positions stay valid.
    std::sort(rows.rbegin(), rows.rend());
    // Sorting has put repeats side by side, as unique needs. A repeat left in would erase the row
    // that moved into the gap. With five entries, rows 1, 3, 1 and 9 become 9, 3, 1; row 9 is
    // skipped and 2 is returned.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    auto& entries = signal.m_valueDescs;
    size_t removed = 0;
    for (int row : rows) {
        if (row >= 0 && static_cast<size_t>(row) < entries.size()) {
            entries.erase(entries.begin() + row);
            ++removed;
        }
    }
    return removed;
}

} // namespace SignalEdits
