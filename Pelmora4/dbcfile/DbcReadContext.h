#pragma once

#include "DbcCursor.h"
#include "DbcReadError.h"
#include "DbcReadNote.h"
#include "DbcStatementKey.h"

#include "../model/KeptStatement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CDBCDataElementManager;
class CMSGData;
class CNODEData;
class CSIGData;
struct EnvVariable;
struct AttrRecord;

// State shared by the statement handlers during one read: the model being filled,
// the cursor, lookup tables that keep the read linear in the file size, and the
// failure being reported.
class DbcReadContext {
public:
    // The node DBC files name where a message has no transmitter or a signal no receiver.
    static constexpr std::string_view kPlaceholderNode = "Vector__XXX";

    DbcReadContext(CDBCDataElementManager& manager, std::string_view text);

    CDBCDataElementManager& manager;
    DbcCursor cursor;
    CMSGData* currentMessage = nullptr; // the message of the latest "BO_"
    size_t currentMessageStart = 0;     // where its statement starts
    // The latest "BO_" was kept as written (a number in it or in its signals is beyond
    // what the model holds): its signals are kept as written after it.
    bool currentMessageKept = false;
    // Messages kept as written for a number in one of their signals, by where their
    // statement starts, in text order. A signal is only read after its message went into
    // the model, so the read is done again with these (see DbcReader).
    std::vector<size_t> messagesToKeep;
    bool IsMessageToKeep(size_t start) const;
    size_t statementStart = 0;
    // Statements naming something not defined (yet), and attribute defaults and values
    // not applied at once, are read again once the whole file is read, in file order: a
    // definition may come after them, and the text written back puts definitions first,
    // so they must be decided as they will be when that text is read.
    std::vector<size_t> laterStatements;
    bool readingLaterStatements = false;
    DbcReadError error;
    std::vector<DbcReadNote> notes;
    // What the current statement was about, once a handler has put it into the model.
    DbcStatementKey statementKey;
    bool statementKeyed = false;
    // Whether a node came into the model where a statement first named it (a transmitter
    // no node list had named yet): the order of the nodes then follows those statements.
    bool nodesAddedByMention = false;
    void Addresses(DbcStatementKind kind, uint64_t object, uint64_t owner = 0, std::string_view name = {})
    {
        statementKey.kind = kind;
        statementKey.object = object;
        statementKey.owner = owner;
        statementKey.name = name.empty() ? 0 : DbcStatementKey::NameHash(name);
        statementKeyed = true;
    }

    // Records why the current statement failed and the name it concerns (as
    // written); always returns false.
    bool Fail(DbcErrorCode code, std::string_view subject = {});
    // Adds a reading note about the current statement.
    void Note(DbcNoteCode code, std::string_view subject);
    // Keeps the current statement (up to the cursor) as written, in `section`, and
    // notes why. Used for statements naming what the file does not define.
    // Keeps the statement as written with a note; a statement kept because what it names
    // is not defined is put off to the second reading instead (false: not kept yet).
    bool KeepAsWritten(DbcSection section, DbcNoteCode code, std::string_view subject);
    // Keeps the current statement as written without a note of its own.
    void KeepAsWritten(DbcSection section);

    // First node of that name / first message with that identifier in writing order.
    CNODEData* FindNode(std::string_view name) const;
    CMSGData* FindMessage(int64_t id) const;
    // Every node of that name, in node order (names may repeat).
    const std::vector<CNODEData*>* NodesNamed(std::string_view name) const;
    // The signal of that name inside `message`.
    CSIGData* FindSignal(const CMSGData* message, std::string_view name) const;
    // The messages with that identifier, in the order the writer writes them.
    const std::vector<CMSGData*>& MessagesWithId(int64_t id) const;
    // The signal of that name in the first message with that identifier that has one.
    CSIGData* FindSignal(int64_t messageId, std::string_view name) const;
    // What "<message identifier> <signal name>" at the cursor names: the signal, or
    // which of the two is not defined (the note to give) and its name.
    struct SignalReference {
        CSIGData* signal = nullptr;
        DbcNoteCode missing = DbcNoteCode::UndefinedMessage;
        std::string_view missingName;
    };
    SignalReference ReadSignalReference();

    // The node a BO_ or BO_TX_BU_ names as transmitter; a name missing from the node
    // list is added to it (with a note), so the message keeps its transmitter and the
    // saved file reads back everywhere.
    CNODEData* TransmitterNode(std::string_view name);
    // A node a node list names: a node added for a transmitter before the list is
    // that node (its note is withdrawn); otherwise null.
    CNODEData* TakeAddedNode(std::string_view name);

