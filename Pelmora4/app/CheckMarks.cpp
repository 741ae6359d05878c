/*
 * Carries the result of a database check over to the diagram by setting the display state of each
 * affected element's first view. Flags from the previous run are removed before new ones are set,
 * since one element can appear in several findings and clearing in between would lose marks.
 */
#include "CheckMarks.h"

#include "diagram/CDBCElementDrawBase.h"
#include "model/CDBCDataElementManager.h"

namespace {

// Accepts a null element and one without a view; both are skipped.
void SetFirstViewState(CDBCElement* element, int state)
{
    if (CDBCElementDrawBase* drawn = element ? element->GetFirstView() : nullptr)
        drawn->SetState(state);
}

template <typename Elements>
void ClearFlags(const Elements& elements)
{
    for (CDBCElement* element : elements) {
        CDBCElementDrawBase* drawn = element->GetFirstView();
        // Only flagged views go back to normal, so other states, such as search hits, survive a
        // check.
        if (drawn && drawn->m_displayState == DISPLAY_FLAGGED)
            drawn->SetState(DISPLAY_NORMAL);
    }
}

} // namespace

void ShowCheckMarks(CDBCDataElementManager& manager, const std::vector<CheckFinding>& findings)
{
    ClearFlags(manager.m_nodes);
    ClearFlags(manager.m_messages);
    ClearFlags(manager.m_signals);
    for (const CheckFinding& finding : findings) {
        switch (finding.kind) {
        case CheckFinding::Kind::DuplicateNodeName:
        case CheckFinding::Kind::DuplicateMessageId:
            SetFirstViewState(finding.element, DISPLAY_FLAGGED);
            // Both sides of a duplicate are flagged, as either could be the one to change.
            SetFirstViewState(finding.other, DISPLAY_FLAGGED);
            break;
        case CheckFinding::Kind::BadMessageLength:
            SetFirstViewState(finding.element, DISPLAY_FLAGGED);
            break;
        case CheckFinding::Kind::SignalOverlap:
        case CheckFinding::Kind::SignalOutsideMessage:
        case CheckFinding::Kind::SignalRangeInverted:
            // Signals are drawn by their model's overlap flag; a signal that does not fit
            // has no element at all.
            break;
        }
    }
}
