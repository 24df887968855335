/*
 * Offers the summon choices of one gacha kind with their prices and a free-summon countdown, and
 * reports the player's choice through static events instead of sending the request itself.
 * InitPopupwithData stores the token and type that the other methods read. A click checks the
 * currency where a cost applies, waits for the animation time, raises the event and closes the
 * popup. When a countdown runs out, a refresh event goes out, and the new token comes back through
 * the scene handler's fetched event and restarts the timer. The flag m_isSingleGachaFree links
 * these parts: it decides which single button shows and which record a single click summons.
 */
#include "game/screens/gacha/GachaSummonPopup.h"

#include "api/Physics.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/GachaRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/text.h"

#include <cstdio>
#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// The repeating timer is started and cancelled by this string, so it must equal the name under
// which FreeTimerCountdown is registered at the end of this code.
constexpr const char* kTimerTick = "FreeTimerCountdown";

Ref<String> Text(const std::string& text)
{
    return String::NewUtf8(text);
}


void SetActive(const Ref<VE::GameObject>& object, bool on)
{
    // Objects that fail the Alive check are skipped here and in the label helpers, so a layout
    // that lacks some of them still works.
    if (Alive(object))
        object->SetActive(on);
}

void ShowLabel(const Ref<UILabel>& label, bool on)
{
    if (Alive(label))
        label->get_gameObject()->SetActive(on);
}

void SetText(const Ref<UILabel>& label, const Ref<String>& text)
{
    if (!Alive(label))
        return;
    label->set_text(text);
    // The size constraint comes after the new text is set, so that it works on the text now shown.
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

void SetText(const Ref<UILabel>& label, const std::string& text)
{
    SetText(label, Text(text));
}

void SetLocalized(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, Text(key), true, nullptr);
}

std::string Loaded(const char* key)
{
    // Returned as UTF-8 so that callers can join amounts and markers to it.
    return objrt::ToUtf8(SqlText::LoadSqlText(Text(key), nullptr));
}

Ref<GamePlayer> CurrentPlayer()
{
    try
    {
        // A managed exception from the lookup becomes null, which makes CheckCurrencyRequirement
        // refuse the summon instead of letting the exception leave the click handler.
        return GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}

void OpenShop(GachaSummonPopup::Args)
{
    // Needs no popup instance, so a single delegate to it can be kept in the statics and reused.
    Popups()->ShowShopUIPopup();
}

// The labels of each gacha type (index: type − 1).
struct TypeLayout
{
    const char* title;
    const char* tip;
    // Pointers to members let one constant table serve every popup instance; InitPopupwithData
    // resolves them with this->*.
    Ref<UILabel> GachaSummonPopup::*singleCaption;
    Ref<UILabel> GachaSummonPopup::*multipleCaption;
    Ref<UILabel> GachaSummonPopup::*singlePrice;
    Ref<UILabel> GachaSummonPopup::*multiplePrice;
    Ref<VE::GameObject> GachaSummonPopup::*group;
};

using P = GachaSummonPopup;
// Rows must stay in the order of the GachaType values: type 3 reads index 2, the epic row. Epic
// borrows the premium single labels but has its own multiple labels. The two equipment rows have
// no button group, so choosing one of them hides all three groups.
const TypeLayout kLayouts[] = {
    {"REGULAR_SUMMON_TEXT", "HONOR_MULTIPLE_SUMMON_TIP_TEXT", &P::m_honorSingleSummonLabel,
     &P::m_honorMultipleSummonLabel, &P::m_honorSingleCurrencyValue, &P::m_honorMultipleCurrencyValue,
     &P::m_honorSummonButtonsRoot},
    {"PREMIUM_SUMMON_TEXT", "PREMIUM_MULTIPLE_SUMMON_TIP_TEXT", &P::m_premiumSingleSummonLabel,
     &P::m_premiumMultipleSummonLabel, &P::m_premiumSingleCurrencyValue, &P::m_premiumMultipleCurrencyValue,
     &P::m_premiumSummonButtonsRoot},
    {"EPIC_SUMMON_TEXT", "", &P::m_premiumSingleSummonLabel, &P::m_epicMultipleSummonLabel,
     &P::m_premiumSingleCurrencyValue, &P::m_epicMultipleCurrencyValue, &P::m_epicSummonButtonsRoot},
    {"", "", &P::m_premiumSingleSummonLabel, &P::m_premiumMultipleSummonLabel, &P::m_premiumSingleCurrencyValue,
     &P::m_premiumMultipleCurrencyValue, nullptr},
    {"", "", &P::m_premiumSingleSummonLabel, &P::m_premiumMultipleSummonLabel, &P::m_premiumSingleCurrencyValue,
     &P::m_premiumMultipleCurrencyValue, nullptr},
};

// Milliseconds from `from` to `to`.
double MillisecondsBetween(System::DateTime from, System::DateTime to)
{
    // The cast comes before the division, so fractions of a millisecond survive: 25,000 ticks give
    // 2.5. The result is negative when `to` lies before `from`, and StartTimerCountdown relies on
    // that sign.
    return static_cast<double>(to.get_Ticks() - from.get_Ticks()) / System::TimeSpan::TicksPerMillisecond;
}
}

