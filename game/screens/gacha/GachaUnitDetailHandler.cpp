/*
 * Plays the reveal of a summon result and then offers another summon. Init stores the result,
 * chooses the price button and starts a flow that fills the chest cards and creates one reveal
 * task, kept in m_chestAnimationTask. That task opens the chests through nested coroutines and
 * pauses itself whenever a unit popup is shown; the popup's resume event, subscribed in OnEnable,
 * lets it go on. Once the chests are done, the opening effect fades out and the end panel fades
 * in, and only then do its buttons work. Awake has to run before Init, because it hides the
 * effects and chests that the flow turns on.
 */
#include "game/screens/gacha/GachaUnitDetailHandler.h"

#include "api/Animator.h"
#include "api/Physics.h"
#include "api/Renderer.h"
#include "api/services/Time.h"
#include "api/YieldInstructions.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/GachaRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/gacha/GachaAnimationObject.h"
#include "game/screens/gacha/GachaChestItem.h"
#include "game/screens/gacha/GachaResultList.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/screens/gacha/GachaUnitPopupHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const char* text)
{
    return String::NewUtf8(text);
}

// Objects that fail the Alive test are skipped, so the callers here pass panels and effects
// without checking them first.
void SetActive(const Ref<VE::GameObject>& object, bool on)
{
    if (Alive(object))
        object->SetActive(on);
}


// A managed exception from the player lookup becomes null, which CheckCurrencyRequirement treats
// as being unable to pay.
Ref<GamePlayer> CurrentPlayer()
{
    try
    {
        return GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}

void PlaySound(const char* name)
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(Text(name), SoundOpt::None, true, 1.0f, 1.0f, 128);
}

void SetLocalized(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, Text(key), true, nullptr);
}

void SetPrice(const Ref<UILabel>& label, int32_t cost)
{
    if (!Alive(label))
        return;
    label->set_text(VantaExtensions::GeneralExtensions::Format(objrt::Box(cost)));
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

// Acts on the collider of the object itself, and does nothing if the object has none.
void SetColliderEnabled(const Ref<VE::GameObject>& object, bool on)
{
    if (!Alive(object))
        return;
    if (Ref<VE::Collider> collider = object->GetComponent<VE::Collider>(); Alive(collider))
        collider->set_enabled(on);
}

// Null args are replaced with an empty array, so handlers of an event without arguments still
// receive an array they can index or measure.
void Raise(const Ref<UlviAction>& event, GachaUnitDetailHandler::Args args)
{
    VantaExtensions::DelegateExtensions::InvokeEvent(event, args ? args : objrt::Array<Ref<System::Object>>::New(0));
}

// The unused parameter gives the function the UlviAction signature, so that it can serve as a
// popup's button action.
void OpenShop(GachaUnitDetailHandler::Args)
{
    Popups()->ShowShopUIPopup();
}
}

// Puts the layer in its state before the reveal. The end panel stays active but transparent and
// disabled, so ShowSummonAgainPanel needs only to raise its alpha and enable its buttons.
void GachaUnitDetailHandler::Awake()
{
    Popups()->ShowSideMenu(false);
    SetActive(m_openAllChestButton, false);
    SetActive(m_gachaCompleteButtonsPanel, true);
    MorvaUtility::SetButtonsEnable(m_gachaCompleteButtonsPanel, false);
    MorvaUtility::SetAlphaForAllChildren(m_gachaCompleteButtonsPanel, 0.0f);
    SetColliderEnabled(m_honorButtonPanel, false);
    if (Alive(m_duplicateUnitsDescLabel))
        m_duplicateUnitsDescLabel->get_gameObject()->SetActive(false);
    SetActive(m_fxSingleSummonOpen, false);
    SetActive(m_fxMultipleSummonOpen, false);
    StopAllChestAnimation();
}

