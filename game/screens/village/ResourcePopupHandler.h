/*
 * Declares the popup, its list and its rows, which reach each other through static UlviAction
 * events carrying object arrays. A row raises its event with an index, the list answers with one
 * carrying the row itself, and the popup reads price and building from that row.
 */
#pragma once
// The resource buildings' upgrades: a row each for the forest, farm, river and mine with
// the next level and its gold; an upgrade tap with enough gold opens the building
// upgrade popup, whose success rebuilds the rows.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class ResourceBuilding;
class UILabel;
class UISprite;

class ResourceUpgradeItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(ResourceUpgradeItemHandler, UIObjectListItem)

public:
    using Ids = System::Collections::Generic::List<int32_t>;
    // Held once for the class and shared by its rows, so a listener subscribes once and hears a
    // tap on whichever row it was.
    struct Statics
    {
        // [the row's data index (int)].
        objrt::Ref<UlviAction> OnResourceBuildingUpgradeClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ResourceUpgradeItemHandler>(); }

    objrt::Ref<UILabel> m_resourceBuildingLabel;
    objrt::Ref<UILabel> m_upgradeLabel;
    objrt::Ref<UILabel> m_upgradeValueLabel;
    objrt::Ref<UILabel> m_btnUpgradeLabel;
    objrt::Ref<UILabel> m_upgradeLimitLabel;
    objrt::Ref<UISprite> m_resourceBuildingSprite;
    objrt::Ref<VantaEngine::GameObject> m_btnUpgrade;
    objrt::Ref<VantaEngine::GameObject> m_coinIcon;
    objrt::Ref<VantaEngine::GameObject> m_upgradeFX;
    objrt::Ref<VantaEngine::GameObject> m_upgradeTextFX;
    // Gold price of the next level, written by PopulateData only when a next level exists.
    uint32_t m_upgradingCost;
    // The player's building for this row, not the shared meta record. It supplies the level, and
    // the popup takes the building id from it.
    objrt::Ref<ResourceBuilding> m_currentSelectedBuilding;
    // The same id list for all rows; the row's index picks the entry.
    objrt::Ref<Ids> m_buildingIDList;

    void ctor() { UIObjectListItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t index) override;
    void PopulateData(int32_t currentIndex);
    void OnUpgradeClicked();
    void ShowUpgradeAnimation();
    objrt::Coro DoUpgradeAnimation(objrt::Ref<VantaEngine::GameObject> upgradeObj, float duration);
    void InitLocalizedText();
    uint32_t get_GetUpgradingCost() { return m_upgradingCost; }
    objrt::Ref<ResourceBuilding> get_GetSelectedBuilding() { return m_currentSelectedBuilding; }
};

class ResourceUpgradeListHandler : public UIObjectList
{
    OBJRT_CLASS(ResourceUpgradeListHandler, UIObjectList)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // [the chosen row's ResourceUpgradeItemHandler].
        objrt::Ref<UlviAction> OnUpgradeItemSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ResourceUpgradeListHandler>(); }

    // Row width and the gap after it; CreateList adds them to get the step from row to row.
    int32_t m_widthSize;
    int32_t m_widthGapSize;
    int32_t m_selectedItemIndex;
    objrt::Ref<UlviAction> m_onRowClicked;

    void ctor() { UIObjectList::ctor(); }
    void OnEnable();
    void OnDisable();
    void OnUpgradeItemClicked(Args param);
    void CreateList(int32_t displayCount, int32_t realCount, ListType listType, bool isloop);
    int32_t get_SelectedItemIndex() { return m_selectedItemIndex; }
};

// Owns the id list and remembers the last chosen row, so that a later success event can be matched
// with the row that should play the effects.
class ResourcePopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ResourcePopupHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    // Set together with m_selectedMenuItem on an upgrade tap, and kept until the next tap replaces
    // both.
    objrt::Ref<ResourceBuilding> m_selectedBuilding;
    objrt::Ref<ResourceUpgradeItemHandler> m_selectedMenuItem;
    objrt::Ref<ResourceUpgradeListHandler> m_resourceUpgradeListHandler;
    objrt::Ref<ResourceUpgradeItemHandler::Ids> m_buildingIDList;
    objrt::Ref<UlviAction> m_onUpgrade;
    objrt::Ref<UlviAction> m_onUpgraded;

    void ctor();
    // Entry point named in the village's screen call table; it does the same work as a later
    // refresh.
    void InitPopupBuilding() { RefreshList(); }
    void RefreshList();
    void OnUpgradeClicked(Args param);
    void OnUpgradeSuccessful(Args param);
    void OnCloseClicked();
    void OnEnable();
    void OnDisable();
};
}