void GachaSummonPopup::ctor()
{
    VE::RiziBehaviour::ctor();
    // Seconds that DoGachaSummon and CloseWindowTask wait before they raise their event and close
    // the popup.
    m_animationDuration = 0.5f;
}

void GachaSummonPopup::Awake()
{
    Popups()->ShowSideMenu(false);
    // Free and paid buttons both start hidden; UpdateGachaButtons later shows one of the pair that
    // belongs to the selected type.
    SetActive(m_honorSingleButton, false);
    SetActive(m_honorFreeButton, false);
    SetActive(m_premiumFreeButton, false);
    SetActive(m_premiumSingleButton, false);
}

void GachaSummonPopup::OnEnable()
{
    // Both delegates are kept in fields so that OnDisable can remove exactly what was added here.
    // The events outlive the popup, and a handler left behind would still be called on it.
    m_backKeyAction = objrt::NewDelegate<System::Action<>>(Ref<GachaSummonPopup>(this), &GachaSummonPopup::OnCloseClicked);
    PXUtilServiceManager::add_onAndroidBackClicked(m_backKeyAction);
    if (Ref<VE::GameObject> status = Popups()->GetShowStatusLayerObj(); Alive(status))
        VE::Object::Destroy(status);
    m_refreshedAction =
        objrt::NewDelegate<UlviAction>(Ref<GachaSummonPopup>(this), &GachaSummonPopup::OnGachaReponseFetched);
    objrt::AddHandler(GachaScreenSceneHandler::S().OnGachaResponseDataFetchedEvent, m_refreshedAction);
}

void GachaSummonPopup::OnDisable()
{
    if (m_backKeyAction)
        PXUtilServiceManager::remove_onAndroidBackClicked(m_backKeyAction);
    // Cleared after removal, so a second OnDisable without an OnEnable in between finds nothing to
    // remove.
    m_backKeyAction = nullptr;
    if (m_refreshedAction)
        objrt::RemoveHandler(GachaScreenSceneHandler::S().OnGachaResponseDataFetchedEvent, m_refreshedAction);
    m_refreshedAction = nullptr;
}

