#pragma once

#include "ModelEdits.h"
#include "ValueDescription.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CDBCDataElementManager;
class CMSGData;
class CSIGData;

// The signal editors' operations on the model: every field a dialog stores is checked
// here first, so that a refused edit stores nothing and every editor refuses the same
// things (the diagram's in-place edits use ModelEdits directly).
namespace SignalEdits {

using ModelEdits::Refusal;

// What the layout fields of a signal dialog hold.
struct SignalLayout {
    std::string name;
    int64_t startBit = 0;
    int64_t bitLength = 1;
    int byteOrder = 0; // 0 Intel, 1 Motorola
    int isSigned = 0;  // 1 signed
    int valueType = 0; // 0 int, 1 float, 2 double

    bool operator==(const SignalLayout&) const = default;
};

// The physical-value conversion of a signal.
struct SignalNumbers {
    double factor = 1.0;
    double offset = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    std::string unit;

    bool operator==(const SignalNumbers&) const = default;
};

// Everything a signal dialog stores at once.
struct SignalForm {
    SignalLayout layout;
    SignalNumbers numbers;
    std::string comment;
    std::vector<bool> receivers; // for node i of the model

    bool operator==(const SignalForm&) const = default;
};

constexpr int kMaxSignalBits = 64;

// The payload a signal is measured against: its message's length, 8 bytes without one.
int PayloadBytes(const CMSGData* message);
// Whether a signal with this start bit, length and byte order lies inside a payload of
// `dlc` bytes: the same rule as CSIGData::IsInRange.
bool Fits(int64_t startBit, int64_t bitLength, int byteOrder, int dlc);

// The layout fields, checked against the signal's message (the name: a DBC identifier,
// unique in the message; the length 1..64; the bits inside the payload; a switch no
// shorter than the multiplexer values in use need, see MuxValuesCut).
Refusal CheckLayout(const CDBCDataElementManager& manager, const CSIGData& signal,
    const CMSGData* message, const SignalLayout& layout);
// A comment the signal may take: a changed one only where its message's identifier and
// its name address it (see ModelEdits::IsAddressable).
Refusal CheckComment(const CSIGData& signal, const std::string& comment);
// Stores checked layout fields and recomputes the signal's bit positions and fit.
void StoreLayout(CSIGData& signal, const CMSGData* message, const SignalLayout& layout);
void StoreNumbers(CSIGData& signal, const SignalNumbers& numbers);
// The signal's receivers: receives[i] for node i of the model.
void StoreReceivers(CDBCDataElementManager& manager, const CSIGData& signal, const std::vector<bool>& receives);
// Stores a whole form whose layout passed CheckLayout; the message's bit map is built
// again for every value.
void StoreForm(CDBCDataElementManager& manager, CSIGData& signal, CMSGData* message, const SignalForm& form);
// The form that shows what the signal holds.
SignalForm FormOf(const CDBCDataElementManager& manager, const CSIGData& signal);
// A new plain signal in the message, holding the form: its name a DBC identifier no
// signal of the message has, its layout as CheckLayout wants it. Nothing is created
// when a check fails.
Refusal AddSignal(CDBCDataElementManager& manager, CMSGData& message, const SignalForm& form,
    CSIGData** added = nullptr);

// Whether the signal may be deleted: a multiplexer switch only once its message holds
// no multiplexed signal (they could not be written without it).
Refusal CheckDelete(const CSIGData& signal);

// The largest multiplexer value a switch signal can send: 2^length - 1, within the
// model's 32-bit field; the field's largest without a switch.
int64_t LargestMuxValue(const CSIGData* switchSignal);
int64_t LargestMuxValueOfLength(int64_t bitLength);
// The multiplexer values the message's signals use that a switch of `bitLength` bits
// could no longer send though the switch sends them now, ascending (a value already too
// large, as a file may have it, is no reason to refuse another length).
std::vector<int> MuxValuesCut(const CMSGData* message, const CSIGData& switchSignal, int64_t bitLength);
// A multiplexer value chosen for a signal under a switch: 0 up to the switch's largest
// value, and none of `taken` (the values other entries of the switch hold).
Refusal CheckMuxValue(int64_t value, const CSIGData* switchSignal, const std::vector<int>& taken);
// Puts a multiplexed signal under another value of its message's switch (several
// signals may share a value).
Refusal SetMuxValue(CSIGData& signal, int64_t value);

// Value descriptions are compared and shown as 64-bit integers: a value read as 2.5 is
// 2. Doubles hold integers exactly up to 2^53, so larger values are refused.
constexpr int64_t kLargestExactValue = int64_t{1} << 53;
int64_t DescribedValue(const ValueDescription& entry);
Refusal CheckValueDescription(std::span<const ValueDescription> entries, int64_t value);
// Inserts a description before `position` (at the end beyond the list) when the check
// passes.
Refusal InsertValueDescription(CSIGData& signal, size_t position, int64_t value, std::string text);
// Replaces every description of the signal with `entries` (value, text), each checked
// as InsertValueDescription checks it; nothing changes when one is refused.
Refusal ReplaceValueDescriptions(CSIGData& signal, const std::vector<std::pair<int64_t, std::string>>& entries);
// Removes the descriptions of the rows given (any order, repeats and rows outside the
// list ignored); returns how many went.
size_t RemoveValueDescriptions(CSIGData& signal, std::vector<int> rows);

} // namespace SignalEdits
