/*
 * Keeps matrices in a fixed array whose top is slot m_Depth - 1, and uses three such stacks to
 * save and restore the device's matrices. A push stores into the current top before raising the
 * depth, so the saved value is read back through GetTop after the matching pop.
 */
#include "runtime/gfx/matrix/MatrixStack.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"

MatrixStack::MatrixStack()
    : m_Depth(1)
{
    m_Matrices[0].SetIdentity();
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    // At depth 16 another push would make GetTop read slot 16, one past the end.
    if (m_Depth >= kCapacity)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    m_Matrices[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    --m_Depth;
}

MatrixStack& GetWorldMatrixStack()
{
    // Built on the first call, so callers don't depend on static initialisation order.
    static MatrixStack stack;
    return stack;
}

MatrixStack& GetViewMatrixStack()
{
    static MatrixStack stack;
    return stack;
}

MatrixStack& GetProjectionMatrixStack()
{
    static MatrixStack stack;
    return stack;
}

void PushDeviceMatrices(const GfxDevice& device)
{
    GetViewMatrixStack().Push(Matrix4x4f(device.GetViewMatrix()));
    GetWorldMatrixStack().Push(Matrix4x4f(device.GetWorldMatrix()));
    GetProjectionMatrixStack().Push(Matrix4x4f(device.GetProjectionMatrix()));
}

void PopDeviceMatrices(GfxDevice& device)
{
    MatrixStack& world = GetWorldMatrixStack();
    MatrixStack& view = GetViewMatrixStack();
    MatrixStack& projection = GetProjectionMatrixStack();
    world.Pop();
    view.Pop();
    projection.Pop();
    device.SetViewMatrix(view.GetTop().GetPtr());
    device.SetWorldMatrix(world.GetTop().GetPtr());
    device.SetProjectionMatrix(projection.GetTop().GetPtr());
}
