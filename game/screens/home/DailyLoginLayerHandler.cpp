/*
 * Runs the daily login popup, from fetching its assets to claiming a reward. Awake starts
 * CheckResources, which downloads missing files; the static OnDLCDownloadComplete event then leads
 * through OnDLCComplete and InitDailyLoginList to LoadUnitAssets and InitDailyLoginData, which
 * draws the calendar and today's panel. A tap goes through OnCollectButtonClicked to ClaimFlow,
 * which on success updates the player and runs InitDailyLoginList again. m_daily_loginDay is the
 * raw counter, day is the day shown, and m_canlogin decides the button; InitDailyLoginList
 * refreshes them together. The shared blocking object is on during loading and claiming and has to
 * be switched off afterwards.
 */
#include "game/screens/home/DailyLoginLayerHandler.h"

#include "api/Physics.h"
#include "api/services/Debug.h"
#include "game/base/CompositeTasks.h"
#include "game/base/Http.h"
#include "game/base/Service.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/ResourceService.h"
#include "game/content/UnitAssetService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/AnalyticsManager.h"
#include "game/online/GameServerService.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/home/DailyLoginCalendar.h"
#include "game/screens/home/MainScreenSceneHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/SceneService.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "game/battle/data/MorvaCommon.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "game/ui/AnswerFailure.h"

#include <string>
#include <vector>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// The game server's status for a claim of a day already claimed.
constexpr int32_t kStatusClaimedToday = 301;

Ref<String> Text(const std::string& text)
{
    return String::NewUtf8(text);
}

// Thousands separated by commas.
std::string Grouped(uint32_t value)
{
    // Works from the right so that the positions still to come stay valid: "1234567" becomes
    // "1234,567" and then "1,234,567". Three digits or fewer start at position 0 or below and get
    // no comma.
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

// -1 stands for no player and is also the constructor's starting value.
int32_t DayCounter(const Ref<GamePlayer>& player) { return player ? player->GetDailyLoginDay() : -1; }

// A missing player, a missing value and a value of another class all read as no claim. The class
// check comes before the unboxing for that reason.
bool CanClaim(const Ref<GamePlayer>& player)
{
    Ref<System::Object> value = player ? player->GetOtherData(Text(GameConstant::KEY_DAILY_LOGIN_CAN)) : nullptr;
    return value && value->klass() == objrt::ClassOf<objrt::Bool>() && objrt::Unbox<objrt::Bool>(value);
}

// The null result means no word, and Describe then leaves its second line empty. MorvaPass and
// ArenaCoin are among these types.
const char* RewardWord(DailyLoginRewardType type)
{
    switch (type)
    {
    case DailyLoginRewardType::Gold: return "Zorn";
    case DailyLoginRewardType::Item: return "Item";
    case DailyLoginRewardType::Material: return "Material";
    case DailyLoginRewardType::Diamonds: return "Gem";
    case DailyLoginRewardType::Unit: return "Unit";
    case DailyLoginRewardType::EvolutionMaterial: return "Evolution Material";
    case DailyLoginRewardType::Energy: return "Energy";
    case DailyLoginRewardType::Shard: return "Shard";
    default: return nullptr;
    }
}

Ref<objrt::Array<Ref<System::Object>>> DayArgument(int32_t value)
{
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(value);
    return args;
}

// The table is keyed by decimal text, so 7 is looked up as "7". Null covers both a missing map and
// a missing day, and callers take it as no reward for that day.
Ref<MDailyLoginReward> RecordOf(const Ref<DailyLoginLayerHandler::RewardMap>& map, int32_t dayNumber)
{
    Ref<MDailyLoginReward> record = nullptr;
    if (map)
        map->TryGetValue(Text(std::to_string(dayNumber)), record);
    return record;
}
}

// The record must not be null. A Gold record with rq 15000 gives "x15K", a line break and "Zorn".
Ref<String> DailyLoginLayerHandler::Describe(Ref<MDailyLoginReward> record)
{
    std::string description = "x" + objrt::ToUtf8(DailyAmountFormat(static_cast<uint32_t>(record->rq))) + "\n";
    if (const char* word = RewardWord(record->get_RewardType()))
        description += word;
    return Text(description);
}

