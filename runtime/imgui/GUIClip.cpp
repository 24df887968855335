/*
 * Keeps the stack of nested clips and rewrites the current event's mouse for the innermost one.
 * BeginOnGUI stores the unclipped mouse; Push, Pop and SetMatrix then go through Apply, which
 * works from that stored position and not from the event's last value, so a Pop restores the outer
 * coordinates without drift. EndOnGUI writes the stored mouse back. For a repaint, Apply goes on
 * to SetupDevice, which sets viewport, projection and view and points the clip texture's matrix at
 * the visible rectangle.
 */
#include "runtime/imgui/GUIClip.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/Object.h"
#include "runtime/player/InputEvent.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/TexEnvState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The top clip of every OnGUI: local coordinates equal GUI coordinates, and it is
// large enough never to cut anything.
constexpr GUIClip kTopClip = {
    Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f),
    Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f),
    Vector2f(10000.0f, 10000.0f),
    Vector2f(0.0f, 0.0f),
};
constexpr int kClipTextureSize = 16;
constexpr int kFormatAlpha8 = 1;
constexpr int kTexGenModeClipTexture = 3;
constexpr int kFilterPoint = 0;
constexpr int kWrapClamp = 1;

// Kept as an ID and looked up at each use, so a texture destroyed in the meantime is noticed and
// made again. 0 stands for none.
InstanceID s_ClipTexture = 0;

// Halves go up for either sign: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
float Round(float v)
{
    return std::floor(v + 0.5f);
}

// (x, y, 0) through the matrix as a projective point; (0, 0) when w is about 0.
Vector2f ProjectPoint(const Matrix4x4f& m, const Vector2f& p)
{
    // Elements 12, 13 and 15 are the translation column. The third column is left out because z is
    // 0.
    const float x = m[0] * p.x + m[4] * p.y + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[13];
    const float w = m[3] * p.x + m[7] * p.y + m[15];
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(x / w, y / w);
}

Vector2f MousePosition(const InputEvent& event)
{
    return Vector2f(event.mousePositionX, event.mousePositionY);
}

void SetMousePosition(InputEvent& event, const Vector2f& p)
{
    event.mousePositionX = p.x;
    event.mousePositionY = p.y;
}

void SetDelta(InputEvent& event, const Vector2f& d)
{
    event.deltaX = d.x;
    event.deltaY = d.y;
}

void FillClipTexel(uint8_t* texel, int x, int y, int width, int height)
{
    *texel = (x > 0 && x < width - 1 && y > 0 && y < height - 1) ? 255 : 0;
}
} // namespace

GUIClipState::GUIClipState()
{
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
}

void GUIClipState::BeginOnGUI(InputEvent& event)
{
    m_AbsoluteMousePosition = MousePosition(event);
    // The delta is kept as an earlier position, since Apply overwrites the event's delta and needs
    // a point it can project. EndOnGUI subtracts again and gets the first delta back, also for a
    // scroll wheel.
    m_AbsoluteLastMousePosition = m_AbsoluteMousePosition - Vector2f(event.deltaX, event.deltaY);
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    // Clears what an unbalanced earlier call may have left behind.
    m_Clips.clear();
    // With its rectangle at -10000 and a scroll offset of 10000, ToLocal computes p + 10000 -
    // 10000 = p.
    m_Clips.push_back(kTopClip);
    Apply(event);
}

void GUIClipState::EndOnGUI(InputEvent& event)
{
    // A balanced call leaves just the top clip. For a used or ignored event a surplus passes
    // without a message.
    if (m_Clips.size() != 1 && event.type != InputEvent::kIgnore && event.type != InputEvent::kUsed)
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    if (!m_Clips.empty())
        m_Clips.pop_back();
    SetMousePosition(event, m_AbsoluteMousePosition);
    SetDelta(event, m_AbsoluteMousePosition - m_AbsoluteLastMousePosition);
}

// Takes no event, so the mouse is not put back as in EndOnGUI, and clips left open are not
// reported.
void GUIClipState::EndThroughException()
{
    m_Clips.clear();
}

