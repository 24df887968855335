/*
 * Spaces out a row of monster portraits and fills each one from its index. An item needs SetData
 * before InitItem or UpdateItem, because both end in PopulateData, which reads the boss count and
 * the id list. PopulateData also settles the portrait's scale, and CompactList takes that scale as
 * the item's width, so the row is to be compacted after its items are filled.
 */
#include "game/battle/hud/BossUnitAppearListHandler.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/fmt.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

namespace
{
}

void BossUnitAppearListHandler::ctor()
{
    UIObjectList::ctor();
    m_displayWidthSize = 100;
    m_gapWidthSize = 5;
}

// The base list gets one fixed pitch for all items, 100 + 5 = 105 with the constructor's values.
// Both fields are read at this call, so a later change to them does not alter the pitch passed
// here.
void BossUnitAppearListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displayWidthSize + m_gapWidthSize, listType, loop);
}

void BossUnitAppearListHandler::CompactList()
{
    if (!m_createdItems)
        return;
    // Runs from left to right because each item is placed from the position its neighbour has just
    // been given; item 0 stays put as the anchor. With item 0 at x = 0, a gap of 5 and two items
    // of width 80, the next two land at 85 and 170.
    for (int32_t i = 1; i < m_createdItems->get_Count(); ++i)
    {
        Ref<VE::GameObject> previous = m_createdItems->get_Item(i - 1);
        Ref<VE::GameObject> current = m_createdItems->get_Item(i);
        // A dead item is passed over, and so is the one after it, which has no neighbour to
        // measure from and keeps its place.
        if (!Alive(previous) || !Alive(current))
            continue;
        Ref<BossUnitAppearItemHandler> item = current->GetComponent<BossUnitAppearItemHandler>();
        // An item without a handler counts as width 0 and is set off by the gap alone.
        float width = Alive(item) ? item->get_GetTextureSize() : 0.0f;
        Ref<VE::Transform> placed = current->get_transform();
        Vector3 at = placed->get_localPosition();
        at.x = previous->get_transform()->get_localPosition().x + width + static_cast<float>(m_gapWidthSize);
        placed->set_localPosition(at);
    }
}

void BossUnitAppearItemHandler::ctor()
{
    UIObjectListItem::ctor();
    m_scaleOffset = 0.8f;
}

// Keeps the portrait's untouched scale and position as the base that PopulateData starts from at
// each refill.
void BossUnitAppearItemHandler::Awake()
{
    if (!Alive(m_textureObj))
        return;
    m_initScale = m_textureObj->get_transform()->get_localScale();
    m_initPosition = m_textureObj->get_transform()->get_position();
}

void BossUnitAppearItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                         int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    get_gameObject()->set_name(objrt::fmt::ToString(index));
    PopulateData(index);
}

// Gives an existing item a new index: its name and portrait both follow that index.
void BossUnitAppearItemHandler::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    get_gameObject()->set_name(objrt::fmt::ToString(index));
    PopulateData(index);
}

void BossUnitAppearItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    // Null or short data is ignored, so the item keeps the count and ids it had.
    if (!data || data->Length() < 2)
        return;
    m_bossCount = objrt::Unbox<int32_t>((*data)[0]);
    m_mobIDList = (*data)[1].As<MobIds>();
}

void BossUnitAppearItemHandler::PopulateData(int32_t index)
{
    // An index outside the id list is logged, and the portrait is left as it was.
    if (index < 0 || !m_mobIDList || index >= m_mobIDList->get_Count())
    {
        D::Error(System::String::NewUtf8("Monster IDs index out of bounds!"), false);
        return;
    }
    // Bosses must come first in the id list: with a boss count of 2, indices 0 and 1 are bosses
    // and 2 onwards are not.
    m_isBossUnit = index < m_bossCount;
    if (!Alive(m_textureObj))
        return;
    Ref<VE::Transform> portrait = m_textureObj->get_transform();
    // Going back to the base first keeps refills from adding up; otherwise a factor of 0.8 would
    // give 0.64 of the size on the second fill.
    portrait->set_localScale(m_initScale);
    portrait->set_position(m_initPosition);
    if (m_isBossUnit)
        portrait->set_position(portrait->get_position() + Vector3(-0.01f, 0.01f, 0.0f));
    else
        portrait->set_localScale(portrait->get_localScale() * m_scaleOffset);
    MorvaCommon::SetUnitIconTexture(m_textureObj, m_mobIDList->get_Item(index), false);
}

// The width is the portrait's local x scale, so for a smaller monster it already includes
// m_scaleOffset.
float BossUnitAppearItemHandler::get_GetTextureSize()
{
    return Alive(m_textureObj) ? m_textureObj->get_transform()->get_localScale().x : 0.0f;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BossUnitAppearListHandler, "", "BossUnitAppearListHandler")
{
    using T = game::BossUnitAppearListHandler;
    c.Field("m_displayWidthSize", &T::m_displayWidthSize, Public);
    c.Field("m_gapWidthSize", &T::m_gapWidthSize, Public);
    c.Field("m_selectedItemIndex", &T::m_selectedItemIndex, Private);
    c.Ctor(&T::ctor);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("CompactList", &T::CompactList, Public);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Property("SelectedItemIndex", &T::get_SelectedItemIndex, nullptr, Public);
}

OBJRT_REGISTER(game::BossUnitAppearItemHandler, "", "BossUnitAppearItemHandler")
{
    using T = game::BossUnitAppearItemHandler;
    // The fields marked NotSerialized are filled at run time by Awake, SetData and PopulateData.
    c.Field("m_textureObj", &T::m_textureObj, Public);
    c.Field("m_mobIDList", &T::m_mobIDList, Private | NotSerialized);
    c.Field("m_bossCount", &T::m_bossCount, Private | NotSerialized);
    c.Field("m_scaleOffset", &T::m_scaleOffset, Public);
    c.Field("m_initScale", &T::m_initScale, Private | NotSerialized);
    c.Field("m_initPosition", &T::m_initPosition, Private | NotSerialized);
    c.Field("m_isBossUnit", &T::m_isBossUnit, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Private);
    c.Property("GetTextureSize", &T::get_GetTextureSize, nullptr, Public);
}
