/*
 * Fills the level-up window with the old and new level and stamina, grants the stamina of the
 * gained levels and slides the window in. The three public Init entry points differ only in the
 * page they hand to Open, which stores it, calls InitPlayerData and starts the
 * AnimateLevelupWindow coroutine. InitPlayerData keeps both levels, and IsUnlockedThisLevel later
 * measures features against them, so it has to run before OK is handled. OK leads through
 * CheckNewFeatureUnlocked to CloseLevelupPopup, directly or by way of an info popup, and the
 * stored page decides how CheckLevelupTrigger arms the tutorials.
 */
#include "game/screens/battle/LevelupPopupHandler.h"

#include "api/GameObject.h"
#include "api/YieldInstructions.h"
#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/RecordFields.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/screens/battle/SkillLevelupPopupHandler.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITweener.h"
#include "objrt/box.h"
#include "objrt/fmt.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
void Fit(const Ref<UILabel>& label)
{
    if (Alive(label))
        VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

void Write(const Ref<UILabel>& label, Ref<String> text)
{
    if (!Alive(label))
        return;
    label->set_text(text);
    Fit(label);
}

// Null when there is no meta manager or the lookup yields no MPlayerExp, so callers test the
// result before reading it.
Ref<MPlayerExp> LevelRecord(int32_t level)
{
    Ref<UlviBase::MetaManager> manager = records::LoaderMetaManager(false);
    return manager ? manager->GetMetaObject(level, String::NewUtf8("player_xp_data")).As<MPlayerExp>() : nullptr;
}

Ref<objrt::Array<Ref<System::Object>>> NoArgs()
{
    return objrt::Array<Ref<System::Object>>::New(0);
}
}

void LevelupPopupHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_delayToSlidePanel = 1.0f;
    m_colorCode = String::Empty();
}

void LevelupPopupHandler::Awake()
{
    HideAllWindows();
    using Extensions = VantaExtensions::MorvaExtensions;
    Extensions::SetLocalizedSqlText(m_levelgainTitleLabel, String::NewUtf8("BATTLERESULT_LEVELUPGAINS_TEXT"), true,
                                    nullptr);
    Extensions::SetLocalizedSqlText(m_levelLabel, String::NewUtf8("BATTLERESULT_LEVEL_TEXT"), true, nullptr);
    Extensions::SetLocalizedSqlText(m_staminaLabel, String::NewUtf8("BATTLERESULT_STAMINA_TEXT"), true, nullptr);
    Extensions::SetLocalizedSqlText(m_okBtnLabel, String::NewUtf8("OK_TEXT"), true, nullptr);
}

// Besides deactivating the window, this switches off its position and alpha tweens, so that
// neither runs until AnimateLevelupWindow enables it. Either tween may be absent.
void LevelupPopupHandler::HideAllWindows()
{
    if (!Alive(m_animatedWindow))
        return;
    m_animatedWindow->SetActive(false);
    if (Ref<TweenPosition> move = m_animatedWindow->GetComponent<TweenPosition>())
        move->set_enabled(false);
    if (Ref<TweenAlpha> fade = m_animatedWindow->GetComponent<TweenAlpha>())
        fade->set_enabled(false);
}

void LevelupPopupHandler::InitPopupwithData(Ref<StageResult>, int32_t oldLevel, int32_t newLevel)
{
    Open(Page::BattleResult, oldLevel, newLevel);
}

void LevelupPopupHandler::InitMorvaPassPopupwithData(int32_t oldLevel, int32_t newLevel)
{
    Open(Page::MorvaPass, oldLevel, newLevel);
}

void LevelupPopupHandler::InitAchievementLevelupData(int32_t oldLevel, int32_t newLevel)
{
    Open(Page::Achievement, oldLevel, newLevel);
}

// The texts are written while the window is still hidden, because the coroutine started last waits
// before it activates anything. It starts even when InitPlayerData has returned early for want of
// a level record.
void LevelupPopupHandler::Open(Page page, int32_t oldLevel, int32_t newLevel)
{
    VE::Debug::Log(String::NewUtf8("BattleRewardLevelupPopup opened"));
    m_currentPage = page;
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(String::NewUtf8("LVL_UP_PLAYER"), SoundOpt::None, true, 1.0f, 1.0f, 128);
    InitPlayerData(oldLevel, newLevel);
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(AnimateLevelupWindow()));
}

