#include "DbcSourceFile.h"

#include "DbcReadContext.h"
#include "DbcSignalLine.h"
#include "DbcStatements.h"

#include "../model/CDBCDataElementManager.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

constexpr uint32_t kNoKey = DbcStatementIndex::kNone;

// The hash of a key's texts, one text more.
uint64_t AddTextHash(uint64_t hash, std::string_view text)
{
    return DbcStatementKeyHash::Mix(hash ^ std::hash<std::string_view>()(text));
}

// The statements a save writes, grouped by key: each key numbered as the file's keys
// are (new keys after them), each statement linked to the next of its key, and each
// key's texts hashed as they were for the model read.
//
// A save writes mostly what the writing for the model read did, in the same order, so
// each statement's key is first tried against the key that writing had at the same
// place (a look-up in order, which the cache can fetch ahead) and only then looked up
// by its hash. After an edit added or removed statements, the place is found again
// from the key found.
class WrittenGroups {
public:
    WrittenGroups(const DbcWrittenStatements& statements, const DbcSourceFile::ReadKeys& read)
        : m_readKeys(read.index)
        , m_next(statements.size(), kNoKey)
        , m_numberOf(statements.size(), kNoKey)
        , m_first(read.index.size(), kNoKey)
        , m_last(read.index.size(), kNoKey)
        , m_hash(read.index.size(), 0)
    {
        const std::vector<uint32_t>& readOrder = read.writtenNumbers;
        size_t place = 0; // in `readOrder`
        const auto keyAt = [&statements](size_t i) -> const DbcStatementKey& { return statements[i].key; };
        for (size_t i = 0; i < statements.size(); ++i) {
            const DbcStatementKey& key = statements[i].key;
            if (place + kAhead < readOrder.size())
                CachePrefetch(&m_readKeys.Key(readOrder[place + kAhead]));
            uint32_t number = kNoKey;
            if (place < readOrder.size() && m_readKeys.Key(readOrder[place]) == key) {
                number = readOrder[place++];
            } else {
                m_readKeys.PrefetchAhead(i, statements.size(), keyAt);
                number = m_readKeys.Find(key);
                if (number != kNoKey)
                    place = PlaceAfter(number, readOrder, place);
            }
            if (number == kNoKey) {
                number = static_cast<uint32_t>(m_readKeys.size() + m_newKeys.Add(key));
                if (number >= m_first.size()) {
                    m_first.push_back(kNoKey);
                    m_last.push_back(kNoKey);
                    m_hash.push_back(0);
                }
            }
            m_numberOf[i] = number;
            if (m_first[number] == kNoKey)
                m_first[number] = static_cast<uint32_t>(i);
            else
                m_next[m_last[number]] = static_cast<uint32_t>(i);
            m_last[number] = static_cast<uint32_t>(i);
            m_hash[number] = AddTextHash(m_hash[number], statements.Text(i));
        }
    }
    // The number of a key, or kNoKey when no statement has it and the file did not.
    uint32_t Number(const DbcStatementKey& key) const
    {
        uint32_t number = m_readKeys.Find(key);
        if (number != kNoKey)
            return number;
        number = m_newKeys.Find(key);
        return number == kNoKey ? kNoKey : static_cast<uint32_t>(m_readKeys.size() + number);
    }
    // The key's first statement, or kNone.
    size_t First(uint32_t number) const { return number < m_first.size() && m_first[number] != kNoKey ? m_first[number] : kNone; }
    size_t First(const DbcStatementKey& key) const { return First(Number(key)); }
    size_t Next(size_t index) const { return m_next[index] == kNoKey ? kNone : m_next[index]; }
    uint64_t Hash(uint32_t number) const { return m_hash[number]; }
    // The number of the key of statement `index`.
    uint32_t NumberOf(size_t index) const { return m_numberOf[index]; }

private:
    static constexpr size_t kAhead = 8;

    // Where the read's writing goes on after a statement of key `number`: after the
    // first of the key's places there at or after `place`. The place only moves on, so
    // that statements in order are never looked for twice; a key of many statements is
    // followed some steps only (the place is a guess, each match is checked).
    size_t PlaceAfter(uint32_t number, const std::vector<uint32_t>& readOrder, size_t place)
    {
        if (m_readPlaces.empty() && !readOrder.empty()) {
            // Once, at the first statement out of place: the places of each key.
            m_readPlaces.assign(m_readKeys.size(), kNoKey);
            m_readNextPlace.assign(readOrder.size(), kNoKey);
            for (size_t at = readOrder.size(); at-- > 0;) {
                m_readNextPlace[at] = m_readPlaces[readOrder[at]];
                m_readPlaces[readOrder[at]] = static_cast<uint32_t>(at);
            }
        }
        if (number >= m_readPlaces.size())
            return place;
        uint32_t at = m_readPlaces[number];
        for (int steps = 0; at != kNoKey && at < place && steps < 16; ++steps)
            at = m_readNextPlace[at];
        return at != kNoKey && at >= place ? at + size_t{1} : place;
    }