// Both delegates are kept in m_subscriptions because OnDisable has to remove the same ones it
// added. Slot 0 belongs to the tutorial click and slot 1 to the animation resume; OnDisable relies
// on that order.
void GachaUnitDetailHandler::OnEnable()
{
    using Self = GachaUnitDetailHandler;
    auto make = [this](void (Self::*handler)(Args)) { return objrt::NewDelegate<UlviAction>(Ref<Self>(this), handler); };
    m_subscriptions = objrt::Array<Ref<UlviAction>>::New(2);
    auto& s = *m_subscriptions;
    s[0] = make(&Self::OnTutorialGachaUnitPopupClicked);
    s[1] = make(&Self::OnAnimationResume);
    objrt::AddHandler(GachaUnitPopupHandler::S().OnTutorialGachaUnitPopupClickedEvent, s[0]);
    objrt::AddHandler(GachaUnitPopupHandler::S().OnGachaOpenChestAnimationResumeEvent, s[1]);
}

// Clearing the array after removal makes a second call without a new OnEnable harmless: it returns
// at the null test.
void GachaUnitDetailHandler::OnDisable()
{
    if (!m_subscriptions)
        return;
    auto& s = *m_subscriptions;
    objrt::RemoveHandler(GachaUnitPopupHandler::S().OnTutorialGachaUnitPopupClickedEvent, s[0]);
    objrt::RemoveHandler(GachaUnitPopupHandler::S().OnGachaOpenChestAnimationResumeEvent, s[1]);
    m_subscriptions = nullptr;
}

void GachaUnitDetailHandler::InitLocalizedText()
{
    SetLocalized(m_duplicateUnitsDescLabel, "UNIT_CONVERTED_TO_SHARDS_TEXT");
    SetLocalized(m_honor_purchaseMoreBtnLabel, "SUMMON_TEXT");
    SetLocalized(m_premium_purchaseMoreBtnLabel, "SUMMON_TEXT");
    SetLocalized(m_continueBtnLabel, "CONTINUE_TEXT");
}

// The fields are set before the flow starts, because InitGachaItemList reads the items and the
// shard map from them.
void GachaUnitDetailHandler::Init(GachaType gachaType, Ref<Gacha> gachaData, Ref<ShardMap> duplicateUnitShardDictionary,
                                  Ref<Items> gachaItemList)
{
    InitLocalizedText();
    m_gachaType = gachaType;
    m_selectedGacha = gachaData;
    m_duplicateUnitShardDictionary = duplicateUnitShardDictionary;
    m_gachaItemList = gachaItemList;
    const int32_t count = gachaItemList ? gachaItemList->get_Count() : 0;
    // Only a count of exactly one takes the single path. Ten items give MULTIPLE, and so does an
    // empty or null list.
    m_gachaAnimationType = count == 1 ? GachaAnimationType::SINGLE : GachaAnimationType::MULTIPLE;
    // The premium cost takes precedence: with a premium cost of 5 and a gold cost of 100, only the
    // premium button is shown, priced 5. If neither cost reaches 1, or there is no gacha, both
    // panels keep their present state.
    if (gachaData && gachaData->get_PremiumCurrencyCost() >= 1)
    {
        SetActive(m_premiumButtonPanel, true);
        SetActive(m_honorButtonPanel, false);
        SetPrice(m_premiumCurrencyValue, gachaData->get_PremiumCurrencyCost());
    }
    else if (gachaData && gachaData->get_GoldCost() >= 1)
    {
        SetActive(m_premiumButtonPanel, false);
        SetActive(m_honorButtonPanel, true);
        SetPrice(m_honorCurrencyValue, gachaData->get_GoldCost());
    }
    VantaExtensions::CoroutineExtensions::StartTask(
        this, m_gachaAnimationType == GachaAnimationType::MULTIPLE ? ShowMultipleAnimationGachaFlow()
                                                                   : ShowSingleGachaFlow());
}

// Called when the unit popup raises its resume event. It releases the hold set by PauseReveal, and
// the reveal continues from the co_yield at which it stopped.
void GachaUnitDetailHandler::OnAnimationResume(Args)
{
    if (m_chestAnimationTask)
        m_chestAnimationTask->UnPause();
}

// The presence of the key decides, not the shard amount stored under it. Without a dictionary no
// unit counts as a duplicate.
bool GachaUnitDetailHandler::IsDuplicateUnit(uint32_t unitID)
{
    return m_duplicateUnitShardDictionary && m_duplicateUnitShardDictionary->ContainsKey(unitID);
}

