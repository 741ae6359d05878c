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

std::string userName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return found->pw_name;
}

// Whether the folder's group may hold users other than the running one. Only the running
// user's own primary group, listing no one else, counts as private (the usual group of
// one user); any other group, or one that cannot be looked up, is taken to have others.
bool groupHasOthers(gid_t gid)
{
    if (gid != ::getegid())
        return true;
    std::vector<char> buffer(65536);
    group entry {};
    group *found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return true;
    const std::string me = userName(::geteuid());
    for (char **member = found->gr_mem; *member; ++member) {
        if (me.empty() || me != *member)
            return true;
    }
    return false;
}

bool ownedByUsOrRoot(const struct stat &info)
{
    return info.st_uid == ::geteuid() || info.st_uid == 0;
}

} // namespace

namespace FileTrust {

bool othersMayChange(const struct stat &folder)
{
    // Its owner may always give itself write permission.
    if (!ownedByUsOrRoot(folder))
        return true;
    if (folder.st_mode & S_ISVTX)
        return false;
    if (folder.st_mode & S_IWOTH)
        return true;
    return (folder.st_mode & S_IWGRP) && groupHasOthers(folder.st_gid);
}

bool folderAndParentsSafe(int folderFd)
{
    struct stat current {};
    if (::fstat(folderFd, &current) != 0 || !S_ISDIR(current.st_mode) || othersMayChange(current))
        return false;
    // Up through "..": the folders above the one actually open, whatever path led there.
    int fd = ::dup(folderFd);
    for (int depth = 0; fd >= 0 && depth < 4096; ++depth) {
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
        struct stat above {};
        if (fd < 0 || ::fstat(fd, &above) != 0)
            break;
        if (above.st_dev == current.st_dev && above.st_ino == current.st_ino) {
            ::close(fd);
            return true; // the root is its own parent
        }
        if (othersMayChange(above))
            break;
        current = above;
    }
    if (fd >= 0)
        ::close(fd);
    return false;
}

bool isTrustedFile(const QString &path)
{
    const QFileInfo info(path);
    const int folderFd = ::open(QFile::encodeName(info.absolutePath()).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    struct stat file {};
    const bool trusted = folderAndParentsSafe(folderFd)
                         && ::fstatat(folderFd, QFile::encodeName(info.fileName()).constData(), &file,
                                      AT_SYMLINK_NOFOLLOW) == 0
                         && S_ISREG(file.st_mode) && ownedByUsOrRoot(file) && !(file.st_mode & (S_IWGRP | S_IWOTH));
    ::close(folderFd);
    return trusted;
}

} // namespace FileTrust
