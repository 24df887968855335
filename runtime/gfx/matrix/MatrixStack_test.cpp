/*
 * Checks the matrix stack's limits and the saving and restoring of device matrices. Translations
 * with distinct x values mark the entries, so a wrong slot or a mixed-up stack shows as an unequal
 * matrix. The second test works on the process-wide stacks and a recording device, and its last
 * part relies on the bottom entries its first part wrote.
 */
#include "runtime/gfx/matrix/MatrixStack.h"

#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 0, 0));
    return m;
}

// Compares exactly, without a tolerance, because the values are expected to be copied and not
// recomputed.
bool Same(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

TEST(MatrixStack, PushesUpToFifteen)
{
    vanta::test::LogCapture log;
    MatrixStack stack;
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_TRUE(Same(stack.GetTop(), Matrix4x4f::Identity()));
    for (int i = 1; i <= 15; ++i)
        stack.Push(Translation(float(i)));
    EXPECT_EQ(stack.GetDepth(), 16);
    EXPECT_EQ(log.CountMessages("Matrix stack full depth reached"), 0);

    stack.Push(Translation(16.0f)); // the sixteenth outstanding push
    EXPECT_EQ(log.CountMessages("Matrix stack full depth reached"), 1);
    EXPECT_EQ(stack.GetDepth(), 16);
    // The refused push wrote nothing, so going from depth 16 to 15 exposes slot 14, which the
    // fifteenth push filled.
    stack.Pop();
    EXPECT_TRUE(Same(stack.GetTop(), Translation(15.0f)));
    for (int i = 14; i >= 1; --i)
    {
        stack.Pop();
        EXPECT_TRUE(Same(stack.GetTop(), Translation(float(i))));
    }
    EXPECT_EQ(stack.GetDepth(), 1);
    stack.Pop();
    EXPECT_EQ(log.CountMessages("Matrix stack empty"), 1);
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_TRUE(Same(stack.GetTop(), Translation(1.0f))); // the bottom keeps the last write
}

Matrix4x4f Of(const float* m)
{
    return Matrix4x4f(m);
}

TEST(MatrixStack, PushAndPopRestoreTheDeviceMatrices)
{
    // Entries left over by other code in the process would make the unmatched pop below succeed,
    // so the test stops here unless the world stack is at its bottom.
    ASSERT_EQ(GetWorldMatrixStack().GetDepth(), 1);
    gfx_test::RecordingGfxDevice device;
    device.SetViewMatrix(Translation(2).GetPtr());
    device.SetWorldMatrix(Translation(1).GetPtr());
    device.SetProjectionMatrix(Translation(3).GetPtr());
    PushDeviceMatrices(device);
    // Different values on the device make sure that a pop which sets nothing is noticed.
    device.SetViewMatrix(Translation(20).GetPtr());
    device.SetWorldMatrix(Translation(10).GetPtr());
    device.SetProjectionMatrix(Translation(30).GetPtr());
    PopDeviceMatrices(device);
    EXPECT_TRUE(Same(Of(device.GetWorldMatrix()), Translation(1)));
    EXPECT_TRUE(Same(Of(device.GetViewMatrix()), Translation(2)));
    EXPECT_TRUE(Same(Of(device.GetProjectionMatrix()), Translation(3)));

    // A pop without a push logs on each stack and restores the bottom entries.
    vanta::test::LogCapture log;
    device.SetViewMatrix(Translation(99).GetPtr());
    device.SetWorldMatrix(Translation(99).GetPtr());
    device.SetProjectionMatrix(Translation(99).GetPtr());
    PopDeviceMatrices(device);
    EXPECT_EQ(log.CountMessages("Matrix stack empty"), 3);
    EXPECT_TRUE(Same(Of(device.GetWorldMatrix()), Translation(1)));
    EXPECT_TRUE(Same(Of(device.GetViewMatrix()), Translation(2)));
    EXPECT_TRUE(Same(Of(device.GetProjectionMatrix()), Translation(3)));
}
} // namespace
