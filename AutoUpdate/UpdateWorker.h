#pragma once

#include "Downloader.h"
#include "InstallSettings.h"

#include <QThread>

// The thread of one press of "更新": it takes the download address from the installation
// settings, puts the program file into the current working directory and ends with the
// download. Connect to downloader() before start().
class UpdateWorker : public QThread
{
    Q_OBJECT

public:
    explicit UpdateWorker(const InstallSettings &settings, QObject *parent = nullptr);

    Downloader &downloader() { return m_downloader; }

    // The main program's file in the working directory, where the main program started
    // the updater from.
    static QString programPathInWorkingDirectory();

protected:
    void run() override;

private:
    InstallSettings m_settings;
    Downloader m_downloader;
};
