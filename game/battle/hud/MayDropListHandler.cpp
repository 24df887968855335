/*
 * Lays out a row of loot icons and fills each one. The list hands its base class a fixed item
 * pitch. An item takes its loot list through SetData, and InitItem then starts PopulateData, which
 * picks the entry at the item's index and shows the matching icon. UpdateItem does not run
 * PopulateData again.
 */
#include "game/battle/hud/MayDropListHandler.h"

#include "api/GameObject.h"
#include "api/YieldInstructions.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/data/records/LootRecords.h"
#include "game/widgets/UITexture.h"
#include "objrt/fmt.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

namespace
{
}

void MayDropListHandler::ctor()
{
    UIObjectList::ctor();
    m_displayWidthSize = 100;
    m_gapWidthSize = 5;
}

void MayDropListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    // The pitch handed on is the icon plus its gap: 100 + 5 = 105 with the defaults.
    UIObjectList::CreateList(createCount, dataCount, m_displayWidthSize + m_gapWidthSize, listType, loop);
}

void MayDropItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                           int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    get_gameObject()->set_name(objrt::fmt::ToString(index));
    // PopulateData reads m_mayDropItemList before its only yield, so SetData has to come before
    // InitItem; without a list the item keeps the look it already has.
    StartCoroutine(PopulateData(index));
}

void MayDropItem::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    get_gameObject()->set_name(objrt::fmt::ToString(index));
}

void MayDropItem::SetData(Ref<ListRecycling::Data> data)
{
    // Null or empty data leaves the earlier list in place.
    if (!data || data->Length() < 1)
        return;
    m_mayDropItemList = (*data)[0].As<Loot>();
}

objrt::Coro MayDropItem::PopulateData(int32_t index)
{
    // An index past the list, such as 5 with five entries, gives a null entry, and the icons are
    // then left untouched.
    Ref<MItemLoot> entry = m_mayDropItemList && index >= 0 && index < m_mayDropItemList->get_Count()
                               ? m_mayDropItemList->get_Item(index)
                               : Ref<MItemLoot>(nullptr);
    if (entry && Alive(m_textureObj))
    {
        m_textureObj->get_gameObject()->SetActive(true);
        // Hidden before the switch, because only a unit entry (type 3) turns it on again.
        if (Alive(m_shardIcon))
            m_shardIcon->SetActive(false);
        const uint32_t id = static_cast<uint32_t>(entry->get_ItemId());
        switch (static_cast<int32_t>(entry->get_ItemType()))
        {
        case 1:
            MorvaCommon::SetRewardIconTexture(m_textureObj, REWARD_TYPE::ICON_DIAMOND, false);
            break;
        case 2:
            MorvaCommon::SetRewardIconTexture(m_textureObj, REWARD_TYPE::ICON_GOLD, false);
            break;
        case 3:
            MorvaCommon::SetUnitIconTexture(m_textureObj, id, false);
            if (Alive(m_shardIcon))
                m_shardIcon->SetActive(true);
            break;
        case 4:
        case 5:
            MorvaCommon::SetItemIconTexture(m_textureObj, id, false);
            break;
        default:
            // Any other type has no icon to show, so this takes back the activation made before
            // the switch.
            m_textureObj->get_gameObject()->SetActive(false);
            break;
        }
    }
    // This yield is what makes the function a coroutine; all the work is done before it.
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MayDropListHandler, "", "MayDropListHandler")
{
    using T = game::MayDropListHandler;
    c.Field("m_displayWidthSize", &T::m_displayWidthSize, Public);
    c.Field("m_gapWidthSize", &T::m_gapWidthSize, Public);
    c.Field("m_selectedItemIndex", &T::m_selectedItemIndex, Private);
    c.Ctor(&T::ctor);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Property("SelectedItemIndex", &T::get_SelectedItemIndex, nullptr, Public);
}

OBJRT_REGISTER(game::MayDropItem, "", "MayDropItem")
{
    using T = game::MayDropItem;
    c.Field("m_textureObj", &T::m_textureObj, Public);
    c.Field("m_shardIcon", &T::m_shardIcon, Public);
    c.Field("m_mayDropItemList", &T::m_mayDropItemList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Private);
}
