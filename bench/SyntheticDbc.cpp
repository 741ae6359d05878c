/*
 * Builds DBC network descriptions as text for benchmarks to read. For each message in turn a plan
 * is drawn first, with its signals and their bit positions; five writers then turn that plan into
 * statements, each adding to the string of its own section, and at the end the sections are joined
 * with fixed text between them. One random engine, seeded once, feeds both planning and writing,
 * so the order of the calls, down to a single extra draw, decides all the text that follows. Two
 * further entry points give regular texts that strain a reader, built without any random choice,
 * and a reference text taken from a file or else from the generator.
 */
#include "SyntheticDbc.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

namespace {

// Messages keep their transmitter as an index into this list. The array size is written out, so an
// entry removed without lowering it leaves an empty name that can still be picked. WriteReceivers
// needs at least 5 nodes and WriteTransmitters at least 7 to name different ones.
constexpr std::array<std::string_view, 20> kNodes = {"ECM", "TCM", "ABS", "ESP", "BCM", "IPC", "GW", "EPS", "ACU",
    "HVAC", "PDC", "TPMS", "DCU_FL", "DCU_FR", "SCU", "VCU", "BMS", "OBC", "ADAS", "TCU"};
constexpr std::array<std::string_view, 20> kSubjects = {"Engine", "Gearbox", "Brake", "Wheel", "Steering", "Door",
    "Seat", "Light", "Climate", "Battery", "Charger", "Motor", "Inverter", "Radar", "Camera", "Cluster", "Airbag",
    "Window", "Mirror", "Wiper"};
constexpr std::array<std::string_view, 10> kAspects = {"Status", "Data", "Command", "Request", "Info", "Limits",
    "Diag", "Config", "Feedback", "Values"};
// What a signal measures and the unit it is given in.
struct Quantity {
    std::string_view name;
    std::string_view unit;
};
// The names hold no digits, which AddSignal relies on: a name with a number appended can then
// never equal a plain one.
constexpr std::array<Quantity, 20> kQuantities = {{{"Speed", "km/h"}, {"Temp", "degC"}, {"Pressure", "bar"},
    {"Voltage", "V"}, {"Current", "A"}, {"Torque", "Nm"}, {"Position", "%"}, {"Angle", "deg"}, {"Level", "%"},
    {"Counter", ""}, {"Checksum", ""}, {"State", ""}, {"Mode", ""}, {"Request", ""}, {"Fault", ""},
    {"Enable", ""}, {"Rate", "deg/s"}, {"Force", "N"}, {"Power", "kW"}, {"RotorSpeed", "rpm"}}};
constexpr std::array<std::string_view, 8> kStateNames = {"Off", "On", "Init", "Active", "Passive", "Error",
    "Reserved", "NotAvailable"};
// Lengths weighted as in real databases: many flags and bytes, few long values.
constexpr std::array<int, 12> kLengths = {1, 1, 2, 3, 4, 8, 8, 8, 12, 16, 16, 32};
// A value listed twice is drawn twice as often, so factor 1 comes up in 2 of 8 cases. All factors
// are positive, which keeps the lower limit below the upper one in WriteSignal.
constexpr std::array<double, 8> kFactors = {1, 1, 0.1, 0.25, 0.5, 0.01, 0.001, 2};
constexpr std::array<double, 7> kOffsets = {0, 0, 0, 0, -40, -273, -100};
constexpr std::array<int, 4> kShortLengths = {4, 6, 8, 8};
constexpr std::array<int, 7> kCycleTimes = {10, 20, 50, 100, 200, 500, 1000};

// Random choices that repeat on every platform: the output of std::mt19937 is fixed
// by the standard, the distributions of the standard library are not.
class Random {
public:
    // Equal seeds give equal sequences, and each call of Int, Chance or Pick takes exactly one
    // number from the engine. Keep two draws out of one expression whose evaluation order is open,
    // or the text could differ between compilers.
    explicit Random(unsigned seed) : m_engine(seed) { }

