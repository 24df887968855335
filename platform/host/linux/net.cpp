// URL connections over libcurl's multi interface on one network thread; events go
// to the main queue. See plat/net.h for the policy.
#include "plat/net.h"
#include "plat/bundle.h"
#include "plat/files.h"
#include "plat/queue.h"
#include "plat/sandbox.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

namespace plat::net
{
namespace
{
// ------------------------------------------------------------------------------------
// libcurl, opened on first use

// libcurl is opened when the first connection or URL needs it rather than linked:
// most programs on the host layer never connect, and loading libcurl with its TLS,
// Kerberos and LDAP libraries cost each of them several milliseconds at start-up.
struct CurlApi
{
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_reset) easy_reset;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_share_init) share_init;
    decltype(&curl_share_setopt) share_setopt;
    decltype(&curl_share_cleanup) share_cleanup;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_url) url;
    decltype(&curl_url_cleanup) url_cleanup;
    decltype(&curl_url_get) url_get;
    decltype(&curl_url_set) url_set;
    decltype(&curl_free) free;
};

template <class F>
void Bind(void* library, F& slot, const char* name)
{
    void* symbol = dlsym(library, name);
    if (symbol == nullptr)
    {
        std::fprintf(stderr, "plat::net: libcurl has no %s\n", name);
        std::abort();
    }
    slot = reinterpret_cast<F>(symbol);
}

CurlApi LoadCurl()
{
    // The library the development package links against; a missing one is an
    // installation fault, as it was for a program linked to it.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        std::fprintf(stderr, "plat::net: cannot load libcurl: %s\n", dlerror());
        std::abort();
    }
    CurlApi api{};
#define VANTA_BIND_CURL(name) Bind(library, api.name, "curl_" #name)
    VANTA_BIND_CURL(global_init);
    VANTA_BIND_CURL(easy_init);
    VANTA_BIND_CURL(easy_cleanup);
    VANTA_BIND_CURL(easy_reset);
    VANTA_BIND_CURL(easy_setopt);
    VANTA_BIND_CURL(easy_getinfo);
    VANTA_BIND_CURL(multi_init);
    VANTA_BIND_CURL(multi_add_handle);
    VANTA_BIND_CURL(multi_remove_handle);
    VANTA_BIND_CURL(multi_perform);
    VANTA_BIND_CURL(multi_poll);
    VANTA_BIND_CURL(multi_info_read);
    VANTA_BIND_CURL(share_init);
    VANTA_BIND_CURL(share_setopt);
    VANTA_BIND_CURL(share_cleanup);
    VANTA_BIND_CURL(multi_cleanup);
    VANTA_BIND_CURL(slist_append);
    VANTA_BIND_CURL(slist_free_all);
    VANTA_BIND_CURL(url);
    VANTA_BIND_CURL(url_cleanup);
    VANTA_BIND_CURL(url_get);
    VANTA_BIND_CURL(url_set);
    VANTA_BIND_CURL(free);
#undef VANTA_BIND_CURL
    return api;
}

const CurlApi& Curl()
{
    static const CurlApi api = LoadCurl();
    return api;
}

// ------------------------------------------------------------------------------------
// URL map and policy

std::mutex g_MapMutex;
std::vector<std::pair<std::string, std::string>> g_UrlMap;

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

bool IsLoopbackV4(const in_addr& v4)
{
    return (ntohl(v4.s_addr) >> 24) == 127;
}

bool IsLoopbackV6(const in6_addr& v6)
{
    return IN6_IS_ADDR_LOOPBACK(&v6) != 0 || (IN6_IS_ADDR_V4MAPPED(&v6) != 0 && v6.s6_addr[12] == 127);
}

bool IsLoopbackHost(const std::string& host)
{
    if (EqualsIgnoringCase(host, "localhost"))
        return true;
    std::string bare = host;
    if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']')
        bare = bare.substr(1, bare.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, bare.c_str(), &v4) == 1)
        return IsLoopbackV4(v4);
    in6_addr v6{};
    if (inet_pton(AF_INET6, bare.c_str(), &v6) == 1)
        return IsLoopbackV6(v6);
    return false;
}

bool IsLoopbackAddress(const sockaddr* address)
{
    if (address->sa_family == AF_INET)
        return IsLoopbackV4(reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
    if (address->sa_family == AF_INET6)
        return IsLoopbackV6(reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    return false;
}

std::string GetPart(CURLU* handle, CURLUPart part, unsigned flags, bool* present = nullptr)
{
    char* text = nullptr;
    CURLUcode code = Curl().url_get(handle, part, &text, flags);
    if (present)
        *present = code == CURLUE_OK;
    std::string result = (code == CURLUE_OK && text) ? text : "";
    Curl().free(text);
    return result;
}

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { Curl().global_init(CURL_GLOBAL_DEFAULT); });
}

// ------------------------------------------------------------------------------------
// The network thread

struct Transfer
{
    std::shared_ptr<Connection> connection;
    Request request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // The current attempt's response.
    int status = 0;
    HeaderFields fields;
    bool challenged = false;
    std::string realm;
    int challengeCount = 0;
    bool refusedByPolicy = false;
    // The server certificate the last TLS handshake did not trust (set by the
    // verification callback), whether the delegate was asked about one, and the
    // public key it accepted (pinned for the attempts that follow).
    bool untrusted = false;
    ServerTrust seenTrust;
    bool trustChallenged = false;
    std::string pinnedKey;
    // Set when a response must end the transfer at once (a redirect).
    bool abortNow = false;
    // The next hop of a followed redirect, already mapped and allowed by the policy.
    std::string redirectTo;
    int redirectCount = 0;
    // A final response with a 1xx status that the transport would take for an
    // interim one: delivered, then the transfer ends.
    bool endAfterResponse = false;
    curl_off_t lastUpload = -1;
    // What the transport brought and was not posted yet: a response, then body bytes.
    // They go to the main queue as one task, together with the transfer's end when it
    // ends before they are due, rather than as one task per event or per pass: a body
    // that arrives within kPostInterval (tens of KB on loopback come in two or three
    // passes) costs the main thread one task and is copied once, not three tasks and
    // a second copy of its tail.
    bool responsePending = false;
    Response pendingResponse;
    std::vector<uint8_t> pendingData;
    // When the oldest of those events came (meaningful while one is pending).
    std::chrono::steady_clock::time_point pendingSince;
    // The current response's announced body length (-1: none) and the body bytes
    // received of it so far.
    int64_t expectedLength = -1;
    int64_t received = 0;

    ~Transfer()
    {
        if (easy)
            Curl().easy_cleanup(easy);
        Curl().slist_free_all(headerList);
    }
};

