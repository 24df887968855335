#include "Classes/Vanta/WWWConnection.h"

#include "Classes/Vanta/PlatformUtils.h"
#include "runtime/core/webstream/WebStream.h"
#include "runtime/player/DownloadEstimate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>
#include <utility>

// ---------------------------------------------------------------------------------------
// Request provider and connection delegate

plat::net::Request VantaWWWRequestDefaultProvider::allocRequestForHTTPMethod(const std::string& method,
                                                                             const std::string& url,
                                                                             const plat::net::HeaderFields& headers)
{
    plat::net::Request request;
    request.method = method;
    request.url = url;
    request.headers = headers;
    return request;
}

namespace
{
constexpr const char* kAssertionSource = "Classes/Vanta/WWWConnection";

WWWConnectionAssertionHandler& AssertionHandler()
{
    static WWWConnectionAssertionHandler handler;
    return handler;
}

void ReportAssertion(const std::string& message)
{
    if (const WWWConnectionAssertionHandler& handler = AssertionHandler())
        return handler(message, kAssertionSource);
    std::fprintf(stderr, "*** Assertion failure in %s: %s\n", kAssertionSource, message.c_str());
    std::abort();
}

template <class T>
VantaWWWConnectionDelegate* MakeDelegate(const std::string& url, iPhoneWWW* udata)
{
    return new T(url, udata);
}

std::map<std::string, WWWConnectionDelegateFactory>& DelegateClasses()
{
    static std::map<std::string, WWWConnectionDelegateFactory> classes = {
        {"VantaWWWConnectionDelegate", &MakeDelegate<VantaWWWConnectionDelegate>},
        {"VantaWWWConnectionSelfSignedCertDelegate", &MakeDelegate<VantaWWWConnectionSelfSignedCertDelegate>},
    };
    return classes;
}

std::map<std::string, WWWRequestProviderFunction>& ProviderClasses()
{
    static std::map<std::string, WWWRequestProviderFunction> classes = {
        {"VantaWWWRequestDefaultProvider", &VantaWWWRequestDefaultProvider::allocRequestForHTTPMethod},
    };
    return classes;
}

// The provider found by the first request, kept for the process.
WWWRequestProviderFunction g_Provider = nullptr;

// A settings entry naming the challenge's server: "host" or "host:port".
bool NamesServer(const std::string& entry, const plat::net::AuthenticationChallenge& challenge)
{
    if (strcasecmp(entry.c_str(), challenge.host.c_str()) == 0)
        return true;
    const std::string withPort = challenge.host + ":" + std::to_string(challenge.port);
    return strcasecmp(entry.c_str(), withPort.c_str()) == 0;
}
} // namespace

WWWConnectionSettings& GetWWWConnectionSettings()
{
    static WWWConnectionSettings settings;
    return settings;
}

void SetWWWConnectionAssertionHandler(WWWConnectionAssertionHandler handler)
{
    AssertionHandler() = std::move(handler);
}

void RegisterWWWConnectionDelegateClass(const std::string& name, WWWConnectionDelegateFactory factory)
{
    DelegateClasses()[name] = factory;
}

void RegisterWWWRequestProviderClass(const std::string& name, WWWRequestProviderFunction provider)
{
    ProviderClasses()[name] = provider;
}

void ResetWWWRequestProviderForTests()
{
    g_Provider = nullptr;
}

VantaWWWConnectionDelegate* VantaWWWConnectionDelegate::newDelegateWithCStringURL(const char* url, iPhoneWWW* udata)
{
    return newDelegateWithURL(url ? url : "", udata);
}

VantaWWWConnectionDelegate* VantaWWWConnectionDelegate::newDelegateWithURL(const std::string& url, iPhoneWWW* udata)
{
    const auto& classes = DelegateClasses();
    auto found = classes.find(GetWWWConnectionSettings().delegateClassName);
    if (found == classes.end())
    {
        // Only the classes above are delegates; the handler stops a wrong build, and
        // when it returns the base class stands in.
        ReportAssertion("You MUST subclass VantaWWWConnectionDelegate");
        return new VantaWWWConnectionDelegate(url, udata);
    }
    return found->second(url, udata);
}

