/*
 * Runs the back and home buttons of the header. Back either closes the vortex overlay directly or
 * starts a coroutine that closes the topmost popup, waits for it and then frees unused assets.
 * Home clears the popups and the header, then shows the navigation layer or changes scene,
 * depending on where the player is. The click events are static, so listeners subscribe to the
 * class and not to one header instance.
 */
#include "game/screens/home/HeaderLayerHandler.h"

#include "game/base/Service.h"
#include "game/content/AssetService.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<objrt::Array<Ref<System::Object>>> NoArgs()
{
    return objrt::Array<Ref<System::Object>>::New(0);
}
}

void HeaderLayerHandler::Start()
{
    // Each button is checked separately, so a header that lacks one still gets the caption of the
    // other.
    if (Alive(m_backBtnObj))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_backBtnObj, String::NewUtf8(LocalizationConstant::BACK_TEXT),
                                                              true, nullptr);
    if (Alive(m_homeBtnObj))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_homeBtnObj, String::NewUtf8(LocalizationConstant::HOME_TEXT),
                                                              true, nullptr);
}

void HeaderLayerHandler::Init(bool showBanner)
{
    if (Alive(m_bannerObj))
        m_bannerObj->SetActive(showBanner);
}

void HeaderLayerHandler::BackButtonClicked()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<VE::GameObject> vortex = popups->get_GetVortexDifficultyObj();
    // The overlay takes precedence and returns early, so onHeaderbuttonClicked and
    // onCloseTopestPopup are not raised for it and the popup beneath stays open.
    if (Alive(vortex) && vortex->get_activeSelf())
    {
        popups->CloseTopestAnimatedPopup(true, false);
        return;
    }
    // Raised before the closing starts; onCloseTopestPopup is the event that marks its end.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onHeaderbuttonClicked, NoArgs());
    VantaExtensions::CoroutineExtensions::StartTask(this, CloseTopestPopup());
}

objrt::Coro HeaderLayerHandler::CloseTopestPopup()
{
    // The popup service's coroutine is wrapped in a task so that this one can wait for its
    // completion.
    m_currentTask = UlviBase::Task::Create(
        UlviBase::Service::Get<PopupService>()->CloseTopestPopupCoroutine(true, true));
    co_yield m_currentTask->get_UntilDone();
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onCloseTopestPopup, NoArgs());
    // Runs last, once the popup is closed and the listeners have been told, so that assets they no
    // longer use can be released.
    UlviBase::Service::Get<AssetService>()->UnloadUnusedAssetsFromResource();
}

void HeaderLayerHandler::OnHomeButtonClicked()
{
    UlviBase::Service::Get<MorvaSoundService>()->playBGM(String::NewUtf8("BGM_INTERFACE"), 1.0f, 1.0f, 128);
    if (S().onHomeButtonClicked)
        VantaExtensions::DelegateExtensions::InvokeEvent(S().onHomeButtonClicked, NoArgs());
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    // Popups and header are removed before the scene check, so both outcomes below start from a
    // cleared screen.
    popups->CloseAllPopups();
    popups->DestroyHeaderLayer();
    Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    Ref<String> current = scenes->get_CurrentScene();
    // On the main screen already, the scene is not entered again and just the navigation layer is
    // brought up. A null scene name counts as being elsewhere and enters the main screen.
    if (current && current->Equals(SceneService::get_MainScreenScene()))
        popups->ShowNavigationLayer(false);
    else
        scenes->EnterMainScreen(true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::HeaderLayerHandler, "", "HeaderLayerHandler")
{
    using T = game::HeaderLayerHandler;
    c.StaticField("onHeaderbuttonClicked", &T::Statics::onHeaderbuttonClicked, Public);
    c.StaticField("onHomeButtonClicked", &T::Statics::onHomeButtonClicked, Public);
    c.StaticField("onCloseTopestPopup", &T::Statics::onCloseTopestPopup, Public);
    c.Field("m_headerTitleLabel", &T::m_headerTitleLabel, Public);
    c.Field("m_backBtnObj", &T::m_backBtnObj, Public);
    c.Field("m_homeBtnObj", &T::m_homeBtnObj, Public);
    c.Field("m_bannerObj", &T::m_bannerObj, Public);
    // Marked as not serialized because the task exists only while the game runs, unlike the label
    // and object references above.
    c.Field("m_currentTask", &T::m_currentTask, Private | NotSerialized);
    c.Property("headerTitleLabel", &T::get_headerTitleLabel, nullptr, Public);
    c.Property("getBackBtnObj", &T::get_getBackBtnObj, nullptr, Public);
    c.Property("gethomeBtnObj", &T::get_gethomeBtnObj, nullptr, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("BackButtonClicked", &T::BackButtonClicked, Public);
    c.Method("OnHomeButtonClicked", &T::OnHomeButtonClicked, Public);
    c.Method("CloseTopestPopup", &T::CloseTopestPopup, Private);
}
