/*
 * Drives the boot from the end of the splash to the first playable scene, one callback handing on
 * to the next. InitGame calls Configure, which opens the text database and hands this scene to
 * GameLoader; the loader's reports move the progress bar and, once the player data is there, start
 * the localization download. Its success leads to CheckDLC, the asset downloads and
 * FinishDownloads, which resumes an interrupted quest battle or enters the tutorial checkpoint. A
 * failure can raise a popup whose button re-enters the chain. The phases share m_targetProgress,
 * which Update follows, and the downloads count their retries in m_retryCount.
 */
#include "game/online/StartScene.h"

#include "game/online/AnalyticsManager.h"

#include "game/base/D.h"

#include "api/Screen.h"
#include "api/YieldInstructions.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "api/services/PlayerPrefs.h"
#include "api/services/Time.h"
#include "game/base/AnalyticsFileManager.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/ManagedText.h"
#include "game/base/Response.h"
#include "game/base/WireCodec.h"
#include "game/base/server/ServerService.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/ResourceService.h"
#include "game/content/SqlText.h"
#include "game/content/Text.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/TableFile.h"
#include "game/data/records/EventRecords.h"
#include "game/debug/DebugButtonHanlder.h"
#include "game/online/FacebookHelper.h"
#include "game/online/GameServerService.h"
#include "game/online/SplashHandler.h"
#include "game/plugins/AppstoreManager.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/plugins/SqliteDatabase.h"
#include "game/base/Wire.h"
#include "game/plugins/UtilityBinding.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/StartSceneSeqState.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/ui/Extensions.h"
#include "game/ui/Fade.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::GameLoadingStatus;
using UlviBase::StatusCode;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

namespace
{
constexpr const char* kBgmSplash = "BGM_SPLASH";

Ref<String> Str(const char* text)
{
    return String::NewUtf8(text);
}

void Line(const std::string& text)
{
    VantaEngine::Debug::Log(String::NewUtf8(text));
}

std::string CodeName(StatusCode code)
{
    return objrt::ToUtf8(objrt::Box(code)->ToString());
}

// The localized text of a key (the key itself where the database lacks it).
Ref<String> Localized(const char* key)
{
    return LocalizationService::GetLocalizedText(Str(key), nullptr);
}

// Wraps a body without parameters as a UlviAction: the arguments of the call are dropped and the
// body is copied into the delegate, so it may run long after the method that made it has returned.
// Bodies must therefore capture by value, as the self Refs in the popup handlers do.
template <class F> Ref<UlviAction> Action(F body)
{
    return objrt::NewDelegate<UlviAction>([body](Args) { body(); });
}

// The fallback serves only a setting that is absent (null); one that is present but empty is
// returned as it is.
Ref<String> Setting(const char* name, const char* fallback)
{
    Ref<String> value = UlviBase::DeploymentSettings::Get(name);
    return value ? value : Str(fallback);
}

// Compares contents, not references; a null on either side, or on both, counts as different, so
// ShowServerLabel matches no server while the address is unset.
bool Same(const Ref<String>& a, const Ref<String>& b)
{
    return a && b && objrt::ToUtf8(a) == objrt::ToUtf8(b);
}

void PlaySplashMusic()
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(Str(kBgmSplash), 1.0f, 1.0f, 128);
}

Args OneArgument(Ref<System::Object> value)
{
    Args args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = value;
    return args;
}

// A string entry of a record; none when absent or not a string.
Ref<String> StringEntry(const Ref<UlviBase::Dict>& record, const char* key)
{
    Ref<System::Object> value = nullptr;
    if (!record || !record->TryGetValue(Str(key), value))
        return nullptr;
    return value.As<String>();
}
}

// Loads the saved player by undoing the layers of the state file in order: decryption, Base64,
// gzip, JSON, then FromDict on a new GamePlayer. Three outcomes are kept apart: no file gives a
// default player, an empty file gives null, and a file that fails at a layer raises.
Ref<UlviBase::Player> GamePlayerHandler::GetPlayer()
{
    std::string path = objrt::ToUtf8(UlviBase::GameStateManager::get_GameStatePath());
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        // StartNewGame relies on this branch: it moves the state file away, and the next load then
        // finds none and starts from the default script.
        Ref<GamePlayer> fresh = objrt::New<GamePlayer>();
        fresh->RunDefaultStateScript();
        return fresh;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open leaves the stream failed without eof. Its bytes are empty too, so
    // without this test it would pass for an empty file and give null instead of raising.
    if (!in.good() && !in.eof())
        objrt::ThrowOf<System::IO::IOException>(("Unable to read: " + path).c_str());
    if (bytes.empty())
        return nullptr;
    // A state that does not read raises to the loader, which reports it; no
    // partly read player is handed on.
    Ref<String> plain = VantaExtensions::EncryptionExtensions::Decrypt(String::NewUtf8(bytes));
    std::optional<std::string> packed = UlviBase::wire::FromBase64(objrt::ToUtf8(plain));
    if (!packed)
        objrt::ThrowFormat("The state file is not valid Base64.");
    std::optional<std::string> json = tablefile::Gunzip(*packed);
    if (!json)
        objrt::ThrowOf<System::Exception>("Invalid Data compression");
    Ref<UlviBase::Dict> dict = UlviBase::Json::Deserialize(std::string_view(*json)).As<UlviBase::Dict>();
    Ref<GamePlayer> read = objrt::New<GamePlayer>();
    read->FromDict(objrt::New<UlviBase::DictionaryExtended>(dict));
    return read;
}

// Servers.

Ref<String> StartScene::get_PROD_URL()
{
    return Setting("GameServerBaseUrl", "http://game.morva.invalid/");
}

Ref<String> StartScene::get_DEV_URL()
{
    return Setting("DevServerUrl", "http://dev.morva.invalid/");
}

Ref<String> StartScene::get_STAGE_URL()
{
    return Setting("StageServerUrl", "http://stage.morva.invalid/");
}

Ref<String> StartScene::get_DEV_BETA_URL()
{
    return Setting("DevBetaServerUrl", "http://devbeta.morva.invalid/");
}

void StartScene::add_OnFacebookLogin(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnFacebookLogin, handler);
}

void StartScene::remove_OnFacebookLogin(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnFacebookLogin, handler);
}

// Start-up.

void StartScene::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    // Starts true so that the first arrival of the player data is not logged as a retry;
    // LoadingFailed clears it when the Connect phase fails.
    m_isConnectSuccess = true;
}

// The services come first because InitUI and the sound calls below look them up through
// Service::Get. The scene then waits: nothing here starts the boot, which begins when the splash
// ends or the screen is tapped.
void StartScene::Awake()
{
    GameUtility::InitializeGameServices();
    InitUI();
    AnalyticsManager::Init();
    SetScreenOrientation();
    EnablePlayButton(false);
    // A tween of length 0 makes the bar transparent at once; InitGame fades it in.
    if (m_progressBar)
        VantaExtensions::GeneralExtensions::TweenAllAlpha(m_progressBar, 0.0f, 0.0f);
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->LoadSoundSettings();
    PlaySplashMusic();
    if (m_progressSlider)
        m_progressSlider->set_sliderValue(0.0f);
}

void StartScene::InitUI()
{
    m_currentSeverUrl = get_PROD_URL();
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(Str("ui_swoosh"), SoundOpt::None, false, 1.0f, 1.0f, 128);
    if (m_versionLabel)
        m_versionLabel->set_text(UtilityBinding::getBundleVersion());
    if (!m_serverLabel)
        return;
    m_serverLabel->set_enabled(false);
    ShowServerLabel();
}

