#pragma once
// The boot scene's first-run sequence of the set-up checkpoint: the terms, the login
// choice and the player's name, each popup opened through the boot scene. Its end
// checks the content the tutorial's first zone needs (offering the high-definition
// files to a new player) and the check moves the tutorial on to the prologue fight.
#include "game/base/Downloader.h"
#include "game/base/Records.h"
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class StartScene;

class StartSceneSeqState : public TutorialSeqState, public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(StartSceneSeqState, TutorialSeqState)

public:
    enum class ActionID : int32_t
    {
        TermsAndCondition = 0,
        LoginUI = 1,
        Facebook = 2,
        SetName = 3,
        SelectCharacter = 4,
        MainScren = 5,
        DoNothing = 6,
    };

    objrt::Ref<StartScene> m_startSceneHandler;
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    int32_t m_retryCount;
    // Steps taken since the last entry (terms agreed, name asked, ended).
    int32_t m_steps;
    objrt::Ref<UlviAction> m_onSceneLoaded;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }

    void onEnterState() override;
    void onExitState() override;
    void assignMainUIHandler(Args args) override;
    void onSceneLoaded(Args args);
    void openTermAndCondition();
    // Both terms accepted: the terms close and the login choice opens.
    void ShowPlayButton();
    // Login with the social network chosen.
    void openFacebookLoginUI();
    // Play as guest chosen: the name entry opens.
    void openSetNameUI();
    // The first-run popups are done: the content check starts on the popup service
    // and moves the tutorial on to the prologue fight itself.
    void EndState() override;

    // The content check over the records; asks the player before any download.
    objrt::Coro CheckHDAssetAvailable(objrt::Ref<UlviBase::MetaObjectList> records);
    // The downloads of what the records miss, under the loading screen.
    objrt::Coro CheckResources(objrt::Ref<UlviBase::MetaObjectList> records);
    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                               objrt::Ref<System::String> path) override;
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www) override;
    void AllDownloadComplete(int32_t failCount) override;
    void DownloadProgress(int32_t completedCount, int32_t failedCount, int32_t totalCount) override;

private:
    // The boot scene, or null with an error line naming the step that needed it.
    objrt::Ref<StartScene> Boot(const char* step);
};
}