void GachaSummonPopup::InitPopupwithData(GachaType selectedGachaType, Ref<GachaToken> selectedGachaToken)
{
    // Without a token the popup keeps its earlier token, type and labels, since nothing below can
    // be filled in.
    if (!selectedGachaToken)
    {
        D::Error(Text("Selected gacha token is null!"), false);
        return;
    }
    // Stored before any button text is set, because SetGachaButtonText and the timer read these
    // fields rather than taking parameters.
    m_selectedGachaToken = selectedGachaToken;
    m_selectedGachaType = selectedGachaType;
    SetLocalized(m_labelFreeSummonNow, "FREE_NOW_TEXT");
    // All three timer labels start hidden; SetGachaButtonText and the timer then show the ones
    // that fit the current state.
    ShowLabel(m_labelFreeSummonNow, false);
    ShowLabel(m_labelFreeTimer, false);
    ShowLabel(m_valueFreeTimer, false);
    Ref<String> free = objrt::text::ToUpper(LocalizationService::GetLocalizedText(Text("FREE_TEXT"), get_gameObject()));
    if (Alive(m_honorFreeLabel))
        m_honorFreeLabel->set_text(free);
    if (Alive(m_premiumFreeLabel))
        m_premiumFreeLabel->set_text(free);
    const int32_t type = static_cast<int32_t>(selectedGachaType);
    // Max and any value outside 1 to 5 have no row in kLayouts, so the method stops before the
    // index is used.
    if (type < 1 || type > 5)
        return;
    const TypeLayout& layout = kLayouts[type - 1];
    SetLocalized(m_summonTitleText, layout.title);
    SetText(m_multipleSummonTipText, Loaded(layout.tip));
    SetGachaButtonText(this->*layout.singleCaption, this->*layout.multipleCaption, this->*layout.singlePrice,
                       this->*layout.multiplePrice);
    // Compares member pointers, not objects: only the group named by the row is switched on. A row
    // with a null group matches none of the three.
    for (Ref<VE::GameObject> P::*group : {&P::m_honorSummonButtonsRoot, &P::m_premiumSummonButtonsRoot,
                                          &P::m_epicSummonButtonsRoot})
        SetActive(this->*group, group == layout.group);
    // 3 is GachaTypeEpic, the one kind with texts for featured heroes.
    if (type == 3)
    {
        SetLocalized(m_weeklyHeroesLabel, "GACHA_VIP_WEEKLY_FEATURED_TEXT");
        SetLocalized(m_dailyHeroesLabel, "GACHA_VIP_DAILY_FEATURED_TEXT");
    }
}

GachaSummonPopup::GameObjectRef GachaSummonPopup::get_GetSummonButtonForTutorial()
{
    // Agrees with the tutorial branches of SetGachaButtonText: the regular stage forces the free
    // state, so the honor free button is the visible one, while the premium stage forces the paid
    // state.
    return m_selectedGachaType == GachaType::GachaTypeHonor ? m_honorFreeButton : m_premiumSingleButton;
}

void GachaSummonPopup::SetGachaButtonText(LabelRef singleCaption, LabelRef multipleCaption, LabelRef singlePrice,
                                          LabelRef multiplePrice)
{
    Ref<GachaToken> token = m_selectedGachaToken;
    // In this stage the single summon is free whatever the free record says, so no timer starts
    // and only the multiple summon gets a price. The flag must be set before UpdateGachaButtons
    // reads it.
    if (TutorialService::IsRegularGacha_TutorialStage())
    {
        ShowLabel(m_labelFreeSummonNow, true);
        ShowLabel(m_labelFreeTimer, false);
        ShowLabel(m_valueFreeTimer, false);
        m_isSingleGachaFree = true;
        SetSummonCostAndText(token->get_getMultiGacha(), multipleCaption, multiplePrice);
        UpdateGachaButtons();
        return;
    }
    // The opposite case: the single summon counts as paid even if a free one is available, so both
    // prices are written and the timer labels stay hidden.
    if (TutorialService::IsPremiumGacha_TutorialStage())
    {
        m_isSingleGachaFree = false;
        if (token->get_getSingleGacha())
            SetSummonCostAndText(token->get_getSingleGacha(), singleCaption, singlePrice);
        if (token->get_getMultiGacha())
            SetSummonCostAndText(token->get_getMultiGacha(), multipleCaption, multiplePrice);
        UpdateGachaButtons();
        return;
    }
    // StartTimerCountdown has to come first, as it sets m_isSingleGachaFree from the free record.
    // The button switch and the single price test below both depend on that value.
    if (token->get_getFreeGacha())
    {
        StartTimerCountdown();
        UpdateGachaButtons();
    }
    // While the single summon is free its price is left unwritten; StartTimerCountdown fills it in
    // once a refreshed token turns the summon into a paid one.
    if (token->get_getSingleGacha() && !m_isSingleGachaFree)
        SetSummonCostAndText(token->get_getSingleGacha(), singleCaption, singlePrice);
    if (token->get_getMultiGacha())
        SetSummonCostAndText(token->get_getMultiGacha(), multipleCaption, multiplePrice);
}