// Matches run dev, staging, production, and the first one wins: if the settings gave dev and
// staging one address, the label would read "Server: Dev". An address that matches none of them
// leaves the old text on the label.
void StartScene::ShowServerLabel()
{
    if (!m_serverLabel || !DebugButtonHanlder::get_IsDebugMode())
        return;
    m_serverLabel->set_enabled(true);
    if (Same(m_currentSeverUrl, get_DEV_URL()))
        m_serverLabel->set_text(Str("Server: Dev"));
    else if (Same(m_currentSeverUrl, get_STAGE_URL()))
        m_serverLabel->set_text(Str("Server: Staging"));
    else if (Same(m_currentSeverUrl, get_PROD_URL()))
        m_serverLabel->set_text(Str("Server: Production"));
}

// Allows both landscape directions and no portrait one; the four flags are set before AutoRotation
// turns rotating on, so it starts with these limits.
void StartScene::SetScreenOrientation()
{
    using VantaEngine::Screen;
    Screen::set_autorotateToPortrait(false);
    Screen::set_autorotateToPortraitUpsideDown(false);
    Screen::set_autorotateToLandscapeRight(true);
    Screen::set_autorotateToLandscapeLeft(true);
    Screen::set_orientation(VantaEngine::ScreenOrientation::AutoRotation);
}

// The delegates are kept in members because OnDisable has to remove the same objects that were
// added here. Each body holds a Ref to the scene, so the pairing matters: a handler left in one of
// these events would go on calling a disabled scene.
void StartScene::OnEnable()
{
    Ref<StartScene> self(this);
    m_backHandler = objrt::NewDelegate<System::Action<>>([self]() { self->OnAndroidBackClicked(); });
    m_splashHandler = objrt::NewDelegate<UlviAction>([self](Args args) { self->OnSplashDone(args); });
    m_debugOnHandler = objrt::NewDelegate<UlviAction>([self](Args args) { self->OnDebugModeOn(args); });
    m_debugOffHandler = objrt::NewDelegate<UlviAction>([self](Args args) { self->OnDebugModeOff(args); });
    m_tutorialUIHandler = objrt::NewDelegate<UlviAction>([self](Args args) { self->onAssignTutorialUIHandler(args); });
    objrt::AddHandler(TutorialSeqState::S().onAssignUIHandler, m_tutorialUIHandler);
    PXUtilServiceManager::add_onAndroidBackClicked(m_backHandler);
    SplashHandler::add_OnSplashDone(m_splashHandler);
    DebugButtonHanlder::add_OnDebugModeOn(m_debugOnHandler);
    DebugButtonHanlder::add_OnDebugModeOff(m_debugOffHandler);
}

void StartScene::OnDisable()
{
    PXUtilServiceManager::remove_onAndroidBackClicked(m_backHandler);
    SplashHandler::remove_OnSplashDone(m_splashHandler);
    DebugButtonHanlder::remove_OnDebugModeOn(m_debugOnHandler);
    DebugButtonHanlder::remove_OnDebugModeOff(m_debugOffHandler);
    objrt::RemoveHandler(TutorialSeqState::S().onAssignUIHandler, m_tutorialUIHandler);
}

// Answers the tutorial's request for the screen it works on: the scene passes itself as the one
// argument to the current sequence. Without a service, a checkpoint or a sequence there is nobody
// to answer, and the call does nothing.
void StartScene::onAssignTutorialUIHandler(Args)
{
    Ref<TutorialService> tutorial = TutorialService::Registered();
    Ref<TutorialCPstate> checkpoint = tutorial ? tutorial->get_getCurrTutoCP() : nullptr;
    if (Ref<TutorialSeqState> sequence = checkpoint ? checkpoint->get_getCurSeq() : nullptr)
        sequence->assignMainUIHandler(OneArgument(Ref<System::Object>(this)));
}

void StartScene::Start()
{
    FacebookHelper::CallFBInit(nullptr);
}

// Moves the slider toward m_targetProgress and never back, since a value at or past the target
// ends the call. That is why ResetProgressBar must lower the slider as well as the target.
void StartScene::Update()
{
    if (!m_progressSlider)
        return;
    float value = m_progressSlider->get_sliderValue();
    if (value >= m_targetProgress)
        return;
    // With a gap of 0.5 and a kBarCatchUp * dt of 0.1, the catch-up rate gives 0.05 for the frame.
    // The kBarSpeed step takes over once it is the larger, so the bar still arrives instead of
    // creeping. The min with 1.0 keeps a long frame from adding more than the gap through the
    // catch-up rate.
    const float dt = VantaEngine::Time::get_deltaTime();
    // Not a fixed tenth a second: at that rate the bar stood near half when the boot
    // moved on (the phases and downloads report faster than it fills). It moves at the
    // larger of kBarSpeed a second and kBarCatchUp times the gap a second.
    value += std::max(kBarSpeed * dt, (m_targetProgress - value) * std::min(1.0f, kBarCatchUp * dt));
    m_progressSlider->set_sliderValue(value);
    // The slider may pass the target by a frame's step; the label stops at 100.
    if (m_progressText)
    {
        // Truncated, not rounded: 0.456 shows 45%, and 100% appears only once the slider has
        // reached 1.
        int32_t percent = std::min(100, static_cast<int32_t>(std::trunc(m_progressSlider->get_sliderValue() * 100.0f)));
        m_progressText->set_text(String::NewUtf8(std::to_string(percent) + "%"));
    }
}

void StartScene::OnSplashDone(Args)
{
    StartCoroutine(Ref<System::Collections::IEnumerator>(InitGame()));
}

void StartScene::OnTapAnywhereClicked()
{
    StartCoroutine(Ref<System::Collections::IEnumerator>(InitGame()));
}

// Can run twice at once, from the splash's end and from a tap. m_downloadStarted is therefore
// tested after the wait and set with no yield in between: coroutines take turns, so the first one
// past the wait runs Configure and the other leaves.
objrt::Coro StartScene::InitGame()
{
    SetInfoText(String::Empty());
    m_targetProgress = 0.0f;
    if (m_progressBar)
        VantaExtensions::GeneralExtensions::TweenAllAlpha(m_progressBar, 1.0f, kBarFadeIn);
    // Configure works without yielding, so the fade is given its full length first; otherwise the
    // bar could stand still half shown.
    co_yield objrt::New<VantaEngine::WaitForSeconds>(kBarFadeIn);
    // A second start (the splash's end and a tap) only fades the bar in again.
    if (m_downloadStarted)
        co_return;
    m_downloadStarted = true;
    // The boot goes on by itself from here: no tap is asked for any more.
    if (m_tapAnywhereGameObject)
        m_tapAnywhereGameObject->SetActive(false);
    Configure();
}

