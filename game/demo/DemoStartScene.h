#pragma once
// The demo's boot: no splash and no interface. It starts the game's services and
// the texts, configures the game loader as the game's boot scene does and, with
// the player data fetched, takes the same steps (daily login, energy, friends),
// checks the newer texts and the unit records' content, and turns duplicate units
// into shards. A failed load shows the popup its status calls for, whose button
// retries the loader's step or restores the saved game.
#include "game/online/StartScene.h"

namespace game
{
class DemoStartScene : public VantaEngine::RiziBehaviour, public UlviBase::IGameLoader
{
    OBJRT_CLASS(DemoStartScene, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<GamePlayerHandler> m_playerHandler;
    // The newer localized texts are in (or none were offered).
    objrt::Bool m_textReady;

    void Start();

    void CurrentProgress(UlviBase::GameLoadingStatus status) override;
    void LoadingFailed(UlviBase::GameLoadingStatus status, objrt::Ref<UlviBase::ResponseStatus> error) override;
    objrt::Ref<UlviBase::IGameState> GetGamePlayerHandler() override { return m_playerHandler; }
    objrt::Ref<System::String> GetClientAppKey() override;
    objrt::Ref<System::String> GetGameServerClientId() override;
    objrt::Ref<System::String> GetLogType() override;
    objrt::Ref<System::String> GetGameServerBaseUrl() override;
    objrt::Ref<System::Type> GetGameMetaManager() override;
    void StartGame() override {}
    void SaveSocialDetails() override;
    void ShowPopup(UlviBase::StatusCode) override {}
    void GameInitializingProgress(UlviBase::GameLoadingStatus status, int32_t current, int32_t total) override;
};
}