void GachaSummonPopup::SetSummonCostAndText(Ref<Gacha> gacha, LabelRef caption, LabelRef price)
{
    if (!gacha)
        return;
    SetText(caption, Loaded("SUMMON_PURCHASE_TEXT") + " " + std::to_string(gacha->get_CardAmount()));
    // A premium cost above 0 takes precedence over gold, the same rule CheckCurrencyRequirement
    // uses to charge. A record with premium cost 0 and gold cost 5000 shows "5000 {C}"; one with
    // premium cost 300 shows "300 {G}", whatever its gold cost.
    if (gacha->get_PremiumCurrencyCost() <= 0)
        SetText(price, std::to_string(gacha->get_GoldCost()) + " {C}");
    else
        SetText(price, std::to_string(gacha->get_PremiumCurrencyCost()) + " {G}");
}

bool GachaSummonPopup::CheckCurrencyRequirement(Ref<Gacha> gacha)
{
    Ref<GamePlayer> player = CurrentPlayer();
    // A missing record or player refuses the summon without a popup; only a real shortage is
    // explained to the player. Callers may therefore pass a null record.
    if (!gacha || !player)
        return false;
    if (gacha->get_PremiumCurrencyCost() <= 0)
    {
        // Both amounts are compared as signed 64-bit values, so the outcome does not hang on the
        // integer types the two getters return.
        if (static_cast<int64_t>(player->GetGold()) >= static_cast<int64_t>(gacha->get_GoldCost()))
            return true;
        Popups()->ShowGeneralInfoPopup(Text("GACHA_INSUFFICIENT_GOLD_TITLE"), Text("GACHA_INSUFFICIENT_GOLD_MESSAGE"),
                                       String::Empty(), true, nullptr, true);
        return false;
    }
    if (player->isEnoughPremiumCurrency(gacha->get_PremiumCurrencyCost()))
        return true;
    // Made on the first gem shortage and kept in the statics, so later popups share one delegate.
    // Unlike the gold shortage, this popup offers a way on to the shop.
    if (!S().s_openShopAction)
        S().s_openShopAction = objrt::NewDelegate<UlviAction>(&OpenShop);
    Popups()->ShowGeneralConfirmPopup(Text("GACHA_INSUFFICIENT_GEM_TITLE"), Text("GACHA_INSUFFICIENT_GEM_MESSAGE"),
                                      Text("YES_TEXT"), Text("NO_TEXT"), S().s_openShopAction, nullptr, true, true);
    return false;
}

void GachaSummonPopup::OnSingleClicked(GameObjectRef)
{
    Ref<GachaToken> token = m_selectedGachaToken;
    if (!token)
        return;
    // A free summon skips the currency check. In the regular tutorial stage the free state is
    // forced by SetGachaButtonText, so the single record is sent there in place of the free one.
    // The last argument is the single record either way, which leaves a paid record for the summon
    // after a free one.
    if (m_isSingleGachaFree)
    {
        const bool tutorialRegular =
            TutorialService::IsRegularGacha_TutorialStage() && m_selectedGachaType == GachaType::GachaTypeHonor;
        Ref<Gacha> summoned = tutorialRegular ? token->get_getSingleGacha() : token->get_getFreeGacha();
        VantaExtensions::CoroutineExtensions::StartTask(
            this, DoGachaSummon(GachaAnimationType::SINGLE, summoned, token->get_getSingleGacha()));
        return;
    }
    // This check also turns away a token without a single record, so no separate null test is
    // needed.
    if (!CheckCurrencyRequirement(token->get_getSingleGacha()))
        return;
    VantaExtensions::CoroutineExtensions::StartTask(
        this, DoGachaSummon(GachaAnimationType::SINGLE, token->get_getSingleGacha(), token->get_getSingleGacha()));
}