// Prepares fonts, language and texts, opens the text database and then starts InitializeGame
// through a coroutine. The order matters: the language setting is loaded before the basic texts
// are read, and the database is checked before the loader starts.
void StartScene::Configure()
{
    UlviBase::Service::Get<LocalizationService>()->LoadFontsFromDisk();
    UlviBase::Service::Get<SqlText>()->LoadLanguageSetting();
    // The basic text table: the connection and session popups, the inbox's time left,
    // the social helper's errors and the FAQ show it. The server buttons configure
    // again; the table read by the first call stays.
    if (game::Text::Size() == 0)
        game::Text::LoadBasicLocalizedTextFromDisk();
    Line("StartScene Configure() called");
    Ref<String> db = Str(GameConstant::SQLITE_DB_FILE_NAME);
    SqlText::ConfigureDb(db);
    try
    {
        // Probes the database with one known key, so a file that cannot be read shows up here,
        // where it can be replaced, and not at a later lookup.
        SqlText::CheckDBConnection(Str(LocalizationConstant::START_TEXT));
    }
    catch (const objrt::ManagedException& e)
    {
        Ref<SqliteException> rejected = Ref<System::Exception>(e.Object()).As<SqliteException>();
        // Only a SqliteException points at the file; another managed exception goes on to the
        // caller and the database is left in place.
        if (!rejected)
            throw;
        // A database file the library rejects is made again from the shipped one.
        D::Warn(objrt::text::Concat(Str("Sqlite Exception catched "), rejected->get_Message()), false);
        std::error_code error;
        // The error_code form keeps a failed or needless removal from throwing; ConfigureDb is
        // called again either way.
        std::filesystem::remove(objrt::ToUtf8(VantaEngine::Application::get_persistentDataPath()) + "/" +
                                    GameConstant::SQLITE_DB_FILE_NAME,
                                error);
        SqlText::ConfigureDb(db);
    }
    GameUtility::RegisterForPushNotification();
    StartCoroutine(Ref<System::Collections::IEnumerator>(CheckAndDownloadPrerequiredAssetsCoroutine()));
}

objrt::Coro StartScene::CheckAndDownloadPrerequiredAssetsCoroutine()
{
    InitializeGame();
    co_yield nullptr;
}

void StartScene::InitializeGame()
{
    // HttpTask's two statics are filled before the loader is configured, so that a request made by
    // the loader finds them.
    UlviBase::HttpTask::S().security_salt = GameConstant::get_SECURITY_SALT();
    UlviBase::HttpTask::S().e_token = GameConstant::get_ENCRYPTION_SALT();
    if (!m_playerHandler)
        m_playerHandler = objrt::New<GamePlayerHandler>();
    UlviBase::GameLoader::get_Instance()->Configure(Ref<UlviBase::IGameLoader>(this));
    VantaEngine::Screen::set_sleepTimeout(-1);
    if (Ref<UlviBase::GameStateManager> saver = GameUtility::GetGameStateManager())
        saver->get_UBDefault()->publisher_id = Str("JP");
    AppstoreManager::loadTransactionHistory();
}

void StartScene::LoadGame()
{
    StartCoroutine(Ref<System::Collections::IEnumerator>(CheckAndDownloadPrerequiredAssetsCoroutine()));
}

void StartScene::SetServer()
{
    m_currentSeverUrl = get_PROD_URL();
}

// Target, slider and label go back together. Update does not touch the label while the slider
// stands at its target, so 0% has to be written here.
void StartScene::ResetProgressBar()
{
    m_targetProgress = 0.0f;
    if (m_progressSlider)
        m_progressSlider->set_sliderValue(0.0f);
    if (m_progressText)
        m_progressText->set_text(Str("0%"));
}

void StartScene::HideProgressBar()
{
    if (m_progressBar)
        m_progressBar->SetActive(false);
}

void StartScene::EnablePlayButton(bool enable)
{
    if (enable)
        InitLocalizedText();
    if (m_facebookBtn)
        m_facebookBtn->SetActive(enable);
    if (m_playAsGuestBtn)
        m_playAsGuestBtn->SetActive(enable);
}

void StartScene::InitLocalizedText()
{
    // Shared by both buttons: looks the key up, falls back to the English caption, and fits the
    // label only after its text is set, since the fit depends on the text.
    auto caption = [](const Ref<UILabel>& label, const char* key, const char* fallback) {
        if (!label)
            return;
        Ref<String> text = Localized(key);
        // A missing text comes back as its key.
        if (game_text::IsEmpty(text) || objrt::ToUtf8(text) == key)
            text = Str(fallback);
        label->set_text(text);
        VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 1);
    };
    caption(m_facebookBtnLabel, LocalizationConstant::CONNECT_FACEBOOK_TEXT, "Connect to Facebook");
    caption(m_playAsGuestLabel, LocalizationConstant::PLAY_AS_GUEST_TEXT, "Play as Guest");
}

void StartScene::SetInfoText(Ref<String> text)
{
    if (!m_progressInfoText)
        return;
    m_progressInfoText->set_text(text);
    VantaExtensions::GeneralExtensions::ConstraintSize(m_progressInfoText, 0, 1);
}

void StartScene::EnterMainScene()
{
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        scenes->EnterMainScreen(true);
}

void StartScene::OnAndroidBackClicked()
{
    PXUtilServiceManager::MinimizeApp();
}

void StartScene::OnDebugModeOn(Args)
{
    // Only the server label: the chosen server and the sounds stay as they are.
    ShowServerLabel();
}

void StartScene::OnDebugModeOff(Args)
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->DestroyDebugInfo();
}

// The choice is written to PlayerPrefs only in debug mode; otherwise it lasts as long as this
// scene. Configure then runs the start-up again in spite of m_downloadStarted, which guards only
// InitGame.
void StartScene::OnDevClicked()
{
    if (DebugButtonHanlder::get_IsDebugMode())
    {
        VantaEngine::PlayerPrefs::SetString(Str("curr-server"), Str(GameConstant::KEY_DEV_SERVER));
        VantaEngine::PlayerPrefs::Save();
    }
    m_currentSeverUrl = get_DEV_URL();
    Configure();
}

void StartScene::OnStageClicked()
{
    if (DebugButtonHanlder::get_IsDebugMode())
    {
        VantaEngine::PlayerPrefs::SetString(Str("curr-server"), Str(GameConstant::KEY_QA_SERVER));
        VantaEngine::PlayerPrefs::Save();
    }
    m_currentSeverUrl = get_STAGE_URL();
    Configure();
}

// The loader's reports.

void StartScene::GameInitializingProgress(GameLoadingStatus status, int32_t current, int32_t total)
{
    // A phase's last step is its progress line; the steps before it are detail lines.
    const std::string progress = "Start Scene GameInitializingProgress Current Count = " + std::to_string(current) +
                                 " Total Count = " + std::to_string(total);
    if (current >= total)
        Line(progress);
    else
        VantaEngine::Debug::LogDetail(String::NewUtf8(progress));
    // Reaching the last step of the None phase is what starts LoadGame; for the later phases this
    // method only moves the bar and its text.
    if (status == GameLoadingStatus::None && current == total)
        UlviBase::GameLoader::get_Instance()->LoadGame();
    // A total of 0 reports nothing to measure: the bar stays.
    float share = total > 0 ? static_cast<float>(current) / static_cast<float>(total) : 0.0f;
    // The first two phases fill 0 to 60 percent: step 1 of 2 gives a share of 0.5 and a target of
    // 0.5 * 60 / 100 = 0.30.
    if (status == GameLoadingStatus::None || status == GameLoadingStatus::Configured)
    {
        const char* dots = Same(m_currentSeverUrl, get_PROD_URL()) ? "..." : "..";
        SetInfoText(objrt::text::Concat(Localized("INIT_GAME_TEXT"), Str(dots)));
        if (total > 0)
            m_targetProgress = share * 60.0f / 100.0f;
    }
    else if (status == GameLoadingStatus::GetTime || status == GameLoadingStatus::Login ||
             status == GameLoadingStatus::Connect)
    {
        // The connection phases take the stretch from 60 to 90 percent: step 1 of 2 gives (0.5 *
        // 30 + 60) / 100 = 0.75, and a finished phase 0.90. MTFDownloadSuccess sets the same 0.9,
        // so the bar goes on from there. Each of the three statuses uses the whole stretch, so the
        // target may fall back between them; the bar then waits, as Update does not lower it.
        SetInfoText(objrt::text::Concat(Localized("CONNECTING_TO_SERVER_TEXT"), Str("...")));
        if (total > 0)
            m_targetProgress = (share * 30.0f + 60.0f) / 100.0f;
    }
}

