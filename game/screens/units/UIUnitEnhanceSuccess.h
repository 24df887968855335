#pragma once
// The enhancement's success animation: the material units' models fade one after the
// other and fly as glow balls into the enhanced unit, a glow closes it, then the
// enhanced unit is shown. The effects can be skipped to the end.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "game/base/Task.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class Unit;
class UILabel;
class UITexture;
class UnitSoloDisplay;

class UIUnitEnhanceSuccess : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIUnitEnhanceSuccess, VantaEngine::RiziBehaviour)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<Unit>>;
    using GameObjects = objrt::Array<objrt::Ref<VantaEngine::GameObject>>;

    static constexpr float FADE_TIME = 0.1f;
    static constexpr float GLOW_TIME = 0.2f;

    struct Statics
    {
        // Fired, without values, when the animation has run to its end.
        objrt::Ref<UlviAction> OnUnitEnHanceAnimFin;
        // Fired, without values, when the player leaves the layer.
        objrt::Ref<UlviAction> OnUnitEnhanceEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIUnitEnhanceSuccess>(); }

    objrt::Ref<UnitSoloDisplay> m_unitDisplay;
    objrt::Ref<VantaEngine::GameObject> m_layerAnimation;
    objrt::Ref<VantaEngine::GameObject> m_layerUnitPreview;
    objrt::Ref<GameObjects> m_enhanceUnit;
    objrt::Ref<UITexture> m_textureCurrentUnit;
    objrt::Ref<VantaEngine::GameObject> m_currentUnitGlow;
    objrt::Ref<VantaEngine::GameObject> m_effectGlow;
    objrt::Ref<UILabel> m_levelUpSucessText;
    objrt::Ref<UILabel> m_skipBtnText;
    objrt::Ref<VantaEngine::GameObject> m_btnSkip;
    objrt::Ref<Unit> m_currentUnit;
    objrt::Ref<Units> m_enhanceUnitList;
    int32_t m_totalEnhanceUnit;
    objrt::Ref<UlviBase::Task> m_enhanceAnimTask;

    void OnEnable() {}
    void OnDisable() {}
    void Init(objrt::Ref<Unit> unitData, objrt::Ref<Units> enhanceUnitList);
    void InitLocalizedText();
    objrt::Coro InitAnimationLayer();
    objrt::Coro LoadUnitCoroutine(uint32_t unitId, objrt::Ref<VantaEngine::GameObject> parent);
    objrt::Coro processAnim();
    objrt::Coro ShowEnhanceAnimation();
    void HideEmptyUnit();
    void OnSkipFXAnimClicked();
    void OnSkipButtonClicked();
    objrt::Ref<VantaEngine::GameObject> get_getBtnSkip() { return m_btnSkip; }

private:
    static objrt::Ref<VantaEngine::GameObject> GlowBall(const objrt::Ref<VantaEngine::GameObject>& slot);
};
}
