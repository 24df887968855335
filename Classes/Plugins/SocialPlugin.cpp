// The social-posting client: an xAuth login exchanging the user's name and password
// for an access token once, status updates and the home timeline, every request
// signed with OAuth 1.0 (HMAC-SHA1). The access-token answer is kept in the keychain
// and never logged; replies go to the script object "PXTwitterServiceManager".
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/Vanta/NativeMessageQueue.h"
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

OAuthRequest::OAuthRequest(std::string url, std::string key, std::string secret, std::optional<OAuthToken> token)
    : m_Url(std::move(url)), m_Key(std::move(key)), m_Secret(std::move(secret)), m_Token(std::move(token))
{
    unsigned char bytes[16];
    plat::GenerateUUID(bytes);
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
                  bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    m_Nonce = text;
    m_Timestamp = std::to_string(static_cast<long long>(std::time(nullptr)));
}

void OAuthRequest::SetParameters(const std::vector<std::pair<std::string, std::string>>& parameters)
{
    std::string joined;
    for (const auto& [name, value] : parameters)
        joined += (joined.empty() ? "" : "&") + name + "=" + OAuthParameterEncode(value);
    if (m_Method == "GET" || m_Method == "DELETE")
        m_Url = m_Url.substr(0, m_Url.find('?')) + "?" + joined;
    else
    {
        SetBody(joined);
        SetHeader("Content-Type", "application/x-www-form-urlencoded");
    }
}

void OAuthRequest::SetBody(const std::string& body)
{
    m_Body.clear();
    for (unsigned char c : body)
        m_Body += c < 0x80 ? static_cast<char>(c) : '?';
    SetHeader("Content-Length", std::to_string(m_Body.size()));
}

void OAuthRequest::SetHeader(const std::string& name, const std::string& value)
{
    for (auto& header : m_Headers)
        if (header.first == name)
        {
            header.second = value;
            return;
        }
    m_Headers.emplace_back(name, value);
}

std::string OAuthRequest::Header(const std::string& name) const
{
    for (const auto& header : m_Headers)
        if (header.first == name)
            return header.second;
    return std::string();
}

bool OAuthRequest::IsMultipart() const
{
    return Header("Content-Type").rfind("multipart/form-data", 0) == 0;
}

std::vector<std::pair<std::string, std::string>> OAuthRequest::Parameters() const
{
    std::vector<std::pair<std::string, std::string>> out;
    if (IsMultipart())
        return out;
    std::string text;
    if (m_Method == "GET" || m_Method == "DELETE")
    {
        size_t q = m_Url.find('?');
        text = q == std::string::npos ? std::string() : m_Url.substr(q + 1);
    }
    else
        text = m_Body;
    if (text.empty())
        return out;
    for (const std::string& pair : Split(text, '&'))
    {
        std::vector<std::string> kv = Split(pair, '=');
        out.emplace_back(PercentDecode(kv[0]), kv.size() > 1 ? PercentDecode(kv[1]) : std::string());
    }
    return out;
}

std::string OAuthRequest::SignatureBaseString() const
{
    std::vector<std::string> pairs = {"oauth_consumer_key=" + OAuthParameterEncode(m_Key),
                                      "oauth_signature_method=HMAC-SHA1",
                                      "oauth_timestamp=" + OAuthParameterEncode(m_Timestamp),
                                      "oauth_nonce=" + OAuthParameterEncode(m_Nonce), "oauth_version=1.0"};
    if (m_Token && !m_Token->key.empty())
        pairs.push_back("oauth_token=" + OAuthParameterEncode(m_Token->key));
    for (const auto& [name, value] : Parameters())
        pairs.push_back(name + "=" + OAuthParameterEncode(value));
    std::sort(pairs.begin(), pairs.end());
    std::string joined;
    for (const std::string& pair : pairs)
        joined += (joined.empty() ? "" : "&") + pair;
    return m_Method + "&" + OAuthParameterEncode(m_Url.substr(0, m_Url.find('?'))) + "&" + OAuthUrlEncode(joined);
}

std::string OAuthRequest::Sign(const std::string& baseString, const std::string& key)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(baseString.data()),
         baseString.size(), digest, &length);
    return Base64(digest, length);
}

void OAuthRequest::Prepare()
{
    std::string key = m_Secret + "&" + (m_Token ? m_Token->secret : std::string());
    m_Signature = Sign(SignatureBaseString(), key);
    std::string header = "OAuth realm=\"\", oauth_consumer_key=\"" + OAuthParameterEncode(m_Key) + "\", ";
    if (m_Token && !m_Token->key.empty())
        header += "oauth_token=\"" + OAuthParameterEncode(m_Token->key) + "\", ";
    header += "oauth_signature_method=\"HMAC-SHA1\", oauth_signature=\"" + OAuthParameterEncode(m_Signature) +
              "\", oauth_timestamp=\"" + m_Timestamp + "\", oauth_nonce=\"" + m_Nonce + "\", oauth_version=\"1.0\"";
    SetHeader("Authorization", header);
}

plat::net::Request OAuthRequest::ToRequest() const
{
    plat::net::Request request;
    request.method = m_Method;
    request.url = m_Url;
    request.body = m_Body;
    for (const auto& header : m_Headers)
        request.headers.push_back(header);
    return request;
}

// ---- the manager

namespace
{
struct TwitterManager : plat::net::ConnectionDelegate
{
    std::mutex lock;
    std::string consumerKey;
    std::string consumerSecret;
    std::string payload;
    int requestType = 0; // 0 login, 1 status update, 2 home timeline
    std::shared_ptr<plat::net::Connection> connection;

