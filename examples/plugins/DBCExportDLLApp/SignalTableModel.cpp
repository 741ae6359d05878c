/*
 * Flattens the messages and signals of a database into rows of text, shown through Qt's table
 * model interface and exported as CSV. The constructor does all the reading and decoding, and the
 * other methods work only on the stored rows. Later changes to the database therefore do not
 * appear, and neither the manager nor the codec is needed after construction. The header list
 * fixes the column order that the row building must follow.
 */
#include "SignalTableModel.h"

#include "common/TextCodec.h"
#include "model/CDBCDataElementManager.h"

namespace {

const char* const kHeaders[] = {"报文", "标识符", "长度(字节)", "发送节点", "信号", "起始位", "长度(位)", "字节序",
    "符号", "因子", "偏移", "最小值", "最大值", "单位"};
// Derived from the header list, currently 14; a new header also needs a value at the same position
// in the constructor's rows.
constexpr int kColumns = static_cast<int>(sizeof kHeaders / sizeof kHeaders[0]);

QString Number(double value)
{
    // Fifteen significant digits keep decimal factors readable: 0.1 gives "0.1", where 17 digits
    // would give 0.10000000000000001.
    return QString::number(value, 'g', 15);
}

QString CsvField(const QString& text)
{
    // Only a comma, quote or line break forces quoting; other text goes out unchanged.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, so a"b becomes "a""b".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

SignalTableModel::SignalTableModel(const CDBCDataElementManager& manager, const TextCodec& codec, QObject* parent)
    : QAbstractTableModel(parent)
{
    for (const CMSGData* message : manager.m_messages) {
        const CDBCElement* owner = message->GetParent(1);
        // toUpper also raises the prefix, so it is put back: 291 goes from 0x123 to 0X123 to
        // 0x123, and 511 ends as 0x1FF.
        const QStringList messageColumns{codec.ToUnicode(message->m_name),
            QStringLiteral("0x%1").arg(static_cast<qulonglong>(message->m_id), 0, 16).toUpper().replace(QLatin1String("0X"), QLatin1String("0x")),
            QString::number(message->m_dlc), owner ? codec.ToUnicode(owner->m_name) : QString()};
        std::vector<int> signalIndices;
        message->GetRelatedIndices(signalIndices);
        if (signalIndices.empty()) {
            QStringList row = messageColumns;
            // Pads the 4 message values with 10 empty ones, so every CSV line has the same number
            // of fields.
            while (row.size() < kColumns)
                row.append(QString());
            m_rows.push_back(row);
        }
        for (int index : signalIndices) {
            // An index outside the signal list is skipped rather than dereferenced.
            if (index < 0 || static_cast<size_t>(index) >= manager.m_signals.size())
                continue;
            const CSIGData* signal = manager.m_signals[static_cast<size_t>(index)];
            QStringList row = messageColumns;
            row << codec.ToUnicode(signal->m_name) << QString::number(signal->m_startBit)
                << QString::number(signal->m_bitLength)
                << (signal->m_byteOrder == BYTE_ORDER_MOTOROLA ? QStringLiteral("Motorola") : QStringLiteral("Intel"))
                << (signal->m_isSigned ? QStringLiteral("signed") : QStringLiteral("unsigned"))
                << Number(signal->m_factor) << Number(signal->m_offset) << Number(signal->m_minimum)
                << Number(signal->m_maximum) << codec.ToUnicode(signal->m_unit);
            m_rows.push_back(row);
        }
    }
}

int SignalTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SignalTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant SignalTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // The row must be below rowCount(); a column out of range just yields an empty string.
    return m_rows[static_cast<size_t>(index.row())].value(index.column());
}

QVariant SignalTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row labels count from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < kColumns ? QString::fromUtf8(kHeaders[section]) : QVariant();
}

QString SignalTableModel::ToCsv() const
{
    QStringList lines;
    QStringList header;
    for (const char* text : kHeaders)
        header << CsvField(QString::fromUtf8(text));
    lines << header.join(QLatin1Char(','));
    for (const QStringList& row : m_rows) {
        QStringList fields;
        for (const QString& field : row)
            fields << CsvField(field);
        lines << fields.join(QLatin1Char(','));
    }
    // join() puts breaks only between lines, so the last line gets its own.
    return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}
