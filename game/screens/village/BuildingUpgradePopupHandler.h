#pragma once
// The upgrade popup of the crafting and resource buildings: the next level's cost,
// the items the next level unlocks (crafting buildings) or its description (resource
// buildings); confirming takes the gold and raises the level on the device.
#include "game/plugins/UlviAction.h"
#include "game/screens/village/BaseBuildingUpgradePopupHandler.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class Building;
class CraftingBuilding;
class MItemEquipment;
class ResourceBuilding;
class UITexture;

// The unlocked items in a row, centred when they fit the panel.
class UnlockItemListHandler : public UIObjectList
{
    OBJRT_CLASS(UnlockItemListHandler, UIObjectList)

public:
    int32_t m_displayWidthSize;
    int32_t m_gapWidthSize;

    void ctor()
    {
        UIObjectList::ctor();
        m_displayWidthSize = 100;
        m_gapWidthSize = 20;
    }
    void CreateList(int32_t displayCount, int32_t realCount, ListType listType, bool isLoop);
    void CenterList();
    void Init() override {}
};

class UnlockMenuItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(UnlockMenuItemHandler, UIObjectListItem)

public:
    using Items = System::Collections::Generic::List<objrt::Ref<MItemEquipment>>;
    objrt::Ref<UITexture> m_unlockItemTexture;
    objrt::Ref<Items> m_itemDataList;
    objrt::Ref<MItemEquipment> m_itemData;

    void ctor() { UIObjectListItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t) override {}
    void PopulateData(int32_t index);
};

class BuildingUpgradePopupHandler : public BaseBuildingUpgradePopupHandler
{
    OBJRT_CLASS(BuildingUpgradePopupHandler, BaseBuildingUpgradePopupHandler)

public:
    struct Statics
    {
        // [building id]: a crafting building went up a level.
        objrt::Ref<UlviAction> OnUpgradeCraftingBuilding;
        // No arguments: a resource building went up a level.
        objrt::Ref<UlviAction> OnUpgradeResourceBuilding;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BuildingUpgradePopupHandler>(); }
    using Unlocked = System::Collections::Generic::List<objrt::Ref<MItemEquipment>>;

    objrt::Ref<UILabel> m_btnCancelLabel;
    objrt::Ref<UILabel> m_btnConfirmLabel;
    objrt::Ref<UILabel> m_nextLevelUnlockLabel;
    objrt::Ref<UILabel> m_resourceLevelUpDesc;
    objrt::Ref<UnlockItemListHandler> m_itemListHandler;
    objrt::Ref<CraftingBuilding> m_selectedCraftBuilding;
    objrt::Ref<ResourceBuilding> m_selectedResourceBuilding;
    int32_t m_currentBuildingID;

    void ctor() { BaseBuildingUpgradePopupHandler::ctor(); }
    void Awake() { InitLocalizedText(); }
    void InitLocalizedText();
    void PopulateData(int32_t id) override;
    void upgradeBuilding(uint32_t cost) override;
    void PopulateUIData(objrt::Ref<Building> building);
    void PopulateListData(objrt::Ref<CraftingBuilding> crafting, objrt::Ref<ResourceBuilding> resource);
    // The equipment a crafting building's next level unlocks: every recipe's crafted
    // equipment, in the recipe table's order, while a next level exists.
    static objrt::Ref<Unlocked> GetNextLevelUnlockedItems(objrt::Ref<CraftingBuilding> building);
};
}
