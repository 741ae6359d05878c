#include "DbcSourceFile.h"

#include "DbcReadContext.h"
#include "DbcStatements.h"

#include <algorithm>
#include <functional>

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// The entries of a list by key, each key's in list order (a key has one entry, but for
// repeated ones), without a list of its own per key: a save looks up every statement.
class KeyGroups {
public:
    template <typename KeyOf>
    KeyGroups(size_t count, KeyOf keyOf)
        : m_next(count, kNone)
    {
        m_ends.Reserve(count);
        for (size_t i = 0; i < count; ++i) {
            auto [ends, added] = m_ends.TryEmplace(keyOf(i), Ends{i, i});
            if (!added) {
                m_next[ends->last] = i;
                ends->last = i;
            }
        }
    }
    // The key's first entry, or kNone.
    size_t First(const DbcStatementKey& key) const
    {
        const Ends* ends = m_ends.Find(key);
        return ends ? ends->first : kNone;
    }
    size_t Next(size_t index) const { return m_next[index]; }
    template <typename Visit>
    void ForEachKey(Visit visit) const
    {
        m_ends.ForEach([&visit](const DbcStatementKey& key, const Ends& ends) { visit(key, ends.first); });
    }

private:
    struct Ends {
        size_t first = kNone;
        size_t last = kNone;
    };
    DbcStatementKeyMap<Ends> m_ends;
    std::vector<size_t> m_next;
};

KeyGroups GroupByKey(const DbcWrittenStatements& statements)
{
    return KeyGroups(statements.size(), [&](size_t i) { return statements[i].key; });
}

