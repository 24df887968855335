#include "runtime/gfx/matrix/MatrixStack.h"

#include "runtime/core/files/Log.h"

MatrixStack::MatrixStack()
    : m_Depth(1)
{
    m_Matrices[0].SetIdentity();
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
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

void PushDeviceMatrices(const DeviceMatrices& device)
{
    GetViewMatrixStack().Push(device.GetViewMatrix());
    GetWorldMatrixStack().Push(device.GetWorldMatrix());
    GetProjectionMatrixStack().Push(device.GetProjectionMatrix());
}

void PopDeviceMatrices(DeviceMatrices& device)
{
    MatrixStack& world = GetWorldMatrixStack();
    MatrixStack& view = GetViewMatrixStack();
    MatrixStack& projection = GetProjectionMatrixStack();
    world.Pop();
    view.Pop();
    projection.Pop();
    device.SetViewMatrix(view.GetTop());
    device.SetWorldMatrix(world.GetTop());
    device.SetProjectionMatrix(projection.GetTop());
}
