#pragma once

class CDBCElement;

// Display states of a diagram element.
enum DisplayState : int {
    DISPLAY_NORMAL = 1,
    DISPLAY_FOUND = 2,    // hit of the frame's element search
    DISPLAY_SELECTED = 3, // selected in the diagram or the element tree
    DISPLAY_FLAGGED = 4,  // flagged by the database check
};

// Base of every drawable diagram element: the model element it shows and its display
// state. Drawing and interaction come with the diagram elements themselves.
class CDBCElementDrawBase {
public:
    explicit CDBCElementDrawBase(CDBCElement* element) : m_element(element) { }
    virtual ~CDBCElementDrawBase() = default;
    CDBCElementDrawBase(const CDBCElementDrawBase&) = delete;
    CDBCElementDrawBase& operator=(const CDBCElementDrawBase&) = delete;

    CDBCElement* m_element; // not owned
    int m_displayState = DISPLAY_NORMAL;

    void SetState(int state) { m_displayState = state; }
};
