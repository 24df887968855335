#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"

#include <gtest/gtest.h>

using gfx_test::RecordingGfxDevice;

TEST(GfxDeviceTest, Builds)
{
    RecordingGfxDevice device;
    EXPECT_TRUE(device.IsThreadable());
}
