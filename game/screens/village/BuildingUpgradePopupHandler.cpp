/*
 * Fills and carries out the upgrade popup for crafting and resource buildings, together with the
 * row of items a crafting upgrade unlocks. The inherited init leads to PopulateData, which picks
 * the metadata table by m_buildingType, keeps the player's building in a field, and passes it on
 * for the title, the unlock row or description, and the cost. Confirming parses that cost label
 * and calls upgradeBuilding, which acts on the kept building, so PopulateData must have run first.
 * After the gold is deducted and the level raised, a static event tells listeners such as the
 * crafting screen.
 */
#include "game/screens/village/BuildingUpgradePopupHandler.h"

#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITexture.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Str(const std::string& text)
{
    return String::NewUtf8(text);
}

std::string Localized(const char* key)
{
    Ref<String> text = LocalizationService::GetLocalizedText(Str(key), nullptr);
    return text ? objrt::ToUtf8(text) : std::string();
}

void Put(const Ref<UILabel>& label, const std::string& text)
{
    if (!Alive(label))
        return;
    label->set_text(Str(text));
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

void Key(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, Str(key), true, nullptr);
}

Ref<GameMetaManager> MetaManager()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    return loader ? loader->get_MetaDataManager().As<GameMetaManager>() : Ref<GameMetaManager>(nullptr);
}

void DisableConfirm(const Ref<UIButton>& button)
{
    if (Alive(button))
        VantaExtensions::GeneralExtensions::SetButtonEnable(button->get_gameObject(), false, nullptr, false);
}
} // namespace

// ---------------------------------------------------------------- the unlock row

void UnlockItemListHandler::CreateList(int32_t displayCount, int32_t realCount, ListType listType, bool isLoop)
{
    // Each step along the row is the item width plus the gap, 120 units with the defaults from
    // ctor.
    UIObjectList::CreateList(displayCount, realCount, m_displayWidthSize + m_gapWidthSize, listType, isLoop);
}

// Call this after CreateList, since the rows are counted from m_createdItems, and once per list,
// because the offset is added to the positions the rows already have.
void UnlockItemListHandler::CenterList()
{
    const int32_t rows = m_createdItems ? m_createdItems->get_Count() : 0;
    // The gap after the last row is taken off again: three rows of 100 with gaps of 20 make 3 *
    // 120 - 20 = 340.
    const float total = static_cast<float>((m_displayWidthSize + m_gapWidthSize) * rows - m_gapWidthSize);
    Ref<UIPanel> panel = Alive(m_panel) ? m_panel->GetComponent<UIPanel>() : GetComponent<UIPanel>();
    if (!Alive(panel))
        return;
    // Half the spare width goes on the left: a clip width of 500 and a row of 340 shift everything
    // by 80. A row as wide as the panel or wider returns below and keeps its place.
    const float offset = (panel->get_clipRange().z - total) * 0.5f;
    if (offset <= 0)
        return;
    // The row fits from here on, so the panel component is turned off before the rows are moved.
    if (Alive(m_panel))
        m_panel->set_enabled(false);
    for (int32_t i = 0; i < rows; ++i)
        if (Ref<VE::GameObject> row = m_createdItems->get_Item(i); Alive(row))
        {
            VE::Vector3 at = row->get_transform()->get_localPosition();
            at.x += offset;
            row->get_transform()->set_localPosition(at);
        }
}

void UnlockMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                     int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    m_dataIndex = index;
    // The plain index is a first name; PopulateData extends it with the item ID, giving for
    // example "2 105", so a row without data is recognisable by its bare number.
    get_gameObject()->set_name(Str(std::to_string(index)));
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    // SetData has to have run by now, or PopulateData logs an error and leaves the texture as it
    // was.
    PopulateData(index);
}

void UnlockMenuItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    if (data && data->Length() > 0)
        m_itemDataList = (*data)[0].As<Items>();
}

void UnlockMenuItemHandler::PopulateData(int32_t index)
{
    // One test covers a missing list, an index outside it and an empty entry, so m_itemData is
    // replaced only by a real item.
    if (!m_itemDataList || index < 0 || index >= m_itemDataList->get_Count() || !m_itemDataList->get_Item(index))
    {
        ::D::Error(Str("No material to unlock"), false);
        return;
    }
    m_itemData = m_itemDataList->get_Item(index);
    get_gameObject()->set_name(Str(std::to_string(index) + " " + std::to_string(m_itemData->get_ID())));
    MorvaCommon::SetItemIconTexture(m_unlockItemTexture, m_itemData->get_ID(), false);
}

// ---------------------------------------------------------------- the popup

