#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

// Reads a DBC file for the program: once, and never more than `limitMB` megabytes (the
// setting MaxDbcFileMB). A larger file is refused before it is read; a device or pipe
// is read up to the limit. When the file cannot be read, a message box says why
// (naming the size, the limit and the setting for a file too large) and nothing is returned.
std::optional<QByteArray> ReadDbcFileBytes(const QString& path, int64_t limitMB, QWidget* parent);