    const DbcStatementIndex& m_readKeys;
    DbcStatementIndex m_newKeys;
    std::vector<uint32_t> m_next;  // per statement
    std::vector<uint32_t> m_numberOf; // per statement
    std::vector<uint32_t> m_first; // per key number
    std::vector<uint32_t> m_last;
    std::vector<uint64_t> m_hash;
    std::vector<uint32_t> m_readPlaces;    // per read key: its first place in the read's writing
    std::vector<uint32_t> m_readNextPlace; // per place there: the next of the same key
};

bool IsLineBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Which statements a new one follows the last of: the lines of the messages, or
// statements of the same keyword. -1: statements whose order is the order of a list
// of the model (a message's signals, each kind's attribute definitions, tables,
// variables) and those written once go after the one before them in writing order,
// which is where reading puts them back.
int KindGroup(DbcStatementKind kind)
{
    switch (kind) {
    case DbcStatementKind::Message:
        return 0;
    case DbcStatementKind::Transmitters:
    case DbcStatementKind::Comment:
    case DbcStatementKind::AttributeDefault:
    case DbcStatementKind::AttributeValue:
    case DbcStatementKind::ValueDescriptions:
    case DbcStatementKind::ValueType:
        return static_cast<int>(kind) + 1;
    default:
        return -1;
    }
}
constexpr size_t kKindGroups = static_cast<size_t>(DbcStatementKind::Kept) + 2;

// A change of the text: bytes [begin, end) replaced by `text`.
struct TextEdit {
    size_t begin = 0;
    size_t end = 0;
    std::string text;
};

class Merger {
public:
    Merger(std::string_view text, const DbcStatementSpans& spans, const DbcSourceFile::ReadKeys& read,
        const DbcWrittenStatements& now, bool nodesAddedByMention, bool pinNodes)
        : m_text(text)
        , m_spans(spans)
        , m_read(read)
        , m_now(now)
        , m_nowGroups(now, read)
        , m_nodesAddedByMention(nodesAddedByMention)
        , m_pinWhenAtRisk(pinNodes)
    {
    }

    bool NodeOrderAtRisk() const { return m_nodeOrderAtRisk; }

    std::string Run()
    {
        DecideSpans();
        PlaceNewStatements();
        return Apply();
    }

private:
    static constexpr size_t kAtStart = static_cast<size_t>(-1);

    // The key's first span, or kNone.
    size_t SpanFirst(const DbcStatementKey& key) const
    {
        const uint32_t number = m_read.index.Find(key);
        return number == kNoKey || m_read.firstSpan[number] == kNoKey ? kNone : m_read.firstSpan[number];
    }
    size_t SpanNext(size_t index) const { return m_read.nextSpan[index] == kNoKey ? kNone : m_read.nextSpan[index]; }
    // The same by a key's number in the groups of the model now (see WrittenGroups).
    size_t SpanFirstOf(uint32_t number) const
    {
        return number >= m_read.firstSpan.size() || m_read.firstSpan[number] == kNoKey ? kNone : m_read.firstSpan[number];
    }
    // Visits the keys of the text with their numbers, which are also their numbers in the
    // groups of the model now: what belongs to them is found without a look-up.
    template <typename Visit>
    void ForEachSpanKey(Visit visit) const
    {
        for (uint32_t number = 0; number < m_read.index.size(); ++number) {
            if (m_read.firstSpan[number] != kNoKey)
                visit(m_read.index.Key(number), size_t{m_read.firstSpan[number]}, number);
        }
    }
    // The hash of the key's texts for the model read, or null when the writer wrote none.
    const uint64_t* ReadHash(const DbcStatementKey& key) const
    {
        const uint32_t number = m_read.index.Find(key);
        return number == kNoKey ? nullptr : ReadHashOf(number);
    }
    const uint64_t* ReadHashOf(uint32_t number) const
    {
        return number >= m_read.written.size() || !m_read.written[number] ? nullptr : &m_read.textHash[number];
    }
    // The same for the model now; only for a key it writes.
    uint64_t NowHash(const DbcStatementKey& key) const { return m_nowGroups.Hash(m_nowGroups.Number(key)); }

