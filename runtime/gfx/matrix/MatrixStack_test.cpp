#include "runtime/gfx/matrix/MatrixStack.h"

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

// Matrices as a device keeps them: setting the view resets the world matrix.
struct FakeDevice : DeviceMatrices
{
    Matrix4x4f world = Matrix4x4f::Identity(), view = Matrix4x4f::Identity(), projection = Matrix4x4f::Identity();
    const Matrix4x4f& GetWorldMatrix() const override { return world; }
    const Matrix4x4f& GetViewMatrix() const override { return view; }
    const Matrix4x4f& GetProjectionMatrix() const override { return projection; }
    void SetWorldMatrix(const Matrix4x4f& m) override { world = m; }
    void SetViewMatrix(const Matrix4x4f& m) override
    {
        view = m;
        world.SetIdentity();
    }
    void SetProjectionMatrix(const Matrix4x4f& m) override { projection = m; }
};

TEST(MatrixStack, PushAndPopRestoreTheDeviceMatrices)
{
    ASSERT_EQ(GetWorldMatrixStack().GetDepth(), 1);
    FakeDevice device;
    device.world = Translation(1);
    device.view = Translation(2);
    device.projection = Translation(3);
    PushDeviceMatrices(device);
    device.SetViewMatrix(Translation(20));
    device.world = Translation(10);
    device.projection = Translation(30);
    PopDeviceMatrices(device);
    EXPECT_TRUE(Same(device.world, Translation(1)));
    EXPECT_TRUE(Same(device.view, Translation(2)));
    EXPECT_TRUE(Same(device.projection, Translation(3)));

    // A pop without a push logs on each stack and restores the bottom entries.
    vanta::test::LogCapture log;
    device.world = device.view = device.projection = Translation(99);
    PopDeviceMatrices(device);
    EXPECT_EQ(log.CountMessages("Matrix stack empty"), 3);
    EXPECT_TRUE(Same(device.world, Translation(1)));
    EXPECT_TRUE(Same(device.view, Translation(2)));
    EXPECT_TRUE(Same(device.projection, Translation(3)));
}
} // namespace