    // Attributes whose definition was kept as written (a type the model does not
    // know): their defaults and values are kept as written too.
    bool IsKeptAttribute(std::string_view name) const;
    void AddKeptAttribute(std::string_view name);

    // The first environment variable of that name, or null.
    EnvVariable* FindEnvVariable(std::string_view name) const;
    // The position of the first attribute definition of that name in `list`, or -1.
    int FindDefinition(const std::vector<AttrRecord>& list, std::string_view name) const;
    // The copy of definition `index` of `list` that the values read of it share (see
    // AttrValueEntry), as the definition stands now: a definition that changes (a
    // default read after values of it) must be told with DefinitionsChanged.
    std::shared_ptr<const AttrRecord> SharedDefinition(const std::vector<AttrRecord>& list, int index);
    void DefinitionsChanged()
    {
        for (SharedDefinitions& shared : m_sharedDefinitions)
            shared.copies.clear();
    }

    void RegisterNode(CNODEData* node);
    void RegisterMessage(CMSGData* message);

private:
    const std::vector<CMSGData*>& MessagesWithIdInWritingOrder(int64_t id) const;
    // FNV-1a: names are short, and the lookup runs for every receiver of every signal.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const
        {
            uint64_t hash = 14695981039346656037ull;
            for (char c : text)
                hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            return static_cast<size_t>(hash);
        }
    };

    // The first position of each name in a list that only grows while a file is read
    // (a message's signals, a kind's attribute definitions, the environment variables):
    // names added since the last look-up are taken in first, so every look-up is hashed
    // and the read stays linear however long the list. `stamp` tells an entry at the
    // last position taken in; when it changed, or the list got shorter, all are taken
    // in again.
    class GrowingNameIndex {
    public:
        // Up to this many names are searched one by one: a map of a message's few
        // signals cost more to build than the searches it saved.
        static constexpr size_t kSearchedInTurn = 16;

        template <typename NameAt>
        static int FindInTurn(size_t size, NameAt nameAt, std::string_view name)
        {
            // Names of one message often differ in their last character only: that is
            // compared first, so that most names are passed without a call to compare.
            for (size_t i = 0; i < size; ++i) {
                const std::string_view candidate = nameAt(i);
                if (candidate.size() == name.size() && (name.empty() || candidate.back() == name.back())
                    && candidate == name)
                    return static_cast<int>(i);
            }
            return -1;
        }

        template <typename NameAt>
        int Find(size_t size, uint64_t stamp, NameAt nameAt, std::string_view name)
        {
            if (size <= kSearchedInTurn)
                return FindInTurn(size, nameAt, name);
            if (size < m_taken || (m_taken > 0 && stamp != m_stamp)) {
                m_byName.clear();
                m_taken = 0;
            }
            for (; m_taken < size; ++m_taken)
                m_byName.try_emplace(std::string(nameAt(m_taken)), static_cast<int>(m_taken));
            m_stamp = stamp;
            auto found = m_byName.find(name);
            return found == m_byName.end() ? -1 : found->second;
        }

    private:
        std::unordered_map<std::string, int, TextHash, std::equal_to<>> m_byName;
        size_t m_taken = 0;
        uint64_t m_stamp = 0;
    };

    // 1-based line and column of a position; counts on from the last position asked
    // for, so notes on every statement keep the read linear.
    void LineAndColumn(size_t position, int& line, int& column);

    size_t m_countedTo = 0;
    int m_countedLine = 1;
    size_t m_countedLineStart = 0;
    std::unordered_map<std::string, std::vector<CNODEData*>, TextHash, std::equal_to<>> m_nodesByName;
    std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> m_addedNodes; // name -> index of its note
    std::unordered_set<std::string, TextHash, std::equal_to<>> m_keptAttributes;
    std::unordered_map<int64_t, std::vector<CMSGData*>> m_messagesById; // in file order
    mutable std::unordered_map<int64_t, std::vector<CMSGData*>> m_writingOrderById; // repeated identifiers
    // The answer to the last identifier asked for: the statements about one message
    // (its comments, attribute values, value descriptions) mostly stand together.
    mutable int64_t m_lastIdAsked = 0;
    mutable const std::vector<CMSGData*>* m_lastIdMessages = nullptr;
    mutable std::unordered_map<const CMSGData*, GrowingNameIndex> m_signalsByMessage;
    mutable std::unordered_map<const void*, GrowingNameIndex> m_definitionsByList;
    // The copies values share, by definition index, for each definition list met (five at
    // most): a value finds its copy without a look-up.
    struct SharedDefinitions {
        const void* list = nullptr;
        std::vector<std::shared_ptr<const AttrRecord>> copies;
    };
    std::vector<SharedDefinitions> m_sharedDefinitions;
    mutable GrowingNameIndex m_envVariablesByName;
};
