/*
 * Sends the game's requests to the server and keeps the daily-login state in step with the
 * answers. The request operations differ only in path and parameters, and go through Post, which
 * builds the URL and body and queues the task. CheckDailyLogin waits for one such task and hands
 * the decoded answer to StoreDailyLogin. A claim runs through two saved settings shared by the
 * static methods: ClaimSent notes the day before the request goes out, ClaimAnswered clears it
 * when the answer is read, and StoreDailyLogin settles whatever is still noted by comparing the
 * server's claim day with the last one seen.
 */
#include "game/online/GameServerService.h"

#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Endpoints.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Wire.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/ui/ConnectionRetry.h"
#include "game/ui/PopupService.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;
using TaskRef = GameServerService::TaskRef;
using Action = GameServerService::Action;
using Params = GameServerService::Params;
using UlviBase::UlviBaseDomain;

namespace
{
// Starts a new parameter set with a single pair; callers may add more to the returned set, as
// BuyPVPShopItem does. Values are objects, so integers must be boxed by the caller while a string
// reference goes in as it is.
Params One(const char* key, Ref<System::Object> value)
{
    auto set = objrt::New<UlviBase::Dict>();
    set->Add(String::NewUtf8(key), value);
    return set;
}

// The boolean a JSON value converts to: numbers other than 0 are true, texts
// must read "true" or "false" (FormatException otherwise).
bool ToBoolean(const Ref<System::Object>& value)
{
    // A null value counts as false instead of raising.
    if (!value)
        return false;
    if (value->klass() == objrt::ClassOf<objrt::Bool>())
        return objrt::Unbox<objrt::Bool>(value);
    // Doubles are compared before the integer conversion at the end, so a fraction such as 0.5
    // counts as true.
    if (value->klass() == objrt::ClassOf<double>())
        return objrt::Unbox<double>(value) != 0.0;
    if (Ref<String> text = value.As<String>())
        return objrt::fmt::ParseBoolean(text);
    return UlviBase::ToInt64(value, "can_login") != 0;
}

// The 32-bit integer a JSON value converts to (OverflowException out of range).
int32_t ToInt32(const Ref<System::Object>& value)
{
    int64_t wide = UlviBase::ToInt64(value, "login_day");
    // The value is read as 64 bits first so that the range can be tested: 2147483648 raises here
    // instead of wrapping to a negative day.
    if (wide < INT32_MIN || wide > INT32_MAX)
        objrt::ThrowOf<System::OverflowException>("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(wide);
}

// Saved settings of a daily-login claim sent and not yet settled (its calendar day, -1 when
// none) and of the server's day of the last claim the game has seen recorded: in the state
// on the device, so that a claim outlives the run that sent it.
constexpr const char* kClaimSent = "daily_login_claim_sent";
constexpr const char* kClaimSeen = "daily_login_claim_seen";
// Stands for a missing day both in an answer and in the saved settings, so any day the server
// reports from 0 up differs from it.
constexpr int64_t kNoClaimDay = -1;

// A saved setting of the player (kept with the state on the device); `fallback` when absent.
int64_t StateInteger(const Ref<GamePlayer>& player, const char* key, int64_t fallback)
{
    Ref<String> name = String::NewUtf8(key);
    int32_t value = 0;
    // A missing player, a missing settings table and an absent key all give the fallback, so
    // callers need no checks of their own.
    if (!player || !player->settings || !player->settings->TryGetValue(name, value))
        return fallback;
    return value;
}

// Settings hold 32-bit integers. A value outside that range is dropped without a word and the
// earlier setting stays, as happens when there is no player.
void SetStateInteger(const Ref<GamePlayer>& player, const char* key, int64_t value)
{
    if (player && value >= INT32_MIN && value <= INT32_MAX)
        player->SetSetting(String::NewUtf8(key), static_cast<int32_t>(value));
}

// The server's day of the last recorded claim in a daily-login answer; kNoClaimDay when
// the answer has none or it is not a whole number.
int64_t AnswerClaimDay(const Ref<UlviBase::Dict>& answer)
{
    Ref<String> key = String::NewUtf8("claim_day");
    if (!answer || !answer->ContainsKey(key))
        return kNoClaimDay;
    // A badly formed claim day must not stop the rest of the answer from being used, so a
    // conversion that raises is turned into "no day".
    try
    {
        return UlviBase::ToInt64(answer->get_Item(key), "claim_day");
    }
    catch (const objrt::ManagedException&)
    {
        return kNoClaimDay;
    }
}

// Looks up the reward of one day in the thirty-day table, whose keys are the day numbers as
// decimal text: day 3 is found under "3". Null when the table is not there or has no such day,
// which GiveDailyLoginReward accepts.
Ref<MDailyLoginReward> DailyReward(int32_t day)
{
    Ref<GameMetaManager> meta = GameUtility::GetMetaManager();
    auto table = meta ? meta->GetMetaTable<UlviBase::MetaTable<MDailyLoginReward>>("daily_login_thirty_day") : nullptr;
    Ref<MDailyLoginReward> record = nullptr;
    if (table && table->data)
        table->data->TryGetValue(String::NewUtf8(std::to_string(day)), record);
    return record;
}

// Writes the player state to the device now: a claim kept only in memory would be lost
// with the process.
void PersistState()
{
    // Either step may be missing, and then nothing is written and no error is raised.
    if (Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::S().s_instance)
        if (Ref<UlviBase::GameStateManager> saver = loader->get_GameStateManager())
            saver->PersistData();
}
}

// Adds the reward to the player in memory and marks the state dirty; writing it to the device is
// left to others. It keeps no note of what was given, so a second call gives the reward again, and
// guarding against that is up to the caller.
void GameServerService::GiveDailyLoginReward(Ref<MDailyLoginReward> record)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!record || !player)
        return;
    int32_t quantity = record->rq;
    // A threshold below 1 means the day has no VIP bonus. With a quantity of 50 and a threshold of
    // 2, rank 3 gets 100 and rank 1 gets 50.
    if (record->vb >= 1 && player->vip_rank >= record->vb)
        quantity *= 2;
    uint32_t id = record->GetRewardID();
    switch (record->get_RewardType())
    {
    case DailyLoginRewardType::Item:
    case DailyLoginRewardType::Material: player->AddItem(id, quantity); break;
    case DailyLoginRewardType::EvolutionMaterial: player->AddEvolutionItem(id, quantity); break;
    // The quantity is not passed on, so the VIP doubling has no effect on a unit.
    case DailyLoginRewardType::Unit: player->AddUnit(id, false, true); break;
    case DailyLoginRewardType::Diamonds: player->AddPremiumCurrency(quantity); break;
    case DailyLoginRewardType::Gold: player->AddGold(static_cast<uint32_t>(quantity)); break;
    case DailyLoginRewardType::Shard:
        player->AddUnitShard(id, quantity);
        // Shards are the one reward also reported to analytics, with the quantity after doubling.
        AnalyticsManager::trackUnitShard(id, static_cast<AnalyticsManager::AREA>(1), quantity);
        break;
    case DailyLoginRewardType::Energy: player->AddEnergy(quantity, false); break;
    case DailyLoginRewardType::MorvaPass: player->AddPass(static_cast<uint32_t>(quantity)); break;
    default: break;
    }
    player->set_IsDirty(true);
}

