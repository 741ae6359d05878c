#pragma once

#include <QString>

class CDBCDataElementManager;
class FileDialogs;
class QWidget;

// Hands the open database to a plug-in library the user picks.
class PluginHandOff {
public:
    enum class Result { Cancelled, LoadFailed, InitMissing, ShowMissing, Done };

    // Filter of the library dialog, for this platform.
    static QString FileFilter();
    // Proposed file: the sample plug-in's name in the current directory.
    static QString ProposedPath();

    // Asks for the library, loads it, calls its two exports and unloads it; the
    // failures are shown in message boxes.
    static Result Run(CDBCDataElementManager& manager, FileDialogs& dialogs, QWidget* parent);
    // The same without the dialog.
    static Result RunLibrary(const QString& libraryPath, CDBCDataElementManager& manager);
};
