#pragma once
// The HTTP connection behind one platform download: the connection delegate, the
// request provider and the C functions between the engine's download object and
// the shell. Main thread only.
#include "runtime/assets/WWW.h"

#include "plat/net.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class iPhoneWWW;
class VantaWWWConnectionDelegate;

// The build settings of the download backend: the classes looked up by name (the
// delegate class must be VantaWWWConnectionDelegate or a subclass, the provider must
// provide requests) and the servers whose self-signed certificates the self-signed
// delegate accepts, as "host" or "host:port" (none by default, so even with that
// delegate chosen no certificate is accepted until a server is named).
struct WWWConnectionSettings
{
    std::string delegateClassName = "VantaWWWConnectionDelegate";
    std::string requestProviderClassName = "VantaWWWRequestDefaultProvider";
    std::vector<std::string> selfSignedCertificateHosts;
};
WWWConnectionSettings& GetWWWConnectionSettings();

// Where a wrong class setting is reported (message, source); by default it is printed
// and the program stops.
using WWWConnectionAssertionHandler = std::function<void(const std::string& message, const char* source)>;
void SetWWWConnectionAssertionHandler(WWWConnectionAssertionHandler handler);

// The delegate classes known by name: the two of this file and any registered here.
using WWWConnectionDelegateFactory = VantaWWWConnectionDelegate* (*)(const std::string& url, iPhoneWWW* udata);
void RegisterWWWConnectionDelegateClass(const std::string& name, WWWConnectionDelegateFactory factory);
using WWWRequestProviderFunction = plat::net::Request (*)(const std::string& method, const std::string& url,
                                                         const plat::net::HeaderFields& headers);
void RegisterWWWRequestProviderClass(const std::string& name, WWWRequestProviderFunction provider);
// Forgets the provider kept by the first request (tests that change the setting).
void ResetWWWRequestProviderForTests();

// Makes the request for a method, URL and header fields (all fields set as given).
struct VantaWWWRequestDefaultProvider
{
    static plat::net::Request allocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                        const plat::net::HeaderFields& headers);
};

class VantaWWWConnectionDelegate : public plat::net::ConnectionDelegate
{
public:
    // The most the first piece of data reserves for an announced length.
    static constexpr size_t kMaxFirstReservation = 16u << 20;

    // The URL is requested without its user part; user and password are kept for
    // the first authentication challenge.
    static VantaWWWConnectionDelegate* newDelegateWithCStringURL(const char* url, iPhoneWWW* udata);
    // A new delegate of the class the settings name.
    static VantaWWWConnectionDelegate* newDelegateWithURL(const std::string& url, iPhoneWWW* udata);
    static plat::net::Request newRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                      const plat::net::HeaderFields& headers);

    VantaWWWConnectionDelegate(const std::string& url, iPhoneWWW* udata);
    ~VantaWWWConnectionDelegate() override;

    // Stops the connection and drops the buffers; no callback reaches udata afterwards.
    void cleanup();

    iPhoneWWW* udata = nullptr;
    std::shared_ptr<plat::net::Connection> connection;
    const std::string& url() const { return m_Url; }
    bool hasUser() const { return m_HasUser; }
    const std::string& user() const { return m_User; }
    const std::vector<uint8_t>& data() const { return m_Data; }
    bool hasData() const { return m_HasData; }
    int status() const { return m_Status; }
    uint32_t estimatedLength() const { return m_EstimatedLength; }
    int retryCount() const { return m_RetryCount; }
    bool shouldAbort = false;

    void didReceiveResponse(plat::net::Connection& connection, const plat::net::Response& response) override;
    void didReceiveData(plat::net::Connection& connection, const uint8_t* data, size_t size) override;
    void didReceiveBuffer(plat::net::Connection& connection, std::vector<uint8_t>&& data) override;
    void didFailWithError(plat::net::Connection& connection, const std::string& localizedDescription) override;
    void didFinishLoading(plat::net::Connection& connection) override;
    void didSendBodyData(plat::net::Connection& connection, int64_t totalWritten, int64_t totalExpected) override;
    // Lets the hook answer first, hands server-trust challenges to the platform, then
    // offers the URL's credentials once.
    void willSendRequestForAuthenticationChallenge(plat::net::Connection& connection,
                                                   const plat::net::AuthenticationChallenge& challenge) override;

    // The hook a subclass may answer a challenge with, setting success when it did.
    virtual bool respondsToHandleAuthenticationChallenge() const { return false; }
    virtual void handleAuthenticationChallenge(plat::net::Connection&, const plat::net::AuthenticationChallenge&,
                                               bool& /*success*/)
    {
    }

