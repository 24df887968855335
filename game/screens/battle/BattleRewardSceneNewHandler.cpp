/*
 * Runs the result screen shown after a won battle. Start takes the player's last stage result, and
 * Init then lays out the buttons, opens the level-up, shop or new-area popup that applies, builds
 * the unit and reward lists and launches a chain of coroutines that reveals title, stars, numbers
 * and rewards in turn. The methods share m_lastStageResult and m_lastStageData, so
 * LoadLastStageResultData has to run before the steps that read the stage data. A counter of open
 * popups holds the tutorial triggers back until the last popup reports that it is closed. The
 * button handlers at the end store which dungeon to open next on the player and then change scene.
 */
#include "game/screens/battle/BattleRewardSceneNewHandler.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/hud/MorvaSpriteAnimationHandler.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/DungeonRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/battle/LevelupPopupHandler.h"
#include "game/screens/battle/MorvaAnimatedText.h"
#include "game/screens/battle/ShopPeddlerUnlockedHandler.h"
#include "game/screens/popups/UnlockNewAreaPopupHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITweener.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

#include <algorithm>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Tolerates a reference that Alive rejects, so callers can pass optional scene objects without
// checking them first.
void Show(const Ref<VE::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}

Ref<String> Txt(const char* text)
{
    return String::NewUtf8(text);
}

// Puts the localized text for a key on a label; a label that Alive rejects is skipped, which lets
// InitLocalizationText run through its list without guards.
void Keyed(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, Txt(key), true, nullptr);
}

Ref<MorvaSoundService> SoundService()
{
    return UlviBase::Service::Get<MorvaSoundService>();
}

void PlayUISound(const char* name)
{
    if (Ref<MorvaSoundService> sound = SoundService())
        sound->playUISound(Txt(name), SoundOpt::None, true, 1.0f, 1.0f, 128);
}

// Finds the number animation sitting on the same object as the label. The result is null when the
// label is not alive or carries no such component, so callers test it before use.
Ref<MorvaAnimatedText> Counter(const Ref<UILabel>& label)
{
    return Alive(label) ? label->GetComponent<MorvaAnimatedText>() : nullptr;
}

// Places an object in its parent's space. The z coordinate is always written as 0, so a depth set
// on the object beforehand is lost.
void SetLocal(const Ref<VE::GameObject>& object, float x, float y)
{
    if (Alive(object))
        object->get_transform()->set_localPosition(VE::Vector3(x, y, 0.0f));
}

// Switches all components of type T that the search under the root returns on or off. The caller
// passes false to stop the fades and true to let them play.
template <class T> void EnableAll(const Ref<VE::GameObject>& root, bool enabled)
{
    if (!Alive(root))
        return;
    for (const Ref<T>& tween : *root->GetComponentsInChildren<T>(true))
        tween->set_enabled(enabled);
}

// Counts repeated ids in one row. The key is the prefix followed by the id, so the ids 7, 7, 9
// with prefix "u_" give "u_7" with quantity 2 and "u_9" with quantity 1. The prefix keeps a unit
// and an item with the same id in separate rows.
void AddKeyed(const Ref<BattleRewardTable>& table, const char* prefix, int32_t id, ItemType type)
{
    Ref<String> key = String::NewUtf8(prefix + std::to_string(id));
    Ref<BattleReward> row = nullptr;
    // The second test matters when the key exists but holds a null row: such an entry is replaced
    // by a new row with quantity 1 instead of being dereferenced.
    if (table->TryGetValue(key, row) && row)
        row->m_itemQty += 1;
    else
        table->set_Item(key, objrt::New<BattleReward>(id, type, 1));
}
}

void BattleRewardSceneNewHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_playerStatsDictionaryData = objrt::New<UnitStats>();
    // Horizontal distance and height used by LoadLastStageResultData to place the buttons. With
    // these values a row of three stands at x -200, 0 and 200, and a row of two at -100 and 100,
    // all at y -280.
    m_buttonPadding = 200.0f;
    m_buttonDefaultYPos = -280.0f;
    m_createdStars = objrt::New<System::Collections::Generic::List<GameObjectRef>>();
}

// Starts a coroutine as a task of this behaviour and returns the task's UntilDone object. Yielding
// that object makes the calling coroutine wait for the nested one, which is how StartAllAnimation
// plays its stages one after another. Tasks started without it run alongside their starter.
Ref<System::Object> BattleRewardSceneNewHandler::Run(objrt::Coro coroutine)
{
    return Ref<System::Object>(VantaExtensions::CoroutineExtensions::StartTask(
                                   Ref<VE::RiziBehaviour>(this), Ref<System::Collections::IEnumerator>(std::move(coroutine)))
                                   ->get_UntilDone());
}

// Hides the animated pieces before anything plays, since the coroutines switch them on later one
// at a time. The started event is raised only if it has a handler. Preview mode keeps the label
// texts as they are.
void BattleRewardSceneNewHandler::Awake()
{
    Show(m_questCompletedAnimatedObj, false);
    if (S().OnStartedBattleReward)
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnStartedBattleReward, objrt::Array<Ref<System::Object>>::New(0));
    Show(m_noRewardAnimatedObj, false);
    Show(m_starAnimatedObj, false);
    Show(m_tapanywhereAnimatedObj, false);
    Show(m_fxPanel, false);
    if (!m_isPreviewMode)
        InitLocalizationText();
}

void BattleRewardSceneNewHandler::OnEnable()
{
    // The three delegates are made on the first enable and then kept, so that OnDisable removes
    // the very objects that were added and a later enable adds them again without building new
    // ones.
    if (!m_levelUpHandler)
    {
        m_levelUpHandler = objrt::NewDelegate<UlviAction>(this, &BattleRewardSceneNewHandler::OnLevelUpPopupComplete);
        m_peddlerHandler = objrt::NewDelegate<UlviAction>(this, &BattleRewardSceneNewHandler::OnShopPeddlerPopupComplete);
        m_newAreaHandler = objrt::NewDelegate<UlviAction>(this, &BattleRewardSceneNewHandler::OnUnlockNewAreaPopupClicked);
    }
    objrt::AddHandler(LevelupPopupHandler::S().OnLevelUpPopupComplete, m_levelUpHandler);
    objrt::AddHandler(ShopPeddlerUnlockedHandler::S().OnShopPeddlerPopupComplete, m_peddlerHandler);
    objrt::AddHandler(UnlockNewAreaPopupHandler::S().OnUnlockNewAreaPopupClicked, m_newAreaHandler);
}