// The counter names the next day to claim. With counter 5 and an open claim this is 5; after the
// claim the counter is 6 and the claim closed, which gives 5 again. Without a player it is -2.
int32_t DailyLoginLayerHandler::CurrentDay(Ref<GamePlayer> player)
{
    return CanClaim(player) ? DayCounter(player) : DayCounter(player) - 1;
}

Ref<MDailyLoginReward> DailyLoginLayerHandler::RecordOfDay(Ref<RewardMap> map, int32_t dayNumber)
{
    return RecordOf(map, dayNumber);
}

// Shortens by truncating division, without rounding: 9999 stays "9,999", 10000 and 10999 both give
// "10K", 1234567 gives "1,234K" and 12999999 gives "12M". The checks run from the largest limit
// down, since a large value also passes the lower ones.
Ref<String> DailyLoginLayerHandler::DailyAmountFormat(uint32_t q)
{
    if (q >= 100000000u)
        return Text(Grouped(q / 1000000u) + "M");
    if (q >= 10000000u)
        return Text(std::to_string(q / 1000000u) + "M");
    if (q >= 100000u)
        return Text(Grouped(q / 1000u) + "K");
    if (q >= 10000u)
        return Text(std::to_string(q / 1000u) + "K");
    return Text(Grouped(q));
}

void DailyLoginLayerHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_daily_loginDay = -1;
}

void DailyLoginLayerHandler::Awake()
{
    StartCoroutine(Ref<System::Collections::IEnumerator>(CheckResources()));
}

void DailyLoginLayerHandler::OnEnable()
{
    // The event is static, so the subscription does not end with this object by itself; OnDisable
    // has to remove it with an equal delegate.
    objrt::AddHandler(S().OnDLCDownloadComplete,
                      objrt::NewDelegate<UlviAction>(this, &DailyLoginLayerHandler::OnDLCComplete));
}

void DailyLoginLayerHandler::OnDisable()
{
    objrt::RemoveHandler(S().OnDLCDownloadComplete,
                         objrt::NewDelegate<UlviAction>(this, &DailyLoginLayerHandler::OnDLCComplete));
}

namespace
{
void Raise(const Ref<UlviAction>& event)
{
    if (event)
        event->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

// The records whose files the calendar shows: the units of unit and shard days,
// the items of item and material days.
Ref<UlviBase::MetaObjectList> RewardRecords(const Ref<DailyLoginLayerHandler::RewardMap>& map)
{
    Ref<UlviBase::MetaObjectList> records = objrt::New<UlviBase::MetaObjectList>();
    Ref<GameMetaManager> meta = GameUtility::GetMetaManager();
    // Callers get an empty list, not null, when the map or the meta manager is missing.
    if (!map || !meta)
        return records;
    for (int32_t dayNumber = 1; dayNumber <= DailyLoginLayerHandler::MAX_DAY_NUM; ++dayNumber)
    {
        Ref<MDailyLoginReward> record = RecordOf(map, dayNumber);
        if (!record || record->GetRewardID() == 0)
            continue;
        const char* table = nullptr;
        switch (record->get_RewardType())
        {
        case DailyLoginRewardType::Unit:
        case DailyLoginRewardType::Shard: table = "unit_data"; break;
        case DailyLoginRewardType::Item:
        case DailyLoginRewardType::Material: table = "items_data"; break;
        default: break;
        }
        // Types left without a table name, such as Gold or EvolutionMaterial, add nothing to the
        // download check.
        if (!table)
            continue;
        // A lookup that throws drops its own record; the loop goes on with the next day.
        try
        {
            if (Ref<UlviBase::MBaseObject> object = meta->GetMetaObject(record->GetRewardID(), Text(table)))
                records->Add(object);
        }
        catch (const objrt::ManagedException&)
        {
        }
    }
    return records;
}

// Null means that either the meta manager or the table is not there; RecordOf and the callers
// handle that.
Ref<DailyLoginLayerHandler::RewardMap> CalendarTable()
{
    if (Ref<GameMetaManager> meta = GameUtility::GetMetaManager())
        if (auto table = meta->GetMetaTable<UlviBase::MetaTable<MDailyLoginReward>>("daily_login_thirty_day"))
            return table->data;
    return nullptr;
}
}

objrt::Coro DailyLoginLayerHandler::CheckResources()
{
    // Holds a reference for the life of the coroutine, because the object is used again after each
    // suspension.
    Ref<DailyLoginLayerHandler> self(this);
    // Past OnEnable, which subscribes to the completion.
    co_yield nullptr;
    Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>();
    Ref<ResourceService::DownloadList> missing = objrt::New<ResourceService::DownloadList>();
    // GetMissingResources runs as a task and fills the list, which can therefore be read after the
    // wait is over, not before.
    if (resources)
        co_yield Ref<System::Object>(
            VantaExtensions::CoroutineExtensions::StartTask(
                this, Ref<System::Collections::IEnumerator>(
                          resources->GetMissingResources(RewardRecords(CalendarTable()), missing, true)))
                ->get_UntilDone());
    m_downloader = resources && missing->get_Count() > 0 ? resources->GetDownloaderForResources(missing) : nullptr;
    if (!m_downloader)
    {
        // Takes the same event path as a finished download, so the calendar is built in one place.
        Raise(S().OnDLCDownloadComplete);
        co_return;
    }
    // The delegate is set before the start, so that the download callbacks have a receiver from
    // the first file on.
    m_downloader->SetDelegate(Ref<UlviBase::IMultiDownloader>(this));
    m_downloader->SetParallelTask(GameConstant::DLC_PARALLEL_TASK_COUNT, this);
    if (Ref<UlviBase::Task> task = m_downloader->StartDownloading(false))
        co_yield Ref<System::Object>(task->get_UntilDone());
}

// Records the tag as soon as a file arrives, so files that came through are noted even when others
// of the batch fail.
void DailyLoginLayerHandler::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VantaEngine::WWW>,
                                                   Ref<String>)
{
    if (Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>(); resources && downloader)
        resources->SaveAssetVersionLocally(downloader->GetFileName(), downloader->GetTag());
}

