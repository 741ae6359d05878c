/*
 * Turns a candump log into CSV, one row per decoded signal, using a database read beforehand.
 * DecodeLog pulls lines from LineSource, parses each one, looks its identifier up in the
 * FrameCatalog, decodes the payload and passes the values to CsvWriter, which gathers rows in
 * memory and writes them in large pieces. Rows go to the output stream; complaints about lines,
 * progress and the closing counts go to the error stream. CsvWriter caches converted texts under
 * the addresses of codecs and descriptions, so the model and the catalog must stay alive and
 * unchanged while it works.
 */
#include "FrameCommands.h"

#include "CsvField.h"

#include "codec/CandumpLine.h"
#include "codec/FrameCatalog.h"
#include "model/CDBCDataElementManager.h"
#include "model/CodePage.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace FrameCommands {

namespace {

// The lines of a stream, read in large blocks: the log is never held whole.
class LineSource {
public:
    static constexpr size_t kBlock = size_t{1} << 20;
    // An unfinished line that has reached this size is given up. The buffer has this much room
    // beyond one block, so a full kBlock read still fits behind a leftover of up to 65535 bytes.
    static constexpr size_t kLongestLine = 64 * 1024;

    explicit LineSource(std::istream& in) : m_in(in), m_buffer(kBlock + kLongestLine) { }

    // The next line without its '\n'; false at the end. A line longer than kLongestLine
    // comes back empty with *tooLong set (the rest of it is skipped).
    bool Next(std::string_view& line, bool* tooLong)
    {
        *tooLong = false;
        // Each turn looks for a line end in the unread bytes, m_begin up to m_end, and reads
        // another block if there is none. The view handed out points into m_buffer and holds until
        // the next call, which may move or overwrite those bytes.
        for (;;) {
            const char* start = m_buffer.data() + m_begin;
            if (const void* end = std::memchr(start, '\n', m_end - m_begin)) {
                const size_t length = static_cast<const char*>(end) - start;
                line = std::string_view(start, length);
                m_begin += length + 1;
                if (m_skipping) {
                    m_skipping = false;
                    *tooLong = true;
                    line = {};
                }
                return true;
            }
            // A last line without '\n' is still delivered, once: the range is emptied here, so the
            // following call returns false. A log that ends in '\n' gives no extra empty line.
            if (m_atEnd) {
                if (m_begin == m_end && !m_skipping)
                    return false;
                line = m_skipping ? std::string_view() : std::string_view(start, m_end - m_begin);
                *tooLong = m_skipping;
                m_skipping = false;
                m_begin = m_end;
                return true;
            }
            if (m_end - m_begin >= kLongestLine) {
                // The bytes held so far are dropped, but the line is still reported once, when its
                // end turns up, so the caller's line numbers stay right.
                m_skipping = true;
                m_begin = m_end = 0;
            } else {
                std::memmove(m_buffer.data(), start, m_end - m_begin);
                m_end -= m_begin;
                m_begin = 0;
            }
            // A short read does not count as the end; a read that gets nothing does.
            const std::streamsize got = m_in.rdbuf()->sgetn(m_buffer.data() + m_end, static_cast<std::streamsize>(kBlock));
            if (got <= 0)
                m_atEnd = true;
            else
                m_end += static_cast<size_t>(got);
        }
    }

private:
    std::istream& m_in;
    std::vector<char> m_buffer;
    size_t m_begin = 0;
    size_t m_end = 0;
    bool m_atEnd = false;
    bool m_skipping = false; // inside a line that is too long
};

// The CSV fields of a message's rows that never change, converted to UTF-8 once.
struct MessageFields {
    std::string message;             // "name,"
    std::vector<std::string> prefix; // per signal: "signal,"
    std::vector<std::string> unit;   // per signal: ",unit,"
};

class CsvWriter {
public:
    CsvWriter(std::ostream& out, const CodePage& encoding) : m_out(out), m_encoding(encoding)
    {
        // The flush mark is tested after all rows of a frame are in, so the buffer can pass it;
        // the extra room usually saves a reallocation.
        m_buffer.reserve(kFlushAt + 4096);
    }
    ~CsvWriter() { Flush(); }

