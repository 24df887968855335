#pragma once
// Small helpers the shop's screens share: texts put into labels and fitted, localized
// formats filled, objects shown and hidden only while they exist, and the popup
// service's blocking overlay switched.
#include "api/GameObject.h"
#include "game/base/Alive.h"
#include "game/base/Response.h"
#include "game/base/ServerText.h"
#include "game/base/server/GameAnswer.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

#include <initializer_list>
#include <string>

namespace game::shopui
{
inline objrt::Ref<System::String> Text(const std::string& text)
{
    return System::String::NewUtf8(text);
}

inline std::string Utf8(const objrt::Ref<System::String>& text)
{
    return text ? objrt::ToUtf8(text) : std::string();
}

inline void SetActive(const objrt::Ref<VantaEngine::GameObject>& go, bool active)
{
    if (Alive(go))
        go->SetActive(active);
}

template <class C> inline void SetActive(const objrt::Ref<C>& component, bool active)
{
    if (Alive(component))
        component->get_gameObject()->SetActive(active);
}

// The text in the label, fitted to it (no minimum width, no line limit).
inline void Put(const objrt::Ref<UILabel>& label, const std::string& text)
{
    if (!Alive(label))
        return;
    label->set_text(Text(text));
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

// A finished text in the label as it is, fitted to it.
inline void Put(const objrt::Ref<UILabel>& label, const objrt::Ref<System::String>& text)
{
    if (!Alive(label))
        return;
    label->set_text(text);
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

// The key's localized text in the label, sized to fit.
inline void Key(const objrt::Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, Text(key), true, nullptr);
}

inline std::string Localized(const char* key, const objrt::Ref<VantaEngine::GameObject>& holder = nullptr)
{
    return Utf8(LocalizationService::GetLocalizedText(Text(key), holder));
}

// The key's localized text used as a format with the values; the format as it is
// when it cannot be filled. Code that fills many cards passes its keys as interned
// literals (OBJRT_STR), made once.
inline objrt::Ref<System::String> FormattedText(const objrt::Ref<System::String>& key,
                                                std::initializer_list<objrt::Ref<System::Object>> values,
                                                const objrt::Ref<VantaEngine::GameObject>& holder = nullptr)
{
    auto args = objrt::Array<objrt::Ref<System::Object>>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (const auto& value : values)
        (*args)[i++] = value;
    objrt::Ref<System::String> format = LocalizationService::GetLocalizedText(key, holder);
    objrt::Ref<System::String> out;
    if (!LocalizationService::TryFormat(format, out, args))
        out = format;
    return out;
}

// The same with one whole number, formatted as its box would be but with no box or
// argument array made (a card fills one at each refill).
inline objrt::Ref<System::String> FormattedNumber(const objrt::Ref<System::String>& key, int32_t value,
                                                  const objrt::Ref<VantaEngine::GameObject>& holder = nullptr)
{
    objrt::Ref<System::String> format = LocalizationService::GetLocalizedText(key, holder);
    if (!format)
        return format;
    try
    {
        return objrt::fmt::Format(format, value);
    }
    catch (const objrt::Thrown<System::FormatException>&)
    {
        return format;
    }
}

inline objrt::Ref<System::String> FormattedText(const char* key, std::initializer_list<objrt::Ref<System::Object>> values,
                                                const objrt::Ref<VantaEngine::GameObject>& holder = nullptr)
{
    return FormattedText(Text(key), values, holder);
}

inline std::string Formatted(const char* key, std::initializer_list<objrt::Ref<System::Object>> values,
                             const objrt::Ref<VantaEngine::GameObject>& holder = nullptr)
{
    return Utf8(FormattedText(key, values, holder));
}

inline void Blocking(bool shown)
{
    if (objrt::Ref<PopupService> popups = Popups())
        if (objrt::Ref<VantaEngine::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
            blocking->SetActive(shown);
}

// Destroys the blocking overlay when one exists (the service makes a new one when
// it is asked for again).
inline void DestroyBlocking()
{
    if (objrt::Ref<PopupService> popups = Popups())
        if (Alive(popups->m_blockingObject))
        {
            VantaEngine::Object::Destroy(popups->m_blockingObject);
            popups->m_blockingObject = nullptr;
        }
}

// The one-button information popup, the title and message either keys (looked up)
// or finished texts.
inline void Info(const std::string& title, const std::string& message, bool aboveEverything, bool keys,
                 objrt::Ref<UlviAction> action = nullptr, const std::string& button = "")
{
    if (objrt::Ref<PopupService> popups = Popups())
        popups->ShowGeneralInfoPopup(Text(title), Text(message), Text(button), aboveEverything, action, keys);
}

// A price as a shop's card and confirmation show it: "Invalid" for a negative one (a server's
// price no purchase can have), else its digits.
inline std::string PriceText(int64_t price)
{
    return price < 0 ? std::string("Invalid") : std::to_string(price);
}

// Whether a failed request was refused by the server itself (an answer it sent, with a
// status other than success) rather than lost on the way; `message` then holds the
// server's message cut to a popup's length, or its status when it sent none.
inline bool ServerRefusal(const objrt::Ref<UlviBase::HttpResponse>& response, std::string& message)
{
    if (!response || !response.As<UlviBase::GameAnswer>() || !response->status_data ||
        response->status_data->status_no == UlviBase::StatusCode::UNKNOWN)
        return false;
    message = Utf8(UlviBase::ServerText::Cut(response->status_data->status_message, UlviBase::ServerText::kTitleLength));
    if (message.empty())
        message = "The server refused the request (status " +
                  std::to_string(static_cast<int32_t>(response->status_data->status_no)) + ").";
    return true;
}

// Why a request failed, for the log: the server's status and message, or the transport's.
inline std::string FailureText(const objrt::Ref<UlviBase::HttpResponse>& response)
{
    if (!response)
        return "no answer";
    if (!response->status_data)
        return "an answer without a status";
    std::string message = Utf8(UlviBase::ServerText::Cut(response->status_data->status_message,
                                                         UlviBase::ServerText::kTitleLength));
    for (char& c : message)
        if (c == '\n')
            c = ' ';
    return "status " + std::to_string(static_cast<int32_t>(response->status_data->status_no)) +
           (message.empty() ? std::string() : " \"" + message + "\"");
}
}