// Has to mirror OnEnable. The events are static and outlive this screen, so a handler left in them
// would still be called for a disabled screen and would count the popup counter down wrongly.
void BattleRewardSceneNewHandler::OnDisable()
{
    objrt::RemoveHandler(LevelupPopupHandler::S().OnLevelUpPopupComplete, m_levelUpHandler);
    objrt::RemoveHandler(ShopPeddlerUnlockedHandler::S().OnShopPeddlerPopupComplete, m_peddlerHandler);
    objrt::RemoveHandler(UnlockNewAreaPopupHandler::S().OnUnlockNewAreaPopupClicked, m_newAreaHandler);
}

void BattleRewardSceneNewHandler::InitLocalizationText()
{
    Keyed(m_goldObtainedLabel, "BATTLERESULT_GOLDOBTAINED_TEXT");
    Keyed(m_xpObtainedLabel, "BATTLERESULT_XPOBTAINED_TEXT");
    Keyed(m_norewardLabel, "BATTLERESULT_NOREWARD_TEXT");
    if (Alive(m_tapanywhereAnimatedObj))
        Keyed(m_tapanywhereAnimatedObj->GetComponent<UILabel>(), "BATTLERESULT_TAPANYWHERE_TEXT");
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // The vortex flag is used up here: it picks the "back" text for the next button and is then
    // cleared, so a following battle gets the ordinary dungeon text unless the flag is set again.
    if (player && player->get_isCurrentDungeonVortex())
    {
        Keyed(m_nextLevelLabel, "BACK_TEXT");
        player->set_isCurrentDungeonVortex(false);
    }
    else
        Keyed(m_nextLevelLabel, "DUNGEON_BATTLE_TEXT");
    Keyed(m_homeLabel, "HOME_TEXT");
    Keyed(m_summaryBtnLabel, "BATTLERESULT_SUMMARY_TEXT");
    Keyed(m_retryLabel, "POPUP_RETRY_TEXT");
}

// Preview mode goes on even without a stored result, which is why the later steps test
// m_lastStageResult for null. Outside preview a missing result is logged and nothing is
// initialised: no popups, lists, animations or music.
void BattleRewardSceneNewHandler::Start()
{
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        if (player->battleData)
            m_lastStageResult = player->battleData->GetLastStageResult();
    if (m_isPreviewMode || m_lastStageResult)
    {
        Init();
        if (Ref<MorvaSoundService> sound = SoundService())
            sound->playBGM(Txt("BGM_WIN"), 1.0f, 1.0f, 128);
    }
    else
        VE::Debug::LogError(Txt("Last Stage Result is NULL"));
}

void BattleRewardSceneNewHandler::Init()
{
    // Must come first: it fills m_lastStageData, which the chapter check below and the tutorial
    // triggers read, and sets up the buttons. CheckLevelUp follows so that the old and new levels
    // and the popup counter are set before InvokeTutorialTrigger looks at them.
    LoadLastStageResultData();
    CheckLevelUp();
    if (m_isPreviewMode)
        CreateRewardListHardCoded();
    else
        VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(LoadUnitThumbnailData()));
    // Runs alongside the list building. Its opening wait of one second, together with the stages
    // before the rewards panel, leaves time for the reward rows to exist when
    // DoRewardsPanelAnimation walks them.
    StartCoroutine(Ref<System::Collections::IEnumerator>(StartAllAnimation()));
    // A preview without a result ends here, as the new-area popup and the tutorial triggers both
    // depend on a real battle.
    if (!m_lastStageResult)
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Announces the new area when the battle just won belongs to chapter 1 and that chapter is now
    // complete. The player's last-node status is set right after showing the popup, so winning
    // another chapter 1 battle later does not announce it again.
    if (m_lastStageData && m_lastStageData->get_Chapter() == 1 && GameUtility::IsChapterComplete(1) && player &&
        !player->GetOldharthLastNodeCompleteStatus())
    {
        UlviBase::Service::Get<PopupService>()->ShowNewAreaUnlockPopup(true);
        player->SetOldharthLastNodeCompleted();
        // Counts the popup as open; OnUnlockNewAreaPopupClicked takes it off again. Without this
        // the tutorial triggers would start underneath the popup.
        ++m_battleRewardPopupCounter;
    }
    // Does its work now only if no popup was opened above. Otherwise it returns at once and the
    // popup handlers call it again as the popups close.
    InvokeTutorialTrigger();
}

// Gives the stars for an event battle and 0 for no result, for a battle outside an event and for a
// big node, whose stars are handled by the callers themselves. A value above 0 therefore means
// that event stars should be shown. The clamp keeps an odd stored count within 0 to kMaxStars.
int32_t BattleRewardSceneNewHandler::EventStars()
{
    // An event battle's stars are its end answer's (its level is no big node of a
    // dungeon, whose rule would show none).
    if (!m_lastStageResult || !m_lastStageResult->m_fromEvent || m_lastStageResult->IsBigNodeDungeon())
        return 0;
    return std::clamp(m_lastStageResult->stars, 0, kMaxStars);
}

// Copies the stage's dungeon data out of the result and arranges the stars and buttons. A big node
// gets the star panel and three buttons with retry in the middle; other battles get two buttons,
// closer together.
void BattleRewardSceneNewHandler::LoadLastStageResultData()
{
    if (!m_lastStageResult)
        return;
    m_lastStageData = m_lastStageResult->m_dungeonData;
    if (m_lastStageResult->IsBigNodeDungeon())
    {
        Show(m_starPanel, true);
        Show(m_retryButton, true);
        // Retry stays enabled by default. It is switched off only for an elite dungeon whose tries
        // resource is found and stands below 1; with no such resource the button remains usable.
        bool enabled = true;
        if (m_lastStageData->IsElite())
            if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
                if (Ref<TimeBasedResource> tries = player->GetEliteDungeonTriesTBR(m_lastStageData->get_ID()))
                    enabled = tries->value >= 1;
        if (Alive(m_retryButton))
            VantaExtensions::GeneralExtensions::SetButtonEnable(m_retryButton, enabled, Txt(""), true);
        SetLocal(m_retryButton, 0.0f, m_buttonDefaultYPos);
        SetLocal(m_homeButton, -m_buttonPadding, m_buttonDefaultYPos);
        SetLocal(m_nextLevelButton, m_buttonPadding, m_buttonDefaultYPos);
    }
    else
    {
        // An event's battle is no big node but its answer grades it: its stars show
        // (without a retry, which events do not offer here).
        Show(m_starPanel, EventStars() > 0);
        Show(m_retryButton, false);
        // Half the padding on each side keeps the two remaining buttons one full padding apart and
        // centred: with 200 they stand at -100 and 100.
        SetLocal(m_homeButton, -0.5f * m_buttonPadding, m_buttonDefaultYPos);
        SetLocal(m_nextLevelButton, 0.5f * m_buttonPadding, m_buttonDefaultYPos);
    }
}