    std::optional<std::string> StoredLogin()
    {
        plat::Keychain::FindResult found =
            plat::Keychain::Default().Find(plat::Keychain::kGenericPassword, kLoginService, kLoginAccount);
        if (found.status != plat::Keychain::kSuccess)
            return std::nullopt;
        return std::string(found.data.begin(), found.data.end());
    }
    void StoreLogin(const std::string& text)
    {
        plat::Keychain keychain = plat::Keychain::Default();
        std::vector<uint8_t> data(text.begin(), text.end());
        if (keychain.Add(plat::Keychain::kGenericPassword, kLoginService, kLoginAccount, kLoginService, data) ==
            plat::Keychain::kDuplicateItem)
            keychain.Update(plat::Keychain::kGenericPassword, kLoginService, kLoginService, kLoginAccount, data);
    }
    void Start(OAuthRequest& request, int type)
    {
        requestType = type;
        request.Prepare();
        if (connection)
            connection->cancel();
        payload.clear();
        connection = plat::net::Connection::Start(request.ToRequest(), this);
    }
    void didReceiveResponse(plat::net::Connection&, const plat::net::Response&) override { payload.clear(); }
    void didReceiveData(plat::net::Connection&, const uint8_t* data, size_t size) override
    {
        size_t room = kMaxAnswerBytes - std::min(payload.size(), kMaxAnswerBytes);
        payload.append(reinterpret_cast<const char*>(data), std::min(size, room));
    }
    void didFailWithError(plat::net::Connection&, const std::string& description) override
    {
        static const char* kFailed[] = {"twitterLoginDidFail", "twitterPostDidFail", "twitterHomeTimelineDidFail"};
        payload.clear();
        connection.reset();
        PostNativeMessage(kReceiver, kFailed[requestType], description.c_str());
    }
    void didFinishLoading(plat::net::Connection&) override
    {
        std::string text = payload;
        payload.clear();
        connection.reset();
        if (requestType == 0)
        {
            if (ExtractScreenName(text))
            {
                StoreLogin(text);
                PostNativeMessage(kReceiver, "twitterLoginSucceeded", "");
            }
            else
                PostNativeMessage(kReceiver, "twitterLoginDidFail", text.c_str());
        }
        else if (requestType == 1)
        {
            if (std::optional<std::string> reason = PostAnswerFailure(text))
                PostNativeMessage(kReceiver, "twitterPostDidFail", reason->c_str());
            else
                PostNativeMessage(kReceiver, "twitterPostSucceeded", "");
        }
        else
            PostNativeMessage(kReceiver, "twitterHomeTimelineDidFinish", text.c_str());
    }
};

TwitterManager& Manager()
{
    static TwitterManager* s_Manager = new TwitterManager();
    return *s_Manager;
}

std::string& Host()
{
    static std::string s_Host = "api.twitter.invalid";
    return s_Host;
}
}

std::optional<std::string> ExtractScreenName(const std::string& body)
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
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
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
    Manager().consumerKey = Text(consumerKey);
    Manager().consumerSecret = Text(consumerSecret);
}

bool _twitterIsLoggedIn()
{
    return Manager().StoredLogin().has_value();
}

char* _twitterLoggedInUsername()
{
    std::optional<std::string> login = Manager().StoredLogin();
    if (!login)
        return HeapCopy("");
    std::optional<std::string> name = ExtractScreenName(*login);
    return name ? HeapCopy(*name) : nullptr;
}

void _twitterLogin(const char* username, const char* password)
{
    TwitterManager& m = Manager();
    OAuthRequest request("https://" + Host() + "/oauth/access_token", m.consumerKey, m.consumerSecret, std::nullopt);
    request.SetMethod("POST");
    request.SetParameters({{"x_auth_mode", "client_auth"}, {"x_auth_username", Text(username)},
                           {"x_auth_password", Text(password)}});
    m.Start(request, 0);
}

void _twitterLogout()
{
    plat::Keychain::Default().Delete(plat::Keychain::kGenericPassword, kLoginService, kLoginAccount);
}

void _twitterPostStatusUpdate(const char* status)
{
    TwitterManager& m = Manager();
    std::optional<std::string> login = m.StoredLogin();
    if (!login)
    {
        PostNativeMessage(kReceiver, "twitterPostDidFail", "User is not logged in");
        return;
    }
    OAuthRequest request("http://" + Host() + "/1/statuses/update.json", m.consumerKey, m.consumerSecret,
                         OAuthToken::FromAnswer(*login));
    request.SetMethod("POST");
    // The body is written as it stands; no content headers are set for it.
    request.SetRawBody("status=" + OAuthUrlEncode(Text(status)));
    m.Start(request, 1);
}

void _twitterGetHomeTimeline()
{
    TwitterManager& m = Manager();
    std::optional<std::string> login = m.StoredLogin();
    if (!login)
    {
        PostNativeMessage(kReceiver, "twitterHomeTimelineDidFail", "User is not logged in");
        return;
    }
    OAuthRequest request("http://" + Host() + "/1/statuses/home_timeline.json", m.consumerKey, m.consumerSecret,
                         OAuthToken::FromAnswer(*login));
    request.SetMethod("GET");
    m.Start(request, 2);
}

void ResetSocialPlugin()
{
    TwitterManager& m = Manager();
    if (m.connection)
        m.connection->cancel();
    m.connection.reset();
    m.consumerKey.clear();
    m.consumerSecret.clear();
    m.payload.clear();
    m.requestType = 0;
    Host() = "api.twitter.invalid";
}
}