bool IsSendableHeader(const std::string& name, const std::string& value)
{
    if (name.empty() || name.find_first_of("\r\n:", 0) != std::string::npos)
        return false;
    for (char c : name)
    {
        if (c == ' ' || c == '\t' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    for (char c : value)
    {
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    return true;
}

// Events the network thread (or a refused start) has posted to the main queue.
std::atomic<uint64_t> g_EventsPosted{0};

void PostToMain(std::function<void()> task)
{
    MainQueue::Get().Post(std::move(task));
    g_EventsPosted.fetch_add(1, std::memory_order_acq_rel);
}

// How a transfer's batch of events ends.
enum class BatchEnd
{
    None,
    Finished,
    Failed,
};

// Posts the response and body bytes the transfer holds, and its end if given (a
// failure with its description), as one task: before any later event of its own.
void FlushEvents(Transfer& transfer, BatchEnd end = BatchEnd::None, const char* failure = nullptr)
{
    if (!transfer.responsePending && transfer.pendingData.empty() && end == BatchEnd::None)
        return;
    struct Batch
    {
        std::shared_ptr<Connection> connection;
        bool hasResponse;
        Response response;
        std::vector<uint8_t> data;
        BatchEnd end;
        std::string failure;
    };
    auto batch = std::make_shared<Batch>(Batch{transfer.connection, transfer.responsePending,
                                               std::move(transfer.pendingResponse), std::move(transfer.pendingData),
                                               end, failure ? failure : ""});
    transfer.responsePending = false;
    transfer.pendingResponse = Response();
    transfer.pendingData = std::vector<uint8_t>();
    PostToMain([batch] {
        // Each step checks the connection again: a delegate may cancel it in any.
        Connection& connection = *batch->connection;
        if (batch->hasResponse)
            connection.DeliverResponse(batch->response);
        if (!batch->data.empty())
            connection.DeliverData(std::move(batch->data));
        if (batch->end == BatchEnd::Finished)
            connection.DeliverFinished();
        else if (batch->end == BatchEnd::Failed)
            connection.DeliverFailure(batch->failure);
    });
}

int64_t ContentLengthOf(const HeaderFields& fields)
{
    for (const auto& [name, value] : fields)
    {
        if (EqualsIgnoringCase(name, "Transfer-Encoding") && strcasestr(value.c_str(), "chunked"))
            return -1;
    }
    for (const auto& [name, value] : fields)
    {
        if (!EqualsIgnoringCase(name, "Content-Length"))
            continue;
        char* end = nullptr;
        long long length = std::strtoll(value.c_str(), &end, 10);
        if (end != value.c_str() && length >= 0)
            return length;
    }
    return -1;
}

// Redirects are followed by this layer, one hop at a time, for the statuses the
// platform follows; any other 3xx reaches the delegate as a response.
constexpr int kMaxRedirects = 16;

bool IsFollowedRedirect(const Transfer& transfer)
{
    int s = transfer.status;
    if (s != 301 && s != 302 && s != 303 && s != 307 && s != 308)
        return false;
    for (const auto& field : transfer.fields)
    {
        if (EqualsIgnoringCase(field.first, "Location"))
            return true;
    }
    return false;
}

// The absolute URL a redirect's Location names, resolved against the URL that
// answered; empty when it cannot be resolved.
std::string RedirectTarget(const Transfer& transfer)
{
    std::string location;
    for (const auto& field : transfer.fields)
    {
        if (EqualsIgnoringCase(field.first, "Location"))
            location = field.second;
    }
    CURLU* handle = Curl().url();
    if (!handle)
        return "";
    std::string target;
    if (Curl().url_set(handle, CURLUPART_URL, transfer.request.url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        Curl().url_set(handle, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        char* text = nullptr;
        if (Curl().url_get(handle, CURLUPART_URL, &text, 0) == CURLUE_OK && text)
            target = text;
        Curl().free(text);
    }
    Curl().url_cleanup(handle);
    return target;
}

// Scheme, host and port (the scheme's default when none is given) of a URL.
std::string OriginOf(const std::string& url)
{
    UrlParts parts;
    if (!ParseUrl(url, parts))
        return "";
    std::string scheme = parts.scheme, host = parts.host;
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : host)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int port = parts.hasPort ? parts.port : scheme == "https" ? 443 : 80;
    return scheme + "://" + host + ":" + std::to_string(port);
}

void RemoveFields(HeaderFields& fields, std::initializer_list<const char*> names)
{
    std::erase_if(fields, [&](const auto& field) {
        for (const char* name : names)
        {
            if (EqualsIgnoringCase(field.first, name))
                return true;
        }
        return false;
    });
}

// The end of one response's header block.
void OnHeadersComplete(Transfer& transfer)
{
    if (transfer.status >= 100 && transfer.status <= 103)
        return;
    if (transfer.status < 200)
        transfer.endAfterResponse = true;
    if (IsFollowedRedirect(transfer))
    {
        // The response ends here. Its target goes through the URL map and is held to
        // the policy before anything is sent to it, so a refused host is neither
        // looked up nor connected to.
        std::string target = ApplyUrlMap(RedirectTarget(transfer));
        if (IsAllowedByPolicy(target))
            transfer.redirectTo = std::move(target);
        else
            transfer.refusedByPolicy = true;
        transfer.abortNow = true;
        return;
    }
    if (transfer.status == 401)
    {
        for (const auto& [name, value] : transfer.fields)
        {
            if (EqualsIgnoringCase(name, "WWW-Authenticate") && strncasecmp(value.c_str(), "Basic", 5) == 0)
            {
                transfer.challenged = true;
                const char* realm = strcasestr(value.c_str(), "realm=\"");
                if (realm)
                {
                    realm += 7;
                    const char* end = std::strchr(realm, '"');
                    transfer.realm.assign(realm, end ? end : realm + std::strlen(realm));
                }
                return;
            }
        }
    }
    // The fields go to the response as they are: nothing reads them after this point,
    // and the next attempt's status line clears them.
    Response response;
    response.isHttp = true;
    response.status = transfer.status;
    response.expectedContentLength = ContentLengthOf(transfer.fields);
    response.headers = std::move(transfer.fields);
    transfer.fields.clear();
    transfer.expectedLength = response.expectedContentLength;
    transfer.received = 0;
    // An earlier response of the transfer, or its bytes, go first.
    if (transfer.responsePending || !transfer.pendingData.empty())
        FlushEvents(transfer);
    transfer.pendingResponse = std::move(response);
    transfer.responsePending = true;
    transfer.pendingSince = std::chrono::steady_clock::now();
}

size_t HeaderCallback(char* buffer, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    size_t total = size * count;
    // The line is read in place: only the field's name and value are copied.
    std::string_view line(buffer, total);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.substr(0, 5) == "HTTP/")
    {
        transfer.fields.clear();
        transfer.challenged = false;
        size_t space = line.find(' ');
        int status = 0;
        if (space != std::string_view::npos)
        {
            // The digits that follow the version, as atoi reads them.
            size_t i = line.find_first_not_of(' ', space);
            for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && status < 100000; ++i)
                status = status * 10 + (line[i] - '0');
        }
        transfer.status = status;
        return total;
    }
    if (line.empty())
    {
        OnHeadersComplete(transfer);
        return transfer.endAfterResponse || transfer.abortNow ? 0 : total;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return total;
    std::string_view name = line.substr(0, colon);
    size_t start = line.find_first_not_of(" \t", colon + 1);
    std::string_view value = start == std::string_view::npos ? std::string_view() : line.substr(start);
    for (auto& field : transfer.fields)
    {
        if (field.first.size() == name.size() && strncasecmp(field.first.data(), name.data(), name.size()) == 0)
        {
            field.second.append(", ").append(value);
            return total;
        }
    }
    transfer.fields.emplace_back(std::string(name), std::string(value));
    return total;
}

constexpr int64_t kMaxPendingReservation = 1 << 20;

// How long a response or body bytes may wait for more before they are posted, and the
// most body bytes held back meanwhile: progress still reaches the delegate every few
// milliseconds, and a fast download does not pile up in this thread.
constexpr std::chrono::milliseconds kPostInterval{2};
constexpr size_t kMaxPendingBytes = static_cast<size_t>(kMaxPendingReservation);

bool IsPostDue(const Transfer& transfer, std::chrono::steady_clock::time_point now)
{
    if (!transfer.responsePending && transfer.pendingData.empty())
        return false;
    return transfer.pendingData.size() >= kMaxPendingBytes || now - transfer.pendingSince >= kPostInterval;
}

size_t WriteCallback(char* buffer, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    size_t total = size * count;
    if (transfer.challenged || total == 0)
        return total;
    // Bytes held back stay within kMaxPendingBytes: the held ones go first when these
    // would pass it, before their buffer would grow by a copy.
    if (!transfer.pendingData.empty() && transfer.pendingData.size() + total > kMaxPendingBytes)
        FlushEvents(transfer);
    if (transfer.pendingData.empty())
    {
        // Room for the rest of the announced body (the server's word, so capped), so
        // that the bytes held back are copied once.
        int64_t rest = transfer.expectedLength - transfer.received;
        transfer.pendingData.reserve(std::max(total, static_cast<size_t>(std::clamp<int64_t>(rest, 0, kMaxPendingReservation))));
        if (!transfer.responsePending)
            transfer.pendingSince = std::chrono::steady_clock::now();
    }
    transfer.received += static_cast<int64_t>(total);
    transfer.pendingData.insert(transfer.pendingData.end(), reinterpret_cast<const uint8_t*>(buffer),
                                reinterpret_cast<const uint8_t*>(buffer) + total);
    return total;
}

int ProgressCallback(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploadNow)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (uploadTotal > 0 && uploadNow > 0 && uploadNow != transfer.lastUpload)
    {
        transfer.lastUpload = uploadNow;
        FlushEvents(transfer);
        std::shared_ptr<Connection> connection = transfer.connection;
        PostToMain([connection, uploadNow, uploadTotal] { connection->DeliverUploadProgress(uploadNow, uploadTotal); });
    }
    return 0;
}

curl_socket_t OpenSocketCallback(void* user, curlsocktype, curl_sockaddr* address)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (!IsLoopbackAddress(&address->addr))
    {
        transfer.refusedByPolicy = true;
        return CURL_SOCKET_BAD;
    }
    return socket(address->family, address->socktype, address->protocol);
}

// Persistent cookies live in <home>/Library/Cookies/cookies.txt (Netscape format);
// session cookies (expiry 0) stay in memory.
constexpr size_t kMaxCookieFileBytes = 4u << 20;

std::string CookieFilePath()
{
    return GetLibraryDirectory() + "/Cookies/cookies.txt";
}

bool IsPersistentCookieLine(const std::string& line)
{
    // domain, subdomains, path, secure, expiry, name, value
    size_t field = 0, start = 0;
    for (; field < 4; ++field)
    {
        start = line.find('\t', start);
        if (start == std::string::npos)
            return false;
        ++start;
    }
    size_t end = line.find('\t', start);
    if (end == std::string::npos)
        return false;
    std::string expiry = line.substr(start, end - start);
    if (expiry.empty() || expiry.size() > 18 || expiry.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // Expiry is wall-clock time, as the server and the cookie store count it; an
    // expired cookie (the store keeps a deleted one with an expiry in the past) is gone.
    return std::stoll(expiry) > static_cast<long long>(std::time(nullptr));
}

// Writes the file whole (a temporary file, then a rename), readable by the owner only.
bool WriteCookieFile(const std::string& path, const std::string& text)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::string failure;
    if (ReplaceFile(path, text, failure, 0600))
        return true;
    ReportWriteError(failure);
    return false;
}

const char* DescriptionOf(CURLcode code)
{
    switch (code)
    {
    case CURLE_OPERATION_TIMEDOUT:
        return kErrorTimedOut;
    case CURLE_COULDNT_CONNECT:
        return kErrorCannotConnect;
    case CURLE_COULDNT_RESOLVE_HOST:
        return kErrorHostNotFound;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        return kErrorConnectionLost;
    case CURLE_TOO_MANY_REDIRECTS:
        return kErrorTooManyRedirects;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return kErrorBadURL;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return kErrorSecureConnection;
    default:
        return kErrorUnknown;
    }
}

// ------------------------------------------------------------------------------------
// Server trust: what the TLS handshake's certificate evaluation found

int TransferIndex()
{
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

std::string Sha256Hex(const unsigned char* bytes, size_t size)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bytes, size, digest);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : digest)
    {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

std::string Sha256Base64(const unsigned char* bytes, size_t size)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bytes, size, digest);
    unsigned char text[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    const int length = EVP_EncodeBlock(text, digest, SHA256_DIGEST_LENGTH);
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
}

