#pragma once

#include <QFont>
#include <QRect>

// Converts the dialog units of the updater's window layout into pixels for the dialog's
// font: a horizontal unit is a quarter of the average letter width, a vertical unit an
// eighth of the line height.
class DialogUnits
{
public:
    explicit DialogUnits(const QFont &font);

    QRect toPixels(int x, int y, int width, int height) const;
    QSize toPixels(int width, int height) const;

private:
    int m_baseX = 1;
    int m_baseY = 1;
};
