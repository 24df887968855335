#pragma once
// The summon popup ("GachaSelectPopup"): the chosen gacha type's title, tip and buttons
// (single, multiple, and the free summon in place of the single one while it is
// open), their prices, the balance check of a paid button and the report of the
// chosen summon to the scene; and the free-summon timer that counts down to the end
// or the start of the free window and asks the scene for a fresh list when it runs
// out.
#include "System/DateTime.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "objrt/coro.h"

namespace game
{
class Gacha;
class UILabel;

class GachaSummonPopup : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaSummonPopup, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;
    using LabelRef = objrt::Ref<UILabel>;

    struct Statics
    {
        objrt::Ref<UlviAction> OnGachaSummonPopupBackEvent;
        // [GachaAnimationType as int, free flag, selected gacha, next gacha].
        objrt::Ref<UlviAction> OnGachaSummonClickedEvent;
        objrt::Ref<UlviAction> OnRefreshGachaTimerEvent;
        // Made on first use: the shop offered when gems are short.
        objrt::Ref<UlviAction> s_openShopAction;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GachaSummonPopup>(); }

    GameObjectRef m_honorSummonButtonsRoot;
    GameObjectRef m_premiumSummonButtonsRoot;
    GameObjectRef m_epicSummonButtonsRoot;
    GameObjectRef m_honorSingleButton;
    GameObjectRef m_premiumSingleButton;
    GameObjectRef m_honorFreeButton;
    GameObjectRef m_premiumFreeButton;
    LabelRef m_honorFreeLabel;
    LabelRef m_premiumFreeLabel;
    LabelRef m_summonTitleText;
    LabelRef m_labelFreeTimer;
    LabelRef m_labelFreeSummonNow;
    LabelRef m_valueFreeTimer;
    LabelRef m_multipleSummonTipText;
    LabelRef m_honorSingleSummonLabel;
    LabelRef m_honorMultipleSummonLabel;
    LabelRef m_honorSingleCurrencyValue;
    LabelRef m_honorMultipleCurrencyValue;
    LabelRef m_premiumSingleSummonLabel;
    LabelRef m_premiumMultipleSummonLabel;
    LabelRef m_premiumSingleCurrencyValue;
    LabelRef m_premiumMultipleCurrencyValue;
    LabelRef m_epicMultipleSummonLabel;
    LabelRef m_epicMultipleCurrencyValue;
    GameObjectRef m_panelAnimatedRoot;
    LabelRef m_weeklyHeroesLabel;
    LabelRef m_dailyHeroesLabel;
    objrt::Bool m_isSingleGachaFree;
    objrt::Ref<GachaToken> m_selectedGachaToken;
    GachaType m_selectedGachaType;
    System::TimeSpan m_timeSpan;
    float m_animationDuration;
    objrt::Ref<UlviAction> m_refreshedAction;
    objrt::Ref<System::Action<>> m_backKeyAction;

    void ctor();
    void Awake();
    void OnEnable();
    void OnDisable();

    void InitPopupwithData(GachaType selectedGachaType, objrt::Ref<GachaToken> selectedGachaToken);
    GameObjectRef get_GetSummonButtonForTutorial();
    void SetGachaButtonText(LabelRef singleCaption, LabelRef multipleCaption, LabelRef singlePrice,
                            LabelRef multiplePrice);
    void SetSummonCostAndText(objrt::Ref<Gacha> gacha, LabelRef caption, LabelRef price);
    bool CheckCurrencyRequirement(objrt::Ref<Gacha> gacha);
    void OnSingleClicked(GameObjectRef button);
    void OnMultipleClicked(GameObjectRef button);
    void OnCloseClicked();
    objrt::Coro DoGachaSummon(GachaAnimationType animationType, objrt::Ref<Gacha> selectedGacha,
                              objrt::Ref<Gacha> nextSummonGacha);
    objrt::Coro CloseWindowTask();
    void SetPanelActive(bool) {}

    // Free-summon timer.
    void StartTimerCountdown();
    void SetFreeExpireTime(double milliseconds);
    void SetFreeInTime(double milliseconds);
    void FreeTimerCountdown();
    void UpdateGachaButtons();
    void OnGachaReponseFetched(Args args);
    void OnApplicationFocus(bool focus);
    void FreeTimerEnd();
    static int64_t ConvertUnixTimeToTick(int32_t unixSeconds);
    // "{0:00}:{1:00}:{2:00}" of the span: whole hours (every digit), minutes, seconds.
    static std::string TimerText(System::TimeSpan span);
};
}
