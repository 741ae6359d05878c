#pragma once

#include <QIcon>

// The updater's icon, drawn rather than shipped as an image: a download arrow on a
// rounded tile, in the sizes window managers ask for.
class ProgramIcon
{
public:
    static QIcon create();
};
