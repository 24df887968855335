#pragma once
// Credentials never reach a log line: these replace the values of named entries
// of a URL query or a form body, and the session token of a request body, with
// one fixed mask.
#include "objrt/prelude.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace UlviBase::logmask
{
inline constexpr const char* kMask = "****";

// "a=1&ak=secret&b=2" with keys {"ak"} → "a=1&ak=****&b=2". Works on the query
// of a URL (after the first "?") or on a whole form body; keys compare exactly.
std::string MaskEntries(std::string_view text, std::initializer_list<std::string_view> keys);
// The same, with the keys given as a predicate on the key text.
template <class P> std::string MaskEntriesIf(std::string_view text, P isSecret);
// The JSON text of a request body with the "session_token" of its default block
// and the "ulvi_live_token" of its player block masked; text that is not a JSON
// object is replaced by the mask as a whole.
std::string MaskSessionToken(std::string_view body);
// A device token as a log line may show it: its first four characters and its length
// ("3f2a...(64 characters)"), never the whole; a token of eight characters or fewer is the
// mask alone.
std::string ShortToken(std::string_view token);
// The JSON text of an answer with the values of its top-level token, password and key
// members masked; text that is not a JSON object, or one nested deeper than a log line
// needs, is the mask as a whole.
std::string MaskAnswerTokens(const std::string& json);

template <class P> std::string MaskEntriesIf(std::string_view text, P isSecret)
{
    std::string out;
    size_t start = 0;
    if (size_t q = text.find('?'); q != std::string_view::npos)
    {
        out.append(text.substr(0, q + 1));
        start = q + 1;
    }
    while (start <= text.size())
    {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view entry = text.substr(start, end - start);
        size_t eq = entry.find('=');
        if (eq != std::string_view::npos && isSecret(entry.substr(0, eq)))
        {
            out.append(entry.substr(0, eq + 1));
            out.append(kMask);
        }
        else
            out.append(entry);
        if (end < text.size())
            out += '&';
        start = end + 1;
    }
    return out;
}
}
