/*
 * Judges from ownership and permission bits whether users other than the running one and root
 * could alter a file or swap a folder on its way. IsTrustedFile opens the containing folder once,
 * has FolderAndParentsSafe walk from that descriptor up to the root, and looks the file up through
 * the same descriptor. Each folder on the way goes through OthersMayChange. When something cannot
 * be determined, the answer is the cautious one.
 */
#include "FileTrust.h"

#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// An empty result means the name could not be found.
std::string UserName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return found->pw_name;
}

// Whether the group may hold users other than the running one: only the user's own
// primary group listing no one else counts as private.
bool GroupHasOthers(gid_t gid)
{
    if (gid != ::getegid())
        return true;
    std::vector<char> buffer(65536);
    group entry {};
    group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return true;
    // Group members are listed by name, so the running user's name is needed; if it is unknown,
    // any listed member counts as someone else.
    const std::string me = UserName(::geteuid());
    for (char** member = found->gr_mem; *member; ++member) {
        if (me.empty() || me != *member)
            return true;
    }
    return false;
}

bool OwnedByUsOrRoot(const struct stat& info)
{
    return info.st_uid == ::geteuid() || info.st_uid == 0;
}

} // namespace

namespace FileTrust {

// The owner test must come before the sticky bit, because a folder's owner can remove entries
// despite that bit. A root-owned folder with mode 1777 passes; with 0777 it does not.
bool OthersMayChange(const struct stat& folder)
{
    if (!OwnedByUsOrRoot(folder))
        return true; // its owner may always give itself write permission
    if (folder.st_mode & S_ISVTX)
        return false;
    if (folder.st_mode & S_IWOTH)
        return true;
    return (folder.st_mode & S_IWGRP) && GroupHasOthers(folder.st_gid);
}

bool FolderAndParentsSafe(int folderFd)
{
    struct stat current {};
    if (::fstat(folderFd, &current) != 0 || !S_ISDIR(current.st_mode) || OthersMayChange(current))
        return false;
    // Up through "..": the folders above the one actually open, whatever path led there.
    int fd = ::dup(folderFd);
    for (int depth = 0; fd >= 0 && depth < 4096; ++depth) {
        // Opening ".." relative to the descriptor climbs from the folder actually open, without
        // resolving the path again.
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
        struct stat above {};
        if (fd < 0 || ::fstat(fd, &above) != 0)
            break;
        // Device and inode together identify a folder; equal pairs mean ".." led back to the same
        // one.
        if (above.st_dev == current.st_dev && above.st_ino == current.st_ino) {
            ::close(fd);
            return true; // the root is its own parent
        }
        if (OthersMayChange(above))
            break;
        current = above;
    }
    // Leaving the loop by break may leave a descriptor open, and every such exit counts as
    // failure.
    if (fd >= 0)
        ::close(fd);
    return false;
}

bool IsTrustedFile(const QString& path)
{
    const QFileInfo info(path);
    const int folderFd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    struct stat file {};
    // Not following a symlink makes it fail the regular-file test. Unlike for folders, group write
    // is refused even for a private group, so mode 0664 fails and 0644 passes.
    const bool trusted = FolderAndParentsSafe(folderFd)
        && ::fstatat(folderFd, QFile::encodeName(info.fileName()).constData(), &file, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(file.st_mode) && OwnedByUsOrRoot(file) && !(file.st_mode & (S_IWGRP | S_IWOTH));
    ::close(folderFd);
    return trusted;
}

// Looks at this folder alone, not those above it; one owned by root fails unless root is running
// the program.
bool IsPrivateFolder(const QString& path)
{
    struct stat folder {};
    return ::lstat(QFile::encodeName(path).constData(), &folder) == 0 && S_ISDIR(folder.st_mode)
        && folder.st_uid == ::geteuid() && !(folder.st_mode & (S_IWGRP | S_IWOTH));
}

} // namespace FileTrust
