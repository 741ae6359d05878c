#pragma once

#include <QString>

#include <sys/stat.h>

// Which files and folders the program may rely on. Other users may reach the program's
// folder or a shared data folder; what they could have written must not steer it.
namespace FileTrust {

// Whether users other than the running one (and root) may rename or remove files in the
// folder. A folder with the sticky bit owned by root or the running user passes: others
// may add files there but not touch those of someone else.
bool OthersMayChange(const struct stat& folder);

// Whether the folder open as `folderFd` and every folder above it, up to the root, pass
// OthersMayChange(): no one else can swap the folder, or one above it, for another.
bool FolderAndParentsSafe(int folderFd);

// Whether a file may be read or run as the installation's: a plain file (not a symlink)
// owned by root or the running user, writable by neither its group nor others, in a
// folder that passes FolderAndParentsSafe(). False when the file is missing.
bool IsTrustedFile(const QString& path);

// Whether a folder is the running user's own: a real folder (not a symlink) the user
// owns that neither its group nor others may write to.
bool IsPrivateFolder(const QString& path);

} // namespace FileTrust
