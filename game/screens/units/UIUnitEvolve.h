#pragma once
// The evolution layer: it previews the next form a unit's record names, lists the
// materials and the gold it costs, checks the level, the gold and the materials in that
// order (a failed check explains itself in a popup), and on success opens the success
// animation and turns the unit into its next form.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Unit;
class UILabel;
class UnitEvolutionMaterialList;
class UnitSoloDisplay;

class UIUnitEvolve : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIUnitEvolve, VantaEngine::RiziBehaviour)

public:
    // The result of the requirement check.
    static constexpr int32_t kBelowMaxLevel = 0;
    static constexpr int32_t kShortOfGold = 1;
    static constexpr int32_t kShortOfMaterial = 2;
    static constexpr int32_t kRequirementsMet = 3;

    struct Statics
    {
        // Fired, without values, after a unit evolved.
        objrt::Ref<UlviAction> OnUnitEvolveEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIUnitEvolve>(); }

    objrt::Ref<UnitSoloDisplay> m_unitDisplay;
    objrt::Ref<UnitEvolutionMaterialList> m_materialList;
    objrt::Ref<VantaEngine::GameObject> m_btnEvolve;
    objrt::Ref<VantaEngine::GameObject> m_layerEvolve;
    objrt::Ref<VantaEngine::GameObject> m_labelMaxEvolve;
    objrt::Ref<UILabel> m_materialRequiredLabel;
    objrt::Ref<UILabel> m_evolveCostLabel;
    objrt::Ref<UILabel> m_evolveLabel;
    objrt::Ref<Unit> m_currentUnit;

    void Awake() { InitLocalizedText(); }
    void OnEnable() {}
    void OnDisable() {}
    void InitLocalizedText();
    void Init(objrt::Ref<Unit> unitData);
    int32_t CheckRequirements();
    void OnEvolveButtonClicked();
    void OnBackButtonClicked();
    void OnHomeButtonClicked();
    objrt::Ref<VantaEngine::GameObject> get_getEvolveBtn() { return m_btnEvolve; }
};
}
