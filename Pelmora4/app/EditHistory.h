#pragma once

#include "diagram/DiagramPlacement.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <string_view>

// One state of the document in the undo history: the model as DBC text (compressed;
// the writer and reader give back an equal model), the diagram's placement, and the name
// of the step that led to it. States of picture-only steps share the previous text.
struct EditState {
    QByteArray dbc;       // the DBC text, compressed unless `raw`
    bool raw = false;     // the first state keeps the opened file's bytes as they were
    int modelVersion = 0; // equal versions hold equal model text
    // Reading a node list always adds the placeholder node "Vector__XXX"; a model made in
    // the program may have none, and then the one the reading added goes again.
    bool hasPlaceholderNode = true;
    DiagramPlacement placement;
    QString stepText;

    std::string Text() const;
    size_t Bytes() const;
    static QByteArray Compress(std::string_view text);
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

    std::deque<EditState> m_states;
    int m_current = -1;
    int m_savedVersion = 0; // -1: the saved state is no longer in the history
    int m_nextVersion = 1;
};