    // A number in lo..hi; the slight modulo bias does not matter here.
    int Int(int lo, int hi) { return lo + static_cast<int>(m_engine() % static_cast<uint32_t>(hi - lo + 1)); }
    // Int gives 0 to 99, so 0 percent never holds and 100 percent always does.
    bool Chance(int percent) { return Int(0, 99) < percent; }
    // The braces in int{N} make the compiler reject an array size that does not fit an int. An
    // empty array would lead to a modulo by zero in Int.
    template <typename T, size_t N>
    const T& Pick(const std::array<T, N>& items) { return items[static_cast<size_t>(Int(0, int{N} - 1))]; }

private:
    std::mt19937 m_engine;
};

void AppendInt(std::string& out, int64_t value)
{
    // The longest 64-bit value takes 20 characters with its sign. to_chars writes no terminating
    // zero, so the end comes from result.ptr; it also ignores the locale.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Twelve significant digits keep limits such as 1073741823.5 exact and hide the
// binary noise of products such as 255 * 0.1.
void AppendReal(std::string& out, double value)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
    out.append(buffer, result.ptr);
}

enum class MuxRole { Plain, Switch, Multiplexed };

// The defaults describe an unsigned, unscaled signal without a unit. ChooseScaling leaves them as
// they are for signals of up to 4 bits, and muxValue is written only for the Multiplexed role.
struct Signal {
    std::string name;
    MuxRole role = MuxRole::Plain;
    int muxValue = 0;
    int startBit = 0; // DBC numbering: Intel LSB, Motorola MSB
    int length = 1;
    bool motorola = false;
    bool isSigned = false;
    double factor = 1;
    double offset = 0;
    std::string_view unit;
};

// The subject is a view into kSubjects, whose text lives as long as the program, so copying or
// moving a message never leaves it dangling.
struct Message {
    int64_t id = 0;
    std::string name;
    std::string_view subject;
    int dlc = 8;
    int transmitter = 0;
    std::vector<Signal> signals;
};

// Hands out payload bits from the first byte on, so that signals never overlap.
// A signal of less than 8 bits stays inside one byte; a longer one gets whole
// bytes of its own, which both byte orders then fill from the same first byte.
class BitAllocator {
public:
    explicit BitAllocator(int totalBits) : m_total(totalBits) { }

    // This also counts the rest of a byte already begun, which a signal of 8 bits or more cannot
    // use. With 3 of 64 bits taken it gives 61, yet such a signal starts only at bit 8.
    int Remaining() const { return m_total - m_next; }

    // The DBC start bit of a signal placed on the next free bits; -1 when it does not fit.
    int Place(int length, bool motorola)
    {
        if (length < 8) {
            // A signal that would cross into the next byte moves there whole. With 6 bits taken
            // and a length of 3, 6 + 3 exceeds 8, so it gets bits 8 to 10: start bit 8 for Intel,
            // 10 for Motorola.
            if (m_next % 8 + length > 8)
                m_next = NextByte(m_next);
            if (m_next + length > m_total)
                return -1;
            int low = m_next;
            m_next += length;
            // Within one byte the Motorola start bit is the highest bit used.
            return motorola ? low + length - 1 : low;
        }
        int first = NextByte(m_next);
        // The length is rounded up to whole bytes. With 3 bits taken, a 12-bit signal gets bytes 1
        // and 2, starts at 8 for Intel or 15 for Motorola, and the next free bit is 24.
        int bytes = (length + 7) / 8;
        // Nothing is reserved on this failure, so a shorter signal may still fit afterwards.
        if (first + bytes * 8 > m_total)
            return -1;
        m_next = first + bytes * 8;
        // Motorola starts at the most significant bit of its first byte (e.g. 7|16@0).
        return motorola ? first + 7 : first;
    }

private:
    // Rounds up to a byte boundary and leaves a bit already on one alone: 8 stays 8, 9 becomes 16.
    static int NextByte(int bit) { return (bit + 7) / 8 * 8; }

