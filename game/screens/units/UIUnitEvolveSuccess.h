#pragma once
// The evolution's success animation: the old form's model among the material icons,
// which float, fade and fly into it one after the other; a pillar of light, a final
// glow, then the new form revealed. The effects can be skipped to the reveal.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "game/base/Task.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class Unit;
class UITexture;
class UnitSoloDisplay;

class UIUnitEvolveSuccess : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIUnitEvolveSuccess, VantaEngine::RiziBehaviour)

public:
    using Ids = System::Collections::Generic::List<int32_t>;
    using GameObjects = objrt::Array<objrt::Ref<VantaEngine::GameObject>>;

    static constexpr float FADE_TIME = 0.1f;
    static constexpr float FLY_TIME = 0.2f;

    struct Statics
    {
        // [the evolved unit] at the end of the success animation.
        objrt::Ref<UlviAction> onEvolveAnimFin;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIUnitEvolveSuccess>(); }

    objrt::Ref<UnitSoloDisplay> m_unitDisplay;
    objrt::Ref<VantaEngine::GameObject> m_layerAnimation;
    objrt::Ref<VantaEngine::GameObject> m_layerUnitPreview;
    objrt::Ref<GameObjects> m_material;
    objrt::Ref<VantaEngine::GameObject> m_pillarGlow;
    objrt::Ref<UITexture> m_textureCurrentUnit;
    objrt::Ref<VantaEngine::GameObject> m_currentUnitGlow;
    objrt::Ref<VantaEngine::GameObject> m_effectGlow;
    objrt::Ref<VantaEngine::GameObject> m_skipBtn;
    objrt::Ref<VantaEngine::GameObject> m_unitObj;
    objrt::Ref<Unit> m_currentUnit;
    objrt::Ref<Ids> m_materialList;
    int32_t m_totalMaterial;
    objrt::Ref<UlviBase::Task> m_animTask;
    // The record the model is loaded from: the unit's form when the layer opened.
    uint32_t m_modelRecord;

    void OnDisable();
    void Init(objrt::Ref<Unit> unitData, objrt::Ref<Ids> materialList);
    objrt::Coro startEvolveCoroutine();
    objrt::Coro loadUnitCoroutine(uint32_t unitId);
    objrt::Coro ShowEvolveAnimation();
    void InitAnimationLayer();
    void CreateMaterialFloatAnimation();
    void OnSkipButtonClicked();
    void OnSkipFXAnimClicked();
    objrt::Ref<VantaEngine::GameObject> get_getSkipBtn() { return m_skipBtn; }

private:
    // The slot's glow ball (its child "FXw_Evo/animatedPanel_level"), or none.
    static objrt::Ref<VantaEngine::GameObject> GlowBall(const objrt::Ref<VantaEngine::GameObject>& slot);
};
}
