/*
 * Replaces the bounds check of a draggable column with a move towards a stored constraint. While
 * the panel is enabled it listens to the static selection event of the material cells, and each
 * selection rewrites the constraint's height. RestrictWithinBounds later reads that constraint, so
 * a selection alone moves nothing.
 */
#include "game/screens/village/ItemScrollDraggableMenu.h"

#include "game/base/D.h"
#include "game/screens/village/MaterialHouseLayerHandler.h"
#include "game/widgets/SpringPanel.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

namespace game
{
using objrt::Ref;
using VantaEngine::Vector3;

void ItemScrollDraggableMenu::OnEnable()
{
    ColomnScrollDraggableMenu::OnEnable();
    // The delegate is created once and reused on later enables, so OnDisable removes the same one
    // that was added.
    if (!m_onSelected)
        m_onSelected = objrt::NewDelegate<UlviAction>(this, &ItemScrollDraggableMenu::CalculateConstrain);
    objrt::AddHandler(MaterialScrollListItem::S().OnItemScrollMenuSelected, m_onSelected);
}

void ItemScrollDraggableMenu::OnDisable()
{
    ColomnScrollDraggableMenu::OnDisable();
    objrt::RemoveHandler(MaterialScrollListItem::S().OnItemScrollMenuSelected, m_onSelected);
}

void ItemScrollDraggableMenu::CalculateConstrain(Args args)
{
    if (!args || args->Length() < 2)
        return;
    Ref<System::Object> boxed = (*args)[1];
    // The type must match exactly: a boxed int or double is ignored and the constraint stays as it
    // was.
    if (!boxed || boxed->klass() != objrt::ClassOf<float>())
        return;
    D::Log(System::String::NewUtf8("Constraint Pos: " + objrt::ToUtf8(m_constraint.ToString())), false);
    // With z at -1 the length is at least 1, so after a selection the near-zero exit in
    // RestrictWithinBounds no longer applies.
    m_constraint = Vector3(m_constraint.x, objrt::Unbox<float>(boxed), -1.0f);
}

bool ItemScrollDraggableMenu::RestrictWithinBounds(bool instant)
{
    const float length = m_constraint.get_magnitude();
    if (length > 0.0f && length <= 0.001f)
        return false;
    if (instant || dragEffect != DragEffect::MomentumAndSpring)
    {
        MoveRelative(m_constraint);
        // Leftover momentum and scroll would carry the panel on after it has been placed.
        m_Momentum = Vector3::get_zero();
        m_Scroll = 0.0f;
        return true;
    }
    SpringPanel::Begin(get_gameObject(), m_constraint, 13.0f);
    return true;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ItemScrollDraggableMenu, "", "ItemScrollDraggableMenu")
{
    using T = game::ItemScrollDraggableMenu;
    c.Ctor(&T::ctor);
    c.Field("m_onSelected", &T::m_onSelected, Private | NotSerialized);
    c.Method("OnEnable", &T::OnEnable, Private | Virtual);
    c.Method("OnDisable", &T::OnDisable, Private | Virtual);
    c.Method("CalculateConstrain", &T::CalculateConstrain, Public);
    c.Method("RestrictWithinBounds", &T::RestrictWithinBounds, Public | Virtual);
}
