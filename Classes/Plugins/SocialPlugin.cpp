// The social-posting client: an xAuth login exchanging the user's name and password
// for an access token once, status updates and the home timeline, every request
// signed with OAuth 1.0 (HMAC-SHA1). The access-token answer is kept in the keychain
// and never logged; replies go to the script object "PXTwitterServiceManager".
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/Vanta/NativeMessageQueue.h"
#include "plat/files.h"
#include "plat/json.h"
#include "plat/keychain.h"
#include "plat/net.h"
#include "plat/sandbox.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plugins
{
namespace
{
constexpr const char* kReceiver = "PXTwitterServiceManager";
constexpr const char* kLoginService = "social-posting";
constexpr const char* kLoginAccount = "kLoggedInUser";
// The largest answer kept: a longer one is cut off and read as it stands.
constexpr size_t kMaxAnswerBytes = 4u << 20;

char* HeapCopy(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

std::vector<std::string> Split(const std::string& text, char at)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true)
    {
        size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string Hex(unsigned char c)
{
    static const char kDigits[] = "0123456789ABCDEF";
    return std::string{'%', kDigits[c >> 4], kDigits[c & 15]};
}

bool LegalInUrl(unsigned char c)
{
    // Unreserved and reserved characters of a URL, and "%" of escapes already made.
    return std::isalnum(c) || std::strchr("-._~:/#[]@!$'()*,;%", c) != nullptr;
}

std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

std::string Base64(const unsigned char* data, size_t size)
{
    std::string out(4 * ((size + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}
}

std::string OAuthParameterEncode(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        out += std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' ? std::string(1, static_cast<char>(c)) : Hex(c);
    return out;
}

std::string OAuthUrlEncode(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        out += LegalInUrl(c) && c != '?' && c != '=' && c != '&' && c != '+' ? std::string(1, static_cast<char>(c)) : Hex(c);
    return out;
}

OAuthToken OAuthToken::FromAnswer(const std::string& answer)
{
    OAuthToken token;
    for (const std::string& pair : Split(answer, '&'))
    {
        std::vector<std::string> kv = Split(pair, '=');
        if (kv.size() < 2)
            continue;
        if (kv[0] == "oauth_token")
            token.key = kv[1];
        else if (kv[0] == "oauth_token_secret")
            token.secret = kv[1];
    }
    return token;
}

std::string PXMutableOauthRequest::generateNonce()
{
    unsigned char bytes[16];
    plat::GenerateUUID(bytes);
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
                  bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

PXMutableOauthRequest& PXMutableOauthRequest::initWithUrl(const std::string& address, const std::string& key,
                                                          const std::string& secret, std::optional<OAuthToken> token)
{
    url = address;
    _url = address;
    _key = key;
    _secret = secret;
    _token = std::move(token);
    _nonce = generateNonce();
    _timestamp = std::to_string(static_cast<long long>(std::time(nullptr)));
    return *this;
}

void PXMutableOauthRequest::setParameters(const std::vector<std::pair<std::string, std::string>>& parameters)
{
    std::string joined;
    for (const auto& [name, value] : parameters)
        joined += (joined.empty() ? "" : "&") + name + "=" + OAuthParameterEncode(value);
    if (method == "GET" || method == "DELETE")
        url = url.substr(0, url.find('?')) + "?" + joined;
    else
    {
        setHTTPBodyWithString(joined);
        SetHeader("Content-Type", "application/x-www-form-urlencoded");
    }
}

void PXMutableOauthRequest::setHTTPBodyWithString(const std::string& text)
{
    body.clear();
    for (unsigned char c : text)
        body += c < 0x80 ? static_cast<char>(c) : '?';
    SetHeader("Content-Length", std::to_string(body.size()));
}

void PXMutableOauthRequest::SetHeader(const std::string& name, const std::string& value)
{
    for (auto& header : headers)
        if (header.first == name)
        {
            header.second = value;
            return;
        }
    headers.emplace_back(name, value);
}

std::string PXMutableOauthRequest::Header(const std::string& name) const
{
    for (const auto& header : headers)
        if (header.first == name)
            return header.second;
    return std::string();
}

bool PXMutableOauthRequest::isMultipart() const
{
    return Header("Content-Type").rfind("multipart/form-data", 0) == 0;
}

std::vector<std::pair<std::string, std::string>> PXMutableOauthRequest::parameters() const
{
    std::vector<std::pair<std::string, std::string>> out;
    if (isMultipart())
        return out;
    std::string text;
    if (method == "GET" || method == "DELETE")
    {
        size_t q = url.find('?');
        text = q == std::string::npos ? std::string() : url.substr(q + 1);
    }
    else
        text = body;
    if (text.empty())
        return out;
    for (const std::string& pair : Split(text, '&'))
    {
        std::vector<std::string> kv = Split(pair, '=');
        out.emplace_back(PercentDecode(kv[0]), kv.size() > 1 ? PercentDecode(kv[1]) : std::string());
    }
    return out;
}

std::string PXMutableOauthRequest::signatureBaseString() const
{
    std::vector<std::string> pairs = {"oauth_consumer_key=" + OAuthParameterEncode(_key),
                                      "oauth_signature_method=HMAC-SHA1",
                                      "oauth_timestamp=" + OAuthParameterEncode(_timestamp),
                                      "oauth_nonce=" + OAuthParameterEncode(_nonce), "oauth_version=1.0"};
    if (_token && !_token->key.empty())
        pairs.push_back("oauth_token=" + OAuthParameterEncode(_token->key));
    for (const auto& [name, value] : parameters())
        pairs.push_back(name + "=" + OAuthParameterEncode(value));
    std::sort(pairs.begin(), pairs.end());
    std::string joined;
    for (const std::string& pair : pairs)
        joined += (joined.empty() ? "" : "&") + pair;
    return method + "&" + OAuthParameterEncode(url.substr(0, url.find('?'))) + "&" + OAuthUrlEncode(joined);
}

std::string PXMutableOauthRequest::Sign(const std::string& baseString, const std::string& key)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(baseString.data()),
         baseString.size(), digest, &length);
    return Base64(digest, length);
}

void PXMutableOauthRequest::prepareRequest()
{
    std::string key = _secret + "&" + (_token ? _token->secret : std::string());
    _signature = Sign(signatureBaseString(), key);
    std::string header = "OAuth realm=\"\", oauth_consumer_key=\"" + OAuthParameterEncode(_key) + "\", ";
    if (_token && !_token->key.empty())
        header += "oauth_token=\"" + OAuthParameterEncode(_token->key) + "\", ";
    header += "oauth_signature_method=\"HMAC-SHA1\", oauth_signature=\"" + OAuthParameterEncode(_signature) +
              "\", oauth_timestamp=\"" + _timestamp + "\", oauth_nonce=\"" + _nonce + "\", oauth_version=\"1.0\"";
    SetHeader("Authorization", header);
}

// ---- the manager

namespace
{
std::string& Host()
{
    static std::string s_Host = "api.twitter.invalid";
    return s_Host;
}
}

PXTwitterManager& PXTwitterManager::sharedManager()
{
    static std::once_flag s_Once;
    static PXTwitterManager* s_Manager = nullptr;
    std::call_once(s_Once, [] { s_Manager = new PXTwitterManager(); });
    return *s_Manager;
}

std::optional<std::string> PXTwitterManager::StoredLogin() const
{
    plat::Keychain::FindResult found =
        plat::Keychain::Default().Find(plat::Keychain::kGenericPassword, kLoginService, kLoginAccount);
    if (found.status != plat::Keychain::kSuccess)
        return std::nullopt;
    return std::string(found.data.begin(), found.data.end());
}

void PXTwitterManager::StoreLogin(const std::string& text)
{
    plat::Keychain keychain = plat::Keychain::Default();
    std::vector<uint8_t> data(text.begin(), text.end());
    if (keychain.Add(plat::Keychain::kGenericPassword, kLoginService, kLoginAccount, kLoginService, data) ==
        plat::Keychain::kDuplicateItem)
        keychain.Update(plat::Keychain::kGenericPassword, kLoginService, kLoginService, kLoginAccount, data);
}

void PXTwitterManager::Start(PXMutableOauthRequest& request, int type)
{
    _requestType = type;
    request.prepareRequest();
    if (m_connection)
        m_connection->cancel();
    payload.clear();
    m_connection = plat::net::Connection::Start(request.ToRequest(), this);
}

void PXTwitterManager::didReceiveResponse(plat::net::Connection&, const plat::net::Response&)
{
    payload.clear();
}

void PXTwitterManager::didReceiveData(plat::net::Connection&, const uint8_t* data, size_t size)
{
    size_t room = kMaxAnswerBytes - std::min(payload.size(), kMaxAnswerBytes);
    payload.append(reinterpret_cast<const char*>(data), std::min(size, room));
}

void PXTwitterManager::didFailWithError(plat::net::Connection&, const std::string& description)
{
    static const char* kFailed[] = {"twitterLoginDidFail", "twitterPostDidFail", "twitterHomeTimelineDidFail"};
    payload.clear();
    m_connection.reset();
    PostNativeMessage(kReceiver, kFailed[_requestType], description.c_str());
}

void PXTwitterManager::didFinishLoading(plat::net::Connection&)
{
    std::string text = payload;
    payload.clear();
    m_connection.reset();
    if (_requestType == 0)
    {
        if (extractUsernameFromHTTPBody(text))
        {
            StoreLogin(text);
            PostNativeMessage(kReceiver, "twitterLoginSucceeded", "");
        }
        else
            PostNativeMessage(kReceiver, "twitterLoginDidFail", text.c_str());
    }
    else if (_requestType == 1)
    {
        if (std::optional<std::string> reason = PostAnswerFailure(text))
            PostNativeMessage(kReceiver, "twitterPostDidFail", reason->c_str());
        else
            PostNativeMessage(kReceiver, "twitterPostSucceeded", "");
    }
    else
        PostNativeMessage(kReceiver, "twitterHomeTimelineDidFinish", text.c_str());
}

bool PXTwitterManager::isLoggedIn() const
{
    return StoredLogin().has_value();
}

std::optional<std::string> PXTwitterManager::loggedInUsername() const
{
    std::optional<std::string> login = StoredLogin();
    if (!login)
        return std::string();
    return extractUsernameFromHTTPBody(*login);
}

void PXTwitterManager::xAuthLoginWithUsername(const std::string& username, const std::string& password)
{
    PXMutableOauthRequest request("https://" + Host() + "/oauth/access_token", m_consumerKey, m_consumerSecret,
                                  std::nullopt);
    request.setHTTPMethod("POST");
    request.setParameters(
        {{"x_auth_mode", "client_auth"}, {"x_auth_username", username}, {"x_auth_password", password}});
    Start(request, 0);
}

void PXTwitterManager::logout()
{
    plat::Keychain::Default().Delete(plat::Keychain::kGenericPassword, kLoginService, kLoginAccount);
}

void PXTwitterManager::postStatusUpdate(const std::string& status)
{
    std::optional<std::string> login = StoredLogin();
    if (!login)
    {
        PostNativeMessage(kReceiver, "twitterPostDidFail", "User is not logged in");
        return;
    }
    postStatusUpdate(status, OAuthToken::FromAnswer(*login));
}

void PXTwitterManager::postStatusUpdate(const std::string& status, const OAuthToken& token)
{
    PXMutableOauthRequest request("http://" + Host() + "/1/statuses/update.json", m_consumerKey, m_consumerSecret,
                                  token);
    request.setHTTPMethod("POST");
    // The body is written as it stands; no content headers are set for it.
    request.setHTTPBody("status=" + OAuthUrlEncode(status));
    Start(request, 1);
}

void PXTwitterManager::getHomeTimeline()
{
    std::optional<std::string> login = StoredLogin();
    if (!login)
    {
        PostNativeMessage(kReceiver, "twitterHomeTimelineDidFail", "User is not logged in");
        return;
    }
    PXMutableOauthRequest request("http://" + Host() + "/1/statuses/home_timeline.json", m_consumerKey,
                                  m_consumerSecret, OAuthToken::FromAnswer(*login));
    request.setHTTPMethod("GET");
    Start(request, 2);
}

void PXTwitterManager::Reset()
{
    if (m_connection)
        m_connection->cancel();
    m_connection.reset();
    m_consumerKey.clear();
    m_consumerSecret.clear();
    payload.clear();
    _requestType = 0;
}

std::optional<std::string> PXTwitterManager::extractUsernameFromHTTPBody(const std::string& body)
{
    for (const std::string& piece : Split(body, '&'))
    {
        std::vector<std::string> kv = Split(piece, '=');
        if (kv.size() == 2 && kv[0] == "screen_name")
            return kv[1];
    }
    return std::nullopt;
}

std::optional<std::string> PostAnswerFailure(const std::string& text)
{
    if (text.find("\"error\"") == std::string::npos)
        return std::nullopt;
    // An answer nested deeper than any real one is not parsed: the whole text is the reason.
    if (!plat::JsonNestingWithin(text))
        return text;
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject())
        return text;
    auto* it = plat::Member(doc, "error");
    if (!it)
        return text;
    return it->IsString() ? std::string(it->GetString(), it->GetStringLength()) : text;
}

void SetSocialPostingHost(const std::string& host)
{
    Host() = host;
}

void _twitterInit(const char* consumerKey, const char* consumerSecret)
{
    PXTwitterManager& m = PXTwitterManager::sharedManager();
    m.setConsumerKey(Text(consumerKey));
    m.setConsumerSecret(Text(consumerSecret));
}

bool _twitterIsLoggedIn()
{
    return PXTwitterManager::sharedManager().isLoggedIn();
}

char* _twitterLoggedInUsername()
{
    std::optional<std::string> name = PXTwitterManager::sharedManager().loggedInUsername();
    return name ? HeapCopy(*name) : nullptr;
}

void _twitterLogin(const char* username, const char* password)
{
    PXTwitterManager::sharedManager().xAuthLoginWithUsername(Text(username), Text(password));
}

void _twitterLogout()
{
    PXTwitterManager::sharedManager().logout();
}

void _twitterPostStatusUpdate(const char* status)
{
    PXTwitterManager::sharedManager().postStatusUpdate(Text(status));
}

void _twitterGetHomeTimeline()
{
    PXTwitterManager::sharedManager().getHomeTimeline();
}

void ResetSocialPlugin()
{
    PXTwitterManager::sharedManager().Reset();
    Host() = "api.twitter.invalid";
}
}