    int m_total;
    int m_next = 0;
};

// Standard 11-bit identifiers first, then extended ones written as DBC files do,
// with bit 31 set.
int64_t MessageId(int index)
{
    // The last of these is 0x40 + 1699 = 1763, still below the 11-bit limit of 2047.
    if (index < 1700)
        return 0x40 + index;
    // Index 1700 gives 0x8C0006A4, written as 2348811940. That does not fit a signed 32-bit
    // integer, hence the 64-bit type and the LL suffixes.
    return 0x80000000LL | (0x0C000000LL + index);
}

// Enough bytes for the signals, as in real databases where a frame grows with its content.
int LengthForSignals(Random& random, int signalCount)
{
    // Only this case spends a draw. Above 8 bytes the function returns 16, 32 or 64, which are
    // frame lengths that CAN FD allows.
    if (signalCount <= 5)
        return random.Pick(kShortLengths);
    if (signalCount <= 8)
        return 8;
    if (signalCount <= 12)
        return 16;
    return signalCount <= 16 ? 32 : 64;
}

// Most messages use one byte order throughout; a few mix both.
enum class MessageOrder { AllIntel, AllMotorola, Mixed };

MessageOrder PickMessageOrder(Random& random)
{
    // Rolls 0 to 69 give Intel, 70 to 89 Motorola and 90 to 99 a mix, that is 70, 20 and 10
    // percent.
    int roll = random.Int(0, 99);
    return roll < 70 ? MessageOrder::AllIntel : roll < 90 ? MessageOrder::AllMotorola : MessageOrder::Mixed;
}

// Good for one call of Generate: the section strings are never cleared, so a second call on the
// same object would write the first call's messages again.
class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) { }

    std::string Generate(int messageCount);

private:
    Message PlanMessage(int index);
    void PlanPlainSignals(Message& message, int signalCount);
    void PlanMultiplexedSignals(Message& message);
    bool AddSignal(Message& message, BitAllocator& bits, MuxRole role, int muxValue, int signalsLeft,
        bool motorola);
    void ChooseScaling(Signal& signal, const Quantity& quantity);
    bool ChooseByteOrder(MessageOrder order);

    void WriteMessage(const Message& message);
    void WriteSignal(const Signal& signal, int transmitter);
    void WriteReceivers(int transmitter);
    void WriteTransmitters(const Message& message);
    void WriteComments(const Message& message);
    void WriteAttributeValues(const Message& message);
    void WriteValueDescriptions(const Message& message);

    Random m_random;
    // Each kind of statement is gathered while the messages are made, then the
    // sections are joined in the usual order of a DBC file.
    std::string m_messages;
    std::string m_transmitters;
    std::string m_comments;
    std::string m_attributeValues;
    std::string m_valueDescriptions;
};

Message Generator::PlanMessage(int index)
{
    Message message;
    message.id = MessageId(index);
    message.transmitter = m_random.Int(0, int{kNodes.size()} - 1);
    message.subject = m_random.Pick(kSubjects);
    // The index at the end makes the name unique across the database, as in EngineStatus_12, since
    // subject and aspect soon repeat.
    message.name = std::string(message.subject) + std::string(m_random.Pick(kAspects)) + "_" + std::to_string(index);
    if (m_random.Chance(6)) {
        message.dlc = 8;
        PlanMultiplexedSignals(message);
    } else {
        int signalCount = m_random.Int(4, 20);
        message.dlc = LengthForSignals(m_random, signalCount);
        PlanPlainSignals(message, signalCount);
    }
    return message;
}

bool Generator::ChooseByteOrder(MessageOrder order)
{
    // Only a mixed message spends a draw here, one for each signal.
    if (order == MessageOrder::Mixed)
        return m_random.Chance(50);
    return order == MessageOrder::AllMotorola;
}

void Generator::PlanPlainSignals(Message& message, int signalCount)
{
    BitAllocator bits(message.dlc * 8);
    MessageOrder order = PickMessageOrder(m_random);
    // The number of signals still to come, signalCount - k, is at least 1, so AddSignal can divide
    // by it. The loop ends at the first signal that finds no room, which leaves the message with
    // fewer than planned.
    for (int k = 0; k < signalCount; ++k) {
        if (!AddSignal(message, bits, MuxRole::Plain, 0, signalCount - k, ChooseByteOrder(order)))
            break;
    }
}

