// The social-posting client's answers from hostile bytes: an access-token answer
// read for its screen name and token, and a status answer read for its failure
// text. The first byte picks the reading; nothing crashes, and a token read back
// from the pairs it was read from is the same token.
#include <cstdint>
#include <string>

#include "Classes/Plugins/PluginNatives.h"
#include "fuzz/support/Check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
    {
        std::optional<std::string> failure = plugins::PostAnswerFailure(text);
        vanta::fuzz::Check(failure.has_value() == (text.find("\"error\"") != std::string::npos));
        return 0;
    }
    std::optional<std::string> name = plugins::PXTwitterManager::extractUsernameFromHTTPBody(text);
    if (name)
        vanta::fuzz::Check(text.find("screen_name=" + *name) != std::string::npos);
    plugins::OAuthToken token = plugins::OAuthToken::FromAnswer(text);
    if (token.key.find('&') == std::string::npos && token.key.find('=') == std::string::npos &&
        token.secret.find('&') == std::string::npos && token.secret.find('=') == std::string::npos)
    {
        plugins::OAuthToken again =
            plugins::OAuthToken::FromAnswer("oauth_token=" + token.key + "&oauth_token_secret=" + token.secret);
        vanta::fuzz::Check(again.key == token.key && again.secret == token.secret);
    }
    return 0;
}
