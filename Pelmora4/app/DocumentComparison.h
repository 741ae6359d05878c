#pragma once

#include "compare/DatabaseComparison.h"
#include "model/CDBCDataElementManager.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

// The open document (its model as it is now, unsaved edits included) compared with a
// DBC file read from disk: the file is the old side, the document the new one.
struct DocumentComparison {
    QString filePath;
    // The file's model; the old side of the differences points into it.
    std::unique_ptr<CDBCDataElementManager> file;
    std::vector<Difference> differences;
};

// Reads the file as opening it would (its encoding detected, non-UTF-8 bytes in
// `codePage`; at most `maxFileMB`) and compares. A file that cannot be read is told in
// a message box and gives nothing.
std::optional<DocumentComparison> CompareDocumentWithFile(const CDBCDataElementManager& document,
    const QString& documentEncoding, const QString& path, const QString& codePage, int64_t maxFileMB,
    QWidget* parent);