    void Header() { m_buffer += "time,bus,identifier,message,signal,physical value,unit,description\r\n"; }

    void Frame(const CandumpFrame& frame, const FrameCodec& codec, const DecodedFrame& decoded)
    {
        const MessageFields& fields = FieldsOf(codec);
        m_row.clear();
        m_row += frame.time;
        m_row += ',';
        AppendCsvField(m_row, frame.bus);
        m_row += ',';
        m_row += frame.identifierText;
        m_row += ',';
        m_row += fields.message;
        // The values run parallel to the codec's signals, so one index picks the value, its cached
        // name and its cached unit.
        for (size_t index = 0; index < decoded.values.size(); ++index) {
            const DecodedSignal& signal = decoded.values[index];
            if (signal.state != SignalState::Decoded)
                continue;
            m_buffer += m_row;
            m_buffer += fields.prefix[index];
            // The shortest text that reads back as the same double has at most 24 characters, as
            // in -1.7976931348623157e+308, so 32 are enough. to_chars writes '.' in every locale,
            // so the number needs no quotes.
            char number[32];
            const auto written = std::to_chars(number, number + sizeof number, signal.physical);
            m_buffer.append(number, written.ptr);
            m_buffer += fields.unit[index];
            // Without a description the row ends after the comma that closes the unit, which
            // leaves the eighth field empty.
            if (signal.description)
                m_buffer += DescriptionField(signal.description);
            m_buffer += "\r\n";
        }
        if (m_buffer.size() >= kFlushAt)
            Flush();
    }

    void Flush()
    {
        m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
    }

private:
    static constexpr size_t kFlushAt = size_t{1} << 18;

    std::string Field(std::string_view modelText) const
    {
        std::string field;
        AppendCsvField(field, m_encoding.ToUtf8(modelText));
        return field;
    }

    const MessageFields& FieldsOf(const FrameCodec& codec)
    {
        // The entry is filled the first time a codec is seen and found again later. References
        // into an unordered_map survive rehashing, so the one returned stays good as other
        // messages are added.
        auto [entry, inserted] = m_fields.try_emplace(&codec);
        MessageFields& fields = entry->second;
        if (inserted) {
            fields.message = Field(codec.Message().m_name) + ",";
            for (size_t index = 0; index < codec.SignalCount(); ++index) {
                const CSIGData& signal = codec.SignalAt(index).Signal();
                fields.prefix.push_back(Field(signal.m_name) + ",");
                fields.unit.push_back("," + Field(signal.m_unit) + ",");
            }
        }
        return fields;
    }

    // Keyed by the address of the text, which spares hashing the text for each row; equal texts at
    // two addresses are just converted twice.
    const std::string& DescriptionField(const std::string* description)
    {
        auto [entry, inserted] = m_descriptions.try_emplace(description);
        if (inserted)
            entry->second = Field(*description);
        return entry->second;
    }

    std::ostream& m_out;
    const CodePage& m_encoding;
    std::string m_buffer;
    std::string m_row;
    std::unordered_map<const FrameCodec*, MessageFields> m_fields;
    std::unordered_map<const std::string*, std::string> m_descriptions;
};

// A line on a terminal now and then while a long log is decoded.
class Progress {
public:
    explicit Progress(const CliStreams& streams) : m_err(streams.err), m_enabled(streams.errIsTerminal) { }
    ~Progress() { Clear(); }