void GachaUnitDetailHandler::StopAllChestAnimation()
{
    SetActive(m_singleChestAnimationObject, false);
    for (int32_t i = 0; m_multipleChestAnimationObject && i < m_multipleChestAnimationObject->get_Count(); ++i)
        SetActive(m_multipleChestAnimationObject->get_Item(i), false);
}

// Hands the result to the cards, whose type, unit ID and quantity later steer ShowGachaAnimation;
// it must therefore run before the reveal task is created.
void GachaUnitDetailHandler::InitGachaItemList(GachaAnimationType animationType)
{
    const int32_t count = m_gachaItemList ? m_gachaItemList->get_Count() : 0;
    if (animationType == GachaAnimationType::SINGLE)
    {
        if (Alive(m_singleGachaChestItem) && count > 0)
            m_singleGachaChestItem->SetData(m_gachaItemList->get_Item(0), m_duplicateUnitShardDictionary);
        return;
    }
    // The loop goes over cards, not items. With ten cards and seven items, cards 0 to 6 get items
    // and cards 7 to 9 get a blank GachaItem, which replaces whatever they held before. An item
    // past the last card is not placed here.
    for (int32_t i = 0; m_multipleGachaChestItemList && i < m_multipleGachaChestItemList->get_Count(); ++i)
    {
        Ref<GachaChestItem> card = m_multipleGachaChestItemList->get_Item(i);
        if (!Alive(card))
            continue;
        if (i < count)
            card->SetData(m_gachaItemList->get_Item(i), m_duplicateUnitShardDictionary);
        else
            card->SetData(objrt::New<GachaItem>(), nullptr);
    }
}

objrt::Coro GachaUnitDetailHandler::ShowSingleGachaFlow()
{
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, ShowSingleAnimationGachaFlow())->get_UntilDone();
}

// Not a coroutine itself: it builds the shared flow's coroutine and returns it for the caller to
// start.
objrt::Coro GachaUnitDetailHandler::ShowSingleAnimationGachaFlow()
{
    return ShowAnimationGachaFlow(GachaAnimationType::SINGLE);
}

objrt::Coro GachaUnitDetailHandler::ShowMultipleAnimationGachaFlow()
{
    return ShowAnimationGachaFlow(GachaAnimationType::MULTIPLE);
}

// Shared by both modes. It ends after one yield without waiting for the reveal, so the end of this
// flow does not mean that the chests are open; that progress belongs to m_chestAnimationTask.
objrt::Coro GachaUnitDetailHandler::ShowAnimationGachaFlow(GachaAnimationType animationType)
{
    SetActive(animationType == GachaAnimationType::SINGLE ? m_fxSingleSummonOpen : m_fxMultipleSummonOpen, true);
    InitGachaItemList(animationType);
    // Hosted by the task manager so that pausing it for a card holds the reveal alone.
    m_chestAnimationTask = UlviBase::Task::Create(ShowGachaAnimation(animationType), true);
    co_yield nullptr;
}

// Called from within the reveal itself, so it cannot stop the step in progress. Execution carries
// on to the next co_yield, which means that the chest or fade requested there has already been
// passed to StartTask when the hold takes effect. A missing or finished task is left alone.
void GachaUnitDetailHandler::PauseReveal()
{
    if (m_chestAnimationTask && m_chestAnimationTask->get_Running())
        m_chestAnimationTask->Pause();
}

// Takes the alpha of one sprite renderer, found on the effect or its children, from 1 to 0. The
// effect object itself stays active.
objrt::Coro GachaUnitDetailHandler::FadeOpenEffect(GameObjectRef effect, float duration)
{
    Ref<VE::SpriteRenderer> renderer = Alive(effect) ? effect->GetComponentInChildren<VE::SpriteRenderer>() : nullptr;
    co_yield VantaExtensions::CoroutineExtensions::StartTask(
                 this, MorvaUtility::SetAlphaForSpriteRenderer(renderer, 1.0f, 0.0f, duration))
        ->get_UntilDone();
}

