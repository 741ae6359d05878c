#pragma once

#include "DocumentComparison.h"
#include "DifferenceModel.h"

#include <QWidget>

#include <optional>

class CDBCElement;
class QCheckBox;
class QLabel;
class QTreeView;

// What the last comparison of the document with a file found, grouped by element and
// filtered by kind. Clicking a line asks for its element (in the document) to be
// selected and shown. Once the document changes the lines stay as a record but no
// longer lead anywhere until the next comparison.
class ComparePane : public QWidget {
    Q_OBJECT
public:
    explicit ComparePane(QWidget* parent = nullptr);

    void SetComparison(DocumentComparison comparison);
    // The document changed since the comparison.
    void MarkStale();
    bool IsStale() const { return m_stale; }

    QTreeView* View() const { return m_view; }
    DifferenceModel* Model() const { return m_model; }
    QLabel* Summary() const { return m_summary; }
    QCheckBox* Filter(DifferenceModel::Kind kind) const { return m_filters[static_cast<int>(kind)]; }

    // "与 a.dbc 比较：3 处不同" / "与 a.dbc 比较：没有不同".
    static QString SummaryText(const QString& fileName, size_t count);

signals:
    void elementChosen(CDBCElement* element);

private:
    void OnClicked(const QModelIndex& index);

    DifferenceModel* m_model;
    QLabel* m_summary;
    QCheckBox* m_filters[3];
    QTreeView* m_view;
    std::optional<DocumentComparison> m_comparison;
    bool m_stale = false;
};
