#pragma once
// The boot scene. Awake starts the game's services, the splash music and the
// interface; once the splash ends (or the player taps the screen) the progress bar
// fades in and Configure opens the localized-text database, registers for remote
// notifications and configures the game loader, whose reports move the bar (master
// data 0-60 %, server 60-90 %). With the player data fetched the boot downloads the
// newer localized texts, checks every content file the game may need, downloads the
// missing ones ten at a time (one silent retry, then the player's, up to a limit)
// and hands the game to the tutorial service. Loader failures show the popup their
// status calls for. The scene also serves the first-run login and name steps and
// the resume or discard of an interrupted battle.
// GamePlayerHandler gives the player from the state file, or a new player in the
// starting state.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Downloader.h"
#include "game/base/GameLoader.h"
#include "game/content/MTFDownloader.h"
#include "game/data/player/GamePlayer.h"

namespace game
{
class FBResult;
class MEventStartData;
class UILabel;
class UISlider;

class GamePlayerHandler : public System::Object, public UlviBase::IGameState
{
    OBJRT_CLASS(GamePlayerHandler, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    // The record of the state file; a new player in the starting state when there
    // is no file, none for an empty one. A file that does not read raises ("Invalid
    // Data compression" for a damaged gzip stream).
    objrt::Ref<UlviBase::Player> GetPlayer() override;
};

class StartScene : public VantaEngine::RiziBehaviour,
                   public IMTFDownloader,
                   public UlviBase::IGameLoader,
                   public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(StartScene, VantaEngine::RiziBehaviour)

public:
    // Seconds of the progress bar's fade-in and of each wait after the content check.
    static constexpr float kBarFadeIn = 0.35f;
    static constexpr float kCheckWait = 0.5f;
    // The bar's speed: at least a tenth of its length per second; further behind its
    // target it closes kBarCatchUp of the gap per second, so that it keeps up with the
    // counts it shows (a download of 30 of 33 files is not shown at a few per cent).
    static constexpr float kBarSpeed = 0.1f;
    static constexpr float kBarCatchUp = 6.0f;

    struct Statics
    {
        objrt::Ref<UlviAction> OnFacebookLogin;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<StartScene>(); }

    objrt::Bool _userInitiatedSignIn;
    objrt::Ref<VantaEngine::GameObject> m_tapAnywhereGameObject;
    objrt::Ref<VantaEngine::GameObject> m_progressBar;
    objrt::Ref<UISlider> m_progressSlider;
    objrt::Ref<UILabel> m_progressText;
    objrt::Ref<UILabel> m_progressInfoText;
    objrt::Ref<UILabel> m_versionLabel;
    objrt::Ref<UILabel> m_serverLabel;
    objrt::Bool m_isConnectSuccess;
    objrt::Bool m_restoreAsked;  // the player pressed Restore in this run
    objrt::Ref<VantaEngine::GameObject> m_facebookBtn;
    objrt::Ref<VantaEngine::GameObject> m_playAsGuestBtn;
    objrt::Ref<UILabel> m_facebookBtnLabel;
    objrt::Ref<UILabel> m_playAsGuestLabel;
    objrt::Ref<System::String> m_currentSeverUrl;
    float m_targetProgress;
    objrt::Bool m_downloadStarted;
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    int32_t m_downloadTaskCnt;
    int32_t m_retryCount;
    objrt::Ref<GamePlayerHandler> m_playerHandler;
    // The handlers subscribed while enabled, kept to be removed again.
    objrt::Ref<System::Action<>> m_backHandler;
    objrt::Ref<UlviAction> m_splashHandler;
    objrt::Ref<UlviAction> m_debugOnHandler;
    objrt::Ref<UlviAction> m_debugOffHandler;
    objrt::Ref<UlviAction> m_tutorialUIHandler;

    // The base URLs of the game servers (settings of the build, ending in "/").
    static objrt::Ref<System::String> get_PROD_URL();
    static objrt::Ref<System::String> get_DEV_URL();
    static objrt::Ref<System::String> get_STAGE_URL();
    static objrt::Ref<System::String> get_DEV_BETA_URL();
    static void add_OnFacebookLogin(objrt::Ref<UlviAction> handler);
    static void remove_OnFacebookLogin(objrt::Ref<UlviAction> handler);