// Runs each time Fetched_User_Data is reported, so a connection that succeeds on a retry goes
// through these steps again. The state saver, the game server and the player are each skipped when
// absent.
void StartScene::RunFetchedUserDataSteps()
{
    UlviBase::Analytics::AnalyticsFileManager::GetS3AuthenticationDetails(false);
    AnalyticsManager::trackLogin();
    AnalyticsManager::trackPlayerLevel();
    AnalyticsManager::trackTotalFriend();
    D::Warn(Str(" ============== Connect Success ================="), false);
    if (Ref<UlviBase::GameStateManager> saver = GameUtility::GetGameStateManager())
        saver->PostGameStateOnS3WithoutAdditionalConditions();
    if (Ref<GameServerService> gameServer = UlviBase::Service::Get<GameServerService>())
        gameServer->StartCoroutine(gameServer->CheckDailyLogin());
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
    {
        // The energy pool is sized for the player's level once connected.
        player->SetConfiguration();
        // The friends added and deleted here go to the server, then the requests
        // and the strangers come back.
        player->updateSocialData();
    }
}

void StartScene::ConvertDuplicateUnits(Ref<GamePlayer> player)
{
    // A state from before one record per kind holds duplicates: they become
    // shards of the kind, once per player.
    if (!player || player->GetDuplicateUnitCompleteStatus())
        return;
    D::Warn(Str("[StartScene] - Removing duplicate unit, giving unit shards for the first time!"), true);
    // The status is set after the shards are given: if giving them raised, the player would stay
    // unmarked and be converted at the next start.
    player->GiveDuplicateUnitShard();
    player->SetDuplicateUnitCompleteStatus();
}

void StartScene::CurrentProgress(GameLoadingStatus status)
{
    Line("Start Scene........ CurrentProgress called for status code " +
         objrt::ToUtf8(objrt::Box(status)->ToString()));
    if (status != GameLoadingStatus::Fetched_User_Data)
        return;
    RunFetchedUserDataSteps();
    // A retry after a failed connection that reaches the player data goes on.
    if (!m_isConnectSuccess)
    {
        Line("StartScene: the connection succeeded on a retry");
        m_isConnectSuccess = true;
    }
    // StartLocalizationDownload needs the config data for its address and file name; without it,
    // or without a network, the download is not begun here.
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable() || !UlviBase::UlviBaseUtilities::getConfigData())
        return;
    StartLocalizationDownload();
}

void StartScene::StartNewGame()
{
    // The old saved game stays beside the new one; the device forgets the account.
    const std::string path = objrt::ToUtf8(UlviBase::GameStateManager::get_GameStatePath());
    // With a path of state.dat the old game becomes state.dat.bk. A rename replaces an existing
    // target, so an earlier .bk gives way to the newer one.
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        std::filesystem::rename(path, path + ".bk", ec);
    if (ec)
        VantaEngine::Debug::LogError(String::NewUtf8("The saved game cannot be set aside: " + ec.message()));
    // The account goes from both places, the device's store and the saver's UB_DEFAULT block,
    // before LoadGame is called, so the loader starts without the old identity.
    game::UtilityBinding::deletePlayerKey();
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    if (Ref<game::UB_DEFAULT> block = loader->get_GameStateManager()->get_UBDefault())
    {
        block->player_key = nullptr;
        block->server_identifier = nullptr;
    }
    Line("StartScene: a new game for a new account");
    // Back to the first status, so that LoadGame begins from the start and not from the status in
    // which the failure left it.
    loader->m_loadingStatus = UlviBase::GameLoadingStatus::None;
    loader->LoadGame();
}

void StartScene::RestoreGameState()
{
    // Set before the request, so a second GAME_STATE_NOT_LOADED finds it and LoadingFailed offers
    // a new game next to another restore.
    m_restoreAsked = true;
    UlviBase::GameLoader::get_Instance()->get_GameStateManager()->RestoreGameStateFromS3();
}

void StartScene::RestoreMetaFiles()
{
    UlviBase::GameLoader::get_Instance()->retry();
}

// Chooses the popup by the error code; the phase in status matters only at the end, where it
// decides m_isConnectSuccess. PROMPT_UPDATE and codes without a case show nothing here, apart from
// INVALID_PLAYER_KEY, which is handled after the switch.
void StartScene::LoadingFailed(GameLoadingStatus status, Ref<UlviBase::ResponseStatus> error)
{
    // A report without an error counts as UNKNOWN and gets the connection popup with its retry
    // button. In the MAINTANCE_MODE case error is therefore never null.
    StatusCode code = error ? error->status_no : StatusCode::UNKNOWN;
    D::Error(String::NewUtf8("Loading Failed Error code = " + CodeName(code)), false);
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    // Captures by reference, which holds only because it is called before this method returns; the
    // action handed to the popup outlives it and brings its own captures.
    auto inform = [&](const char* title, const char* message, const char* button, Ref<UlviAction> action) {
        if (popups)
            popups->ShowGeneralInfoPopup(Str(title), Str(message), Str(button), true, action, true);
    };
    auto retry = [] { return Action([] { UlviBase::GameLoader::get_Instance()->retry(); }); };
    switch (code)
    {
    case StatusCode::GAME_STATE_NOT_LOADED:
    {
        Ref<StartScene> self(this);
        auto restore = Action([self] { self->RestoreGameState(); });
        // After a restore that failed: say so, and offer a new game beside another try.
        if (m_restoreAsked && popups)
            popups->ShowGeneralConfirmPopup(Str("POPUP_ERROR_TEXT"), Str("POPUP_RESTORE_FAILED_TEXT"),
                                            Str("POPUP_NEW_GAME_TEXT"), Str("POPUP_RESTORE_TEXT"),
                                            Action([] { StartNewGame(); }), restore, true, true);
        else
            inform("POPUP_ERROR_TEXT", "POPUP_GAMESTATE_ERROR_TEXT", "POPUP_RESTORE_TEXT", restore);
        break;
    }
    case StatusCode::META_DATA_NOT_LOADED:
    {
        Ref<StartScene> self(this);
        inform("POPUP_ERROR_TEXT", "POPUP_DOWNLOAD_FAILED_TEXT", "POPUP_DOWNLOAD_TEXT",
               Action([self] { self->RestoreMetaFiles(); }));
        break;
    }
    case StatusCode::FORCE_UPDATE:
        PopupService::ForceUpdateRequired(nullptr);
        break;
    case StatusCode::PROMPT_UPDATE:
        break;
    case StatusCode::CONNECTION_PROBLEM:
    case StatusCode::UNKNOW_ERROR:
    case StatusCode::UNKNOWN:
        inform("POPUP_CONNECTION_ERROR_TEXT", "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT", "POPUP_RETRY_TEXT", retry());
        break;
    case StatusCode::MAINTANCE_MODE:
        PopupService::HandleErrorMessage(error);
        break;
    default:
        break;
    }
    if (code == StatusCode::INVALID_PLAYER_KEY)
    {
        // The server no longer knows the account the saved game belongs to: the
        // loader does not log in again by itself, so the popup offers a new game.
        VantaEngine::Debug::LogWarning(String::NewUtf8(
            "The game server does not know this player's account (its data may have been reset). A new game "
            "keeps the saved game as " +
            objrt::ToUtf8(UlviBase::GameStateManager::get_GameStatePath()) + ".bk."));
        inform("POPUP_ERROR_TEXT", "POPUP_ACCOUNT_UNKNOWN_TEXT", "POPUP_NEW_GAME_TEXT", Action([] { StartNewGame(); }));
    }
    // Only a failed Connect phase clears the flag; CurrentProgress sets it again when the player
    // data arrives.
    if (status == GameLoadingStatus::Connect)
        m_isConnectSuccess = false;
}

