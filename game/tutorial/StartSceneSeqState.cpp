/*
 * Runs the boot scene's first-run steps and the content check that ends them. Entering the state
 * clears the popups and listens for scene loads; once a StartScene is found the terms open, and
 * the login choice, name entry and EndState follow as separate calls. EndState passes the
 * DungeonSelect records to CheckHDAssetAvailable, which finishes at once when nothing is missing
 * and otherwise asks the player. A yes leads to CheckResources, whose downloader reports back
 * through the IMultiDownloader methods here.
 */
#include "game/tutorial/StartSceneSeqState.h"

#include "api/services/Debug.h"
#include "api/services/PlayerPrefs.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/content/ResourceService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/StartScene.h"
#include "game/screens/home/FacebookLoginPopupHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/Fade.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
Ref<String> Text(const char* text)
{
    return String::NewUtf8(text);
}
// Gives null when the popup service, its fade object or the Fade component on it is absent, so
// callers test the result and go on without a loading screen.
Ref<Fade> LoadingScreen()
{
    Ref<PopupService> popups = Popups();
    Ref<VantaEngine::GameObject> fade = popups ? popups->get_Fade() : nullptr;
    return VantaEngine::Object::op_Implicit(fade) ? fade->GetComponent<Fade>() : nullptr;
}
// The elapsed seconds of a check since `started`.
void LogCheckTime(double started)
{
    VantaEngine::Debug::Log(String::NewUtf8("StartSceneSeqState ========== Resource Checking time is " +
                                            std::to_string(UlviBase::UlviBaseUtilities::GetCurrentTime() - started)));
}
}

void StartSceneSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    m_steps = 0;
    if (Ref<PopupService> popups = Popups())
        popups->CloseAllPopups();
    // The delegate is created once and kept in the field, because the later removals have to name
    // the one that was added.
    if (!m_onSceneLoaded)
        m_onSceneLoaded = objrt::NewDelegate<UlviAction>(Ref<StartSceneSeqState>(this), &StartSceneSeqState::onSceneLoaded);
    // Removing before adding keeps a single subscription when the state is entered again before
    // the terms have opened; otherwise one scene load would call onSceneLoaded twice.
    SceneService::remove_OnPostSceneLoaded(m_onSceneLoaded);
    SceneService::add_OnPostSceneLoaded(m_onSceneLoaded);
    // Raised after the subscription is in place. If a listener answers at once with a StartScene,
    // openTermAndCondition can take the subscription off again; in the reverse order it would be
    // added after the terms had opened, and the next load would open them again.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onAssignUIHandler, NoArgs());
}

void StartSceneSeqState::onExitState()
{
    TutorialSeqState::onExitState();
    setAction(static_cast<int32_t>(ActionID::DoNothing));
}

void StartSceneSeqState::assignMainUIHandler(Args args)
{
    // Null arguments, an empty array or an object of another type all leave the handler null.
    // openTermAndCondition then logs an error and the terms wait for a scene load.
    Ref<System::Object> first = args && args->Length() > 0 ? (*args)[0] : nullptr;
    m_startSceneHandler = first ? first.template As<StartScene>() : nullptr;
    openTermAndCondition();
}

void StartSceneSeqState::onSceneLoaded(Args)
{
    // Replaces any earlier handler, with null when the loaded scene has no StartScene; the
    // subscription then stays for the load after it.
    m_startSceneHandler = VantaEngine::Object::FindObjectOfType<StartScene>();
    openTermAndCondition();
}

Ref<StartScene> StartSceneSeqState::Boot(const char* step)
{
    // The engine's own test also rejects a handler whose object was destroyed with its scene,
    // which a plain null check on the reference would let through.
    if (VantaEngine::Object::op_Implicit(m_startSceneHandler))
        return m_startSceneHandler;
    D::Error(String::NewUtf8(std::string("[StartSceneSeqState] no boot scene for ") + step), false);
    return nullptr;
}

void StartSceneSeqState::openTermAndCondition()
{
    // Without the boot scene the popup cannot open; the handler stays for the next
    // scene load, which may bring the boot scene.
    Ref<StartScene> boot = Boot("the terms");
    if (!boot)
        return;
    boot->InitTermsAndConditionUI();
    SceneService::remove_OnPostSceneLoaded(m_onSceneLoaded);
}

void StartSceneSeqState::ShowPlayButton()
{
    ++m_steps;
    // The terms must go before the login choice opens: the call closes whatever is on top, so in
    // the reverse order it would close the login popup just opened.
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestPopup(true);
    if (Ref<StartScene> boot = Boot("the login choice"))
        boot->InitLoginUI();
}

void StartSceneSeqState::openFacebookLoginUI()
{
    if (Ref<StartScene> boot = Boot("the social login"))
        boot->DoFacebookLogin();
}