void BuildingUpgradePopupHandler::InitLocalizedText()
{
    Key(m_btnConfirmLabel, "VILLAGE_CONFIRM_TEXT");
    Key(m_btnCancelLabel, "VILLAGE_CANCEL_TEXT");
    Key(m_nextLevelUnlockLabel, "VILLAGE_NEXT_LEVEL_UNLOCK_TEXT");
}

void BuildingUpgradePopupHandler::PopulateData(int32_t id)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<GameMetaManager> manager = MetaManager();
    if (!player || !manager)
        return;
    // The two building kinds live in separate tables, so m_buildingType must be set before init is
    // called; an id unknown to the chosen table leaves the popup as it was.
    if (m_buildingType == VillageBuildingType::CRAFTING)
    {
        Ref<MCraftingBuilding> meta = manager->GetMetaObject(id, Str("buildings")).As<MCraftingBuilding>();
        if (!meta)
            return;
        m_selectedCraftBuilding = player->GetCraftingBuilding(meta);
        m_currentBuildingID = static_cast<int32_t>(m_selectedCraftBuilding->buildingId);
        PopulateUIData(m_selectedCraftBuilding);
        PopulateListData(m_selectedCraftBuilding, nullptr);
    }
    else if (m_buildingType == VillageBuildingType::RESOURCE)
    {
        Ref<MResourceBuilding> meta = manager->GetMetaObject(id, Str("resource_buildings")).As<MResourceBuilding>();
        if (!meta)
            return;
        m_selectedResourceBuilding = player->GetResourceBuilding(meta);
        m_currentBuildingID = static_cast<int32_t>(m_selectedResourceBuilding->buildingId);
        PopulateUIData(m_selectedResourceBuilding);
        PopulateListData(nullptr, m_selectedResourceBuilding);
    }
}

void BuildingUpgradePopupHandler::PopulateUIData(Ref<Building> building)
{
    if (!building)
        return;
    // The title names the level being bought, so a building at level 3 reads 4 here.
    Put(m_labelTitle, Localized("VILLAGE_UPGRADE_TO_LEVEL_TEXT") + " " + std::to_string(building->buildingLevel + 1));
    Put(m_valueUpgradeLabel, Localized("VILLAGE_UPGRADE_TEXT") + " " + Localized("COST_TEXT") + ":");
}

Ref<BuildingUpgradePopupHandler::Unlocked> BuildingUpgradePopupHandler::GetNextLevelUnlockedItems(
    Ref<CraftingBuilding> building)
{
    // Early exits return this empty list instead of null, which lets PopulateListData call
    // get_Count without a test.
    auto unlocked = objrt::New<Unlocked>();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!building || !player || !building->GetNextLevelData())
        return unlocked;
    // Recipes that yield no equipment are passed over, and two recipes with the same product would
    // list it twice.
    if (auto recipes = building->GetRecipes())
        for (auto entry : *recipes)
            if (entry.value)
                if (Ref<MItemEquipment> equipment = player->GetCraftedEquipmentByRecipeID(entry.value->get_ItemId()))
                    unlocked->Add(equipment);
    return unlocked;
}

void BuildingUpgradePopupHandler::PopulateListData(Ref<CraftingBuilding> crafting, Ref<ResourceBuilding> resource)
{
    int64_t cost = 0;
    bool hasNext = false;
    if (m_buildingType == VillageBuildingType::CRAFTING && crafting)
    {
        // The description belongs to resource buildings, so it is hidden for a crafting building.
        if (Alive(m_resourceLevelUpDesc))
            m_resourceLevelUpDesc->get_gameObject()->SetActive(false);
        if (Ref<MCraftingBuildingData> next = crafting->GetNextLevelData())
        {
            hasNext = true;
            Ref<Unlocked> items = GetNextLevelUnlockedItems(crafting);
            if (Alive(m_itemListHandler))
            {
                auto data = ListRecycling::Data::New(1);
                (*data)[0] = items;
                // SetData comes first so that the rows find their items when CreateList makes
                // them, and CenterList comes last because it needs the finished rows.
                m_itemListHandler->SetData(data);
                m_itemListHandler->CreateList(items->get_Count(), items->get_Count(), ListType::Horizontal, false);
                m_itemListHandler->CenterList();
            }
            cost = next->get_gold();
        }
        else
            DisableConfirm(m_upgradeBtn);
    }
    else if (m_buildingType == VillageBuildingType::RESOURCE && resource)
    {
        if (Ref<MResourceBuildingsData> next = resource->GetNextLevelData())
        {
            hasNext = true;
            if (Alive(m_resourceLevelUpDesc))
            {
                m_resourceLevelUpDesc->get_gameObject()->SetActive(true);
                Put(m_resourceLevelUpDesc, next->get_desc_levelup() ? objrt::ToUtf8(next->get_desc_levelup()) : "");
            }
            cost = next->get_gold_to_level();
        }
        else
            DisableConfirm(m_upgradeBtn);
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // At the top level cost stays 0 and the button is already off, so the gold is compared only
    // when there is a next level. Having exactly the price is enough: 500 gold for a cost of 500
    // leaves the button on.
    if (hasNext && player && static_cast<uint32_t>(cost) > player->GetGold())
        DisableConfirm(m_upgradeBtn);
    if (Alive(m_valueUpgradeCost))
    {
        // OnConfirmClicked parses this text again to get the price, so a change of format here
        // must suit ConvertPriceToUint.
        m_valueUpgradeCost->set_text(VantaExtensions::GeneralExtensions::Format(objrt::Box(cost)));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_valueUpgradeCost, 0, 0);
    }
}

