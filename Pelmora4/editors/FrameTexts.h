#pragma once

#include "codec/FrameCodec.h"

#include <QString>

// The frame panel's words for what the frame codec reports.
namespace FrameTexts {

// Why a value cannot go into the payload, one sentence without the signal's name.
QString ProblemText(SignalProblem problem);
// Why a signal was not decoded ("" for a decoded one). `codec` and `frame` give the
// multiplexer value, the switch's and the bytes the signal needs.
QString NotDecodedText(const DecodedSignal& decoded, const SignalCodec& codec, const DecodedFrame& frame);
// A raw value as the payload holds it: the integer, or the IEEE number.
QString RawText(const RawValue& raw);
// A physical value for people: at most 15 significant digits (no "0.30000000000000004").
QString PhysicalText(double value);

} // namespace FrameTexts