void StartScene::ShowPopup(StatusCode code)
{
    Line("StartScene ShowPopup called and Error code is " + CodeName(code));
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    switch (code)
    {
    case StatusCode::FORCE_UPDATE:
        PopupService::ForceUpdateRequired(nullptr);
        break;
    case StatusCode::GAME_STATE_RESET:
        PopupService::BetaUpdate(nullptr);
        break;
    case StatusCode::PLAYING_FROM_OTHER_DEVICE:
        if (popups)
            popups->ShowGeneralInfoPopup(Str("POPUP_PLAYING_FROM_OTHER_DEVICE_TITLE"),
                                         Str("POPUP_PLAYING_FROM_OTHER_DEVICE_TEXT"), Str("OK_TEXT"), false,
                                         Action([] { UlviBase::GameLoader::get_Instance()->MigrateDevice(); }), true);
        break;
    case StatusCode::SOCIAL_ALREADY_BOUND:
        if (popups)
        {
            // Yes leads to MigrateSocial through FacebookLoginConfirm, no logs out of Facebook
            // through FacebookLoginCancel; both tell the OnFacebookLogin listeners.
            Ref<StartScene> self(this);
            popups->ShowGeneralConfirmPopup(
                Str("POPUP_SOCIAL_ALREADY_BOUND_TITLE"), Str("POPUP_SOCIAL_ALREADY_BOUND_TEXT"),
                Str("POPUP_SOCIAL_ALREADY_BOUND_YES_BUTTON"), Str("POPUP_SOCIAL_ALREADY_BOUND_NO_BUTTON"),
                Action([self] { self->FacebookLoginConfirm(); }), Action([self] { self->FacebookLoginCancel(); }),
                false, true);
        }
        break;
    default:
        break;
    }
}

// A new handler per call is enough, since GetPlayer works from the state file alone and keeps
// nothing in the handler.
Ref<UlviBase::IGameState> StartScene::GetGamePlayerHandler()
{
    return objrt::New<GamePlayerHandler>();
}

Ref<String> StartScene::GetClientAppKey()
{
    return UlviBase::DeploymentSettings::Get("ClientAppKey");
}

Ref<String> StartScene::GetGameServerClientId()
{
    return GameConstant::get_MORVA_CLIENT_KEY();
}

Ref<String> StartScene::GetLogType()
{
    return Str("test-log");
}

Ref<String> StartScene::GetGameServerBaseUrl()
{
    return get_PROD_URL();
}

Ref<System::Type> StartScene::GetGameMetaManager()
{
    return objrt::TypeOf<GameMetaManager>();
}

void StartScene::SaveSocialDetails()
{
    FacebookHelper::SaveSocialDetails();
}

// The downloads.

void StartScene::StartLocalizationDownload()
{
    Ref<ConfigData> config = UlviBase::UlviBaseUtilities::getConfigData();
    // Also entered from the retry button of MTFDownloadFailed, where CurrentProgress has not just
    // checked the config, so it is tested again.
    if (!config)
        return;
    Ref<MTFDownloader> downloader = objrt::New<MTFDownloader>();
    downloader->SetDelegate(Ref<IMTFDownloader>(this));
    StartCoroutine(Ref<System::Collections::IEnumerator>(
        downloader->CheckAndDownloadLocalization(config->dlc_base_url, config->localization_file_name)));
}

void StartScene::MTFDownloadSuccess(Ref<String>)
{
    m_targetProgress = 0.9f;
    StartCoroutine(Ref<System::Collections::IEnumerator>(CheckDLC()));
}

void StartScene::MTFDownloadFailed(Ref<String> error)
{
    // The popup says only that the texts did not come; the failure's own reason (a refused
    // connection, a damaged file) would be lost without this line, so it reaches the console
    // whatever the game's log level.
    VantaEngine::Debug::LogError(objrt::text::Concat(String::NewUtf8("The localized texts were not downloaded: "),
                                                     error ? error : String::NewUtf8("no reason given")));
    Ref<StartScene> self(this);
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowGeneralInfoPopup(Str("MTF_DOWNLOAD_FAIL_TITLE_TEXT"), Str("MTF_DOWNLOAD_FAIL_DESC_TEXT"),
                                     Str("RETRY_TEXT"), true, Action([self] { self->StartLocalizationDownload(); }),
                                     true);
}

// Finds out which asset files are missing and downloads them. It ends in one of two ways: with
// nothing to fetch it calls FinishDownloads itself; otherwise the coroutine only waits, and the
// delegate call AllDownloadComplete takes the boot on.
objrt::Coro StartScene::CheckDLC()
{
    SetInfoText(Localized("CHECK_ASSET"));
    Ref<String> assetType = UlviBase::UlviBaseUtilities::GetAssetTypeForDevice();
    // A type that contains "sd" is stored as sd; every other one, null included, as hd.
    bool sd = assetType && objrt::ToUtf8(assetType).find("sd") != std::string::npos;
    VantaEngine::PlayerPrefs::SetString(Str("ass-t"), Str(sd ? "sd" : "hd"));
    VantaEngine::PlayerPrefs::Save();
    UlviBase::UlviBaseUtilities::ResetDeviceTypeKey();
    Ref<UlviBase::MetaObjectList> records = GameUtility::GetFullDLCData();
    double started = UlviBase::UlviBaseUtilities::GetCurrentTime();
    Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>();
    Ref<ResourceService::DownloadList> missing = objrt::New<ResourceService::DownloadList>();
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<VantaEngine::RiziBehaviour> host =
        popups ? Ref<VantaEngine::RiziBehaviour>(popups) : Ref<VantaEngine::RiziBehaviour>(this);
    // GetMissingResources fills the missing list while it runs, so the list may be read only after
    // this wait.
    co_yield Ref<System::Object>(
        objrt::New<UlviBase::Task>(host,
                                   Ref<System::Collections::IEnumerator>(
                                       resources->GetMissingResources(records, missing, false)),
                                   true)
            ->get_UntilDone());
    Line("StartScene ========== Resource Checking time is " +
         std::to_string(UlviBase::UlviBaseUtilities::GetCurrentTime() - started));
    m_targetProgress = 1.0f;
    // Leaves Update some time to carry the bar toward 100 before it is reset for the downloads.
    co_yield objrt::New<VantaEngine::WaitForSeconds>(kCheckWait);
    Ref<UlviBase::MultiDownloader> downloader = resources->GetDownloaderForResources(missing);
    // No downloader is the case with nothing to fetch: no delegate call would come, so the
    // coroutine finishes the boot itself.
    if (!downloader)
    {
        m_targetProgress = 1.0f;
        co_yield objrt::New<VantaEngine::WaitForSeconds>(kCheckWait);
        FinishDownloads();
        co_return;
    }
    ResetProgressBar();
    // Kept in a member because AllDownloadComplete calls retryFailedRequest on the same
    // downloader.
    m_downloader = downloader;
    downloader->SetDelegate(Ref<UlviBase::IMultiDownloader>(this));
    downloader->SetParallelTask(GameConstant::DLC_PARALLEL_TASK_COUNT, this);
    m_downloadTaskCnt = downloader->get_TotalTask();
    SetInfoText(Localized(LocalizationConstant::DOWNLOADING_ASSETS_TEXT));
    co_yield Ref<System::Object>(downloader->StartDownloading(false)->get_UntilDone());
}

