/*
 * Decodes payloads given in hexadecimal into signal values, and encodes signal values into a
 * payload, by the messages of a database. Decode and Encode both read the database first, find the
 * message through FindMessage and build a FrameCodec for it; Decode passes on to DecodeBatch when
 * a batch is named. Results go to the output stream, reasons and notes to the error stream, so the
 * output can be piped on. Names and units are held in the file's encoding: they are converted to
 * UTF-8 for printing, and words from the command line are converted the other way before they are
 * compared.
 */
#include "FrameCommands.h"

#include "ElementTarget.h"
#include "HexPayload.h"

#include "codec/FrameCodec.h"
#include "model/CDBCDataElementManager.h"
#include "model/CodePage.h"
#include "model/TextNumbers.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <istream>
#include <map>
#include <memory>
#include <ostream>

namespace FrameCommands {

namespace {

using Json = nlohmann::ordered_json;

// The message a command-line ID (or ID/NAME) names; null after saying why.
const CMSGData* FindMessage(CDBCDataElementManager& manager, const CodePage& encoding, const std::string& text,
    std::string* reason, CliExit* exit)
{
    // Two failures are told apart by exit code: a word that cannot be read as an ID is a Usage
    // error, while a readable one that picks no message gives EditRefused. *exit is left as it was
    // on success.
    const std::optional<ElementTarget> target = ElementTargets::ParseMessage(text, reason);
    if (!target) {
        *exit = CliExit::Usage;
        return nullptr;
    }
    const CMSGData* message = ElementTargets::FindMessage(manager, *target, &encoding, reason);
    if (!message)
        *exit = CliExit::EditRefused;
    return message;
}

// Gives null where there is nothing to explain: the signal was decoded, or the multiplexer selects
// another value, so that its absence is normal. Callers leave such signals out without a note.
const char* NotDecodedReason(SignalState state, const SignalCodec& codec)
{
    switch (state) {
    case SignalState::NotInPayload:
        return "the payload is too short for it";
    case SignalState::SwitchNotReadable:
        return "the payload is too short for its multiplexer switch";
    case SignalState::NoSwitch:
        return "it is multiplexed, but the message has no multiplexer switch";
    case SignalState::Unusable:
        return SignalProblemText(codec.Unusable());
    case SignalState::Decoded:
    case SignalState::OtherMuxValue:
        break;
    }
    return nullptr;
}

// Integers are passed on as integers, because a double holds them exactly only up to 2^53 and a
// raw value can have 64 bits.
Json RawJson(const RawValue& raw)
{
    switch (raw.kind) {
    case SignalNumberKind::Unsigned:
        return raw.bits;
    case SignalNumberKind::Signed:
        return raw.AsSigned();
    case SignalNumberKind::Single:
    case SignalNumberKind::Double:
        break;
    }
    return raw.AsDouble(); // not finite: null
}

std::string RawText(const RawValue& raw)
{
    switch (raw.kind) {
    case SignalNumberKind::Unsigned:
        return std::to_string(raw.bits);
    case SignalNumberKind::Signed:
        return std::to_string(raw.AsSigned());
    case SignalNumberKind::Single:
        // Narrowed to float again before formatting: the float nearest 0.1, widened to double,
        // would need the digits 0.10000000149011612.
        return TextNumbers::FormatShortestFloat(static_cast<float>(raw.AsDouble()));
    case SignalNumberKind::Double:
        break;
    }
    return TextNumbers::FormatShortest(raw.AsDouble());
}

// Each signal lands in "signals", in "not_decoded" with a reason, or, when another multiplexer
// value is selected, in neither. The keys come out in the order they are set here, as Json is the
// ordered kind.
Json FrameJson(const FrameCodec& codec, const DecodedFrame& frame, const CodePage& encoding)
{
    const CMSGData& message = codec.Message();
    Json json;
    json["message"] = encoding.ToUtf8(message.m_name);
    json["id"] = message.m_id;
    Json signalList = Json::array();
    Json notDecoded = Json::array();
    for (size_t index = 0; index < frame.values.size(); ++index) {
        const DecodedSignal& decoded = frame.values[index];
        const SignalCodec& signalCodec = codec.SignalAt(index);
        const CSIGData& signal = signalCodec.Signal();
        if (decoded.state != SignalState::Decoded) {
            if (const char* reason = NotDecodedReason(decoded.state, signalCodec))
                notDecoded.push_back({{"name", encoding.ToUtf8(signal.m_name)}, {"reason", reason}});
            continue;
        }
        Json entry;
        entry["name"] = encoding.ToUtf8(signal.m_name);
        entry["raw"] = RawJson(decoded.raw);
        entry["physical"] = decoded.physical;
        entry["unit"] = encoding.ToUtf8(signal.m_unit);
        entry["description"] = decoded.description ? Json(encoding.ToUtf8(*decoded.description)) : Json(nullptr);
        entry["in_range"] = decoded.inRange;
        signalList.push_back(std::move(entry));
    }
    json["signals"] = std::move(signalList);
    json["not_decoded"] = std::move(notDecoded);
    json["extended_multiplexing_not_applied"] = frame.extendedMultiplexingNotApplied;
    return json;
}

std::string JsonText(const Json& json, int indent)
{
    // Names may hold bytes that are no valid UTF-8; they are replaced instead of making dump
    // throw. An indent of -1 puts everything on one line, which the batch output needs.
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// "Speed = 25 km/h (raw 2500)", then the description and a note when out of range.
void PrintFrame(const FrameCodec& codec, const DecodedFrame& frame, const CodePage& encoding, std::ostream& out,
    std::ostream& err)
{
    // Needed only for the note at the end, on extended multiplexing.
    const std::string messageName = encoding.ToUtf8(codec.Message().m_name);
    for (size_t index = 0; index < frame.values.size(); ++index) {
        const DecodedSignal& decoded = frame.values[index];
        const SignalCodec& signalCodec = codec.SignalAt(index);
        const CSIGData& signal = signalCodec.Signal();
        const std::string name = encoding.ToUtf8(signal.m_name);
        if (decoded.state != SignalState::Decoded) {
            if (const char* reason = NotDecodedReason(decoded.state, signalCodec))
                err << "note: " << name << " not decoded: " << reason << "\n";
            continue;
        }
        out << name << " = " << TextNumbers::FormatShortest(decoded.physical);
        if (!signal.m_unit.empty())
            out << " " << encoding.ToUtf8(signal.m_unit);
        if (decoded.description)
            out << " \"" << encoding.ToUtf8(*decoded.description) << "\"";
        out << " (raw " << RawText(decoded.raw) << ")";
        if (!decoded.inRange)
            out << " out of range [" << TextNumbers::FormatShortest(signal.m_minimum) << "|"
                << TextNumbers::FormatShortest(signal.m_maximum) << "]";
        out << "\n";
    }
    if (frame.extendedMultiplexingNotApplied)
        err << "note: " << messageName
            << " uses extended multiplexing (SG_MUL_VAL_), which is not applied: its signals are chosen by the "
               "simple multiplexer values\n";
}

// "ID HEX" lines, one JSON line each (an "error" line for a line that is wrong).
CliExit DecodeBatch(CDBCDataElementManager& manager, const CodePage& encoding, const Settings& settings,
    const CliStreams& streams)
{
    std::ifstream file;
    std::istream* in = &streams.in;
    if (*settings.batch != "-") {
        file.open(*settings.batch, std::ios::binary);
        if (!file) {
            streams.err << *settings.batch << ": cannot open\n";
            return CliExit::Unreadable;
        }
        in = &file;
    }
    // One codec per message, built at its first line and reused after that. The model does not
    // change during the batch, so message addresses can serve as keys.
    std::map<const CMSGData*, std::unique_ptr<FrameCodec>> codecs;
    DecodedFrame frame;
    size_t badLines = 0;
    std::string line;
    for (size_t number = 1; std::getline(*in, line); ++number) {
        // getline leaves the '\r' of a CRLF line end, which would otherwise become part of the
        // hexadecimal text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // "0x64 01 02" splits at the first blank into "0x64" and "01 02". Without a blank the
        // whole line is the ID and the payload text is empty. A line that is empty or starts with
        // a blank has no ID and counts as bad.
        const size_t blank = line.find_first_of(" \t");
        const std::string id = line.substr(0, blank);
        const std::string hex = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        std::string reason;
        CliExit exit = CliExit::Done;
        // The exit code set here is not used: in a batch a wrong line makes the result Findings,
        // whatever was wrong with it, and the lines after it are still decoded.
        const CMSGData* message = id.empty() ? nullptr : FindMessage(manager, encoding, id, &reason, &exit);
        const std::optional<std::vector<uint8_t>> payload = message ? HexPayload::Parse(hex, &reason) : std::nullopt;
        if (!payload) {
            ++badLines;
            if (id.empty())
                reason = "no message identifier";
            streams.err << *settings.batch << ":" << number << ": " << reason << "\n";
            // The error also takes a line in the output, so that output line N still answers input
            // line N.
            streams.out << JsonText(Json{{"error", reason}}, -1) << "\n";
            continue;
        }
        // The lookup adds an empty pointer for a message not met before, which the next test
        // fills.
        std::unique_ptr<FrameCodec>& codec = codecs[message];
        if (!codec)
            codec = std::make_unique<FrameCodec>(*message);
        codec->Decode(*payload, frame);
        streams.out << JsonText(FrameJson(*codec, frame, encoding), -1) << "\n";
    }
    return badLines ? CliExit::Findings : CliExit::Done;
}

} // namespace

CliExit Decode(const Settings& settings, const CliStreams& streams)
{
    CommandModel model;
    CDBCDataElementManager& manager = *model;
    std::unique_ptr<CodePage> encoding;
    if (std::optional<CliExit> failed = ReadDatabase(manager, settings.database, encoding, streams.err))
        return *failed;
    // Must come before the arguments are used: the batch takes its identifiers and payloads from
    // the lines instead.
    if (settings.batch)
        return DecodeBatch(manager, *encoding, settings, streams);

    std::string reason;
    CliExit exit = CliExit::Done;
    const CMSGData* message = FindMessage(manager, *encoding, settings.arguments[0], &reason, &exit);
    if (!message) {
        streams.err << reason << "\n";
        return exit;
    }
    const std::optional<std::vector<uint8_t>> payload = HexPayload::Parse(settings.arguments[1], &reason);
    if (!payload) {
        streams.err << reason << "\n";
        return CliExit::Usage;
    }
    const FrameCodec codec(*message);
    const DecodedFrame frame = codec.Decode(*payload);
    if (settings.json)
        streams.out << JsonText(FrameJson(codec, frame, *encoding), 2) << "\n";
    else
        PrintFrame(codec, frame, *encoding, streams.out, streams.err);
    // Signals that could not be decoded or are out of range are reported but do not change the
    // exit code.
    return CliExit::Done;
}

CliExit Encode(const Settings& settings, const CliStreams& streams)
{
    CommandModel model;
    CDBCDataElementManager& manager = *model;
    std::unique_ptr<CodePage> encoding;
    if (std::optional<CliExit> failed = ReadDatabase(manager, settings.database, encoding, streams.err))
        return *failed;
    std::string reason;
    CliExit exit = CliExit::Done;
    const CMSGData* message = FindMessage(manager, *encoding, settings.arguments[0], &reason, &exit);
    if (!message) {
        streams.err << reason << "\n";
        return exit;
    }
    const FrameCodec codec(*message);
    // The payload to start from: the codec's empty one, or the bytes of --payload in its place.
    // Encode then works on it directly, and the same vector is printed at the end.
    std::vector<uint8_t> payload = codec.EmptyPayload();
    if (settings.payload) {
        std::optional<std::vector<uint8_t>> given = HexPayload::Parse(*settings.payload, &reason);
        if (!given) {
            streams.err << "--payload: " << reason << "\n";
            return CliExit::Usage;
        }
        payload = std::move(*given);
    }

    std::vector<SignalValue> values;
    // Argument 0 is the message, so the value at index i - 1 belongs to argument i. The reports
    // below count on this when they quote arguments[i + 1].
    for (size_t i = 1; i < settings.arguments.size(); ++i) {
        const std::string& argument = settings.arguments[i];
        // Splits at the first '=', so "Speed=25" gives "Speed" and "25", and a description may
        // itself contain '='. An argument that starts with '=' has no name and is refused.
        const size_t equals = argument.find('=');
        if (equals == std::string::npos || equals == 0) {
            streams.err << "'" << argument << "' is no SIG=VALUE\n";
            return CliExit::Usage;
        }
        const std::string name = argument.substr(0, equals);
        const std::string text = argument.substr(equals + 1);
        const std::optional<size_t> index = codec.FindSignal(encoding->FromUtf8(name));
        if (!index) {
            streams.err << "no signal " << name << " in message " << encoding->ToUtf8(message->m_name) << " ("
                        << TextNumbers::FormatInt(message->m_id) << ")\n";
            return CliExit::EditRefused;
        }
        // A number is taken as a physical value, not a raw one. Only text that reads neither as a
        // real nor as an integer is looked at as a value description, so a description that looks
        // like a number cannot be chosen by its text.
        if (const std::optional<double> number = TextNumbers::ReadReal(text))
            values.push_back(SignalValue::OfPhysical(*index, *number));
        else if (const std::optional<int64_t> integer = TextNumbers::ReadInteger(text))
            values.push_back(SignalValue::OfPhysical(*index, static_cast<double>(*integer)));
        else
            values.push_back(SignalValue::OfDescription(*index, encoding->FromUtf8(text)));
    }

    const EncodeResult result = codec.Encode(values, payload);
    auto nameOf = [&](size_t index) { return encoding->ToUtf8(codec.SignalAt(index).Signal().m_name); };
    // All problems are listed before giving up, not just the first, and no payload is printed.
    if (result.Refused()) {
        for (size_t i = 0; i < result.values.size(); ++i) {
            const EncodedSignal& encoded = result.values[i];
            if (encoded.problem == SignalProblem::None)
                continue;
            // An entry with switchSetForIt is a multiplexer switch that was set on behalf of a
            // signal. No argument stands behind it, so it is named by its signal; the others are
            // quoted as typed.
            streams.err << "encode refused: "
                        << (encoded.switchSetForIt ? "switch " + nameOf(encoded.signal) : settings.arguments[i + 1])
                        << ": " << SignalProblemText(encoded.problem) << "\n";
        }
        return CliExit::EditRefused;
    }
    for (size_t i = 0; i < result.values.size(); ++i) {
        const EncodedSignal& encoded = result.values[i];
        // The notes tell what the payload holds beyond or other than what was asked: a switch that
        // was set as well, or a value rounded to one the signal can carry. They go to the error
        // stream, which leaves the payload alone on the output.
        if (encoded.switchSetForIt)
            streams.err << "note: switch " << nameOf(encoded.signal) << " set to " << RawText(encoded.value.raw) << "\n";
        else if (encoded.value.rounded)
            streams.err << "note: " << settings.arguments[i + 1] << " sent as "
                        << TextNumbers::FormatShortest(encoded.value.physical) << " (raw " << RawText(encoded.value.raw)
                        << ")\n";
    }
    streams.out << HexPayload::Format(payload) << "\n";
    return CliExit::Done;
}

} // namespace FrameCommands
