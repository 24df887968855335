/*
 * Shows the current gold offer, sends the conversion and handles its answer, leaving the steps it
 * shares with the shard popup to gem_converter. Init writes the labels from the player's
 * GemConversionData, and OnConvertClicked hands Send a callback to
 * ConvertGemToResourcesRequestCompleted. That callback closes the popup first, then reads the
 * answer into a GoldConverterData, announces it, applies the gold and reports it. The static
 * OnInsufficientGemPurchase event links the refusal notice to the shop and is subscribed just
 * while the popup is enabled.
 */
#include "game/screens/popups/ConvertGoldPopupHandler.h"

#include "game/base/Http.h"
#include "game/base/Records.h"
#include "game/base/Json.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/popups/GemConverterSteps.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/delegate.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
using VantaExtensions::MorvaExtensions;

namespace
{
Ref<String> Key(const char* key)
{
    return String::NewUtf8(key);
}

}

// The text is parsed twice: first into a dictionary to check that each member is present and not
// null, then into the typed record. An answer such as {"dc":10,"ca":5000,"cl":5,"cc":1} has no
// "cct" and gives null, so the missing number is never mistaken for a value.
Ref<GoldConverterData> GoldConverterData::FromAnswer(Ref<String> decoded)
{
    if (!decoded)
        return nullptr;
    const std::string text = objrt::ToUtf8(decoded);
    // The cast also rejects valid JSON that is no object, such as an array or a bare number.
    Ref<UlviBase::Dict> members = UlviBase::Json::Deserialize(text).As<UlviBase::Dict>();
    if (!members)
        return nullptr;
    for (const char* name : {"dc", "ca", "cl", "cc", "cct"})
    {
        Ref<System::Object> value;
        if (!members->TryGetValue(String::NewUtf8(name), value) || !value)
            return nullptr;
    }
    // A member that is no integer of the field's range fails the read.
    return UlviBase::Json::Read<GoldConverterData>(text);
}

// The delegates are created once and kept in fields, so OnDisable removes the very ones added here
// and repeated enabling creates no new ones.
void ConvertGoldPopupHandler::OnEnable()
{
    if (!m_navigateToGem)
        m_navigateToGem = objrt::NewDelegate<UlviAction>(this, &ConvertGoldPopupHandler::NavigateToGem);
    if (!m_backKey)
        m_backKey = objrt::NewDelegate<System::Action<>>(this, &ConvertGoldPopupHandler::OnCloseClicked);
    objrt::AddHandler(S().OnInsufficientGemPurchase, m_navigateToGem);
    objrt::AddHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_backKey);
}

// Both events are static and outlive this popup. A handler left behind would still be called, and
// would act for a popup that is no longer showing.
void ConvertGoldPopupHandler::OnDisable()
{
    objrt::RemoveHandler(S().OnInsufficientGemPurchase, m_navigateToGem);
    objrt::RemoveHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_backKey);
}

// The title is set before the player's conversion data is fetched, so it appears even when that
// data is missing; the other labels then keep their present content.
void ConvertGoldPopupHandler::Init()
{
    MorvaExtensions::SetLocalizedSqlText(m_labelTitle, Key(LocalizationConstant::POPUP_CONVERT_GOLD_TITLE), true,
                                         nullptr);
    // The label's object is passed along with both text lookups below, or null when the label is
    // gone.
    Ref<VantaEngine::GameObject> holder = Alive(m_labelMessage) ? m_labelMessage->get_gameObject() : nullptr;
    Ref<String> message = SqlText::LoadSqlText(Key(LocalizationConstant::POPUP_CONVERT_GOLD_MESSAGE), holder);
    Ref<String> remain = SqlText::LoadSqlText(Key(LocalizationConstant::POPUP_CONVERT_GOLD_REMAIN_TEXT), holder);
    Ref<GemConversionData> conversions = gem_converter::Conversions();
    if (!conversions)
        return;
    if (Alive(m_labelMessage))
    {
        m_labelMessage->set_text(message ? message : String::Empty());
        GeneralExtensions::ConstraintSize(m_labelMessage, 0, 0);
    }
    if (Alive(m_labelRemainConversion))
    {
        // The remaining count replaces "%d" in the localized text: with 3 left, "%d conversions
        // left" becomes "3 conversions left". A text that could not be loaded is treated as empty.
        m_labelRemainConversion->set_text(String::NewUtf8(
            gem_converter::Replace(remain ? objrt::ToUtf8(remain) : std::string(), "%d",
                    std::to_string(conversions->GetRemainingConversions()))));
        GeneralExtensions::ConstraintSize(m_labelRemainConversion, 0, 0);
    }
    // At the daily limit the popup still opens with its prices, but the button is disabled so no
    // request can be started from it.
    if (conversions->HasConvertLimitReachForTheDay())
        gem_converter::DisableButton(m_convertButton);
    // The price is followed by the gem symbol text in the same label; the gold label below is
    // built the same way.
    if (Alive(m_gemCountLabel))
        m_gemCountLabel->set_text(String::NewUtf8(std::to_string(conversions->GetGem()) +
                                                  objrt::ToUtf8(MorvaConstant::S().GEM_ICON_TEXT)));
    if (Alive(m_goldCountLabel))
        m_goldCountLabel->set_text(String::NewUtf8(std::to_string(conversions->GetGold()) +
                                                   objrt::ToUtf8(MorvaConstant::S().GOLD_ICON_TEXT)));
}

// The unused parameter is there because UlviAction handlers receive an argument array.
void ConvertGoldPopupHandler::NavigateToGem(Args)
{
    gem_converter::OpenShop();
}

// Also serves as the handler of the Android back key, so both ways of leaving take the same path.
void ConvertGoldPopupHandler::OnCloseClicked()
{
    gem_converter::CloseTop();
}

