/*
 * Keeps the document's undo states in a deque with an index to the current one. Push cuts off the
 * redo tail, appends the new state and trims the oldest ones; Undo and Redo only move the index.
 * Whether the model is saved is decided by comparing version numbers, not text. Reset must come
 * first, since Push does nothing on an empty history and Current needs a state.
 */
#include "EditHistory.h"

#include <unordered_set>

std::string EditState::Text() const
{
    if (raw)
        return std::string(rawText.constData(), size_t(rawText.size()));
    return TextChunks::Join(dbc);
}

size_t EditState::OwnBytes() const
{
    // Counts capacity rather than size, as that is what is allocated; a QString takes two bytes
    // per character unit.
    return sizeof(*this) + dbc.capacity() * sizeof(TextChunks::Chunk) + size_t(rawText.capacity())
        + placement.capacity() * sizeof(TextChunks::Chunk) + size_t(stepText.capacity()) * 2;
}

void EditHistory::Reset(EditState initial)
{
    m_states.clear();
    // Pruned after the states are cleared, when they no longer hold their pieces.
    m_chunks.Prune();
    initial.modelVersion = 0;
    m_states.push_back(std::move(initial));
    m_current = 0;
    m_savedVersion = 0;
    m_nextVersion = 1;
}

void EditHistory::Push(EditState state, bool modelChanged)
{
    if (m_states.empty())
        return;
    m_states.erase(m_states.begin() + m_current + 1, m_states.end());
    const EditState& previous = m_states.back();
    if (modelChanged) {
        // Version numbers are not reused until Reset. After saving version 2, undoing to 1 and
        // pushing, the new state gets 3 and cannot pass for the saved one.
        state.modelVersion = m_nextVersion++;
    } else {
        state.modelVersion = previous.modelVersion;
        state.dbc = previous.dbc; // shared, not copied
        state.rawText = previous.rawText;
        state.raw = previous.raw;
    }
    m_states.push_back(std::move(state));
    m_current = int(m_states.size()) - 1;
    Trim();
}

void EditHistory::Trim()
{
    bool dropped = false;
    // Above 1000 steps the oldest always go; between 101 and 1000 only while over the memory
    // budget.
    while (StepCount() > kMaxSteps || (StepCount() > kMinSteps && Bytes() > kMemoryBudget)) {
        m_states.pop_front();
        // Indexes shift down by one when the front state goes, so m_current moves along to stay on
        // the same state.
        --m_current;
        dropped = true;
    }
    if (dropped)
        m_chunks.Prune();
}

QString EditHistory::UndoText() const
{
    return CanUndo() ? m_states[size_t(m_current)].stepText : QString();
}

QString EditHistory::RedoText() const
{
    // A state stores the name of the step that led to it, so redo reads the next state while undo
    // reads the current one.
    return CanRedo() ? m_states[size_t(m_current) + 1].stepText : QString();
}

const EditState& EditHistory::Undo()
{
    if (CanUndo())
        --m_current;
    return Current();
}

const EditState& EditHistory::Redo()
{
    if (CanRedo())
        ++m_current;
    return Current();
}

void EditHistory::MarkSaved()
{
    if (!m_states.empty())
        m_savedVersion = Current().modelVersion;
}

bool EditHistory::ModelIsSaved() const
{
    return !m_states.empty() && Current().modelVersion == m_savedVersion;
}

size_t EditHistory::Bytes() const
{
    // Every piece once, however many states share it.
    std::unordered_set<const QByteArray*> counted;
    size_t bytes = 0;
    for (const EditState& state : m_states) {
        bytes += state.OwnBytes();
        for (const TextChunks::Chunks* pieces : {&state.dbc, &state.placement}) {
            for (const TextChunks::Chunk& chunk : *pieces) {
                if (counted.insert(chunk.get()).second)
                    bytes += sizeof(QByteArray) + size_t(chunk->capacity());
            }
        }
    }
    return bytes;
}
