#include "game/online/StartScene.h"

#include "game/base/D.h"

#include "api/services/Debug.h"
#include "game/base/AnalyticsFileManager.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Http.h"
#include "game/base/Encryption.h"
#include "game/base/Json.h"
#include "game/base/WireCodec.h"
#include "game/data/meta/TableFile.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/content/MorvaSoundService.h"
#include "game/online/ContentCheck.h"
#include "game/online/FacebookHelper.h"
#include "game/online/GameServerService.h"
#include "game/online/TextStartup.h"
#include "api/services/Application.h"
#include "game/ui/Extensions.h"
#include "game/ui/Fade.h"
#include "game/ui/SceneService.h"
#include "game/ui/PopupService.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"

#include <filesystem>
#include <fstream>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::GameLoadingStatus;

namespace
{
std::string Name(GameLoadingStatus status)
{
    return objrt::ToUtf8(objrt::Box(status)->ToString());
}

void Line(const std::string& text)
{
    VantaEngine::Debug::Log(String::NewUtf8(text));
}
}

Ref<UlviBase::Player> GamePlayerHandler::GetPlayer()
{
    std::string path = objrt::ToUtf8(UlviBase::GameStateManager::get_GameStatePath());
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        Ref<GamePlayer> fresh = objrt::New<GamePlayer>();
        fresh->RunDefaultStateScript();
        return fresh;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

void StartScene::Start()
{
    GameUtility::InitializeGameServices();
    // The texts first: every popup of the boot shows them.
    TextStartup::Configure();
    UlviBase::HttpTask::S().security_salt = GameConstant::get_SECURITY_SALT();
    UlviBase::HttpTask::S().e_token = GameConstant::get_ENCRYPTION_SALT();
    UlviBase::Service::Get<MorvaSoundService>()->LoadSoundSettings();
    m_playerHandler = objrt::New<GamePlayerHandler>();
    UlviBase::GameLoader::get_Instance()->Configure(Ref<UlviBase::IGameLoader>(this));
    PXUtilServiceManager::MakeAlive();
    FacebookHelper::CallFBInit(nullptr);
}

void StartScene::SaveSocialDetails()
{
    FacebookHelper::SaveSocialDetails();
}

void StartScene::CheckContent()
{
    StartCoroutine(Ref<System::Collections::IEnumerator>(EnterHomeFlow()));
}

objrt::Coro StartScene::EnterHomeFlow()
{
    Ref<ContentCheck> check = objrt::New<ContentCheck>();
    co_yield Ref<System::Object>(VantaExtensions::CoroutineExtensions::StartTask(
                                     this, Ref<System::Collections::IEnumerator>(check->Run(this)))
                                     ->get_UntilDone());
    while (!m_textReady)
        co_yield nullptr;
    Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    // A bundle without the home screen (the demo's) stays on the start scene.
    if (!scenes || !VantaEngine::Application::CanStreamedLevelBeLoaded(SceneService::get_MainScreenScene()))
        co_return;
    // The boot's loading screen shows its progress.
    if (Ref<Fade> fade = scenes->get_Fade())
        fade->SetProgressBarActive(true);
    scenes->EnterMainScreen(true);
}

void StartScene::GameInitializingProgress(GameLoadingStatus status, int32_t current, int32_t total)
{
    Line("GameInitializingProgress " + Name(status) + " " + std::to_string(current) + "/" + std::to_string(total));
    if (status == GameLoadingStatus::None && current == total)
        UlviBase::GameLoader::get_Instance()->LoadGame();
}

void StartScene::CurrentProgress(GameLoadingStatus status)
{
    Line("CurrentProgress " + Name(status));
    if (status != GameLoadingStatus::Fetched_User_Data)
        return;
    // A newer localized-text database from the server.
    Ref<StartScene> self(this);
    TextStartup::CheckDownload(
        objrt::NewDelegate<UlviAction>([self](Ref<objrt::Array<Ref<System::Object>>>) { self->m_textReady = true; }));
    Ref<GameServerService> gameServer = UlviBase::Service::Get<GameServerService>();
    gameServer->StartCoroutine(gameServer->CheckDailyLogin());
    UlviBase::Analytics::AnalyticsFileManager::GetS3AuthenticationDetails(false);
    UlviBase::Analytics::UlviBaseTracking::TrackLogin();
    // Badge, sound and alert, once logged in: the manager binds the device token the
    // platform answers to the account, whose access token is known from now on.
    GameUtility::RegisterForPushNotification();
    CheckContent();
    // The energy pool is sized for the player's level once connected.
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
    {
        player->SetConfiguration();
        // The friends added and deleted here go to the server, then the requests
        // and the strangers come back.
        player->updateSocialData();
        // A state from before one record per kind holds duplicates: they become
        // shards of the kind, once per player.
        if (!player->GetDuplicateUnitCompleteStatus())
        {
            D::Warn(String::NewUtf8("[StartScene] - Removing duplicate unit, giving unit shards for the first time!"),
                    true);
            player->GiveDuplicateUnitShard();
            player->SetDuplicateUnitCompleteStatus();
        }
    }
}

void StartScene::LoadingFailed(GameLoadingStatus status, Ref<UlviBase::ResponseStatus> error)
{
    UlviBase::StatusCode code = error ? error->status_no : UlviBase::StatusCode::UNKNOWN;
    Line("LoadingFailed " + Name(status) + " " + std::to_string(static_cast<int>(code)));
    // A plain line: the demo runs without a server, where the loader's first step fails.
    Line("Loading Failed Error code = " + objrt::ToUtf8(objrt::Box(code)->ToString()));
    using UlviBase::StatusCode;
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    // The shared error step first (maintenance); the scene's own popups otherwise.
    if (PopupService::HandleErrorMessage(error))
        return;
    auto retry = [] {
        return objrt::NewDelegate<UlviAction>(
            [](Ref<objrt::Array<Ref<System::Object>>>) { UlviBase::GameLoader::get_Instance()->retry(); });
    };
    auto inform = [&](const char* title, const char* message, const char* button, Ref<UlviAction> action) {
        popups->ShowErrorPopup(String::NewUtf8(title), String::NewUtf8(message), GameErrorType::OtherErrors,
                               String::NewUtf8(button), action, true);
    };
    switch (code)
    {
    case StatusCode::GAME_STATE_NOT_LOADED:
        inform("POPUP_ERROR_TEXT", "POPUP_GAMESTATE_ERROR_TEXT", "POPUP_RESTORE_TEXT",
               objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>>) {
                   UlviBase::Service::Get<UlviBase::GameStateManager>()->RestoreGameStateFromS3();
               }));
        break;
    case StatusCode::META_DATA_NOT_LOADED:
        inform("POPUP_ERROR_TEXT", "POPUP_DOWNLOAD_FAILED_TEXT", "POPUP_DOWNLOAD_TEXT", retry());
        break;
    case StatusCode::FORCE_UPDATE:
        PopupService::ForceUpdateRequired(nullptr);
        break;
    case StatusCode::CONNECTION_PROBLEM:
    case StatusCode::UNKNOW_ERROR:
    case StatusCode::UNKNOWN:
        inform("POPUP_CONNECTION_ERROR_TEXT", "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT", "POPUP_RETRY_TEXT", retry());
        break;
    default:
        break;
    }
    if (code == UlviBase::StatusCode::INVALID_PLAYER_KEY)
    {
        // The server no longer knows the account the saved game belongs to: the
        // loader does not log in again by itself, so say how to start over.
        VantaEngine::Debug::LogWarning(String::NewUtf8(
            "The game server does not know this player's account (its data may have been reset). The saved game "
            "is kept; to play as a new player, remove the saved game " +
            objrt::ToUtf8(UlviBase::GameStateManager::get_GameStatePath()) + " and start the game again."));
    }
}

