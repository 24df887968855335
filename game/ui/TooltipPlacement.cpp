/*
 * Turns a pixel anchor into a tooltip's local position, and sets the alpha of its widgets. Place
 * works in pixels, then viewport fractions, then world and local space, so each adjustment must
 * stay in the step whose units it uses.
 */
#include "game/ui/TooltipPlacement.h"

#include "api/Screen.h"

#include <algorithm>
#include <cmath>

namespace game
{
using objrt::Ref;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

bool TooltipPlacement::Place(const TooltipPlacement& rule, const Ref<VE::Camera>& camera,
                             const Ref<VE::Transform>& trans, Vector3* viewport)
{
    if (!camera || !VE::Object::op_Implicit(Ref<VE::Object>(camera)))
        return false;
    const float width = static_cast<float>(VE::Screen::get_width());
    const float height = static_cast<float>(VE::Screen::get_height());
    Ref<VE::Transform> parent = trans->get_parent();
    // The parent's scale turns the camera's size into local units: height 1000, share 0.5, size 1
    // and scale 0.002 give 500 / 500, one pixel per unit.
    const float parentScale = parent ? parent->get_lossyScale().y : 1.0f;
    // Interface units to screen pixels.
    const float ratio = height * rule.offsetToScreenRatio / (camera->get_orthographicSize() / parentScale);
    Vector3 pos = rule.anchor;
    pos.x += rule.offsetX;
    pos.y += ratio * rule.raise + rule.offsetY;
    pos.x = std::clamp(pos.x / width, 0.0f, 1.0f);
    pos.y = std::clamp(pos.y / height, 0.0f, 1.0f);
    const float maxX = ratio * rule.size.x / width, maxY = ratio * rule.size.y / height;
    // A box 0.3 wide moves x from 0.9 to 0.7; one wider than the screen pushes x below 0.
    pos.x = std::min(pos.x, 1.0f - maxX);
    pos.y = std::max(pos.y, maxY);
    if (viewport)
        *viewport = pos;
    trans->set_position(camera->ViewportToWorldPoint(pos));
    Vector3 local = trans->get_localPosition();
    // Whole units, halves away from zero.
    local.x = std::round(local.x) + rule.localOffset.x;
    // Added after rounding, so a fractional offset survives.
    local.y = std::round(local.y) + rule.localOffset.y;
    local.z = rule.depth;
    trans->set_localPosition(local);
    return true;
}

void TooltipSteps::SetAlpha(const Ref<objrt::Array<Ref<UIWidget>>>& widgets, float alpha)
{
    // A null array is skipped.
    for (int32_t i = 0; widgets && i < widgets->Length(); ++i)
    {
        Ref<UIWidget> widget = (*widgets)[i];
        VE::Color c = widget->get_color();
        c.a = alpha;
        widget->set_color(c);
    }
}
}
