/*
 * Shared conversions between typed text and numbers, plus the messages shown when typed values are
 * refused. The two readers trim blanks and leave the output untouched when they return false.
 */
#include "EditorTexts.h"

#include "common/EditRefusalText.h"
#include "model/TextNumbers.h"

#include <QLocale>

#include <cmath>

namespace EditorTexts {

QString NotANumber()
{
    return QStringLiteral("请输入一个数字。");
}

QString NumberText(double value)
{
    return QString::fromStdString(TextNumbers::FormatDecimal(value));
}

bool ReadNumber(const QString& text, double& value)
{
    bool ok = false;
    // The C locale keeps "0.5" readable whatever decimal sign the system uses. Text such as "inf"
    // or "nan" can parse successfully, hence the separate test for a finite value.
    const double read = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

bool ReadInteger(const QString& text, int64_t minimum, int64_t maximum, int64_t& value)
{
    bool ok = false;
    const qlonglong read = text.trimmed().toLongLong(&ok, 10);
    if (!ok || read < minimum || read > maximum)
        return false;
    value = read;
    return true;
}

QString IntegerRange(int64_t minimum, int64_t maximum)
{
    return QStringLiteral("请输入一个介于 %1 和 %2 之间的整数。").arg(minimum).arg(maximum);
}

QString LayoutRefusal(ModelEdits::Refusal refusal, const QString& name, bool onOk)
{
    // Two refusals share one text, which depends on the button: `onOk` true gives the "Input
    // Error" wording.
    if (refusal == ModelEdits::Refusal::SignalOutsidePayload || refusal == ModelEdits::Refusal::SignalLengthOutOfRange)
        return onOk ? QStringLiteral("StartBit, Size or ByteOrder Input Error")
                    : QStringLiteral("Wrong Start Bit / Size or Intel/Moto selection");
    return EditRefusalText(refusal, name);
}

} // namespace EditorTexts