// Chooses one of two paths. A battle that raised the player's level shows the level-up popup;
// without a level gain the shop peddler is considered instead, so the two popups are not opened
// together from here.
void BattleRewardSceneNewHandler::CheckLevelUp()
{
    if (m_isPreviewMode)
        ShowLevelUpStat();
    else if (m_lastStageResult && m_lastStageResult->m_totalLevelGain > 0)
    {
        // Raised before the popup is shown, so the popup already counts as open if its completion
        // event arrives; OnLevelUpPopupComplete lowers it.
        ++m_battleRewardPopupCounter;
        ShowLevelUpStat();
    }
    else
        ShowShopPeddler();
}

void BattleRewardSceneNewHandler::ShowLevelUpStat()
{
    if (!m_lastStageResult)
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    m_playerNewLevel = player->GetCurrentLevel();
    // The player's current level already includes the gain, so the old level is worked out
    // backwards: level 12 after a gain of 2 means the battle began at level 10.
    // CheckBattleResultTrigger uses both numbers later to find the features unlocked in between.
    m_playerOldLevel = m_playerNewLevel - m_lastStageResult->m_totalLevelGain;
    UlviBase::Service::Get<PopupService>()->ShowLevelupPopup(m_lastStageResult, m_playerOldLevel, m_playerNewLevel);
}

// A shop result of 0 means that there is nothing to announce. Preview mode skips this test so that
// the popup can be seen without a battle.
void BattleRewardSceneNewHandler::ShowShopPeddler()
{
    if (!m_isPreviewMode && (!m_lastStageResult || m_lastStageResult->m_shopPeddlerResult == 0))
        return;
    ShowShopPeddlerUnlock();
}

void BattleRewardSceneNewHandler::ShowShopPeddlerUnlock()
{
    ++m_battleRewardPopupCounter;
    // The stored result doubles as the peddler type. Preview, or a missing result, falls back to
    // type 1.
    const int32_t type = m_isPreviewMode || !m_lastStageResult ? 1 : m_lastStageResult->m_shopPeddlerResult;
    UlviBase::Service::Get<PopupService>()->ShowShopPeddlerUnlockedPopup(static_cast<SHOP_PEDDLER_TYPE>(type));
}

// Builds both lists before its single yield, so they are complete by the time the task first
// pauses. The units come first, but the reward list does not depend on them.
objrt::Coro BattleRewardSceneNewHandler::LoadUnitThumbnailData()
{
    CreatePlayerUnitList();
    CreateRewardList();
    co_yield nullptr;
}

// Collects the units still held by the battle manager into a table keyed by their unit data. Each
// step tolerates a missing service, manager, handler or list, and the result is then an empty
// table and an empty list rather than a failure.
void BattleRewardSceneNewHandler::CreatePlayerUnitList()
{
    Ref<UnitStats> stats = objrt::New<UnitStats>();
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    Ref<VE::GameObject> manager = battle ? battle->get_battleManager() : nullptr;
    Ref<BattleUnitHandler> units = Alive(manager) ? manager->GetComponent<BattleUnitHandler>() : nullptr;
    if (Alive(units))
        if (Ref<BattleUnitHandler::Units> list = units->get_playerUnitsList())
            for (const Ref<VE::GameObject>& unit : *list)
                if (Alive(unit))
                    if (Ref<PlayerUnitData> data = unit->GetComponent<PlayerUnitData>())
                        if (data->get_unitData() && !stats->ContainsKey(data->get_unitData()))
                            stats->set_Item(data->get_unitData(), 0);
    m_playerStatsDictionaryData = stats;
    if (!Alive(m_playerUnitList))
        return;
    // The order is a contract with the list items: element 0 is the squad table and element 1 the
    // experience as a boxed int, which the items unbox. The data has to be set before CreateList,
    // whose rows are filled from it.
    Ref<ListRecycling::Data> data = ListRecycling::Data::New(2);
    (*data)[0] = stats;
    (*data)[1] = objrt::Box(m_lastStageResult ? m_lastStageResult->unitExp : 0);
    m_playerUnitList->SetData(data);
    m_playerUnitList->CreateList(stats->get_Count(), stats->get_Count(), ListType::Horizontal, false);
}

// Merges a stage result into the table under four prefixes. Units, materials and equipment arrive
// as id lists, where each occurrence adds one; shards arrive with their counts. Calling it with a
// second result and the same table adds up the first three kinds. A null result, table or id list
// is skipped.
void BattleRewardSceneNewHandler::AddStandardRewardToDictionary(Ref<StageResult> result, Ref<BattleRewardTable> dictionary)
{
    if (!result || !dictionary)
        return;
    if (result->units)
        for (int32_t id : *result->units)
            AddKeyed(dictionary, "u_", id, ItemType::SHARD);
    if (result->material_ids)
        for (int32_t id : *result->material_ids)
            AddKeyed(dictionary, "i_", id, ItemType::ITEM);
    if (result->equipments)
        for (int32_t id : *result->equipments)
            AddKeyed(dictionary, "w_", id, ItemType::EQUIPMENT);
    if (result->unit_shards)
        for (auto entry : *result->unit_shards)
        {
            // Shards have their own prefix, so unit 7 obtained as a unit and as shards gives two
            // rows, "u_7" and "s_7". A key already present keeps its quantity here: the count is
            // not added to it.
            Ref<String> key = String::NewUtf8("s_" + std::to_string(entry.key));
            if (!dictionary->ContainsKey(key))
                dictionary->set_Item(key, objrt::New<BattleReward>(static_cast<int32_t>(entry.key), ItemType::SHARD,
                                                                   entry.value));
        }
}