// Must run before the claim request is sent. The setting is changed first and then persisted, so
// that if the process ends while the request is under way the next run still finds the claim.
// Sending a second claim overwrites the first, as there is room for one day only.
void GameServerService::ClaimSent(int32_t day)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    SetStateInteger(player, kClaimSent, day);
    PersistState();
}

void GameServerService::ClaimAnswered(Ref<String> decoded)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    // The claim is cleared before the text is parsed, so an answer that raises while being parsed
    // does not leave the claim open for StoreDailyLogin to grant later.
    SetStateInteger(player, kClaimSent, -1);
    Ref<UlviBase::Dict> answer = decoded ? UlviBase::Json::Deserialize(decoded).As<UlviBase::Dict>() : nullptr;
    // Remembering this day keeps the next check from taking the same recorded claim for a new one.
    // An answer without a usable day leaves the last seen day as it was.
    if (const int64_t day = AnswerClaimDay(answer); day != kNoClaimDay)
        SetStateInteger(player, kClaimSeen, day);
}

// Days start at 1, so a saved 0 or a negative number reads as no claim.
int32_t GameServerService::UnsettledClaim()
{
    const int64_t day = StateInteger(GameUtility::GetGamePlayer(), kClaimSent, -1);
    return day >= 1 && day <= INT32_MAX ? static_cast<int32_t>(day) : -1;
}