// A selector in byte 0, then 2 to 4 pages whose signals share the bytes after it.
void Generator::PlanMultiplexedSignals(Message& message)
{
    BitAllocator bits(message.dlc * 8);
    Signal selector;
    selector.name = std::string(message.subject) + "Page";
    selector.role = MuxRole::Switch;
    selector.length = 8;
    // The allocator is still empty, so the selector always lands on start bit 0 and 56 of the 64
    // bits are left for each page.
    selector.startBit = bits.Place(8, false);
    message.signals.push_back(selector);

    MessageOrder order = PickMessageOrder(m_random);
    int pages = m_random.Int(2, 4);
    for (int page = 0; page < pages; ++page) {
        BitAllocator pageBits = bits; // every page starts right after the selector
        int signalCount = m_random.Int(2, 4);
        // A signal that does not fit is left out and the page goes on with the next one, which may
        // be shorter.
        for (int k = 0; k < signalCount; ++k)
            AddSignal(message, pageBits, MuxRole::Multiplexed, page, signalCount - k, ChooseByteOrder(order));
    }
}

bool Generator::AddSignal(Message& message, BitAllocator& bits, MuxRole role, int muxValue, int signalsLeft,
    bool motorola)
{
    // Sharing the free bits among the signals still to come keeps every message at
    // about the number of signals it was planned with.
    int maxLength = std::max(1, bits.Remaining() / signalsLeft);
    Signal signal;
    // The share caps the drawn length: 64 free bits and 20 signals to come allow 3 bits, so a
    // drawn 8 becomes 3. This is also how lengths that kLengths does not list, such as 5 or 7,
    // arise.
    signal.length = std::min(m_random.Pick(kLengths), maxLength);
    signal.motorola = motorola;
    signal.startBit = bits.Place(signal.length, motorola);
    // The message is unchanged at this point, though the draw for the length has been spent.
    if (signal.startBit < 0)
        return false;
    signal.role = role;
    signal.muxValue = muxValue;
    const Quantity& quantity = m_random.Pick(kQuantities);
    signal.name = std::string(message.subject) + std::string(quantity.name);
    // The search covers the signals of all pages, because names must be unique in the whole
    // message and not just within a page. A second EngineSpeed added when there are 5 signals
    // becomes EngineSpeed5.
    for (const Signal& other : message.signals) {
        if (other.name == signal.name) {
            // The position in the message makes the name unique.
            signal.name += std::to_string(message.signals.size());
            break;
        }
    }
    ChooseScaling(signal, quantity);
    message.signals.push_back(std::move(signal));
    return true;
}

void Generator::ChooseScaling(Signal& signal, const Quantity& quantity)
{
    if (signal.length <= 4)
        return; // flags and states: raw values, no unit
    // Signals of 5 to 7 bits stay unsigned and, as && stops early, spend no draw on it. A signed
    // signal likewise skips the draw for its offset.
    signal.isSigned = signal.length >= 8 && m_random.Chance(30);
    signal.factor = m_random.Pick(kFactors);
    signal.offset = signal.isSigned ? 0 : m_random.Pick(kOffsets);
    signal.unit = quantity.unit;
}

void Generator::WriteMessage(const Message& message)
{
    std::string& out = m_messages;
    out += "BO_ ";
    AppendInt(out, message.id);
    out += ' ';
    out += message.name;
    out += ": ";
    AppendInt(out, message.dlc);
    out += ' ';
    out += kNodes[static_cast<size_t>(message.transmitter)];
    out += '\n';
    // The signal lines must follow their BO_ line directly, since the format ties them to a
    // message only by position.
    for (const Signal& signal : message.signals)
        WriteSignal(signal, message.transmitter);
    out += '\n';
}

