#pragma once

#include <QWidget>

class CMSGSIGStatic;

// The line "bit7 ... bit0" above a signal layout grid, each label over its column.
class BitHeader : public QWidget {
    Q_OBJECT
public:
    explicit BitHeader(const CMSGSIGStatic& grid, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Where the label of a bit is centred, in this widget's coordinates.
    int LabelCentre(int bit) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CMSGSIGStatic& m_grid;
};