void BattleRewardSceneNewHandler::CreateRewardList()
{
    Ref<BattleRewardTable> rows = objrt::New<BattleRewardTable>();
    AddStandardRewardToDictionary(m_lastStageResult, rows);
    // Recorded before the check on the list object, because DoRewardsPanelAnimation uses it to
    // decide whether to show the "no reward" object, even when there is no list to fill.
    m_hasRewardItems = rows->get_Count() > 0;
    if (!m_hasRewardItems || !Alive(m_battleRewardList))
        return;
    // Removes the rows of an earlier build first; otherwise a second call would leave them beside
    // the new ones.
    m_battleRewardList->ClearAllItems();
    Ref<BattleRewardListHandler::Data> data = BattleRewardListHandler::Data::New(1);
    (*data)[0] = rows;
    m_battleRewardList->SetData(data);
    m_battleRewardList->CreateList(rows->get_Count(), rows->get_Count(), 0, 0);
}

// Fills the list with fixed samples for preview mode, where there may be no battle to take rewards
// from. The keys only have to differ from one another, since the rows carry their own id, type and
// quantity.
void BattleRewardSceneNewHandler::CreateRewardListHardCoded()
{
    struct Sample
    {
        const char* key;
        int32_t id;
        ItemType type;
        int32_t quantity;
    };
    static const Sample samples[] = {
        {"u_1", 1, ItemType::SHARD, 5},       {"u_2", 2, ItemType::SHARD, 3},      {"u_3", 3, ItemType::SHARD, 1},
        {"i_10015", 10015, ItemType::ITEM, 3}, {"i_20004", 20004, ItemType::ITEM, 1}, {"i_10005", 10005, ItemType::ITEM, 1},
        {"e_7", 3, ItemType::ITEM, 1},        {"e_8", 4, ItemType::ITEM, 1},       {"e_9", 5, ItemType::ITEM, 1},
    };
    Ref<BattleRewardTable> rows = objrt::New<BattleRewardTable>();
    for (const Sample& s : samples)
        rows->set_Item(Txt(s.key), objrt::New<BattleReward>(s.id, s.type, s.quantity));
    m_hasRewardItems = true;
    if (!Alive(m_battleRewardList))
        return;
    Ref<BattleRewardListHandler::Data> data = BattleRewardListHandler::Data::New(1);
    (*data)[0] = rows;
    m_battleRewardList->SetData(data);
    m_battleRewardList->CreateList(rows->get_Count(), rows->get_Count(), 0, 0);
    m_battleRewardList->CenterList();
}

// The master sequence: title, stars, numbers, rewards panel, each awaited through Run before the
// next begins. The force flag is read again before each pause, so setting it midway drops the
// pauses still to come while the stages themselves still run and leave their results on screen.
// The opening second is waited in any case.
objrt::Coro BattleRewardSceneNewHandler::StartAllAnimation()
{
    co_yield objrt::New<VE::WaitForSeconds>(1.0f);
    Show(m_fxPanel, true);
    co_yield Run(DoQuestCompleteAnimation());
    if (!m_isForceAnimationComplete)
        co_yield objrt::New<VE::WaitForSeconds>(0.5f);
    co_yield Run(DoStarAnimation());
    if (!m_isForceAnimationComplete)
        co_yield objrt::New<VE::WaitForSeconds>(0.1f);
    // Returns once the counters have been started, not when they have finished. The two
    // half-second pauses that follow give the numbers time to run before the rewards panel
    // appears.
    co_yield Run(DoTextAnimation());
    if (!m_isForceAnimationComplete)
        co_yield objrt::New<VE::WaitForSeconds>(0.5f);
    if (!m_isForceAnimationComplete)
        co_yield objrt::New<VE::WaitForSeconds>(0.5f);
    co_yield Run(DoRewardsPanelAnimation());
    if (!m_isForceAnimationComplete)
        co_yield objrt::New<VE::WaitForSeconds>(0.5f);
    m_isRewardPageFinishedPlaying = true;
}

// Shows the title and, unless animations are forced, starts its colour and scale tweens. It does
// not wait for them; the pause in StartAllAnimation does that.
objrt::Coro BattleRewardSceneNewHandler::DoQuestCompleteAnimation()
{
    Show(m_questCompletedAnimatedObj, true);
    if (!m_isForceAnimationComplete && Alive(m_questCompletedAnimatedObj))
    {
        if (Ref<TweenColor> colour = m_questCompletedAnimatedObj->GetComponent<TweenColor>())
            colour->set_enabled(true);
        if (Ref<TweenScale> scale = m_questCompletedAnimatedObj->GetComponent<TweenScale>())
            scale->set_enabled(true);
    }
    // Nothing in this function waits, so this statement is what makes it a coroutine that Run can
    // take.
    co_return;
}

// Stars appear for a big node or for an event battle with at least one star. A big node with 0
// stars still enters CreateAnimatedStar, whose loop then makes none.
objrt::Coro BattleRewardSceneNewHandler::DoStarAnimation()
{
    // The count comes from the stored result: a stage gives three stars at most.
    if (m_lastStageResult && (m_lastStageResult->IsBigNodeDungeon() || EventStars() > 0))
        co_yield Run(CreateAnimatedStar(std::clamp(m_lastStageResult->stars, 0, kMaxStars)));
    if (m_isPreviewMode)
        co_yield Run(CreateAnimatedStar(3));
}