// Zero failures build the calendar; otherwise a popup offers a retry or, past the limit, the way
// back to the main screen.
void DailyLoginLayerHandler::AllDownloadComplete(int32_t failCount)
{
    if (failCount <= 0)
    {
        m_retryCount = 0;
        Raise(S().OnDLCDownloadComplete);
        return;
    }
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (!popups)
        return;
    // The popup callbacks capture this reference, so the handler object still exists when the
    // player answers later.
    Ref<DailyLoginLayerHandler> self(this);
    // The count rises when the player confirms a retry, not when a download fails. If the limit
    // were 3, failures at counts 0 to 3 would offer a retry and one at count 4 would show the
    // limit message.
    if (m_retryCount > GameConstant::DLC_RETRY_COUNT)
        popups->ShowGeneralInfoTopestPopup(
            Text("POPUP_ERROR_TEXT"), Text("POPUP_DOWNLOAD_LIMIT_EXCEED_TEXT"), Text(""), true,
            objrt::NewDelegate<UlviAction>([self](Ref<objrt::Array<Ref<System::Object>>>) {
                self->m_retryCount = 0;
                if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
                    scenes->EnterMainScreen(false);
            }),
            true);
    else
        popups->ShowGeneralInfoTopestPopup(
            Text("POPUP_ERROR_TEXT"), Text("POPUP_DOWNLOAD_FAILED_TEXT"), Text("POPUP_DOWNLOAD_TEXT"), true,
            objrt::NewDelegate<UlviAction>([self](Ref<objrt::Array<Ref<System::Object>>>) {
                ++self->m_retryCount;
                if (self->m_downloader)
                    self->m_downloader->retryFailedRequest(false);
            }),
            true);
}

void DailyLoginLayerHandler::OnDLCComplete(Ref<objrt::Array<Ref<System::Object>>>)
{
    InitDailyLoginList();
}

// Asks the player's data directly, so the calendar cells see a closed claim as soon as ClaimFlow
// stores it, whatever m_canlogin holds.
bool DailyLoginLayerHandler::ClaimOpen()
{
    return CanClaim(GameUtility::GetGamePlayer());
}

