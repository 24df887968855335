#pragma once
// What a screen says when a request of its own fails: an answer that came and could not be
// read (or inflated past the cap) is refused ("POPUP_ERROR_TEXT" with
// "POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT"); only one that never came is a lost connection
// ("POPUP_CONNECTION_ERROR_TEXT" with its description). The log line says which.
#include "game/base/Response.h"

#include <string>

namespace game
{
class AnswerFailure
{
public:
    // Whether the answer came and was refused for what it holds.
    static bool IsRefused(const objrt::Ref<UlviBase::HttpResponse>& response);
    // The popup's title and description keys for the failure.
    static const char* TitleKey(bool refused);
    static const char* DescriptionKey(bool refused);
    // The log line for `what` ("the inbox", "the friends list"): "The inbox answer came and
    // is refused: it could not be read or was too large", or "The inbox request got no
    // answer: <status>".
    static std::string LogLine(const std::string& what, const objrt::Ref<UlviBase::HttpResponse>& response);
    // Logs the line and shows the information popup with the keys (looked up as keys).
    // Returns whether the answer was refused.
    static bool Show(const std::string& what, const objrt::Ref<UlviBase::HttpResponse>& response,
                     bool aboveEverything = true);
};
}
