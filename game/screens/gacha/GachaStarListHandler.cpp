/*
 * Lays out a row of star items through the pooled base list, then centres it. CreateList hands the
 * tier to the base, and CenterList shifts whatever items m_createdItems holds by half the panel's
 * spare width, so the items must exist before it runs. Each item switches its object off before
 * the base sets it up.
 */
#include "game/screens/gacha/GachaStarListHandler.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UIPanel.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

void GachaStarListHandler::CreateList(int32_t rarityTier)
{
    UIObjectList::CreateList(rarityTier, rarityTier, c_ITEM_WIDTH + c_ITEM_GAP, ListType::Horizontal, false);
}

void GachaStarListHandler::CenterList()
{
    // The shift is added to each item's current position, so CenterList is meant to run once per
    // created row, after the panel's own position is reset.
    if (VE::Object::op_Implicit(m_panel))
        m_panel->ResetPosition();
    const int32_t count = m_createdItems ? m_createdItems->get_Count() : 0;
    // Gaps lie only between stars, so one is taken off: 3 stars give 3 * 112 - 5 = 331. In a panel
    // 500 wide each star then moves right by 84.5.
    const float rowWidth = static_cast<float>(count * (c_ITEM_WIDTH + c_ITEM_GAP) - c_ITEM_GAP);
    Ref<UIPanel> clip = VE::Object::op_Implicit(m_panel) ? m_panel->GetComponent<UIPanel>() : nullptr;
    const float clipWidth = VE::Object::op_Implicit(clip) ? clip->get_clipRange().z : 0.0f;
    const float offset = (clipWidth - rowWidth) * 0.5f;
    if (offset <= 0.0f)
        return;
    // A row that fits has nothing to scroll, so dragging goes off; this class never turns it on
    // again.
    if (VE::Object::op_Implicit(m_panel))
        m_panel->set_enabled(false);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<VE::GameObject> item = m_createdItems->get_Item(i);
        if (!VE::Object::op_Implicit(item))
            continue;
        Ref<VE::Transform> t = item->get_transform();
        Vector3 at = t->get_localPosition();
        at.x += offset;
        t->set_localPosition(at);
    }
}

void GachaStarItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                    int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    get_gameObject()->SetActive(false);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaStarListHandler, "", "GachaStarListHandler")
{
    using T = game::GachaStarListHandler;
    c.Ctor(&T::ctor);
    c.Method("CreateList", static_cast<void (T::*)(int32_t)>(&T::CreateList), Public);
    c.Method("CenterList", &T::CenterList, Public);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("InitializeList", &T::InitializeList, Public | Virtual);
}

OBJRT_REGISTER(game::GachaStarItemHandler, "", "GachaStarItemHandler")
{
    using T = game::GachaStarItemHandler;
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
}