// Common end of the download phase: reached with nothing to fetch, after a run without failures,
// and from the button of the limit popup, so the game can also go on with files still missing.
void StartScene::FinishDownloads()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->HidePolling();
    PlaySplashMusic();
    StartGameAfterServerSuccess();
    HideProgressBar();
}

// Recorded file by file, so what arrived stays noted even if others in the same run fail and are
// fetched again.
void StartScene::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VantaEngine::WWW>, Ref<String>)
{
    if (Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>())
        resources->SaveAssetVersionLocally(downloader->GetFileName(), downloader->GetTag());
}

void StartScene::SingleDownloadFailed(Ref<UlviBase::Downloader>, Ref<VantaEngine::WWW> www)
{
    D::Error(objrt::text::Concat(Str("StartScene download fail: "), www ? www->get_url() : String::Empty()), false);
}

// m_retryCount steps through three answers to a failed run: 0 retries without asking, 1 up to
// below DLC_RETRY_COUNT asks first, and from there on the limit popup appears. Were the constant
// 3, the first failed run would retry silently, the second and third would show the download
// popup, and the fourth the limit popup.
void StartScene::AllDownloadComplete(int32_t failCount)
{
    D::Warn(String::NewUtf8("StartScene = AllDownloadComplete and fail count is " + std::to_string(failCount)), false);
    if (failCount <= 0)
    {
        m_retryCount = 0;
        m_targetProgress = 1.0f;
        FinishDownloads();
        return;
    }
    D::Warn(String::NewUtf8("StartScene = Downloading Failed with fail Count " + std::to_string(failCount)), false);
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<StartScene> self(this);
    if (m_retryCount == 0)
    {
        ResetProgressBar();
        // Raised before the retry, so a run that fails again at once finds 1 and asks the player.
        m_retryCount = 1;
        if (m_downloader)
            m_downloader->retryFailedRequest(false);
    }
    else if (m_retryCount < GameConstant::DLC_RETRY_COUNT)
    {
        ResetProgressBar();
        D::Warn(Str("Going to show Downloading fail popup"), false);
        if (popups)
            popups->ShowGeneralInfoPopup(Str("POPUP_ERROR_TEXT"), Str("POPUP_DOWNLOAD_FAILED_TEXT"),
                                         Str("POPUP_DOWNLOAD_TEXT"), true, Action([self] {
                                             // The count rises on the tap, not when the popup
                                             // opens, so only retries that were really started use
                                             // up the limit.
                                             ++self->m_retryCount;
                                             if (self->m_downloader)
                                                 self->m_downloader->retryFailedRequest(false);
                                         }),
                                         true);
    }
    else
    {
        D::Error(Str("Fail Limit exceeded Popup"), false);
        if (popups)
            popups->ShowGeneralInfoPopup(Str("POPUP_ERROR_TEXT"), Str("POPUP_DOWNLOAD_LIMIT_EXCEED_TEXT"),
                                         Str("OK_TEXT"), true, Action([self] {
                                             self->m_retryCount = 0;
                                             self->m_targetProgress = 1.0f;
                                             self->FinishDownloads();
                                         }),
                                         true);
    }
}

// With 3 of 12 files done the text ends in (3/12) and the target is 0.25. A total of 0 still
// changes the text but leaves the bar, which avoids dividing by zero.
void StartScene::DownloadProgress(int32_t completedCount, int32_t, int32_t totalCount)
{
    Ref<String> text = Localized(LocalizationConstant::DOWNLOADING_ASSETS_TEXT);
    SetInfoText(String::NewUtf8(objrt::ToUtf8(text) + " (" + std::to_string(completedCount) + "/" +
                                std::to_string(totalCount) + ")"));
    if (totalCount > 0)
        m_targetProgress = static_cast<float>(completedCount) / static_cast<float>(totalCount);
}

// The hand-off.

void StartScene::StartGameAfterServerSuccess()
{
    // The tutorial's owner is made by now; its completion query below caches the
    // saved step that the hand-off logs.
    UlviBase::Service::Get<TutorialService>();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (player)
    {
        // An install is tracked only for a new user whose tutorial is open; JumpToTutorialScene
        // clears isNewUser, so a later pass does not count again.
        if (!TutorialService::isTutorialCompleted() && player->isNewUser)
            AnalyticsManager::trackInstall();
        ConvertDuplicateUnits(player);
        if (player->GetPlayerVIPLevel() != player->vip_rank)
        {
            // The last seen rank is stored beside vip_rank, so a change is tracked once: with 2
            // stored and a vip_rank of 3, 3 is stored and reported, and the next pass finds them
            // equal unless the rank has moved again.
            player->SetPlayerVIPLevel(player->vip_rank);
            AnalyticsManager::TrackVIPRank(player->vip_rank);
        }
    }
    // The loading screen that covers the way on shows its progress.
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        if (Ref<Fade> fade = scenes->get_Fade())
            fade->SetProgressBarActive(true);
    // A quest left unfinished is taken up again instead of the home screen.
    if (player && ResumeRecord(GameConstant::KEY_QUEST_BATTLE_TEMP_DATA))
    {
        // ContinueQuestBattle chooses the next scene itself, home included, so the tutorial
        // checkpoint must not be started as well.
        ContinueQuestBattle();
        return;
    }
    TutorialService::InitTutorialCheckpoint();
}

// Login, terms and name.

void StartScene::InitTermsAndConditionUI()
{
    UlviBase::Service::Get<PopupService>()->ShowTermsConditionPopup();
}

void StartScene::OnTermsAndConditionClicked()
{
    UlviBase::Service::Get<PopupService>()->ShowTermsAndConditionPopup();
}

void StartScene::InitLoginUI()
{
    UlviBase::Service::Get<PopupService>()->ShowFacebookLoginPopup();
}

void StartScene::DoFacebookLogin()
{
    Line("Facebook LoginButtonPressed");
    // Marks the sign-in as asked for by the player; StartGame does nothing without this flag and
    // clears it as soon as it goes on.
    _userInitiatedSignIn = true;
    Ref<StartScene> self(this);
    FacebookHelper::CallFBLogin(
        objrt::NewDelegate<FacebookDelegate>([self](Ref<FBResult> result) { self->OnFacebookLoginComplete(result); }));
}

void StartScene::OnConnectFacebookClicked()
{
    DoFacebookLogin();
    EnablePlayButton(false);
}

void StartScene::OnFacebookLoginComplete(Ref<FBResult> result)
{
    Ref<String> error = result ? result->get_Error() : Str("no login result");
    // A login can end without an error and still without a user, so both are tested; a failure of
    // either kind is logged and shows the buttons again.
    if (game_text::IsEmpty(error) && FacebookHelper::IsLoggedIn())
        return;
    D::Error(error ? error : Str("the login ended without a user"), false);
    EnablePlayButton(true);
}

