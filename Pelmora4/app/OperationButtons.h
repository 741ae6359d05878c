#pragma once

class CDBCDataElementManager;
class CViewElementContain;

// Which element-creation buttons of the operation pane can be used, from the state of
// the database and the diagram.
struct OperationButtons {
    bool node = false;            // a database is open or new
    bool normalMessage = false;   // a node to send it
    bool multiSendMessage = false; // two nodes to send it
    bool normalSignal = false;    // a message to hold it
    bool muxSwitchSignal = false; // a message without a multiplexer switch
    bool muxSwitchedSignal = false; // a switch to be under

    // No model (no active view): every button disabled.
    static OperationButtons For(const CDBCDataElementManager* model, const CViewElementContain* diagram);
    // The state of the button of a creation command.
    bool Enabled(int command) const;
};
