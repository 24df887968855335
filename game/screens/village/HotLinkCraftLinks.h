#pragma once
// The links beside the short-material popup: a breadcrumb row of the materials followed so
// far and, for the last one, either its own craft panel (the item, its material row, craft
// and back) when a recipe makes it, or a how-to-get panel listing the stages that drop it.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/screens/menus/InventoryListHandler.h"
#include "game/screens/village/ItemRequirementList.h"

namespace game
{
class MEvolutionMaterial;
class CraftingBuilding;
class HowToGetListMenu;
class MItemEquipment;
class MItemRecipe;
class UILabel;
class UIPanel;
class UISprite;
class UITexture;

// The chain of links: entry 0 holds the popup's recipe id, every further entry the id of
// a material followed (only the material ids are used).
using LinkChain = ItemRequirementListItem::Requests;

class HotLinkBreadCrumbItem : public InventoryMenuItem
{
    OBJRT_CLASS(HotLinkBreadCrumbItem, InventoryMenuItem)

public:
    struct Statics
    {
        // [the material id (uint), BreadCrumb].
        objrt::Ref<UlviAction> OnReqClickedAction;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<HotLinkBreadCrumbItem>(); }

    objrt::Ref<UITexture> m_ImageObj;
    objrt::Ref<UISprite> m_ArrowObj;
    objrt::Ref<LinkChain> m_resourceReqList;

    void ctor() { InventoryMenuItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t) override {}
    void PopulateDataToItem(int32_t index);
    void OnReqClicked();
    void EnableArrow();
    void DisableArrow();
};

class HotLinkBreadCrumbListMenu : public InventoryListHandler
{
    OBJRT_CLASS(HotLinkBreadCrumbListMenu, InventoryListHandler)

public:
    void ctor() { InventoryListHandler::ctor(); }
    void Init() override;
    // The crumbs centred in the panel when they do not fill it (as the material row does).
    void CenterList();
};

class HotLinkCraftHowToGetLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HotLinkCraftHowToGetLayerHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<HowToGetListMenu> m_howToGetList;
    objrt::Ref<UILabel> m_ItemNameLabel;
    objrt::Ref<UILabel> m_ItemDescLabel;
    objrt::Ref<UILabel> m_HowToGetLabel;
    objrt::Ref<UITexture> m_ItemTexture;
    objrt::Ref<UILabel> m_backButtonLabel;
    objrt::Bool m_isItemCanBeCrafted;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The item's name, description and icon, and the stages that drop it (the same stage
    // lookup as the unit how-to-get popup's), one row each.
    void InitItemHowToGet(uint32_t id, bool isCanBeCrafted);
};

class HotLinkCraftLinksLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HotLinkCraftLinksLayerHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // [the material id (uint), BreadCrumb]: one link back.
        objrt::Ref<UlviAction> OnBackPressed;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<HotLinkCraftLinksLayerHandler>(); }

    objrt::Ref<HotLinkBreadCrumbListMenu> m_BreadCrumbMenu;
    objrt::Ref<HotLinkCraftHowToGetLayerHandler> m_howToGetPanel;
    objrt::Ref<UILabel> m_labelItemName;
    objrt::Ref<UILabel> m_labelItemDesc;
    objrt::Ref<UITexture> m_requiredItemTexture;
    objrt::Ref<UILabel> m_requiredLabelName;
    objrt::Ref<UILabel> m_requiredLabelQty;
    objrt::Ref<ItemRequirementListMenu> m_requiredResourceHandler;
    objrt::Ref<UITexture> m_itemTexture;
    objrt::Ref<UILabel> m_craftButton;
    objrt::Ref<UILabel> m_backButton;
    objrt::Ref<UILabel> m_craftMidButton;
    objrt::Ref<UILabel> m_backMidButton;
    objrt::Ref<LinkChain> m_breadCrumbList;
    objrt::Ref<CraftingBuilding> m_craftingBuilding;
    objrt::Ref<UIPanel> m_CraftPanel;
    objrt::Ref<MItemRecipe> m_currentRecipe;
    int32_t m_currentMaxCraftAmt;
    objrt::Ref<MItemEquipment> m_currentItem;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void InitPopup(objrt::Ref<MItemRecipe> recipe, objrt::Ref<LinkChain> breadCrumbList);
    void InitItemWithoutRecipe(uint32_t id, objrt::Ref<LinkChain> breadCrumbList);
    void InitRequiredItem(objrt::Ref<MItemRecipe> recipe);
    void InitButtons(bool isCanBeCrafted, bool isCanBeGotten);
    int32_t GetCraftQuantityAmount(objrt::Ref<MItemRecipe> recipe);
    bool IsRecipeSatisfiedWithMaterial(objrt::Ref<MItemRecipe> parentRecipe, uint32_t materialID);
    void OnCraftButtonClicked();
    void OnBackButtonClicked();
    void OnCraftingFinishied();
    void CloseWindow();
    // The craft count of the recipe kept; whether it is neither 99999 nor below 1.
    bool IsItemCraftable(objrt::Ref<MItemRecipe> recipe);
    void OnOkClicked();
    void OnHowToGetButtonClicked() {}
    void SetCraftingBuilding(objrt::Ref<CraftingBuilding> building) { m_craftingBuilding = building; }
    // The craft panel for an evolution material: its name and icon, the required
    // material's icon and name, and how many the player owns of how many it needs.
    void InitEvoPopup(objrt::Ref<MEvolutionMaterial> currentEvoItem, objrt::Ref<MEvolutionMaterial> requiredEvoItem,
                      int32_t currentOwnQty, int32_t requestAmountQty);
    // The same on any panel's labels and textures (for the main panel as well).
    static void FillEvoPanel(const objrt::Ref<UILabel>& itemName, const objrt::Ref<UITexture>& itemTexture,
                             const objrt::Ref<UITexture>& requiredTexture, const objrt::Ref<UILabel>& requiredName,
                             const objrt::Ref<UILabel>& requiredQty, objrt::Ref<MEvolutionMaterial> currentEvoItem,
                             objrt::Ref<MEvolutionMaterial> requiredEvoItem, int32_t currentOwnQty,
                             int32_t requestAmountQty);

    // The material row of a recipe: SetData with its requests, Init, CenterList.
    static void FillRequirements(const objrt::Ref<ItemRequirementListMenu>& row, objrt::Ref<MItemRecipe> recipe);
    // Shows the chain on the breadcrumb row.
    void ShowChain(objrt::Ref<LinkChain> breadCrumbList);
};
}