void StartScene::OnPlayAsGuestClicked()
{
    InitPlayerNameUI();
}

void StartScene::InitPlayerNameUI()
{
    UlviBase::Service::Get<PopupService>()->ShowEnterPlayernamePopup();
}

// Chooses the way on after a sign-in. A new user, a default name or no player at all asks for a
// name first; a player with a name goes to the main scene when the tutorial is done, and otherwise
// ends the tutorial's start sequence.
void StartScene::StartGame()
{
    if (!_userInitiatedSignIn)
        return;
    _userInitiatedSignIn = false;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    bool defaultName = !player || player->IsDefaultName();
    if ((player && player->isNewUser) || defaultName)
        InitPlayerNameUI();
    else if (TutorialService::isTutorialCompleted())
        EnterMainScene();
    else if (Ref<StartSceneSeqState> sequence = TutorialService::getCurSeqAs<StartSceneSeqState>())
        sequence->EndState();
    if (player)
        player->set_IsDirty(true);
}

void StartScene::JumpToTutorialScene()
{
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
    {
        // Goes on without asking for a name: game_user_id serves as one, and the player no longer
        // counts as new.
        player->ChangePlayerName(player->game_user_id);
        player->isNewUser = false;
        player->set_IsDirty(true);
    }
    else
    {
        D::Error(Str("null == gamePlayer"), false);
    }
    if (Ref<StartSceneSeqState> sequence = TutorialService::getCurSeqAs<StartSceneSeqState>())
        sequence->EndState();
}

void StartScene::ClearSocialDetails()
{
    FacebookHelper::ClearSocialDetails();
}

void StartScene::FacebookLoginConfirm()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        if (Ref<VantaEngine::GameObject> blocking = popups->get_Blocking())
            blocking->SetActive(true);
    UlviBase::GameLoader::get_Instance()->MigrateSocial();
    // Listeners tell the two answers apart by the boxed bool: true here, false from
    // FacebookLoginCancel.
    if (Ref<UlviAction> login = S().OnFacebookLogin)
        login->Invoke(OneArgument(objrt::Box(true)));
}

void StartScene::FacebookLoginCancel()
{
    FacebookHelper::CallFBLogout();
    if (Ref<UlviAction> login = S().OnFacebookLogin)
        login->Invoke(OneArgument(objrt::Box(false)));
}

// Resume of an interrupted battle.

bool StartScene::ReadQuestResume(Ref<UlviBase::Dict> record, uint32_t* questId)
{
    // questId is written only on success, so the caller's 0 stays after a false. A null record, a
    // missing or null id, and a value ToUInt32 refuses all end in false.
    Ref<System::Object> id = nullptr;
    if (!record || !record->TryGetValue(Str(GameConstant::KEY_QUEST_ID), id) || !id)
        return false;
    try
    {
        *questId = UlviBase::ToUInt32(id);
        return true;
    }
    catch (const objrt::ManagedException&)
    {
        return false;
    }
}

// An entry that is absent or no string still gets its key, with null as the value, so the request
// always has both keys.
Ref<UlviBase::Dict> StartScene::EventResumeRequest(Ref<UlviBase::Dict> record)
{
    Ref<UlviBase::Dict> request = objrt::New<UlviBase::Dict>();
    request->set_Item(Str("event_type"), StringEntry(record, GameConstant::KEY_EVENT_TYPE));
    request->set_Item(Str("event_mission_id"), StringEntry(record, GameConstant::KEY_EVENT_MISSION_ID));
    return request;
}

bool StartScene::ReadEventStart(Ref<MEventStartData> start, std::string_view json)
{
    // ReadInto may have filled start before the wave test refuses it, so a caller must drop start
    // after a false, as ContinueEventResponse does. With 3 entries in battle_data the waves 0 to 2
    // pass; 3 and -1 do not.
    if (!start || !UlviBase::Json::ReadInto(start, json))
        return false;
    // The battle goes on at its current wave: the answer must hold it.
    if (!start->battle_data || start->current_wave < 0 || start->current_wave >= start->battle_data->get_Count())
        return false;
    return true;
}

// Both interrupted-battle records sit under KEY_CURRENT_SELECTED_LEVEL and differ by their
// sub-key, quest or event. Without a player there is no record.
Ref<UlviBase::Dict> StartScene::ResumeRecord(const char* subKey)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    return player ? player->GetExtraInfo(Str(GameConstant::KEY_CURRENT_SELECTED_LEVEL), Str(subKey)) : nullptr;
}

// Called before the battle is asked for or built, so the chosen ally is already in the player's
// other data by then.
void StartScene::SelectAlly(const Ref<GamePlayer>& player, const Ref<UlviBase::Dict>& record)
{
    Ref<String> key = StringEntry(record, GameConstant::KEY_SELECTED_ALLY);
    if (!key)
        return;
    // An ally the player no longer knows is not stored: the battle goes without.
    if (Ref<SocialPlayer> ally = player->GetAlly(key))
        player->SetOtherData(Str(GameConstant::KEY_SELECTED_ALLY), ally);
}

// Asks the server for the event battle again; the record supplies only the ally, the event type
// and the mission id. The failure popup's retry button comes back here, so the record is read anew
// each time.
void StartScene::ContinueEvent()
{
    Ref<UlviBase::Dict> record = ResumeRecord(GameConstant::KEY_EVENT_BATTLE_TEMP_DATA);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!record || !player)
    {
        EnterMainScene();
        return;
    }
    SelectAlly(player, record);
    Ref<UlviBase::Dict> request = EventResumeRequest(record);
    Ref<StartScene> self(this);
    UlviBase::Service::Get<UlviBase::ServerService>()->ContinueEvent(
        request, 0, objrt::NewDelegate<UlviAction>([self](Args args) { self->ContinueEventResponse(args); }));
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestPopup(true);
}

// Three ways lead out: a readable answer enters the battle; a failed request that
// HandleErrorMessage has dealt with ends here; the rest, a missing response or an unreadable
// success included, gets the popup to retry or to give the event up.
void StartScene::ContinueEventResponse(Args args)
{
    Ref<UlviBase::HttpResponse> response =
        args && args->Length() > 0 ? (*args)[0].As<UlviBase::HttpResponse>() : nullptr;
    if (response && response->IsSuccess())
    {
        Line("Get Continue Start success");
        Ref<String> json = response->GetDecodedResponse();
        Line("GetEventList Json is " + objrt::ToUtf8(json ? json : String::Empty()));
        Ref<MEventStartData> start = objrt::New<MEventStartData>();
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        // An answer that is no event start is refused like a failed request.
        if (player && json && ReadEventStart(start, objrt::ToUtf8(json)))
        {
            player->GetBattleForQuest(start, nullptr, nullptr);
            if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
                scenes->EnterBattleScene(true);
            return;
        }
    }
    else if (response && PopupService::HandleErrorMessage(response->status_data))
    {
        return;
    }
    Ref<StartScene> self(this);
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowGeneralConfirmPopup(Str("EVENT_CONTINUE_FAIL_TITLE"), Str("EVENT_CONTINUE_FAIL_MSG"),
                                        Str("EVENT_CONTINUE_FAIL_BTN"), Str("EVENT_END_BTN"),
                                        Action([self] { self->ContinueEvent(); }),
                                        Action([self] { self->ClearEventData(); }), false, true);
}

