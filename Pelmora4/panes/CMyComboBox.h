#pragma once

#include <QComboBox>

// The in-place drop-down list of the attribute lists: reports the entry the user picks.
class CMyComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit CMyComboBox(QWidget* parent = nullptr);

signals:
    // The user picked an entry (by mouse or keyboard).
    void committed(int index);
};
