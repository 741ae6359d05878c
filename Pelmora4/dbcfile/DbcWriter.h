#pragma once

#include "DbcStatementKey.h"

#include "../model/KeptStatement.h"

#include <span>
#include <string_view>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CDBCDataElementManager;
class CMSGData;
class CSIGData;
struct AttrRecord;

// An attribute's default and value as a save writes them: numbers in the writer's
// formats, an ENUM by its label, a STRING without quotes. A definition without a
// default has its type's (0, the first label, empty), which the save writes for it;
// so a value equals the default exactly when the two texts are equal.
std::string AttrDefaultAsWritten(const AttrRecord& definition);
std::string AttrValueAsWritten(const AttrRecord& value);

// Where the writer puts statements it gives one by one, each with what it is about.
// `text` is the statement from its keyword to its end, without its line end; it is
// valid only during the call. `indent` is what the writer puts before it.
class DbcStatementSink {
public:
    virtual void Take(const DbcStatementKey& key, std::string_view text, const char* indent) = 0;
    // How statements name an element (a message's identifier, a signal's identifier and
    // name, a node's or variable's name): no statement, but a save asks whether it
    // changed for statements the writer does not write (they stay while it did not).
    virtual void TakeAddress(uint64_t object, std::string_view text) = 0;

protected:
    ~DbcStatementSink() = default;
};

// An element's address as the writer gave it: the hash of its text.
struct DbcAddressHash {
    uint64_t object = 0;
    uint64_t textHash = 0;
};

// One statement as the writer writes it (its text lies in the block of all texts).
struct DbcWrittenStatement {
    DbcStatementKey key;
    size_t textBegin = 0;
    size_t textLength = 0;
    const char* indent = ""; // what the writer puts before it
};

// The statements of a model in writing order; their texts lie in one block (a save
// collects some 100,000 of them).
// A save fills the same one again: a block of some megabytes taken anew each time costs
// more than writing it (the system hands out fresh pages one by one).
class DbcWrittenStatements final : public DbcStatementSink {
public:
    void Clear();
    // Room for `statements` statements of `textBytes` bytes of text in all (it is never
    // given back).
    void Reserve(size_t statements, size_t textBytes);
    void Take(const DbcStatementKey& key, std::string_view text, const char* indent) override;
    void TakeAddress(uint64_t object, std::string_view text) override;

    size_t size() const { return m_list.size(); }
    const DbcWrittenStatement& operator[](size_t i) const { return m_list[i]; }
    std::string_view Text(size_t i) const
    {
        return std::string_view(m_texts).substr(m_list[i].textBegin, m_list[i].textLength);
    }

    // Each address given, as the element's origin number and the hash of its text, in
    // the order given.
    const std::vector<DbcAddressHash>& Addresses() const { return m_addresses; }

private:
    std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>> m_texts;
    std::vector<DbcWrittenStatement, LargeBlockAllocator<DbcWrittenStatement>> m_list;
    std::vector<DbcAddressHash> m_addresses;
};

// Regenerates the DBC text of a whole model in a fixed statement order. Numbers use
// the traditional formats where those read back to the same value, and otherwise
// the shortest text that does, so nothing the model holds is lost.
class DbcWriter {
public:
    explicit DbcWriter(const CDBCDataElementManager& manager) : m_manager(manager) { }

    std::string Write();
    // The same statements one by one, in the same order, with what each is about.
    DbcWrittenStatements WriteStatements();
    // The same into `statements`, which keeps its memory from the last time.
    void WriteStatements(DbcWrittenStatements& statements);
    // The same, each given to `sink` as it is written.
    void WriteStatements(DbcStatementSink& sink);