// Runs after the download check and again after a claim, so it reads counter, claim flag and table
// afresh instead of relying on earlier values.
void DailyLoginLayerHandler::InitDailyLoginList()
{
    using VantaExtensions::MorvaExtensions;
    if (!Alive(m_dailyHandler))
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    m_daily_loginDay = DayCounter(player);
    m_canlogin = CanClaim(player);
    MorvaExtensions::SetLocalizedSqlText(m_btnCollectLabel, Text("COLLECT_TEXT"), false, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_titleLabel, Text("DAILY_LOGIN_REWARDS_TEXT"), false, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_todayLoginRewardLabel, Text("TODAY_LOGIN_REWARD_TEXT"), false, nullptr);
    m_dailyLoginDict = CalendarTable();
    // Counter 5 with an open claim shows day 5; after that claim the counter is 6 and the claim
    // closed, so day 5 stays on show. A counter of 1 without an open claim gives day 0.
    day = m_canlogin ? m_daily_loginDay : m_daily_loginDay - 1;
    // A day the reward table has no reward for (the server's count past the table, zero or
    // below) is refused: one line, no day drawn and nothing to collect. Day 0 before the first
    // claim of a player who cannot claim is the calendar before its first day.
    const bool beforeFirst = !m_canlogin && day == 0;
    const bool inTable = RecordOf(m_dailyLoginDict, day) != nullptr;
    if (!inTable && !beforeFirst)
    {
        int32_t last = 0;
        for (int32_t d = 1; d <= MAX_DAY_NUM; ++d)
            if (RecordOf(m_dailyLoginDict, d))
                last = d;
        VantaEngine::Debug::LogWarning(Text("The daily login day " + std::to_string(m_daily_loginDay) +
                                            " is refused: the reward table has days 1 to " + std::to_string(last) +
                                            "; nothing can be collected"));
        // Changes the layer's own flag, which switches the collect button off; the player's stored
        // claim flag is untouched.
        m_canlogin = false;
    }
    if (Alive(m_dailyLoginDay))
    {
        Ref<String> dayText = SqlText::LoadSqlText(Text("DAY_TEXT"), nullptr);
        m_dailyLoginDay->set_text(inTable ? Text((dayText ? objrt::ToUtf8(dayText) : std::string()) + " " +
                                                 std::to_string(day))
                                          : String::Empty());
        VantaExtensions::GeneralExtensions::ConstraintSize(m_dailyLoginDay, 0, 0);
    }
    StartCoroutine(Ref<System::Collections::IEnumerator>(LoadUnitAssets()));
}

// Loads the units' assets before the cells are drawn, with the blocking object on and the collect
// button off meanwhile. InitDailyLoginData settles both afterwards, so each path through here has
// to reach it.
objrt::Coro DailyLoginLayerHandler::LoadUnitAssets()
{
    Ref<DailyLoginLayerHandler> self(this);
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<VantaEngine::GameObject> blocking = popups ? popups->get_Blocking() : nullptr;
    if (Alive(blocking))
        blocking->SetActive(true);
    if (Alive(m_collectButton))
        if (Ref<VantaEngine::Collider> collider = m_collectButton->GetComponent<VantaEngine::Collider>(); Alive(collider))
            collider->set_enabled(false);
    Ref<UnitAssetService::Ids> ids = objrt::New<UnitAssetService::Ids>();
    // Unit days alone are gathered here, and Contains keeps a unit that appears on two days from
    // being loaded twice.
    for (int32_t dayNumber = 1; dayNumber <= MAX_DAY_NUM; ++dayNumber)
        if (Ref<MDailyLoginReward> record = RecordOf(m_dailyLoginDict, dayNumber);
            record && record->get_RewardType() == DailyLoginRewardType::Unit && !ids->Contains(record->GetRewardID()))
            ids->Add(record->GetRewardID());
    Ref<UnitAssetService> units = UlviBase::Service::Get<UnitAssetService>();
    if (units && ids->get_Count() > 0)
        if (Ref<UnitAssetService::Tasks> tasks = units->generateListLoadTask(ids, 4, false))
        {
            Ref<UlviBase::ParallelTasks> all = objrt::New<UlviBase::ParallelTasks>(Ref<VantaEngine::RiziBehaviour>(this));
            for (int32_t i = 0; i < tasks->get_Count(); ++i)
                all->addTask(tasks->get_Item(i));
            all->Start();
            co_yield Ref<System::Object>(all->get_UntilDone());
        }
    InitDailyLoginData();
}

