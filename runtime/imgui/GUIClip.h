#pragma once
// The clip stack of the immediate-mode GUI. Groups, scroll views and windows each
// open a clip: a rectangle in which their contents are laid out in local coordinates.
// The stack translates the current event's mouse into the innermost clip's local
// coordinates and, for repaint events, sets the graphics device up so that drawing in
// local coordinates lands on the right pixels. Clipping itself is done by a 16 × 16
// texture whose transparent border everything outside the visible rectangle reads,
// through a texture matrix. Main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"

#include <vector>

struct InputEvent;
class Texture2D;

struct GUIClip
{
    Rectf physicalRect;    // in the GUI's unclipped space, already cut to the parent
    Rectf rect;            // as asked for, in the parent's local coordinates
    Vector2f scrollOffset; // added to local coordinates; adjusted by the cut
    Vector2f renderOffset; // offset of the rendering origin
};

class GUIClipState
{
public:
    GUIClipState();

    // Start of every OnGUI call: the mouse remembered, identity matrices, the top clip.
    void BeginOnGUI(InputEvent& event);
    // End of an OnGUI call: removes the innermost clip and gives the event back its
    // unclipped mouse.
    void EndOnGUI(InputEvent& event);
    // End of an OnGUI call left by an exception: the stack is emptied.
    void EndThroughException();
    void Push(InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f& renderOffset,
              bool resetOffset);
    void Pop(InputEvent& event);
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    // A GUI-space point in the innermost clip's local coordinates; (0, 0) with an empty stack.
    Vector2f ToLocal(const Vector2f& point) const;

    int GetCount() const { return static_cast<int>(m_Clips.size()); }
    const GUIClip& GetClip(int index) const { return m_Clips[static_cast<size_t>(index)]; }
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool IsMouseInside() const { return m_MouseInside != 0; }
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }

private:
    // After every change of the stack or matrix: the event's mouse, the visible
    // rectangle and, for Repaint, the device.
    void Apply(InputEvent& event);
    void SetupDevice(const GUIClip& clip);

    std::vector<GUIClip> m_Clips;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition{0.0f, 0.0f};
    Vector2f m_AbsoluteLastMousePosition{0.0f, 0.0f};
    Rectf m_VisibleRect{0.0f, 0.0f, 0.0f, 0.0f};
    int m_MouseInside = 0; // -1 inside, 0 outside
};

// Cuts `rect` in place to `bounds`; width and height never below 0.
void IntersectRect(Rectf& rect, const Rectf& bounds);
// The texture matrix that maps `r` onto the clip texture's opaque texels 1 to 14;
// written to the current device's built-in matrix "_GUIClipTextureMatrix".
Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& r);
void SetGUIClipTextureMatrix(const Rectf& r);
// The 16 × 16 Alpha8 clip texture (opaque inside, a transparent one-texel border),
// made on first use and kept for the run; bound as the global texture "_GUIClipTexture".
Texture2D* GetGUIClipTexture();
// Forgets the clip texture (engine clean-up and tests; the texture object itself goes
// with the engine's objects).
void ForgetGUIClipTexture();
