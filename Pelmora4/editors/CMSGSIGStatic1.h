#pragma once

#include "CMSGSIGStatic.h"

// The grid of the message editor: the whole message, filtered by the editor's chosen
// multiplexer value, with the selected signal on top.
class CMSGSIGStatic1 : public CMSGSIGStatic {
    Q_OBJECT
public:
    using CMSGSIGStatic::CMSGSIGStatic;

protected:
    void BuildMessageShapes() override;
    int OverlapMuxValue() const override;
};