// Clones the star template up to starCount times, places the copies side by side and plays their
// animations together at the end. The template itself stays hidden and serves as the source for
// position, parent and name.
objrt::Coro BattleRewardSceneNewHandler::CreateAnimatedStar(int32_t starCount)
{
    if (!Alive(m_starAnimatedObj))
        co_return;
    m_starAnimatedObj->SetActive(true);
    // Kept as a copy because the loop pauses between stars; all copies are then placed from the
    // same point.
    const VE::Vector3 home = m_starAnimatedObj->get_transform()->get_localPosition();
    m_starAnimatedObj->SetActive(false);
    Ref<System::Collections::Generic::List<Ref<MorvaSpriteAnimationHandler>>> animations =
        objrt::New<System::Collections::Generic::List<Ref<MorvaSpriteAnimationHandler>>>();
    for (int32_t n = 1; n <= starCount; ++n)
    {
        // Tested again on each round, because the coroutine was suspended in between and the
        // screen may have been torn down meanwhile.
        if (!Alive(m_starAnimatedObj))
            co_return;
        Ref<VE::GameObject> star = VE::Object::Instantiate(m_starAnimatedObj).As<VE::GameObject>();
        star->set_name(String::NewUtf8(objrt::ToUtf8(m_starAnimatedObj->get_name()) + "_" + std::to_string(n)));
        // The parent is set before the local position and scale, as both are relative to it. The
        // second star keeps the home position, the first moves kStarStep to the left and the third
        // the same distance to the right.
        star->get_transform()->set_parent(m_starAnimatedObj->get_transform()->get_parent());
        star->get_transform()->set_localPosition(home);
        star->get_transform()->set_localScale(VE::Vector3(1, 1, 1));
        if (n == 1)
            star->get_transform()->set_localPosition(VE::Vector3(home.x - kStarStep, home.y, home.z));
        else if (n == 3)
            star->get_transform()->set_localPosition(VE::Vector3(home.x + kStarStep, home.y, home.z));
        star->SetActive(true);
        m_createdStars->Add(star);
        if (Ref<MorvaSpriteAnimationHandler> animation = star->GetComponent<MorvaSpriteAnimationHandler>())
            animations->Add(animation);
        // Each sound follows its star by a tenth of a second. With three stars they appear at
        // about 0, 0.5 and 1.0 seconds and their sounds at 0.1, 0.6 and 1.1.
        co_yield objrt::New<VE::WaitForSeconds>(0.1f);
        if (n <= 3)
            PlayUISound(n == 1 ? "ui_battleresult_star_01" : n == 2 ? "ui_battleresult_star_02" : "ui_battleresult_star_03");
        // Spaces the stars out when there are at least two. The third star has no extra pause, and
        // a single star goes straight on to its animation.
        if (starCount >= 2 && n < 3)
            co_yield objrt::New<VE::WaitForSeconds>(0.4f);
    }
    // Started after the loop so that the stars animate in step. The check covers copies destroyed
    // during the pauses.
    for (const Ref<MorvaSpriteAnimationHandler>& animation : *animations)
        if (Alive(animation))
            animation->PlayAnimation(true);
}

// Counts gold and experience up from 0 to the battle's amounts. When animations are forced, the
// final amounts are written to the labels at once and neither counter nor sound starts. Preview
// mode counts to sample amounts instead.
objrt::Coro BattleRewardSceneNewHandler::DoTextAnimation()
{
    const int32_t gold = m_lastStageResult ? m_lastStageResult->gold : 0;
    const int32_t exp = m_lastStageResult ? m_lastStageResult->exp : 0;
    Ref<MorvaAnimatedText> goldCounter = Counter(m_goldObtainedValue);
    Ref<MorvaAnimatedText> xpCounter = Counter(m_xpObtainedValue);
    if (m_isForceAnimationComplete)
    {
        if (Alive(m_goldObtainedValue))
            m_goldObtainedValue->set_text(VantaExtensions::GeneralExtensions::Format(objrt::Box(gold)));
        if (Alive(m_xpObtainedValue))
            m_xpObtainedValue->set_text(VantaExtensions::GeneralExtensions::Format(objrt::Box(exp)));
        co_return;
    }
    const int32_t goldTo = m_isPreviewMode ? 999 : gold;
    const int32_t xpTo = m_isPreviewMode ? 500 : exp;
    if (goldCounter)
        goldCounter->StartAnimateNumber(0, goldTo, true);
    if (xpCounter)
        xpCounter->StartAnimateNumber(0, xpTo, true);
    // Started as a separate task rather than through Run, so the sound loop follows the gold
    // counter without holding up the sequence.
    if (!m_isPreviewMode)
        VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(DoPlayCoinLoopSound()));
}

// Keeps the coin sound going while the gold number is counting. It checks every 0.02 seconds and
// plays the sound again only once the previous one has ended, so copies do not pile up. The loop
// ends when the label or its counter is gone or the counter reports that it has finished.
objrt::Coro BattleRewardSceneNewHandler::DoPlayCoinLoopSound()
{
    for (;;)
    {
        Ref<MorvaAnimatedText> counter = Counter(m_goldObtainedValue);
        if (!counter || counter->IsAnimationFinished())
            co_return;
        Ref<MorvaSoundService> sound = SoundService();
        if (sound && !sound->isUISoundPlaying(Txt("RESULT_COIN")))
            PlayUISound("RESULT_COIN");
        co_yield objrt::New<VE::WaitForSeconds>(0.02f);
    }
}

// Reveals the rewards panel, or adds the "no reward" object when the table was empty. Rows are
// switched on one by one, 0.1 seconds apart, so five rows take about half a second; with
// animations forced they all appear at once without their scale tween.
objrt::Coro BattleRewardSceneNewHandler::DoRewardsPanelAnimation()
{
    if (!m_hasRewardItems)
        Show(m_noRewardAnimatedObj, true);
    EnableAll<TweenAlpha>(m_rewardAnimatedObj, !m_isForceAnimationComplete);
    if (!m_isForceAnimationComplete)
        co_yield objrt::New<VE::WaitForSeconds>(0.5f);
    if (!Alive(m_rewardListTransformObj))
        co_return;
    Ref<VE::Transform> list = m_rewardListTransformObj->get_transform();
    // The list and its child count are read afresh on each pass, since rows can disappear while
    // the coroutine is paused.
    for (int32_t i = 0; Alive(list) && i < list->get_childCount(); ++i)
    {
        Ref<VE::GameObject> child = list->GetChild(i)->get_gameObject();
        Ref<TweenScale> scale = child->GetComponent<TweenScale>();
        // The row template lives under the same parent and must stay as it is, so it is left out
        // by its name. Children without a scale tween are not reward rows to this loop and are
        // passed over too.
        if (!scale || objrt::ToUtf8(child->get_name()) == "ItemTemplate")
            continue;
        child->SetActive(true);
        if (!m_isForceAnimationComplete)
        {
            scale->set_enabled(true);
            co_yield objrt::New<VE::WaitForSeconds>(0.1f);
        }
    }
}

objrt::Coro BattleRewardSceneNewHandler::DoTapAnywhereAnimation()
{
    Show(m_tapanywhereAnimatedObj, true);
    if (Alive(m_tapanywhereAnimatedObj))
        if (Ref<TweenAlpha> fade = m_tapanywhereAnimatedObj->GetComponent<TweenAlpha>())
            fade->set_enabled(true);
    co_return;
}

// Raises the finished event two seconds after InvokeTutorialTrigger lets it start, which is after
// the last counted popup has closed.
objrt::Coro BattleRewardSceneNewHandler::CheckAnimationFinish()
{
    co_yield objrt::New<VE::WaitForSeconds>(2.0f);
    VE::Debug::LogWarning(Txt("OnAnimationFinishPlayingEvent!"));
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnAnimationFinishPlayingEvent,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}

