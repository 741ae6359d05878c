/*
 * Reads a DBC file into a model of its own and lists how the document differs from it. The
 * encoding is guessed from the raw bytes before they are parsed, then both models go to
 * CompareDatabases, each with its own code page. A failed read or parse returns nothing.
 */
#include "DocumentComparison.h"

#include "common/DbcFileBytes.h"
#include "common/MessageBoxes.h"
#include "dbcfile/DBCFileOperation.h"
#include "model/CodePage.h"
#include "model/EncodingGuess.h"

#include <QDir>

std::optional<DocumentComparison> CompareDocumentWithFile(const CDBCDataElementManager& document,
    const QString& documentEncoding, const QString& path, const QString& codePage, int64_t maxFileMB,
    QWidget* parent)
{
    const std::optional<QByteArray> read = ReadDbcFileBytes(path, maxFileMB, parent);
    if (!read)
        return std::nullopt;
    // A view into `read`, which therefore has to outlive the parsing.
    const std::string_view bytes(read->constData(), static_cast<size_t>(read->size()));
    // Each side's texts in its own encoding: the file's as opening it would choose.
    const std::unique_ptr<CodePage> fileEncoding
        = CodePage::Open(EncodingGuess::ForFile(bytes, codePage.toStdString()));
    DocumentComparison comparison;
    comparison.filePath = path;
    comparison.file = std::make_unique<CDBCDataElementManager>();
    // Only compared, never saved: the model alone.
    if (comparison.file->m_fileOp->ReadDbc(bytes, DBCFileOperation::Keeping::ModelOnly)
        == DBCFileOperation::kReadFailure) {
        const DbcReadError& error = comparison.file->m_fileOp->LastError();
        // An error without a line number is shown without a position.
        const QString where = error.line > 0 ? QStringLiteral("第 %1 行，第 %2 列：").arg(error.line).arg(error.column)
                                             : QString();
        // The three texts go in with one arg call, so a path holding "%2" is not taken for a
        // placeholder.
        MessageBoxes::Show(QStringLiteral("无法读取DBC文件 %1\n%2%3")
                               .arg(QDir::toNativeSeparators(path), where,
                                   QString::fromStdString(DbcErrorText(
                                       error.code, fileEncoding ? fileEncoding->ToUtf8(error.subject) : error.subject))),
            parent);
        return std::nullopt;
    }
    const std::unique_ptr<CodePage> documentCodePage = CodePage::Open(documentEncoding.toStdString());
    // The order matters: the file goes first as the old side.
    comparison.differences
        = CompareDatabases({*comparison.file, fileEncoding.get()}, {document, documentCodePage.get()});
    // The file's model lives on the heap, so moving the result leaves the differences' pointers
    // into it valid.
    return comparison;
}