    void ctor();
    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void Update();
    void OnDestroy() {}
    void InitUI();
    // The debug server label, while debug mode is on.
    void ShowServerLabel();
    void SetScreenOrientation();
    void OnSplashDone(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void OnTapAnywhereClicked();
    objrt::Coro InitGame();
    void Configure();
    objrt::Coro CheckAndDownloadPrerequiredAssetsCoroutine();
    void InitializeGame();
    void LoadGame();
    void SetServer();
    void SetProgress(float value) { m_targetProgress = value; }
    void ResetProgressBar();
    void HideProgressBar();
    void EnablePlayButton(bool enable);
    void InitLocalizedText();
    void StartGameAfterServerSuccess();
    void EnterMainScene();
    void OnAndroidBackClicked();
    void OnDebugModeOn(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void OnDebugModeOff(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    // A tutorial sequence asks for the boot scene: handed to the current sequence.
    void onAssignTutorialUIHandler(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void OnDevClicked();
    void OnStageClicked();

    // The steps both boots take once the player data is fetched: the analytics
    // credentials and the login record, the state upload, the daily-login check on
    // the game-server service, the player's energy pool for its level and its
    // friends sent to the server.
    static void RunFetchedUserDataSteps();
    // Once per player: duplicate units become shards of their kind.
    static void ConvertDuplicateUnits(objrt::Ref<GamePlayer> player);

    // The loader's side.
    void CurrentProgress(UlviBase::GameLoadingStatus status) override;
    // Sets the saved game aside, forgets the device's account and loads again as a new player.
    static void StartNewGame();
    void LoadingFailed(UlviBase::GameLoadingStatus status, objrt::Ref<UlviBase::ResponseStatus> error) override;
    // The failure popups' buttons: restore the saved game from its cloud copy; load the
    // master data again (the loader retries its current step).
    void RestoreGameState();
    void RestoreMetaFiles();
    objrt::Ref<UlviBase::IGameState> GetGamePlayerHandler() override;
    objrt::Ref<System::String> GetClientAppKey() override;
    objrt::Ref<System::String> GetGameServerClientId() override;
    objrt::Ref<System::String> GetLogType() override;
    objrt::Ref<System::String> GetGameServerBaseUrl() override;
    objrt::Ref<System::Type> GetGameMetaManager() override;
    void StartGame() override;
    void SaveSocialDetails() override;
    void ShowPopup(UlviBase::StatusCode code) override;
    void GameInitializingProgress(UlviBase::GameLoadingStatus status, int32_t current, int32_t total) override;

    // The localized-text download and the content downloads.
    void MTFDownloadSuccess(objrt::Ref<System::String> path) override;
    void MTFDownloadFailed(objrt::Ref<System::String> error) override;
    void StartLocalizationDownload();
    objrt::Coro CheckDLC();
    void FinishDownloads();
    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                               objrt::Ref<System::String> path) override;
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www) override;
    void AllDownloadComplete(int32_t failCount) override;
    void DownloadProgress(int32_t completedCount, int32_t failedCount, int32_t totalCount) override;

    // The first-run login, terms and name steps.
    void InitTermsAndConditionUI();
    void OnTermsAndConditionClicked();
    void InitLoginUI();
    void DoFacebookLogin();
    void OnConnectFacebookClicked();
    void OnFacebookLoginComplete(objrt::Ref<FBResult> result);
    void OnPlayAsGuestClicked();
    void InitPlayerNameUI();
    void JumpToTutorialScene();
    void ClearSocialDetails();
    void FacebookLoginConfirm();
    void FacebookLoginCancel();

    // The resume or discard of an interrupted battle. The record and the server's
    // answer are outside data: a quest id that does not read as one, an answer that
    // is not an event start holding its current wave, are refused.
    static bool ReadQuestResume(objrt::Ref<UlviBase::Dict> record, uint32_t* questId);
    // {"event_type", "event_mission_id"}: the record's texts, null where not texts.
    static objrt::Ref<UlviBase::Dict> EventResumeRequest(objrt::Ref<UlviBase::Dict> record);
    static bool ReadEventStart(objrt::Ref<MEventStartData> start, std::string_view json);
    void ContinueEvent();
    void ContinueEventResponse(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void ClearEventData();
    void ContinueQuestBattle();
    void ClearQuestBattle();

private:
    void SetInfoText(objrt::Ref<System::String> text);
    void SelectAlly(const objrt::Ref<GamePlayer>& player, const objrt::Ref<UlviBase::Dict>& record);
    objrt::Ref<UlviBase::Dict> ResumeRecord(const char* subKey);
};
}
