#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// The string table of the commands: what a command says in a menu, in the status bar
// while it is hot, and in its tooltip, and its keyboard accelerators.
struct CommandText {
    QString menuText; // text of its menu item (may hold an & mnemonic)
    QString prompt;   // status bar text while the item or button is hot
    QString tooltip;  // tooltip and toolbar label
};

namespace CommandTexts {

// Texts of the command; empty texts for numbers the table does not know.
CommandText For(int id);
// Accelerators of the command (table 128); empty for most commands.
QList<QKeySequence> Accelerators(int id);
// Every command number that has an accelerator.
QList<int> CommandsWithAccelerators();

} // namespace CommandTexts