void GachaSummonPopup::OnMultipleClicked(GameObjectRef button)
{
    Ref<GachaToken> token = m_selectedGachaToken;
    if (!token || !token->get_getMultiGacha())
    {
        D::Error(Text("[GachaSummonPopup] The gacha type has no multiple summon!"), false);
        return;
    }
    if (!CheckCurrencyRequirement(token->get_getMultiGacha()))
        return;
    // Switched off only after the checks pass: a refused click leaves the button usable, while an
    // accepted one cannot be repeated during the wait in DoGachaSummon.
    if (Alive(button))
        if (Ref<VE::Collider> collider = button->GetComponent<VE::Collider>(); Alive(collider))
            collider->set_enabled(false);
    VantaExtensions::CoroutineExtensions::StartTask(
        this, DoGachaSummon(GachaAnimationType::MULTIPLE, token->get_getMultiGacha(), token->get_getMultiGacha()));
}

objrt::Coro GachaSummonPopup::DoGachaSummon(GachaAnimationType animationType, Ref<Gacha> selectedGacha,
                                            Ref<Gacha> nextSummonGacha)
{
    co_yield objrt::New<VE::WaitForSeconds>(m_animationDuration);
    // Listeners read these by position: the animation type boxed as int32_t, the free flag boxed
    // as bool, the record to summon, then the record for the next summon. A change to the order or
    // the boxed types must be made in the listeners too.
    Args args = objrt::Array<Ref<System::Object>>::New(4);
    (*args)[0] = objrt::Box(static_cast<int32_t>(animationType));
    (*args)[1] = objrt::Box(static_cast<bool>(m_isSingleGachaFree));
    (*args)[2] = selectedGacha;
    (*args)[3] = nextSummonGacha;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnGachaSummonClickedEvent, args);
    // Closing comes last, after the event has gone out with the choice.
    Popups()->CloseTopestPopup(true);
}

void GachaSummonPopup::OnCloseClicked()
{
    // Serves the close button and, through the delegate from OnEnable, the Android back key, so
    // both leave by the same delayed path.
    VantaExtensions::CoroutineExtensions::StartTask(this, CloseWindowTask());
}

objrt::Coro GachaSummonPopup::CloseWindowTask()
{
    co_yield objrt::New<VE::WaitForSeconds>(m_animationDuration);
    // This event is separate from the summon event, so listeners can tell leaving without a summon
    // from a choice. It carries an empty array rather than null.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnGachaSummonPopupBackEvent,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    Popups()->CloseTopestPopup(true);
}

// ---- Free-summon timer ----

std::string GachaSummonPopup::TimerText(System::TimeSpan span)
{
    // Hours are the total with the fraction cut off, not the hour of the day, so spans over a day
    // stay readable: 93,784 seconds give "26:03:04". Minutes and seconds are the remainders within
    // the hour and the minute.
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(span.get_TotalHours()),
                  span.get_Minutes(), span.get_Seconds());
    return text;
}

