#include "FileTrust.h"

#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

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

bool isTrustedFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray folderName = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat file {};
    struct stat folder {};
    if (::lstat(name.constData(), &file) != 0 || ::stat(folderName.constData(), &folder) != 0)
        return false;
    return S_ISREG(file.st_mode) && ownedByUsOrRoot(file) && !(file.st_mode & (S_IWGRP | S_IWOTH))
           && S_ISDIR(folder.st_mode) && !othersMayChange(folder);
}

} // namespace FileTrust