void Generator::WriteSignal(const Signal& signal, int transmitter)
{
    std::string& out = m_messages;
    out += " SG_ ";
    out += signal.name;
    if (signal.role == MuxRole::Switch) {
        out += " M";
    } else if (signal.role == MuxRole::Multiplexed) {
        out += " m";
        AppendInt(out, signal.muxValue);
    }
    out += " : ";
    AppendInt(out, signal.startBit);
    out += '|';
    AppendInt(out, signal.length);
    // In DBC text 0 stands for Motorola and 1 for Intel, followed by + for unsigned or - for
    // signed.
    out += signal.motorola ? "@0" : "@1";
    out += signal.isSigned ? "- (" : "+ (";
    AppendReal(out, signal.factor);
    out += ',';
    AppendReal(out, signal.offset);
    out += ") [";
    // The limits are the raw range put through factor and offset. An unsigned 8-bit signal with
    // factor 0.5 and offset -40 has raw values 0 to 255 and so gets [-40|87.5]; a signed one
    // starts from -128 to 127.
    double rawMin = signal.isSigned ? -std::ldexp(1.0, signal.length - 1) : 0.0;
    double rawMax = signal.isSigned ? std::ldexp(1.0, signal.length - 1) - 1 : std::ldexp(1.0, signal.length) - 1;
    AppendReal(out, rawMin * signal.factor + signal.offset);
    out += '|';
    AppendReal(out, rawMax * signal.factor + signal.offset);
    out += "] \"";
    out += signal.unit;
    out += "\" ";
    WriteReceivers(transmitter);
    out += '\n';
}

// One to four nodes other than the transmitter, now and then nobody.
void Generator::WriteReceivers(int transmitter)
{
    std::string& out = m_messages;
    if (m_random.Chance(5)) {
        out += "Vector__XXX";
        return;
    }
    int count = m_random.Int(1, 4);
    // The distance from the transmitter, first + k, stays within 1 to 19 for 20 nodes, so the
    // modulo never leads back to the transmitter and no node is listed twice. With transmitter 19,
    // first 1 and count 2 the receivers are nodes 0 and 1.
    int first = m_random.Int(1, int{kNodes.size()} - count);
    for (int k = 0; k < count; ++k) {
        if (k > 0)
            out += ',';
        out += kNodes[static_cast<size_t>((transmitter + first + k) % int{kNodes.size()})];
    }
}

void Generator::WriteTransmitters(const Message& message)
{
    if (!m_random.Chance(5))
        return;
    std::string& out = m_transmitters;
    out += "BO_TX_BU_ ";
    AppendInt(out, message.id);
    out += " : ";
    out += kNodes[static_cast<size_t>(message.transmitter)];
    int others = m_random.Int(1, 2);
    for (int k = 1; k <= others; ++k) {
        out += ',';
        // Steps of 3 and 6 lead to two nodes that differ from each other and from the transmitter,
        // which heads the list. Transmitter 18 gives nodes 1 and 4.
        out += kNodes[static_cast<size_t>((message.transmitter + k * 3) % int{kNodes.size()})];
    }
    out += ";\n";
}

void Generator::WriteComments(const Message& message)
{
    std::string& out = m_comments;
    if (m_random.Chance(35)) {
        out += "CM_ BO_ ";
        AppendInt(out, message.id);
        out += " \"";
        out += message.subject;
        out += " information sent by ";
        out += kNodes[static_cast<size_t>(message.transmitter)];
        // Some comments span lines, as comments written in editors do.
        out += m_random.Chance(5) ? ".\nSee the network description for details.\";\n" : ".\";\n";
    }
    // Each signal spends one draw here, commented or not. The comment repeats the message's
    // identifier, because signal names are unique only within their message.
    for (const Signal& signal : message.signals) {
        if (!m_random.Chance(20))
            continue;
        out += "CM_ SG_ ";
        AppendInt(out, message.id);
        out += ' ';
        out += signal.name;
        out += " \"Physical value is the raw value times the factor plus the offset; ";
        out += signal.motorola ? "sent most significant byte first.\";\n" : "sent least significant byte first.\";\n";
    }
}

