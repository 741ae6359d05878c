#pragma once

#include <QApplication>

// The updater program: shows its one dialog modally; closing the dialog ends the program.
class CPelmoraUpdateApp : public QApplication
{
    Q_OBJECT

public:
    CPelmoraUpdateApp(int &argc, char **argv);

    int run();
};
