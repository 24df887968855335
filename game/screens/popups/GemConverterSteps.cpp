/*
 * Holds the steps shared by the gold and shard converter popups, as free functions that keep no
 * state of their own. Send checks the price, locks the screen and starts the request; the callback
 * it was given must then call Receive, which unlocks the screen and closes the converter. After
 * that the caller handles success itself or hands the response to ReportFailure. Player data and
 * popups are fetched anew on each call.
 */
#include "game/screens/popups/GemConverterSteps.h"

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
#include "game/base/Alive.h"

namespace game::gem_converter
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
namespace VE = VantaEngine;

namespace
{

Ref<String> Key(const char* key) { return String::NewUtf8(key); }

}

// Null when there is no player, so callers have to test the result before reading prices or
// counts.
Ref<GemConversionData> Conversions()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    return player ? player->gem_conversion : nullptr;
}

// The sprite and caption are searched for in the button and its children, and each is changed
// independently of the other. A null font leaves the caption's font as it is.
void SetButtonLook(const Ref<VE::GameObject>& button, const char* sprite, const Ref<UIFont>& font)
{
    if (!Alive(button))
        return;
    if (Ref<UISprite> look = button->GetComponentInChildren<UISprite>(); Alive(look))
        GeneralExtensions::SetSprite(look, Key(sprite), false, 0);
    if (Ref<UILabel> caption = button->GetComponentInChildren<UILabel>(); Alive(caption) && font)
        caption->set_font(font);
}

void Press(const Ref<VE::GameObject>& button, const Ref<UIFont>& font)
{
    SetButtonLook(button, "btn_common_green_press_3Parts", font);
}

void Release(const Ref<VE::GameObject>& button, const Ref<UIFont>& font)
{
    SetButtonLook(button, "btn_common_green_3Parts", font);
}

void OpenShop()
{
    Popups()->ShowShopUIPopup();
}

void CloseTop()
{
    Popups()->CloseTopestAnimatedPopup(true, false);
}

// Uses the pressed sprite as the disabled look and keeps the caption's font. The UIButton is
// looked up on the object itself, not among its children.
void DisableButton(const Ref<VE::GameObject>& button)
{
    SetButtonLook(button, "btn_common_green_press_3Parts", nullptr);
    if (Alive(button))
        if (Ref<UIButton> touch = button->GetComponent<UIButton>(); Alive(touch))
            touch->set_isEnabled(false);
}

// Title and message are passed as keys, and the button text is left empty.
void Info(const char* title, const char* message, const Ref<UlviAction>& action)
{
    Popups()->ShowGeneralInfoPopup(Key(title), Key(message), String::Empty(), true, action, true);
}

// All checks come before any change, so a refused attempt leaves the button usable and the screen
// unlocked. If the price is 20 gems and the player has 15, the notice appears and no request goes
// out.
void Send(const Ref<VE::GameObject>& button, int32_t resourceType, const Ref<UlviAction>& done)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<GemConversionData> conversions = player ? player->gem_conversion : nullptr;
    if (!conversions)
        return;
    if (!player->isEnoughPremiumCurrency(conversions->GetGem()))
    {
        // No action is attached to this notice, whereas the server's refusal in ReportFailure
        // carries the shop opener.
        Info("POPUP_ERROR_TEXT", "SHOP_INSUFFICIENT_GEM_TEXT", nullptr);
        return;
    }
    // Disabling the button and raising the blocking object before the request keeps a second click
    // from sending it again while the answer is pending.
    DisableButton(button);
    if (Ref<VE::GameObject> blocking = Popups()->get_Blocking(); Alive(blocking))
        blocking->SetActive(true);
    UlviBase::Service::Get<UlviBase::ServerService>()->ConvertGemToResources(
        0, static_cast<uint32_t>(player->vip_rank), resourceType, done);
}

// The response is the first argument; a null or empty array, or another type, gives null. The
// blocking object is lowered and the top popup closed in every case, so a failed request does not
// leave the screen locked.
Ref<UlviBase::HttpResponse> Receive(const Ref<objrt::Array<Ref<System::Object>>>& param)
{
    Ref<PopupService> popups = Popups();
    Ref<UlviBase::HttpResponse> response =
        param && param->Length() > 0 ? (*param)[0].As<UlviBase::HttpResponse>() : nullptr;
    if (Ref<VE::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
        blocking->SetActive(false);
    popups->CloseTopestPopup(true);
    return response;
}

// The cases go from specific to general: too few gems offers the shop, then HandleErrorMessage
// gets the server's status data, and what it does not handle becomes a connection error. A null
// response skips both tests and lands there too.
void ReportFailure(const Ref<UlviBase::HttpResponse>& response, const Ref<UlviAction>& toShop)
{
    if (response && response->get_Status() == UlviBase::StatusCode::NOT_ENOUGH_GEMS)
    {
        Popups()->ShowGeneralInfoPopup(Key(LocalizationConstant::POPUP_PURCHASE_UNSUCCESSFUL_TEXT),
                                       Key("SHOP_INSUFFICIENT_GEM_UNITSTORAGE"), String::Empty(), true, toShop,
                                       true);
        return;
    }
    if (response && PopupService::HandleErrorMessage(response->status_data))
        return;
    ReportConnectionError();
}

void ReportConnectionError()
{
    Info(LocalizationConstant::POPUP_CONNECTION_ERROR_TEXT, LocalizationConstant::POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT,
         nullptr);
}

// Does nothing when no status layer is showing.
void RefreshStatusBar()
{
    Ref<PopupService> popups = Popups();
    if (Alive(popups->GetShowStatusLayerObj()))
        if (Ref<StatusLayerHandler> bar = popups->GetShowStatusLayerObj()->GetComponentInChildren<StatusLayerHandler>();
            Alive(bar))
            bar->updateData();
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again. For "%d of %d" and "12", the first match at 0 gives "12 of %d", and the
    // search goes on from 2 to find the next at 6. The pattern must not be empty: it would match
    // at every step and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
}
