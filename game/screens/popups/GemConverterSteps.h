#pragma once
// The steps the gem converters (gold, shards) share: their convert button's looks, the
// conversion sent to the game server behind the blocking overlay, and the answer's
// common handling (overlay off, popup closed, the refusals announced).
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "objrt/register.h"

#include <string>

namespace UlviBase
{
class HttpResponse;
}

namespace game
{
class UIFont;

class GemConversionData;

namespace gem_converter
{
// The player's conversion state; null without a player.
objrt::Ref<GemConversionData> Conversions();
// The button's sprite and, where a font is given, its caption's font.
void SetButtonLook(const objrt::Ref<VantaEngine::GameObject>& button, const char* sprite,
                   const objrt::Ref<UIFont>& font);
// The convert button pressed and released: its sprite and caption font.
void Press(const objrt::Ref<VantaEngine::GameObject>& button, const objrt::Ref<UIFont>& font);
void Release(const objrt::Ref<VantaEngine::GameObject>& button, const objrt::Ref<UIFont>& font);
// The shop opened instead of the converter; the converter (the topmost popup) closed.
void OpenShop();
void CloseTop();
// The pressed look and no more touches.
void DisableButton(const objrt::Ref<VantaEngine::GameObject>& button);
// An info popup of two text keys with the default button.
void Info(const char* title, const char* message, const objrt::Ref<UlviAction>& action);
// Sends today's conversion into `resourceType` at the player's VIP rank, `done` called
// with the answer; with too few gems only the notice shows. The button is disabled and
// the blocking overlay shown while the request runs.
void Send(const objrt::Ref<VantaEngine::GameObject>& button, int32_t resourceType,
          const objrt::Ref<UlviAction>& done);
// The answer of `param`'s first element, the overlay hidden and the converter closed.
objrt::Ref<UlviBase::HttpResponse> Receive(const objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>& param);
// A failed answer announced: too few gems leads to the shop through `toShop`, a known
// error its own message, anything else the connection error.
void ReportFailure(const objrt::Ref<UlviBase::HttpResponse>& response, const objrt::Ref<UlviAction>& toShop);
void ReportConnectionError();
// The shown status bar's figures read again.
void RefreshStatusBar();
// `text` with every `from` replaced by `to`.
std::string Replace(std::string text, const std::string& from, const std::string& to);

// Registers what both converters register after their own fields, in this order.
template <class T, class C>
void RegisterConverterTail(C& c)
{
    using namespace objrt::attrs;
    c.Field("m_convertAction", &T::m_convertAction, Private);
    c.Field("m_isPersistenceLayer", &T::m_isPersistenceLayer, Private);
    c.StaticField("OnInsufficientGemPurchase", &T::Statics::OnInsufficientGemPurchase, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Property("GetConvertButton", &T::get_GetConvertButton, nullptr, Public);
    c.Method("NavigateToGem", &T::NavigateToGem, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("OnConvertPressed", &T::OnConvertPressed, Public);
    c.Method("OnConvertReleased", &T::OnConvertReleased, Public);
    c.Method("OnConvertClicked", &T::OnConvertClicked, Public);
    c.Method("ConvertGemToResourcesRequestCompleted", &T::ConvertGemToResourcesRequestCompleted, Public);
}
}
}
