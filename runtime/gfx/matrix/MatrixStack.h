#pragma once
#include "runtime/core/math/Matrix.h"

class GfxDevice;

// A fixed-capacity stack of matrices. Starts with depth 1 and the identity on top; the
// depth stays between 1 and 16, so at most 15 pushes can be outstanding.
class MatrixStack
{
public:
    static constexpr int kCapacity = 16;

    MatrixStack();

    // Writes the matrix into the current top and grows the stack by one; logs
    // "Matrix stack full depth reached" and changes nothing when full.
    void Push(const Matrix4x4f& matrix);
    // Shrinks the stack by one, so the top is again the entry written by the matching
    // push; logs "Matrix stack empty" and changes nothing at depth 1.
    void Pop();
    const Matrix4x4f& GetTop() const { return m_Matrices[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kCapacity];
    int m_Depth;
};

// The three process-wide stacks.
MatrixStack& GetWorldMatrixStack();
MatrixStack& GetViewMatrixStack();
MatrixStack& GetProjectionMatrixStack();

// Saves the device's view, world and projection matrices on the three stacks (the
// script API's GL.PushMatrix).
void PushDeviceMatrices(const GfxDevice& device);
// Pops the three stacks and sets the device's view (which resets its world matrix),
// world and projection matrices from their tops, in that order (the script API's
// GL.PopMatrix).
void PopDeviceMatrices(GfxDevice& device);