// The transfer of a connection id (network thread; null once it ended). The TLS
// context keeps the id rather than the transfer: a connection may outlive it.
Transfer* FindTransferOnNetworkThread(uint64_t id);

// Records the first certificate the evaluation refused, with its fingerprints; the
// evaluation's answer is left as it is.
int VerifyCallback(int preverified, X509_STORE_CTX* store)
{
    if (preverified)
        return preverified;
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    const auto id = ssl ? reinterpret_cast<uintptr_t>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), TransferIndex())) : 0;
    Transfer* transfer = id ? FindTransferOnNetworkThread(id) : nullptr;
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    if (!transfer || !leaf || transfer->untrusted)
        return preverified;
    ServerTrust trust;
    unsigned char* der = nullptr;
    const int derSize = i2d_X509(leaf, &der);
    if (derSize > 0)
        trust.certificateSha256 = Sha256Hex(der, static_cast<size_t>(derSize));
    OPENSSL_free(der);
    unsigned char* key = nullptr;
    const int keySize = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(leaf), &key);
    if (keySize > 0)
        trust.publicKeySha256 = Sha256Base64(key, static_cast<size_t>(keySize));
    OPENSSL_free(key);
    char subject[256] = {};
    X509_NAME_oneline(X509_get_subject_name(leaf), subject, sizeof subject);
    trust.subject = subject;
    trust.evaluationError = X509_verify_cert_error_string(X509_STORE_CTX_get_error(store));
    if (trust.certificateSha256.empty() || trust.publicKeySha256.empty())
        return preverified;
    transfer->seenTrust = std::move(trust);
    transfer->untrusted = true;
    return preverified;
}