private:
    // Keeps user and password and returns the URL rebuilt from scheme, host, port,
    // path and fragment (the query is not carried over).
    std::string extractUserPassFromUrl(const plat::net::UrlParts& parts);

    std::string m_Url;
    std::string m_User;
    std::string m_Password;
    bool m_HasUser = false;
    bool m_HasPassword = false;
    int m_Status = 200;
    uint32_t m_EstimatedLength = 0;
    int m_RetryCount = 0;
    std::vector<uint8_t> m_Data;
    bool m_HasData = false;
};

// Accepts the certificate of a server that the platform does not trust, for the
// servers the settings name; any other challenge it leaves to its base.
class VantaWWWConnectionSelfSignedCertDelegate : public VantaWWWConnectionDelegate
{
public:
    using VantaWWWConnectionDelegate::VantaWWWConnectionDelegate;

    bool canAuthenticateAgainstProtectionSpace(plat::net::Connection&, const plat::net::AuthenticationChallenge&) override
    {
        return true;
    }
    bool respondsToHandleAuthenticationChallenge() const override { return true; }
    void handleAuthenticationChallenge(plat::net::Connection& connection,
                                       const plat::net::AuthenticationChallenge& challenge, bool& success) override;
};

VantaWWWConnectionDelegate* StartWWWConnectionGet(iPhoneWWW* owner, const WWWHeaders& headers, const char* url);
VantaWWWConnectionDelegate* StartWWWConnectionPost(iPhoneWWW* owner, const WWWHeaders& headers, const char* url,
                                                   const void* body, int length);
void DestroyWWWConnection(VantaWWWConnectionDelegate* delegate);
const uint8_t* GetWWWConnectionData(VantaWWWConnectionDelegate* delegate);
size_t GetWWWConnectionDataLength(VantaWWWConnectionDelegate* delegate);
std::string GetWWWConnectionURL(VantaWWWConnectionDelegate* delegate);
void AbortWWWConnection(VantaWWWConnectionDelegate* delegate);

// The platform download as CreateWWW's factory (headers as CreateWWW completed them),
// and its installation (at start-up).
WWW* CreatePlatformWWW(const char* url, const void* body, int bodyLength, const WWWHeaders& headers, bool cached,
                       int version, uint32_t crc);
void InstallPlatformWWW();

// The platform download: the engine polls it on the main thread.
class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const void* body, int bodyLength, const WWWHeaders& headers, bool cached, int version,
              uint32_t crc);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override { return GetData(); }
    size_t GetSize() override;
    size_t GetPartialSize() override { return GetSize(); }
    double GetETA() override { return m_Done ? 0.0 : m_ETA; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override;
    const char* GetError() override;
    std::string GetUrl() override;
    bool IsDataAvailable() override { return m_Done; }
    void BlockUntilDone() override;
    int GetType() override { return 1; }
    ~iPhoneWWW() override;
    bool IsDownloadingDone() override { return m_Done; }
    virtual void FeedWebStream(bool isDone) { WWW::FeedWebStream(isDone); }
    virtual uint32_t GetExpectedLength();

    // Reports from the connection delegate.
    void OnResponse(int status, uint32_t expectedLength, const char* headerText);
    void OnHTTPStatusError(int status, const char* statusText);
    void OnData(size_t received, uint32_t expectedLength);
    void OnFailure(const char* description);
    void OnFinished();
    void OnUploadProgress(uint64_t written, uint64_t expected);

    VantaWWWConnectionDelegate* GetConnectionDelegate() { return m_ConnectionDelegate; }
    bool IsResponseReceived() const { return m_ResponseReceived; }

private:
    VantaWWWConnectionDelegate* m_ConnectionDelegate = nullptr;
    std::string m_DownloadError;
    double m_StartTime = 0.0;
    double m_ETA = 0.0;
    double m_UploadProgress = 0.0;
    uint32_t m_ExpectedLength = 0;
    bool m_Done = false;
    bool m_ResponseReceived = false;
};
