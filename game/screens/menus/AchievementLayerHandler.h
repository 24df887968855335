#pragma once
// The achievements screen: one list type (the daily achievements or the one-time
// trophies), one row per achievement, claimable ones first, then those in progress,
// then the claimed ones, each group by master id. Before the rows are drawn the assets
// of every unit an achievement offers are fetched; a claim is sent to the game server,
// its reward applied to the player and the list rebuilt; the button of an unfinished
// achievement leads the home screen to where it is progressed.
#include "api/Behaviours.h"
#include "game/base/Downloader.h"
#include "game/plugins/UlviAction.h"
#include "game/screens/achievements/AchievementListHandler.h"
#include "objrt/coro.h"

namespace game
{
class AchievementData;
class UILabel;

// The lists of the achievements screen.
enum class ACHIEVEMENT_LIST_TYPE : int32_t
{
    DAILY = 0,
    REPEATABLE = 1,
    TROPHIES = 2,
    COUNT = 3,
};

// Orders two achievements of one sort key by their master ids (unsigned); two of
// different sort keys compare equal.
class SortAchievementByAchievementID : public System::Object
{
    OBJRT_CLASS(SortAchievementByAchievementID, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<AchievementData> a, objrt::Ref<AchievementData> b);
    // A stable sort of the list by Compare.
    static void Sort(objrt::Ref<AchievementListHandler::Achievements> list);
};

class AchievementLayerHandler : public VantaEngine::RiziBehaviour, public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(AchievementLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Achievements = AchievementListHandler::Achievements;
    struct Statics
    {
        // [the claimed AchievementData].
        objrt::Ref<UlviAction> OnAchievementClaim;
        // [the target id (uint for a cleared level, else int), the AchievementType].
        objrt::Ref<UlviAction> OnAchievementOnGoingClick;
        // []: the rows are drawn.
        objrt::Ref<UlviAction> OnAchievementListInitComplete;
        // []: the layer was closed.
        objrt::Ref<UlviAction> OnCloseAchievementPopupEvent;
        // []: the resource check ended with every asset present.
        objrt::Ref<UlviAction> OnDLCDownloadComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<AchievementLayerHandler>(); }

    objrt::Ref<AchievementListHandler> m_achievementListHandler;
    objrt::Ref<UILabel> m_LabelTitle;
    objrt::Ref<VantaEngine::GameObject> m_closeButton;
    objrt::Ref<Achievements> m_achievementList;
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    ACHIEVEMENT_LIST_TYPE m_currentList;
    int32_t m_retryCount;
    // The handlers as subscribed, so that OnDisable removes the same delegates.
    objrt::Ref<System::Action<>> m_onBack;
    objrt::Ref<UlviAction> m_onClaim;
    objrt::Ref<UlviAction> m_onGoing;
    objrt::Ref<UlviAction> m_onDLCComplete;

    void ctor();
    void Start() {}
    void InitLocalizedText() {}
    void OnEnable();
    void OnDisable();
    void Init(ACHIEVEMENT_LIST_TYPE listType);
    objrt::Coro CheckResources();
    // The master objects of every unit the achievements offer, first occurrence kept.
    static objrt::Ref<UlviBase::MetaObjectList> GetDownloadableObjectFromList(objrt::Ref<Achievements> list);
    void PopulateData(objrt::Ref<Achievements> list, ACHIEVEMENT_LIST_TYPE listType);
    void OnCloseBtnClicked();
    void OnClaimClick(Args args);
    void OnGoingClick(Args args);
    void OnDLCComplete(Args args);

    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                               objrt::Ref<System::String> text) override;
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader>, objrt::Ref<VantaEngine::WWW>) override {}
    void DownloadProgress(int32_t, int32_t, int32_t) override {}
    void AllDownloadComplete(int32_t failCount) override;

    objrt::Ref<AchievementListHandler> get_GetDailyAchievementList() { return m_achievementListHandler; }
    objrt::Ref<VantaEngine::GameObject> get_GetCloseButton() { return m_closeButton; }
};
}
