#include "dbcfile/DbcReader.h"
#include "dbcfile/DbcWriter.h"
#include "model/CDBCDataElementManager.h"
#include "model/OriginTag.h"

#include "support/CorpusFiles.h"
#include "dbcfile/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

TEST(OriginIdBlock, CountsOnFromItsStartOnItsOwnThreadAndEndsWhereItWasLeft)
{
    const uint64_t start = OriginIdBlock::Reserve();
    const uint64_t otherStart = OriginIdBlock::Reserve();
    EXPECT_NE(start, otherStart);
    uint64_t fromOtherThread = 0;
    {
        OriginIdBlock block(start);
        EXPECT_EQ(NewOriginId(), start);
        EXPECT_EQ(NewOriginId(), start + 1);
        // Another thread at the same time takes numbers outside the block.
        std::thread([&] { fromOtherThread = NewOriginId(); }).join();
        {
            OriginIdBlock inner(otherStart);
            EXPECT_EQ(NewOriginId(), otherStart);
        }
        EXPECT_EQ(NewOriginId(), start + 2) << "the outer block counts on after an inner one";
        EXPECT_EQ(block.Next(), start + 3);
    }
    EXPECT_TRUE(fromOtherThread < start || fromOtherThread >= otherStart);
    const uint64_t after = NewOriginId();
    EXPECT_TRUE(after < start || after >= otherStart) << "outside the block, numbers come from elsewhere";
}

// What a save compares: the keys of the statements the writer writes for a model, and
// the elements whose addresses it gives (with the addresses' hashes).
struct WrittenKeySet {
    std::vector<DbcStatementKey> keys;
    std::vector<std::pair<uint64_t, uint64_t>> addresses;
    bool operator==(const WrittenKeySet&) const = default;
};

WrittenKeySet WrittenKeys(const CDBCDataElementManager& model)
{
    WrittenKeySet written;
    const DbcWrittenStatements statements = DbcWriter(model).WriteStatements();
    for (size_t i = 0; i < statements.size(); ++i)
        written.keys.push_back(statements[i].key);
    for (const DbcAddressHash& address : statements.Addresses())
        written.addresses.emplace_back(address.object, address.textHash);
    return written;
}

// A reading of `text` in a block starting at `start`, into a model whose bus has `busId`.
struct Reading {
    CDBCDataElementManager model;
    uint64_t end = 0;

    Reading(std::string_view text, uint64_t start, uint64_t busId)
    {
        model.CreateElement(CREATE_BUS);
        model.m_bus->m_origin.id = busId;
        OriginIdBlock block(start);
        DbcReader(model).Read(text);
        end = block.Next();
    }
};

// Returns how many numbers the reading gave out.
uint64_t ExpectSameNumbers(std::string_view text, const std::string& what)
{
    const uint64_t start = OriginIdBlock::Reserve();
    Reading first(text, start, 77);
    Reading again(text, start, 77);
    EXPECT_EQ(first.end, again.end) << what;
    EXPECT_TRUE(WrittenKeys(first.model) == WrittenKeys(again.model)) << what;
    return first.end - start;
}

// The record a save keeps of a text is made from a second reading of it: that reading
// must give every statement the key the first one gave, also where the reader reads the
// text twice (a message kept as written for its numbers), adds nodes that statements
// name, or keeps statements it does not interpret.
TEST(OriginIdBlock, ASecondReadingOfATextGivesEveryStatementTheSameKey)
{
    const char* const cases[] = {
        "VERSION \"\"\nBU_: A B\nBO_ 1 M: 8 A\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" B\n"
        "CM_ SG_ 1 S \"c\";\nBA_DEF_ SG_ \"X\" INT 0 9;\nBA_ \"X\" SG_ 1 S 3;\nVAL_ 1 S 0 \"Off\" ;\n",
        "BU_: A\nBO_ 2 M2: 8 A\n SG_ T : 99999999999|8@1+ (1,0) [0|0] \"\" A\n"
        "BO_ 3 M3: 8 A\n SG_ U : 0|8@1+ (1,0) [0|0] \"\" A\nCM_ BO_ 3 \"after the kept one\";\n",
        "BO_ 5 M: 8 Sender\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" Receiver\nBO_TX_BU_ 5 : Other;\n",
        "BU_: A\nVAL_TABLE_ T 1 \"one\" 0 \"zero\";\nEV_ E: 0 [0|1] \"\" 0 1 DUMMY_NODE_VECTOR0 A;\n"
        "SIG_GROUP_ 1 G 1 : S;\nBA_DEF_REL_ BU_SG_REL_ \"R\" INT 0 1;\n// a remark\n",
    };
    for (const char* text : cases)
        EXPECT_GT(ExpectSameNumbers(text, text), 3u) << text;
    for (const std::filesystem::path& path : CorpusFiles(PELMORA_CORPUS_DIR)) {
        std::string contents;
        ASSERT_TRUE(AtomicFile::ReadAll(path.string(), contents, nullptr));
        ExpectSameNumbers(contents, path.string());
    }
}

} // namespace
