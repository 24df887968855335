#pragma once
// The summon result layer ("GachaUnitDetail"): opens the result's chests one after the
// other, shows the card of every unit among them and holds until each card is tapped
// away, fades the opening effect out and fades in the end panel with the summon-again
// and continue buttons. Summon-again first checks that the player can pay for the same
// gacha again. Items past the cards go into a row of icons under them, each unit and
// item revealed by its chest, egg or orb container after the cards.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Task.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class Gacha;
class GachaAnimationListhandler;
class GachaChestItem;
class GachaResultListHandler;
class GachaItem;
class UILabel;
enum class GachaType : int32_t;
enum class GachaAnimationType : int32_t;

class GachaUnitDetailHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaUnitDetailHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;
    using Items = System::Collections::Generic::List<objrt::Ref<GachaItem>>;
    using ShardMap = System::Collections::Generic::Dictionary<uint32_t, int32_t>;
    using Cards = System::Collections::Generic::List<objrt::Ref<GachaChestItem>>;
    using Objects = System::Collections::Generic::List<GameObjectRef>;

    static constexpr float kRevealFade = 0.5f;
    static constexpr float kChestWait = 0.1f;

    struct Statics
    {
        // The continue button; no arguments.
        objrt::Ref<UlviAction> OnCloseEvent;
        // The end panel finished fading in during the tutorial's gacha stage.
        objrt::Ref<UlviAction> OnTutorialGachaAnimationFinished;
        // Declared for the chest animation list; raised by nothing here.
        objrt::Ref<UlviAction> OnGachaOpenChestAnimationResumeEvent;
        // The summon-again button: [free flag (bool), gacha].
        objrt::Ref<UlviAction> OnGachaPurchaseMoreEvent;
        // Made on first use: the missing-premium-currency popup's way to the shop.
        objrt::Ref<UlviAction> s_openShopAction;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GachaUnitDetailHandler>(); }

    objrt::Ref<UILabel> m_duplicateUnitsDescLabel;
    GameObjectRef m_gachaCompleteButtonsPanel;
    GameObjectRef m_okBtn;
    GameObjectRef m_openAllChestButton;
    objrt::Ref<UILabel> m_honor_purchaseMoreBtnLabel;
    objrt::Ref<UILabel> m_premium_purchaseMoreBtnLabel;
    objrt::Ref<UILabel> m_continueBtnLabel;
    objrt::Ref<UILabel> m_openAllBtnLabel;
    GameObjectRef m_honorButtonPanel;
    GameObjectRef m_premiumButtonPanel;
    objrt::Ref<UILabel> m_honorCurrencyValue;
    objrt::Ref<UILabel> m_premiumCurrencyValue;
    GameObjectRef m_fxSingleSummonOpen;
    GameObjectRef m_fxMultipleSummonOpen;
    GameObjectRef m_singleChestAnimationObject;
    objrt::Ref<Objects> m_multipleChestAnimationObject;
    objrt::Ref<GachaChestItem> m_singleGachaChestItem;
    objrt::Ref<Cards> m_multipleGachaChestItemList;
    objrt::Ref<Items> m_gachaItemList;
    objrt::Ref<ShardMap> m_duplicateUnitShardDictionary;
    GachaType m_gachaType;
    objrt::Ref<Gacha> m_selectedGacha;
    GachaAnimationType m_gachaAnimationType;
    objrt::Ref<UlviBase::Task> m_chestAnimationTask;
    objrt::Ref<objrt::Array<objrt::Ref<UlviAction>>> m_subscriptions;

    void Awake();
    void OnEnable();
    void OnDisable();
    void Init(GachaType gachaType, objrt::Ref<Gacha> gachaData, objrt::Ref<ShardMap> duplicateUnitShardDictionary,
              objrt::Ref<Items> gachaItemList);
    GameObjectRef get_getOkBtn() { return m_okBtn; }
    void OnAnimationResume(Args args);
    void OnTutorialGachaUnitPopupClicked(Args) {}
    bool IsDuplicateUnit(uint32_t unitID);
    void StopAllChestAnimation();
    void InitLocalizedText();
    void InitGachaItemList(GachaAnimationType animationType);

    objrt::Coro ShowSingleGachaFlow();
    objrt::Coro ShowSingleAnimationGachaFlow();
    objrt::Coro ShowMultipleAnimationGachaFlow();
    objrt::Coro ShowGachaAnimation(GachaAnimationType animationType);
    objrt::Coro PlaySingleChestAnimation();
    objrt::Coro PlayMultipleChestAnimation(int32_t chestIndex);
    static objrt::Coro PlayChestAnimation(GameObjectRef chestObject, GachaAnimationType animationType);
    static objrt::Coro ShowUnitPopupTask(uint32_t unitID, bool isNewUnit);

    // The end panel.
    objrt::Coro ShowSummonAgainPanel(float duration);
    void OnPurchaseMoreClicked();
    void OnContinueClicked();
    // Whether the player can pay for one more summon of the gacha; a shortfall is
    // reported with an information popup.
    static bool CheckCurrencyRequirement(objrt::Ref<Gacha> gacha);

private:
    objrt::Coro ShowAnimationGachaFlow(GachaAnimationType animationType);
    objrt::Coro FadeOpenEffect(GameObjectRef effect, float duration);
    void PauseReveal();
};
}