plat::net::Request VantaWWWConnectionDelegate::newRequestForHTTPMethod(const std::string& method,
                                                                       const std::string& url,
                                                                       const plat::net::HeaderFields& headers)
{
    if (!g_Provider)
    {
        const auto& classes = ProviderClasses();
        auto found = classes.find(GetWWWConnectionSettings().requestProviderClassName);
        if (found == classes.end())
        {
            ReportAssertion("You MUST implement VantaWWWRequestProvider protocol");
            g_Provider = &VantaWWWRequestDefaultProvider::allocRequestForHTTPMethod;
        }
        else
            g_Provider = found->second;
    }
    return g_Provider(method, url, headers);
}

VantaWWWConnectionDelegate::VantaWWWConnectionDelegate(const std::string& url, iPhoneWWW* owner) : udata(owner)
{
    // Credentials in the URL need an "@" before the host; without one there is
    // nothing to take out.
    plat::net::UrlParts parts;
    if (url.find('@') != std::string::npos && plat::net::ParseUrl(url, parts) && parts.hasUser)
        m_Url = extractUserPassFromUrl(parts);
    else
        m_Url = url;
}

VantaWWWConnectionDelegate::~VantaWWWConnectionDelegate()
{
    cleanup();
}

std::string VantaWWWConnectionDelegate::extractUserPassFromUrl(const plat::net::UrlParts& parts)
{
    m_HasUser = parts.hasUser;
    m_User = parts.user;
    m_HasPassword = parts.hasPassword;
    m_Password = parts.password;
    std::string rebuilt = parts.scheme + "://" + parts.host;
    if (parts.hasPort)
        rebuilt += ":" + std::to_string(parts.port);
    rebuilt += parts.path;
    if (parts.hasFragment)
        rebuilt += "#" + parts.fragment;
    return rebuilt;
}

void VantaWWWConnectionDelegate::cleanup()
{
    m_Url.clear();
    if (connection)
    {
        connection->cancel();
        connection.reset();
    }
    m_Data = std::vector<uint8_t>();
    m_HasData = false;
}

void VantaWWWConnectionDelegate::didReceiveResponse(plat::net::Connection& conn, const plat::net::Response& response)
{
    m_Status = 200;
    std::string headerText;
    if (response.isHttp)
    {
        size_t length = 0;
        for (const auto& [name, value] : response.headers)
            length += name.size() + value.size() + 3;
        headerText.reserve(length);
        for (const auto& [name, value] : response.headers)
            headerText.append(name).append(": ").append(value).append("\n");
        m_Status = response.status;
        m_EstimatedLength =
            response.expectedContentLength > 0 ? static_cast<uint32_t>(response.expectedContentLength) : 0;
        if (static_cast<unsigned>(m_Status - 200) >= 100)
        {
            udata->OnHTTPStatusError(m_Status, plat::net::LocalizedStringForStatusCode(m_Status));
            conn.cancel();
        }
    }
    udata->OnResponse(m_Status, m_EstimatedLength, response.isHttp ? headerText.c_str() : nullptr);
}

void VantaWWWConnectionDelegate::didReceiveData(plat::net::Connection& conn, const uint8_t* bytes, size_t size)
{
    if (!m_HasData)
    {
        // The announced length is the server's word: reserve it once up to a cap and
        // let the buffer grow with what actually arrives.
        m_Data.reserve(m_EstimatedLength ? std::min<size_t>(m_EstimatedLength, kMaxFirstReservation) : 1024);
        m_HasData = true;
    }
    m_Data.insert(m_Data.end(), bytes, bytes + size);
    udata->OnData(m_Data.size(), m_EstimatedLength);
    if (shouldAbort)
        conn.cancel();
}

void VantaWWWConnectionDelegate::didReceiveBuffer(plat::net::Connection& conn, std::vector<uint8_t>&& data)
{
    if (m_HasData || data.empty())
    {
        didReceiveData(conn, data.data(), data.size());
        return;
    }
    // The first bytes become the body's buffer as they are.
    m_Data = std::move(data);
    m_HasData = true;
    if (m_EstimatedLength > m_Data.size())
        m_Data.reserve(std::min<size_t>(m_EstimatedLength, kMaxFirstReservation));
    udata->OnData(m_Data.size(), m_EstimatedLength);
    if (shouldAbort)
        conn.cancel();
}

void VantaWWWConnectionDelegate::didFailWithError(plat::net::Connection&, const std::string& description)
{
    udata->OnFailure(description.c_str());
}