// The names used here must match those in AppendAttributeDefinitions, and the drawn values must
// stay within the ranges given there: the delay runs from 0.5 to 20 of 0 to 100, the timeout from
// 5 to 1000 of 0 to 10000.
void Generator::WriteAttributeValues(const Message& message)
{
    std::string& out = m_attributeValues;
    // Writes the statement up to the blank before the value; the caller adds the value and the
    // closing semicolon.
    auto messageValue = [&](const char* name) {
        out += "BA_ \"";
        out += name;
        out += "\" BO_ ";
        AppendInt(out, message.id);
        out += ' ';
    };
    if (m_random.Chance(80)) {
        messageValue("GenMsgCycleTime");
        AppendInt(out, m_random.Pick(kCycleTimes));
        out += ";\n";
    }
    if (m_random.Chance(20)) {
        messageValue("GenMsgSendType");
        // An enumeration value is written as its position in the definition's list, so the upper
        // bound must follow the number of names there: 4 names here, 3 for GenSigSendType.
        AppendInt(out, m_random.Int(0, 3));
        out += ";\n";
    }
    if (m_random.Chance(5)) {
        messageValue("GenMsgDelayTime");
        AppendReal(out, m_random.Int(1, 40) * 0.5);
        out += ";\n";
    }
    for (const Signal& signal : message.signals) {
        auto signalValue = [&](const char* name) {
            out += "BA_ \"";
            out += name;
            out += "\" SG_ ";
            AppendInt(out, message.id);
            out += ' ';
            out += signal.name;
            out += ' ';
        };
        if (m_random.Chance(10)) {
            signalValue("GenSigStartValue");
            AppendInt(out, m_random.Int(0, 100));
            out += ";\n";
        }
        if (m_random.Chance(5)) {
            signalValue("GenSigSendType");
            AppendInt(out, m_random.Int(0, 2));
            out += ";\n";
        }
        if (m_random.Chance(3)) {
            signalValue("GenSigTimeoutTime");
            AppendReal(out, m_random.Int(10, 2000) * 0.5);
            out += ";\n";
        }
    }
}

// States of short signals get names, as gears and switch positions do.
void Generator::WriteValueDescriptions(const Message& message)
{
    std::string& out = m_valueDescriptions;
    for (const Signal& signal : message.signals) {
        if (signal.length > 4 || !m_random.Chance(60))
            continue;
        // The first bound keeps the values within what the signal can hold, so a 1-bit signal gets
        // just 0 and 1. The second stays below the 8 state names, so no name appears twice in one
        // statement.
        int count = std::min(1 << signal.length, m_random.Int(2, 6));
        int firstName = m_random.Int(0, int{kStateNames.size()} - 1);
        out += "VAL_ ";
        AppendInt(out, message.id);
        out += ' ';
        out += signal.name;
        for (int value = 0; value < count; ++value) {
            out += ' ';
            AppendInt(out, value);
            out += " \"";
            // The names wrap around at the end of the list: starting at 6, three values are called
            // Reserved, NotAvailable and Off.
            out += kStateNames[static_cast<size_t>((firstName + value) % int{kStateNames.size()})];
            out += '"';
        }
        out += " ;\n";
    }
}

void AppendHeader(std::string& out)
{
    out += "VERSION \"1.0\"\n\n"
           "NS_ :\n\tNS_DESC_\n\tCM_\n\tBA_DEF_\n\tBA_\n\tVAL_\n\tBA_DEF_DEF_\n\tVAL_TABLE_\n\tSIG_VALTYPE_\n\n"
           "BS_:\n\nBU_:";
    for (std::string_view node : kNodes) {
        out += ' ';
        out += node;
    }
    out += "\n\n"
           "VAL_TABLE_ OnOff 1 \"On\" 0 \"Off\" ;\n"
           "VAL_TABLE_ GearPosition 0 \"P\" 1 \"R\" 2 \"N\" 3 \"D\" 4 \"S\" ;\n"
           "VAL_TABLE_ FaultState 0 \"NoFault\" 1 \"Warning\" 2 \"Fault\" 3 \"NotAvailable\" ;\n\n";
}