void GUIClipState::Push(InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset,
                        const Vector2f& renderOffset, bool resetOffset)
{
    if (m_Clips.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    // A copy, so that it and pr do not depend on the vector's storage, which push_back may move.
    const GUIClip parent = m_Clips.back();
    const Rectf& pr = parent.physicalRect;
    Vector2f s = scrollOffset;

    // From the parent's local coordinates to the unclipped GUI space.
    float x = screenRect.x + pr.x + parent.scrollOffset.x;
    if (x < pr.x)
    {
        // The cut moves the clip's origin, and the scroll offset takes up the difference so that
        // contents stay in place. Parent at x 100, child at -30: x is 70 and becomes 100, s.x
        // becomes -30, and GUI x 100 is still local 100 - 100 + 30 = 30.
        s.x += x - pr.x;
        x = pr.x;
    }
    float y = screenRect.y + pr.y + parent.scrollOffset.y;
    if (y < pr.y)
    {
        s.y += y - pr.y;
        y = pr.y;
    }
    // Taken from the asked-for left edge, not the cut one, so a cut on the left does not push the
    // right edge out: 70 + 50 = 120 above, leaving a width of 20.
    const float right = std::min(parent.scrollOffset.x + pr.x + screenRect.x + screenRect.width, pr.x + pr.width);
    const float bottom = std::min(parent.scrollOffset.y + pr.y + screenRect.y + screenRect.height, pr.y + pr.height);

    GUIClip clip;
    // A child wholly outside its parent gets size 0, not a negative one.
    clip.physicalRect = Rectf(x, y, std::max(right, x) - x, std::max(bottom, y) - y);
    clip.rect = screenRect;
    clip.scrollOffset = s;
    // x + s.x is the origin before the cut, moved by the scroll. With resetOffset it becomes the
    // rendering origin; without, offsets add up from clip to clip.
    clip.renderOffset =
        resetOffset ? Vector2f(x + s.x + renderOffset.x, y + s.y + renderOffset.y) : parent.renderOffset + renderOffset;
    m_Clips.push_back(clip);
    Apply(event);
}

void GUIClipState::Pop(InputEvent& event)
{
    // The top clip is left for EndOnGUI to remove.
    if (m_Clips.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Clips.pop_back();
    Apply(event);
}

void GUIClipState::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    // Inverted into a local first, so a singular matrix leaves both members as they were. They
    // must stay a pair: the mouse goes through the inverse, drawing through the matrix.
    Matrix4x4f inverse;
    if (!Matrix4x4f::Invert(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                    "scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    if (!m_Clips.empty())
        Apply(event);
}

Vector2f GUIClipState::ToLocal(const Vector2f& point) const
{
    if (m_Clips.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClip& clip = m_Clips.back();
    // The matrix is undone before the clip's origin is taken off, because physicalRect is in the
    // space before the matrix.
    const Vector2f p = ProjectPoint(m_InverseMatrix, point);
    return Vector2f(p.x - clip.physicalRect.x - clip.scrollOffset.x, p.y - clip.physicalRect.y - clip.scrollOffset.y);
}

void GUIClipState::Apply(InputEvent& event)
{
    if (m_Clips.empty())
        return;
    const GUIClip& clip = m_Clips.back();
    SetMousePosition(event, ToLocal(m_AbsoluteMousePosition));
    const Vector2f p = ProjectPoint(m_InverseMatrix, m_AbsoluteMousePosition);
    m_MouseInside = clip.physicalRect.Contains(p.x, p.y) ? -1 : 0;
    // Relies on the local mouse written above. A wheel's delta is an amount of scrolling and not a
    // movement, so it is not converted.
    if (event.type != InputEvent::kScrollWheel)
        SetDelta(event, MousePosition(event) - ToLocal(m_AbsoluteLastMousePosition));
    // The visible part in local coordinates. After a cut of 30 on the left, with scroll offset
    // -30, it starts at 30.
    m_VisibleRect =
        Rectf(-clip.scrollOffset.x, -clip.scrollOffset.y, clip.physicalRect.width, clip.physicalRect.height);
    // Comes last, since SetupDevice reads the new m_VisibleRect.
    if (event.type == InputEvent::kRepaint)
        SetupDevice(clip);
}

void GUIClipState::SetupDevice(const GUIClip& clip)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    // Whole pixels, so that a clip at a fractional position does not blur its contents.
    const float ix = Round(clip.physicalRect.x - clip.renderOffset.x);
    const float iy = Round(clip.physicalRect.y - clip.renderOffset.y);
    const float w = clip.physicalRect.width < 0.0f ? 0.0f : Round(clip.physicalRect.width);
    const float h = clip.physicalRect.height < 0.0f ? 0.0f : Round(clip.physicalRect.height);

    int targetWidth = 0;
    int targetHeight = 0;
    if (RenderTexture* active = device->GetActiveRenderTexture())
    {
        targetWidth = active->GetWidth();
        targetHeight = active->GetHeight();
    }
    else if (ScreenManager* screen = GetScreenManagerPtr())
    {
        targetWidth = screen->GetWidth();
        targetHeight = screen->GetHeight();
    }
    // With neither an active render texture nor a screen there is no size to divide by, and the
    // device stays as it was.
    if (targetWidth <= 0 || targetHeight <= 0)
        return;
    // The viewport is the whole target, but the projection spans just the clip's size; these
    // factors make up for it. A clip 200 wide at x 100 in a target of 400 has sx 0.5: local 0 goes
    // to 50 of 200, a quarter of the way, which is pixel 100.
    const float sx = w / static_cast<float>(targetWidth);
    const float sy = h / static_cast<float>(targetHeight);

    const Vector2f p = ProjectPoint(m_Matrix, Vector2f(ix, iy));
    Matrix4x4f local;
    local.SetTRS(Vector3f(p.x * sx, p.y * sy, 0.0f), Quaternionf::identity(), Vector3f(sx, sy, 1.0f));
    device->SetViewport(0, 0, targetWidth, targetHeight);

    // Local -scrollOffset is the first visible point. Starting the projection there puts that
    // point at the clip's corner.
    const Vector2f q = ProjectPoint(m_Matrix, Vector2f(-clip.scrollOffset.x, -clip.scrollOffset.y));
    const float left = q.x * sx;
    const float top = q.y * sy;
    const float right = left + Round(clip.physicalRect.width);
    const float bottom = top + Round(clip.physicalRect.height);
    Matrix4x4f projection;
    // bottom is larger than top, which makes y run downwards as GUI coordinates do.
    projection.SetOrtho(left, right, bottom, top, -1.0f, 100.0f);
    // A vertex passes m_Matrix first, then local, then the orthographic projection.
    projection *= local * m_Matrix;
    if (device->UsesHalfTexelOffset())
    {
        // Devices that sample at texel corners: move everything half a pixel up-left.
        Matrix4x4f shift;
        shift.SetTranslate(
            Vector3f(-1.0f / static_cast<float>(targetWidth), 1.0f / static_cast<float>(targetHeight), 0.0f));
        // Multiplied from the left, so the shift acts in clip space, where a pixel is 2 /
        // targetWidth wide.
        projection = shift * projection;
    }
    device->SetProjectionMatrix(projection.GetPtr());
    device->SetViewMatrix(Matrix4x4f::Identity().GetPtr());
    // GUI shaders clip by the clip texture through this matrix.
    GetGUIClipTexture();
    SetGUIClipTextureMatrix(m_VisibleRect);
}

void IntersectRect(Rectf& rect, const Rectf& bounds)
{
    // Both far edges are taken before x and y change, as rect is rewritten in place.
    const float right = std::min(rect.x + rect.width, bounds.x + bounds.width);
    const float bottom = std::min(rect.y + rect.height, bounds.y + bounds.height);
    rect.x = std::max(rect.x, bounds.x);
    rect.y = std::max(rect.y, bounds.y);
    rect.width = std::max(right - rect.x, 0.0f);
    rect.height = std::max(bottom - rect.y, 0.0f);
}

Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& r)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // 0.875 is 14/16 and 0.0625 is 1/16: the left edge of r maps to the start of texel 1, the
    // right edge to 0.9375, the end of texel 14.
    const float a = r.width > 0.0f ? 0.875f / r.width : infinity;
    const float b = r.height > 0.0f ? 0.875f / r.height : infinity;
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = a;
    m.Get(1, 1) = b;
    m.Get(0, 3) = 0.0625f - a * r.x;
    m.Get(1, 3) = 0.0625f - b * r.y;
    // The third output is 1 whatever z comes in.
    m.Get(2, 2) = 0.0f;
    m.Get(2, 3) = 1.0f;
    return m;
}

void SetGUIClipTextureMatrix(const Rectf& r)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    static int s_Index = -1;
    // Looked up by name until found, then the index is reused.
    if (s_Index < 0 && !FindBuiltinMatrixParam("_GUIClipTextureMatrix", s_Index))
        return;
    const Matrix4x4f m = CalculateGUIClipTextureMatrix(r);
    device->GetBuiltinParamValues().SetMatrix(s_Index, m.GetPtr());
}

Texture2D* GetGUIClipTexture()
{
    if (Object* existing = Object::FindByInstanceID(s_ClipTexture))
        return static_cast<Texture2D*>(existing);
    Texture2D* texture =
        CreateBuiltinTexture2D(kClipTextureSize, kClipTextureSize, kFormatAlpha8, &FillClipTexel, false);
    // Point filtering keeps the edge hard, as 255 and 0 are not blended.
    texture->SetFilterMode(kFilterPoint);
    // Clamping repeats the transparent border for points far outside; a repeating texture would
    // show them again.
    texture->SetWrapMode(kWrapClamp);
    s_ClipTexture = texture->GetInstanceID();
    if (ShaderLang::PropertySheet* globals = ShaderLang::GlobalProperties())
        if (ShaderLang::TexEnvState* env = globals->SetTexture(FastPropertyName("_GUIClipTexture"), texture))
            env->SetTexGenMode(kTexGenModeClipTexture);
    return texture;
}

void ForgetGUIClipTexture()
{
    s_ClipTexture = 0;
}