void StartSceneSeqState::openSetNameUI()
{
    ++m_steps;
    // The guest choice ends the login choice: its popup goes before the name entry
    // opens, as the terms go before the login choice.
    Ref<PopupService> popups = Popups();
    // HasPopup comes first because Peek needs a stack that is not empty. The top popup is closed
    // only if it contains the login handler, so an unrelated popup stays open.
    if (popups && popups->HasPopup())
    {
        Ref<VantaEngine::GameObject> top = popups->m_popupStack->Peek();
        if (VantaEngine::Object::op_Implicit(top) && top->GetComponentInChildren<FacebookLoginPopupHandler>())
            popups->CloseTopestPopup(true);
    }
    if (Ref<StartScene> boot = Boot("the name entry"))
        boot->InitPlayerNameUI();
}

void StartSceneSeqState::EndState()
{
    ++m_steps;
    Ref<PopupService> popups = Popups();
    if (popups)
        popups->CloseAllPopups();
    Ref<UlviBase::MetaObjectList> records = GameUtility::GetAllObjectsFromGameState(Text("DungeonSelect"));
    // The popup service hosts the check's coroutine and the records are its input. With either one
    // null no check can run, and the tutorial is moved on directly instead of stalling here.
    if (!popups || !records)
    {
        TutorialService::SetStartSceneFinishState();
        return;
    }
    VantaExtensions::CoroutineExtensions::StartTask(popups, CheckHDAssetAvailable(records));
}

objrt::Coro StartSceneSeqState::CheckHDAssetAvailable(Ref<UlviBase::MetaObjectList> records)
{
    Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>();
    // The nested coroutine fills this list while this one waits, so it is read only after the
    // yield.
    Ref<ResourceService::DownloadList> missing = objrt::New<ResourceService::DownloadList>();
    UlviBase::UlviBaseUtilities::ResetDeviceTypeKey();
    const double started = UlviBase::UlviBaseUtilities::GetCurrentTime();
    Ref<PopupService> runner = Popups();
    co_yield Ref<System::Object>(
        VantaExtensions::CoroutineExtensions::StartTask(runner, resources->GetMissingResources(records, missing, false))
            ->get_UntilDone());
    LogCheckTime(started);
    // No downloader means nothing is missing, and the state finishes without a question. The one
    // made here serves only as that test; after a yes, CheckResources asks for its own.
    if (!resources->GetDownloaderForResources(missing))
    {
        TutorialService::SetStartSceneFinishState();
        co_return;
    }
    // This coroutine ends as soon as the popup is shown, so the captured reference is what holds
    // the state for the yes answer, which may come much later.
    Ref<StartSceneSeqState> self(this);
    Ref<UlviAction> yes = objrt::NewDelegate<UlviAction>([self, runner](Args) {
        // The choice is stored before the key reset, the copying and the new check, so any of them
        // that reads the preference finds "hd".
        VantaEngine::PlayerPrefs::SetString(Text("ass-t"), Text("hd"));
        VantaEngine::PlayerPrefs::Save();
        UlviBase::UlviBaseUtilities::ResetDeviceTypeKey();
        GameUtility::CopyAssetsForHDDevice();
        VantaExtensions::CoroutineExtensions::StartTask(
            runner, self->CheckResources(GameUtility::GetAllObjectsFromGameState(Text("DungeonSelect"))));
    });
    // Declining stores "sd" and goes straight to changeCPState(1), with no second check and no
    // download.
    Ref<UlviAction> no = objrt::NewDelegate<UlviAction>([](Args) {
        GameUtility::ClearDLCData_DEBUG();
        VantaEngine::PlayerPrefs::SetString(Text("ass-t"), Text("sd"));
        VantaEngine::PlayerPrefs::Save();
        UlviBase::UlviBaseUtilities::ResetDeviceTypeKey();
        UlviBase::Service::Get<TutorialService>()->changeCPState(1);
    });
    runner->ShowGeneralConfirmPopup(Text("HD_DOWNLOAD_TITLE_TEXT"), Text("HD_DOWNLOAD_TEXT"), Text("YES_TEXT"),
                                    Text("NO_TEXT"), yes, no, true, true);
}

objrt::Coro StartSceneSeqState::CheckResources(Ref<UlviBase::MetaObjectList> records)
{
    VantaEngine::Debug::Log(Text("StartSceneSeqState........ CheckResources called"));
    Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>();
    Ref<ResourceService::DownloadList> missing = objrt::New<ResourceService::DownloadList>();
    const double started = UlviBase::UlviBaseUtilities::GetCurrentTime();
    Ref<PopupService> runner = Popups();
    co_yield Ref<System::Object>(
        VantaExtensions::CoroutineExtensions::StartTask(runner, resources->GetMissingResources(records, missing, false))
            ->get_UntilDone());
    LogCheckTime(started);
    // Kept in a field instead of a local because the retry button uses the same downloader after
    // this coroutine may have ended.
    m_downloader = resources->GetDownloaderForResources(missing);
    if (!m_downloader)
    {
        TutorialService::SetStartSceneFinishState();
        co_return;
    }
    if (Ref<Fade> fade = LoadingScreen())
    {
        // The fade is started but not waited for, so it runs alongside the download. Without a
        // loading screen the download still goes ahead.
        VantaExtensions::CoroutineExtensions::StartTask(runner, fade->FadeOutCoroutine(false, -1.0f));
        fade->SetProgressBarActive(true);
        fade->SetLoadingText(SqlText::LoadSqlText(Text("DOWNLOADING_ASSETS_TEXT"), nullptr));
    }
    // The delegate is set before the start so that the first file's result already reaches this
    // object.
    m_downloader->SetDelegate(Ref<UlviBase::IMultiDownloader>(this));
    m_downloader->SetParallelTask(GameConstant::DLC_PARALLEL_TASK_COUNT, runner);
    // Nothing follows this wait: AllDownloadComplete moves the tutorial on, since it alone knows
    // whether files failed.
    co_yield Ref<System::Object>(m_downloader->StartDownloading(false)->get_UntilDone());
}