void GachaSummonPopup::StartTimerCountdown()
{
    // Works out the free state from the stored token and starts the matching countdown. Callers
    // that may already have a tick running cancel it first, or a second repeat could run beside
    // the first and take off time twice.
    Ref<Gacha> free = m_selectedGachaToken ? m_selectedGachaToken->get_getFreeGacha() : nullptr;
    if (!free)
    {
        m_isSingleGachaFree = false;
        return;
    }
    ShowLabel(m_labelFreeTimer, true);
    ShowLabel(m_valueFreeTimer, true);
    ShowLabel(m_labelFreeSummonNow, false);
    m_isSingleGachaFree = free->get_IsFreeAvailable();
    // Start, end and now go through the same conversion, so their differences are real durations.
    // Now comes from GetCurrentServerTime, not from the device's date.
    const System::DateTime start = MorvaUtility::ConvertUnixTimeToLocalDateTime(free->get_FreeStartDate());
    const System::DateTime end = MorvaUtility::ConvertUnixTimeToLocalDateTime(free->get_FreeEndDate());
    const System::DateTime now =
        MorvaUtility::ConvertUnixTimeToLocalDateTime(static_cast<double>(GameUtility::GetCurrentServerTime()));
    if (m_isSingleGachaFree)
    {
        // Three cases: an end still ahead starts the expiry countdown; an end date of 0 converts
        // to 1970, gives a negative remainder and means no expiry, passed on as -1; any other past
        // end means the record is out of date, so new data is requested.
        const double remaining = MillisecondsBetween(now, end);
        if (remaining >= 0)
            SetFreeExpireTime(remaining);
        else if (free->get_FreeEndDate() == 0)
            SetFreeExpireTime(-1);
        else
            VantaExtensions::DelegateExtensions::InvokeEvent(S().OnRefreshGachaTimerEvent,
                                                             objrt::Array<Ref<System::Object>>::New(0));
        return;
    }
    // Not free yet, so the count runs to the start: a start 90 seconds ahead gives 90,000 ms and
    // shows "00:01:30". A start already past while the record still says not free asks for new
    // data.
    const double wait = MillisecondsBetween(now, start);
    if (wait >= 0)
        SetFreeInTime(wait);
    else
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnRefreshGachaTimerEvent,
                                                         objrt::Array<Ref<System::Object>>::New(0));
    // Needed after a refresh that ends the free state, because SetGachaButtonText wrote no single
    // price while the summon was free.
    Ref<Gacha> single = m_selectedGachaToken->get_getSingleGacha();
    if (!single)
        return;
    if (m_selectedGachaType == GachaType::GachaTypePremium)
        SetText(m_premiumSingleCurrencyValue,
                objrt::ToUtf8(VantaExtensions::GeneralExtensions::Format(objrt::Box(single->get_PremiumCurrencyCost()))) + " {G}");
    else if (m_selectedGachaType == GachaType::GachaTypeHonor)
        SetText(m_honorSingleCurrencyValue,
                objrt::ToUtf8(VantaExtensions::GeneralExtensions::Format(objrt::Box(single->get_GoldCost()))) + " {C}");
}

void GachaSummonPopup::SetFreeExpireTime(double milliseconds)
{
    // Zero or more starts the countdown; a negative value stands for a free summon without an
    // expiry and shows only the "free now" label.
    if (milliseconds >= 0)
    {
        // The text is written at once because the first tick comes a second later and takes a
        // second off before it writes.
        m_timeSpan = System::TimeSpan::FromMilliseconds(milliseconds);
        SetText(m_labelFreeTimer, Loaded("FREE_EXPIRES_IN_TEXT"));
        SetText(m_valueFreeTimer, "[FFFF00]" + TimerText(m_timeSpan));
        InvokeRepeating(Text(kTimerTick), 1.0f, 1.0f);
        return;
    }
    ShowLabel(m_labelFreeSummonNow, true);
    ShowLabel(m_labelFreeTimer, false);
    ShowLabel(m_valueFreeTimer, false);
}

void GachaSummonPopup::SetFreeInTime(double milliseconds)
{
    // Expects zero or more, which StartTimerCountdown checks before calling, and always starts the
    // tick.
    m_timeSpan = System::TimeSpan::FromMilliseconds(milliseconds);
    SetText(m_labelFreeTimer, Loaded("FREE_IN_TEXT"));
    SetText(m_valueFreeTimer, TimerText(m_timeSpan));
    InvokeRepeating(Text(kTimerTick), 1.0f, 1.0f);
}

void GachaSummonPopup::FreeTimerCountdown()
{
    // Subtracts a second per tick instead of reading the clock, so the count is only as exact as
    // the ticks; OnApplicationFocus rebuilds it from the server time.
    m_timeSpan = m_timeSpan - System::TimeSpan::FromSeconds(1);
    // Zero is still shown. From 2 seconds the ticks show 1, then 0, and the third reaches -1 and
    // falls through to the refresh.
    if (m_timeSpan.get_TotalSeconds() >= 0)
    {
        SetText(m_labelFreeTimer, Loaded(m_isSingleGachaFree ? "FREE_EXPIRES_IN_TEXT" : "FREE_IN_TEXT"));
        SetText(m_valueFreeTimer, TimerText(m_timeSpan));
        return;
    }
    // Stopped before the event is raised; otherwise each later tick would ask for new data again.
    CancelInvoke(Text(kTimerTick));
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnRefreshGachaTimerEvent,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}

