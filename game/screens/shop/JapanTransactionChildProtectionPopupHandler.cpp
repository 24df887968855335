/*
 * Runs a two-page popup that shows a purchase notice and then asks for a date of birth. The
 * current page decides what a confirm click means: on page one it turns the page, on page two it
 * reads the three input labels, checks them as a calendar date and starts a coroutine that sends
 * the date to the server. Bad input is reported at once by the click handler, while a failed
 * request is reported later by the coroutine. On success the player's age is stored and the popup
 * closes.
 */
#include "game/screens/shop/JapanTransactionChildProtectionPopupHandler.h"

#include "game/base/Http.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/server/ServerService.h"
#include "game/data/player/GamePlayer.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/SceneService.h"
#include "objrt/delegate.h"
#include "System/DateTime.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using namespace shopui;

namespace
{
// Accepts ASCII digits only and rejects empty text, signs and spaces, so the std::stoi calls
// behind it always find a number to read.
bool Digits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The year as a whole number of at most a few digits: nothing before, after or
// between them.
bool ParseYear(const std::string& text, int32_t& year)
{
    // Six digits at most keep std::stoi in range; the output is written only on success.
    if (!Digits(text) || text.size() > 6)
        return false;
    year = std::stoi(text);
    return true;
}

// Turns "5" into "05" in the label itself, where the player sees it and TextOf reads it back.
// Empty or longer text stays as it is.
void Pad(const Ref<UILabel>& label)
{
    if (Alive(label) && Utf8(label->get_text()).size() == 1)
        label->set_text(Text("0" + Utf8(label->get_text())));
}

std::string TextOf(const Ref<UILabel>& label)
{
    // A missing label reads as empty text, which the digit checks then reject.
    return Alive(label) ? Utf8(label->get_text()) : std::string();
}
}

void JapanTransactionChildProtectionPopupHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    // Pages count from 1. Init does not switch the panels, so the layout has to start with page
    // one showing.
    m_currentPage = 1;
}

void JapanTransactionChildProtectionPopupHandler::Init()
{
    Key(m_confirmBtnLabel, "CONFIRM_TEXT");
    Key(m_cancelBtnLabel, "CANCEL_TEXT");
    Key(m_labelTitle, "PURCHASE_CAUTIONARY_NOTES_TITLE");
    Key(m_labelPage1Message, "PURCHASE_CAUTIONARY_NOTES_MESSAGE");
    Key(m_labelPage2Message, "DOB_CONFIRMATION_MESSAGE");
    Key(m_labelDOB, "DOB_TEXT");
    Key(m_labelYear, "YEAR_SHORT_TEXT");
    Key(m_labelMonth, "MONTH_SHORT_TEXT");
    Key(m_labelDay, "DAYS_SHORT_TEXT");
}

void JapanTransactionChildProtectionPopupHandler::OnConfirmClicked()
{
    if (m_currentPage == 1)
    {
        m_currentPage = 2;
        SetActive(m_page1panel, false);
        SetActive(m_page2panel, true);
        return;
    }
    // False means the date was rejected locally; server errors do not come through here.
    if (!CheckAgeRequirements())
        Info("POPUP_ERROR_TEXT", "DOB_ERROR_TEXT", true, true);
}

void JapanTransactionChildProtectionPopupHandler::OnCancelClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestPopup(true);
}