    bool Unchanged(const DbcStatementKey& key) const
    {
        size_t now = m_nowGroups.First(key);
        const uint64_t* read = ReadHash(key);
        if (now == kNone || !read)
            return now == kNone && !read;
        return *read == NowHash(key);
    }

    // A statement the writer does not write (it holds nothing the model keeps: an empty
    // comment, value descriptions without values...) stays while the element it is
    // about is there and named as before.
    bool StillAddressed(const DbcStatementKey& key) const
    {
        // A transmitter list names nodes as well.
        if (key.kind == DbcStatementKind::Transmitters && !Unchanged(DbcStatementKey{DbcStatementKind::NodeList, 0, 0, {}}))
            return false;
        return key.object == 0 || AddressUnchanged(key.object);
    }

    // Whether the element's address is as read: both given and the same, or neither.
    // Asked for few statements, so the addresses are looked up by element only then.
    bool AddressUnchanged(uint64_t object) const
    {
        if (!m_addressesIndexed) {
            IndexAddresses(m_read.addresses, m_readAddresses);
            IndexAddresses(m_now.Addresses(), m_nowAddresses);
            m_addressesIndexed = true;
        }
        const auto read = m_readAddresses.find(object);
        const auto now = m_nowAddresses.find(object);
        if (read == m_readAddresses.end() || now == m_nowAddresses.end())
            return read == m_readAddresses.end() && now == m_nowAddresses.end();
        return read->second == now->second;
    }
    // An element given more than once has the hash of its texts in order.
    static void IndexAddresses(const std::vector<DbcAddressHash>& addresses, std::unordered_map<uint64_t, uint64_t>& byObject)
    {
        byObject.reserve(addresses.size());
        for (const DbcAddressHash& address : addresses) {
            uint64_t& hash = byObject[address.object];
            hash = DbcStatementKeyHash::Mix(hash ^ address.textHash);
        }
    }

    // A signal's line read as the file wrote it has the value type a kept SIG_VALTYPE_
    // gave it (an integer type for numbers with a decimal point); when that statement
    // goes, the line must be written in the format of the model's type.
    bool LosesKeptValueType(const DbcStatementKey& key) const
    {
        // Asked for every signal: the few the file gave a value type are looked up
        // among themselves first, not in the index of all keys.
        if (key.kind != DbcStatementKind::Signal
            || !std::binary_search(m_read.valueTypeObjects.begin(), m_read.valueTypeObjects.end(), key.object))
            return false;
        const DbcStatementKey valueType{DbcStatementKind::ValueType, key.object, 0, {}};
        return SpanFirst(valueType) != kNone && m_nowGroups.First(valueType) == kNone
            && !ReadHash(valueType) && !StillAddressed(valueType);
    }

    static bool NamesNodes(DbcStatementKind kind)
    {
        return kind == DbcStatementKind::Message || kind == DbcStatementKind::Transmitters;
    }

    // Whether statements of the kind may name a node: what they say can depend on which
    // nodes exist when they are read.
    static bool MayNameNodes(DbcStatementKind kind)
    {
        switch (kind) {
        case DbcStatementKind::NodeList:
        case DbcStatementKind::Message:
        case DbcStatementKind::Signal:
        case DbcStatementKind::Transmitters:
        case DbcStatementKind::Comment:
        case DbcStatementKind::AttributeValue:
        case DbcStatementKind::Kept:
            return true;
        default:
            return false;
        }
    }

    // Where nodes came into the model as statements named them, a changed, new or
    // removed message or transmitter list may change their order when read: asked to,
    // the node list is then written in full, before the first of those statements, so
    // the order is the model's.
    void DecideWhetherToPinNodes()
    {
        const DbcStatementKey nodeList{DbcStatementKind::NodeList, 0, 0, {}};
        const size_t nowNodeList = m_nowGroups.First(nodeList);
        const uint64_t* readNodeList = ReadHash(nodeList);
        m_nodeListComesIn = SpanFirst(nodeList) == kNone && nowNodeList != kNone
            && !(readNodeList && *readNodeList == NowHash(nodeList));
        if (!m_nodesAddedByMention)
            return;
        // A rewritten list names the nodes statements named: they exist from there on.
        m_nodeListNamesMore = m_nodeListComesIn || !Unchanged(nodeList);
        bool changed = false;
        ForEachSpanKey([&](const DbcStatementKey& key, size_t firstSpan, uint32_t) {
            if (!NamesNodes(key.kind))
                return;
            for (size_t i = firstSpan; i != kNone; i = SpanNext(i))
                m_firstNaming = std::min(m_firstNaming, m_spans[i].begin);
            // Several statements of one key are written as one where the node list
            // changes (see DecideSpans): rewritten, too.
            const bool regrouped = (m_nodeListComesIn || m_nodeListNamesMore) && SpanNext(firstSpan) != kNone;
            changed = changed || !Unchanged(key) || regrouped;
        });
        for (size_t i = 0; i < m_now.size() && !changed; ++i)
            changed = NamesNodes(m_now[i].key.kind) && SpanFirst(m_now[i].key) == kNone && !Unchanged(m_now[i].key);
        m_nodeOrderAtRisk = changed;
        m_pinNodes = changed && m_pinWhenAtRisk;
    }

