#pragma once

#include <QString>

// The visual styles of the commands 205 to 219: a Qt style and a palette each. The
// Office 2007 commands 211 to 214 keep the colour scheme last chosen with 215 to 218.
class VisualStyles {
public:
    // Applies the style of the command to the whole application.
    void Apply(int id);
    // Name of the Qt style and the window colour the command gives (for tests).
    static QString StyleName(int id);
    int Office2007Scheme() const { return m_office2007Scheme; }

private:
    int m_office2007Scheme = 215;
};
