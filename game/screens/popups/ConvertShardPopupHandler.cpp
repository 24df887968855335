#include "game/screens/popups/ConvertShardPopupHandler.h"

#include "api/Transform.h"
#include "game/base/Http.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/server/ServerService.h"
#include "game/content/LocalizationConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UIFont.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/delegate.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
namespace VE = VantaEngine;

namespace
{
bool Alive(const Ref<VE::Object>& object) { return VE::Object::op_Implicit(object); }

Ref<String> Key(const char* key) { return String::NewUtf8(key); }

Ref<PopupService> Popups() { return UlviBase::Service::Get<PopupService>(); }

Ref<GemConversionData> Conversions()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    return player ? player->gem_conversion : nullptr;
}

void SetButtonLook(const Ref<VE::GameObject>& button, const char* sprite, const Ref<UIFont>& font)
{
    if (!Alive(button))
        return;
    if (Ref<UISprite> look = button->GetComponentInChildren<UISprite>(); Alive(look))
        GeneralExtensions::SetSprite(look, Key(sprite), false, 0);
    if (Ref<UILabel> caption = button->GetComponentInChildren<UILabel>(); Alive(caption) && font)
        caption->set_font(font);
}

void DisableButton(const Ref<VE::GameObject>& button)
{
    SetButtonLook(button, "btn_common_green_press_3Parts", nullptr);
    if (Alive(button))
        if (Ref<UIButton> touch = button->GetComponent<UIButton>(); Alive(touch))
            touch->set_isEnabled(false);
}

void Info(const char* title, const char* message, const Ref<UlviAction>& action)
{
    Popups()->ShowGeneralInfoPopup(Key(title), Key(message), String::Empty(), true, action, true);
}

void RefreshStatusBar()
{
    Ref<PopupService> popups = Popups();
    if (Alive(popups->get_GetShowStatusLayerObj()))
        if (Ref<StatusLayerHandler> bar = popups->get_GetShowStatusLayerObj()->GetComponentInChildren<StatusLayerHandler>();
            Alive(bar))
            bar->updateData();
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
}

void ConvertShardPopupHandler::OnEnable()
{
    if (!m_navigateToGem)
        m_navigateToGem = objrt::NewDelegate<UlviAction>(this, &ConvertShardPopupHandler::NavigateToGem);
    objrt::AddHandler(S().OnInsufficientGemPurchase, m_navigateToGem);
}

void ConvertShardPopupHandler::OnDisable()
{
    objrt::RemoveHandler(S().OnInsufficientGemPurchase, m_navigateToGem);
}

void ConvertShardPopupHandler::Init()
{
    Ref<GemConversionData> conversions = Conversions();
    if (!conversions)
        return;
    if (Alive(m_labelMessage))
        m_labelMessage->set_text(String::NewUtf8(Replace(objrt::ToUtf8(m_labelMessage->get_text()), "XX",
                                                         std::to_string(conversions->GetRemainingConversions()))));
    if (conversions->HasConvertLimitReachForTheDay())
        DisableButton(m_convertButton);
    if (!Alive(m_gemCountLabel))
        return;
    m_gemCountLabel->set_text(String::NewUtf8(std::to_string(conversions->GetGem())));
    if (Alive(m_shardCountLabel))
        m_shardCountLabel->set_text(String::NewUtf8(std::to_string(conversions->GetShard())));
    // The price sits right-aligned against the arrow, the gem symbol before it.
    if (!Alive(m_arrowIcon))
        return;
    Ref<UIFont> font = m_gemCountLabel->get_font();
    const float printed = font ? font->CalculatePrintedSize(m_gemCountLabel->get_text(), true, UIFont::SymbolStyle::None).x
                               : 0.0f;
    Ref<VE::Transform> gem = m_gemCountLabel->get_transform();
    const float width = printed * gem->get_localScale().x;
    const float arrowX = m_arrowIcon->get_transform()->get_position().x;
    VE::Vector3 position = gem->get_localPosition();
    position.x = arrowX - (width + 27.0f);
    gem->set_localPosition(position);
    if (Alive(m_gemIcon))
    {
        Ref<VE::Transform> symbol = m_gemIcon->get_transform();
        symbol->set_localPosition(
            VE::Vector3{arrowX - (width + 48.0f), position.y, symbol->get_localPosition().z});
    }
}

