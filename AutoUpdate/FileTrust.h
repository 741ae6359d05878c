#pragma once

#include <QString>

#include <sys/stat.h>

// Which files and folders the updater may rely on. It often runs as root from a folder
// other users can reach; what they could have written must not steer it.
namespace FileTrust {

// Whether users other than the running one (and root) may rename or remove files in the
// folder, and could so swap a file of ours for something of theirs. A folder with the
// sticky bit owned by root or the running user passes: others may add files there but
// not touch those of someone else.
bool othersMayChange(const struct stat &folder);

// Whether the folder open as `folderFd` and every folder above it, up to the root, pass
// othersMayChange(): no one else can swap the folder, or one above it, for another.
bool folderAndParentsSafe(int folderFd);

// Whether a file next to the program may be read as ours: a plain file (not a symlink)
// owned by root or the running user, writable by neither its group nor others, in a
// folder that passes folderAndParentsSafe(). False when the file is missing.
bool isTrustedFile(const QString &path);

} // namespace FileTrust
