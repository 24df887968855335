#include "game/ui/PopupService.h"

#include "game/base/D.h"
#include "game/base/Http.h"
#include "objrt/delegate.h"

namespace game
{
using objrt::Ref;
using System::String;

void PopupService::Awake()
{
    m_forceUpdateHandler = objrt::NewDelegate<UlviAction>(this, &PopupService::ForceUpdateRequired);
    UlviBase::HttpTask::add_OnForceUpdateRequired(m_forceUpdateHandler);
}

void PopupService::OnDestroy()
{
    if (m_forceUpdateHandler)
        UlviBase::HttpTask::remove_OnForceUpdateRequired(m_forceUpdateHandler);
}

void PopupService::ShowErrorPopup(Ref<String> title, Ref<String> message, GameErrorType, Ref<String> buttonName,
                                  Ref<UlviAction> action, bool)
{
    m_errorTitle = title;
    m_errorMessage = message;
    m_errorButton = buttonName;
    m_errorAction = action;
    std::string line = "Error popup: " + (title ? objrt::ToUtf8(title) : std::string()) + " / " +
                       (message ? objrt::ToUtf8(message) : std::string());
    ::D::Log(String::NewUtf8(line), false);
}

void PopupService::PressErrorButton()
{
    Ref<UlviAction> action = m_errorAction;
    m_errorTitle = nullptr;
    m_errorMessage = nullptr;
    m_errorButton = nullptr;
    m_errorAction = nullptr;
    if (action)
        action->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

void PopupService::ShowConvertGoldPopup()
{
    ++m_convertGoldOffers;
    ::D::Log(String::NewUtf8("ShowConvertGoldPopup"), false);
}

void PopupService::ForceUpdateRequired(Ref<objrt::Array<Ref<System::Object>>>)
{
    m_forceUpdateShown = true;
    ::D::Log(String::NewUtf8("Force update popup"), false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GameErrorType, "", "GameErrorType")
{
    c.Enum({{"NotEnoughCoins", 0}, {"OtherErrors", 1}});
}

OBJRT_REGISTER(game::PopupService, "", "PopupService")
{
    using T = game::PopupService;
    c.Field("m_errorTitle", &T::m_errorTitle, Private);
    c.Field("m_errorMessage", &T::m_errorMessage, Private);
    c.Field("m_errorButton", &T::m_errorButton, Private);
    c.Field("m_errorAction", &T::m_errorAction, Private);
    c.Field("m_forceUpdateHandler", &T::m_forceUpdateHandler, Private);
    c.Field("m_forceUpdateShown", &T::m_forceUpdateShown, Private);
    c.Field("m_polling", &T::m_polling, Private);
    c.Field("m_convertGoldOffers", &T::m_convertGoldOffers, Private);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("ShowErrorPopup", &T::ShowErrorPopup, Public);
    c.Method("ForceUpdateRequired", &T::ForceUpdateRequired, Private);
    c.Method("ShowPolling", &T::ShowPolling, Public);
    c.Method("ShowConvertGoldPopup", &T::ShowConvertGoldPopup, Public);
    c.Method("HidePolling", &T::HidePolling, Public);
    c.Property("IsPolling", &T::get_IsPolling, nullptr, Public);
    c.Property("IsBlocking", &T::get_IsBlocking, nullptr, Public);
}