    void DecideSpans()
    {
        m_present.assign(m_spans.size(), false);
        m_lastPresentOfKind.assign(kKindGroups, kAtStart);
        DecideWhetherToPinNodes();
        ForEachSpanKey([this](const DbcStatementKey& key, size_t firstSpan, uint32_t number) {
            const size_t now = m_nowGroups.First(number);
            const bool pinned = m_pinNodes && key.kind == DbcStatementKind::NodeList;
            if (pinned && m_spans[firstSpan].begin > m_firstNaming) {
                // Too late in the file to decide the order: written anew before them.
                for (size_t index = firstSpan; index != kNone; index = SpanNext(index))
                    Remove(index);
                m_nodeListGone = true;
                return;
            }
            const uint64_t* read = ReadHashOf(number);
            // Several statements of one thing read in an order a node list that moves,
            // comes in or names more nodes changes (a comment of a node is decided once
            // the node exists): written as one, or not at all when the model holds nothing
            // of it. Statements that name no node read as before.
            const bool regroup = (m_pinNodes || m_nodeListComesIn || m_nodeListNamesMore) && MayNameNodes(key.kind)
                && SpanNext(firstSpan) != kNone;
            if (now == kNone) {
                // Gone from the model, or never written by the writer (kept as it stands).
                bool keep = !read && !regroup && StillAddressed(key);
                for (size_t index = firstSpan; index != kNone; index = SpanNext(index)) {
                    if (keep)
                        m_present[index] = true;
                    else
                        Remove(index);
                }
                return;
            }
            if (!pinned && !regroup && read && *read == m_nowGroups.Hash(number) && !LosesKeptValueType(key)) {
                for (size_t index = firstSpan; index != kNone; index = SpanNext(index))
                    m_present[index] = true;
                return;
            }
            // Changed: rewritten where its first statement stood.
            const DbcStatementSpan& first = m_spans[firstSpan];
            std::string text = JoinedText(now, LineEndAfter(first.end), IndentOf(first.begin));
            // (Of several node lists, the others may have named it.)
            if (key.kind == DbcStatementKind::NodeList && !pinned && SpanNext(firstSpan) == kNone)
                LeaveOutAddedPlaceholder(first, text);
            // Blanks after it to the line end go too: a statement kept as written ends
            // with its own, and two sets would make another text.
            size_t end = first.end;
            while (end < m_text.size() && IsLineBlank(m_text[end]))
                ++end;
            if (end < m_text.size() && m_text[end] != '\r' && m_text[end] != '\n')
                end = first.end;
            m_edits.push_back(TextEdit{first.begin, end, std::move(text)});
            m_present[firstSpan] = true;
            for (size_t index = SpanNext(firstSpan); index != kNone; index = SpanNext(index))
                Remove(index);
        });
        for (size_t i = 0; i < m_spans.size(); ++i) {
            if (!m_present[i])
                continue;
            if (m_spans[i].key.kind == DbcStatementKind::NodeList)
                m_nodeList = i;
            // A new message goes after the last message's last line.
            DbcStatementKind kind = m_spans[i].key.kind;
            int group = KindGroup(kind == DbcStatementKind::Signal ? DbcStatementKind::Message : kind);
            if (group >= 0)
                m_lastPresentOfKind[static_cast<size_t>(group)] = i;
        }
    }

