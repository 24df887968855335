#include "game/screens/gacha/GachaTypeSelectLayerHandler.h"

#include "api/Camera.h"
#include "game/base/Service.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/gacha/GachaTypeMenu.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITweener.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{

void SetCaption(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), true, nullptr);
}
}

void GachaTypeSelectLayerHandler::Awake()
{
    ShowStatusLayerPopup();
    if (Alive(m_panel))
    {
        m_panel->set_alpha(0.0f);
        TweenAlpha::Begin(m_panel->get_gameObject(), kFadeIn, 1.0f);
    }
}

void GachaTypeSelectLayerHandler::OnEnable()
{
    using Self = GachaTypeSelectLayerHandler;
    auto make = [this](void (Self::*handler)(Args)) { return objrt::NewDelegate<UlviAction>(Ref<Self>(this), handler); };
    m_backKeyAction = objrt::NewDelegate<System::Action<>>(Ref<Self>(this), &Self::OnCloseBtnClicked);
    PXUtilServiceManager::add_onAndroidBackClicked(m_backKeyAction);
    m_subscriptions = objrt::Array<Ref<UlviAction>>::New(3);
    auto& s = *m_subscriptions;
    s[0] = make(&Self::onBackButtonClicked);
    s[1] = make(&Self::OnSelectBtn);
    s[2] = make(&Self::OnRefreshGachaTimer);
    objrt::AddHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, s[0]);
    objrt::AddHandler(GachaTypeMenuListItem::S().OnGachaTypeSelected, s[1]);
    objrt::AddHandler(GachaTypeMenuListItem::S().OnRefreshGachaTimerEvent, s[2]);
}

void GachaTypeSelectLayerHandler::OnDisable()
{
    if (m_backKeyAction)
        PXUtilServiceManager::remove_onAndroidBackClicked(m_backKeyAction);
    m_backKeyAction = nullptr;
    if (!m_subscriptions)
        return;
    auto& s = *m_subscriptions;
    objrt::RemoveHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, s[0]);
    objrt::RemoveHandler(GachaTypeMenuListItem::S().OnGachaTypeSelected, s[1]);
    objrt::RemoveHandler(GachaTypeMenuListItem::S().OnRefreshGachaTimerEvent, s[2]);
    m_subscriptions = nullptr;
}

void GachaTypeSelectLayerHandler::ShowStatusLayerPopup()
{
    Ref<PopupService> popups = Popups();
    popups->ShowStatusLayer(false, true, false, MorvaLayer::Navigation);
    if (Ref<VE::GameObject> status = popups->GetShowStatusLayerObj(); Alive(status))
        if (Ref<VE::Camera> camera = status->GetComponentInChildren<VE::Camera>(); Alive(camera))
            camera->set_depth(5.0f);
}

void GachaTypeSelectLayerHandler::InitLocalizedText()
{
    SetCaption(m_premiumBtnLabel, "SUMMON_TEXT");
    SetCaption(m_singleSummonBtnLabel, "SUMMON_TEXT");
    SetCaption(m_multiSummonBtnLabel, "MULTIPLE_SUMMON");
}

void GachaTypeSelectLayerHandler::initLayerWithGachaList(Ref<GachaList> gachaList)
{
    Popups()->ShowNavigationLayer(false);
    InitLocalizedText();
    if (Alive(m_gachaTypeMenuListHandler))
        m_gachaTypeMenuListHandler->InitListWithGachaList(gachaList);
    m_isGachaTypeSelected = false;
}

void GachaTypeSelectLayerHandler::OnSelectBtn(Args args)
{
    if (!args)
        return;
    m_isGachaTypeSelected = true;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnGachaSelected, args);
}

void GachaTypeSelectLayerHandler::OnRefreshGachaTimer(Args)
{
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnRefreshGachaTimerEvent,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}

void GachaTypeSelectLayerHandler::onBackButtonClicked(Args)
{
    if (m_isGachaTypeSelected || !Popups()->IsTopMost(get_gameObject()))
        return;
    Leave();
}

void GachaTypeSelectLayerHandler::OnCloseBtnClicked()
{
    Leave();
}

void GachaTypeSelectLayerHandler::Leave()
{
    try
    {
        if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
            player->ClearOtherData(String::NewUtf8(GameConstant::KEY_GACHA_LIST));
    }
    catch (const objrt::ManagedException&)
    {
    }
    UlviBase::Service::Get<SceneService>()->EnterMainScreen(true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaTypeSelectLayerHandler, "", "GachaTypeSelectLayerHandler")
{
    using T = game::GachaTypeSelectLayerHandler;
    c.StaticField("OnSummonButtonClicked", &T::Statics::OnSummonButtonClicked, Public);
    c.StaticField("OnGachaSelected", &T::Statics::OnGachaSelected, Public);
    c.StaticField("OnRefreshGachaTimerEvent", &T::Statics::OnRefreshGachaTimerEvent, Public);
    c.Field("m_panel", &T::m_panel, Public);
    c.Field("m_gachaTypeMenuListHandler", &T::m_gachaTypeMenuListHandler, Public);
    c.Field("m_isGachaTypeSelected", &T::m_isGachaTypeSelected, Private | NotSerialized);
    c.Field("m_gachaMenuPanel", &T::m_gachaMenuPanel, Public);
    c.Field("m_premiumBtnLabel", &T::m_premiumBtnLabel, Public);
    c.Field("m_singleSummonBtnLabel", &T::m_singleSummonBtnLabel, Public);
    c.Field("m_multiSummonBtnLabel", &T::m_multiSummonBtnLabel, Public);
    c.Field("m_subscriptions", &T::m_subscriptions, Private | NotSerialized);
    c.Field("m_backKeyAction", &T::m_backKeyAction, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("initLayerWithGachaList", &T::initLayerWithGachaList, Public);
    c.Property("GetGachaMenuPanel", &T::get_GetGachaMenuPanel, nullptr, Public);
    c.Method("OnSelectBtn", &T::OnSelectBtn, Public);
    c.Method("OnRefreshGachaTimer", &T::OnRefreshGachaTimer, Public);
    c.Method("onBackButtonClicked", &T::onBackButtonClicked, Public);
    c.Method("OnCloseBtnClicked", &T::OnCloseBtnClicked, Public);
    c.Method("ShowStatusLayerPopup", &T::ShowStatusLayerPopup, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
}