// A hash of the texts of a key's statements (from `first` on), in order.
uint64_t GroupHash(const KeyGroups& groups, size_t first, const DbcWrittenStatements& statements)
{
    uint64_t hash = 0;
    for (size_t i = first; i != kNone; i = groups.Next(i))
        hash = DbcStatementKeyHash::Mix(hash ^ std::hash<std::string_view>()(statements[i].text));
    return hash;
}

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
    Merger(std::string_view text, const std::vector<DbcStatementSpan>& spans,
        const DbcStatementKeyMap<uint64_t>& readTexts,
        const DbcWrittenStatements& now, bool nodesAddedByMention, bool pinNodes)
        : m_text(text)
        , m_spans(spans)
        , m_readTexts(readTexts)
        , m_now(now)
        , m_nowGroups(GroupByKey(now))
        , m_spanGroups(spans.size(), [&spans](size_t i) { return spans[i].key; })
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

    bool Unchanged(const DbcStatementKey& key) const
    {
        size_t now = m_nowGroups.First(key);
        const uint64_t* read = m_readTexts.Find(key);
        if (now == kNone || !read)
            return now == kNone && !read;
        return *read == GroupHash(m_nowGroups, now, m_now);
    }

    // A statement the writer does not write (it holds nothing the model keeps: an empty
    // comment, value descriptions without values...) stays while the element it is
    // about is there and named as before.
    bool StillAddressed(const DbcStatementKey& key) const
    {
        // A transmitter list names nodes as well.
        if (key.kind == DbcStatementKind::Transmitters && !Unchanged(DbcStatementKey{DbcStatementKind::NodeList, 0, 0, {}}))
            return false;
        return key.object == 0 || Unchanged(DbcStatementKey{DbcStatementKind::Address, key.object, 0, {}});
    }

    // A signal's line read as the file wrote it has the value type a kept SIG_VALTYPE_
    // gave it (an integer type for numbers with a decimal point); when that statement
    // goes, the line must be written in the format of the model's type.
    bool LosesKeptValueType(const DbcStatementKey& key) const
    {
        if (key.kind != DbcStatementKind::Signal)
            return false;
        const DbcStatementKey valueType{DbcStatementKind::ValueType, key.object, 0, {}};
        return m_spanGroups.First(valueType) != kNone && m_nowGroups.First(valueType) == kNone
            && !m_readTexts.Find(valueType) && !StillAddressed(valueType);
    }

    static bool NamesNodes(DbcStatementKind kind)
    {
        return kind == DbcStatementKind::Message || kind == DbcStatementKind::Transmitters;
    }

    // Where nodes came into the model as statements named them, a changed, new or
    // removed message or transmitter list may change their order when read: asked to,
    // the node list is then written in full, before the first of those statements, so
    // the order is the model's.
    void DecideWhetherToPinNodes()
    {
        const DbcStatementKey nodeList{DbcStatementKind::NodeList, 0, 0, {}};
        const size_t nowNodeList = m_nowGroups.First(nodeList);
        const uint64_t* readNodeList = m_readTexts.Find(nodeList);
        m_nodeListComesIn = m_spanGroups.First(nodeList) == kNone && nowNodeList != kNone
            && !(readNodeList && *readNodeList == GroupHash(m_nowGroups, nowNodeList, m_now));
        if (!m_nodesAddedByMention)
            return;
        bool changed = false;
        m_spanGroups.ForEachKey([&](const DbcStatementKey& key, size_t firstSpan) {
            if (!NamesNodes(key.kind))
                return;
            for (size_t i = firstSpan; i != kNone; i = m_spanGroups.Next(i))
                m_firstNaming = std::min(m_firstNaming, m_spans[i].begin);
            changed = changed || !Unchanged(key);
        });
        for (size_t i = 0; i < m_now.size() && !changed; ++i)
            changed = NamesNodes(m_now[i].key.kind) && m_spanGroups.First(m_now[i].key) == kNone && !Unchanged(m_now[i].key);
        m_nodeOrderAtRisk = changed;
        m_pinNodes = changed && m_pinWhenAtRisk;
    }

    void DecideSpans()
    {
        m_present.assign(m_spans.size(), false);
        m_lastPresentOfKind.assign(kKindGroups, kAtStart);
        DecideWhetherToPinNodes();
        m_spanGroups.ForEachKey([this](const DbcStatementKey& key, size_t firstSpan) {
            const size_t now = m_nowGroups.First(key);
            const bool pinned = m_pinNodes && key.kind == DbcStatementKind::NodeList;
            if (pinned && m_spans[firstSpan].begin > m_firstNaming) {
                // Too late in the file to decide the order: written anew before them.
                for (size_t index = firstSpan; index != kNone; index = m_spanGroups.Next(index))
                    Remove(index);
                m_nodeListGone = true;
                return;
            }
            const uint64_t* read = m_readTexts.Find(key);
            // Several statements of one thing read in an order a node list that moves or
            // comes in changes (a comment of a node is decided once the node exists):
            // written as one, or not at all when the model holds nothing of it.
            const bool regroup = (m_pinNodes || m_nodeListComesIn) && m_spanGroups.Next(firstSpan) != kNone;
            if (now == kNone) {
                // Gone from the model, or never written by the writer (kept as it stands).
                bool keep = !read && !regroup && StillAddressed(key);
                for (size_t index = firstSpan; index != kNone; index = m_spanGroups.Next(index)) {
                    if (keep)
                        m_present[index] = true;
                    else
                        Remove(index);
                }
                return;
            }
            if (!pinned && !regroup && read && *read == GroupHash(m_nowGroups, now, m_now) && !LosesKeptValueType(key)) {
                for (size_t index = firstSpan; index != kNone; index = m_spanGroups.Next(index))
                    m_present[index] = true;
                return;
            }
            // Changed: rewritten where its first statement stood.
            const DbcStatementSpan& first = m_spans[firstSpan];
            std::string text = JoinedText(now, LineEndAfter(first.end), IndentOf(first.begin));
            // (Of several node lists, the others may have named it.)
            if (key.kind == DbcStatementKind::NodeList && !pinned && m_spanGroups.Next(firstSpan) == kNone)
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
            for (size_t index = m_spanGroups.Next(firstSpan); index != kNone; index = m_spanGroups.Next(index))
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
            if (key.kind == DbcStatementKind::Address || m_nowGroups.First(key) != i)
                continue;
            if (m_spanGroups.First(key) != kNone && !(pinned && m_nodeListGone))
                continue;
            const uint64_t* read = m_readTexts.Find(key);
            if (!pinned && read && *read == GroupHash(m_nowGroups, i, m_now))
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
                return last;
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
        return anchor;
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
            text += m_now[i].text;
        }
        return text;
    }

    // Where a statement read from the file stands in the text saved (its last span kept,
    // or the one rewritten), or kNone when it went.
    size_t PresentAnchor(const DbcStatementKey& key) const
    {
        size_t anchor = kNone;
        for (size_t i = m_spanGroups.First(key); i != kNone; i = m_spanGroups.Next(i)) {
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
        } else
            m_edits.push_back(TextEdit{span.begin, span.end, {}});
    }

    // Whether taking out the lines [begin, next) would let the text before them run on
    // into the line at `next`: a statement left open (no ';' at its end) reads on over
    // lines that start no statement, up to an empty line.
    bool JoinsItsNeighbours(size_t begin, size_t next) const
    {
        size_t last = begin;
        while (last > 0 && DbcCursor::IsBlank(m_text[last - 1]))
            --last;
        if (last == 0 || m_text[last - 1] == ';')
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
    const std::vector<DbcStatementSpan>& m_spans;
    const DbcStatementKeyMap<uint64_t>& m_readTexts;
    const DbcWrittenStatements& m_now;
    KeyGroups m_nowGroups;
    KeyGroups m_spanGroups;
    std::vector<bool> m_present;
    std::vector<size_t> m_lastPresentOfKind;
    size_t m_nodeList = kAtStart; // the last node list statement
    const bool m_nodesAddedByMention;
    const bool m_pinWhenAtRisk;
    bool m_nodeOrderAtRisk = false;
    bool m_pinNodes = false;     // the node list is written in full (see DecideWhetherToPinNodes)
    bool m_nodeListGone = false; // and anew, before the statements that name nodes
    bool m_nodeListComesIn = false; // a file without one gets one
    size_t m_firstNaming = static_cast<size_t>(-1); // where the first statement naming nodes begins
    std::unordered_map<DbcStatementKey, size_t, DbcStatementKeyHash> m_newAnchor;
    std::unordered_map<size_t, std::vector<size_t>> m_insertions; // anchor -> statements in writing order
    std::vector<TextEdit> m_edits;
};

} // namespace

void DbcSourceFile::Reset()
{
    m_text.clear();
    m_spans.clear();
    m_readTexts.Clear();
    m_isSet = false;
}

void DbcSourceFile::Set(std::string text, std::vector<DbcStatementSpan> spans, const DbcWrittenStatements& read,
    bool nodesAddedByMention)
{
    m_nodesAddedByMention = nodesAddedByMention;
    m_text = std::move(text);
    m_spans = std::move(spans);
    KeyGroups groups = GroupByKey(read);
    m_readTexts.Reserve(read.size());
    groups.ForEachKey(
        [&](const DbcStatementKey& key, size_t first) { m_readTexts.TryEmplace(key, GroupHash(groups, first, read)); });
    m_isSet = true;
}

std::string DbcSourceFile::Merge(const DbcWrittenStatements& now, bool pinNodes, bool* nodeOrderAtRisk) const
{
    Merger merger(m_text, m_spans, m_readTexts, now, m_nodesAddedByMention, pinNodes);
    std::string text = merger.Run();
    if (nodeOrderAtRisk)
        *nodeOrderAtRisk = merger.NodeOrderAtRisk();
    return text;
}
