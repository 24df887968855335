#pragma once
// The village screen: its buildings as tappable objects under the gold bar, the two
// crafting buildings behind their level gate, the storehouses and the resources
// popup; the four resource buildings (ResourceBuildingHandler) collected once every
// two hours; and two small companions of the village prefabs, a panel whose children
// follow its alpha and a held button that repeats its click.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/battle/data/BattleResumeData.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class CraftingBuilding;
class Item;
class MResourceBuilding;
class ResourceBuilding;
class UIButtonMessage;
class UILabel;
class UIPanel;
class UISprite;

// The building last chosen on the village screen.
enum class VillageIconType : int32_t
{
    None = 0,
    Apothecary = 1,
    BlackSmith = 2,
    Forest = 3,
    Farm = 4,
    River = 5,
    Mine = 6,
    MaterialStorehouse = 7,
    MusicHall = 8,
    ItemStorehouse = 9,
};

// Binds a building id of the master data to the player's building.
class VillageBuildingHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VillageBuildingHandler, VantaEngine::RiziBehaviour)

public:
    int32_t m_level;
    int32_t m_buildID;
    objrt::Ref<System::String> m_strName;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_level = 1;
        m_buildID = -1;
    }
    virtual void OnClick() {}
    virtual void setBuildingData(int32_t buildID) { m_buildID = buildID; }
};

// The objects dropped by one collection.
class DroppedItems : public System::Object
{
    OBJRT_CLASS(DroppedItems, System::Object)

public:
    using Objects = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    objrt::Ref<Objects> m_droppedItems;
    int32_t m_itemID;
    DropType m_itemType;

    void ctor()
    {
        System::Object::ctor();
        m_droppedItems = objrt::New<Objects>();
    }
    objrt::Ref<Objects> get_list() { return m_droppedItems; }
    void set_list(objrt::Ref<Objects> value) { m_droppedItems = value; }
    int32_t get_ItemID() { return m_itemID; }
    void set_ItemID(int32_t value) { m_itemID = value; }
    DropType get_ItemType() { return m_itemType; }
    void set_ItemType(DropType value) { m_itemType = value; }
    // How many dropped objects the record holds.
    int32_t GetTotal() { return m_droppedItems ? m_droppedItems->get_Count() : 0; }
};

// A resource building of the village: ready once more than two hours have passed
// since its last collection; a tap on a ready building grants its level's drops and
// sends each one flying into the item storehouse.
class ResourceBuildingHandler : public VillageBuildingHandler
{
    OBJRT_CLASS(ResourceBuildingHandler, VillageBuildingHandler)

public:
    using Drops = System::Collections::Generic::List<objrt::Ref<DroppedItems>>;
    using Transforms = objrt::Array<objrt::Ref<VantaEngine::Transform>>;
    using Vector3 = VantaEngine::Vector3;

    objrt::Bool m_isTappable;
    objrt::Ref<VantaEngine::GameObject> m_resourceCollectionFX;
    objrt::Ref<VantaEngine::Object> m_Camera;
    objrt::Ref<VantaEngine::GameObject> m_itemHouseObj;
    objrt::Ref<objrt::Array<float>> m_jumpHeights;
    float m_effectDuration;
    objrt::Ref<VantaEngine::GameObject> m_dropItemCollectionFX;
    objrt::Ref<Drops> m_droppedItemsList;
    objrt::Ref<ResourceBuilding> m_building;
    objrt::Ref<MResourceBuilding> m_buildingMeta;
    objrt::Ref<Transforms> m_dropItem_waypointsPath;
    Vector3 m_wayPoint1_pos;
    Vector3 m_wayPoint2_pos;
    Vector3 m_wayPoint3_pos;

    void ctor()
    {
        VillageBuildingHandler::ctor();
        m_droppedItemsList = objrt::New<Drops>();
    }
    void Awake();
    void setBuildingData(int32_t buildID) override;
    bool get_isResourceAvailable() { return m_isTappable; }
    int32_t get_BuildingID() { return m_buildID; }
    void OnCollectClick();
    objrt::Coro CollectResource();
    objrt::Coro DropItem(objrt::Ref<VantaEngine::GameObject> target, int32_t dropType,
                         objrt::Ref<System::String> itemID, int32_t totalDrop);
    objrt::Coro DoItemCollection(objrt::Ref<DroppedItems> dropItem);
    objrt::Coro MoveDropItemToStoreHouse(objrt::Ref<DroppedItems> droppedItems);
    objrt::Coro PlayMoveToItemHouseAnimation(objrt::Ref<DroppedItems::Objects> targetList,
                                             objrt::Ref<VantaEngine::GameObject> target, Vector3 destPos);
    objrt::Ref<Transforms> GetRandomizeWayPoint();
    void OnUpdateAnimation(objrt::Ref<VantaEngine::GameObject> dropItemObject);
    void OnCompleteAnimation(objrt::Ref<VantaEngine::GameObject> dropItemObject);
    void RemoveAllDroppedItems();
    void DestroyDropItem(objrt::Ref<VantaEngine::GameObject> droppedItem);
    void RandomizeFloatingIcon();
    void InitWaypoints();
    void InitDropItemCollectionFX();
    // Editor aid: the drop path through the waypoints, in red; nothing without them.
    void OnDrawGizmos();

private:
    // The collect icon and the button sound follow readiness.
    void ShowReadiness();
};

