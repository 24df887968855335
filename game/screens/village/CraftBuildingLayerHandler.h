/*
 * Declares two script classes built around one crafting building object. The first loads its
 * building when it awakes and hands it out through a getter. The second holds the screen's state
 * in fields, so the selected recipe, its item and the active filter stay available from one click
 * or callback to the next. Callbacks reach it with their arguments packed in an object array,
 * while its closing is announced through a static event shared by its instances.
 */
#pragma once
// The blacksmith's and the apothecary's screen: the building's recipes (filtered and
// sorted), the selected recipe's item, cost, stat lines and materials, the craft button
// that opens the craft popup, the upgrade button and the craft animation. Crafting
// changes only the local player state.
#include "api/Behaviours.h"
#include "game/data/player/PlayerRecords.h"
#include "game/plugins/UlviAction.h"
#include "game/screens/village/VillageUIHandler.h"

namespace game
{
class CraftingAbilityListHandler;
class CraftingBuilding;
class CraftingInventoryMenuItem;
class CraftingMenuListHandler;
class MItemEquipment;
class MItemRecipe;
class UILabel;
class UITexture;

// Binds the screen to the player's crafting building and opens its upgrade.
class CraftBuildingHandler : public VillageBuildingHandler
{
    OBJRT_CLASS(CraftBuildingHandler, VillageBuildingHandler)

public:
    objrt::Ref<CraftingBuilding> m_craftBuilding;

    void ctor() { VillageBuildingHandler::ctor(); }
    // The call is virtual, so a subclass that overrides setBuildingData has its own version run
    // here. m_buildID must hold its value before Awake, since this is the ID that gets bound.
    void Awake() { setBuildingData(m_buildID); }
    // The empty override replaces the base class's click handling, so a click delivered through
    // OnClick does nothing for this building.
    void OnClick() override {}
    void setBuildingData(int32_t buildID) override;
    objrt::Ref<CraftingBuilding> get_CraftingBuilding() { return m_craftBuilding; }
    void UpgradeCraftBuilding();
};

class CraftBuildingLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CraftBuildingLayerHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Recipes = CraftingBuilding::Recipes;
    using RecipeList = System::Collections::Generic::List<objrt::Ref<MItemRecipe>>;
    using Lines = System::Collections::Generic::List<objrt::Ref<System::String>>;
    using Objects = System::Collections::Generic::List<GO>;
    // Per-class state, not per-instance: a handler left on the event can outlive the layer or
    // listener it was meant for, so subscribers should remove themselves.
    struct Statics
    {
        // No arguments: the blacksmith layer closed.
        objrt::Ref<UlviAction> OnBlackSmithLayerCloseEvent;
        // Assigns nothing, so the event gets no handler from here.
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<CraftBuildingLayerHandler>(); }

    int32_t m_buildingID;
    objrt::Ref<CraftingMenuListHandler> m_craftingListMenuHandler;
    objrt::Ref<CraftingAbilityListHandler> m_craftingABListHandler;
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_CraftBtnLabel;
    objrt::Ref<UILabel> m_upgradeCloseLabel;
    objrt::Ref<UILabel> m_itemDetailsText;
    objrt::Ref<UILabel> m_requiresText;
    objrt::Ref<UILabel> m_filterTitleLabel;
    objrt::Ref<UILabel> m_filterTextLabel;
    GO m_btnAllsort;
    GO m_btnWeaponsort;
    GO m_btnArmorsort;
    GO m_btnAccessorysort;
    GO m_btnCraft;
    objrt::Ref<UILabel> m_itemname;
    objrt::Ref<UILabel> m_qtyown;
    objrt::Ref<UILabel> m_cost;
    objrt::Ref<UITexture> m_itemTexture;
    GO m_listitem;
    GO m_EvolveAnimation;
    GO m_EvolveSuccessFx;
    objrt::Ref<objrt::Array<objrt::Ref<UITexture>>> m_evolveItem;
    objrt::Ref<objrt::Array<GO>> m_mats;
    int32_t m_itemIndex;
    objrt::Ref<MItemRecipe> m_recipe;
    objrt::Ref<MItemEquipment> m_itemData;
    int32_t m_itemQty;
    int32_t m_maxCraftAmount;
    objrt::Ref<Objects> m_createdItems;
    objrt::Ref<Recipes> m_recipeTable;
    objrt::Ref<Lines> m_ABList;
    objrt::Ref<CraftingBuilding> m_selectedBuilding;
    objrt::Ref<RecipeList> m_recipelist;
    FILTER_TYPE m_filterType;
    int32_t m_totalItemCount;
    int32_t m_filterItemCount;
    objrt::Ref<objrt::Array<VantaEngine::Vector3>> m_initPos;
    // Unsigned, so a subtraction that would drop below zero wraps: 5 - 8 gives 4294967293. Compare
    // a balance with the cost before subtracting.
    uint32_t m_upgradingCost;
    objrt::Ref<UlviAction> m_onRecipeClicked;
    objrt::Ref<UlviAction> m_onUpgraded;
    objrt::Ref<UlviAction> m_onCrafted;
    objrt::Ref<UlviAction> m_onMaterialClicked;
    // Takes no arguments, unlike the UlviAction fields above, so a method with an Args parameter
    // does not fit it directly.
    objrt::Ref<System::Action<>> m_onBackKey;

    void ctor();
    void OnEnable();
    void OnDisable();
    void InitPopup();
    void InitLocalizedText();
    void InitData();
    void InitRecipeList(FILTER_TYPE type);
    void setdefaultrecipe(objrt::Ref<MItemRecipe> recipe);
    void onRecipeClicked(Args args);
    void CreateRecipeData();
    objrt::Ref<Lines> getitemAB(objrt::Ref<MItemEquipment> item);
    // Static, so the line depends on the arguments and not on the selected item. The value comes
    // in as text, which means a number must be converted before the call.
    static objrt::Ref<System::String> addtext(objrt::Ref<System::String> label, objrt::Ref<System::String> value,
                                              bool isPercent);
    // The sprites of the four sort buttons snapped to whole points.
    void SetPixelPerfect();
    void RefreshItemList();
    // Drops the arguments and does a full refresh; it exists to give RefreshItemList the Args
    // signature that callbacks use.
    void RefreshItemListCallBack(Args) { RefreshItemList(); }
    objrt::Coro PromoteAnimateTask();
    objrt::Coro PromoteAnimateIconMove();
    objrt::Coro PromoteAnimateSuccess();
    void ShowUpgradeSuccessPopup();
    // Swaps only the stored reference. Rows already created from the earlier template are not
    // touched here.
    void SwitchItemTemplate2(GO itemTemplate) { m_listitem = itemTemplate; }
    // Constant false: a caller that relies on this check is never held back by a full inventory.
    bool IsItemCapacityFull() { return false; }
    objrt::Ref<CraftingInventoryMenuItem> GetFirstCraftItem();
    void OnFilterClicked();
    void OnSortClicked(GO button);
    void OnCraftItemClicked();
    void OnUpgradeClicked();
    // Args-taking counterpart of the click handler above, so it can be used as a callback; read
    // the array by position and cast each element to the type the sender packed.
    void OnUpgradeCraftingBuilding(Args args);
    void onMaterialClicked(Args args);
    void OnCloseClicked();

private:
    void SetCounter(bool plainOwned);
    void SetColliders(bool enabled);
};
}
