#pragma once
// The daily login bonus layer: the reward of the day to claim next, its claim at the
// game server, the reward applied locally (doubled from the day's VIP rank), and the
// events the home screens hear.
#include "api/Behaviours.h"
#include "game/base/Downloader.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"

namespace game
{
class UILabel;
class GamePlayer;

class DailyLoginListHandler;

class DailyLoginLayerHandler : public VantaEngine::RiziBehaviour, public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(DailyLoginLayerHandler, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t MAX_DAY_NUM = 30;
    using RewardMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<MDailyLoginReward>>;

    struct Statics
    {
        // The resource check has ended.
        objrt::Ref<UlviAction> OnDLCDownloadComplete;
        // No arguments: the end of every claim attempt.
        objrt::Ref<UlviAction> OnDailyLoginClaim;
        // No arguments: the layer closed.
        objrt::Ref<UlviAction> OnDailyLoginCloseEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<DailyLoginLayerHandler>(); }

    objrt::Ref<DailyLoginListHandler> m_dailyHandler;
    objrt::Ref<UILabel> m_dailyLoginDay;
    objrt::Ref<UILabel> m_dailyLoginDescription;
    objrt::Ref<UILabel> m_btnCollectLabel;
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_subTitleLabel;
    objrt::Ref<UILabel> m_todayLoginRewardLabel;
    objrt::Ref<VantaEngine::GameObject> m_todayIconAtlas;
    objrt::Ref<VantaEngine::GameObject> m_todayIconTexture;
    objrt::Ref<VantaEngine::GameObject> m_collectButton;
    int32_t m_daily_loginDay;
    objrt::Ref<RewardMap> m_dailyLoginDict;
    uint32_t m_rewardQuantity;
    uint32_t m_rewardID;
    objrt::Ref<System::String> m_description;
    objrt::Bool m_canlogin;
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    int32_t day;
    objrt::Ref<MDailyLoginReward> m_claimReward;
    int32_t m_retryCount;

    void ctor();
    // Starts the check that the reward units' and items' files are on the device.
    void Awake();
    void OnEnable();
    void OnDisable();
    objrt::Coro CheckResources();
    void OnDLCComplete(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    // Whether the player state says a claim is open now ("daily_login_can").
    static bool ClaimOpen();
    // Reads the day counters, the captions and the reward table, then loads the
    // reward units' art before the calendar is filled.
    void InitDailyLoginList();
    objrt::Coro LoadUnitAssets();
    // Fills the calendar and the today panel; logs "DailyLoginPopup ready".
    void InitDailyLoginData();
    void LoadTodayData();
    // The collect button answers taps (and shows green) exactly while a claim is open.
    void RefreshCollectButton();
    // Today's panel text: "x", the short quantity, a line break and the type's word.
    static objrt::Ref<System::String> Describe(objrt::Ref<MDailyLoginReward> record);
    // The day the calendar shows for the player's counters: the day to claim, or the
    // day claimed last when no claim is open.
    static int32_t CurrentDay(objrt::Ref<GamePlayer> player);
    static objrt::Ref<MDailyLoginReward> RecordOfDay(objrt::Ref<RewardMap> map, int32_t dayNumber);
    // 9,999 | 10K | 250K | 12M | 150M.
    static objrt::Ref<System::String> DailyAmountFormat(uint32_t quantity);
    // The claim: server first; on success the reward and the counters change.
    void OnCollectButtonClicked(objrt::Ref<VantaEngine::GameObject> clicked);
    objrt::Coro ClaimFlow();
    // Applies the reward of the current day to the player.
    void GetReward();
    void OnCloseClicked();

    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                               objrt::Ref<System::String> path) override;
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader>, objrt::Ref<VantaEngine::WWW>) override {}
    void AllDownloadComplete(int32_t failCount) override;
    void DownloadProgress(int32_t, int32_t, int32_t) override {}
};
}
