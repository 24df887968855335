#pragma once
// URL connections with delegates, over libcurl's multi interface on one network
// thread. Every event of a connection (response, data, upload progress, finish,
// failure, authentication challenge) is posted to the main queue, so the delegate
// runs on the main thread between frames, in the order the events happened.
//
// Redirects (301, 302, 303, 307 and 308 with a Location) are followed, at most 16
// per connection; any other 3xx is delivered as the response. Nothing is cached,
// cookies are sent with later requests:
// session cookies are kept in memory for the process, persistent ones (with an
// expiry) also in <home>/Library/Cookies/cookies.txt (Netscape format, owner only),
// read by the first connection of a run and rewritten after a transfer that
// changed them.
//
// Network policy: only loopback. A URL is first rewritten by the URL map (longest
// matching prefix wins); afterwards only http and https to 127.0.0.0/8, ::1 and
// "localhost" may connect. Anything else fails at once with the offline text. Every
// redirect target goes through the URL map and is held to the same rule before
// anything is sent to it (a refused host is not even looked up), no proxy from the environment is used, and the socket
// callback refuses any address that is not loopback, so a name that resolves
// elsewhere cannot leave the machine either. Header fields whose name or value holds
// a line break are not sent.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat::net
{
// Response header fields in the order the server sent them (server casing kept;
// a repeated field is merged into the first one with ", ").
using HeaderFields = std::vector<std::pair<std::string, std::string>>;

struct Request
{
    std::string method = "GET";
    std::string url;
    HeaderFields headers; // set in this order; a later field replaces an earlier one of the same name
    std::string body;     // sent when not empty (copied)
};

struct Response
{
    bool isHttp = true;
    int status = 0;
    HeaderFields headers;
    // The announced body length, -1 when the response announces none.
    int64_t expectedContentLength = -1;
};

// The certificate an https server presented when the platform's own evaluation (the
// system's trusted roots, then the host name) did not trust it.
struct ServerTrust
{
    std::string certificateSha256; // of the leaf certificate's DER form, lowercase hex
    std::string publicKeySha256;    // of its public key info, base64: what an accepted trust pins
    std::string subject;            // one line, "/CN=..."
    std::string evaluationError;    // what the evaluation found, "self-signed certificate"
};

struct AuthenticationChallenge
{
    // kAuthenticationMethodHTTPBasic or kAuthenticationMethodServerTrust.
    std::string authenticationMethod;
    std::string realm;
    int previousFailureCount = 0;
    // The protection space: the server's host and port (the scheme's port when the URL
    // names none) and, for a server-trust challenge, its certificate.
    std::string host;
    int port = 0;
    ServerTrust serverTrust;
};

inline constexpr const char* kAuthenticationMethodHTTPBasic = "NSURLAuthenticationMethodHTTPBasic";
// An https server whose certificate the platform does not trust: the delegate may
// accept that certificate (useCredentialForTrust) or leave the decision to the
// platform (performDefaultHandlingForAuthenticationChallenge), which refuses it. Asked
// once per connection and server; nothing has been sent to the server yet.
inline constexpr const char* kAuthenticationMethodServerTrust = "NSURLAuthenticationMethodServerTrust";

class Connection;

// Callbacks of one connection, all on the main thread. After the connection is
// cancelled none of them runs again.
class ConnectionDelegate
{
public:
    virtual ~ConnectionDelegate() = default;
    virtual void didReceiveResponse(Connection& connection, const Response& response) = 0;
    virtual void didReceiveData(Connection& connection, const uint8_t* data, size_t size) = 0;
    // The same bytes, handed over: a delegate that keeps the body can take the buffer
    // rather than copy it. By default they go to didReceiveData.
    virtual void didReceiveBuffer(Connection& connection, std::vector<uint8_t>&& data)
    {
        didReceiveData(connection, data.data(), data.size());
    }
    virtual void didFailWithError(Connection& connection, const std::string& localizedDescription) = 0;
    virtual void didFinishLoading(Connection& connection) = 0;
    virtual void didSendBodyData(Connection&, int64_t /*totalWritten*/, int64_t /*totalExpected*/) {}
    // The delegate answers with useCredential or cancelAuthenticationChallenge, now
    // or later; until then the connection waits. By default it cancels.
    virtual void willSendRequestForAuthenticationChallenge(Connection& connection,
                                                           const AuthenticationChallenge& challenge);
    // Asked before a server-trust challenge: false leaves it to the default handling
    // without asking. By default true.
    virtual bool canAuthenticateAgainstProtectionSpace(Connection&, const AuthenticationChallenge&) { return true; }
};

class Connection : public std::enable_shared_from_this<Connection>
{
public:
    // Starts the request at once (main thread). The delegate is not owned and must
    // outlive the connection or cancel it first. A "file://" URL (after the URL map)
    // reads a file of the application's bundle or home folder, answered in the next
    // main-queue pass as one non-HTTP response; any other file fails.
    static std::shared_ptr<Connection> Start(Request request, ConnectionDelegate* delegate);

    // Stops the connection: no callback runs afterwards. Main thread.
    void cancel();
    bool IsCancelled() const { return m_Cancelled.load(std::memory_order_acquire); }
    // Answers the pending challenge: the request is sent again once with these
    // credentials (Basic), not stored anywhere.
    void useCredential(const std::string& user, const std::string& password);
    // Answers the pending challenge by ending the connection with a failure.
    void cancelAuthenticationChallenge();
    // Answers a pending server-trust challenge by accepting that certificate: the request
    // goes to the same server again, and the connection then accepts only a server
    // holding the same public key (pinned), for this connection only.
    void useCredentialForTrust(const ServerTrust& trust);
    // The platform's own handling: an untrusted server certificate fails the connection
    // with kErrorSecureConnection; a Basic challenge, with no credentials stored by the
    // platform, ends as a cancelled one.
    void performDefaultHandlingForAuthenticationChallenge();
    bool IsChallengePending() const { return m_ChallengePending; }

    // The URL after the URL map.
    const std::string& GetURL() const { return m_Url; }
    uint64_t GetId() const { return m_Id; }

    // Internal: events from the network thread, delivered on the main thread.
    void DeliverResponse(const Response& response);
    void DeliverData(std::vector<uint8_t>&& data);
    void DeliverUploadProgress(int64_t written, int64_t expected);
    void DeliverFinished();
    void DeliverFailure(const std::string& description);
    void DeliverChallenge(const AuthenticationChallenge& challenge);

    Connection(uint64_t id, std::string url, ConnectionDelegate* delegate);

private:
    uint64_t m_Id;
    std::string m_Url;
    ConnectionDelegate* m_Delegate;
    std::atomic<bool> m_Cancelled{false};
    bool m_ChallengePending = false;
    bool m_PendingServerTrust = false;
    // Main thread: the finish or failure was delivered, so the network thread holds
    // no transfer for the connection any more.
    bool m_Ended = false;
};

// Connections started and not yet ended on the network thread (answered, failed or
// cancelled), and the count of connection events posted to the main queue so far: the
// virtual clock waits on them (Host::RunPass).
size_t TransfersInFlight();
uint64_t EventsPosted();

// Prefix rewriting applied before the policy (the command line's --url-map FROM=TO).
void AddUrlMapping(const std::string& from, const std::string& to);
void ClearUrlMappings();
std::string ApplyUrlMap(const std::string& url);
// Whether the (mapped) URL may be opened: http(s) to a loopback host.
bool IsAllowedByPolicy(const std::string& url);

// The parts of a URL as the platform's URL object reports them.
struct UrlParts
{
    std::string scheme, user, password, host, path, query, fragment;
    bool hasUser = false, hasPassword = false, hasPort = false, hasFragment = false;
    int port = 0;
};
// False when the text is not an absolute URL.
bool ParseUrl(const std::string& url, UrlParts& parts);

// The platform's lowercase text for an HTTP status ("not found" for 404).
const char* LocalizedStringForStatusCode(int status);

// Standard failure descriptions.
inline constexpr const char* kErrorOffline = "The Internet connection appears to be offline.";
inline constexpr const char* kErrorTimedOut = "The request timed out.";
inline constexpr const char* kErrorCannotConnect = "Could not connect to the server.";
inline constexpr const char* kErrorHostNotFound = "A server with the specified hostname could not be found.";
inline constexpr const char* kErrorConnectionLost = "The network connection was lost.";
inline constexpr const char* kErrorCancelled = "cancelled";
inline constexpr const char* kErrorCancelledAuthentication = "The operation couldn't be completed. (cancelled authentication)";
inline constexpr const char* kErrorBadURL = "unsupported URL";
inline constexpr const char* kErrorTooManyRedirects = "too many HTTP redirects";
inline constexpr const char* kErrorSecureConnection =
    "An SSL error has occurred and a secure connection to the server cannot be made.";
inline constexpr const char* kErrorUnknown = "unknown error";
inline constexpr const char* kErrorFileDoesNotExist = "The requested URL was not found on this server.";
inline constexpr const char* kErrorNoPermissionToReadFile =
    "The file couldn't be opened because you don't have permission to view it.";
inline constexpr const char* kErrorFileTooLarge = "The file is too large to be read.";
// The largest file a "file://" request reads.
inline constexpr uint64_t kMaxFileUrlBytes = uint64_t(1) << 30;

// The local path a "file://" URL names when it lies inside the application's bundle
// or home folder (percent escapes decoded, runs of "/" read as one, "." and ".."
// resolved, symbolic links followed); empty for any other URL.
std::string SandboxPathForFileUrl(const std::string& url);
} // namespace plat::net
