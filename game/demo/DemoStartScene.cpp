/*
 * Boots the game through the GameLoader, with this object as its IGameLoader. Start prepares
 * texts, request settings and the player handler, then registers with the loader. From there the
 * loader's callbacks drive the boot: finished initialisation leads to LoadGame, fetched user data
 * to the steps after login, and a failure to a popup or a log line. The getters answer the
 * loader's questions about keys, address and types.
 */
#include "game/demo/DemoStartScene.h"

#include "api/services/Debug.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Http.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/online/ContentCheck.h"
#include "game/online/FacebookHelper.h"
#include "game/online/TextStartup.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/ui/PopupService.h"
#include "objrt/box.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::GameLoadingStatus;
using UlviBase::StatusCode;

void DemoStartScene::Start()
{
    GameUtility::InitializeGameServices();
    // The texts first: every popup of the boot shows them.
    TextStartup::Configure();
    // Both values are set before the loader is configured, so they are in place when its requests
    // begin.
    UlviBase::HttpTask::S().security_salt = GameConstant::get_SECURITY_SALT();
    UlviBase::HttpTask::S().e_token = GameConstant::get_ENCRYPTION_SALT();
    UlviBase::Service::Get<MorvaSoundService>()->LoadSoundSettings();
    // Made before Configure, because the loader can call back into this object from then on.
    m_playerHandler = objrt::New<GamePlayerHandler>();
    UlviBase::GameLoader::get_Instance()->Configure(Ref<UlviBase::IGameLoader>(this));
    PXUtilServiceManager::MakeAlive();
    FacebookHelper::CallFBInit(nullptr);
}

// Initialisation counts as finished when the status is None and the counts agree: 2 of 3 does
// nothing, 3 of 3 loads the game. Reports with another status are ignored.
void DemoStartScene::GameInitializingProgress(GameLoadingStatus status, int32_t current, int32_t total)
{
    if (status == GameLoadingStatus::None && current == total)
        UlviBase::GameLoader::get_Instance()->LoadGame();
}

// Acts on one stage, the arrival of the user data, and ignores the others.
void DemoStartScene::CurrentProgress(GameLoadingStatus status)
{
    if (status != GameLoadingStatus::Fetched_User_Data)
        return;
    // The delegate captures a Ref, not a bare `this`, so the object is still held when the
    // download check answers. That may be later than the steps below, which do not wait for
    // m_textReady.
    Ref<DemoStartScene> self(this);
    TextStartup::CheckDownload(
        objrt::NewDelegate<UlviAction>([self](Ref<objrt::Array<Ref<System::Object>>>) { self->m_textReady = true; }));
    StartScene::RunFetchedUserDataSteps();
    // Badge, sound and alert, once logged in: the manager binds the device token the
    // platform answers to the account, whose access token is known from now on.
    GameUtility::RegisterForPushNotification();
    ContentCheck::Start(this);
    // Comes after the fetched-data steps, since it works on the player's units.
    StartScene::ConvertDuplicateUnits(GameUtility::GetGamePlayer());
}

// Logs the code, then gives the shared error handler the first chance; if that deals with the
// error, nothing more happens. Otherwise the code picks the popup and what its button does. A null
// error counts as UNKNOWN and so gets the connection popup.
void DemoStartScene::LoadingFailed(GameLoadingStatus, Ref<UlviBase::ResponseStatus> error)
{
    StatusCode code = error ? error->status_no : StatusCode::UNKNOWN;
    // A plain line: the demo runs without a server, where the loader's first step fails.
    VantaEngine::Debug::Log(String::NewUtf8("Loading Failed Error code = " + objrt::ToUtf8(objrt::Box(code)->ToString())));
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (PopupService::HandleErrorMessage(error))
        return;
    // Makes a new delegate per use, so the popups that offer a retry do not share one.
    auto retry = [] {
        return objrt::NewDelegate<UlviAction>(
            [](Ref<objrt::Array<Ref<System::Object>>>) { UlviBase::GameLoader::get_Instance()->retry(); });
    };
    // Title, message and button are text keys, not finished wording. It captures `popups` by
    // reference, which holds because it is called only within this method.
    auto inform = [&](const char* title, const char* message, const char* button, Ref<UlviAction> action) {
        popups->ShowErrorPopup(String::NewUtf8(title), String::NewUtf8(message), GameErrorType::OtherErrors,
                               String::NewUtf8(button), action, true);
    };
    switch (code)
    {
    // A missing game state offers a restore from the stored copy on S3 instead of another attempt
    // at the same step.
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
    // These three share one popup whose button calls the loader's retry.
    case StatusCode::CONNECTION_PROBLEM:
    case StatusCode::UNKNOW_ERROR:
    case StatusCode::UNKNOWN:
        inform("POPUP_CONNECTION_ERROR_TEXT", "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT", "POPUP_RETRY_TEXT", retry());
        break;
    // Other codes show no popup here; the line logged above is their record.
    default:
        break;
    }
    // INVALID_PLAYER_KEY passes through the default case without a popup and is explained here,
    // with the path of the saved game to remove.
    if (code == StatusCode::INVALID_PLAYER_KEY)
    {
        // The server no longer knows the account the saved game belongs to: the
        // loader does not log in again by itself, so say how to start over.
        VantaEngine::Debug::LogWarning(String::NewUtf8(
            "The game server does not know this player's account (its data may have been reset). The saved game "
            "is kept; to play as a new player, remove the saved game " +
            objrt::ToUtf8(UlviBase::GameStateManager::get_GameStatePath()) + " and start the game again."));
    }
}

// This key comes from the deployment settings, while the client id below is a game constant, so
// the two are changed in different places.
Ref<String> DemoStartScene::GetClientAppKey()
{
    return UlviBase::DeploymentSettings::Get("ClientAppKey");
}

Ref<String> DemoStartScene::GetGameServerClientId()
{
    return GameConstant::get_MORVA_CLIENT_KEY();
}

Ref<String> DemoStartScene::GetLogType()
{
    return String::NewUtf8("test-log");
}

// Uses StartScene's address, so a change there applies to the demo too.
Ref<String> DemoStartScene::GetGameServerBaseUrl()
{
    return StartScene::get_PROD_URL();
}

// Hands over the type, not an instance.
Ref<System::Type> DemoStartScene::GetGameMetaManager()
{
    return objrt::TypeOf<GameMetaManager>();
}

void DemoStartScene::SaveSocialDetails()
{
    FacebookHelper::SaveSocialDetails();
}
}

using namespace objrt::attrs;

// Implements names the interface under which Start passes this object to the loader. The callbacks
// and getters are registered as Virtual for it, while Start stays private.
OBJRT_REGISTER(game::DemoStartScene, "", "DemoStartScene")
{
    using T = game::DemoStartScene;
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
    c.Method("GameInitializingProgress", &T::GameInitializingProgress, Public | Virtual);
}
