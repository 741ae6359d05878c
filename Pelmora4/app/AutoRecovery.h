#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class CPelmora4Doc;

// Keeps a recovery copy of a modified document: at an interval the model is written to
// a file of this process in the recovery folder, together with the document's path.
// The copy goes when the document is saved, replaced or closed normally. A copy whose
// process has ended without removing it is offered at the next start.
//
// The folder must be the user's own and closed to others; otherwise the copies go to a
// private folder beside it and FolderNotice() says so. Only the user's own copies (plain
// files, no symlinks) are offered.
class AutoRecovery : public QObject {
public:
    struct Leftover {
        QString copyFile;     // the DBC text written at the last auto-save
        QString originalPath; // the document's path then (empty: never saved)
        QString baseName;     // the recovery files' name without extension
    };

    AutoRecovery(CPelmora4Doc& document, const QString& folder, int intervalMs, QObject* parent = nullptr);
    ~AutoRecovery() override;

    // A copy left by a program that ended without cleaning up, if any; it is locked for
    // this process until Discard.
    std::optional<Leftover> FindLeftover();
    void Discard(const Leftover& leftover);

    // Writes the copy of a modified document, or removes the copy of an unmodified one.
    void SaveNow();
    // Removes this process's copy (the document was closed normally).
    void RemoveOwnCopy();
    QString OwnCopyFile() const;
    // The folder the copies go to.
    QString Folder() const { return m_folder; }
    // Why the folder given was not used, empty when it was.
    QString FolderNotice() const { return m_folderNotice; }

private:
    QString BasePath(const QString& baseName) const;

    CPelmora4Doc& m_document;
    QString m_folder;
    QString m_folderNotice;
    QString m_ownBase;
    std::unique_ptr<QLockFile> m_ownLock;
    std::unique_ptr<QLockFile> m_leftoverLock;
    QTimer m_timer;
};