// curl's TLS set-up of a connection (OpenSSL): the transfer's id joins the context and
// the evaluation reports to VerifyCallback, in the mode curl chose.
CURLcode SslContextCallback(CURL*, void* context, void* user)
{
    auto* ssl = static_cast<SSL_CTX*>(context);
    SSL_CTX_set_ex_data(ssl, TransferIndex(), user);
    SSL_CTX_set_verify(ssl, SSL_CTX_get_verify_mode(ssl), &VerifyCallback);
    return CURLE_OK;
}

// The host and port a URL's server is reached at.
void ProtectionSpaceOf(const std::string& url, AuthenticationChallenge& challenge)
{
    UrlParts parts;
    if (!ParseUrl(url, parts))
        return;
    challenge.host = parts.host;
    challenge.port = parts.hasPort ? parts.port : (EqualsIgnoringCase(parts.scheme, "https") ? 443 : 80);
}

constexpr long kReceiveBufferBytes = 128 * 1024;

// How long the network thread stays awake for the next request after the last
// transfer in flight ended.
constexpr std::chrono::microseconds kNextCommandWait{50};

// How long the network thread keeps polling the sockets of the transfers in flight
// without sleeping, after a pass, before it sleeps until one is ready. A server on
// this machine answers a request, and sends the segments of a body, within tens of
// microseconds; a sleeping thread must be woken for each, and on a busy machine (or
// a virtual one) the woken thread waits for a processor about as long again. A
// server further away answers later: the thread then sleeps after this much.
constexpr std::chrono::microseconds kBusyPollWait{50};

// Staying awake pays only while the thread keeps its processor: a yield that comes
// back this late gave it away for another thread's time slice, so other threads queue
// for it, and a thread that spins there makes the next command or answer wait for the
// processor in turn (a sleeping thread is woken ahead of them). It then sleeps
// whenever it waits, for a while. A yield on a machine with processors to spare comes
// back within microseconds.
constexpr std::chrono::microseconds kLateYield{1000};
constexpr std::chrono::milliseconds kSleepAfterLateYield{50};

// Started by Connection::Start, ended when the network thread drops the transfer.
std::atomic<size_t> g_TransfersInFlight{0};

class NetworkThread
{
public:
    static NetworkThread& Get()
    {
        // Never destroyed: the thread is stopped by the exit handler before the main
        // queue it posts to goes away.
        static NetworkThread* thread = [] {
            MainQueue::Get();
            auto* created = new NetworkThread();
            std::atexit([] { Get().Stop(); });
            return created;
        }();
        return *thread;
    }