    void Lines(size_t lines)
    {
        // The clock is read at every 65536th line only, which keeps the cost per line to a
        // remainder test.
        if (!m_enabled || lines % 65536 != 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_start < std::chrono::seconds(1) || now - m_last < std::chrono::milliseconds(500))
            return;
        m_last = now;
        m_err << "\rdecode-log: " << lines << " lines" << std::flush;
        m_shown = true;
    }
    void Clear()
    {
        // 40 blanks cover the longest line: "decode-log: " and " lines" take 18 characters and a
        // 64-bit count at most 20.
        if (m_shown)
            m_err << "\r" << std::string(40, ' ') << "\r" << std::flush;
        m_shown = false;
    }

private:
    std::ostream& m_err;
    bool m_enabled;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    // Relies on m_start being declared first, since members are initialized in that order.
    std::chrono::steady_clock::time_point m_last = m_start;
};

} // namespace

CliExit DecodeLog(const Settings& settings, const CliStreams& streams)
{
    CommandModel model;
    CDBCDataElementManager& manager = *model;
    std::unique_ptr<CodePage> encoding;
    if (std::optional<CliExit> failed = ReadDatabase(manager, settings.database, encoding, streams.err))
        return *failed;
    const std::string& logPath = settings.arguments[0];
    std::ifstream file;
    std::istream* in = &streams.in;
    if (logPath != "-") {
        file.open(logPath, std::ios::binary);
        if (!file) {
            streams.err << logPath << ": cannot open: " << std::strerror(errno) << "\n";
            return CliExit::Unreadable;
        }
        in = &file;
    }

    FrameCatalog catalog(manager);
    LineSource lines(*in);
    Progress progress(streams);
    size_t decoded = 0, unknown = 0, remote = 0, errors = 0, bad = 0, shortFrames = 0;
    {
        // The block ends the writer's life before the output is flushed and tested below: its
        // destructor hands over the last rows.
        CsvWriter csv(streams.out, *encoding);
        csv.Header();
        CandumpFrame frame;
        DecodedFrame values;
        std::string_view line;
        bool tooLong = false;
        for (size_t number = 1; lines.Next(line, &tooLong); ++number) {
            progress.Lines(number);
            // An overlong line comes back empty and would pass for a blank one, so it is not
            // parsed. Any problem but None would do here, as tooLong picks the message.
            const CandumpLine::Problem problem =
                tooLong ? CandumpLine::Problem::TrailingText : CandumpLine::Parse(line, frame);
            if (problem != CandumpLine::Problem::None) {
                if (!tooLong && CandumpLine::IsBlank(line))
                    continue;
                ++bad;
                // Wipes the progress line first, or the message would be printed onto its end.
                progress.Clear();
                streams.err << logPath << ":" << number << ": "
                            << (tooLong ? "the line is too long for a frame" : CandumpLine::ProblemText(problem))
                            << "\n";
                continue;
            }
            if (frame.kind == CandumpFrame::Kind::Remote) {
                ++remote;
                continue;
            }
            if (frame.kind == CandumpFrame::Kind::Error) {
                ++errors;
                continue;
            }
            const FrameCodec* codec = catalog.Find(frame.FileIdentifier());
            if (!codec) {
                ++unknown;
                continue;
            }
            // A frame shorter than its message is decoded all the same, and counts both as decoded
            // and as short; signals that did not decode get no row.
            codec->Decode(std::span<const uint8_t>(frame.data.data(), frame.length), values);
            if (frame.length < codec->PayloadBytes())
                ++shortFrames;
            csv.Frame(frame, *codec, values);
            ++decoded;
        }
    }
    progress.Clear();
    streams.out.flush();
    streams.err << "decode-log: " << decoded << " frames decoded, " << unknown
                << " with an identifier the database does not know, " << shortFrames
                << " shorter than their message; skipped: " << remote << " remote, " << errors << " error frames, "
                << bad << " bad lines\n";
    // A failed write leaves the stream in its failed state, so this one test at the end also
    // catches failures of earlier flushes. It outranks bad lines in the exit code.
    if (!streams.out) {
        streams.err << "decode-log: the output cannot be written\n";
        return CliExit::CannotWrite;
    }
    // Unknown identifiers, remote frames and error frames are counted but leave the exit code
    // alone.
    return bad ? CliExit::Findings : CliExit::Done;
}

} // namespace FrameCommands
