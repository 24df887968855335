#pragma once
// The placement rule the tooltips share: from a point in screen pixels, raised by the
// background's current height, to viewport terms kept so that a box of the tooltip's
// initial size hangs right and down from it inside the screen, then into the
// interface's local space on whole units at the tooltip's depth. The handlers'
// shared steps (waking, hiding and the alpha) follow.
#include "api/Camera.h"
#include "api/Transform.h"
#include "api/values/Vector.h"
#include "game/widgets/UIWidget.h"
#include "game/widgets/WidgetTools.h"

namespace game
{
struct TooltipPlacement
{
    VantaEngine::Vector3 anchor;     // screen pixels, z 0
    float offsetX;                   // pixels added to x before the conversion
    float offsetY;                   // pixels added to y after the raise
    float raise;                     // the background's current height (local units)
    VantaEngine::Vector3 size;       // the background's initial size (local units)
    float offsetToScreenRatio;       // share of the screen height the camera's size spans
    VantaEngine::Vector2 localOffset; // local units added after rounding
    float depth;                     // local z

    // The placed point in viewport terms; false (nothing moved) without a camera.
    static bool Place(const TooltipPlacement& rule, const objrt::Ref<VantaEngine::Camera>& camera,
                      const objrt::Ref<VantaEngine::Transform>& trans, VantaEngine::Vector3* viewport = nullptr);
};

namespace TooltipSteps
{
// Every widget of the tooltip at the given alpha.
void SetAlpha(const objrt::Ref<objrt::Array<objrt::Ref<UIWidget>>>& widgets, float alpha);

// On waking the handler keeps the tooltip's transform, widgets and place and
// the background's size, finds the interface camera when none is given, hides
// the tooltip and draws the camera above the others.
template <class H> void Awake(H& h, const objrt::Ref<VantaEngine::Transform>& tooltip)
{
    h.mTrans = tooltip;
    h.mWidgets = h.mTrans->get_gameObject()->template GetComponentsInChildren<UIWidget>(true);
    h.mPos = h.mTrans->get_localPosition();
    h.mSize = h.m_slicedBackground->get_transform()->get_localScale();
    const auto alive = [&h] {
        return h.uiCamera && VantaEngine::Object::op_Implicit(objrt::Ref<VantaEngine::Object>(h.uiCamera));
    };
    if (!alive())
        h.uiCamera = WidgetTools::FindCameraForLayer(h.get_gameObject()->get_layer());
    h.SetAlpha(0.0f);
    if (alive())
        h.uiCamera->set_depth(500.0f);
}

// The alpha jumps to its target, shown as its square; false when already there.
template <class H> bool StepAlpha(H& h)
{
    if (h.mCurrent == h.mTarget)
        return false;
    h.mCurrent = h.mTarget;
    h.SetAlpha(h.mCurrent * h.mCurrent);
    return true;
}

// The alpha step of a tooltip that may grow in as it fades: with scaling on, the
// tooltip's scale goes from 1.5 hidden to 1 shown.
template <class H> void StepAlphaScaled(H& h)
{
    if (!StepAlpha(h))
        return;
    if (h.scalingTransitions)
    {
        const float s = 1.5f - 0.5f * h.mCurrent;
        h.mTrans->set_localScale(VantaEngine::Vector3(s, s, s));
    }
}

// The tooltip placed from `anchor` by the rule, raised by its background's current
// height, at its own size, ratio and depth; the viewport point kept in mPos.
template <class H>
void Place(H& h, const VantaEngine::Vector3& anchor, float offsetX, float offsetY,
           const VantaEngine::Vector2& localOffset)
{
    TooltipPlacement rule{anchor,
                          offsetX,
                          offsetY,
                          h.m_slicedBackground->get_transform()->get_localScale().y,
                          h.mSize,
                          h.offsetToScreenRatio,
                          localOffset,
                          h.m_tooltipDepth};
    TooltipPlacement::Place(rule, h.uiCamera, h.mTrans, &h.mPos);
}
}
}