void DailyLoginLayerHandler::InitDailyLoginData()
{
    if (Alive(m_dailyHandler))
    {
        // The element order is the one DailyLoginItemHandler::SetData reads. The raw counter is
        // passed, not day, because cells tick the days below it: after day 5 is claimed, 6 ticks
        // days 1 to 5.
        auto data = objrt::Array<Ref<System::Object>>::New(2);
        (*data)[0] = m_dailyLoginDict;
        (*data)[1] = objrt::Box(m_daily_loginDay);
        // SetData precedes CreateList, since cells read the map and counter when they are set up.
        m_dailyHandler->SetData(data);
        m_dailyHandler->CreateList(m_dailyLoginDict ? m_dailyLoginDict->get_Count() : 0);
    }
    LoadTodayData();
    RefreshCollectButton();
    // Pairs with the switch-on in LoadUnitAssets; skipping it would leave the shared blocking
    // object active.
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        if (Ref<VantaEngine::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
            blocking->SetActive(false);
    VantaEngine::Debug::Log(Text("DailyLoginPopup ready"));
}

void DailyLoginLayerHandler::LoadTodayData()
{
    // Both lookups must succeed: the counter's day has to be in the table, and day supplies the
    // record shown. With a table of 30 days and a counter of 31, today's panel is left as it is.
    if (!RecordOf(m_dailyLoginDict, m_daily_loginDay))
        return;
    Ref<MDailyLoginReward> record = RecordOf(m_dailyLoginDict, day);
    if (!record)
        return;
    m_rewardQuantity = static_cast<uint32_t>(record->rq);
    m_description = Describe(record);
    switch (record->get_RewardType())
    {
    case DailyLoginRewardType::Item:
    case DailyLoginRewardType::Material:
    case DailyLoginRewardType::EvolutionMaterial:
    case DailyLoginRewardType::Unit: m_rewardID = record->GetRewardID(); break;
    default: break;
    }
    if (Ref<UITexture> icon = Alive(m_todayIconTexture) ? m_todayIconTexture->GetComponent<UITexture>() : nullptr;
        Alive(icon))
        switch (record->get_RewardType())
        {
        case DailyLoginRewardType::Gold: MorvaCommon::SetRewardIconTexture(icon, static_cast<REWARD_TYPE>(11), false); break;
        case DailyLoginRewardType::Diamonds: MorvaCommon::SetRewardIconTexture(icon, static_cast<REWARD_TYPE>(12), false); break;
        case DailyLoginRewardType::Energy: MorvaCommon::SetRewardIconTexture(icon, static_cast<REWARD_TYPE>(8), false); break;
        case DailyLoginRewardType::Shard: MorvaCommon::SetRewardIconTexture(icon, static_cast<REWARD_TYPE>(13), false); break;
        case DailyLoginRewardType::Item:
        case DailyLoginRewardType::Material:
        case DailyLoginRewardType::EvolutionMaterial: MorvaCommon::SetItemIconTexture(icon, record->GetRewardID(), false); break;
        case DailyLoginRewardType::Unit: MorvaCommon::SetUnitIconTexture(icon, record->GetRewardID(), false); break;
        default: break;
        }
    if (Alive(m_subTitleLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
            m_subTitleLabel, Text("POPUP_LOGINREWARD_TEXT"), false,
            DayArgument(day));
    if (Alive(m_dailyLoginDescription))
    {
        m_dailyLoginDescription->set_text(m_description);
        VantaExtensions::GeneralExtensions::ConstraintSize(m_dailyLoginDescription, 0, 0);
    }
}

// Collider and sprite both follow m_canlogin, so the button's look and whether it takes taps stay
// in step.
void DailyLoginLayerHandler::RefreshCollectButton()
{
    if (!Alive(m_collectButton))
        return;
    if (Ref<VantaEngine::Collider> collider = m_collectButton->GetComponent<VantaEngine::Collider>(); Alive(collider))
        collider->set_enabled(m_canlogin);
    if (Ref<UISprite> sprite = m_collectButton->GetComponentInChildren<UISprite>(); Alive(sprite))
        VantaExtensions::GeneralExtensions::SetSprite(
            sprite, Text(m_canlogin ? "btn_common_green_3Parts" : "btn_common_green_press_3Parts"), false, 0);
}

void DailyLoginLayerHandler::OnCollectButtonClicked(Ref<VantaEngine::GameObject> clicked)
{
    // Switched off at once, so that a second tap on the same object does not start another claim
    // while the first is under way.
    if (Alive(clicked))
        if (Ref<VantaEngine::Collider> collider = clicked->GetComponent<VantaEngine::Collider>(); Alive(collider))
            collider->set_enabled(false);
    // Calendar cells carry this component and the layer's button does not, which tells the two
    // senders apart.
    Ref<DailyLoginItemHandler> cell = Alive(clicked) ? clicked->GetComponent<DailyLoginItemHandler>() : nullptr;
    // The layer's own collect button carries no day: it claims today's reward, the one the
    // claim applies, so that its confirmation shows what was given.
    m_claimReward = Alive(cell) ? cell->get_Reward() : RecordOf(m_dailyLoginDict, m_daily_loginDay);
    // Nothing to collect (a day outside the reward table): no claim is sent.
    if (!m_claimReward)
        return RefreshCollectButton();
    StartCoroutine(Ref<System::Collections::IEnumerator>(ClaimFlow()));
}

// Sends the claim and acts on the answer. The player's counter and claim flag change after a
// successful answer and not before, so a failed claim leaves the day open for another try.
objrt::Coro DailyLoginLayerHandler::ClaimFlow()
{
    Ref<DailyLoginLayerHandler> self(this);
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<VantaEngine::GameObject> blocking = popups ? popups->get_Blocking() : nullptr;
    if (Alive(blocking))
        blocking->SetActive(true);
    // Kept before it is sent: a claim the server records gives its reward once, even when
    // its answer is lost or refused (the next daily-login check settles it).
    GameServerService::ClaimSent(m_daily_loginDay);
    Ref<UlviBase::HttpTask> task = UlviBase::Service::Get<GameServerService>()->ClaimDailyLoginReward(0, nullptr);
    if (task)
        co_yield task->get_UntilDone();
    if (Alive(blocking))
        blocking->SetActive(false);
    // A missing task gives a null response and ends in the failure branch.
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (response && response->IsSuccess())
    {
        GameServerService::ClaimAnswered(response->GetDecodedResponse());
        if (popups)
            popups->ShowDailyLoginConfirmPopup(
                m_claimReward, objrt::NewDelegate<UlviAction>([](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) {
                    if (Ref<PopupService> service = UlviBase::Service::Get<PopupService>())
                        service->CloseTopestAnimatedPopup(true, false);
                }),
                true);
        // Must come before InitDailyLoginList, because GetReward looks the record up by
        // m_daily_loginDay, which that call reads anew.
        GetReward();
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        // The two values belong together: claiming day 5 stores 6 and a closed claim, from which
        // InitDailyLoginList gets day 5 as the day shown.
        player->SetOtherData(Text(GameConstant::KEY_DAILY_LOGIN_DAY), objrt::Box(m_daily_loginDay + 1));
        player->SetOtherData(Text(GameConstant::KEY_DAILY_LOGIN_CAN), objrt::Box(objrt::Bool(false)));
        if (Ref<MainScreenSceneHandler> home = VantaEngine::Object::FindObjectOfType<MainScreenSceneHandler>();
            Alive(home))
            home->RefreshDailyLoginButton();
        InitDailyLoginList();
        AnalyticsManager::TrackDailyLoginClaim(player->GetCurrentLevel(), m_daily_loginDay);
    }
    else
    {
        // An answer without status data gets an UNKNOWN status, so the code below can read
        // status_no without a null test.
        Ref<UlviBase::ResponseStatus> status =
            response && response->status_data
                ? response->status_data
                : objrt::New<UlviBase::ResponseStatus>(UlviBase::StatusCode::UNKNOWN, Ref<String>());
        // An answer that came and could not be read is refused; only one that never came is
        // a lost connection. The log says which.
        const bool refused = AnswerFailure::IsRefused(response);
        VantaEngine::Debug::LogWarning(Text(AnswerFailure::LogLine("the daily login's claim", response)));
        // The server's own refusal of a second claim the same day says so, not that it cannot
        // be reached.
        if (!refused && static_cast<int32_t>(status->status_no) == kStatusClaimedToday)
        {
            if (popups)
                popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text("POPUP_DAILY_LOGIN_CLAIMED_TITLE"), nullptr),
                                             SqlText::LoadSqlText(Text("POPUP_DAILY_LOGIN_CLAIMED_TEXT"), nullptr),
                                             Text(""), true, nullptr, false);
        }
        else if ((refused || !PopupService::HandleErrorMessage(status)) && popups)
            popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text(AnswerFailure::TitleKey(refused)), nullptr),
                                         SqlText::LoadSqlText(Text(AnswerFailure::DescriptionKey(refused)), nullptr),
                                         Text(""), true, nullptr, false);
    }
    // After a failure m_canlogin is still what it was, so this gives the collect button back its
    // collider; after a success InitDailyLoginList has already read the closed claim.
    RefreshCollectButton();
    // Raised after failed claims too, so a listener cannot take it as proof of a reward.
    if (Ref<UlviAction> claimed = S().OnDailyLoginClaim)
        claimed->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

