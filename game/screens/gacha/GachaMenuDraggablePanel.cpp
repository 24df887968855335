/*
 * Keeps the negated x of a chosen entry as an offset and, when the panel settles, either springs
 * the content there or moves it by that amount at once. The offset is kept after use, so a later
 * settle works with the last choice.
 */
#include "game/screens/gacha/GachaMenuDraggablePanel.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/widgets/SpringPanel.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

void GachaMenuDraggablePanel::CalculateConstrain(Args param)
{
    Ref<VE::GameObject> chosen = param && param->Length() > 0 ? (*param)[0].As<VE::GameObject>() : nullptr;
    if (!VE::Object::op_Implicit(chosen))
        return;
    m_constraint = VE::Vector3(-chosen->get_transform()->get_localPosition().x, 0, 0);
}

void GachaMenuDraggablePanel::CalculateConstrain(VE::Vector3 selectedObjPos)
{
    m_constraint = VE::Vector3(-selectedObjPos.x, 0, 0);
}

bool GachaMenuDraggablePanel::RestrictWithinBounds(bool instant)
{
    // Lengths above 0 and up to 0.001 count as nothing to do and return false. Exactly zero goes
    // on, so an entry at x = 0 is still a spring target.
    const float length = m_constraint.get_magnitude();
    if (length > 0.0f && length <= 0.001f)
        return false;
    if (!instant && dragEffect == DragEffect::MomentumAndSpring)
    {
        SpringPanel::Begin(get_gameObject(), m_constraint, 13.0f);
        return true;
    }
    MoveRelative(m_constraint);
    // Leftover speed would otherwise carry the content on past the place it was just moved to.
    m_Momentum = VE::Vector3(0, 0, 0);
    m_Scroll = 0.0f;
    return true;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaMenuDraggablePanel, "", "GachaMenuDraggablePanel")
{
    using T = game::GachaMenuDraggablePanel;
    c.Field("m_constraint", &T::m_constraint, Private | NotSerialized);
    // The signature in angle brackets picks the overload, since both share one name.
    c.Method<void(T::Args)>("CalculateConstrain", &T::CalculateConstrain, Public);
    c.Method<void(VantaEngine::Vector3)>("CalculateConstrain", &T::CalculateConstrain, Public);
    c.Method("RestrictWithinBounds", &T::RestrictWithinBounds, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}
