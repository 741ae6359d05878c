#pragma once

#include "model/ModelEdits.h"

#include <QString>

#include <cstdint>

// Texts and typed-number reading the editors share.
namespace EditorTexts {

// The message the program shows when a number field holds no number.
QString NotANumber();
// An exact decimal of a double, plain where that is short ("0.1", "0.0001").
QString NumberText(double value);
// Reads a decimal number (blanks around it allowed); false when it is none.
bool ReadNumber(const QString& text, double& value);
// Reads a decimal integer in [minimum, maximum]; false when it is none or outside.
bool ReadInteger(const QString& text, int64_t minimum, int64_t maximum, int64_t& value);
// "请输入一个介于 a 和 b 之间的整数。"
QString IntegerRange(int64_t minimum, int64_t maximum);
// Why a signal's layout fields were refused; the bits outside the message are told in
// the editors' own words, which differ between "应用" and "确定".
QString LayoutRefusal(ModelEdits::Refusal refusal, const QString& name, bool onOk);

} // namespace EditorTexts