void StartScene::ShowPopup(UlviBase::StatusCode code)
{
    Line("ShowPopup " + std::to_string(static_cast<int>(code)));
}

Ref<UlviBase::IGameState> StartScene::GetGamePlayerHandler()
{
    return m_playerHandler;
}

Ref<String> StartScene::GetClientAppKey()
{
    return UlviBase::DeploymentSettings::Get("ClientAppKey");
}

Ref<String> StartScene::GetGameServerClientId()
{
    Ref<String> id = UlviBase::DeploymentSettings::Get("GameServerClientId");
    return id ? id : String::NewUtf8("morva-client");
}

Ref<String> StartScene::GetLogType()
{
    return String::NewUtf8("none");
}

Ref<String> StartScene::GetGameServerBaseUrl()
{
    return UlviBase::DeploymentSettings::Get("GameServerBaseUrl");
}

Ref<System::Type> StartScene::GetGameMetaManager()
{
    return objrt::TypeOf<GameMetaManager>();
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

OBJRT_REGISTER(game::StartScene, "", "StartScene")
{
    using T = game::StartScene;
    c.Implements<UlviBase::IGameLoader>();
    c.Field("m_playerHandler", &T::m_playerHandler, Private);
    c.Field("m_textReady", &T::m_textReady, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("CurrentProgress", &T::CurrentProgress, Public | Virtual);
    c.Method("LoadingFailed", &T::LoadingFailed, Public | Virtual);
    c.Method("GetGamePlayerHandler", &T::GetGamePlayerHandler, Public | Virtual);
    c.Method("GetClientAppKey", &T::GetClientAppKey, Public | Virtual);
    c.Method("GetGameServerClientId", &T::GetGameServerClientId, Public | Virtual);
    c.Method("GetLogType", &T::GetLogType, Public | Virtual);
    c.Method("GetGameServerBaseUrl", &T::GetGameServerBaseUrl, Public | Virtual);
    c.Method("GetGameMetaManager", &T::GetGameMetaManager, Public | Virtual);
    c.Method("StartGame", &T::StartGame, Public | Virtual);
    c.Method("SaveSocialDetails", &T::SaveSocialDetails, Public | Virtual);
    c.Method("ShowPopup", &T::ShowPopup, Public | Virtual);
    c.Method("CheckContent", &T::CheckContent, Public);
    c.Method("EnterHomeFlow", &T::EnterHomeFlow, Private);
    c.Method("GameInitializingProgress", &T::GameInitializingProgress, Public | Virtual);
}
