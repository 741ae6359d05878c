/*
 * Turns one bounded read into either the file's bytes or a message box and an empty optional, so a
 * caller that gets nothing need not report the failure again.
 */
#include "DbcFileBytes.h"

#include "MessageBoxes.h"

#include "dbcfile/BoundedFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>

std::optional<QByteArray> ReadDbcFileBytes(const QString& path, int64_t limitMB, QWidget* parent)
{
    // A negative setting is raised to 0 before the cast; otherwise -1 would wrap to a huge
    // unsigned limit.
    const uint64_t limit = static_cast<uint64_t>(std::max<int64_t>(limitMB, 0)) * BoundedFile::kMegabyte;
    std::string contents;
    const BoundedFile::Result result = BoundedFile::Read(QFile::encodeName(path).toStdString(), limit, contents);
    const QString name = QDir::toNativeSeparators(path);
    // Copied into a QString at once, as a later strerror call may overwrite its buffer.
    const QString reason = QString::fromLocal8Bit(std::strerror(result.systemError));
    switch (result.outcome) {
    case BoundedFile::Outcome::Read:
        // The explicit size keeps any zero bytes in the contents.
        return QByteArray(contents.data(), static_cast<qsizetype>(contents.size()));
    case BoundedFile::Outcome::CannotOpen:
        // Passing both texts to one arg call keeps a %2 within the file name from being replaced.
        MessageBoxes::Show(QStringLiteral("无法打开文件 %1。\n%2").arg(name, reason), parent);
        break;
    case BoundedFile::Outcome::CannotRead:
        MessageBoxes::Show(QStringLiteral("无法读取文件 %1。\n%2").arg(name, reason), parent);
        break;
    case BoundedFile::Outcome::TooLarge: {
        // A device or pipe has no size to name.
        const QString size = result.size > 0 ? QStringLiteral("（%1 字节）").arg(result.size) : QString();
        MessageBoxes::Show(QStringLiteral("文件 %1%2超过了 %3 MB 的上限，没有读取。\n上限由设置 MaxDbcFileMB 决定。")
                               .arg(name, size)
                               .arg(limitMB),
            parent);
        break;
    }
    }
    return std::nullopt;
}
