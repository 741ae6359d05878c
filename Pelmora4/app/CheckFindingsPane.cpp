/*
 * Lists the findings of a database check as lines of text and turns a click on a line into a
 * signal carrying the finding's element. The list rows and m_elements run in parallel: row n of
 * the list belongs to entry n of the vector, so both are filled and cleared together. MarkStale
 * breaks that link on purpose, dropping the element pointers while the lines stay readable.
 * SetFindings or Clear makes the pane current again.
 */
#include "CheckFindingsPane.h"

#include "common/TextCodec.h"
#include "model/CMSGData.h"
#include "model/CSIGData.h"
#include "model/TextNumbers.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Gives the name and hex identifier of a message, only the name of another kind of element, and an
// empty text for null, so callers can pass a finding's pointers unchecked.
QString MessageText(const CDBCElement* element, const TextCodec& codec)
{
    const auto* message = dynamic_cast<const CMSGData*>(element);
    if (!message)
        return element ? codec.ToUnicode(element->m_name) : QString();
    // The mask keeps the 29 bits a CAN identifier can have: a stored 0x98FEF100 is shown as
    // 0x18fef100.
    return QStringLiteral("%1 (0x%2)").arg(codec.ToUnicode(message->m_name)).arg(message->m_id & 0x1FFFFFFF, 0, 16);
}

QString Decimal(double value)
{
    return QString::fromStdString(TextNumbers::FormatDecimal(value));
}

} // namespace

// The codec is kept by reference and must outlive the pane.
CheckFindingsPane::CheckFindingsPane(const TextCodec& codec, QWidget* parent)
    : QWidget(parent)
    , m_codec(codec)
    , m_summary(new QLabel(this))
    , m_list(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = m_list->row(item);
        // A stale pane has no elements left, and row() gives -1 for an item not in the list, so
        // both are ruled out before indexing.
        if (!m_stale && row >= 0 && static_cast<size_t>(row) < m_elements.size())
            emit elementChosen(m_elements[static_cast<size_t>(row)]);
    });
}

QString CheckFindingsPane::SummaryText(size_t count)
{
    return count == 0 ? QStringLiteral("检查完成，没有发现问题") : QStringLiteral("检查发现 %1 个问题").arg(count);
}

// What `other` points to depends on the kind: the second element for duplicates and overlaps, the
// message for a signal that is outside its message or has an inverted range.
QString CheckFindingsPane::LineText(const CheckFinding& finding, const TextCodec& codec)
{
    const QString element = finding.element ? codec.ToUnicode(finding.element->m_name) : QString();
    switch (finding.kind) {
    case CheckFinding::Kind::DuplicateNodeName:
        return QStringLiteral("节点名称重复：%1").arg(element);
    case CheckFinding::Kind::DuplicateMessageId:
        return QStringLiteral("消息ID重复：%1 与 %2")
            .arg(MessageText(finding.element, codec), MessageText(finding.other, codec));
    case CheckFinding::Kind::BadMessageLength: {
        const auto* message = dynamic_cast<const CMSGData*>(finding.element);
        return QStringLiteral("消息长度不在 1 到 64 字节之间：%1，长度 %2")
            .arg(MessageText(finding.element, codec))
            .arg(message ? message->m_dlc : 0);
    }
    case CheckFinding::Kind::SignalOverlap: {
        const auto* signal = dynamic_cast<const CSIGData*>(finding.element);
        // Here `other` is taken by the second signal, so the message is reached through the first
        // one.
        const CMSGData* message = signal ? signal->GetMessage() : nullptr;
        // Passing the texts in one arg() call replaces all markers in one pass, so a "%1" inside a
        // name stays as it is.
        return QStringLiteral("信号位重叠：%1 与 %2，消息 %3")
            .arg(element, finding.other ? codec.ToUnicode(finding.other->m_name) : QString(),
                MessageText(message, codec));
    }
    case CheckFinding::Kind::SignalOutsideMessage:
        return QStringLiteral("信号超出消息长度：%1，消息 %2").arg(element, MessageText(finding.other, codec));
    case CheckFinding::Kind::SignalRangeInverted: {
        const auto* signal = dynamic_cast<const CSIGData*>(finding.element);
        return QStringLiteral("信号最小值大于最大值：%1，最小值 %2，最大值 %3，消息 %4")
            .arg(element, Decimal(signal ? signal->m_minimum : 0.0), Decimal(signal ? signal->m_maximum : 0.0),
                MessageText(finding.other, codec));
    }
    }
    // Reached only for a kind that no case handles; the bare element name is then better than an
    // empty line.
    return element;
}

void CheckFindingsPane::SetFindings(const std::vector<CheckFinding>& findings)
{
    m_stale = false;
    m_list->clear();
    m_elements.clear();
    for (const CheckFinding& finding : findings) {
        // A line is added for every finding, even one without an element, because skipping any
        // would shift the rows against m_elements.
        m_list->addItem(LineText(finding, m_codec));
        m_elements.push_back(finding.element);
    }
    m_summary->setText(SummaryText(findings.size()));
    // Undoes the disabling done by MarkStale.
    m_list->setEnabled(true);
}

void CheckFindingsPane::Clear()
{
    m_stale = false;
    m_list->clear();
    m_elements.clear();
    m_summary->clear();
    m_list->setEnabled(true);
}

void CheckFindingsPane::MarkStale()
{
    // Returning when already stale keeps the note from being appended to the summary twice.
    // Without findings there is no line to disable, and the summary stays unchanged.
    if (m_stale || m_elements.empty())
        return;
    m_stale = true;
    // The elements may be deleted after a model change, so no pointer to them is kept.
    m_elements.clear();
    m_list->setEnabled(false);
    m_summary->setText(m_summary->text() + QStringLiteral("（数据库已更改，请重新检查）"));
}
