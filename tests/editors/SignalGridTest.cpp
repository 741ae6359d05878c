#include "editors/CMSGSIGStatic.h"
#include "editors/SignalGridHost.h"

#include <gtest/gtest.h>

namespace {

struct FixedHost : SignalGridHost {
    int GridMode() const override { return 2; }
    int ContextKind() const override { return 1; }
    int SwitchFilter() const override { return -1; }
};

TEST(SignalGrid, NotReadyUntilDataIsSet)
{
    FixedHost host;
    CMSGSIGStatic grid(host);
    EXPECT_EQ(grid.Message(), nullptr);
    grid.SetGridData(nullptr, nullptr, -1);
    EXPECT_EQ(grid.FocusSignal(), nullptr);
}

} // namespace
