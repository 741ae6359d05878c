#pragma once

// The core's frame codec for code that includes Qt: DecodedFrame has a member named
// `signals`, which Qt defines as a keyword macro. This header reads the codec's header
// without the macro and gives the member under another name; the GUI includes the
// codec through it only.
#pragma push_macro("signals")
#undef signals
#include "codec/FrameCodec.h"

inline const std::vector<DecodedSignal>& DecodedSignals(const DecodedFrame& frame)
{
    return frame.signals;
}
#pragma pop_macro("signals")
