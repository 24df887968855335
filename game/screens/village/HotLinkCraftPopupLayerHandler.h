#pragma once
// The materials a recipe lacks: the item it makes and its material row, each material's
// owned / required count. The popup service opens it for a recipe short of a material.
#include "api/Behaviours.h"

namespace game
{
class CraftingBuilding;
class ItemRequirementListMenu;
class MItemRecipe;
class UILabel;
class UITexture;

class HotLinkCraftPopupLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HotLinkCraftPopupLayerHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<UILabel> m_labelItemName;
    objrt::Ref<ItemRequirementListMenu> m_requiredResourceHandler;
    objrt::Ref<UITexture> m_itemTexture;
    objrt::Ref<CraftingBuilding> m_craftingBuilding;
    objrt::Ref<MItemRecipe> m_currentRecipe;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void InitPopup(objrt::Ref<MItemRecipe> recipe, objrt::Ref<CraftingBuilding> building, bool resetBreadCrumb);
    void OnCloseClicked();
};
}
