#pragma once

#include "TextChunks.h"

#include "diagram/DiagramPlacement.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <string_view>

// One state of the document in the undo history: the model as DBC text (the writer and
// reader give back an equal model), the diagram's placement, and the name of the step that
// led to it. The text is kept in pieces shared with the other states.
struct EditState {
    TextChunks::Chunks dbc; // the DBC text in pieces, unless `raw`
    QByteArray rawText;     // the first state keeps the opened file's bytes as they were
    bool raw = false;
    int modelVersion = 0; // equal versions hold equal model text
    // Reading a node list always adds the placeholder node "Vector__XXX"; a model made in
    // the program may have none, and then the one the reading added goes again.
    bool hasPlaceholderNode = true;
    TextChunks::Chunks placement; // DiagramPlacement::ToText, in pieces
    QString stepText;

    std::string Text() const;
    DiagramPlacement Placement() const { return DiagramPlacement::FromText(TextChunks::Join(placement)); }
    // Bytes of this state's own, without the pieces (counted by the history).
    size_t OwnBytes() const;
};

// The undo history of one document: a list of states with the current one, and the state
// last saved. Undo and redo move along the list; a new step drops the states after the
// current one. At least kMinSteps steps are kept; older ones go once the history holds
// more than kMemoryBudget bytes (or kMaxSteps steps).
class EditHistory {
public:
    static constexpr int kMinSteps = 100;
    static constexpr int kMaxSteps = 1000;
    static constexpr size_t kMemoryBudget = size_t(128) * 1024 * 1024;

    // Starts anew with one state (open, new): nothing to undo, that state is saved.
    void Reset(EditState initial);
    // The text in the history's shared pieces, for a state to be pushed.
    TextChunks::Chunks StoreText(std::string_view text) { return m_chunks.Store(text); }
    // A step to a new state; picture-only steps keep the current model version.
    void Push(EditState state, bool modelChanged);
    bool CanUndo() const { return m_current > 0; }
    bool CanRedo() const { return m_current + 1 < int(m_states.size()); }
    // Names of the step an undo / a redo would take back / do again.
    QString UndoText() const;
    QString RedoText() const;
    // Moves one state back / forward and returns the state to show.
    const EditState& Undo();
    const EditState& Redo();
    const EditState& Current() const { return m_states[size_t(m_current)]; }
    bool IsEmpty() const { return m_states.empty(); }

    void MarkSaved();
    // The saved file is none of the states (a recovery copy was restored).
    void ForgetSaved() { m_savedVersion = -1; }
    // Whether the current model text is the one last saved (or opened).
    bool ModelIsSaved() const;
    int StepCount() const { return int(m_states.size()) - 1; }
    size_t Bytes() const;

private:
    void Trim();

    TextChunks m_chunks;
    std::deque<EditState> m_states;
    int m_current = -1;
    int m_savedVersion = 0; // -1: the saved state is no longer in the history
    int m_nextVersion = 1;
};
