/*
 * Turns a failed request's response into one log line and one popup. Show takes the verdict of
 * IsRefused once and picks both popup keys from it, so title and description match; LogLine asks
 * for the same verdict itself. A null response is accepted throughout and counts as an answer that
 * never came.
 */
#include "game/ui/AnswerFailure.h"

#include "api/services/Debug.h"
#include "game/base/Service.h"
#include "game/ui/PopupService.h"

#include <cctype>

namespace game
{
using objrt::Ref;
using System::String;

bool AnswerFailure::IsRefused(const Ref<UlviBase::HttpResponse>& response)
{
    return response && response->refused;
}

const char* AnswerFailure::TitleKey(bool refused)
{
    return refused ? "POPUP_ERROR_TEXT" : "POPUP_CONNECTION_ERROR_TEXT";
}

const char* AnswerFailure::DescriptionKey(bool refused)
{
    return refused ? "POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT" : "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT";
}

std::string AnswerFailure::LogLine(const std::string& what, const Ref<UlviBase::HttpResponse>& response)
{
    std::string subject = what;
    // An empty name has no first character to raise. The cast to unsigned char keeps toupper
    // defined for bytes above 127, such as those of UTF-8 text.
    if (!subject.empty())
        subject[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(subject[0])));
    if (IsRefused(response))
        return subject + " answer came and is refused: it could not be read or was too large";
    std::string status = "no answer";
    if (response && response->status_data)
        status = "status " + std::to_string(static_cast<int32_t>(response->status_data->status_no));
    return subject + " request got no answer: " + status;
}

bool AnswerFailure::Show(const std::string& what, const Ref<UlviBase::HttpResponse>& response, bool aboveEverything)
{
    const bool refused = IsRefused(response);
    VantaEngine::Debug::LogWarning(String::NewUtf8(LogLine(what, response)));
    // Without a popup service the failure is still logged and the result still returned.
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowGeneralInfoPopup(String::NewUtf8(TitleKey(refused)), String::NewUtf8(DescriptionKey(refused)),
                                     String::Empty(), aboveEverything, nullptr, true);
    return refused;
}
}