void VantaWWWConnectionDelegate::didFinishLoading(plat::net::Connection&)
{
    udata->OnFinished();
}

void VantaWWWConnectionDelegate::didSendBodyData(plat::net::Connection&, int64_t totalWritten, int64_t totalExpected)
{
    udata->OnUploadProgress(static_cast<uint64_t>(totalWritten), static_cast<uint64_t>(totalExpected));
}

void VantaWWWConnectionDelegate::willSendRequestForAuthenticationChallenge(
    plat::net::Connection& conn, const plat::net::AuthenticationChallenge& challenge)
{
    bool success = false;
    if (respondsToHandleAuthenticationChallenge())
        handleAuthenticationChallenge(conn, challenge, success);
    if (challenge.authenticationMethod == plat::net::kAuthenticationMethodServerTrust)
    {
        // The platform's own evaluation, whatever the hook did: a challenge the hook
        // answered is no longer pending, so this changes nothing then.
        conn.performDefaultHandlingForAuthenticationChallenge();
        return;
    }
    if (success)
        return;
    int previous = m_RetryCount++;
    if (previous <= 0 && m_HasUser && !m_User.empty() && m_HasPassword && !m_Password.empty())
    {
        conn.useCredential(m_User, m_Password);
        return;
    }
    conn.cancelAuthenticationChallenge();
}

void VantaWWWConnectionSelfSignedCertDelegate::handleAuthenticationChallenge(
    plat::net::Connection& conn, const plat::net::AuthenticationChallenge& challenge, bool& success)
{
    if (challenge.authenticationMethod != plat::net::kAuthenticationMethodServerTrust)
        return;
    // Accepting every certificate for every server would let anyone on the path stand
    // in for any server: only the servers the settings name are trusted this way.
    const auto& hosts = GetWWWConnectionSettings().selfSignedCertificateHosts;
    if (std::none_of(hosts.begin(), hosts.end(),
                     [&](const std::string& entry) { return NamesServer(entry, challenge); }))
        return;
    conn.useCredentialForTrust(challenge.serverTrust);
    success = true;
}

// ---------------------------------------------------------------------------------------
// C functions

namespace
{
plat::net::HeaderFields MakeHeaderDictionary(const WWWHeaders& headers)
{
    return plat::net::HeaderFields(headers.begin(), headers.end());
}

VantaWWWConnectionDelegate* StartConnection(iPhoneWWW* owner, const WWWHeaders& headers, const char* url,
                                            const char* method, const void* body, int length)
{
    VantaWWWConnectionDelegate* delegate = VantaWWWConnectionDelegate::newDelegateWithCStringURL(url, owner);
    plat::net::Request request =
        VantaWWWConnectionDelegate::newRequestForHTTPMethod(method, delegate->url(), MakeHeaderDictionary(headers));
    if (body)
    {
        request.body.assign(static_cast<const char*>(body), static_cast<size_t>(length));
        char lengthText[16];
        std::snprintf(lengthText, sizeof(lengthText), "%d", length);
        bool replaced = false;
        for (auto& field : request.headers)
        {
            if (strcasecmp(field.first.c_str(), "Content-Length") == 0)
            {
                field.second = lengthText;
                replaced = true;
            }
        }
        if (!replaced)
            request.headers.emplace_back("Content-Length", lengthText);
    }
    delegate->connection = plat::net::Connection::Start(std::move(request), delegate);
    return delegate;
}
} // namespace

VantaWWWConnectionDelegate* StartWWWConnectionGet(iPhoneWWW* owner, const WWWHeaders& headers, const char* url)
{
    return StartConnection(owner, headers, url, "GET", nullptr, 0);
}

VantaWWWConnectionDelegate* StartWWWConnectionPost(iPhoneWWW* owner, const WWWHeaders& headers, const char* url,
                                                   const void* body, int length)
{
    return StartConnection(owner, headers, url, "POST", body, length);
}

void DestroyWWWConnection(VantaWWWConnectionDelegate* delegate)
{
    if (!delegate)
        return;
    delegate->cleanup();
    delete delegate;
}

const uint8_t* GetWWWConnectionData(VantaWWWConnectionDelegate* delegate)
{
    return delegate->hasData() ? delegate->data().data() : nullptr;
}

size_t GetWWWConnectionDataLength(VantaWWWConnectionDelegate* delegate)
{
    return delegate->data().size();
}

