#pragma once
// The placement rule the tooltips share: from a point in screen pixels, raised by the
// background's current height, to viewport terms kept so that a box of the tooltip's
// initial size hangs right and down from it inside the screen, then into the
// interface's local space on whole units at the tooltip's depth.
#include "api/Camera.h"
#include "api/Transform.h"
#include "api/values/Vector.h"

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
}
