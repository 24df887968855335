#pragma once
// The boot scene's least form: starts the game's services and the utility
// manager, configures the game loader with the deployment's addresses and keys,
// starts the load once master data are on disk, and logs each report of the
// loader as one line. At Fetched_User_Data it starts the daily-login check,
// registers for remote notifications, checks the downloadable content, asks for the analytics
// credentials, records the login, sizes the player's energy for the
// player's level and, once per player, turns duplicate units into shards. A
// failed load shows the information popup its status calls for, whose button
// retries the loader's step or restores the saved game.
// GamePlayerHandler gives the player from the state file, or a new player in the
// starting state.
#include "api/Behaviours.h"
#include "game/base/GameLoader.h"
#include "game/data/player/GamePlayer.h"

namespace game
{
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

class StartScene : public VantaEngine::RiziBehaviour, public UlviBase::IGameLoader
{
    OBJRT_CLASS(StartScene, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<GamePlayerHandler> m_playerHandler;
    // The newer localized texts are in (or none were offered).
    objrt::Bool m_textReady;

    void Start();

    void CurrentProgress(UlviBase::GameLoadingStatus status) override;
    void LoadingFailed(UlviBase::GameLoadingStatus status, objrt::Ref<UlviBase::ResponseStatus> error) override;
    objrt::Ref<UlviBase::IGameState> GetGamePlayerHandler() override;
    objrt::Ref<System::String> GetClientAppKey() override;
    objrt::Ref<System::String> GetGameServerClientId() override;
    objrt::Ref<System::String> GetLogType() override;
    objrt::Ref<System::String> GetGameServerBaseUrl() override;
    objrt::Ref<System::Type> GetGameMetaManager() override;
    void StartGame() override {}
    // The social-network link the loader made is recorded.
    void SaveSocialDetails() override;
    void ShowPopup(UlviBase::StatusCode code) override;
    void GameInitializingProgress(UlviBase::GameLoadingStatus status, int32_t current, int32_t total) override;
    // Fetches the downloadable files the unit records name that the device lacks,
    // then enters the home screen.
    void CheckContent();
    // Once the texts and the content are in: the home screen under the loading
    // screen with its progress bar.
    objrt::Coro EnterHomeFlow();
};
}