// The code is a colour tag in front of the number, and the last one used stays in m_colorCode.
// Level 12 after 11 gives a difference of 1 and "[2AFF00]12"; stamina 50 after 50 gives 0 and
// "[FFFFFF]50".
Ref<String> LevelupPopupHandler::Coloured(int32_t value, int32_t before)
{
    m_colorCode = String::NewUtf8(value - before >= 1 ? "[2AFF00]" : "[FFFFFF]");
    return String::NewUtf8(objrt::ToUtf8(m_colorCode) + std::to_string(value));
}

// Does more than fill labels: each call adds the stamina of the gained levels to the player, so
// calling it again for the same level-up would add it a second time.
void LevelupPopupHandler::InitPlayerData(int32_t oldLevel, int32_t newLevel)
{
    Ref<MPlayerExp> oldRecord = LevelRecord(oldLevel);
    Ref<MPlayerExp> newRecord = LevelRecord(newLevel);
    // Both records are needed for the stamina labels. Without either one the stored levels, the
    // labels and the player's stamina are all left as they were.
    if (!oldRecord || !newRecord)
    {
        D::Error(String::NewUtf8("New Level Meta or Old Level Meta is null!"), false);
        return;
    }
    m_playerNewLevel = newLevel;
    m_playerOldLevel = oldLevel;
    m_isPlayerLevelUp = newLevel - oldLevel > 0;
    // Equal or falling levels are logged but not rejected. The labels are still written, the loop
    // below does not run, the refill stays 0 and no feature counts as unlocked.
    if (!m_isPlayerLevelUp)
        D::Error(String::NewUtf8("[LevelupPopupHandler] - Check data, something is wrong! Player does not levelup!"),
                 false);
    // The stamina rise of every level gained, given at once.
    int32_t refill = 0;
    // Starts one above the old level, whose own rise is not part of this level-up. From 4 to 7 it
    // adds the increases of 5, 6 and 7; a level without a record adds nothing.
    for (int32_t level = oldLevel + 1; level <= newLevel; ++level)
        if (Ref<MPlayerExp> record = LevelRecord(level))
            refill += record->get_StaminaIncrease();
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        player->AddEnergy(refill, false);
    Write(m_oldLevel, objrt::fmt::ToString(oldLevel));
    Write(m_oldStamina, objrt::fmt::ToString(oldRecord->get_Stamina()));
    Write(m_newLevel, Coloured(newLevel, oldLevel));
    Write(m_newStamina, Coloured(newRecord->get_Stamina(), oldRecord->get_Stamina()));
}

objrt::Coro LevelupPopupHandler::AnimateLevelupWindow()
{
    co_yield objrt::New<VE::WaitForSeconds>(m_delayToSlidePanel);
    // Tested after the wait, since the window can be destroyed while the coroutine sleeps.
    if (!Alive(m_animatedWindow))
        co_return;
    m_animatedWindow->SetActive(true);
    if (Ref<TweenPosition> move = m_animatedWindow->GetComponent<TweenPosition>())
        move->set_enabled(true);
    if (Ref<TweenAlpha> fade = m_animatedWindow->GetComponent<TweenAlpha>())
        fade->set_enabled(true);
}

// Leaving out the old level means that consecutive level-ups share no unlock level. From 4 to 7,
// unlock levels 5, 6 and 7 pass, while 4 and 8 do not.
bool LevelupPopupHandler::IsUnlockedThisLevel(int32_t unlockLevel)
{
    return m_playerOldLevel < unlockLevel && unlockLevel <= m_playerNewLevel;
}

void LevelupPopupHandler::OnLevelupOkClicked()
{
    CheckNewFeatureUnlocked();
}

