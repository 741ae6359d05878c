#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// Dialog 321: set or clear the maximum number of signal rows the diagram shows per
// message. Choice 0 "设置" (set) with a number from 6 to 100, or 1 "不设置" (not set).
class CTopoMaxLineSetting : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMinRows = 6;
    static constexpr int kMaxRows = 100;

    CTopoMaxLineSetting(QWidget* parent, int choice, int number);

    int Choice() const;
    int Number() const;

    void accept() override;

private:
    QComboBox* m_choice;
    QLineEdit* m_number;
};