    void StartTransfer(std::unique_ptr<Transfer> transfer)
    {
        Enqueue([this, t = transfer.release()]() mutable { Begin(std::unique_ptr<Transfer>(t)); });
    }
    void CancelTransfer(uint64_t id)
    {
        Enqueue([this, id] { Remove(id); });
    }
    void RetryWithCredentials(uint64_t id, std::string user, std::string password)
    {
        Enqueue([this, id, user = std::move(user), password = std::move(password)] { Retry(id, user, password); });
    }
    // Network thread only.
    Transfer* Find(uint64_t id)
    {
        auto found = m_Transfers.find(id);
        return found == m_Transfers.end() ? nullptr : found->second.get();
    }
    void RetryTrusting(uint64_t id, std::string publicKey)
    {
        Enqueue([this, id, publicKey = std::move(publicKey)] { RetryPinned(id, publicKey); });
    }

private:
    NetworkThread()
    {
        GlobalInit();
        m_Multi = Curl().multi_init();
        // Cookies are handled for every connection, in memory, as the platform does;
        // only the network thread touches the share.
        m_Share = Curl().share_init();
        Curl().share_setopt(m_Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        // An event counter rather than curl's own wake-up pair of sockets: one write
        // to wake, one read to rearm.
        m_WakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_WakeFd < 0)
        {
            std::fprintf(stderr, "plat::net: cannot create the network thread's wake-up counter\n");
            std::abort();
        }
        m_Thread = std::thread([this] { Run(); });
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            if (m_Stopping)
                return;
            m_Stopping = true;
            m_CommandCount.store(1, std::memory_order_seq_cst);
        }
        Wake();
        if (m_Thread.joinable())
            m_Thread.join();
    }

    void Enqueue(std::function<void()> command)
    {
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Commands.push_back(std::move(command));
            m_CommandCount.store(m_Commands.size(), std::memory_order_seq_cst);
        }
        // A thread that is not waiting reads the command before it waits again.
        if (m_Waiting.load(std::memory_order_seq_cst))
            Wake();
    }

    void Wake()
    {
        const uint64_t one = 1;
        while (write(m_WakeFd, &one, sizeof(one)) < 0 && errno == EINTR)
        {
        }
    }

    void Run()
    {
        std::vector<std::function<void()>> commands;
        for (;;)
        {
            {
                std::lock_guard<std::mutex> guard(m_Mutex);
                if (m_Stopping)
                    break;
                // The batch is taken into storage kept across passes: a pass allocates nothing for it.
                commands.swap(m_Commands);
                m_CommandCount.store(0, std::memory_order_seq_cst);
            }
            for (auto& command : commands)
                command();
            commands.clear();
            int running = 0;
            Curl().multi_perform(m_Multi, &running);
            // Transfers that ended post what they brought with their end; the others
            // what this pass brought.
            int left = 0;
            bool ended = false;
            while (CURLMsg* message = Curl().multi_info_read(m_Multi, &left))
            {
                if (message->msg == CURLMSG_DONE)
                {
                    Done(message->easy_handle, message->data.result);
                    ended = true;
                }
            }
            // The others post what they hold once it is due; the wait ends in time
            // for the next that falls due.
            const auto now = std::chrono::steady_clock::now();
            auto nextDue = std::chrono::steady_clock::time_point::max();
            for (auto& [id, transfer] : m_Transfers)
            {
                if (IsPostDue(*transfer, now))
                    FlushEvents(*transfer);
                else if (transfer->responsePending || !transfer->pendingData.empty())
                    nextDue = std::min(nextDue, transfer->pendingSince + kPostInterval);
            }
            if (ended && m_Transfers.empty() && AwaitNextCommand())
                continue;
            WaitForWork(nextDue == std::chrono::steady_clock::time_point::max() ? kMaxWait
                                                                               : WaitUntil(nextDue, now));
        }
        for (auto& [id, transfer] : m_Transfers)
            Curl().multi_remove_handle(m_Multi, transfer->easy);
        m_Transfers.clear();
        for (CURL* easy : m_IdleHandles)
            Curl().easy_cleanup(easy);
        m_IdleHandles.clear();
        // Once no handle uses them: the multi handle's connection cache, then the
        // shared cookie store.
        Curl().multi_cleanup(m_Multi);
        m_Multi = nullptr;
        Curl().share_cleanup(m_Share);
        m_Share = nullptr;
    }

    // After the last transfer in flight ended: a delegate that starts the next request
    // when one finishes (downloads made in a row) does so within microseconds of the
    // end reaching it. The thread stays awake for that long, giving its processor to
    // any other thread that wants it, instead of sleeping at once: a sleeping thread
    // must be woken for the next request, and on a busy machine the woken thread
    // waits for a processor. While it stays awake, a new command does not write the
    // wake-up counter. True when a command came.
    bool AwaitNextCommand()
    {
        auto now = std::chrono::steady_clock::now();
        if (now < m_SleepUntil)
            return false;
        const auto deadline = now + kNextCommandWait;
        do
        {
            if (m_CommandCount.load(std::memory_order_seq_cst) != 0)
                return true;
            if (!YieldInTime(now))
                return m_CommandCount.load(std::memory_order_seq_cst) != 0;
        } while (now < deadline);
        return false;
    }

    // Gives the processor to any other thread that wants it; false when it came back
    // late (see kLateYield), and the thread sleeps when it waits from then on for
    // kSleepAfterLateYield. Sets now to the time it came back.
    bool YieldInTime(std::chrono::steady_clock::time_point& now)
    {
        const auto before = now;
        std::this_thread::yield();
        now = std::chrono::steady_clock::now();
        if (now - before < kLateYield)
            return true;
        m_SleepUntil = now + kSleepAfterLateYield;
        return false;
    }

    static constexpr int kMaxWait = 1000;

    // Milliseconds from now until the deadline, rounded up and at most kMaxWait.
    static int WaitUntil(std::chrono::steady_clock::time_point deadline, std::chrono::steady_clock::time_point now)
    {
        if (deadline <= now)
            return 0;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        return static_cast<int>(std::min<int64_t>(wait, kMaxWait));
    }

    // Waits for the transfers' sockets, curl's next timeout, a command or timeoutMs
    // (held-back events falling due). A command queued since the last batch was taken
    // is run at once; one queued while the thread waits writes the wake-up counter,
    // which is polled with the sockets. While transfers are in flight the sockets are
    // polled without sleeping for up to kBusyPollWait first, giving the processor to
    // any other thread that wants it between polls.
    void WaitForWork(int timeoutMs)
    {
        m_Waiting.store(true, std::memory_order_seq_cst);
        if (m_CommandCount.load(std::memory_order_seq_cst) != 0)
        {
            m_Waiting.store(false, std::memory_order_relaxed);
            return;
        }
        curl_waitfd wake{m_WakeFd, CURL_WAIT_POLLIN, 0};
        if (!m_Transfers.empty() && timeoutMs > 0 && BusyPoll(wake))
            return;
        Curl().multi_poll(m_Multi, &wake, 1, timeoutMs, nullptr);
        EndWait(wake);
    }

    // Polls without sleeping until a socket or the wake-up counter is ready, a command
    // is queued or kBusyPollWait has passed; true unless it has passed (the wait ended).
    bool BusyPoll(curl_waitfd& wake)
    {
        auto now = std::chrono::steady_clock::now();
        if (now < m_SleepUntil)
            return false;
        const auto deadline = now + kBusyPollWait;
        do
        {
            int ready = 0;
            Curl().multi_poll(m_Multi, &wake, 1, 0, &ready);
            if (ready > 0 || m_CommandCount.load(std::memory_order_seq_cst) != 0)
            {
                EndWait(wake);
                return true;
            }
            now = std::chrono::steady_clock::now();
        } while (now < deadline && YieldInTime(now));
        return false;
    }

    // Leaves the wait, rearming the wake-up counter when it was written.
    void EndWait(const curl_waitfd& wake)
    {
        m_Waiting.store(false, std::memory_order_seq_cst);
        if (wake.revents != 0)
        {
            uint64_t count = 0;
            while (read(m_WakeFd, &count, sizeof(count)) < 0 && errno == EINTR)
            {
            }
        }
    }

    void Begin(std::unique_ptr<Transfer> transfer)
    {
        CURL* easy = nullptr;
        if (m_IdleHandles.empty())
            easy = Curl().easy_init();
        else
        {
            easy = m_IdleHandles.back();
            m_IdleHandles.pop_back();
        }
        transfer->easy = easy;
        Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are followed here, not by curl (see FollowRedirect).
        Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // No proxy from the environment: a proxy on loopback would carry requests
        // for any host off the machine.
        Curl().easy_setopt(easy, CURLOPT_PROXY, "");
        Curl().easy_setopt(easy, CURLOPT_NOPROXY, "*");
        Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Reads of up to 128 KB: a body of tens of KB arrives in one read and one
        // pass of the transport rather than in 16 KB pieces with a poll between them.
        Curl().easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
        Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 60L);
        Curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        Curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
        Curl().easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &OpenSocketCallback);
        Curl().easy_setopt(easy, CURLOPT_OPENSOCKETDATA, transfer.get());
        Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HeaderCallback);
        Curl().easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
        Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteCallback);
        Curl().easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        Curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &ProgressCallback);
        Curl().easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
        Curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        Curl().easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        Curl().easy_setopt(easy, CURLOPT_SHARE, m_Share);
        Curl().easy_setopt(easy, CURLOPT_COOKIEFILE, "");
        Curl().easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &SslContextCallback);
        Curl().easy_setopt(easy, CURLOPT_SSL_CTX_DATA,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(transfer->connection->GetId())));
        LoadPersistentCookies(easy);
        ApplyRequest(*transfer);
        uint64_t id = transfer->connection->GetId();
        Curl().multi_add_handle(m_Multi, easy);
        m_Transfers[id] = std::move(transfer);
    }

    // The URL, method, header fields and body of the transfer's current request.
    static void ApplyRequest(Transfer& transfer)
    {
        CURL* easy = transfer.easy;
        const Request& request = transfer.request;
        Curl().easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        Curl().slist_free_all(transfer.headerList);
        // The platform sends no "Expect: 100-continue".
        transfer.headerList = Curl().slist_append(nullptr, "Expect:");
        for (const auto& [name, value] : request.headers)
        {
            // A field that would end its line early is dropped, as the platform's
            // URL loading does: it could add fields or corrupt the request.
            if (!IsSendableHeader(name, value))
                continue;
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            transfer.headerList = Curl().slist_append(transfer.headerList, line.c_str());
        }
        Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
        Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, static_cast<const char*>(nullptr));
        Curl().easy_setopt(easy, CURLOPT_NOBODY, 0L);
        if (!request.body.empty())
        {
            Curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            Curl().easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.data());
            if (request.method != "POST")
                Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        else if (request.method == "GET")
            Curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        else if (request.method == "HEAD")
            Curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
        else
        {
            Curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
    }

    // Sends the transfer's request again to the redirect's target (already mapped and
    // allowed). 301 and 302 turn a POST into a GET and 303 turns anything but HEAD
    // into a GET, without body; credentials and cookies given as header fields do not
    // go to another origin.
    void FollowRedirect(Transfer& transfer)
    {
        std::shared_ptr<Connection> connection = transfer.connection;
        if (++transfer.redirectCount > kMaxRedirects)
        {
            PostToMain([connection] { connection->DeliverFailure(kErrorTooManyRedirects); });
            Drop(connection->GetId());
            return;
        }
        Request& request = transfer.request;
        const int status = transfer.status;
        const bool toGet = status == 303 ? request.method != "GET" && request.method != "HEAD"
                                         : (status == 301 || status == 302) && request.method == "POST";
        if (toGet)
        {
            request.method = "GET";
            request.body.clear();
            RemoveFields(request.headers, {"Content-Length", "Content-Type"});
        }
        if (OriginOf(transfer.redirectTo) != OriginOf(request.url))
        {
            // A certificate accepted for one server says nothing about another.
            if (!transfer.pinnedKey.empty())
                TrustNormally(transfer);
            transfer.trustChallenged = false;
            RemoveFields(request.headers, {"Authorization", "Cookie"});
            Curl().easy_setopt(transfer.easy, CURLOPT_USERNAME, static_cast<const char*>(nullptr));
            Curl().easy_setopt(transfer.easy, CURLOPT_PASSWORD, static_cast<const char*>(nullptr));
        }
        request.url = std::move(transfer.redirectTo);
        transfer.redirectTo.clear();
        ClearAnswer(transfer);
        ApplyRequest(transfer);
        Curl().multi_add_handle(m_Multi, transfer.easy);
    }

    // Forgets what the last attempt answered, before the transfer is sent again (a
    // redirect's next hop, a retry with credentials).
    static void ClearAnswer(Transfer& transfer)
    {
        transfer.status = 0;
        transfer.fields.clear();
        transfer.challenged = false;
        transfer.abortNow = false;
        transfer.endAfterResponse = false;
        transfer.lastUpload = -1;
        transfer.expectedLength = -1;
        transfer.received = 0;
        transfer.untrusted = false;
    }

    // The platform's own evaluation again: trusted roots and the host name.
    static void TrustNormally(Transfer& transfer)
    {
        transfer.pinnedKey.clear();
        Curl().easy_setopt(transfer.easy, CURLOPT_SSL_VERIFYPEER, 1L);
        Curl().easy_setopt(transfer.easy, CURLOPT_SSL_VERIFYHOST, 2L);
        Curl().easy_setopt(transfer.easy, CURLOPT_PINNEDPUBLICKEY, static_cast<const char*>(nullptr));
    }

    // The first connection brings the persistent cookies of the last run into the
    // shared store; lines that are not persistent cookies are skipped.
    void LoadPersistentCookies(CURL* easy)
    {
        if (m_CookiesLoaded)
            return;
        m_CookiesLoaded = true;
        std::string text;
        if (ReadFileLimited(CookieFilePath(), kMaxCookieFileBytes, text) != ReadResult::Ok)
            return;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line))
        {
            if (IsPersistentCookieLine(line) && line.find('\r') == std::string::npos)
                Curl().easy_setopt(easy, CURLOPT_COOKIELIST, line.c_str());
        }
        m_SavedCookies = text;
    }

    // After a transfer: the persistent cookies of the shared store, written when they
    // changed.
    void SavePersistentCookies(CURL* easy)
    {
        curl_slist* cookies = nullptr;
        if (Curl().easy_getinfo(easy, CURLINFO_COOKIELIST, &cookies) != CURLE_OK)
            return;
        std::string text;
        for (curl_slist* item = cookies; item; item = item->next)
        {
            if (IsPersistentCookieLine(item->data))
                text += std::string(item->data) + "\n";
        }
        Curl().slist_free_all(cookies);
        if (text == m_SavedCookies)
            return;
        if (WriteCookieFile(CookieFilePath(), text))
            m_SavedCookies = text;
    }

    void Remove(uint64_t id)
    {
        auto found = m_Transfers.find(id);
        if (found == m_Transfers.end())
            return;
        Curl().multi_remove_handle(m_Multi, found->second->easy);
        Recycle(*found->second);
        m_Transfers.erase(found);
        g_TransfersInFlight.fetch_sub(1, std::memory_order_acq_rel);
    }

    // Called once the transfer's handle is out of the multi handle.
    void Drop(uint64_t id)
    {
        auto found = m_Transfers.find(id);
        if (found == m_Transfers.end())
            return;
        Recycle(*found->second);
        m_Transfers.erase(found);
        g_TransfersInFlight.fetch_sub(1, std::memory_order_acq_rel);
    }

    // Keeps the ended transfer's handle, reset to no options (no URL, credentials or
    // callbacks left), for the next transfer: a new handle costs allocations and its
    // receive buffer for every request.
    void Recycle(Transfer& transfer)
    {
        constexpr size_t kIdleHandles = 4;
        if (!transfer.easy || m_IdleHandles.size() >= kIdleHandles)
            return;
        // The reset forgets the list of cookie files each transfer adds to without
        // freeing it: the list is cleared first (the shared cookies stay in the share).
        Curl().easy_setopt(transfer.easy, CURLOPT_COOKIEFILE, static_cast<const char*>(nullptr));
        Curl().easy_reset(transfer.easy);
        m_IdleHandles.push_back(transfer.easy);
        transfer.easy = nullptr;
    }

    void Retry(uint64_t id, const std::string& user, const std::string& password)
    {
        auto found = m_Transfers.find(id);
        if (found == m_Transfers.end())
            return;
        Transfer& transfer = *found->second;
        ClearAnswer(transfer);
        Curl().easy_setopt(transfer.easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        Curl().easy_setopt(transfer.easy, CURLOPT_USERNAME, user.c_str());
        Curl().easy_setopt(transfer.easy, CURLOPT_PASSWORD, password.c_str());
        Curl().multi_add_handle(m_Multi, transfer.easy);
    }

    // The delegate accepted the untrusted certificate: the request is sent again, and
    // the server must hold that public key; the chain and the name are not evaluated.
    void RetryPinned(uint64_t id, const std::string& publicKey)
    {
        auto found = m_Transfers.find(id);
        if (found == m_Transfers.end())
            return;
        Transfer& transfer = *found->second;
        ClearAnswer(transfer);
        transfer.pinnedKey = publicKey;
        const std::string pin = "sha256//" + publicKey;
        Curl().easy_setopt(transfer.easy, CURLOPT_SSL_VERIFYPEER, 0L);
        Curl().easy_setopt(transfer.easy, CURLOPT_SSL_VERIFYHOST, 0L);
        Curl().easy_setopt(transfer.easy, CURLOPT_PINNEDPUBLICKEY, pin.c_str());
        Curl().multi_add_handle(m_Multi, transfer.easy);
    }

    void Done(CURL* easy, CURLcode result)
    {
        Transfer* raw = nullptr;
        Curl().easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
        SavePersistentCookies(easy);
        if (!raw)
        {
            Curl().multi_remove_handle(m_Multi, easy);
            return;
        }
        uint64_t id = raw->connection->GetId();
        std::shared_ptr<Connection> connection = raw->connection;
        const bool redirect = !raw->redirectTo.empty();
        const bool challenge = !redirect && result == CURLE_OK && raw->challenged;
        // An untrusted certificate is put to the delegate once per server.
        const bool trustChallenge =
            !redirect && result == CURLE_PEER_FAILED_VERIFICATION && raw->untrusted && !raw->trustChallenged;
        if (trustChallenge)
            FlushEvents(*raw);
        else if (redirect || challenge)
            FlushEvents(*raw);
        else if (result == CURLE_OK || raw->endAfterResponse)
        {
            // The outcome is posted, with the last response and bytes, before the
            // handle is taken out and reset: the delegate need not wait for that.
            FlushEvents(*raw, BatchEnd::Finished);
        }
        else
            FlushEvents(*raw, BatchEnd::Failed, raw->refusedByPolicy ? kErrorOffline : DescriptionOf(result));
        Curl().multi_remove_handle(m_Multi, easy);
        if (redirect)
        {
            FollowRedirect(*raw);
            return;
        }
        if (trustChallenge)
        {
            raw->trustChallenged = true;
            AuthenticationChallenge answer;
            answer.authenticationMethod = kAuthenticationMethodServerTrust;
            ProtectionSpaceOf(raw->request.url, answer);
            answer.serverTrust = raw->seenTrust;
            PostToMain([connection, answer] { connection->DeliverChallenge(answer); });
            return; // kept for the answer
        }
        if (challenge)
        {
            AuthenticationChallenge answer;
            answer.authenticationMethod = kAuthenticationMethodHTTPBasic;
            answer.realm = raw->realm;
            ProtectionSpaceOf(raw->request.url, answer);
            answer.previousFailureCount = raw->challengeCount++;
            PostToMain([connection, answer] { connection->DeliverChallenge(answer); });
            return; // kept for the answer
        }
        Drop(id);
    }

    CURLM* m_Multi = nullptr;
    CURLSH* m_Share = nullptr;
    std::thread m_Thread;
    std::mutex m_Mutex;
    bool m_Stopping = false;
    std::vector<std::function<void()>> m_Commands;
    std::atomic<size_t> m_CommandCount{0}; // queued commands (stopping counts as one)
    std::atomic<bool> m_Waiting{false};     // the thread is in, or about to enter, its wait
    std::chrono::steady_clock::time_point m_SleepUntil; // network thread only (see kLateYield)
    int m_WakeFd = -1;
    std::map<uint64_t, std::unique_ptr<Transfer>> m_Transfers; // network thread only
    std::vector<CURL*> m_IdleHandles;                          // network thread only
    bool m_CookiesLoaded = false;                              // network thread only
    std::string m_SavedCookies;                                // network thread only
};

