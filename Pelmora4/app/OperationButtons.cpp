/*
 * Works out which add commands make sense for the current model and diagram. For computes one flag
 * per command from what already exists, and Enabled maps a command id to its flag. The flags are a
 * snapshot, so For must run again after the model or diagram changes.
 */
#include "OperationButtons.h"

#include "common/CommandIds.h"
#include "diagram/CBusViewElement.h"
#include "diagram/CViewElementContain.h"
#include "model/CDBCDataElementManager.h"

#include <algorithm>

namespace {

// Nodes a new message could be docked under: those on the bus, or, while the bus has
// none, the nodes still floating.
size_t NodesToSendFrom(const CViewElementContain* diagram)
{
    if (!diagram)
        return 0;
    // Once a node is on the bus, floating ones no longer count: one docked and three floating give
    // 1, which is too few for a multi-send message.
    if (diagram->m_busElement && !diagram->m_busElement->m_children.empty())
        return diagram->m_busElement->m_children.size();
    return static_cast<size_t>(std::count_if(diagram->m_floating.begin(), diagram->m_floating.end(),
        [](const CDBCElementDrawBase* element) { return element->GetDrawKind() == 1; }));
}

} // namespace

OperationButtons OperationButtons::For(const CDBCDataElementManager* model, const CViewElementContain* diagram)
{
    OperationButtons buttons;
    if (!model)
        return buttons;
    buttons.node = model->m_bus != nullptr;
    const size_t senders = NodesToSendFrom(diagram);
    buttons.normalMessage = senders >= 1;
    buttons.multiSendMessage = senders >= 2;
    buttons.normalSignal = !model->m_messages.empty();
    // True while at least one message still lacks a switch signal; without messages it is false.
    buttons.muxSwitchSignal = std::any_of(model->m_messages.begin(), model->m_messages.end(),
        [](const CMSGData* message) { return message->FindSwitchSignal() == nullptr; });
    // One switch signal anywhere in the model is enough.
    buttons.muxSwitchedSignal = std::any_of(model->m_signals.begin(), model->m_signals.end(),
        [](const CSIGData* signal) { return signal->m_muxRole == MUX_SWITCH; });
    return buttons;
}

bool OperationButtons::Enabled(int command) const
{
    switch (command) {
    case Cmd::AddNode:
        return node;
    case Cmd::AddNormalMessage:
        return normalMessage;
    case Cmd::AddMultiSendMessage:
        return multiSendMessage;
    case Cmd::AddNormalSignal:
        return normalSignal;
    case Cmd::AddMuxSwitchSignal:
        return muxSwitchSignal;
    case Cmd::AddMuxSwitchedSignal:
        return muxSwitchedSignal;
    default:
        // Commands not handled here are reported as disabled.
        return false;
    }
}