std::string GetWWWConnectionURL(VantaWWWConnectionDelegate* delegate)
{
    return delegate->url();
}

void AbortWWWConnection(VantaWWWConnectionDelegate* delegate)
{
    delegate->shouldAbort = true;
}

// ---------------------------------------------------------------------------------------
// iPhoneWWW

iPhoneWWW::iPhoneWWW(const char* url, const void* body, int bodyLength, const WWWHeaders& headers, bool cached,
                     int version, uint32_t crc)
    : WWW(cached, version, crc)
{
    m_StartTime = GetMonotonicSeconds();
    if (body && bodyLength > 0)
        m_ConnectionDelegate = StartWWWConnectionPost(this, headers, url, body, bodyLength);
    else
        m_ConnectionDelegate = StartWWWConnectionGet(this, headers, url);
}

iPhoneWWW::~iPhoneWWW()
{
    DestroyWWWConnection(m_ConnectionDelegate);
    m_ConnectionDelegate = nullptr;
}

const uint8_t* iPhoneWWW::GetData()
{
    return GetWWWConnectionData(m_ConnectionDelegate);
}

size_t iPhoneWWW::GetSize()
{
    return GetWWWConnectionDataLength(m_ConnectionDelegate);
}

void iPhoneWWW::Cancel()
{
    if (!m_Done)
        AbortWWWConnection(m_ConnectionDelegate);
}

float iPhoneWWW::GetProgress()
{
    if (m_Done)
        return 1.0f;
    if (m_ExpectedLength == 0)
        return 0.0f;
    return static_cast<float>(static_cast<int32_t>(GetSize())) / static_cast<float>(m_ExpectedLength);
}

float iPhoneWWW::GetUploadProgress()
{
    return m_ResponseReceived ? 1.0f : static_cast<float>(m_UploadProgress);
}

const char* iPhoneWWW::GetError()
{
    // A download that arrived whole may still be a web stream that failed.
    return m_DownloadError.empty() ? WWW::GetError() : m_DownloadError.c_str();
}

std::string iPhoneWWW::GetUrl()
{
    return GetWWWConnectionURL(m_ConnectionDelegate);
}

void iPhoneWWW::BlockUntilDone()
{
    if (m_WebStream)
        m_WebStream->WaitForWorker();
}

uint32_t iPhoneWWW::GetExpectedLength()
{
    if (m_ExpectedLength != 0)
        return m_ExpectedLength;
    if (m_WebStream && m_WebStream->IsHeaderParsed())
        return m_WebStream->GetHeader().completeFileSize;
    return 0;
}

void iPhoneWWW::OnResponse(int, uint32_t expectedLength, const char* headerText)
{
    m_ResponseReceived = true;
    m_ExpectedLength = expectedLength;
    if (headerText)
        m_ResponseHeaders = headerText;
}

void iPhoneWWW::OnHTTPStatusError(int status, const char* statusText)
{
    m_Done = true;
    char prefix[9];
    std::snprintf(prefix, sizeof(prefix), "%d: ", status);
    m_DownloadError = std::string(prefix) + (statusText ? statusText : "");
}

void iPhoneWWW::OnData(size_t received, uint32_t expectedLength)
{
    // Without an announced length there is nothing to estimate.
    m_ETA = expectedLength == 0 ? 0.0
                                : EstimateDownloadSecondsLeft(static_cast<int32_t>(received),
                                                              static_cast<int32_t>(expectedLength), m_StartTime);
    FeedWebStream(false);
}

void iPhoneWWW::OnFailure(const char* description)
{
    m_Done = true;
    m_DownloadError = description ? description : "";
    FeedWebStream(true);
}

void iPhoneWWW::OnFinished()
{
    m_Done = true;
    FeedWebStream(true);
}

void iPhoneWWW::OnUploadProgress(uint64_t written, uint64_t expected)
{
    m_UploadProgress = expected ? static_cast<double>(static_cast<float>(written) / static_cast<float>(expected)) : 0.0;
}

// ---------------------------------------------------------------------------------------

WWW* CreatePlatformWWW(const char* url, const void* body, int bodyLength, const WWWHeaders& headers, bool cached,
                       int version, uint32_t crc)
{
    return new iPhoneWWW(url, body, bodyLength, headers, cached, version, crc);
}

void InstallPlatformWWW()
{
    SetWWWFactory(&CreatePlatformWWW);
}
