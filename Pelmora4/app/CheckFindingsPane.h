#pragma once

#include "dbcfile/DatabaseCheck.h"

#include <QWidget>

#include <vector>

class CDBCElement;
class QLabel;
class QListWidget;
class TextCodec;

// What the last database check found, one line per finding. Clicking a line asks for
// its element to be selected and shown. Once the model changes the lines stay as a
// record but no longer lead anywhere (their elements may be gone) until the next check.
class CheckFindingsPane : public QWidget {
    Q_OBJECT
public:
    explicit CheckFindingsPane(const TextCodec& codec, QWidget* parent = nullptr);

    void SetFindings(const std::vector<CheckFinding>& findings);
    // The model changed since the check.
    void MarkStale();
    // Nothing checked yet (another document).
    void Clear();
    bool IsStale() const { return m_stale; }
    QListWidget* List() const { return m_list; }

    static QString LineText(const CheckFinding& finding, const TextCodec& codec);
    // "检查发现 3 个问题" / "检查完成，没有发现问题".
    static QString SummaryText(size_t count);

signals:
    void elementChosen(CDBCElement* element);

private:
    const TextCodec& m_codec;
    QLabel* m_summary;
    QListWidget* m_list;
    std::vector<CDBCElement*> m_elements;
    bool m_stale = false;
};