// Jumps the title to its end state. A tween is disabled before its target value is written,
// because one still running would overwrite that value on its next update.
void BattleRewardSceneNewHandler::CompleteQuestTitleAnimation()
{
    if (!Alive(m_questCompletedAnimatedObj))
        return;
    if (Ref<TweenScale> scale = m_questCompletedAnimatedObj->GetComponent<TweenScale>())
    {
        scale->set_enabled(false);
        m_questCompletedAnimatedObj->get_transform()->set_localScale(scale->to);
    }
    if (Ref<TweenColor> colour = m_questCompletedAnimatedObj->GetComponent<TweenColor>())
    {
        colour->set_enabled(false);
        if (Ref<UISprite> sprite = m_questCompletedAnimatedObj->GetComponentInChildren<UISprite>())
            sprite->set_color(colour->to);
    }
}

// Shows the area-cleared objects and makes their faded pieces fully opaque. Only direct children
// that carry an alpha tween and have a sprite are changed, and their red, green and blue values
// are kept.
void BattleRewardSceneNewHandler::CompleteAreaClearedAnimation()
{
    Show(m_areaClearedAnimatedObj, true);
    Show(m_areaCleared_PageAnimatedObj, true);
    if (!Alive(m_areaClearedAnimatedObj))
        return;
    Ref<VE::Transform> banner = m_areaClearedAnimatedObj->get_transform();
    for (int32_t i = 0; i < banner->get_childCount(); ++i)
    {
        Ref<VE::GameObject> child = banner->GetChild(i)->get_gameObject();
        Ref<UISprite> sprite = child->GetComponentInChildren<UISprite>();
        if (child->GetComponent<TweenAlpha>() && sprite)
        {
            VE::Color colour = sprite->get_color();
            colour.a = 1.0f;
            sprite->set_color(colour);
        }
    }
}

// Sets the rows to the end scale of their tweens, stopping each tween first for the same reason as
// in the title. Children without a scale tween keep their scale.
void BattleRewardSceneNewHandler::CompleteRewardAnimation()
{
    if (!Alive(m_rewardListTransformObj))
        return;
    Ref<VE::Transform> list = m_rewardListTransformObj->get_transform();
    for (int32_t i = 0; i < list->get_childCount(); ++i)
    {
        Ref<VE::Transform> child = list->GetChild(i);
        if (Ref<TweenScale> scale = child->get_gameObject()->GetComponent<TweenScale>())
        {
            scale->set_enabled(false);
            child->set_localScale(scale->to);
        }
    }
}

// Covers title, area banner and reward rows. The gold and experience counters are not included;
// CompleteTextAnimation finishes those.
void BattleRewardSceneNewHandler::CompleteAllAnimation()
{
    CompleteQuestTitleAnimation();
    CompleteAreaClearedAnimation();
    CompleteRewardAnimation();
}

void BattleRewardSceneNewHandler::CompleteTextAnimation()
{
    if (Ref<MorvaAnimatedText> gold = Counter(m_goldObtainedValue))
        gold->StopAndFinishAnimateNumber();
    if (Ref<MorvaAnimatedText> xp = Counter(m_xpObtainedValue))
        xp->StopAndFinishAnimateNumber();
}

void BattleRewardSceneNewHandler::CompleteTabAnywhereAnimation()
{
    Show(m_tapanywhereAnimatedObj, true);
}

// The gate for everything that must wait for the popups. Init and the three popup handlers all
// call it, and it acts only when the counter is down to 0. With a level-up and a new-area popup
// open the counter is 2: closing the first leaves 1 and nothing happens, closing the second leaves
// 0 and the triggers run.
void BattleRewardSceneNewHandler::InvokeTutorialTrigger()
{
    if (m_battleRewardPopupCounter > 0)
        return;
    CheckBattleResultTrigger();
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(CheckAnimationFinish()));
}

// Counts the features that this battle's level gain unlocked and whose tutorial points are not
// completed, then hands the dungeon tutorials a flag telling whether they may start at once.
void BattleRewardSceneNewHandler::CheckBattleResultTrigger()
{
    // True when the level was passed in this battle. Going from 9 to 11, a feature at level 10 or
    // 11 counts, while one at 9 was already open before. With equal old and new levels nothing
    // qualifies. Both levels come from ShowLevelUpStat, so that has to run earlier.
    auto unlockedNow = [this](int32_t level) { return m_playerOldLevel < level && level <= m_playerNewLevel; };
    int32_t pending = 0;
    if (unlockedNow(GameUtility::GetUnlockArenaLevel()))
        pending = TutorialService::IsTriggerPointCompleted(24) ? 0 : 1;
    // Pairs the level that unlocks a feature with the number of its tutorial point. A further
    // feature of this kind needs just one more pair.
    const std::pair<int32_t, int32_t> features[] = {
        {GameUtility::GetUnlockVortexEvolveLevel(VortexType::Easy), 25},
        {GameUtility::GetUnlockGoldConverterLevel(), 27},
        {GameUtility::GetUnlockSkillLevel(), 28},
    };
    for (const auto& [level, point] : features)
        if (unlockedNow(level) && !TutorialService::IsTriggerPointCompleted(point))
            ++pending;
    // The heroic-dungeon and tutorial-zone points start at once only when no unlocked
    // feature still waits for its own introduction (the level-up popup starts those).
    m_pendingFeatureTutorials = pending;
    if (!m_lastStageData)
        return;
    Ref<TutorialService> tutorial = UlviBase::Service::Get<TutorialService>();
    const int32_t battleReward = static_cast<int32_t>(TriggerPointType::BATTLE_REWARD);
    // The two checks are independent: one asks for a completed chapter 1, the other whether this
    // dungeon is a tutorial stage, so both can apply to the same battle.
    if (m_lastStageData->get_Chapter() == 1 && GameUtility::IsChapterComplete(1))
        tutorial->InitHeroicDungeonTrigger(battleReward, pending == 0);
    if (tutorial->IsOldharthCheckpointTutorialStage(m_lastStageData->get_ID()))
        tutorial->InitNextTutorialTriggerPoint(m_lastStageData->get_ID(), TriggerPointType::BATTLE_REWARD,
                                               pending == 0);
}

// Closing a popup lowers the counter that was raised when it was opened, and then tries the gate
// again. The decrement has to come first, or the last popup would still be counted and the
// tutorials would not start. The two handlers below work the same way.
void BattleRewardSceneNewHandler::OnLevelUpPopupComplete(Args)
{
    VE::Debug::LogWarning(Txt("OnLevelupPopupComplete!"));
    --m_battleRewardPopupCounter;
    InvokeTutorialTrigger();
}