// Joins the names of the listed features whose unlock level lies in the gained range and shows
// them in an info popup. The level-up popup closes from that popup's callback, or straight away if
// nothing was unlocked.
void LevelupPopupHandler::CheckNewFeatureUnlocked()
{
    Ref<VE::GameObject> holder = get_gameObject();
    Ref<String> title = LocalizationService::GetLocalizedNewFeatureTitle(holder);
    std::string list;
    int32_t count = 0;
    const std::pair<FEATURE_TYPE, int32_t> features[] = {
        {FEATURE_TYPE::SKILL, GameUtility::GetUnlockSkillLevel()},
        {FEATURE_TYPE::ARENA, GameUtility::GetUnlockArenaLevel()},
        {FEATURE_TYPE::VORTEX_EASY, GameUtility::GetUnlockVortexEvolveLevel(VortexType::Easy)},
        {FEATURE_TYPE::VORTEX_NORMAL, GameUtility::GetUnlockVortexEvolveLevel(VortexType::Normal)},
        {FEATURE_TYPE::VORTEX_HARD, GameUtility::GetUnlockVortexEvolveLevel(VortexType::Hard)},
        {FEATURE_TYPE::GOLD_CONVERTER, GameUtility::GetUnlockGoldConverterLevel()},
        {FEATURE_TYPE::MERCHANT, GameUtility::GetUnlockMerchantLevel()},
    };
    for (const auto& [feature, level] : features)
        if (IsUnlockedThisLevel(level))
        {
            // The separator depends on the count, not on the text, so a feature with no localized
            // name still takes its place as an empty entry.
            if (count > 0)
                list += ", ";
            Ref<String> name = LocalizationService::GetLocalizedNewFeatureTypeText(feature, holder);
            list += name ? objrt::ToUtf8(name) : std::string();
            ++count;
        }
    if (count > 0)
        m_isNewFeatureUnlocked = true;
    Ref<String> description = LocalizationService::GetLocalizedNewFeatureDescription(String::NewUtf8(list), holder);
    if (count == 0)
    {
        CloseLevelupPopup();
        return;
    }
    // The callback may run after this method has returned, so it captures a Ref to the handler
    // instead of the bare this.
    Ref<LevelupPopupHandler> self(this);
    UlviBase::Service::Get<PopupService>()->ShowGeneralInfoPopup(
        title, description, String::Empty(), true,
        objrt::NewDelegate<UlviAction>([self](Ref<objrt::Array<Ref<System::Object>>>) { self->CloseLevelupPopup(); }),
        false);
}

// The order matters to listeners: tutorials are armed first, then the top popup is asked to close,
// and only then is the event raised, with an empty argument array.
void LevelupPopupHandler::CloseLevelupPopup()
{
    CheckLevelupTrigger();
    UlviBase::Service::Get<PopupService>()->CloseTopestPopup(true);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnLevelUpPopupComplete, NoArgs());
}