void GachaSummonPopup::UpdateGachaButtons()
{
    // Exactly one button of the pair is on. Epic and equipment types have no free and paid pair,
    // so nothing changes for them.
    if (m_selectedGachaType == GachaType::GachaTypePremium)
    {
        SetActive(m_premiumFreeButton, m_isSingleGachaFree);
        SetActive(m_premiumSingleButton, !m_isSingleGachaFree);
    }
    else if (m_selectedGachaType == GachaType::GachaTypeHonor)
    {
        SetActive(m_honorFreeButton, m_isSingleGachaFree);
        SetActive(m_honorSingleButton, !m_isSingleGachaFree);
    }
}

void GachaSummonPopup::OnGachaReponseFetched(Args args)
{
    // Missing arguments, an empty array and a null first entry all end in the error branch, where
    // the old token and any running countdown stay in place.
    Ref<GachaToken> token = args && args->Length() > 0 ? (*args)[0].As<GachaToken>() : nullptr;
    if (!token)
    {
        D::Error(Text("No gacha token response data available!"), false);
        return;
    }
    // The new token must be stored before StartTimerCountdown, which reads its free record from
    // this field. The running tick is cancelled in between because it still counts for the old
    // token.
    m_selectedGachaToken = token;
    D::Log(Text("[GachaSummonPopup] The refreshed gacha token is in."), false);
    CancelInvoke(Text(kTimerTick));
    StartTimerCountdown();
    UpdateGachaButtons();
}

void GachaSummonPopup::OnApplicationFocus(bool focus)
{
    // Losing focus changes nothing. On return the tick is dropped and the remaining time worked
    // out afresh, since ticks may not have kept pace while the game was in the background.
    if (!focus)
        return;
    CancelInvoke(Text(kTimerTick));
    StartTimerCountdown();
    UpdateGachaButtons();
}

void GachaSummonPopup::FreeTimerEnd()
{
    // Stops the count without raising the refresh event, unlike a countdown that runs out by
    // itself.
    CancelInvoke(Text(kTimerTick));
}

