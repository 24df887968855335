/*
 * Fills a vertical list with an offer's entries and turns each row's entry into an icon and a
 * text. InitList packs the whole entry list into a one-slot data array, and RefreshListContent
 * takes it back out of that slot and hands the entry for an index to ShowEntryAt. On the row side
 * SetData keeps one entry, and InitItem and UpdateItem both end in PopulateData, which draws it. A
 * row therefore needs its data before either of those calls can show anything.
 */
#include "game/screens/events/UIEarlyBirdPromoList.h"

#include "api/CommonClasses.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/base/Service.h"
#include "game/content/UnitAssetService.h"
#include "game/ui/Extensions.h"
#include "game/screens/home/EarlyBirdLayerHandler.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"

#include <string>
#include "game/base/Alive.h"
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
}

void UIEarlyBirdPromoListHandler::ctor()
{
    MultiDimensionList::ctor();
    m_items = objrt::New<EarlyBirdEntries>();
}

void UIEarlyBirdPromoListHandler::InitList(Ref<EarlyBirdEntries> items)
{
    // A null argument becomes a new empty list, so the count read below always has an object
    // behind it.
    m_items = items ? items : objrt::New<EarlyBirdEntries>();
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_items;
    // Slot 0 carries the complete list, not one entry per slot; RefreshListContent relies on this
    // layout.
    SetData(data);
    SetDefaultValues();
    // The row pitch is height plus gap: a height of 100 and a gap of 10 place rows 110 apart.
    UIObjectList::CreateList(m_displayItemCnt, m_items->get_Count(), m_itemHeight + m_itemGap, ListType::Vertical,
                             false);
    ResetPosition();
}

void UIEarlyBirdPromoListHandler::RefreshListContent(int32_t index)
{
    // The data array wins over m_items when its first slot holds an entry list; otherwise the list
    // from the last call stays in use.
    if (m_data && m_data->Length() > 0)
        if (Ref<EarlyBirdEntries> items = (*m_data)[0].As<EarlyBirdEntries>())
            m_items = items;
    // With three entries only indices 0 to 2 reach ShowEntryAt; others are ignored.
    if (m_items && index >= 0 && index < m_items->get_Count())
        ShowEntryAt(index, m_items->get_Item(index));
}

void UIEarlyBirdPromoItem::ctor()
{
    UIObjectListItem::ctor();
    m_promoItems = objrt::New<EarlyBirdEntries>();
}

void UIEarlyBirdPromoItem::SetData(Ref<ListRecycling::Data> data)
{
    // A row's slot 0 is a single entry, unlike the handler's. A null or empty array keeps the
    // previous entry.
    if (data && data->Length() > 0)
        m_earlyBirdData = (*data)[0].As<EarlyBirdItemObject>();
}

void UIEarlyBirdPromoItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                    int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData();
}

void UIEarlyBirdPromoItem::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    PopulateData();
}

void UIEarlyBirdPromoItem::PopulateData()
{
    // Without an entry the row keeps its current icon and text.
    if (!m_earlyBirdData)
        return;
    const uint32_t id = m_earlyBirdData->get_Id();
    const std::string quantity = std::to_string(m_earlyBirdData->get_Quantity());
    // Writes the label only while it is alive, so a row without one still gets its icon.
    auto describe = [this](const std::string& text) {
        if (Alive(m_desc))
            m_desc->set_text(String::NewUtf8(text));
    };
    switch (m_earlyBirdData->get_ItemType())
    {
    case Item_Type::Gold:
        // The coins have no item of their own: the gold reward's icon.
        if (Alive(m_texture))
            MorvaCommon::SetRewardIconTexture(m_texture, REWARD_TYPE::ICON_GOLD, false);
        describe(quantity + " Coins");
        break;
    case Item_Type::Item:
    {
        MorvaCommon::SetItemIconTexture(m_texture, id, true);
        // The record is looked up only for its name; the icon is set from the id alone.
        Ref<MItemMaterial> item = GameUtility::GetItemData(static_cast<int32_t>(id));
        describe(quantity + " " + Utf8(item ? item->get_Name() : nullptr));
        break;
    }
    case Item_Type::Equipment:
    {
        MorvaCommon::SetItemIconTexture(m_texture, id, true);
        Ref<MItemEquipment> equipment = GameUtility::GetEquipmentData(static_cast<int32_t>(id));
        describe(quantity + " " + Utf8(equipment ? equipment->get_Name() : nullptr));
        break;
    }
    case Item_Type::Unit:
    {
        // Unit names come from the localization service, not from a record as for items and
        // equipment.
        Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>();
        describe(quantity + " " + Utf8(texts ? texts->GetLocalizedUnitName(id) : nullptr));
        MorvaCommon::SetUnitIconTexture(m_texture, id, true);
        break;
    }
    // Other types change neither icon nor text.
    default:
        break;
    }
}

objrt::Coro UIEarlyBirdPromoItem::LoadUnitThumbnail(uint32_t unitId)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    if (!assets)
        co_return;
    // Waits only when the thumbnail is not there yet; a loaded one goes straight to the icon.
    // Without the asset service the coroutine has already ended and the icon is untouched.
    if (!Alive(assets->getAsset(unitId, UNIT_ASSET_TYPE::THUMB)))
        co_yield VantaExtensions::CoroutineExtensions::StartTask(
                      this, Ref<System::Collections::IEnumerator>(assets->loadSingleUnitFlow(unitId, 4)))
            ->get_UntilDone();
    MorvaCommon::SetUnitIconTexture(m_texture, unitId, true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIEarlyBirdPromoListHandler, "", "UIEarlyBirdPromoListHandler")
{
    using T = game::UIEarlyBirdPromoListHandler;
    c.Field("m_itemHeight", &T::m_itemHeight, Public);
    c.Field("m_itemGap", &T::m_itemGap, Public);
    c.Field("m_displayItemCnt", &T::m_displayItemCnt, Public);
    // Runtime state, created by the constructor and replaced by InitList, so it is kept out of
    // serialization.
    c.Field("m_items", &T::m_items, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitList", &T::InitList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public);
}

OBJRT_REGISTER(game::UIEarlyBirdPromoItem, "", "UIEarlyBirdPromoItem")
{
    using T = game::UIEarlyBirdPromoItem;
    c.Field("m_texture", &T::m_texture, Public);
    c.Field("m_desc", &T::m_desc, Public);
    c.Field("m_earlyBirdData", &T::m_earlyBirdData, Private | NotSerialized);
    c.Field("m_promoItems", &T::m_promoItems, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("InitItem", &T::InitItem, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("LoadUnitThumbnail", &T::LoadUnitThumbnail, Public);
}
