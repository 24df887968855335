#pragma once
// The materials a recipe lacks: the item it makes and its material row, each material's
// owned / required count. The popup service opens it for a recipe short of a material.
// Tapping a material opens the links layer beside it: the chain of materials followed,
// and for the last one its recipe's craft panel or the stages that drop it.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/screens/village/HotLinkCraftLinks.h"
#include "objrt/coro.h"

namespace game
{
class CraftingBuilding;
class ItemRequirementListMenu;
class MEvolutionMaterial;
class MItemRecipe;
class TweenPosition;
class UILabel;
class UITexture;

class HotLinkCraftPopupLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HotLinkCraftPopupLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<UILabel> m_labelItemName;
    // The required evolution material of InitEvoPopup: its icon, name and count.
    objrt::Ref<UITexture> m_requiredItemTexture;
    objrt::Ref<UILabel> m_requiredLabelName;
    objrt::Ref<UILabel> m_requiredLabelQty;
    objrt::Ref<ItemRequirementListMenu> m_requiredResourceHandler;
    objrt::Ref<UITexture> m_itemTexture;
    objrt::Ref<CraftingBuilding> m_craftingBuilding;
    objrt::Ref<HotLinkCraftLinksLayerHandler> m_linksLayer;
    objrt::Ref<TweenPosition> m_positionTweener;
    objrt::Ref<MItemRecipe> m_currentRecipe;
    objrt::Ref<LinkChain> m_breadCrumbList;
    uint32_t m_lastLinksRecipeID;
    ClickItemType m_lastClickedItemType;
    objrt::Bool m_isLinkPanelActivated;
    // A link run waits for the links layer's fade: taps meanwhile are ignored.
    objrt::Bool m_isFading;
    objrt::Ref<UlviAction> m_onRequirementClicked;
    objrt::Ref<UlviAction> m_onLinkClicked;
    objrt::Ref<UlviAction> m_onCrafted;

    void ctor();
    void OnEnable();
    void OnDisable();
    void InitPopup(objrt::Ref<MItemRecipe> recipe, objrt::Ref<CraftingBuilding> building, bool resetBreadCrumb);
    void InitRequiredItem(objrt::Ref<MItemRecipe> recipe);
    // The main panel for an evolution material: the title and message, its name and
    // icon, the required material and how many the player owns of how many it needs.
    void InitEvoPopup(objrt::Ref<MEvolutionMaterial> currentEvoItem, objrt::Ref<MEvolutionMaterial> requiredEvoItem,
                      int32_t currentOwnQty, int32_t requestAmountQty);
    // A link tap: [the material id (uint), its ClickItemType].
    void OnItemClicked(Args args);
    // A material cell's tap, [material, id, count, cell]: a link of the cell's own row.
    void OnRequirementClicked(Args args);
    void OnCraftingFinished(Args args);
    void OnOkClicked();
    objrt::Coro handleLinksLayer();
    objrt::Coro handleClose();
    void TransitionLinkPanel();
};
}