    // The reader adds the placeholder node to a node list without it; written back,
    // the list keeps that form where the file had it (the node is last, so reading
    // adds it at the same place).
    void LeaveOutAddedPlaceholder(const DbcStatementSpan& span, std::string& text) const
    {
        const std::string suffix = " " + std::string(DbcReadContext::kPlaceholderNode);
        std::string_view before = m_text.substr(span.begin, span.end - span.begin);
        size_t at = before.find(DbcReadContext::kPlaceholderNode);
        while (at != std::string_view::npos) {
            size_t after = at + DbcReadContext::kPlaceholderNode.size();
            bool word = (at == 0 || DbcCursor::IsBlank(before[at - 1]) || before[at - 1] == ':')
                && (after == before.size() || DbcCursor::IsBlank(before[after]));
            if (word)
                return;
            at = before.find(DbcReadContext::kPlaceholderNode, after);
        }
        if (text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
            text.erase(text.size() - suffix.size());
    }

    void PlaceNewStatements()
    {
        for (size_t i = 0; i < m_now.size(); ++i) {
            const DbcStatementKey& key = m_now[i].key;
            const bool pinned = m_pinNodes && key.kind == DbcStatementKind::NodeList;
            // Found by the statement's number, without a look-up for each question.
            const uint32_t number = m_nowGroups.NumberOf(i);
            if (m_nowGroups.First(number) != i)
                continue;
            if (SpanFirstOf(number) != kNone && !(pinned && m_nodeListGone))
                continue;
            const uint64_t* read = ReadHashOf(number);
            if (!pinned && read && *read == m_nowGroups.Hash(number))
                continue; // the file never said it, and it means what it meant
            size_t anchor = AnchorFor(i);
            m_newAnchor[key] = anchor;
            m_insertions[anchor].push_back(i);
        }
        for (const auto& [anchor, statements] : m_insertions)
            m_edits.push_back(Insertion(anchor, statements));
    }

    size_t AnchorFor(size_t statement) const
    {
        const DbcStatementKey& key = m_now[statement].key;
        // A new message after the last message, a new comment after the last comment...
        // but a signal after the one before it in its message (or its message's line),
        // which is where reading puts it.
        int group = KindGroup(key.kind);
        if (group >= 0) {
            size_t last = m_lastPresentOfKind[static_cast<size_t>(group)];
            // A message names its transmitter: after the node list, which defines it.
            if (key.kind == DbcStatementKind::Message && m_nodeList != kAtStart && (last == kAtStart || m_nodeList > last))
                last = m_nodeList;
            if (last != kAtStart)
                return NotBeforeTheMessages(key.kind, last);
        }
        size_t anchor = kAtStart;
        for (size_t j = statement; j-- > 0;) {
            const DbcStatementKey& before = m_now[j].key;
            if (size_t present = PresentAnchor(before); present != kNone) {
                anchor = present;
                break;
            }
            if (auto added = m_newAnchor.find(before); added != m_newAnchor.end()) {
                anchor = added->second;
                break;
            }
        }
        // A node list goes before the statements that name nodes.
        if (key.kind == DbcStatementKind::NodeList && anchor != kAtStart && m_spans[anchor].begin > m_firstNaming)
            anchor = kAtStart;
        return NotBeforeTheMessages(key.kind, anchor);
    }

    // A statement that names a message by its identifier goes after every message:
    // read before a later message of that identifier, it would be about an earlier one
    // (or, before its message, about none).
    size_t NotBeforeTheMessages(DbcStatementKind kind, size_t anchor) const
    {
        const bool namesAMessage = kind == DbcStatementKind::Transmitters || kind == DbcStatementKind::Comment
            || kind == DbcStatementKind::AttributeValue || kind == DbcStatementKind::ValueDescriptions
            || kind == DbcStatementKind::ValueType;
        const size_t lastMessage = m_lastPresentOfKind[static_cast<size_t>(KindGroup(DbcStatementKind::Message))];
        if (!namesAMessage || lastMessage == kAtStart || (anchor != kAtStart && anchor >= lastMessage))
            return anchor;
        return lastMessage;
    }

    TextEdit Insertion(size_t anchor, const std::vector<size_t>& statements) const
    {
        size_t at = 0;
        bool lineEndFirst = false;
        std::string lineEnd;
        std::string signalIndent = " ";
        if (anchor == kAtStart) {
            at = m_text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
            lineEnd = LineEndAfter(at);
        } else {
            const DbcStatementSpan& span = m_spans[anchor];
            if (span.key.kind == DbcStatementKind::Signal)
                signalIndent = IndentOf(span.begin);
            at = span.end;
            while (at < m_text.size() && (IsLineBlank(m_text[at]) || m_text[at] == '\r'))
                ++at;
            lineEnd = LineEndAfter(span.end);
            if (at < m_text.size() && m_text[at] == '\n') {
                ++at;
            } else if (at == m_text.size()) {
                lineEndFirst = true; // blanks that end the text stay with the statement before
            } else {
                at = span.end; // more on this line, or the end of the text without a line end
                lineEndFirst = true;
            }
        }
        std::string text;
        // In the middle of a line, what follows on it goes on a line of its own.
        const bool moreOnTheLine = lineEndFirst && at < m_text.size() && m_text[at] != '\r' && m_text[at] != '\n';
        for (size_t index : statements) {
            const DbcWrittenStatement& statement = m_now[index];
            std::string indent = statement.key.kind == DbcStatementKind::Signal ? signalIndent : statement.indent;
            std::string piece;
            if (statement.key.kind == DbcStatementKind::Message && anchor != kAtStart)
                piece += lineEnd; // an empty line before a message, as between messages
            piece += JoinedText(index, lineEnd, indent, indent);
            if (lineEndFirst)
                text += lineEnd + piece;
            else
                text += piece + lineEnd;
        }
        if (moreOnTheLine)
            text += lineEnd;
        return TextEdit{at, at, std::move(text)};
    }

    // The statements of a key (from `first` on) as text: the first after `firstIndent`,
    // the others on lines of their own.
    std::string JoinedText(size_t first, const std::string& lineEnd, const std::string& indent,
        const std::string& firstIndent = std::string()) const
    {
        std::string text = firstIndent;
        for (size_t i = first; i != kNone; i = m_nowGroups.Next(i)) {
            if (i != first)
                text += lineEnd + indent;
            AppendNowText(text, i);
        }
        return text;
    }

    // The text of statement `index` of the model now. A signal's line keeps the file's
    // spelling of each number that kept its value, in its place or moved to another
    // message: an edit of one number, or of the receivers, changes no other.
    void AppendNowText(std::string& text, size_t index) const
    {
        const std::string_view written = m_now.Text(index);
        const size_t read = m_now[index].key.kind == DbcStatementKind::Signal ? ReadSignalSpan(m_now[index].key.object) : kNone;
        if (read == kNone) {
            text += written;
            return;
        }
        const DbcStatementSpan& span = m_spans[read];
        text += DbcSignalLine::KeepNumberSpellings(m_text.substr(span.begin, span.end - span.begin), written);
    }

    // The span of the signal line of element `object` in the file, whatever message it
    // stood in, or kNone. Indexed when first asked, which only a changed or new signal
    // line does.
    size_t ReadSignalSpan(uint64_t object) const
    {
        if (!m_signalSpansIndexed) {
            for (size_t i = 0; i < m_spans.size(); ++i) {
                if (m_spans[i].key.kind == DbcStatementKind::Signal)
                    m_signalSpans.try_emplace(m_spans[i].key.object, i);
            }
            m_signalSpansIndexed = true;
        }
        const auto found = m_signalSpans.find(object);
        return found == m_signalSpans.end() ? kNone : found->second;
    }

    // Where a statement read from the file stands in the text saved (its last span kept,
    // or the one rewritten), or kNone when it went.
    size_t PresentAnchor(const DbcStatementKey& key) const
    {
        size_t anchor = kNone;
        for (size_t i = SpanFirst(key); i != kNone; i = SpanNext(i)) {
            if (m_present[i])
                anchor = i;
        }
        return anchor;
    }

    // Removes a statement: its whole lines when it stands alone on them.
    void Remove(size_t index)
    {
        const DbcStatementSpan& span = m_spans[index];
        size_t begin = span.begin;
        while (begin > 0 && IsLineBlank(m_text[begin - 1]))
            --begin;
        size_t end = span.end;
        while (end < m_text.size() && (IsLineBlank(m_text[end]) || m_text[end] == '\r'))
            ++end;
        bool aloneBefore = begin == 0 || m_text[begin - 1] == '\n';
        bool aloneAfter = end == m_text.size() || m_text[end] == '\n';
        if (aloneBefore && aloneAfter) {
            if (end < m_text.size() && JoinsItsNeighbours(begin, end + 1))
                m_edits.push_back(TextEdit{begin, end, {}}); // an empty line stays between them
            else
                m_edits.push_back(TextEdit{begin, end < m_text.size() ? end + 1 : end, {}});
        } else if (aloneBefore && JoinsItsNeighbours(begin, span.end)) {
            // What follows it on its line would be a line of its own that starts no
            // statement: an empty line before it ends whatever the text before left open.
            m_edits.push_back(TextEdit{begin, span.end, LineEndAfter(span.begin)});
        } else
            m_edits.push_back(TextEdit{span.begin, span.end, {}});
    }

    // Whether taking out the lines [begin, next) may let the text before them run on
    // into the line at `next`: a statement left open (its ';' missing, or inside quotes
    // that do not close) reads on over lines that start no statement, up to an empty
    // line. Lines that start no statement follow a statement only in broken files.
    bool JoinsItsNeighbours(size_t begin, size_t next) const
    {
        size_t last = begin;
        while (last > 0 && DbcCursor::IsBlank(m_text[last - 1]))
            --last;
        if (last == 0)
            return false;
        DbcCursor line(m_text);
        line.SetPosition(next);
        line.SkipLineBlanks();
        std::string_view word = line.ReadWord();
        return !word.empty() && !DbcStatements::IsStatementKeyword(word);
    }

    // The blanks before the statement at `position` on its line.
    std::string IndentOf(size_t position) const
    {
        size_t begin = position;
        while (begin > 0 && IsLineBlank(m_text[begin - 1]))
            --begin;
        return std::string(m_text.substr(begin, position - begin));
    }

    // The line end of the line holding `position`, else the text's first, else CR LF.
    std::string LineEndAfter(size_t position) const
    {
        size_t newline = m_text.find('\n', position);
        if (newline == std::string_view::npos)
            newline = m_text.find('\n');
        if (newline == std::string_view::npos)
            return "\r\n";
        return newline > 0 && m_text[newline - 1] == '\r' ? "\r\n" : "\n";
    }

    std::string Apply()
    {
        // Insertions at a position come before a removal starting there.
        std::stable_sort(m_edits.begin(), m_edits.end(), [](const TextEdit& a, const TextEdit& b) {
            if (a.begin != b.begin)
                return a.begin < b.begin;
            return (a.end == a.begin) && (b.end != b.begin);
        });
        std::string out;
        out.reserve(m_text.size() + 1024);
        size_t position = 0;
        for (const TextEdit& edit : m_edits) {
            size_t begin = std::max(edit.begin, position);
            out.append(m_text.substr(position, begin - position));
            out += edit.text;
            position = std::max(position, edit.end);
        }
        out.append(m_text.substr(std::min(position, m_text.size())));
        return out;
    }

    std::string_view m_text;
    const DbcStatementSpans& m_spans;
    const DbcSourceFile::ReadKeys& m_read;
    const DbcWrittenStatements& m_now;
    WrittenGroups m_nowGroups;
    std::vector<bool> m_present;
    std::vector<size_t> m_lastPresentOfKind;
    size_t m_nodeList = kAtStart; // the last node list statement
    const bool m_nodesAddedByMention;
    const bool m_pinWhenAtRisk;
    bool m_nodeOrderAtRisk = false;
    bool m_pinNodes = false;     // the node list is written in full (see DecideWhetherToPinNodes)
    bool m_nodeListGone = false; // and anew, before the statements that name nodes
    bool m_nodeListComesIn = false; // a file without one gets one
    bool m_nodeListNamesMore = false; // or it is rewritten where nodes came in by mention
    size_t m_firstNaming = static_cast<size_t>(-1); // where the first statement naming nodes begins
    std::unordered_map<DbcStatementKey, size_t, DbcStatementKeyHash> m_newAnchor;
    mutable bool m_signalSpansIndexed = false;
    mutable std::unordered_map<uint64_t, size_t> m_signalSpans; // element -> its signal line's span
    mutable bool m_addressesIndexed = false;
    mutable std::unordered_map<uint64_t, uint64_t> m_readAddresses; // element -> hash of its address
    mutable std::unordered_map<uint64_t, uint64_t> m_nowAddresses;
    std::unordered_map<size_t, std::vector<size_t>> m_insertions; // anchor -> statements in writing order
    std::vector<TextEdit> m_edits;
};

} // namespace

