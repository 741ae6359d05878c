/*
 * Measures the font once, at construction; both conversions then scale by those two base sizes.
 */
#include "DialogUnits.h"

#include <QFontMetrics>

DialogUnits::DialogUnits(const QFont &font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // 390 pixels of letters give 15, then 16 / 2 = 8 for an average of 7.5.
    m_baseX = qMax(1, (letters / 26 + 1) / 2); // average of the 52 letters, rounded
    m_baseY = qMax(1, metrics.height());
}

QRect DialogUnits::toPixels(int x, int y, int width, int height) const
{
    return {QPoint(x * m_baseX / 4, y * m_baseY / 8), toPixels(width, height)};
}

QSize DialogUnits::toPixels(int width, int height) const
{
    // Multiplying first keeps the fraction: 50 units at base 7 give 350 / 4 = 87, not 50.
    return {width * m_baseX / 4, height * m_baseY / 8};
}