// The body of the reveal task. Each step is a coroutine of its own and is awaited through run, so
// the steps follow one another. The two modes differ in order: a single summon opens its chest
// before showing the unit card, while a multiple summon shows each unit's card before playing that
// chest.
objrt::Coro GachaUnitDetailHandler::ShowGachaAnimation(GachaAnimationType animationType)
{
    MorvaUtility::SetButtonsEnable(m_gachaCompleteButtonsPanel, false);
    const float duration = kRevealFade;
    PlaySound("CHEST_OPEN00");
    auto run = [this](objrt::Coro coroutine) {
        return VantaExtensions::CoroutineExtensions::StartTask(this, std::move(coroutine))->get_UntilDone();
    };
    if (animationType == GachaAnimationType::SINGLE)
    {
        co_yield run(PlaySingleChestAnimation());
        if (Alive(m_singleGachaChestItem) && m_singleGachaChestItem->get_GetCurrentGachaType() == GachaChestItem::kUnit)
        {
            // This wait ends once the popup has been requested, not when the player dismisses it.
            // The pause that follows is what holds the reveal for the tap.
            co_yield run(ShowUnitPopupTask(m_singleGachaChestItem->get_GachaUnitID(),
                                           m_singleGachaChestItem->get_IsNewUnit()));
            PauseReveal();
        }
        co_yield run(FadeOpenEffect(m_fxSingleSummonOpen, duration));
        co_yield run(ShowSummonAgainPanel(duration));
        co_return;
    }
    // itemIndex advances in the loop header together with i, so a skipped card still uses up its
    // number and chests stay matched to cards. If card 1 is empty, card 2 still opens chest 2.
    int32_t itemIndex = 0;
    for (int32_t i = 0; m_multipleGachaChestItemList && i < m_multipleGachaChestItemList->get_Count(); ++i, ++itemIndex)
    {
        Ref<GachaChestItem> card = m_multipleGachaChestItemList->get_Item(i);
        if (!Alive(card))
            continue;
        Ref<GachaItem> item = card->get_GetCurrentGachaItem();
        // Filters out cards without an item or with a quantity below 1, so they show no popup and
        // open no chest.
        if (!item || item->get_Quantity() < 1)
            continue;
        if (card->get_GetCurrentGachaType() == GachaChestItem::kUnit)
        {
            co_yield run(ShowUnitPopupTask(card->get_GachaUnitID(), card->get_IsNewUnit()));
            PauseReveal();
        }
        co_yield run(PlayMultipleChestAnimation(itemIndex));
    }
    co_yield run(FadeOpenEffect(m_fxMultipleSummonOpen, duration));
    co_yield run(ShowSummonAgainPanel(duration));
}

objrt::Coro GachaUnitDetailHandler::PlaySingleChestAnimation()
{
    co_yield VantaExtensions::CoroutineExtensions::StartTask(
                 this, PlayChestAnimation(m_singleChestAnimationObject, GachaAnimationType::SINGLE))
        ->get_UntilDone();
}

// Returning early ends the coroutine normally, so the reveal waiting on it moves on to the next
// card.
objrt::Coro GachaUnitDetailHandler::PlayMultipleChestAnimation(int32_t chestIndex)
{
    // A card whose chest lies past the chest list has no chest to open.
    if (!m_multipleChestAnimationObject || chestIndex < 0 || chestIndex >= m_multipleChestAnimationObject->get_Count())
        co_return;
    GameObjectRef chest = m_multipleChestAnimationObject->get_Item(chestIndex);
    if (!Alive(chest))
        co_return;
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, PlayChestAnimation(chest, GachaAnimationType::MULTIPLE))
        ->get_UntilDone();
}

// The chest is activated before the CrossFade, since an animator on an inactive object does not
// play. The zero transition time switches to the state at once.
objrt::Coro GachaUnitDetailHandler::PlayChestAnimation(GameObjectRef chestObject, GachaAnimationType animationType)
{
    PlaySound("CARD_WHOOSH");
    SetActive(chestObject, true);
    if (Alive(chestObject))
        if (Ref<VE::Animator> animator = chestObject->GetComponent<VE::Animator>(); Alive(animator))
            animator->CrossFade(Text(animationType == GachaAnimationType::SINGLE ? "XY_4testing" : "XY_gacha_10_3"),
                                0.0f);
    // The wait is a fixed 0.1 seconds, not the length of the animation, so the next chest can
    // start while this one is still moving. Ten chests without units take about one second in
    // waits.
    co_yield objrt::New<VE::WaitForSeconds>(kChestWait);
}