    // Messages in the order they are written: by owner in node order, then in
    // message order. Messages without an owner are not written.
    static std::vector<const CMSGData*> MessagesInWritingOrder(const CDBCDataElementManager& manager);

private:
    void WriteAll();
    // A statement: appended to the text, or collected with its key.
    void Put(DbcStatementKind kind, uint64_t object, std::string_view text, const char* indent = "",
        uint64_t owner = 0, const std::string* name = nullptr);
    // An empty line between groups of statements (text only).
    void LineBreak();
    void WriteHeader();
    void WriteNodes();
    void WriteValueTables();
    void WriteMessages();
    void WriteSignal(const CMSGData& message, const CSIGData& signal);
    void WriteTransmitters();
    void WriteEnvironmentVariables();
    void WriteComments();
    void WriteEnvironmentVariableComments();
    void WriteKept(DbcSection section);
    void WriteAttributeDefinitions();
    void WriteAttributeDefaults();
    void WriteAttributeValues();
    void WriteValueDescriptions();
    void WriteValueTypes();

    const std::vector<const CMSGData*>& OwnedMessages() const { return m_ownedMessages; }
    // Whether a statement naming the message (or its signal) by identifier reads back
    // as naming it. Not so for a message whose identifier an earlier written message
    // also has: readers take that one, so such statements are left out rather than
    // attached to the wrong message.
    bool AddressableByIdentifier(const CMSGData& message) const;
    bool AddressableByIdentifier(const CMSGData& message, const CSIGData& signal) const;
    void FindSharedIdentifiers();
    template <typename Visit>
    void ForEachSignal(const CMSGData& message, Visit visit) const;
    // The signals of written message `position`, from the lists FindWritingOrder makes.
    using OwnedSignals = std::span<const CSIGData* const>;
    OwnedSignals SignalsOfOwned(size_t position) const;
    template <typename Visit>
    void ForEachSignal(OwnedSignals messageSignals, Visit visit) const;
    // The written messages in writing order and the signals of each, in two lists that
    // the passes over them read in order (the relation rows lie across memory).
    void FindWritingOrder();
    // The written messages in writing order, each visited with its signals while the
    // next ones are fetched (see PrefetchAhead).
    template <typename Visit>
    void ForEachOwnedMessage(Visit visit) const;
    // The same for a pass that reads more than the elements themselves: `fetchParts`
    // asks for that part of an element (a comment's text, the block of a list).
    enum class OwnedMessagePass { MessagesOnly, WithSignals };
    template <typename FetchParts, typename Visit>
    void ForEachOwnedMessage(FetchParts fetchParts, OwnedMessagePass pass, Visit visit) const;
    // Each signal of the written messages that a statement naming it by identifier and
    // name reaches (see AddressableByIdentifier), with that identifier as text.
    template <typename FetchParts, typename Visit>
    void ForEachAddressableSignal(FetchParts fetchParts, Visit visit) const;
    // Asks the cache for what the pass reads of the written messages after `position`:
    // a message two ahead and the signals of the next one; where the pass reads parts
    // of them, each a step earlier, and the parts `fetchParts` names of the next message
    // and its signals (found in the elements asked for a step before). Writing order
    // goes by sender and jumps across the model's memory (a big database's elements lie
    // in reading order): without it each pass over the messages waits for memory at
    // every element, and more the larger the database.
    template <typename FetchParts>
    void PrefetchAhead(size_t position, OwnedMessagePass pass, FetchParts fetchParts) const;

    const CDBCDataElementManager& m_manager;
    std::string m_out;
    DbcStatementSink* m_sink = nullptr; // given the statements one by one instead of text
    std::string m_line;   // reused for the lines of each element
    std::string m_object; // reused for what an attribute value is about
    std::vector<const CMSGData*> m_ownedMessages; // computed once per Write()
    std::vector<const CSIGData*> m_ownedSignals;  // theirs, message after message
    std::vector<uint32_t> m_firstOwnedSignal;     // per written message, one more at the end
    // Identifiers that more than one written message has, with those messages in
    // writing order.
    std::unordered_map<int64_t, std::vector<const CMSGData*>> m_sharedIdentifiers;
    // The signals of those messages that "<identifier> <name>" is about: no earlier
    // message of the identifier has a signal of the name.
    std::unordered_set<const CSIGData*> m_addressableSharedSignals;
    std::vector<const std::string*> m_receiverNames; // reused for every signal line
};