void ConvertShardPopupHandler::NavigateToGem(Args)
{
    Popups()->ShowShopUIPopup();
}

void ConvertShardPopupHandler::OnCloseClicked()
{
    Popups()->CloseTopestAnimatedPopup(true, false);
}

void ConvertShardPopupHandler::OnConvertPressed(Ref<VE::GameObject> convertBtn)
{
    SetButtonLook(convertBtn, "btn_common_green_press_3Parts", m_pressedFont);
}

void ConvertShardPopupHandler::OnConvertReleased(Ref<VE::GameObject> convertBtn)
{
    SetButtonLook(convertBtn, "btn_common_green_3Parts", m_releasedFont);
}

void ConvertShardPopupHandler::OnConvertClicked()
{
    Ref<GemConversionData> conversions = Conversions();
    if (!conversions)
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player->isEnoughPremiumCurrency(conversions->GetGem()))
    {
        Info("POPUP_ERROR_TEXT", "SHOP_INSUFFICIENT_GEM_TEXT", nullptr);
        return;
    }
    DisableButton(m_convertButton);
    if (Ref<VE::GameObject> blocking = Popups()->get_Blocking(); Alive(blocking))
        blocking->SetActive(true);
    UlviBase::Service::Get<UlviBase::ServerService>()->ConvertGemToResources(
        0, static_cast<uint32_t>(player->vip_rank), 5,
        objrt::NewDelegate<UlviAction>(this, &ConvertShardPopupHandler::ConvertGemToResourcesRequestCompleted));
}

void ConvertShardPopupHandler::ConvertGemToResourcesRequestCompleted(Args param)
{
    Ref<PopupService> popups = Popups();
    Ref<UlviBase::HttpResponse> response =
        param && param->Length() > 0 ? (*param)[0].As<UlviBase::HttpResponse>() : nullptr;
    Ref<UlviAction> toShop = S().OnInsufficientGemPurchase;
    if (Ref<VE::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
        blocking->SetActive(false);
    popups->CloseTopestPopup(true);
    if (response && response->IsSuccess())
    {
        Ref<GemConversionData> conversions = Conversions();
        if (!conversions)
            return;
        popups->ShowGeneralInfoPopup(Key("Convert To Shard"),
                                     String::NewUtf8("You have successfully converted the " +
                                                     std::to_string(conversions->GetGem()) + " diamond to " +
                                                     std::to_string(conversions->GetShard()) + " shard."),
                                     Key("OK"), true, nullptr, true);
        RefreshStatusBar();
        return;
    }
    if (response && response->get_Status() == UlviBase::StatusCode::NOT_ENOUGH_GEMS)
    {
        popups->ShowGeneralInfoPopup(Key(LocalizationConstant::POPUP_PURCHASE_UNSUCCESSFUL_TEXT),
                                     Key("SHOP_INSUFFICIENT_GEM_UNITSTORAGE"), String::Empty(), true, toShop, true);
        return;
    }
    if (response && PopupService::HandleErrorMessage(response->status_data))
        return;
    Info(LocalizationConstant::POPUP_CONNECTION_ERROR_TEXT, LocalizationConstant::POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT,
         nullptr);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ConvertShardPopupHandler, "", "ConvertShardPopupHandler")
{
    using T = game::ConvertShardPopupHandler;
    c.Field("m_arrowIcon", &T::m_arrowIcon, Public);
    c.Field("m_gemIcon", &T::m_gemIcon, Public);
    c.Field("m_convertBtnLabel", &T::m_convertBtnLabel, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_pressedFont", &T::m_pressedFont, Public);
    c.Field("m_releasedFont", &T::m_releasedFont, Public);
    c.Field("m_convertButton", &T::m_convertButton, Public);
    c.Field("m_gemCountLabel", &T::m_gemCountLabel, Public);
    c.Field("m_shardCountLabel", &T::m_shardCountLabel, Public);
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