void StartSceneSeqState::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VantaEngine::WWW>,
                                               Ref<String>)
{
    // The tag is saved file by file, not at the end, so a batch with some failures still records
    // the files that did arrive.
    if (Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>())
        resources->SaveAssetVersionLocally(downloader->GetFileName(), downloader->GetTag());
}

void StartSceneSeqState::SingleDownloadFailed(Ref<UlviBase::Downloader>, Ref<VantaEngine::WWW>)
{
    // A single failure is only logged; the player is told once, by AllDownloadComplete, however
    // many files failed.
    D::Error(Text("SINGLE Download Fail!"), false);
}

void StartSceneSeqState::DownloadProgress(int32_t completedCount, int32_t, int32_t totalCount)
{
    Ref<Fade> fade = LoadingScreen();
    if (!fade)
        return;
    fade->SetLoadingText(SqlText::LoadSqlText(Text("DOWNLOADING_ASSETS_TEXT"), nullptr), completedCount, totalCount);
    // Skips the division when the total is 0. With 3 of 12 files completed the bar is set to 0.25;
    // the failed count does not enter into it.
    if (totalCount > 0)
        fade->SetProgress(static_cast<float>(completedCount) / static_cast<float>(totalCount));
}

void StartSceneSeqState::AllDownloadComplete(int32_t failCount)
{
    D::Warn(String::NewUtf8("Scene service = AllDownloadComplete and fail count is " + std::to_string(failCount)),
            false);
    // Only a batch with no failures finishes the state and resets the retry count. With even one
    // failure the tutorial does not advance here, and the popup offers a retry.
    if (failCount < 1)
    {
        m_retryCount = 0;
        TutorialService::SetStartSceneFinishState();
        return;
    }
    D::Error(Text("StartSceneSeqState Going to show Downloading fail popup"), false);
    Ref<StartSceneSeqState> self(this);
    // The captured reference keeps the state, and through it the downloader, for a press that
    // comes after this method has returned.
    Ref<UlviAction> retry = objrt::NewDelegate<UlviAction>([self](Args) {
        ++self->m_retryCount;
        if (self->m_downloader)
            self->m_downloader->retryFailedRequest(false);
    });
    if (Ref<PopupService> popups = Popups())
        popups->ShowGeneralInfoTopestPopup(Text("POPUP_ERROR_TEXT"), Text("POPUP_DOWNLOAD_FAILED_TEXT"),
                                           Text("POPUP_DOWNLOAD_TEXT"), true, retry, true);
}
}

using namespace objrt::attrs;

// Ties the class's members to their script names, access and interface. The strings are separate
// from the C++ identifiers, so renaming a member does not rename its entry. The helper Boot is not
// registered.
OBJRT_REGISTER(game::StartSceneSeqState, "", "StartSceneSeqState")
{
    using T = game::StartSceneSeqState;
    c.Implements<UlviBase::IMultiDownloader>();
    c.Field("m_startSceneHandler", &T::m_startSceneHandler, Private);
    c.Field("m_downloader", &T::m_downloader, Private);
    c.Field("m_retryCount", &T::m_retryCount, Private);
    c.Field("m_steps", &T::m_steps, Public);
    c.Field("m_onSceneLoaded", &T::m_onSceneLoaded, Private);
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("assignMainUIHandler", &T::assignMainUIHandler, Public | Virtual);
    c.Method("onSceneLoaded", &T::onSceneLoaded, Public);
    c.Method("openTermAndCondition", &T::openTermAndCondition, Public);
    c.Method("ShowPlayButton", &T::ShowPlayButton, Public);
    c.Method("openFacebookLoginUI", &T::openFacebookLoginUI, Public);
    c.Method("openSetNameUI", &T::openSetNameUI, Public);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("CheckHDAssetAvailable", &T::CheckHDAssetAvailable, Private);
    c.Method("CheckResources", &T::CheckResources, Public);
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
}

// The script enumeration this source's class declares, with its value names.
OBJRT_REGISTER(game::StartSceneSeqState::ActionID, "", "ActionID")
{
    // The names and numbers repeat the C++ enumeration by hand, so a change to either needs the
    // same change in the other; onExitState, for example, passes DoNothing, which is 6 in both.
    c.Nested<game::StartSceneSeqState>();
    c.Enum({
        {"TermsAndCondition", 0}, {"LoginUI", 1}, {"Facebook", 2}, {"SetName", 3}, {"SelectCharacter", 4},
        {"MainScren", 5}, {"DoNothing", 6},
    });
}
