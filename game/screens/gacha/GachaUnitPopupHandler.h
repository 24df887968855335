#pragma once
// The card of one summoned unit ("GachaUnitPopup"): portrait, name, stars and element
// symbol, played in with a swirl of the unit's element and marked as a new unit or as
// shards. A tap anywhere closes it once its animation has ended; closing it lets the
// result layer go on with its reveal.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class GachaStarListHandler;
class UILabel;
class UISprite;
class UITexture;
class UnitRarityControlNew;
enum class ELEMENT_TYPE : int32_t;

class GachaUnitPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaUnitPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // The card was tapped away while a result layer exists; no arguments.
        objrt::Ref<UlviAction> OnGachaOpenChestAnimationResumeEvent;
        // The card was tapped away during the tutorial's summon-trigger stage.
        objrt::Ref<UlviAction> OnTutorialGachaUnitPopupClickedEvent;
        // Raised when the card closes; no arguments.
        objrt::Ref<UlviAction> OnGachaUnitClosed;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GachaUnitPopupHandler>(); }

    static constexpr float kSwirlDuration = 1.0f;

    objrt::Ref<VantaEngine::GameObject> m_gachaCardFX;
    objrt::Ref<UITexture> m_gachaNewHeroTexture;
    objrt::Ref<GachaStarListHandler> m_gachaStarList;
    objrt::Ref<UISprite> m_unitElementIcon;
    objrt::Ref<UILabel> m_labelUnitName;
    objrt::Ref<UILabel> m_labelUnitDesc;
    objrt::Ref<VantaEngine::GameObject> m_newUnitObject;
    objrt::Ref<VantaEngine::GameObject> m_shardUnitObject;
    objrt::Ref<UILabel> m_newUnitLabel;
    objrt::Ref<UILabel> m_shardUnitLabel;
    objrt::Ref<UILabel> m_unitName;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControl;
    objrt::Ref<VantaEngine::GameObject> m_objUnit;
    objrt::Ref<VantaEngine::GameObject> m_fxElement;
    objrt::Bool m_unitActive;
    objrt::Bool m_isNewUnit;

    void Awake();
    void InitPopupwithData(uint32_t unitID, bool isNewUnit);
    void OnTapAnywhereClicked();
    void SetElementImage(ELEMENT_TYPE element);
    objrt::Ref<System::String> GetAnimationNameByElement(ELEMENT_TYPE element);
    void StopAnimation(objrt::Ref<VantaEngine::GameObject> unused);
    void InitLocalizedText();
    objrt::Coro LoadUnitPortraitCoroutine(uint32_t unitID);
    objrt::Coro PlayAnimation(objrt::Ref<VantaEngine::GameObject> fxObject, objrt::Ref<System::String> animationName,
                              float animDuration);
};
}
