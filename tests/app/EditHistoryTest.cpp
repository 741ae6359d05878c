// The undo history as plain logic: moving along the states, the saved state, dropping
// redo steps, and the bound on its size.
#include "app/EditHistory.h"

#include <gtest/gtest.h>

namespace {

EditHistory* g_history = nullptr; // the history the states are made for

EditState State(const std::string& text, const char* step = "")
{
    EditState state;
    state.dbc = g_history->StoreText(text);
    state.stepText = QString::fromUtf8(step);
    return state;
}

TEST(EditHistory, UndoRedoAndTheSavedState)
{
    EditHistory history;
    g_history = &history;
    history.Reset(State("A"));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.ModelIsSaved());
    history.Push(State("B", "b"), true);
    history.Push(State("B", "picture"), false); // the picture alone changed
    EXPECT_EQ(history.Current().Text(), "B");
    EXPECT_FALSE(history.ModelIsSaved());
    EXPECT_EQ(history.UndoText(), QStringLiteral("picture"));
    history.MarkSaved();
    EXPECT_TRUE(history.ModelIsSaved());

    EXPECT_EQ(history.Undo().Text(), "B"); // before the picture step: same model, still saved
    EXPECT_TRUE(history.ModelIsSaved());
    EXPECT_EQ(history.Undo().Text(), "A");
    EXPECT_FALSE(history.ModelIsSaved());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.RedoText(), QStringLiteral("b"));
    EXPECT_EQ(history.Redo().Text(), "B");
    EXPECT_TRUE(history.ModelIsSaved());

    // A new step drops the picture step that could be redone.
    history.Push(State("C", "c"), true);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.StepCount(), 2);
    EXPECT_FALSE(history.ModelIsSaved());
    history.Reset(State("D"));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

TEST(EditHistory, KeepsAtLeastTheMinimumOfStepsAndForgetsTheOldestBeyondTheBudget)
{
    EditHistory history;
    g_history = &history;
    history.Reset(State("start"));
    // Incompressible texts of 2 MB: 100 of them are more than the budget.
    std::string big(2 * 1024 * 1024, 'x');
    unsigned seed = 1;
    for (int step = 0; step < EditHistory::kMinSteps + 20; ++step) {
        for (char& c : big)
            c = char((seed = seed * 1103515245u + 12345u) >> 24);
        history.Push(State(big), true);
    }
    EXPECT_EQ(history.StepCount(), EditHistory::kMinSteps);
    EXPECT_GT(history.Bytes(), EditHistory::kMemoryBudget);
    // Small steps are all kept, up to the hard limit.
    history.Reset(State("start"));
    for (int step = 0; step < EditHistory::kMaxSteps + 5; ++step)
        history.Push(State("text " + std::to_string(step)), true);
    EXPECT_EQ(history.StepCount(), EditHistory::kMaxSteps);
    EXPECT_FALSE(history.ModelIsSaved()); // the saved state was forgotten, never matched again
}

// Steps that change one line of a large text share every other piece of it.
TEST(EditHistory, StatesShareTheUnchangedPiecesOfTheText)
{
    EditHistory history;
    g_history = &history;
    std::string text;
    for (int line = 0; line < 100000; ++line)
        text += "BO_ " + std::to_string(line) + " Message" + std::to_string(line) + ": 8 Node\n";
    history.Reset(State(text));
    const size_t one = history.Bytes();
    for (int step = 0; step < 100; ++step) {
        std::string changed = text;
        changed.replace(changed.find("Message" + std::to_string(step * 997) + ":"), 7, "Renamed");
        history.Push(State(changed), true);
        ASSERT_EQ(history.Current().Text(), changed);
    }
    EXPECT_LT(history.Bytes(), one * 4); // not 100 copies
    EXPECT_EQ(history.Undo().Text().size(), text.size());
}

// The pieces give back the text byte for byte, whatever its lengths and line ends; two
// texts that differ in one byte of a piece never share that piece.
TEST(TextChunksTest, TextsComeBackByteForByte)
{
    const std::string texts[] = {"", "A", "1234567", "12345678", "123456789\n", "no line end at all",
        "\n\n\n", std::string(70000, 'x') + "\nshort\n", std::string(3, '\0') + "nul\n"};
    TextChunks chunks;
    for (const std::string& text : texts)
        EXPECT_EQ(TextChunks::Join(chunks.Store(text)), text) << text.size();
    std::string longText;
    for (int line = 0; line < 20000; ++line)
        longText += "SG_ Signal" + std::to_string(line) + " : 0|8@1+ (1,0) [0|255] \"\" Node\n";
    for (size_t at : {size_t(0), size_t(7), size_t(8), longText.size() / 2, longText.size() - 2}) {
        std::string changed = longText;
        changed[at] = changed[at] == 'Z' ? 'Y' : 'Z';
        EXPECT_EQ(TextChunks::Join(chunks.Store(changed)), changed) << at;
    }
    EXPECT_EQ(TextChunks::Join(chunks.Store(longText)), longText);
}

} // namespace