// The nodes named here, and GW in AppendNetworkAttributeValues, are spelled out by hand, so
// renaming them in kNodes means changing them here too.
void AppendNetworkComments(std::string& out)
{
    out += "CM_ \"Synthetic vehicle network, 500 kbit/s.\";\n"
           "CM_ BU_ ECM \"Engine control module\";\n"
           "CM_ BU_ GW \"Central gateway to the diagnostic connector\";\n"
           "CM_ BU_ BMS \"High-voltage battery management\";\n";
}

// An enumeration's default is given by name, while WriteAttributeValues gives its values by
// position.
void AppendAttributeDefinitions(std::string& out)
{
    out += "BA_DEF_  \"BusType\" STRING ;\n"
           "BA_DEF_  \"Baudrate\" INT 0 1000000;\n"
           "BA_DEF_ BU_  \"NodeLayerModules\" STRING ;\n"
           "BA_DEF_ BU_  \"NmStationAddress\" HEX 0 255;\n"
           "BA_DEF_ BO_  \"GenMsgCycleTime\" INT 0 65535;\n"
           "BA_DEF_ BO_  \"GenMsgSendType\" ENUM  \"Cyclic\",\"OnChange\",\"OnRequest\",\"NotUsed\";\n"
           "BA_DEF_ BO_  \"GenMsgDelayTime\" FLOAT 0 100;\n"
           "BA_DEF_ SG_  \"GenSigStartValue\" INT 0 2147483647;\n"
           "BA_DEF_ SG_  \"GenSigTimeoutTime\" FLOAT 0 10000;\n"
           "BA_DEF_ SG_  \"GenSigSendType\" ENUM  \"Cyclic\",\"OnWrite\",\"OnChange\";\n"
           "BA_DEF_DEF_  \"BusType\" \"CAN\";\n"
           "BA_DEF_DEF_  \"Baudrate\" 500000;\n"
           "BA_DEF_DEF_  \"NodeLayerModules\" \"\";\n"
           "BA_DEF_DEF_  \"NmStationAddress\" 0;\n"
           "BA_DEF_DEF_  \"GenMsgCycleTime\" 100;\n"
           "BA_DEF_DEF_  \"GenMsgSendType\" \"Cyclic\";\n"
           "BA_DEF_DEF_  \"GenMsgDelayTime\" 0;\n"
           "BA_DEF_DEF_  \"GenSigStartValue\" 0;\n"
           "BA_DEF_DEF_  \"GenSigTimeoutTime\" 0;\n"
           "BA_DEF_DEF_  \"GenSigSendType\" \"Cyclic\";\n";
}

void AppendNetworkAttributeValues(std::string& out)
{
    out += "BA_ \"BusType\" \"CAN\";\n"
           "BA_ \"Baudrate\" 500000;\n"
           "BA_ \"NodeLayerModules\" BU_ GW \"GatewayLayer.dll\";\n";
    for (size_t i = 0; i < kNodes.size(); ++i) {
        out += "BA_ \"NmStationAddress\" BU_ ";
        out += kNodes[i];
        out += ' ';
        // Addresses run from 16 to 35, one for each node and within the defined range of 0 to 255.
        // They are written in decimal although the attribute's type is HEX.
        AppendInt(out, static_cast<int64_t>(0x10 + i));
        out += ";\n";
    }
}

std::string Generator::Generate(int messageCount)
{
    // A message does not depend on how many follow it, so with one seed a shorter database holds
    // the first messages of a longer one. A count of zero or less gives just the fixed sections.
    for (int index = 0; index < messageCount; ++index) {
        Message message = PlanMessage(index);
        WriteMessage(message);
        WriteTransmitters(message);
        WriteComments(message);
        WriteAttributeValues(message);
        WriteValueDescriptions(message);
    }
    std::string out;
    // The extra 16 KB leave room for the fixed sections, so joining the parts does not reallocate
    // the text.
    out.reserve(16 * 1024 + m_messages.size() + m_transmitters.size() + m_comments.size()
        + m_attributeValues.size() + m_valueDescriptions.size());
    AppendHeader(out);
    out += m_messages;
    out += m_transmitters;
    out += '\n';
    AppendNetworkComments(out);
    out += m_comments;
    // Definitions go before the first value, so a reader going from top to bottom knows an
    // attribute's type when it meets its values.
    AppendAttributeDefinitions(out);
    AppendNetworkAttributeValues(out);
    out += m_attributeValues;
    out += m_valueDescriptions;
    return out;
}

} // namespace

