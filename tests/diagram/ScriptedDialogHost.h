#pragma once

#include "diagram/CMSGViewElement.h"
#include "diagram/CPelmora4View.h"
#include "editors/SignalEditTarget.h"
#include "model/CMSGData.h"
#include "model/CSIGData.h"

#include <QStringList>

#include <functional>
#include <vector>

// The dialogs as a test wants them, without a window: a new signal's dialog OK or
// cancelled, the edit dialogs changing what the test says; everything else goes to the
// view. Install it as the container's host.
class ScriptedDialogHost : public DiagramHost {
public:
    explicit ScriptedDialogHost(CPelmora4View& view)
        : m_view(view)
    {
    }
    CDBCElement* AddElement(int kind, CDBCElement* model) override { return m_view.AddElement(kind, model); }
    void SetModified(const QString& text, EditEffect effect) override
    {
        steps << text;
        m_view.SetModified(text, effect);
    }
    void DiagramSizeChanged() override { m_view.DiagramSizeChanged(); }
    void RemoveTreeItem(CDBCElement* element) override { m_view.RemoveTreeItem(element); }
    void ShowMessage(const QString& text) override { shown << text; }
    void ShowStatus(const QString& text) override { statuses << text; }
    bool EditNewSignal(const SignalEditTarget& target) override
    {
        targets.push_back(target);
        return acceptNew;
    }
    bool EditSignal(const SignalEditTarget& target) override
    {
        targets.push_back(target);
        if (editSignal)
            editSignal(*target.signal);
        return bool(editSignal);
    }
    void BeginInPlaceEdit(int which, const LRect& rect, const QString& text) override
    {
        m_view.BeginInPlaceEdit(which, rect, text);
    }
    QString EndInPlaceEdit() override { return m_view.EndInPlaceEdit(); }
    bool InPlaceEditOpen() const override { return m_view.InPlaceEditOpen(); }
    // The new multiplexer value dialog: answers `muxAnswer`, or cancels when it is -1.
    bool AskNewMuxValue(const std::vector<int>& used, int64_t largest, int& value) override
    {
        askedUsed = used;
        askedLargest = largest;
        ++asked;
        if (muxAnswer < 0)
            return false;
        value = muxAnswer;
        return true;
    }
    bool EditMessage(CMSGViewElement* element) override
    {
        if (editMessage)
            editMessage(*static_cast<CMSGData*>(element->m_element));
        return bool(editMessage);
    }

    bool acceptNew = true;
    int muxAnswer = -1;
    int asked = 0;
    std::vector<int> askedUsed;
    int64_t askedLargest = 0;
    std::function<void(CSIGData&)> editSignal;
    std::function<void(CMSGData&)> editMessage;
    std::vector<SignalEditTarget> targets;
    QStringList steps, shown, statuses;

private:
    CPelmora4View& m_view;
};