// Leaves one frame before asking for the popup, then finishes without waiting for it to close.
objrt::Coro GachaUnitDetailHandler::ShowUnitPopupTask(uint32_t unitID, bool isNewUnit)
{
    co_yield nullptr;
    Popups()->ShowGachaUnitPopup(unitID, isNewUnit);
}

// The collider and buttons are enabled only after the fade has finished, so a half-visible panel
// takes no taps. With the 0.5 second fade passed by the reveal, they work about one second after
// the opening effect begins to fade.
objrt::Coro GachaUnitDetailHandler::ShowSummonAgainPanel(float duration)
{
    co_yield VantaExtensions::CoroutineExtensions::StartTask(
                 this, MorvaUtility::SetAlphaForAllChildren(m_gachaCompleteButtonsPanel, duration, 1.0f))
        ->get_UntilDone();
    SetColliderEnabled(m_honorButtonPanel, true);
    MorvaUtility::SetButtonsEnable(m_gachaCompleteButtonsPanel, true);
    // Raised last, so that a tutorial listener finds the buttons already enabled.
    if (TutorialService::IsGacha_TutorialStage())
        Raise(S().OnTutorialGachaAnimationFinished, nullptr);
}

// A failed check leaves the layer open, with the end panel still usable. Otherwise listeners
// receive the request before the popup is closed, the reverse of the order in OnContinueClicked.
void GachaUnitDetailHandler::OnPurchaseMoreClicked()
{
    if (!CheckCurrencyRequirement(m_selectedGacha))
        return;
    Args args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(false);
    (*args)[1] = m_selectedGacha;
    Raise(S().OnGachaPurchaseMoreEvent, args);
    Popups()->CloseTopestPopup(true);
}

void GachaUnitDetailHandler::OnContinueClicked()
{
    Popups()->CloseTopestPopup(true);
    Raise(S().OnCloseEvent, nullptr);
}

// Static, so it depends on the current player and the given gacha alone. A missing gacha or player
// gives false without a popup.
bool GachaUnitDetailHandler::CheckCurrencyRequirement(Ref<Gacha> gacha)
{
    if (!gacha)
        return false;
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return false;
    // A premium cost settles the matter in this branch; gold is never consulted as a fallback.
    if (gacha->get_PremiumCurrencyCost() > 0)
    {
        if (player->isEnoughPremiumCurrency(gacha->get_PremiumCurrencyCost()))
            return true;
        // The delegate is created at the first shortfall and kept in the statics, so later popups
        // reuse it.
        if (!S().s_openShopAction)
            S().s_openShopAction = objrt::NewDelegate<UlviAction>(&OpenShop);
        Popups()->ShowGeneralInfoPopup(Text("GACHA_INSUFFICIENT_GEM_TITLE"), Text("GACHA_INSUFFICIENT_GEM_MESSAGE"),
                                       Text(""), true, S().s_openShopAction, true);
        return false;
    }
    // Both sides are widened to 64 bits so that the comparison does not depend on their integer
    // types. With a cost of 300, 300 gold passes and 299 brings up the popup. A gacha with neither
    // cost passes with a gold balance of zero.
    if (static_cast<int64_t>(player->GetGold()) >= static_cast<int64_t>(gacha->get_GoldCost()))
        return true;
    Popups()->ShowGeneralInfoPopup(Text("GACHA_INSUFFICIENT_GOLD_TITLE"), Text("GACHA_INSUFFICIENT_GOLD_MESSAGE"),
                                   Text(""), true, nullptr, true);
    return false;
}
}

using namespace objrt::attrs;