// Changes the button's look and nothing else; the request is sent from OnConvertClicked.
void ConvertGoldPopupHandler::OnConvertPressed(Ref<VantaEngine::GameObject> convertBtn)
{
    gem_converter::Press(convertBtn, m_pressedFont);
}

void ConvertGoldPopupHandler::OnConvertReleased(Ref<VantaEngine::GameObject> convertBtn)
{
    gem_converter::Release(convertBtn, m_releasedFont);
}

// The 3 is the resource type passed on to the server call; the shard popup passes 5. Send may
// return without a request, and then this callback is not run.
void ConvertGoldPopupHandler::OnConvertClicked()
{
    gem_converter::Send(
        m_convertButton, 3,
        objrt::NewDelegate<UlviAction>(this, &ConvertGoldPopupHandler::ConvertGemToResourcesRequestCompleted));
}

// Receive closes this popup, so what follows works on services, statics and the answer, and none
// of the popup's labels are touched.
void ConvertGoldPopupHandler::ConvertGemToResourcesRequestCompleted(Args param)
{
    // The shop opener of the notice below: the subscribers of this moment, this
    // popup's own among them (closing it ends its subscription).
    Ref<UlviAction> toShop = S().OnInsufficientGemPurchase;
    Ref<UlviBase::HttpResponse> response = gem_converter::Receive(param);
    Ref<PopupService> popups = Popups();
    if (response && response->IsSuccess())
    {
        if (Ref<GoldConverterData> result = GoldConverterData::FromAnswer(response->GetDecodedResponse()))
        {
            Ref<GemConversionData> conversions = gem_converter::Conversions();
            if (!conversions)
                return;
            // The order is fixed by the localized text's arguments: cost first, gold second. For
            // 10 gems giving 5000 gold the array holds 10, then 5000.
            auto args = objrt::Array<Ref<System::Object>>::New(2);
            (*args)[0] = objrt::Box(result->get_ConversionCost());
            (*args)[1] = objrt::Box(result->get_ConversionAmount());
            Ref<String> message;
            Ref<String> format = SqlText::LoadSqlText(Key(LocalizationConstant::POPUP_CONVERT_GOLD_CONFIRM), nullptr);
            // When formatting fails, the unformatted text is shown, so the player still gets a
            // notice.
            if (!LocalizationService::TryFormat(format, message, args))
                message = format;
            popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Key(LocalizationConstant::POPUP_CONVERT_GOLD_TITLE), nullptr),
                                         message, SqlText::LoadSqlText(Key(LocalizationConstant::OK_TEXT), nullptr),
                                         true, nullptr, false);
            // The amount comes from the server's answer, not from the offer shown before. It is
            // applied ahead of RefreshStatusBar so that the bar is updated from the changed player
            // state.
            conversions->ConvertGemToGoldGains(result->get_ConversionAmount());
            gem_converter::RefreshStatusBar();
            // Cost and count are also taken from the answer, so the reports match what the server
            // charged.
            AnalyticsManager::trackResourceSpending(UlviBase::Analytics::SPEND_EVENT::GOLD,
                                                    UlviBase::Analytics::RESOURCE_TYPE::PREMIUM_CURRENCY,
                                                    result->get_ConversionCost());
            AnalyticsManager::TrackGemWithCount(Key("Gold Converter"), result->get_ConversionCost(),
                                                result->get_ConversionCount());
            // Progress goes up by the same step for each successful conversion, however much gold
            // it gave.
            if (Ref<AchievementManager> achievements = GameUtility::GetAchievementManager())
                achievements->AchievmentActionCompleted(AchievementType::TimeUseMidas, 0, 1);
            return;
        }
        // An answer without the conversion's five numbers is a failed connection.
        gem_converter::ReportConnectionError();
        return;
    }
    // Reached for a missing response as well as for one that reports failure; ReportFailure tells
    // the two apart.
    gem_converter::ReportFailure(response, toShop);
}
}

using namespace objrt::attrs;

// The five field names equal the JSON keys checked in FromAnswer, so a change to one has to be
// made in both places. The properties have no setters and give the short names readable aliases.
OBJRT_REGISTER(game::GoldConverterData, "", "GoldConverterData")
{
    using T = game::GoldConverterData;
    c.Field("dc", &T::dc, Private);
    c.Field("ca", &T::ca, Private);
    c.Field("cl", &T::cl, Private);
    c.Field("cc", &T::cc, Private);
    c.Field("cct", &T::cct, Private);
    c.Property("ConversionCost", &T::get_ConversionCost, nullptr, Public);
    c.Property("ConversionAmount", &T::get_ConversionAmount, nullptr, Public);
    c.Property("ConversionLimit", &T::get_ConversionLimit, nullptr, Public);
    c.Property("ConversionCount", &T::get_ConversionCount, nullptr, Public);
    c.Property("ConversionCrit", &T::get_ConversionCrit, nullptr, Public);
}

OBJRT_REGISTER(game::ConvertGoldPopupHandler, "", "ConvertGoldPopupHandler")
{
    using T = game::ConvertGoldPopupHandler;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_labelRemainConversion", &T::m_labelRemainConversion, Public);
    c.Field("m_pressedFont", &T::m_pressedFont, Public);
    c.Field("m_releasedFont", &T::m_releasedFont, Public);
    c.Field("m_convertButton", &T::m_convertButton, Public);
    c.Field("m_gemCountLabel", &T::m_gemCountLabel, Public);
    c.Field("m_goldCountLabel", &T::m_goldCountLabel, Public);
    // The remaining members are registered by a template shared with the shard popup, which
    // therefore relies on both classes having members of the same names.
    game::gem_converter::RegisterConverterTail<T>(c);
}