void DbcSourceFile::Reset()
{
    m_text.clear();
    m_spans.clear();
    m_read = ReadKeys{};
    m_writtenStatements = 0;
    m_writtenTextBytes = 0;
    m_isSet = false;
}

namespace {

// Numbers the keys of the statements the writer writes for the model read, after the
// span keys, and hashes each key's texts; the texts themselves are not kept. The
// look-ups are made some statements after their keys came, which have by then been
// announced to the cache (a big file's keys are some 100,000, scattered in memory).
class ReadRecorder final : public DbcStatementSink {
public:
    explicit ReadRecorder(DbcSourceFile::ReadKeys& read) : m_read(read) { }

    void Take(const DbcStatementKey& key, std::string_view text, const char* /*indent*/) override
    {
        ++m_statements;
        m_textBytes += text.size();
        m_read.index.PrefetchSlot(key);
        Pending& slot = m_pending[m_taken % kDelay];
        if (m_taken >= kDelay)
            Record(slot);
        slot = Pending{key, std::hash<std::string_view>()(text)};
        ++m_taken;
        // The slot of the key half the delay ago is in the cache by now: its key next.
        if (m_taken > kDelay / 2)
            m_read.index.PrefetchEntry(m_pending[(m_taken - 1 - kDelay / 2) % kDelay].key);
    }
    void TakeAddress(uint64_t object, std::string_view text) override
    {
        m_read.addresses.push_back(DbcAddressHash{object, std::hash<std::string_view>()(text)});
    }
    // Records the statements still waiting, in the order they came.
    void Finish()
    {
        for (size_t i = m_taken > kDelay ? m_taken - kDelay : 0; i < m_taken; ++i)
            Record(m_pending[i % kDelay]);
        m_taken = 0;
    }