// Registers members with the object runtime under string names, which must stay in step with
// whatever looks them up. The flags, not the C++ access, carry the intended visibility: layout
// references are Public, while state set during a run is Private and NotSerialized.
OBJRT_REGISTER(game::GachaUnitDetailHandler, "", "GachaUnitDetailHandler")
{
    using T = game::GachaUnitDetailHandler;
    c.StaticField("OnCloseEvent", &T::Statics::OnCloseEvent, Public);
    c.StaticField("OnTutorialGachaAnimationFinished", &T::Statics::OnTutorialGachaAnimationFinished, Public);
    c.StaticField("OnGachaOpenChestAnimationResumeEvent", &T::Statics::OnGachaOpenChestAnimationResumeEvent, Public);
    c.StaticField("OnGachaPurchaseMoreEvent", &T::Statics::OnGachaPurchaseMoreEvent, Public);
    c.StaticField("s_openShopAction", &T::Statics::s_openShopAction, Private);
    c.Field("m_duplicateUnitsDescLabel", &T::m_duplicateUnitsDescLabel, Public);
    c.Field("m_gachaCompleteButtonsPanel", &T::m_gachaCompleteButtonsPanel, Public);
    c.Field("m_okBtn", &T::m_okBtn, Public);
    c.Field("m_openAllChestButton", &T::m_openAllChestButton, Public);
    c.Field("m_honor_purchaseMoreBtnLabel", &T::m_honor_purchaseMoreBtnLabel, Public);
    c.Field("m_premium_purchaseMoreBtnLabel", &T::m_premium_purchaseMoreBtnLabel, Public);
    c.Field("m_continueBtnLabel", &T::m_continueBtnLabel, Public);
    c.Field("m_openAllBtnLabel", &T::m_openAllBtnLabel, Public);
    c.Field("m_honorButtonPanel", &T::m_honorButtonPanel, Public);
    c.Field("m_premiumButtonPanel", &T::m_premiumButtonPanel, Public);
    c.Field("m_honorCurrencyValue", &T::m_honorCurrencyValue, Public);
    c.Field("m_premiumCurrencyValue", &T::m_premiumCurrencyValue, Public);
    c.Field("m_fxSingleSummonOpen", &T::m_fxSingleSummonOpen, Public);
    c.Field("m_fxMultipleSummonOpen", &T::m_fxMultipleSummonOpen, Public);
    c.Field("m_singleChestAnimationObject", &T::m_singleChestAnimationObject, Public);
    c.Field("m_multipleChestAnimationObject", &T::m_multipleChestAnimationObject, Public);
    c.Field("m_singleGachaChestItem", &T::m_singleGachaChestItem, Public);
    c.Field("m_multipleGachaChestItemList", &T::m_multipleGachaChestItemList, Public);
    c.Field("m_gachaItemList", &T::m_gachaItemList, Private | NotSerialized);
    c.Field("m_duplicateUnitShardDictionary", &T::m_duplicateUnitShardDictionary, Private | NotSerialized);
    c.Field("m_gachaType", &T::m_gachaType, Private | NotSerialized);
    c.Field("m_selectedGacha", &T::m_selectedGacha, Private | NotSerialized);
    c.Field("m_gachaAnimationType", &T::m_gachaAnimationType, Private | NotSerialized);
    c.Field("m_chestAnimationTask", &T::m_chestAnimationTask, Private | NotSerialized);
    c.Field("m_subscriptions", &T::m_subscriptions, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Property("getOkBtn", &T::get_getOkBtn, nullptr, Public);
    c.Method("OnAnimationResume", &T::OnAnimationResume, Public);
    c.Method("OnTutorialGachaUnitPopupClicked", &T::OnTutorialGachaUnitPopupClicked, Public);
    c.Method("IsDuplicateUnit", &T::IsDuplicateUnit, Public);
    c.Method("StopAllChestAnimation", &T::StopAllChestAnimation, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("InitGachaItemList", &T::InitGachaItemList, Public);
    c.Method("OnPurchaseMoreClicked", &T::OnPurchaseMoreClicked, Public);
    c.Method("OnContinueClicked", &T::OnContinueClicked, Public);
    c.Method("CheckCurrencyRequirement", &T::CheckCurrencyRequirement, Public | Static);
}
