#pragma once

#include "editors/SignalDiagramLink.h"

class CViewElementContain;

// The diagram's side of the message editor: a signal changed, deleted or moved to
// another multiplexer value in the editor is followed by its element at once, so the
// picture behind the editor never shows a signal that is gone.
class DiagramSignalLink : public SignalDiagramLink {
public:
    explicit DiagramSignalLink(CViewElementContain& container) : m_container(container) { }

    void SignalChanged(CSIGData& signal) override;
    bool MayDeleteSignal(CSIGData& signal) override;
    void DeleteSignal(CSIGData& signal) override;
    bool MoveSignalToMuxValue(CSIGData& signal, int value) override;
    std::vector<CSIGData*> SignalOrder(const CMSGData& message) override;

private:
    CViewElementContain& m_container;
};
