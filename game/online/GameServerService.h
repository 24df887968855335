#pragma once
// The game's own client of the game server for what the base library's server
// service does not cover (daily login, bundles, news, achievements, the arena and
// its shop), and the daily-login check the boot scene starts once the player's
// data is fetched. Each operation queues one request whose path is joined to the
// base URL unchanged, with the player's information and the master-data versions
// in its body, and returns the task; none without network.
#include "game/base/Http.h"
#include "game/base/Records.h"
#include "game/base/Service.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "objrt/register.h"

namespace game
{
class MDailyLoginReward;
// The endpoint paths the base library's table does not hold.
class GameDomain : public System::Object
{
    OBJRT_CLASS(GameDomain, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    static objrt::Ref<System::String> get_GetShopBundleUrl() { return Text("base/shop/bundle/?"); }
    static objrt::Ref<System::String> get_GetNewsUrl() { return Text("base/news/listing/?"); }
    static objrt::Ref<System::String> get_GetMainAchievementUrl() { return Text("base/achievement/main/?"); }
    static objrt::Ref<System::String> get_GetAchievementClaimUrl() { return Text("/base/achievement/update/?"); }
    static objrt::Ref<System::String> get_GetArenaShopMainUrl() { return Text("/base/arena/shop_main/?"); }
    static objrt::Ref<System::String> get_GetArenaShopPurchaseUrl() { return Text("/base/arena/shop_purchase/?"); }
    static objrt::Ref<System::String> get_GetArenaShopReplenishUrl() { return Text("/base/arena/shop_replenish/?"); }

private:
    static objrt::Ref<System::String> Text(const char* path) { return System::String::NewUtf8(path); }
};

class GameServerService : public UlviBase::CSingleton
{
    OBJRT_CLASS(GameServerService, UlviBase::CSingleton)

public:
    using TaskRef = objrt::Ref<UlviBase::HttpTask>;
    using Action = objrt::Ref<UlviAction>;
    using Params = objrt::Ref<UlviBase::Dict>;

    void ctor() { UlviBase::CSingleton::ctor(); }

    TaskRef GetDailyLoginData(int32_t tag, Action callback);
    TaskRef ClaimDailyLoginReward(int32_t tag, Action callback);
    TaskRef GetEarlyBirdBundle(int32_t tag, Action callback);
    // Always for payment type 1.
    TaskRef GetShopBundleData(int32_t tag, Action callback);
    TaskRef GetServerNewsData(int32_t tag, Action callback);
    TaskRef GetServerAchievementData(int32_t tag, Action callback);
    TaskRef ClaimAchievement(Params parameters, int32_t tag, Action callback);
    TaskRef EnterMainArena(Params parameters, int32_t tag, Action callback);
    TaskRef EnterArena(int32_t tag, Action callback);
    TaskRef UpdateArenaFormation(Params parameters, int32_t tag, Action callback);
    TaskRef StartPVPBattle(int32_t tag, objrt::Ref<System::String> opponentKey, Action callback);
    TaskRef EndPVPBattle(Params parameters, int32_t tag, Action callback);
    TaskRef GetPVPRecord(int32_t tag, Action callback);
    TaskRef GetArenaFriendRanking(int32_t tag, Action callback);
    TaskRef GetArenaOverallRanking(int32_t tag, Action callback);
    TaskRef GetArenaRankingRewardList(int32_t tag, Action callback);
    TaskRef GetArenaBattleLogs(int32_t logType, int32_t tag, Action callback);
    TaskRef GetPVPShopData(int32_t tag, Action callback);
    TaskRef BuyPVPShopItem(int32_t tag, int32_t shopDataId, int32_t shopSlotId, Action callback);
    TaskRef ReplenishPVPShopData(int32_t tag, Action callback);

    // Asks the day of the player's daily-login cycle and whether today's reward
    // can be claimed, and keeps both in the player's other data (with
    // "HAS_LOGIN_DATA"). An answer without "login_day" writes nothing.
    objrt::Coro CheckDailyLogin();
    // Keeps a daily-login answer's day and claim in the player's other data; false,
    // nothing written, without "login_day". Values of other types raise as the
    // class library's conversions do.
    // The answer's "claim_day" (the server's day of the player's last recorded claim) settles
    // a claim the game sent without reading its answer (ClaimSent): a claim recorded since
    // gives the day's reward now, one not recorded is dropped (the claim is open again).
    static bool StoreDailyLogin(objrt::Ref<System::String> decoded);

    // The daily login's claim of a calendar day, kept in the player state (and written to
    // the device) before it is sent, so that the reward of a claim the server records is
    // given once even when its answer is lost or refused: by ClaimAnswered when the answer
    // is read, else by the next daily-login check (StoreDailyLogin).
    static void ClaimSent(int32_t day);
    // A claim's answer was read: the claim is settled, and the answer's "claim_day" kept.
    static void ClaimAnswered(objrt::Ref<System::String> decoded);
    // The calendar day of a claim sent and not settled; -1 when none.
    static int32_t UnsettledClaim();
    // Gives the player a daily-login reward: its quantity (doubled from the day's VIP
    // rank) of gold, gems, energy, passes, items, materials, shards, or one unit.
    static void GiveDailyLoginReward(objrt::Ref<game::MDailyLoginReward> record);

private:
    TaskRef Post(objrt::Ref<System::String> path, Params parameters, int32_t tag, Action callback);
};
}
