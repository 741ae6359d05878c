#pragma once

#include <QString>
#include <QStringList>

// The most recently opened or saved files, newest first, at most `capacity`.
class RecentFileList {
public:
    explicit RecentFileList(int capacity = 4) : m_capacity(capacity) { }

    void Add(const QString& path);
    void Remove(const QString& path);
    void SetFiles(const QStringList& files);
    const QStringList& Files() const { return m_files; }

private:
    int IndexOf(const QString& path) const;

    int m_capacity;
    QStringList m_files;
};