void BattleRewardSceneNewHandler::OnShopPeddlerPopupComplete(Args)
{
    --m_battleRewardPopupCounter;
    InvokeTutorialTrigger();
}

void BattleRewardSceneNewHandler::OnUnlockNewAreaPopupClicked(Args)
{
    --m_battleRewardPopupCounter;
    InvokeTutorialTrigger();
}

// A tap finishes the gold and experience counters only. The star and reward stages go on at their
// own pace.
void BattleRewardSceneNewHandler::OnTapAnywhereClicked()
{
    CompleteTextAnimation();
}

void BattleRewardSceneNewHandler::OnStatsSummaryClicked()
{
    // The tutorial's reward lesson keeps the screen to itself.
    if (TutorialService::IsOldharth_BattleRewardTutorialStage() || !m_lastStageResult)
        return;
    UlviBase::Service::Get<PopupService>()->ShowBattleSummaryPopup(m_lastStageResult->m_ally);
}

void BattleRewardSceneNewHandler::OnHomeClicked()
{
    CompleteTextAnimation();
    ReturnToMainScreen();
}

void BattleRewardSceneNewHandler::ReturnToMainScreen()
{
    UlviBase::Service::Get<SceneService>()->EnterMainScreen(true);
}

// Used for event battles in place of the dungeon selection. The stored stage result is cleared on
// this way out, after the scene change has been requested.
void BattleRewardSceneNewHandler::ReturnToEventScreen()
{
    UlviBase::Service::Get<SceneService>()->EnterVortexScene(false);
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        if (player->battleData)
            player->battleData->ClearLastStageResult();
}

// Reopens the dungeon just played. The auto-open flag and the dungeon's id are put on the player
// before the scene change, so that they are in place when the selection screen is entered. Without
// a result or stage data the press does nothing.
void BattleRewardSceneNewHandler::OnRetryClicked()
{
    if (!m_lastStageResult || !m_lastStageData)
        return;
    CompleteTextAnimation();
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
    {
        player->set_isAutoOpenDungeon(true);
        player->set_nextAutoOpenDungeon(static_cast<int32_t>(m_lastStageData->get_ID()));
    }
    UlviBase::Service::Get<SceneService>()->EnterDungeonSelect(false, true);
}

// Decides which dungeon the selection screen should open. An event battle returns to the event
// scene instead. Otherwise the dungeon's successor is used directly if it is the player's current
// node; if not, a suitable node is searched for among those of the same kind, and the dungeon just
// played is the fallback.
void BattleRewardSceneNewHandler::OnNextLvlClicked()
{
    if (!m_lastStageResult)
        return;
    if (m_lastStageResult->IsEvent())
    {
        ReturnToEventScreen();
        return;
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<MDungeonData> last = m_lastStageData;
    if (!player || !last)
        return;
    CompleteTextAnimation();
    player->set_isAutoOpenDungeon(true);
    const int32_t nextId = last->get_NextDungeonId();
    const int32_t cur = player->m_curNormalNode;
    // An id of 0 or less stands for no successor and is not looked up. The null that results sends
    // the search below into the chapter of the dungeon just played.
    Ref<MDungeonData> next = nextId > 0 ? GameUtility::GetDungeonData(static_cast<uint32_t>(nextId)) : nullptr;
    if (cur == nextId)
        player->set_nextAutoOpenDungeon(nextId);
    else
    {
        // Keeps the search within the same difficulty: a node counts only if its elite and normal
        // flags both equal those of the dungeon just played. Null entries are rejected here, so
        // the two tests below can dereference freely.
        auto matches = [&](const Ref<MDungeonData>& node) {
            return node && node->IsElite() == last->IsElite() && node->IsNormal() == last->IsNormal();
        };
        auto isBig = [](const Ref<MDungeonData>& node) { return node->get_BigNode() == 1; };
        // A negative current node matches nothing, so then only big nodes can pass this pair of
        // tests.
        auto isCur = [&](const Ref<MDungeonData>& node) { return cur >= 0 && cur == static_cast<int32_t>(node->get_ID()); };
        Ref<MDungeonData> target = nullptr;
        // The successor lies in another chapter than the selected one, so that chapter's nodes are
        // searched. A candidate, once found, gives way only to a node with a smaller number, which
        // favours the start of the chapter.
        if (next && next->get_Chapter() != player->m_selectedChapter)
        {
            if (Ref<GameUtility::DungeonList> nodes = GameUtility::GetDungeonNodeListNormalAndElite(next->get_Chapter()))
                for (const Ref<MDungeonData>& node : *nodes)
                {
                    if (!matches(node))
                        continue;
                    if (!target)
                    {
                        if (isBig(node) || cur == node->get_Node())
                            target = node;
                    }
                    else if (node->get_Node() < target->get_Node() && (isBig(node) || isCur(node)))
                        target = node;
                }
        }
        else if (Ref<GameUtility::DungeonList> nodes = GameUtility::GetDungeonNodeListNormalAndElite(last->get_Chapter()))
            for (const Ref<MDungeonData>& node : *nodes)
            {
                if (!matches(node) || node->get_Node() <= last->get_Node())
                    continue;
                if (!target)
                {
                    if (isBig(node))
                        target = node;
                }
                else if (node->get_Node() < target->get_Node() && (isBig(node) || isCur(node)))
                    target = node;
            }
        // With no target found the id of the dungeon just played is stored, so the selection
        // screen still gets a valid dungeon to open.
        player->set_nextAutoOpenDungeon(static_cast<int32_t>(target ? target->get_ID() : last->get_ID()));
    }
    // Has to follow the search, which compares against the chapter selected until now. Moving the
    // selection earlier would make the successor look as if it were in the same chapter.
    if (next && next->get_Chapter() != player->m_selectedChapter)
        player->m_selectedChapter = next->get_Chapter();
    UlviBase::Service::Get<SceneService>()->EnterDungeonSelect(false, true);
}

void BattleRewardSceneNewHandler::ShowAddFriendPopup()
{
    UlviBase::Service::Get<PopupService>()->ShowAddFriendPopup(m_lastStageResult);
}
}

using namespace objrt::attrs;