void StartScene::ClearEventData()
{
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        player->ClearEventData();
    EnterMainScene();
}

// Rebuilds the battle from the saved quest id; this method sends no request of its own, unlike
// ContinueEvent. No player, an unreadable id or a quest that cannot be built leads home instead.
void StartScene::ContinueQuestBattle()
{
    Ref<UlviBase::Dict> record = ResumeRecord(GameConstant::KEY_QUEST_BATTLE_TEMP_DATA);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    uint32_t questId = 0;
    // A record without a quest id that reads as one has nothing to resume.
    if (!player || !ReadQuestResume(record, &questId))
    {
        EnterMainScene();
        return;
    }
    SelectAlly(player, record);
    // The record comes from the saved state: a quest the master data no longer
    // holds cannot be rebuilt, and the player goes home instead.
    try
    {
        // Building comes before EnterBattleScene, so a quest that raises is caught while this
        // scene can still turn to the home screen.
        player->GetBattleForQuest(questId, false);
    }
    catch (const objrt::ManagedException& error)
    {
        D::Error(objrt::text::Concat(Str("StartScene: the interrupted quest cannot be resumed: "),
                                     Ref<System::Exception>(error.Object())->get_Message()),
                 false);
        EnterMainScene();
        return;
    }
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        scenes->EnterBattleScene(true);
}

// Drops the interrupted quest and goes home. The player is marked dirty after the record is
// cleared, since a save that missed the change would bring the battle back at the next start.
void StartScene::ClearQuestBattle()
{
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
    {
        player->ClearExtraInfo(Str(GameConstant::KEY_CURRENT_SELECTED_LEVEL), nullptr);
        player->set_IsDirty(true);
    }
    EnterMainScene();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GamePlayerHandler, "", "GamePlayerHandler")
{
    using T = game::GamePlayerHandler;
    c.Implements<UlviBase::IGameState>();
    c.Ctor<void()>(&T::ctor);
    c.Method("GetPlayer", &T::GetPlayer, Public | Virtual);
}

// Lets the runtime reach the scene by name and through three interfaces, the roles in which it
// passes itself to MTFDownloader, GameLoader and MultiDownloader. The methods marked Virtual
// answer calls made through them; the access given here is the registered one and is stated apart
// from the C++ declaration.
OBJRT_REGISTER(game::StartScene, "", "StartScene")
{
    using T = game::StartScene;
    c.Implements<game::IMTFDownloader>();
    c.Implements<UlviBase::IGameLoader>();
    c.Implements<UlviBase::IMultiDownloader>();
    c.Ctor<void()>(&T::ctor);
    c.Field("_userInitiatedSignIn", &T::_userInitiatedSignIn, Private);
    c.Field("m_tapAnywhereGameObject", &T::m_tapAnywhereGameObject, Public);
    c.Field("m_progressBar", &T::m_progressBar, Public);
    c.Field("m_progressSlider", &T::m_progressSlider, Public);
    c.Field("m_progressText", &T::m_progressText, Public);
    c.Field("m_progressInfoText", &T::m_progressInfoText, Public);
    c.Field("m_versionLabel", &T::m_versionLabel, Public);
    c.Field("m_serverLabel", &T::m_serverLabel, Public);
    c.Field("m_isConnectSuccess", &T::m_isConnectSuccess, Private);
    c.Field("m_restoreAsked", &T::m_restoreAsked, Private);
    c.Field("m_facebookBtn", &T::m_facebookBtn, Public);
    c.Field("m_playAsGuestBtn", &T::m_playAsGuestBtn, Public);
    c.Field("m_facebookBtnLabel", &T::m_facebookBtnLabel, Public);
    c.Field("m_playAsGuestLabel", &T::m_playAsGuestLabel, Public);
    c.StaticField("OnFacebookLogin", &T::Statics::OnFacebookLogin, Private);
    c.Field("m_currentSeverUrl", &T::m_currentSeverUrl, Private);
    c.Field("m_targetProgress", &T::m_targetProgress, Private);
    c.Field("m_downloadStarted", &T::m_downloadStarted, Private);
    c.Field("m_downloader", &T::m_downloader, Private);
    c.Field("m_downloadTaskCnt", &T::m_downloadTaskCnt, Private);
    c.Field("m_retryCount", &T::m_retryCount, Private);
    c.Field("m_playerHandler", &T::m_playerHandler, Private);
    c.Field("m_backHandler", &T::m_backHandler, Private);
    c.Field("m_splashHandler", &T::m_splashHandler, Private);
    c.Field("m_debugOnHandler", &T::m_debugOnHandler, Private);
    c.Field("m_debugOffHandler", &T::m_debugOffHandler, Private);
    c.Method("MTFDownloadSuccess", &T::MTFDownloadSuccess, Public | Virtual);
    c.Method("MTFDownloadFailed", &T::MTFDownloadFailed, Public | Virtual);
    c.Method("CurrentProgress", &T::CurrentProgress, Public | Virtual);
    c.Method("LoadingFailed", &T::LoadingFailed, Public | Virtual);
    c.Method("RestoreGameState", &T::RestoreGameState, Private);
    c.Method("RestoreMetaFiles", &T::RestoreMetaFiles, Private);
    c.Method("GetGamePlayerHandler", &T::GetGamePlayerHandler, Public | Virtual);
    c.Method("GetClientAppKey", &T::GetClientAppKey, Public | Virtual);
    c.Method("GetGameServerClientId", &T::GetGameServerClientId, Public | Virtual);
    c.Method("GetLogType", &T::GetLogType, Public | Virtual);
    c.Method("GetGameServerBaseUrl", &T::GetGameServerBaseUrl, Public | Virtual);
    c.Method("GetGameMetaManager", &T::GetGameMetaManager, Public | Virtual);
    c.Method("StartGame", &T::StartGame, Public | Virtual);
    c.Method("SaveSocialDetails", &T::SaveSocialDetails, Public | Virtual);
    c.Method("ShowPopup", &T::ShowPopup, Public | Virtual);
    c.Method("GameInitializingProgress", &T::GameInitializingProgress, Public | Virtual);
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
    c.Method("Awake", &T::Awake, Private);
    c.Method("onAssignTutorialUIHandler", &T::onAssignTutorialUIHandler, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("OnTapAnywhereClicked", &T::OnTapAnywhereClicked, Public);
    c.Method("InitGame", &T::InitGame, Private);
    c.Method("Configure", &T::Configure, Private);
    c.Method("CheckAndDownloadPrerequiredAssetsCoroutine", &T::CheckAndDownloadPrerequiredAssetsCoroutine, Private);
    c.Method("CheckDLC", &T::CheckDLC, Private);
    c.Method("OnTermsAndConditionClicked", &T::OnTermsAndConditionClicked, Public);
    c.Method("OnConnectFacebookClicked", &T::OnConnectFacebookClicked, Public);
    c.Method("OnPlayAsGuestClicked", &T::OnPlayAsGuestClicked, Public);
    c.Method("OnDevClicked", &T::OnDevClicked, Public);
    c.Method("OnStageClicked", &T::OnStageClicked, Public);
    c.Method("ContinueEvent", &T::ContinueEvent, Public);
    c.Method("ClearEventData", &T::ClearEventData, Public);
    c.Method("ContinueQuestBattle", &T::ContinueQuestBattle, Public);
    c.Method("ClearQuestBattle", &T::ClearQuestBattle, Public);
}