void BuildingUpgradePopupHandler::upgradeBuilding(uint32_t cost)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<PopupService> popups = Popups();
    if (!player)
        return;
    // The kept building decides the branch, not m_buildingType, with the crafting building tested
    // first.
    if (m_selectedCraftBuilding)
    {
        // The gold is taken only when the building can still go up, and the level
        // only rises when the gold was there.
        if (!m_selectedCraftBuilding->GetNextLevelData() || !player->DeductGold(cost))
            return;
        m_selectedCraftBuilding->UpgradeBuilding();
        player->set_IsDirty(true);
        // The popup closes before the event goes out. The crafting screen answers the event by
        // showing a success popup, and closing the topmost popup after that could hit the new one
        // instead.
        if (popups)
            popups->CloseTopestPopup(true);
        // Boxed as int32_t because the crafting screen unboxes that type and compares it with its
        // own building id.
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(m_currentBuildingID);
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUpgradeCraftingBuilding, args);
        if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
            sound->playUISound(Str("COIN_SPENT"), SoundOpt::None, true, 1.0f, 1.0f, 128);
    }
    else if (m_selectedResourceBuilding)
    {
        // The next level is tested before DeductGold, so a building at its top level costs
        // nothing.
        if (!m_selectedResourceBuilding->GetNextLevelData() || !player->DeductGold(cost))
            return;
        m_selectedResourceBuilding->UpgradeBuilding();
        player->set_IsDirty(true);
        if (popups)
            popups->CloseTopestPopup(true);
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUpgradeResourceBuilding,
                                                         objrt::Array<Ref<System::Object>>::New(0));
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnlockItemListHandler, "", "UnlockItemListHandler")
{
    using T = game::UnlockItemListHandler;
    c.Field("m_displayWidthSize", &T::m_displayWidthSize, Public);
    c.Field("m_gapWidthSize", &T::m_gapWidthSize, Public);
    c.Ctor(&T::ctor);
    c.Method("CenterList", &T::CenterList, Public);
}

OBJRT_REGISTER(game::UnlockMenuItemHandler, "", "UnlockMenuItemHandler")
{
    using T = game::UnlockMenuItemHandler;
    c.Field("m_unlockItemTexture", &T::m_unlockItemTexture, Public);
    c.Field("m_itemDataList", &T::m_itemDataList, Private | NotSerialized);
    c.Field("m_itemData", &T::m_itemData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Public);
}

OBJRT_REGISTER(game::BuildingUpgradePopupHandler, "", "BuildingUpgradePopupHandler")
{
    using T = game::BuildingUpgradePopupHandler;
    c.StaticField("OnUpgradeCraftingBuilding", &T::Statics::OnUpgradeCraftingBuilding, Public);
    c.StaticField("OnUpgradeResourceBuilding", &T::Statics::OnUpgradeResourceBuilding, Public);
    c.Field("m_btnCancelLabel", &T::m_btnCancelLabel, Public);
    c.Field("m_btnConfirmLabel", &T::m_btnConfirmLabel, Public);
    c.Field("m_nextLevelUnlockLabel", &T::m_nextLevelUnlockLabel, Public);
    c.Field("m_resourceLevelUpDesc", &T::m_resourceLevelUpDesc, Public);
    c.Field("m_itemListHandler", &T::m_itemListHandler, Public);
    c.Field("m_selectedCraftBuilding", &T::m_selectedCraftBuilding, Private | NotSerialized);
    c.Field("m_selectedResourceBuilding", &T::m_selectedResourceBuilding, Private | NotSerialized);
    c.Field("m_currentBuildingID", &T::m_currentBuildingID, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
}