    size_t Statements() const { return m_statements; }
    size_t TextBytes() const { return m_textBytes; }

private:
    struct Pending {
        DbcStatementKey key;
        size_t textHash = 0;
    };
    static constexpr size_t kDelay = 16;

    void Record(const Pending& statement)
    {
        const uint32_t number = m_read.index.Add(statement.key);
        if (number >= m_read.firstSpan.size()) {
            m_read.firstSpan.push_back(kNoKey);
            m_read.textHash.push_back(0);
            m_read.written.push_back(0);
        }
        m_read.textHash[number] = DbcStatementKeyHash::Mix(m_read.textHash[number] ^ statement.textHash);
        m_read.written[number] = 1;
        m_read.writtenNumbers.push_back(number);
    }

    DbcSourceFile::ReadKeys& m_read;
    std::array<Pending, kDelay> m_pending {};
    size_t m_taken = 0; // statements taken since the last Finish
    size_t m_statements = 0;
    size_t m_textBytes = 0;
};

} // namespace

void DbcSourceFile::Set(std::string text, DbcStatementSpans spans, const CDBCDataElementManager& read,
    bool nodesAddedByMention)
{
    m_nodesAddedByMention = nodesAddedByMention;
    m_text = std::move(text);
    m_spans = std::move(spans);
    // The span keys first, in the order of the text: a save goes through them so.
    m_read = ReadKeys{};
    // The writer writes about the statements the file has. Memory reserved and not
    // filled is not touched, so the lists take room for the keys of both; the table,
    // which is filled, is made for the writer's.
    const size_t expectedWritten = m_spans.size() + m_spans.size() / 8 + 64;
    const size_t mostKeys = m_spans.size() + expectedWritten;
    m_read.index.Reserve(mostKeys, expectedWritten);
    m_read.nextSpan.assign(m_spans.size(), kNoKey);
    m_read.firstSpan.reserve(mostKeys);
    m_read.textHash.reserve(mostKeys);
    m_read.written.reserve(mostKeys);
    m_read.writtenNumbers.reserve(expectedWritten);
    m_read.addresses.reserve(read.m_nodes.size() + read.m_messages.size() + read.m_signals.size() + read.m_envVars.size());
    std::vector<uint32_t> lastSpan;
    lastSpan.reserve(m_spans.size());
    const auto spanKeyAt = [this](size_t i) -> const DbcStatementKey& { return m_spans[i].key; };
    for (size_t i = 0; i < m_spans.size(); ++i) {
        m_read.index.PrefetchAhead(i, m_spans.size(), spanKeyAt);
        if (m_spans[i].key.kind == DbcStatementKind::ValueType)
            m_read.valueTypeObjects.push_back(m_spans[i].key.object);
        bool added = false;
        const uint32_t number = m_read.index.Add(m_spans[i].key, &added);
        if (added) {
            m_read.firstSpan.push_back(static_cast<uint32_t>(i));
            lastSpan.push_back(static_cast<uint32_t>(i));
        } else {
            m_read.nextSpan[lastSpan[number]] = static_cast<uint32_t>(i);
            lastSpan[number] = static_cast<uint32_t>(i);
        }
    }
    std::sort(m_read.valueTypeObjects.begin(), m_read.valueTypeObjects.end());
    m_read.textHash.assign(m_read.index.size(), 0);
    m_read.written.assign(m_read.index.size(), 0);
    ReadRecorder recorder(m_read);
    DbcWriter(read).WriteStatements(recorder);
    recorder.Finish();
    m_writtenStatements = recorder.Statements();
    m_writtenTextBytes = recorder.TextBytes();
    m_isSet = true;
}

std::string DbcSourceFile::Merge(const DbcWrittenStatements& now, bool pinNodes, bool* nodeOrderAtRisk) const
{
    Merger merger(m_text, m_spans, m_read, now, m_nodesAddedByMention, pinNodes);
    std::string text = merger.Run();
    if (nodeOrderAtRisk)
        *nodeOrderAtRisk = merger.NodeOrderAtRisk();
    return text;
}
