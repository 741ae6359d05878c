#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QLineEdit;

// "设置新选择值": asks for a multiplexer value not yet used under a switch signal.
class CNewMuxDataSet : public QDialog {
    Q_OBJECT
public:
    // `used`: the values the switch's entries hold; `largest`: the largest value the
    // switch can send.
    CNewMuxDataSet(std::vector<int> used, int64_t largest, int value, QWidget* parent = nullptr);

    int Value() const { return m_value; }
    QLineEdit* ValueEdit() const { return m_edit; }

    void accept() override;

private:
    std::vector<int> m_used;
    int64_t m_largest;
    int m_value;
    QLineEdit* m_edit;
};
