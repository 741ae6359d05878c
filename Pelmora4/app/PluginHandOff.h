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
    // Proposed file: the library loaded last in this run, nothing before. (A library
    // someone left in the working folder must not be one Enter away.)
    static QString ProposedPath();
    // Forgets the library loaded last (tests start afresh).
    static void ForgetLastLoaded();

    // Asks for the library, loads it, calls its two exports and unloads it; the
    // failures are shown in message boxes.
    static Result Run(CDBCDataElementManager& manager, FileDialogs& dialogs, QWidget* parent);
    // The same without the dialog.
    static Result RunLibrary(const QString& libraryPath, CDBCDataElementManager& manager);
};
