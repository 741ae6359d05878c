#pragma once

#include <QString>

// State a command's menu item or button should show.
struct CCmdUI {
    bool enabled = true;
    bool checked = false;
    QString tooltip; // empty: the command's own tooltip
};

// Something a numbered command can be routed to. The frame offers each command to the
// view, the document, itself and the application, in that order; the first target that
// handles it ends the route. A command that no target handles is disabled.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Runs the command and returns true when this target handles it.
    virtual bool OnCmdMsg(int /*id*/) { return false; }
    // Fills the state and returns true when this target handles the command.
    virtual bool OnUpdateCmdUI(int /*id*/, CCmdUI& /*ui*/) { return false; }
};