bool JapanTransactionChildProtectionPopupHandler::IsCalendarDate(const std::string& date)
{
    // The length is tested first, which keeps the indexing and the substr calls below within the
    // text.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return false;
    const std::string y = date.substr(0, 4), m = date.substr(5, 2), d = date.substr(8, 2);
    if (!Digits(y) || !Digits(m) || !Digits(d))
        return false;
    const int year = std::stoi(y), month = std::stoi(m), day = std::stoi(d);
    // The month has to be in range before it indexes kDays, since month 0 would read index -1.
    if (month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // For 2023-02-29 the year is not a leap year, so last is 28 and the date fails; for 2000-02-29
    // the division by 400 makes last 29 and it passes.
    const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

bool JapanTransactionChildProtectionPopupHandler::CheckAgeRequirements()
{
    int32_t year = 0;
    // The year text may still carry leading zeros: "001990" passes here as 1990, but makes a date
    // of 12 characters that IsCalendarDate refuses.
    if (!ParseYear(TextOf(m_inputYear), year) || year < 1800 || year > 2200)
        return false;
    // Padding comes before the date is joined, because IsCalendarDate wants two digits each: 1990,
    // 5 and 7 become "1990-05-07".
    Pad(m_inputMonth);
    Pad(m_inputDay);
    const std::string date = TextOf(m_inputYear) + "-" + TextOf(m_inputMonth) + "-" + TextOf(m_inputDay);
    if (!IsCalendarDate(date))
        return false;
    StartCoroutine(Ref<System::Collections::IEnumerator>(SendAgeDataToServer(Text(date), year)));
    // True says that the request was started, not that the server accepted the date.
    return true;
}

objrt::Coro JapanTransactionChildProtectionPopupHandler::SendAgeDataToServer(Ref<String> dobFormat, int32_t year)
{
    Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>();
    // The date travels as an argument of the package request, and only the success of the reply is
    // used. Without a server the task is null and the code falls through to the error handling.
    Ref<UlviBase::HttpTask> task = server ? server->GetIAPPackages(0, dobFormat, nullptr) : nullptr;
    if (task)
        co_yield task->get_UntilDone();
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (response && response->IsSuccess())
    {
        if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
            player->age = System::DateTime::get_Now().get_Year() - year;
        if (Ref<PopupService> popups = Popups())
            popups->CloseTopestPopup(true);
        co_return;
    }
    // A missing response or status is replaced by UNKNOWN, so the handler below is always given a
    // status object.
    Ref<UlviBase::ResponseStatus> status =
        response && response->status_data
            ? response->status_data
            : objrt::New<UlviBase::ResponseStatus>(UlviBase::StatusCode::UNKNOWN, Ref<String>());
    // The general connection popup is the fallback when the handler returns false. Its callback
    // captures nothing, so it does not rely on this popup still existing.
    if (!PopupService::HandleErrorMessage(status))
        Info("POPUP_CONNECTION_ERROR_TEXT", "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT", true, true,
             objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>>) {
                 if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
                     scenes->EnterMainScreen(true);
             }));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::JapanTransactionChildProtectionPopupHandler, "", "JapanTransactionChildProtectionPopupHandler")
{
    using T = game::JapanTransactionChildProtectionPopupHandler;
    c.Field("m_confirmBtnLabel", &T::m_confirmBtnLabel, Public);
    c.Field("m_cancelBtnLabel", &T::m_cancelBtnLabel, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelPage1Message", &T::m_labelPage1Message, Public);
    c.Field("m_labelPage2Message", &T::m_labelPage2Message, Public);
    c.Field("m_labelDOB", &T::m_labelDOB, Public);
    c.Field("m_labelYear", &T::m_labelYear, Public);
    c.Field("m_labelMonth", &T::m_labelMonth, Public);
    c.Field("m_labelDay", &T::m_labelDay, Public);
    c.Field("m_inputYear", &T::m_inputYear, Public);
    c.Field("m_inputMonth", &T::m_inputMonth, Public);
    c.Field("m_inputDay", &T::m_inputDay, Public);
    c.Field("m_page1panel", &T::m_page1panel, Public);
    c.Field("m_page2panel", &T::m_page2panel, Public);
    // Run-time state that the constructor sets, so it is not serialized.
    c.Field("m_currentPage", &T::m_currentPage, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public);
    c.Method("OnConfirmClicked", &T::OnConfirmClicked, Private);
    c.Method("OnCancelClicked", &T::OnCancelClicked, Private);
    c.Method("CheckAgeRequirements", &T::CheckAgeRequirements, Private);
    c.Method("SendAgeDataToServer", &T::SendAgeDataToServer, Private);
}
