// The hub's level-up with gold: the press raises the shown unit one level at once,
// holding the button buys one more level every levelUpDelay seconds; a run stops at
// the release, at the unit's level cap, at the player's level and when the gold does
// not cover the next level.
#include "api/GameObject.h"
#include "api/ParticleSystem.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/Service.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/online/AnalyticsManager.h"
#include "game/ui/PopupService.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/widgets/UITweener.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace unit_hub_levelup
{
bool LevelAlive(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}

// Without a registered sound service the call stays silent, and the level-up goes on.
void LevelSound(const char* name)
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(String::NewUtf8(name), SoundOpt::None, false, 1.0f, 1.0f, 128);
}

// The tutorial stands at its unit-enhancement checkpoint.
bool AtUnitEnhanceLesson()
{
    // No tutorial service or no current checkpoint counts as not being at the lesson, so the
    // normal paid path applies.
    Ref<TutorialService> tutorial = TutorialService::Registered();
    Ref<TutorialCPstate> checkpoint = tutorial ? tutorial->get_getCurrTutoCP() : nullptr;
    return checkpoint && checkpoint->GetId() == static_cast<int32_t>(TutorialCPStateID::UnitEnhance);
}
}
using namespace unit_hub_levelup;

void UIUnitSquad::OnLevelUpWithGoldPress()
{
    m_holdtime = 0.0f;
    // The flag keeps a repeated press from starting a second coroutine beside the first, which
    // would buy levels at twice the pace.
    if (isLevelUpPress)
        return;
    isLevelUpPress = true;
    // Only a unit at its level cap that can still be promoted gets the tooltip. One at the cap and
    // at its last promotion rank goes to the buying coroutine, which buys nothing and shows the
    // maximum message.
    if (!m_currentUnit->IsMaxLevel() || m_currentUnit->IsMaxPromoRank())
        StartCoroutine(String::NewUtf8("OnIncreaseLevelWithGold"));
    else
        StartCoroutine(String::NewUtf8("OnShowToolTip"));
}

void UIUnitSquad::OnLevelUpWithGoldRelease()
{
    // Clearing the flag ends the buying loop's condition and lets the next press through. Both
    // coroutines are stopped by the names they were started with, whichever of them the press
    // chose.
    isLevelUpPress = false;
    StopCoroutine(String::NewUtf8("OnIncreaseLevelWithGold"));
    StopCoroutine(String::NewUtf8("OnShowToolTip"));
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (Ref<TooltipPopupHandler> tooltip = popups ? popups->m_tooltipPopup : nullptr; LevelAlive(tooltip))
    {
        tooltip->revertmsgonly();
        tooltip->HideToolTip();
        popups->DestroyTooltipPopup();
    }
}

// Each pass handles one level and the wait stands at its end, so the first level comes without
// delay. The unit is read anew in each pass. The stops at the cap, at the player's level and for
// lack of gold leave isLevelUpPress set, so another press does nothing until the release clears
// it.
objrt::Coro UIUnitSquad::OnIncreaseLevelWithGold()
{
    Ref<VE::GameObject> owner = get_gameObject();
    auto text = [&owner](const char* key) { return SqlText::LoadSqlText(String::NewUtf8(key), owner); };
    while (isLevelUpPress)
    {
        Ref<Unit> unit = m_currentUnit;
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
        // The enhancement lesson raises the unit for free, a level a tick, up to its maximum.
        if (!TutorialService::isTutorialCompleted() && AtUnitEnhanceLesson())
        {
            if (unit->IsMaxLevel())
            {
                isLevelUpPress = false;
                StopCoroutine(String::NewUtf8("OnIncreaseLevelWithGold"));
                co_return;
            }
            unit->LevelUpUnit();
            LevelUpWithGoldRoutine();
        }
        else
        {
        // Worked out again in each pass, for the unit as it now stands; the same discounted amount
        // is checked and then deducted.
        const int32_t goldAmount = GameUtility::GetDiscountedAmountForEnhance(unit->GetLevelUpCost());
        // Tested before the gold, so a unit at its cap gets the maximum message even when the
        // player could not pay. The promote button is left alone while the tutorial runs.
        if (unit->IsMaxLevel())
        {
            if (unit->IsMaxEvolve())
                popups->ShowGeneralInfoPopup(String::NewUtf8("UNIT_MAX_LEVEL_TITLE"),
                                             String::NewUtf8("UNIT_MAX_LEVEL_TEXT"), String::Empty(), true, nullptr,
                                             true);
            else
                popups->get_TooltipPopup()->ShowTooltip(text("UNIT_MAX_LEVEL_TITLE"), text("EVOLVE_UNIT_TO_LEVEL"),
                                                        -100.0f, 0.0f);
            if (TutorialService::isTutorialCompleted())
                SetPromoteButton(true);
            co_return;
        }
        // A level the player's own level holds back would be paid and not given: the run
        // stops there as at the level cap, nothing taken.
        if (unit->GetCurrentLevel() >= player->GetCurrentLevel())
            co_return;
        // Gold equal to the cost is enough: 300 gold buys a level that costs 300.
        if (static_cast<int64_t>(player->GetGold()) < static_cast<int64_t>(goldAmount))
        {
            popups->ShowGeneralInfoPopup(text(LocalizationConstant::VILLAGE_INSUFFICIENT_GOLD_TEXT),
                                         text("NOT_ENOUGH_GOLD_TEXT"), String::Empty(), true, nullptr, false);
            SetPromoteButton(false);
            co_return;
        }
        LevelSound("ui_u_levelupCoin");
        LevelUpWithGoldRoutine();
        // There is no yield between the payment and the level, so a release cannot stop the
        // coroutine with only one of them done.
        player->DeductGold(static_cast<uint32_t>(goldAmount));
        unit->LevelUpUnit();
        }
        LevelSound("ui_press");
        LevelSound("ui_release");
        // Both branches meet here, so the free lesson levels redraw the preview and the list just
        // as paid ones do.
        if (LevelAlive(m_unitDisplay))
            m_unitDisplay->InitUnitPreview(unit, false, true);
        PopulateUnitList();
        CheckUnitMaxed();
        co_yield objrt::New<VE::WaitForSeconds>(levelUpDelay);
    }
}

void UIUnitSquad::LevelUpWithGoldRoutine()
{
    Ref<VE::Transform> t = m_levelUpAnimationObject->get_transform();
    // Each level plays on its own copy, so quick levels can overlap while the template stays where
    // it is.
    Ref<VE::GameObject> copy =
        VE::Object::Instantiate(m_levelUpAnimationObject.As<VE::Object>(), t->get_position(), t->get_rotation())
            .As<VE::GameObject>();
    if (LevelAlive(copy))
    {
        copy->get_transform()->set_parent(t->get_parent());
        // The local scale is relative to the parent, so it is copied only after the parent is set.
        copy->get_transform()->set_localScale(t->get_localScale());
        copy->SetActive(true);
        Ref<TweenPosition> tween = m_levelUpAnimationObject->GetComponent<TweenPosition>();
        // The copy lives as long as the template's position tween lasts, or one second if there is
        // no tween.
        VE::Object::Destroy(copy, LevelAlive(tween) ? tween->duration : 1.0f);
    }
    LevelSound("ui_u_levelupUnit");
    if (LevelAlive(m_fxLevelUp))
    {
        m_fxLevelUp->SetActive(true);
        // While the button is held, an effect that is still running is not started again.
        if (Ref<VE::ParticleSystem> particles = m_fxLevelUp->GetComponent<VE::ParticleSystem>();
            LevelAlive(particles) && !particles->get_isPlaying())
            particles->Play();
    }
}
}
