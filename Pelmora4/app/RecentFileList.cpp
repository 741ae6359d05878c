/*
 * Keeps a newest-first list without duplicates: Add removes a file's earlier entry, puts it in
 * front and trims the end.
 */
#include "RecentFileList.h"

#include <QFileInfo>

namespace {

// The canonical path is empty for a file that does not exist; such an entry is compared by its
// absolute path.
QString Normal(const QString& path)
{
    QFileInfo info(path);
    QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

int RecentFileList::IndexOf(const QString& path) const
{
    const QString wanted = Normal(path);
    for (int i = 0; i < m_files.size(); ++i) {
        if (Normal(m_files[i]) == wanted)
            return i;
    }
    return -1;
}

void RecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    Remove(path);
    m_files.prepend(QFileInfo(path).absoluteFilePath());
    while (m_files.size() > m_capacity)
        m_files.removeLast();
}

void RecentFileList::Remove(const QString& path)
{
    for (int i = IndexOf(path); i >= 0; i = IndexOf(path))
        m_files.removeAt(i);
}

void RecentFileList::SetFiles(const QStringList& files)
{
    m_files.clear();
    // Added backwards, so the first ends in front: A to E with capacity 4 leaves A, B, C, D.
    for (auto it = files.crbegin(); it != files.crend(); ++it)
        Add(*it);
}
