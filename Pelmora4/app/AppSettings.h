#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QSettings;

// The per-user settings of Pelmora4: section "Settings" (the visual style
// "ApplicationLook", the saved window layout, the DBC text encoding) and the recent
// file list. Tests give it a file of their own.
class AppSettings {
public:
    static constexpr int kDefaultLook = 210;
    static constexpr int kRecentFileCount = 4;

    // The user's settings store of the platform.
    AppSettings();
    // An ini file (tests, portable use).
    explicit AppSettings(const QString& iniFile);
    ~AppSettings();

    int ApplicationLook() const;
    void SetApplicationLook(int look);

    QStringList RecentFiles() const;
    void SetRecentFiles(const QStringList& files);

    QByteArray WindowGeometry() const;
    QByteArray WindowState() const;
    void SetWindowLayout(const QByteArray& geometry, const QByteArray& state);

    // Name of the DBC files' code page; empty: the system locale's.
    QString DbcEncoding() const;
    void SetDbcEncoding(const QString& name);

    // Minutes between auto-saves of a modified document (at least 1).
    int AutoSaveMinutes() const;

    // Largest DBC file opened, in megabytes ("MaxDbcFileMB"; 1 up to kLargestMaxDbcFileMB,
    // any other value: the default).
    static constexpr int64_t kDefaultMaxDbcFileMB = 1024;
    static constexpr int64_t kLargestMaxDbcFileMB = int64_t{1} << 30; // far beyond any memory
    int64_t MaxDbcFileMB() const;

    QSettings& Store() { return *m_settings; }

private:
    std::unique_ptr<QSettings> m_settings;
};