// Moves its object along the scene path "CamPathForward".
class VillageItemDrop : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VillageItemDrop, VantaEngine::RiziBehaviour)

public:
    enum class VillageCollectionEffect : int32_t
    {
        CURVE = 0,
        ROTATE = 1,
        STRAIGHT = 2,
    };
    VillageCollectionEffect m_villageCollectionType;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    void PlayDropAnimation(VantaEngine::Vector3 endPosition);
    objrt::Coro DropItem(VantaEngine::Vector3 endPosition);
};

class VillageUIHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VillageUIHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    struct Statics
    {
        // The crafting building the screen opens as it starts (1 the blacksmith, 2 the
        // apothecary, 0 none); the navigation bar sets it.
        uint32_t m_AchievementBuildingId;
        objrt::Ref<UlviAction> m_blacksmithLockedClose;
        objrt::Ref<UlviAction> m_apothecaryLockedClose;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<VillageUIHandler>(); }

    objrt::Ref<UILabel> m_goldbarLabel;
    GO m_iconButton;
    GO m_upgradeButton;
    objrt::Ref<UISprite> m_iconSprite;
    objrt::Ref<UILabel> m_iconLabel;
    GO m_apothecary;
    GO m_blackSmith;
    GO m_river;
    GO m_itemStoreHouse;
    GO m_materialStorehouse;
    GO m_musicHall;
    GO m_mine;
    GO m_forest;
    GO m_farm;
    GO m_buildingResources;
    GO m_upgradeBuildingFX;
    GO m_fxUpgradeApothecary;
    GO m_fxUpgradeFarm;
    GO m_fxUpgradeMine;
    GO m_fxUpgradeForest;
    GO m_fxUpgradeRiver;
    VillageIconType m_currentSelected;
    objrt::Ref<UlviAction> m_onResourceUpgrade;
    objrt::Ref<UlviAction> m_onCraftingUpgrade;
    objrt::Ref<UlviAction> m_onSale;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void OnEnable();
    void OnDisable();
    void InitVillageUI();
    void InitLocalizedText();
    void RefreshGoldBar();
    void onBlacksmithLayer();
    void onApothecaryLayer();
    void goToBlackSmith();
    void goToApothecary();
    void goToItemStoreHouse();
    void goToMaterialStoreHouse();
    void onitemStoreHouseClicked();
    void onMaterialStoreHouseClicked();
    void onRiverClicked() { m_currentSelected = VillageIconType::River; }
    void onMineClicked() { m_currentSelected = VillageIconType::Mine; }
    void onFarmClicked() { m_currentSelected = VillageIconType::Farm; }
    void onForestClicked() { m_currentSelected = VillageIconType::Forest; }
    void OnResourcesClicked();
    void OpenBuildingPopup();
    void OnOutsideClicked();
    void ShowUpgradeAnimation();
    objrt::Coro DoUpgradeAnimation(GO upgradeObj, float duration);
    void DoAnimationScale(GO targetBtn);
    void HighlightButton(GO selectedButton) { (void)selectedButton; }
    void OnUpgradeResourceBuilding(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) { RefreshGoldBar(); }
    void OnUpgradeCraftingBuilding(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) { RefreshGoldBar(); }
    void OnRefreshGoldBar(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) { RefreshGoldBar(); }

    GO get_GetApothecaryButton() { return m_apothecary; }
    GO get_GetBlacksmithButton() { return m_blackSmith; }
    GO get_GetResourceRiverButton() { return m_river; }
    GO get_GetResourceMineButton() { return m_mine; }
    GO get_GetResourceForestButton() { return m_forest; }
    GO get_GetResourceFarmButton() { return m_farm; }

private:
    // The level gate of a crafting building (1 the blacksmith, 2 the apothecary).
    void OpenCraftingBuilding(uint32_t id);
};

// Child panels follow a parent panel's alpha.
class UIPanelsAlphaLink : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPanelsAlphaLink, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<UIPanel>>> childPanels;
    objrt::Ref<UIPanel> parentPanel;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void Update();
};

// A held button repeats its click message once per physics step after a delay.
class SliderButtonHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SliderButtonHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UIButtonMessage> m_buttonMessage;
    float m_maxDelayTime;
    objrt::Bool m_isButtonPressed;
    float m_numberOfSecondsPressed;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_maxDelayTime = 0.5f;
    }
    void Start();
    void OnPress(bool isHeldDown) { m_isButtonPressed = isHeldDown; }
    void FixedUpdate();
    void ResetTime() { m_numberOfSecondsPressed = 0; }
};
}