int64_t GachaSummonPopup::ConvertUnixTimeToTick(int32_t unixSeconds)
{
    // Widened before multiplying, as the product leaves the 32-bit range after a few minutes'
    // worth of seconds: at 10,000,000 ticks each, 215 seconds already exceed it. The epoch offset
    // then makes the result count from DateTime's own zero.
    return static_cast<int64_t>(unixSeconds) * System::TimeSpan::TicksPerSecond + System::DateTime::UnixEpochTicks;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaSummonPopup, "", "GachaSummonPopup")
{
    using T = game::GachaSummonPopup;
    c.StaticField("OnGachaSummonPopupBackEvent", &T::Statics::OnGachaSummonPopupBackEvent, Public);
    c.StaticField("OnGachaSummonClickedEvent", &T::Statics::OnGachaSummonClickedEvent, Public);
    c.StaticField("OnRefreshGachaTimerEvent", &T::Statics::OnRefreshGachaTimerEvent, Public);
    c.Field("m_honorSummonButtonsRoot", &T::m_honorSummonButtonsRoot, Public);
    c.Field("m_premiumSummonButtonsRoot", &T::m_premiumSummonButtonsRoot, Public);
    c.Field("m_epicSummonButtonsRoot", &T::m_epicSummonButtonsRoot, Public);
    c.Field("m_honorSingleButton", &T::m_honorSingleButton, Public);
    c.Field("m_premiumSingleButton", &T::m_premiumSingleButton, Public);
    c.Field("m_honorFreeButton", &T::m_honorFreeButton, Public);
    c.Field("m_premiumFreeButton", &T::m_premiumFreeButton, Public);
    c.Field("m_honorFreeLabel", &T::m_honorFreeLabel, Public);
    c.Field("m_premiumFreeLabel", &T::m_premiumFreeLabel, Public);
    c.Field("m_summonTitleText", &T::m_summonTitleText, Public);
    c.Field("m_labelFreeTimer", &T::m_labelFreeTimer, Public);
    c.Field("m_labelFreeSummonNow", &T::m_labelFreeSummonNow, Public);
    c.Field("m_valueFreeTimer", &T::m_valueFreeTimer, Public);
    c.Field("m_multipleSummonTipText", &T::m_multipleSummonTipText, Public);
    c.Field("m_honorSingleSummonLabel", &T::m_honorSingleSummonLabel, Public);
    c.Field("m_honorMultipleSummonLabel", &T::m_honorMultipleSummonLabel, Public);
    c.Field("m_honorSingleCurrencyValue", &T::m_honorSingleCurrencyValue, Public);
    c.Field("m_honorMultipleCurrencyValue", &T::m_honorMultipleCurrencyValue, Public);
    c.Field("m_premiumSingleSummonLabel", &T::m_premiumSingleSummonLabel, Public);
    c.Field("m_premiumMultipleSummonLabel", &T::m_premiumMultipleSummonLabel, Public);
    c.Field("m_premiumSingleCurrencyValue", &T::m_premiumSingleCurrencyValue, Public);
    c.Field("m_premiumMultipleCurrencyValue", &T::m_premiumMultipleCurrencyValue, Public);
    c.Field("m_epicMultipleSummonLabel", &T::m_epicMultipleSummonLabel, Public);
    c.Field("m_epicMultipleCurrencyValue", &T::m_epicMultipleCurrencyValue, Public);
    c.Field("m_panelAnimatedRoot", &T::m_panelAnimatedRoot, Public);
    c.Field("m_weeklyHeroesLabel", &T::m_weeklyHeroesLabel, Public);
    c.Field("m_dailyHeroesLabel", &T::m_dailyHeroesLabel, Public);
    // The fields marked NotSerialized hold state that the popup sets while it runs; the public
    // ones, m_animationDuration among them, can be set from outside.
    c.Field("m_isSingleGachaFree", &T::m_isSingleGachaFree, Private | NotSerialized);
    c.Field("m_selectedGachaToken", &T::m_selectedGachaToken, Private | NotSerialized);
    c.Field("m_selectedGachaType", &T::m_selectedGachaType, Private | NotSerialized);
    c.Field("m_timeSpan", &T::m_timeSpan, Private | NotSerialized);
    c.Field("m_animationDuration", &T::m_animationDuration, Public);
    c.Field("m_refreshedAction", &T::m_refreshedAction, Private | NotSerialized);
    c.Field("m_backKeyAction", &T::m_backKeyAction, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("InitPopupwithData", &T::InitPopupwithData, Public);
    c.Property("GetSummonButtonForTutorial", &T::get_GetSummonButtonForTutorial, nullptr, Public);
    c.Method("SetGachaButtonText", &T::SetGachaButtonText, Private);
    c.Method("SetSummonCostAndText", &T::SetSummonCostAndText, Private);
    c.Method("CheckCurrencyRequirement", &T::CheckCurrencyRequirement, Private);
    c.Method("OnSingleClicked", &T::OnSingleClicked, Public);
    c.Method("OnMultipleClicked", &T::OnMultipleClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("DoGachaSummon", &T::DoGachaSummon, Private);
    c.Method("CloseWindowTask", &T::CloseWindowTask, Private);
    c.Method("SetPanelActive", &T::SetPanelActive, Public);
    c.Method("StartTimerCountdown", &T::StartTimerCountdown, Private);
    c.Method("SetFreeExpireTime", &T::SetFreeExpireTime, Private);
    c.Method("SetFreeInTime", &T::SetFreeInTime, Private);
    // The tick looks this method up by name, so this string and kTimerTick must change together.
    c.Method("FreeTimerCountdown", &T::FreeTimerCountdown, Private);
    c.Method("UpdateGachaButtons", &T::UpdateGachaButtons, Private);
    c.Method("OnGachaReponseFetched", &T::OnGachaReponseFetched, Private);
    c.Method("OnApplicationFocus", &T::OnApplicationFocus, Private);
    c.Method("FreeTimerEnd", &T::FreeTimerEnd, Public);
    c.Method("ConvertUnixTimeToTick", &T::ConvertUnixTimeToTick, Public | Static);
}
