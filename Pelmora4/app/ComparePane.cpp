/*
 * Shows how the document differs from a compared file: a summary line, a check box for each kind
 * of difference and an expanded tree. SetComparison fills the tree and enables it; a click on a
 * line is turned into elementChosen with an element of the document. MarkStale disables the tree
 * and makes clicks do nothing until the next SetComparison, because the lines hold plain pointers
 * into the model.
 */
#include "ComparePane.h"

#include "model/CSIGData.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

ComparePane::ComparePane(QWidget* parent)
    : QWidget(parent)
    , m_model(new DifferenceModel(this))
    , m_summary(new QLabel(this))
    , m_view(new QTreeView(this))
{
    auto* filters = new QHBoxLayout;
    filters->addWidget(m_summary, 1);
    const std::pair<DifferenceModel::Kind, QString> kinds[] = {
        {DifferenceModel::Kind::Added, QStringLiteral("新增")},
        {DifferenceModel::Kind::Removed, QStringLiteral("删除")},
        {DifferenceModel::Kind::Changed, QStringLiteral("修改")},
    };
    for (const auto& [kind, label] : kinds) {
        auto* box = new QCheckBox(label, this);
        // Checked before the connect below, so the handler does not run while the view still has
        // no model.
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, [this, kind = kind](bool shown) {
            m_model->SetShown(kind, shown);
            m_view->expandAll();
        });
        m_filters[static_cast<int>(kind)] = box;
        filters->addWidget(box);
    }
    m_view->setModel(m_model);
    m_view->setHeaderHidden(true);
    m_view->setUniformRowHeights(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(filters);
    layout->addWidget(m_view, 1);
    connect(m_view, &QTreeView::clicked, this, &ComparePane::OnClicked);
}

QString ComparePane::SummaryText(const QString& fileName, size_t count)
{
    return count == 0 ? QStringLiteral("与 %1 比较：没有不同").arg(fileName)
                      : QStringLiteral("与 %1 比较：%2 处不同").arg(fileName).arg(count);
}

void ComparePane::SetComparison(DocumentComparison comparison)
{
    m_stale = false;
    // The path and the count are read first, since the lines below move the differences out and
    // then the rest.
    m_summary->setText(SummaryText(QFileInfo(comparison.filePath).fileName(), comparison.differences.size()));
    m_model->SetDifferences(std::move(comparison.differences));
    m_comparison = std::move(comparison);
    m_view->expandAll();
    m_view->setEnabled(true);
}

void ComparePane::MarkStale()
{
    // The note is appended to the summary, so a second call must not add it again.
    if (m_stale || !m_comparison)
        return;
    m_stale = true;
    m_view->setEnabled(false);
    m_summary->setText(m_summary->text() + QStringLiteral("（文档已更改，请重新比较）"));
}

void ComparePane::OnClicked(const QModelIndex& index)
{
    // The document is the new side: its element, or the one that holds what it lacks.
    const Difference* difference = m_model->RepresentativeAt(index);
    // A stale element may already be freed, so its pointer is not followed.
    if (m_stale || !difference || !difference->inNew)
        return;
    CDBCElement* element = difference->inNew;
    // A group's line stands for the group's element: a message, not its first signal.
    if (!m_model->DifferenceAt(index) && element->GetKind() == KIND_SIGNAL)
        element = static_cast<CSIGData*>(element)->GetMessage();
    if (element)
        emit elementChosen(element);
}
