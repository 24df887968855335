#pragma once
// The notice that an evolution material is short: the material, the one required and
// how many are owned (orange) of how many (white).
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MEvolutionMaterial;
class ItemRequirementListMenu;
class MItemRecipe;
class UILabel;
class UITexture;

class VillageInsufficientCraftPopup : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VillageInsufficientCraftPopup, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // Set by whoever opens the notice from the unit hub; the next OK clears it.
        objrt::Bool m_isFromUIUnitSquad;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<VillageInsufficientCraftPopup>(); }

    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<UILabel> m_labelItemName;
    objrt::Ref<UITexture> m_requiredItemTexture;
    objrt::Ref<UILabel> m_requiredLabelName;
    objrt::Ref<UILabel> m_requiredLabelQty;
    objrt::Ref<ItemRequirementListMenu> m_requiredResourceHandler;
    objrt::Ref<UITexture> m_itemTexture;
    int32_t m_maxCraftAvailableQty;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_maxCraftAvailableQty = 9999;
    }
    static void set_isFromUIUnitSquad(bool value) { S().m_isFromUIUnitSquad = value; }
    void InitEvoPopup(objrt::Ref<MEvolutionMaterial> currentEvoItem, objrt::Ref<MEvolutionMaterial> requiredEvoItem,
                      int32_t currentOwnQty, int32_t requestAmountQty);
    // The notice for a recipe: the crafted item's main group (its name and icon) and the
    // materials the recipe asks for.
    void InitPopup(objrt::Ref<MItemRecipe> recipe);
    void InitRequiredItem(objrt::Ref<MItemRecipe> recipe);
    void OnOkClicked();
};
}