std::string GenerateDbc(int messageCount, unsigned seed)
{
    return Generator(seed).Generate(messageCount);
}

std::string GenerateHardShape(HardShape shape, int count)
{
    std::string text = "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: A B\n\n";
    auto add = [&text](const std::string& line) { text += line + "\n"; };
    switch (shape) {
    case HardShape::OneMessageManySignals:
        add("BO_ 1 Big: 64 A");
        // The modulo keeps the start bit inside the 64-byte message of 512 bits. Signal 513 is
        // back at bit 1, so beyond 512 signals the positions repeat.
        for (int i = 0; i < count; ++i)
            add(" SG_ S" + std::to_string(i) + " : " + std::to_string(i % 512) + "|1@1+ (1,0) [0|1] \"\" B");
        add("");
        for (int i = 0; i < count; ++i)
            add("CM_ SG_ 1 S" + std::to_string(i) + " \"signal " + std::to_string(i) + "\";");
        break;
    case HardShape::ManyAttributeDefinitions: {
        // At least one definition, because a count below 50 would otherwise lead to a modulo by
        // zero below.
        const int definitions = std::max(1, count / 50);
        add("BO_ 1 M: 8 A");
        for (int i = 0; i < 8; ++i)
            add(" SG_ S" + std::to_string(i) + " : " + std::to_string(i * 8) + "|8@1+ (1,0) [0|255] \"\" B");
        add("");
        for (int d = 0; d < definitions; ++d)
            add("BA_DEF_ SG_ \"Attr" + std::to_string(d) + "\" INT 0 1000;");
        // Multiplying by 7919 makes neighbouring values name definitions in scattered order: with
        // 20 definitions, values 0, 1 and 2 go to Attr0, Attr19 and Attr18. The product needs 64
        // bits from v = 271182 on. The values themselves stay at 0 to 999, within the defined
        // range.
        for (int v = 0; v < count; ++v)
            add("BA_ \"Attr" + std::to_string(static_cast<int>((int64_t(v) * 7919) % definitions)) + "\" SG_ 1 S"
                + std::to_string(v % 8) + " " + std::to_string(v % 1000) + ";");
        break;
    }
    case HardShape::LongMultiplexChain:
        add("BO_ 1 M: 64 A");
        add(" SG_ S0 M : 0|8@1+ (1,0) [0|255] \"\" B");
        // Each signal is both multiplexed and a selector for the next one. Start bits reach 407 at
        // most, so the 8 bits always fit into the 512 of the message.
        for (int i = 1; i < count; ++i)
            add(" SG_ S" + std::to_string(i) + " m" + std::to_string(i % 200) + "M : " + std::to_string(8 + i % 400)
                + "|8@1+ (1,0) [0|255] \"\" B");
        add("");
        // Ties each signal to the one before it, and i % 200 always fits that selector's 8 bits.
        // For i = 201 the line is SG_MUL_VAL_ 1 S201 S200 1-1; and repeats the m1M of the signal's
        // own line.
        for (int i = 1; i < count; ++i)
            add("SG_MUL_VAL_ 1 S" + std::to_string(i) + " S" + std::to_string(i - 1) + " " + std::to_string(i % 200)
                + "-" + std::to_string(i % 200) + ";");
        break;
    }
    return text;
}

const std::string& ReferenceDbcText()
{
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid and a later change of the variable has no effect.
    static const std::string text = [] {
        if (const char* path = std::getenv("PELMORA_BIG_DBC")) {
            std::ifstream file(path, std::ios::binary);
            // The parentheses around the first argument keep this from being parsed as a function
            // declaration. A file that cannot be opened reads as empty and so leads to the
            // generated text, like an unset variable.
            std::string read((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (!read.empty())
                return read;
        }
        return GenerateDbc(3000, 1);
    }();
    return text;
}