// The path is appended to the base URL as text, so any slash between them has to come from one of
// the two. Null parameters are handed on to GetPostData, which builds the body either way. The
// callback goes to the HTTP service together with the tag, and the returned task may be null, so
// callers that use it must check.
TaskRef GameServerService::Post(Ref<String> path, Params parameters, int32_t tag, Action callback)
{
    Ref<String> url = String::NewUtf8(objrt::ToUtf8(UlviBaseDomain::get_GameServerBaseUrl()) + objrt::ToUtf8(path));
    Ref<String> body = UlviBase::UlviBaseUtilities::GetPostData(parameters, true, true, false);
    return UlviBase::Service::Get<UlviBase::HttpService>()->POST(url, body, tag, UlviBase::ServerType::UlviBase,
                                                                 callback, false, false, false);
}

TaskRef GameServerService::GetDailyLoginData(int32_t tag, Action callback)
{
    return Post(UlviBaseDomain::get_GetDailyLoginMainUrl(), nullptr, tag, callback);
}
// Only sends the request. The saved claim is not touched here: the caller runs ClaimSent
// beforehand and ClaimAnswered once the answer has been read.
TaskRef GameServerService::ClaimDailyLoginReward(int32_t tag, Action callback)
{
    return Post(UlviBaseDomain::get_GetDailyLoginClaimUrl(), nullptr, tag, callback);
}
TaskRef GameServerService::GetEarlyBirdBundle(int32_t tag, Action callback)
{
    return Post(UlviBaseDomain::get_GetEarlyBirdURL(), nullptr, tag, callback);
}
TaskRef GameServerService::GetShopBundleData(int32_t tag, Action callback)
{
    return Post(GameDomain::get_GetShopBundleUrl(), One("payment_type", objrt::Box(int32_t{1})), tag, callback);
}
TaskRef GameServerService::GetServerNewsData(int32_t tag, Action callback)
{
    return Post(GameDomain::get_GetNewsUrl(), nullptr, tag, callback);
}
TaskRef GameServerService::GetServerAchievementData(int32_t tag, Action callback)
{
    return Post(GameDomain::get_GetMainAchievementUrl(), nullptr, tag, callback);
}
TaskRef GameServerService::ClaimAchievement(Params parameters, int32_t tag, Action callback)
{
    return Post(GameDomain::get_GetAchievementClaimUrl(), parameters, tag, callback);
}
TaskRef GameServerService::EnterMainArena(Params parameters, int32_t tag, Action callback)
{
    return Post(UlviBaseDomain::get_GetMainArenaUrl(), parameters, tag, callback);
}
TaskRef GameServerService::EnterArena(int32_t tag, Action callback)
{
    return Post(UlviBaseDomain::get_GetArenaUrl(), nullptr, tag, callback);
}
TaskRef GameServerService::UpdateArenaFormation(Params parameters, int32_t tag, Action callback)
{
    return Post(UlviBaseDomain::get_SetArenaFormation(), parameters, tag, callback);
}
TaskRef GameServerService::StartPVPBattle(int32_t tag, Ref<String> opponentKey, Action callback)
{
    return Post(UlviBaseDomain::get_GetStartBattleUrl(), One("opponent_key", opponentKey), tag, callback);
}
TaskRef GameServerService::EndPVPBattle(Params parameters, int32_t tag, Action callback)
{
    return Post(UlviBaseDomain::get_GetEndBattleUrl(), parameters, tag, callback);
}
TaskRef GameServerService::GetPVPRecord(int32_t tag, Action callback)
{
    return Post(UlviBaseDomain::get_GetBattleRecordUrl(), nullptr, tag, callback);
}
TaskRef GameServerService::GetArenaFriendRanking(int32_t tag, Action callback)
{
    return Post(UlviBaseDomain::get_GetArenaFriendRankingUrl(), nullptr, tag, callback);
}
TaskRef GameServerService::GetArenaOverallRanking(int32_t tag, Action callback)
{
    return Post(UlviBaseDomain::get_GetArenaOverallRankingUrl(), nullptr, tag, callback);
}
TaskRef GameServerService::GetArenaRankingRewardList(int32_t tag, Action callback)
{
    return Post(UlviBaseDomain::get_GetRankingRewardListUrl(), nullptr, tag, callback);
}
TaskRef GameServerService::GetArenaBattleLogs(int32_t logType, int32_t tag, Action callback)
{
    return Post(UlviBaseDomain::get_GetArenaBattleLogUrl(), One("arena_battle_log_type", objrt::Box(logType)), tag,
                callback);
}
TaskRef GameServerService::GetPVPShopData(int32_t tag, Action callback)
{
    return Post(GameDomain::get_GetArenaShopMainUrl(), nullptr, tag, callback);
}
TaskRef GameServerService::BuyPVPShopItem(int32_t tag, int32_t shopDataId, int32_t shopSlotId, Action callback)
{
    // Both ids travel in the same set: the first pair creates it and the second is added before
    // the request is built.
    Params set = One("shop_data_id", objrt::Box(shopDataId));
    set->Add(String::NewUtf8("shop_slot_id"), objrt::Box(shopSlotId));
    return Post(GameDomain::get_GetArenaShopPurchaseUrl(), set, tag, callback);
}
TaskRef GameServerService::ReplenishPVPShopData(int32_t tag, Action callback)
{
    return Post(GameDomain::get_GetArenaShopReplenishUrl(), nullptr, tag, callback);
}

