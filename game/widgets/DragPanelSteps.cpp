/*
 * Does the drag and scroll arithmetic for clipped panels and keeps no state of its own: callers
 * pass their fields by reference and get them updated. TouchStep turns the current touch into an
 * offset and momentum, while PlaceWindow goes from scroll values to a clip centre. A clip range
 * holds the window's centre in x and y and its full size in z and w. FitBar and FadeBars write to
 * the scroll bars.
 */
#include "game/widgets/DragPanelSteps.h"

#include "api/Screen.h"
#include "game/widgets/DragMath.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIScrollBar.h"

namespace game::DragPanelSteps
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Mathf;
using VE::Vector4;

// Contents 300 long with a softness of 10 count as 320 and overflow a window 310 wide; an exact
// fit does not overflow.
bool OverflowsX(Ref<UIPanel> panel, float size)
{
    if (panel->get_clipping() == UIPanel::Clipping::SoftClip)
        size += panel->get_clipSoftness().x * 2.0f;
    return size > panel->get_clipRange().z;
}

bool OverflowsY(Ref<UIPanel> panel, float size)
{
    if (panel->get_clipping() == UIPanel::Clipping::SoftClip)
        size += panel->get_clipSoftness().y * 2.0f;
    return size > panel->get_clipRange().w;
}

bool LeavesWindow(Ref<UIPanel> panel, Vector3 min, Vector3 max, Vector3 scale)
{
    const Vector4 clip = panel->get_clipRange();
    const float hx = clip.z == 0.0f ? static_cast<float>(VE::Screen::get_width()) : clip.z * 0.5f;
    const float hy = clip.w == 0.0f ? static_cast<float>(VE::Screen::get_height()) : clip.w * 0.5f;
    if (!Mathf::Approximately(scale.x, 0.0f) && (min.x < clip.x - hx || max.x > clip.x + hx))
        return true;
    if (!Mathf::Approximately(scale.y, 0.0f) && (min.y < clip.y - hy || max.y > clip.y + hy))
        return true;
    return false;
}

Vector3 ConstrainOffset(Ref<UIPanel> panel, Vector3 min, Vector3 max)
{
    return panel->CalculateConstrainOffset(Vector2(min.x, min.y), Vector2(max.x, max.y));
}

Vector3 LocalOffset(Ref<VE::Transform> t, Vector3 absolute)
{
    // Subtracting the transformed origin cancels t's translation, so only its rotation and scale
    // act on the offset.
    const Vector3 a = t->InverseTransformPoint(absolute);
    const Vector3 b = t->InverseTransformPoint(Vector3::get_zero());
    return a - b;
}

bool TouchStep(DragState s, bool smoothDragStart, Ref<VE::Transform> t, Vector3 scale, float momentumAmount,
               Vector3& offset)
{
    UICamera::Statics& cam = UICamera::S();
    if (s.dragID == kNoDrag)
        s.dragID = cam.currentTouchID;
    Ref<UICamera::MouseOrTouch> touch = cam.currentTouch;
    touch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    Vector2 point = touch->pos;
    if (smoothDragStart)
    {
        if (!s.dragStarted)
        {
            s.dragStarted = true;
            // The distance already travelled when the drag starts is taken off every later point,
            // so the contents do not jump by it.
            s.dragStartOffset = touch->totalDelta;
        }
        point = touch->pos - s.dragStartOffset;
    }
    Vector3 hit;
    // On a miss the last point and the momentum stay as they were, though the touch has already
    // claimed the drag.
    if (!DragMath::PlaneHit(cam.currentCamera, point, s.plane, hit))
        return false;
    offset = hit - s.lastPos;
    // The unweighted hit is kept, so scale affects the offset and momentum but not the next step's
    // starting point.
    s.lastPos = hit;
    offset = DragMath::ScaleInAxes(t, offset, scale);
    s.momentum = DragMath::AddMomentum(s.momentum, offset, momentumAmount);
    return true;
}

void FitBar(Ref<UIScrollBar> bar, float lead, float trail, float span, bool fromTop, objrt::Bool& ignoreCallbacks)
{
    // A lead of 50 and a trail of 150 over a span of 400 give 0.125 and 0.375: bar size 0.5, value
    // 0.25, or 0.75 from the top.
    const float a = Mathf::Clamp01(lead / span);
    const float b = Mathf::Clamp01(trail / span);
    const float sum = a + b;
    // While this is set, FollowBars ignores the bar's change callback, which would otherwise move
    // the panel again.
    ignoreCallbacks = true;
    bar->set_barSize(1.0f - sum);
    if (fromTop)
        bar->set_scrollValue(sum > 0.001f ? 1.0f - a / sum : 0.0f);
    else
        bar->set_scrollValue(sum > 0.001f ? a / sum : 0.0f);
    ignoreCallbacks = false;
}

bool PlaceWindow(Ref<VE::Transform> trans, Ref<UIPanel> panel, Vector3 scale, VE::Bounds b, float yMin, float yMax,
                 float x, float y, bool moveWindowOnly)
{
    const Vector3 min = b.get_min();
    const Vector3 max = b.get_max();
    if (min.x == max.x || min.y == max.y)
        return false;
    Vector4 clip = panel->get_clipRange();
    const float hx = clip.z * 0.5f;
    const float hy = clip.w * 0.5f;
    // These are limits for the window's centre: a box from 0 to 400 and a window 100 wide give 50
    // to 350, so x = 0.5 lands on 200.
    float left = min.x + hx;
    float right = max.x - hx;
    float bottom = yMin + hy;
    float top = yMax - hy;
    if (panel->get_clipping() == UIPanel::Clipping::SoftClip)
    {
        const Vector2 soft = panel->get_clipSoftness();
        left -= soft.x;
        right += soft.x;
        bottom -= soft.y;
        top += soft.y;
    }
    const float ox = Mathf::Lerp(left, right, x);
    const float oy = Mathf::Lerp(top, bottom, y);
    if (!moveWindowOnly)
    {
        Vector3 pos = trans->get_localPosition();
        // The contents shift opposite to the clip centre, so the window keeps its place while they
        // slide through it.
        if (scale.x != 0.0f)
            pos.x += clip.x - ox;
        if (scale.y != 0.0f)
            pos.y += clip.y - oy;
        trans->set_localPosition(pos);
    }
    clip.x = ox;
    clip.y = oy;
    panel->set_clipRange(clip);
    return true;
}

void FadeBars(Ref<UIScrollBar> vertical, bool showVertical, Ref<UIScrollBar> horizontal, bool showHorizontal,
              float delta)
{
    for (auto [bar, show] : {std::pair{vertical.Get(), showVertical}, std::pair{horizontal.Get(), showHorizontal}})
    {
        Ref<UIScrollBar> sb(bar);
        if (!VE::Object::op_Implicit(sb))
            continue;
        const float alpha = sb->get_alpha();
        // A full fade in takes a sixth of a second, a full fade out a third.
        const float next = show ? Mathf::Clamp01(alpha + delta * 6.0f) : Mathf::Clamp01(alpha - delta * 3.0f);
        if (alpha != next)
            sb->set_alpha(next);
    }
}
}
