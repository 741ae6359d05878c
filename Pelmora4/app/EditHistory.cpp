#include "EditHistory.h"

namespace {
// Fast compression: a step on a large database must stay quick, and DBC text shrinks
// about tenfold even so.
constexpr int kCompressionLevel = 1;
} // namespace

std::string EditState::Text() const
{
    if (raw)
        return std::string(dbc.constData(), size_t(dbc.size()));
    const QByteArray text = qUncompress(dbc);
    return std::string(text.constData(), size_t(text.size()));
}

size_t EditState::Bytes() const
{
    return sizeof(*this) + size_t(dbc.capacity()) + placement.Bytes() + size_t(stepText.capacity()) * 2;
}

QByteArray EditState::Compress(std::string_view text)
{
    return qCompress(reinterpret_cast<const uchar*>(text.data()), qsizetype(text.size()), kCompressionLevel);
}

void EditHistory::Reset(EditState initial)
{
    m_states.clear();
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
        state.modelVersion = m_nextVersion++;
    } else {
        state.modelVersion = previous.modelVersion;
        state.dbc = previous.dbc; // shared, not copied
        state.raw = previous.raw;
    }
    m_states.push_back(std::move(state));
    m_current = int(m_states.size()) - 1;
    Trim();
}

void EditHistory::Trim()
{
    // Bytes() walks the history; shared texts are counted once per state, which only
    // makes the estimate cautious.
    while (StepCount() > kMaxSteps || (StepCount() > kMinSteps && Bytes() > kMemoryBudget)) {
        m_states.pop_front();
        --m_current;
    }
}

QString EditHistory::UndoText() const
{
    return CanUndo() ? m_states[size_t(m_current)].stepText : QString();
}

QString EditHistory::RedoText() const
{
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
    size_t bytes = 0;
    for (const EditState& state : m_states)
        bytes += state.Bytes();
    return bytes;
}