Transfer* FindTransferOnNetworkThread(uint64_t id)
{
    return NetworkThread::Get().Find(id);
}

std::atomic<uint64_t> g_NextConnectionId{1};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether path is root or lies below it (both absolute and canonical).
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& root)
{
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
    {
        if (r->empty())
            continue; // a trailing separator
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

// Reads the file in the next main-queue pass: one response, the bytes, the end.
void StartFileRead(const std::shared_ptr<Connection>& connection, const std::string& url)
{
    const std::string path = SandboxPathForFileUrl(url);
    PostToMain([connection, path] {
        if (path.empty())
            return connection->DeliverFailure(kErrorNoPermissionToReadFile);
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            return connection->DeliverFailure(kErrorFileDoesNotExist);
        const uintmax_t size = std::filesystem::file_size(path, error);
        if (error)
            return connection->DeliverFailure(kErrorFileDoesNotExist);
        if (size > kMaxFileUrlBytes)
            return connection->DeliverFailure(kErrorFileTooLarge);
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        std::ifstream in(path, std::ios::binary);
        if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            return connection->DeliverFailure(kErrorNoPermissionToReadFile);
        Response response;
        response.isHttp = false;
        response.status = 200;
        response.expectedContentLength = static_cast<int64_t>(bytes.size());
        connection->DeliverResponse(response);
        if (!bytes.empty())
            connection->DeliverData(std::move(bytes));
        connection->DeliverFinished();
    });
}
} // namespace

std::string SandboxPathForFileUrl(const std::string& url)
{
    if (url.size() < 7 || strncasecmp(url.c_str(), "file://", 7) != 0)
        return {};
    std::string rest = url.substr(7);
    if (rest.size() >= 9 && strncasecmp(rest.c_str(), "localhost", 9) == 0)
        rest.erase(0, 9);
    if (rest.empty() || rest.front() != '/')
        return {}; // a host other than this machine
    std::string decoded;
    decoded.reserve(rest.size());
    for (size_t i = 0; i < rest.size(); ++i)
    {
        char c = rest[i];
        if (c == '?' || c == '#')
            break;
        if (c == '%' && i + 2 < rest.size() && HexDigit(rest[i + 1]) >= 0 && HexDigit(rest[i + 2]) >= 0)
        {
            c = static_cast<char>(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2]));
            i += 2;
            if (c == '\0')
                return {};
        }
        if (c == '/' && !decoded.empty() && decoded.back() == '/')
            continue;
        decoded.push_back(c);
    }
    std::error_code error;
    const std::filesystem::path path = std::filesystem::weakly_canonical(decoded, error);
    if (error)
        return {};
    for (const std::string& root : {plat::Bundle::Main().GetPath(), plat::GetHomeDirectory()})
    {
        std::error_code rootError;
        const std::filesystem::path canonicalRoot = std::filesystem::weakly_canonical(root, rootError);
        if (!rootError && !canonicalRoot.empty() && IsWithin(path, canonicalRoot))
            return path.string();
    }
    return {};
}

