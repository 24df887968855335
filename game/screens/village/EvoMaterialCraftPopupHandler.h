#pragma once
// The combination of evolution materials: ten of the material above into one of the
// chosen material, as many times as the slider says.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MEvolutionMaterial;
class UILabel;
class UISlider;
class UITexture;

class EvoMaterialCraftPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EvoMaterialCraftPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // No arguments: a combination was made.
        objrt::Ref<UlviAction> OnEvoMaterialCombineSuccess;
        // The popup was opened over the unit squad screen.
        bool m_isFromUIUnitSquad;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<EvoMaterialCraftPopupHandler>(); }
    static void set_isFromUIUnitSquad(bool value) { S().m_isFromUIUnitSquad = value; }

    objrt::Ref<UISlider> m_qtySlider;
    objrt::Ref<UILabel> m_qtyLabel;
    objrt::Ref<UILabel> m_selectQuantityTitle;
    objrt::Ref<UILabel> m_itemNameLabel;
    objrt::Ref<UITexture> m_itemTexture;
    objrt::Ref<UILabel> m_itemQtyLabel;
    objrt::Ref<UITexture> m_requiredEvoItemTexture;
    objrt::Ref<UILabel> m_requiredEvoItemNameLabel;
    objrt::Ref<UILabel> m_requiredEvoItemQtyLabel;
    float m_maxSliderCount;
    float m_minSliderCount;
    float m_currentSlideCount;
    int32_t m_evoRequestQuantity;
    int32_t m_maxCraftQuantity;
    objrt::Ref<MEvolutionMaterial> m_currentEvoMaterial;
    objrt::Ref<MEvolutionMaterial> m_requiredEvoMaterial;
    int32_t m_currentItemAmount;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_maxSliderCount = 10;
        m_minSliderCount = 1;
        m_currentSlideCount = 5;
        m_evoRequestQuantity = 10;
        m_maxCraftQuantity = 99999;
    }
    void InitIteMItemRecipePopup(objrt::Ref<MEvolutionMaterial> evoMat, objrt::Ref<MEvolutionMaterial> requiredEvoMat);
    // The pieces of the material the player owns (0 without an entry).
    static int32_t GetCurrentItemAmount(objrt::Ref<MEvolutionMaterial> material);
    void Update();
    void onConfirmClicked();
    void onCancelClicked();
    void OnSliderIncrease();
    void OnSliderDecrease();
};
}