// Works in a fixed order: convert the answer's values, store them, settle an open claim, then
// remember the server's claim day. For example, with day 5 sent, a last seen claim day of 100 and
// an answer saying 101, the claim was recorded, so day 5's reward is given and 101 becomes the
// seen day. Had the answer said 100, nothing is given.
bool GameServerService::StoreDailyLogin(Ref<String> decoded)
{
    D::Warn(String::NewUtf8("Daily login json is " + objrt::ToUtf8(decoded)), false);
    Ref<UlviBase::Dict> answer = decoded ? UlviBase::Json::Deserialize(decoded).As<UlviBase::Dict>() : nullptr;
    Ref<String> dayKey = String::NewUtf8("login_day");
    if (!answer || !answer->ContainsKey(dayKey))
    {
        D::Error(String::NewUtf8("Daily login answer has no login_day"), false);
        return false;
    }
    Ref<String> canKey = String::NewUtf8("can_login");
    // Both conversions can raise, so they run before the first write and a bad value leaves the
    // player's data unchanged. A missing "can_login" counts as false.
    bool canLogin = answer->ContainsKey(canKey) && ToBoolean(answer->get_Item(canKey));
    int32_t day = ToInt32(answer->get_Item(dayKey));
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    player->SetOtherData(String::NewUtf8(GameConstant::KEY_DAILY_LOGIN_DAY), objrt::Box(day));
    player->SetOtherData(String::NewUtf8(GameConstant::KEY_DAILY_LOGIN_CAN), objrt::Box(canLogin));
    player->SetOtherData(String::NewUtf8("HAS_LOGIN_DATA"), objrt::Box(true));
    // A claim sent whose answer was never read: the server's record of claims says whether
    // it was granted.
    const int64_t claimDay = AnswerClaimDay(answer);
    if (const int32_t sent = UnsettledClaim(); sent >= 1)
    {
        const int64_t seen = StateInteger(player, kClaimSeen, kNoClaimDay);
        // Only a claim day that differs from the last seen one proves a new claim. Without a claim
        // day in the answer, the sent claim is treated as not recorded.
        if (claimDay != kNoClaimDay && claimDay != seen)
        {
            Ref<MDailyLoginReward> record = DailyReward(sent);
            // A null record is ignored here, and the log text below tells the two cases apart.
            GiveDailyLoginReward(record);
            VantaEngine::Debug::Log(String::NewUtf8(
                "The daily login's claim of day " + std::to_string(sent) +
                (record ? " was recorded by the server, its answer not read: its reward is given now"
                        : " was recorded by the server, its answer not read: the reward table has no such day")));
        }
        else
            VantaEngine::Debug::Log(String::NewUtf8("The daily login's claim of day " + std::to_string(sent) +
                                                    " was not recorded by the server: it can be claimed again"));
        // Cleared on both branches, so a later check cannot give the reward for this claim a
        // second time.
        SetStateInteger(player, kClaimSent, -1);
    }
    // Must come after the comparison above: stored earlier, the new day would equal the seen one
    // and a recorded claim would look unrecorded.
    if (claimDay != kNoClaimDay)
        SetStateInteger(player, kClaimSeen, claimDay);
    return true;
}