// Goes by the counter, not by m_claimReward: the tapped cell decides what the confirmation shows,
// the counter what is given.
void DailyLoginLayerHandler::GetReward()
{
    GameServerService::GiveDailyLoginReward(RecordOf(m_dailyLoginDict, m_daily_loginDay));
}

void DailyLoginLayerHandler::OnCloseClicked()
{
    // Clears the blocking object as well, since the popup may be closed while LoadUnitAssets or
    // ClaimFlow has it on.
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
    {
        if (Ref<VantaEngine::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
            blocking->SetActive(false);
        popups->CloseTopestAnimatedPopup(true, false);
    }
    if (Ref<UlviAction> closed = S().OnDailyLoginCloseEvent)
        closed->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DailyLoginLayerHandler, "", "DailyLoginLayerHandler")
{
    using T = game::DailyLoginLayerHandler;
    c.StaticField("OnDailyLoginClaim", &T::Statics::OnDailyLoginClaim, Public);
    c.StaticField("OnDailyLoginCloseEvent", &T::Statics::OnDailyLoginCloseEvent, Public);
    c.StaticField("OnDLCDownloadComplete", &T::Statics::OnDLCDownloadComplete, Private);
    // Registers the interface under which CheckResources hands this object to the downloader; the
    // four Virtual methods below are its callbacks.
    c.Implements<UlviBase::IMultiDownloader>();
    c.Field("m_dailyHandler", &T::m_dailyHandler, Public);
    c.Field("m_dailyLoginDay", &T::m_dailyLoginDay, Public);
    c.Field("m_dailyLoginDescription", &T::m_dailyLoginDescription, Public);
    c.Field("m_btnCollectLabel", &T::m_btnCollectLabel, Public);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_subTitleLabel", &T::m_subTitleLabel, Public);
    c.Field("m_todayLoginRewardLabel", &T::m_todayLoginRewardLabel, Public);
    c.Field("m_todayIconAtlas", &T::m_todayIconAtlas, Public);
    c.Field("m_todayIconTexture", &T::m_todayIconTexture, Public);
    c.Field("m_collectButton", &T::m_collectButton, Public);
    c.Field("m_daily_loginDay", &T::m_daily_loginDay, Private);
    c.Field("m_dailyLoginDict", &T::m_dailyLoginDict, Private);
    c.Field("m_description", &T::m_description, Private);
    c.Field("m_canlogin", &T::m_canlogin, Private);
    c.Field("day", &T::day, Private);
    c.Field("m_claimReward", &T::m_claimReward, Private);
    c.Field("m_retryCount", &T::m_retryCount, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
    c.Method("OnCollectButtonClicked", &T::OnCollectButtonClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