size_t TransfersInFlight()
{
    return g_TransfersInFlight.load(std::memory_order_acquire);
}

uint64_t EventsPosted()
{
    return g_EventsPosted.load(std::memory_order_acquire);
}

// ------------------------------------------------------------------------------------

void ConnectionDelegate::willSendRequestForAuthenticationChallenge(Connection& connection,
                                                                   const AuthenticationChallenge&)
{
    connection.cancelAuthenticationChallenge();
}

Connection::Connection(uint64_t id, std::string url, ConnectionDelegate* delegate)
    : m_Id(id), m_Url(std::move(url)), m_Delegate(delegate)
{
}

std::shared_ptr<Connection> Connection::Start(Request request, ConnectionDelegate* delegate)
{
    request.url = ApplyUrlMap(request.url);
    auto connection = std::make_shared<Connection>(g_NextConnectionId.fetch_add(1), request.url, delegate);
    if (request.url.size() >= 7 && strncasecmp(request.url.c_str(), "file://", 7) == 0)
    {
        StartFileRead(connection, request.url);
        return connection;
    }
    if (!IsAllowedByPolicy(request.url))
    {
        PostToMain([connection] { connection->DeliverFailure(kErrorOffline); });
        return connection;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->connection = connection;
    transfer->request = std::move(request);
    g_TransfersInFlight.fetch_add(1, std::memory_order_acq_rel);
    NetworkThread::Get().StartTransfer(std::move(transfer));
    return connection;
}

void Connection::cancel()
{
    if (m_Cancelled.exchange(true, std::memory_order_acq_rel))
        return;
    m_Delegate = nullptr;
    // A connection that finished or failed has no transfer left to stop: waking the
    // network thread for it would only take a core from the next request.
    if (!m_Ended)
        NetworkThread::Get().CancelTransfer(m_Id);
}

void Connection::useCredential(const std::string& user, const std::string& password)
{
    if (!m_ChallengePending || IsCancelled())
        return;
    m_ChallengePending = false;
    NetworkThread::Get().RetryWithCredentials(m_Id, user, password);
}

void Connection::useCredentialForTrust(const ServerTrust& trust)
{
    if (!m_ChallengePending || !m_PendingServerTrust || IsCancelled() || trust.publicKeySha256.empty())
        return;
    m_ChallengePending = false;
    NetworkThread::Get().RetryTrusting(m_Id, trust.publicKeySha256);
}

void Connection::performDefaultHandlingForAuthenticationChallenge()
{
    if (!m_ChallengePending || IsCancelled())
        return;
    if (!m_PendingServerTrust)
        return cancelAuthenticationChallenge();
    m_ChallengePending = false;
    NetworkThread::Get().CancelTransfer(m_Id);
    std::shared_ptr<Connection> self = shared_from_this();
    PostToMain([self] { self->DeliverFailure(kErrorSecureConnection); });
}

void Connection::cancelAuthenticationChallenge()
{
    if (!m_ChallengePending || IsCancelled())
        return;
    m_ChallengePending = false;
    NetworkThread::Get().CancelTransfer(m_Id);
    std::shared_ptr<Connection> self = shared_from_this();
    PostToMain([self] { self->DeliverFailure(kErrorCancelledAuthentication); });
}

void Connection::DeliverResponse(const Response& response)
{
    if (!IsCancelled() && m_Delegate)
        m_Delegate->didReceiveResponse(*this, response);
}

void Connection::DeliverData(std::vector<uint8_t>&& data)
{
    if (!IsCancelled() && m_Delegate)
        m_Delegate->didReceiveBuffer(*this, std::move(data));
}

void Connection::DeliverUploadProgress(int64_t written, int64_t expected)
{
    if (!IsCancelled() && m_Delegate)
        m_Delegate->didSendBodyData(*this, written, expected);
}

void Connection::DeliverFinished()
{
    m_Ended = true;
    if (!IsCancelled() && m_Delegate)
        m_Delegate->didFinishLoading(*this);
}

void Connection::DeliverFailure(const std::string& description)
{
    m_Ended = true;
    if (!IsCancelled() && m_Delegate)
        m_Delegate->didFailWithError(*this, description);
}

void Connection::DeliverChallenge(const AuthenticationChallenge& challenge)
{
    if (IsCancelled() || !m_Delegate)
        return;
    m_ChallengePending = true;
    m_PendingServerTrust = challenge.authenticationMethod == kAuthenticationMethodServerTrust;
    if (m_PendingServerTrust && !m_Delegate->canAuthenticateAgainstProtectionSpace(*this, challenge))
        return performDefaultHandlingForAuthenticationChallenge();
    m_Delegate->willSendRequestForAuthenticationChallenge(*this, challenge);
}

// ------------------------------------------------------------------------------------

void AddUrlMapping(const std::string& from, const std::string& to)
{
    std::lock_guard<std::mutex> guard(g_MapMutex);
    g_UrlMap.emplace_back(from, to);
}

void ClearUrlMappings()
{
    std::lock_guard<std::mutex> guard(g_MapMutex);
    g_UrlMap.clear();
}

std::string ApplyUrlMap(const std::string& url)
{
    std::lock_guard<std::mutex> guard(g_MapMutex);
    const std::pair<std::string, std::string>* best = nullptr;
    for (const auto& entry : g_UrlMap)
    {
        if (url.compare(0, entry.first.size(), entry.first) == 0 && (!best || entry.first.size() > best->first.size()))
            best = &entry;
    }
    return best ? best->second + url.substr(best->first.size()) : url;
}

bool IsAllowedByPolicy(const std::string& url)
{
    // The URL parsed as ParseUrl parses it, asking for the two parts the rule needs.
    GlobalInit();
    CURLU* handle = Curl().url();
    if (!handle)
        return false;
    bool allowed = false;
    if (Curl().url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        std::string scheme = GetPart(handle, CURLUPART_SCHEME, 0);
        allowed = (EqualsIgnoringCase(scheme, "http") || EqualsIgnoringCase(scheme, "https")) &&
                  IsLoopbackHost(GetPart(handle, CURLUPART_HOST, 0));
    }
    Curl().url_cleanup(handle);
    return allowed;
}

bool ParseUrl(const std::string& url, UrlParts& parts)
{
    GlobalInit();
    parts = UrlParts();
    CURLU* handle = Curl().url();
    if (!handle)
        return false;
    if (Curl().url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    {
        Curl().url_cleanup(handle);
        return false;
    }
    parts.scheme = GetPart(handle, CURLUPART_SCHEME, 0);
    parts.user = GetPart(handle, CURLUPART_USER, CURLU_URLDECODE, &parts.hasUser);
    parts.password = GetPart(handle, CURLUPART_PASSWORD, CURLU_URLDECODE, &parts.hasPassword);
    parts.host = GetPart(handle, CURLUPART_HOST, 0);
    std::string port = GetPart(handle, CURLUPART_PORT, 0, &parts.hasPort);
    parts.port = parts.hasPort ? std::atoi(port.c_str()) : 0;
    parts.path = GetPart(handle, CURLUPART_PATH, 0);
    parts.query = GetPart(handle, CURLUPART_QUERY, 0);
    parts.fragment = GetPart(handle, CURLUPART_FRAGMENT, 0, &parts.hasFragment);
    Curl().url_cleanup(handle);
    return true;
}

const char* LocalizedStringForStatusCode(int status)
{
    static const std::map<int, const char*> kTexts = {
        {100, "continue"},
        {101, "switching protocols"},
        {200, "no error"},
        {201, "created"},
        {202, "accepted"},
        {203, "non-authoritative information"},
        {204, "no content"},
        {205, "reset content"},
        {206, "partial content"},
        {300, "multiple choices"},
        {301, "moved permanently"},
        {302, "found"},
        {303, "see other"},
        {304, "not modified"},
        {305, "needs proxy"},
        {307, "temporarily redirected"},
        {400, "bad request"},
        {401, "unauthorized"},
        {402, "payment required"},
        {403, "forbidden"},
        {404, "not found"},
        {405, "method not allowed"},
        {406, "unacceptable"},
        {407, "proxy authentication required"},
        {408, "request timed out"},
        {409, "conflict"},
        {410, "no longer exists"},
        {411, "length required"},
        {412, "precondition failed"},
        {413, "request too large"},
        {414, "requested URL too long"},
        {415, "unsupported media type"},
        {416, "requested range not satisfiable"},
        {417, "expectation failed"},
        {500, "internal server error"},
        {501, "unimplemented"},
        {502, "bad gateway"},
        {503, "service unavailable"},
        {504, "gateway timed out"},
        {505, "unsupported version"},
    };
    auto found = kTexts.find(status);
    if (found != kTexts.end())
        return found->second;
    if (status >= 100 && status < 200)
        return "informational";
    if (status >= 200 && status < 300)
        return "success";
    if (status >= 300 && status < 400)
        return "redirected";
    if (status >= 400 && status < 500)
        return "client error";
    if (status >= 500 && status < 600)
        return "server error";
    return "server error";
}
} // namespace plat::net