// Runs as a coroutine that is suspended until the request is done. It ends early, leaving the
// saved login data as it was, when no task could be queued or the request failed.
objrt::Coro GameServerService::CheckDailyLogin()
{
    TaskRef task = GetDailyLoginData(0, nullptr);
    if (!task)
        co_return;
    co_yield task->get_UntilDone();
    Ref<UlviBase::HttpResponse> response = task->get_Response();
    if (!response || !response->IsSuccess())
    {
        // A failure may come without a response or status, so an UNKNOWN status is made up to give
        // the popup service something to handle. The error is logged only when that service
        // reports it did not handle it.
        Ref<UlviBase::ResponseStatus> status =
            response && response->status_data
                ? response->status_data
                : objrt::New<UlviBase::ResponseStatus>(UlviBase::StatusCode::UNKNOWN, Ref<String>());
        if (!UlviBase::Service::Get<PopupService>()->HandleErrorMessage(status))
            D::Error(String::NewUtf8("Daily login Server called failed For url " +
                                     objrt::ToUtf8(task->get_RequestUri())),
                     false);
        co_return;
    }
    // The result can be ignored, since an answer without a day has already been logged there.
    StoreDailyLogin(response->GetDecodedResponse());
}
}

using namespace objrt::attrs;

// Exposes the paths as static properties with a getter and no setter.
OBJRT_REGISTER(game::GameDomain, "", "GameDomain")
{
    using T = game::GameDomain;
    c.Ctor(&T::ctor);
    c.Property("GetShopBundleUrl", &T::get_GetShopBundleUrl, nullptr, Public | Static);
    c.Property("GetNewsUrl", &T::get_GetNewsUrl, nullptr, Public | Static);
    c.Property("GetMainAchievementUrl", &T::get_GetMainAchievementUrl, nullptr, Public | Static);
    c.Property("GetAchievementClaimUrl", &T::get_GetAchievementClaimUrl, nullptr, Public | Static);
    c.Property("GetArenaShopMainUrl", &T::get_GetArenaShopMainUrl, nullptr, Public | Static);
    c.Property("GetArenaShopPurchaseUrl", &T::get_GetArenaShopPurchaseUrl, nullptr, Public | Static);
    c.Property("GetArenaShopReplenishUrl", &T::get_GetArenaShopReplenishUrl, nullptr, Public | Static);
}

OBJRT_REGISTER(game::GameServerService, "", "GameServerService")
{
    using T = game::GameServerService;
    c.Ctor(&T::ctor);
// The registered name is the C++ method name turned into text, so renaming a method also changes
// the name it is looked up by. The claim helpers and GiveDailyLoginReward are not registered and
// can be reached from C++ only.
#define GAME_SERVER_OPERATION(name) c.Method(#name, &T::name, Public);
    GAME_SERVER_OPERATION(GetDailyLoginData)
    GAME_SERVER_OPERATION(ClaimDailyLoginReward)
    GAME_SERVER_OPERATION(GetEarlyBirdBundle)
    GAME_SERVER_OPERATION(GetShopBundleData)
    GAME_SERVER_OPERATION(GetServerNewsData)
    GAME_SERVER_OPERATION(GetServerAchievementData)
    GAME_SERVER_OPERATION(ClaimAchievement)
    GAME_SERVER_OPERATION(EnterMainArena)
    GAME_SERVER_OPERATION(EnterArena)
    GAME_SERVER_OPERATION(UpdateArenaFormation)
    GAME_SERVER_OPERATION(StartPVPBattle)
    GAME_SERVER_OPERATION(EndPVPBattle)
    GAME_SERVER_OPERATION(GetPVPRecord)
    GAME_SERVER_OPERATION(GetArenaFriendRanking)
    GAME_SERVER_OPERATION(GetArenaOverallRanking)
    GAME_SERVER_OPERATION(GetArenaRankingRewardList)
    GAME_SERVER_OPERATION(GetArenaBattleLogs)
    GAME_SERVER_OPERATION(GetPVPShopData)
    GAME_SERVER_OPERATION(BuyPVPShopItem)
    GAME_SERVER_OPERATION(ReplenishPVPShopData)
    GAME_SERVER_OPERATION(CheckDailyLogin)
    c.Method("StoreDailyLogin", &T::StoreDailyLogin, Public | Static);
#undef GAME_SERVER_OPERATION
}