// Registers the class with the object runtime. The names are plain strings, separate from the C++
// identifiers, so renaming a member in the code leaves its registered name unchanged. Fields
// marked NotSerialized hold state built while the screen runs, such as the stage result, the popup
// counter and the event delegates; the public ones include the scene objects and labels the
// methods work on.
OBJRT_REGISTER(game::BattleRewardSceneNewHandler, "", "BattleRewardSceneNewHandler")
{
    using T = game::BattleRewardSceneNewHandler;
    c.StaticField("OnStartedBattleReward", &T::Statics::OnStartedBattleReward, Public);
    c.StaticField("OnAnimationFinishPlayingEvent", &T::Statics::OnAnimationFinishPlayingEvent, Public);
    c.Field("m_isPreviewMode", &T::m_isPreviewMode, Public);
    c.Field("m_goldObtainedLabel", &T::m_goldObtainedLabel, Public);
    c.Field("m_xpObtainedLabel", &T::m_xpObtainedLabel, Public);
    c.Field("m_norewardLabel", &T::m_norewardLabel, Public);
    c.Field("m_summaryBtnLabel", &T::m_summaryBtnLabel, Public);
    c.Field("m_goldObtainedValue", &T::m_goldObtainedValue, Public);
    c.Field("m_xpObtainedValue", &T::m_xpObtainedValue, Public);
    c.Field("m_battleRewardList", &T::m_battleRewardList, Public);
    c.Field("m_progressBarExp", &T::m_progressBarExp, Public);
    c.Field("m_questCompletedAnimatedObj", &T::m_questCompletedAnimatedObj, Public);
    c.Field("m_starPanel", &T::m_starPanel, Public);
    c.Field("m_starAnimatedObj", &T::m_starAnimatedObj, Public);
    c.Field("m_areaClearedAnimatedObj", &T::m_areaClearedAnimatedObj, Public);
    c.Field("m_rewardAnimatedObj", &T::m_rewardAnimatedObj, Public);
    c.Field("m_rewardListTransformObj", &T::m_rewardListTransformObj, Public);
    c.Field("m_tapanywhereAnimatedObj", &T::m_tapanywhereAnimatedObj, Public);
    c.Field("m_noRewardAnimatedObj", &T::m_noRewardAnimatedObj, Public);
    c.Field("m_areaCleared_PageAnimatedObj", &T::m_areaCleared_PageAnimatedObj, Public);
    c.Field("m_nextLevelButton", &T::m_nextLevelButton, Public);
    c.Field("m_homeButton", &T::m_homeButton, Public);
    c.Field("m_retryButton", &T::m_retryButton, Public);
    c.Field("m_fxPanel", &T::m_fxPanel, Public);
    c.Field("m_playerUnitList", &T::m_playerUnitList, Public);
    c.Field("m_homeLabel", &T::m_homeLabel, Public);
    c.Field("m_nextLevelLabel", &T::m_nextLevelLabel, Public);
    c.Field("m_retryLabel", &T::m_retryLabel, Public);
    c.Field("m_isForceAnimationComplete", &T::m_isForceAnimationComplete, Public);
    c.Field("m_isRewardPageFinishedPlaying", &T::m_isRewardPageFinishedPlaying, Private | NotSerialized);
    c.Field("m_isTextAnimationFinishedPlaying", &T::m_isTextAnimationFinishedPlaying, Private | NotSerialized);
    c.Field("m_isForceBonusAnimationComplete", &T::m_isForceBonusAnimationComplete, Private | NotSerialized);
    c.Field("m_isBonusPageFinishedPlaying", &T::m_isBonusPageFinishedPlaying, Private | NotSerialized);
    c.Field("m_isBonusPageAvailable", &T::m_isBonusPageAvailable, Private | NotSerialized);
    c.Field("m_isTapped", &T::m_isTapped, Private | NotSerialized);
    c.Field("m_hasRewardItems", &T::m_hasRewardItems, Private | NotSerialized);
    c.Field("m_tapCount", &T::m_tapCount, Private | NotSerialized);
    c.Field("m_playerStatsDictionaryData", &T::m_playerStatsDictionaryData, Private | NotSerialized);
    c.Field("m_lastStageStats", &T::m_lastStageStats, Private | NotSerialized);
    c.Field("m_lastStageData", &T::m_lastStageData, Private | NotSerialized);
    c.Field("m_lastStageResult", &T::m_lastStageResult, Private | NotSerialized);
    c.Field("m_buttonPadding", &T::m_buttonPadding, Public);
    c.Field("m_buttonDefaultYPos", &T::m_buttonDefaultYPos, Public);
    c.Field("m_playerOldLevel", &T::m_playerOldLevel, Private | NotSerialized);
    c.Field("m_playerNewLevel", &T::m_playerNewLevel, Private | NotSerialized);
    c.Field("m_battleRewardPopupCounter", &T::m_battleRewardPopupCounter, Private | NotSerialized);
    c.Field("m_createdStars", &T::m_createdStars, Private | NotSerialized);
    c.Field("m_pendingFeatureTutorials", &T::m_pendingFeatureTutorials, Private | NotSerialized);
    c.Field("m_levelUpHandler", &T::m_levelUpHandler, Private | NotSerialized);
    c.Field("m_peddlerHandler", &T::m_peddlerHandler, Private | NotSerialized);
    c.Field("m_newAreaHandler", &T::m_newAreaHandler, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnTapAnywhereClicked", &T::OnTapAnywhereClicked, Public);
    c.Method("OnStatsSummaryClicked", &T::OnStatsSummaryClicked, Public);
    c.Method("OnHomeClicked", &T::OnHomeClicked, Public);
    c.Method("OnNextLvlClicked", &T::OnNextLvlClicked, Public);
    c.Method("OnRetryClicked", &T::OnRetryClicked, Public);
    c.Method("OnLevelUpPopupComplete", &T::OnLevelUpPopupComplete, Private);
    c.Method("OnShopPeddlerPopupComplete", &T::OnShopPeddlerPopupComplete, Private);
    c.Method("OnUnlockNewAreaPopupClicked", &T::OnUnlockNewAreaPopupClicked, Private);
    c.Method("DoTapAnywhereAnimation", &T::DoTapAnywhereAnimation, Private);
    c.Method("CompleteAllAnimation", &T::CompleteAllAnimation, Private);
    c.Method("CompleteTabAnywhereAnimation", &T::CompleteTabAnywhereAnimation, Private);
    c.Method("ShowAddFriendPopup", &T::ShowAddFriendPopup, Private);
    c.Method("ReturnToMainOrEventScreen", &T::ReturnToMainOrEventScreen, Private);
    c.Method("get_GetNextLevelButton", &T::get_GetNextLevelButton, Public);
    c.Method("get_GetHomeButton", &T::get_GetHomeButton, Public);
    c.Method("get_GetRetryButton", &T::get_GetRetryButton, Public);
}
