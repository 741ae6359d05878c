#pragma once

#include <QWidget>

class CSIGData;
class QLineEdit;
class QPushButton;
class QTableView;
class TextCodec;
class ValueDescModel;

// The "逻辑值描述" page of the signal editors: the signal's value descriptions, which
// "新增", "插入" and "删除" change at once (each change is reported by `edited`, which
// the host commits as an edit of the document).
class CSIGDataValDes : public QWidget {
    Q_OBJECT
public:
    explicit CSIGDataValDes(const TextCodec& codec, QWidget* parent = nullptr);

    // The signal whose descriptions the page shows and edits, or none.
    void SetTarget(CSIGData* signal);
    CSIGData* Target() const { return m_signal; }

    QTableView* List() const { return m_list; }
    QLineEdit* ValueEdit() const { return m_value; }
    QLineEdit* TextEdit() const { return m_text; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* InsertButton() const { return m_insert; }
    QPushButton* DeleteButton() const { return m_delete; }

signals:
    // The list was changed; `step` names the change ("新增值描述 2 \"On\"").
    void edited(const QString& step);

private:
    void Add();
    void Insert();
    void Delete();
    // Inserts the typed entry at `position` when it passes the checks.
    void InsertTyped(size_t position, const QString& verb);

    const TextCodec& m_codec;
    CSIGData* m_signal = nullptr;
    ValueDescModel* m_model;
    QTableView* m_list;
    QLineEdit* m_value;
    QLineEdit* m_text;
    QPushButton* m_add;
    QPushButton* m_insert;
    QPushButton* m_delete;
};