// Arms a tutorial for each listed feature that this level-up unlocked and whose trigger point is
// not yet completed. The table has four features, fewer than CheckNewFeatureUnlocked announces:
// the normal and hard vortex and the merchant get no tutorial here.
void LevelupPopupHandler::CheckLevelupTrigger()
{
    using Arm = void (TutorialService::*)(int32_t, bool);
    const struct
    {
        int32_t level;
        int32_t point;
        Arm arm;
    } features[] = {
        {GameUtility::GetUnlockArenaLevel(), 24, &TutorialService::InitArenaTrigger},
        {GameUtility::GetUnlockVortexEvolveLevel(VortexType::Easy), 25, &TutorialService::InitVortexTrigger},
        {GameUtility::GetUnlockGoldConverterLevel(), 27, &TutorialService::InitGemConverterTrigger},
        {GameUtility::GetUnlockSkillLevel(), 28, &TutorialService::InitSkillUpgradeTrigger},
    };
    // Stands for the first tutorial armed, not the first row. If arena is skipped while vortex and
    // gold converter pass, vortex is the first and gold converter is not.
    bool first = true;
    for (const auto& f : features)
    {
        if (!IsUnlockedThisLevel(f.level) || TutorialService::IsTriggerPointCompleted(f.point))
            continue;
        Ref<TutorialService> tutorial = UlviBase::Service::Get<TutorialService>();
        // After a battle the arm gets 0 and no scene change is made. The other pages pass 2: in
        // the main scene all popups are closed first, and elsewhere the flag is always false and
        // the main screen is entered after arming.
        if (m_currentPage == Page::BattleResult)
            ((*tutorial).*f.arm)(0, first);
        else if (UlviBase::Service::Get<SceneService>()->IsMainScene())
        {
            UlviBase::Service::Get<PopupService>()->CloseAllPopups();
            ((*tutorial).*f.arm)(2, first);
        }
        else
        {
            ((*tutorial).*f.arm)(2, false);
            UlviBase::Service::Get<SceneService>()->EnterMainScreen(false);
        }
        first = false;
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::LevelupPopupHandler, "", "LevelupPopupHandler")
{
    using T = game::LevelupPopupHandler;
    c.StaticField("OnLevelUpPopupComplete", &T::Statics::OnLevelUpPopupComplete, Public);
    c.Field("m_levelgainTitleLabel", &T::m_levelgainTitleLabel, Public);
    c.Field("m_levelLabel", &T::m_levelLabel, Public);
    c.Field("m_staminaLabel", &T::m_staminaLabel, Public);
    c.Field("m_okBtnLabel", &T::m_okBtnLabel, Public);
    c.Field("m_leaderSkillLabel", &T::m_leaderSkillLabel, Public);
    c.Field("m_oldLeaderSkillLevel", &T::m_oldLeaderSkillLevel, Public);
    c.Field("m_newLeaderSkillLevel", &T::m_newLeaderSkillLevel, Public);
    c.Field("m_oldLevel", &T::m_oldLevel, Public);
    c.Field("m_newLevel", &T::m_newLevel, Public);
    c.Field("m_oldStamina", &T::m_oldStamina, Public);
    c.Field("m_newStamina", &T::m_newStamina, Public);
    c.Field("m_animatedWindow", &T::m_animatedWindow, Public);
    c.Field("m_delayToSlidePanel", &T::m_delayToSlidePanel, Public);
    c.Field("m_comboSkillListHandler", &T::m_comboSkillListHandler, Public);
    c.Field("m_colorCode", &T::m_colorCode, Private | NotSerialized);
    c.Field("m_isSkillLevelup", &T::m_isSkillLevelup, Private | NotSerialized);
    c.Field("m_isPlayerLevelUp", &T::m_isPlayerLevelUp, Private | NotSerialized);
    c.Field("m_playerNewLevel", &T::m_playerNewLevel, Private | NotSerialized);
    c.Field("m_playerOldLevel", &T::m_playerOldLevel, Private | NotSerialized);
    c.Field("m_isNewFeatureUnlocked", &T::m_isNewFeatureUnlocked, Private | NotSerialized);
    c.Field("m_currentPage", &T::m_currentPage, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitPopupwithData", &T::InitPopupwithData, Public);
    c.Method("InitMorvaPassPopupwithData", &T::InitMorvaPassPopupwithData, Public);
    c.Method("InitAchievementLevelupData", &T::InitAchievementLevelupData, Public);
    c.Method("InitPlayerData", &T::InitPlayerData, Private);
    c.Method("OnLevelupOkClicked", &T::OnLevelupOkClicked, Private);
    c.Method("CheckNewFeatureUnlocked", &T::CheckNewFeatureUnlocked, Private);
    c.Method("CloseLevelupPopup", &T::CloseLevelupPopup, Private);
    c.Method("CheckLevelupTrigger", &T::CheckLevelupTrigger, Private);
    c.Method("IsUnlockedThisLevel", &T::IsUnlockedThisLevel, Public);
    c.Method("HideAllWindows", &T::HideAllWindows, Private);
    c.Method("AnimateLevelupWindow", &T::AnimateLevelupWindow, Private);
}

// The script enumeration this source's class declares, with its value names.
OBJRT_REGISTER(game::LevelupPopupHandler::Page, "", "Page")
{
    c.Nested<game::LevelupPopupHandler>();
    // These numbers repeat the enumerators' values in the header and must change together with
    // them.
    c.Enum({{"MorvaPass", 0}, {"Achievement", 1}, {"BattleResult", 2}});
}
