// The download backend against a real HTTP server on 127.0.0.1.
#include "Classes/Vanta/WWWConnection.h"

#include "Classes/Vanta/LoopbackServerTestSupport.h"
#include "runtime/core/webstream/WebStream.h"
#include "plat/clock.h"
#include "plat/sandbox.h"
#include "tests/support/SelfSignedHttps.h"
#include "tests/support/TempDir.h"
#include "tools/webstream/WebStreamWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
using vanta::test::PumpMainQueueFor;
using vanta::test::PumpMainQueueUntil;

struct Seen
{
    std::string method, path, query, body, authorization, versionHeader, testHeader, contentLength, cookie, injected;
};

struct WWWDeleter
{
    void operator()(WWW* www) const { www->Release(); }
};
using WWWPtr = std::unique_ptr<WWW, WWWDeleter>;

class WWWConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vanta::tools::WebStreamOptions options;
        options.compressed = false;
        m_Bundle = vanta::tools::WriteWebStream({{"level0", std::string(3000, 'L')}}, options);
        auto& routes = m_Server.Routes();
        auto record = [this](const httplib::Request& request) {
            std::lock_guard<std::mutex> guard(m_Mutex);
            Seen seen;
            seen.method = request.method;
            seen.path = request.path;
            for (const auto& [key, value] : request.params)
                seen.query += key + "=" + value;
            seen.body = request.body;
            seen.authorization = request.get_header_value("Authorization");
            seen.versionHeader = request.get_header_value("X-Vanta-Version");
            seen.testHeader = request.get_header_value("X-Test");
            seen.contentLength = request.get_header_value("Content-Length");
            seen.cookie = request.get_header_value("Cookie");
            for (const auto& [name, value] : request.headers)
            {
                if (name.find("Injected") != std::string::npos || name.find("Colon") != std::string::npos)
                    seen.injected += name + "=" + value + ";";
            }
            m_Requests.push_back(seen);
        };
        routes.Get("/plain", [record](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_header("X-Reply", "yes");
            // A field sent twice (in two casings) reaches the headers once, its values joined.
            response.set_header("X-Tag", "a");
            response.set_header("x-tag", "b c");
            response.set_content("hello there", "text/plain");
        });
        routes.Post("/echo", [record](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_content("got:" + request.body, "text/plain");
        });
        routes.Get(R"(/status/(\d+))", [record](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.status = std::stoi(request.matches[1]);
            if (response.status != 204) // no content means no body
                response.set_content("status body", "text/plain");
        });
        routes.Get("/auth", [record](const httplib::Request& request, httplib::Response& response) {
            record(request);
            // "user:secret"
            if (request.get_header_value("Authorization") == "Basic dXNlcjpzZWNyZXQ=")
            {
                response.set_content("welcome", "text/plain");
                return;
            }
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"tests\"");
            response.set_content("denied", "text/plain");
        });
        routes.Get("/cookie", [this, record](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_header("Set-Cookie", "session" + std::to_string(m_Server.Port()) + "=abc; Path=/");
            response.set_content("set", "text/plain");
        });
        routes.Get("/cookie-kept", [this](const httplib::Request&, httplib::Response& response) {
            const std::string port = std::to_string(m_Server.Port());
            response.set_header("Set-Cookie", "kept" + port + "=1; Max-Age=3600; Path=/");
            response.set_header("Set-Cookie", "memory" + port + "=2; Path=/");
            response.set_content("set", "text/plain");
        });
        routes.Get("/cookie-expire", [this](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "kept" + std::to_string(m_Server.Port()) + "=; Max-Age=0; Path=/");
            response.set_content("expired", "text/plain");
        });
        routes.Get("/redirect", [record](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_redirect("/plain");
        });
        // One byte at a time with pauses.
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                if (offset >= kSlowBody.size() || m_StopSlow.load())
                {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(m_SlowPauseMs.load()));
                return sink.write(kSlowBody.data() + offset, 1);
            });
        });
        routes.Get("/bundle", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(m_Bundle, "application/octet-stream");
        });
        // The slow body with its length announced.
        routes.Get("/slow-length", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(kSlowBody.size(), "text/plain",
                                          [this](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (m_StopSlow.load())
                                                  return false;
                                              std::this_thread::sleep_for(std::chrono::milliseconds(m_SlowPauseMs.load()));
                                              return sink.write(kSlowBody.data() + offset, 1);
                                          });
        });
        // Announces 1000 bytes, sends 10, then closes.
        routes.Get("/truncated", [](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(1000, "application/octet-stream",
                                          [](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset > 0)
                                                  return false;
                                              return sink.write("0123456789", 10);
                                          });
        });
        // Announces three gigabytes, sends 10 bytes, then closes.
        routes.Get("/huge-length", [](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(size_t(3) << 30, "application/octet-stream",
                                          [](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset > 0)
                                                  return false;
                                              return sink.write("0123456789", 10);
                                          });
        });
        routes.Get("/redirect-out", [record](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_redirect(request.get_param_value("to"));
        });
        // Each connection closes after its answer, so stopping the server never waits
        // for an idle keep-alive connection.
        routes.set_keep_alive_max_count(1);
        m_Server.Start();
        plat::net::ClearUrlMappings();
        InstallPlatformWWW();
    }

    void TearDown() override
    {
        m_StopSlow = true;
        m_Server.Stop();
        plat::net::ClearUrlMappings();
        plat::MainQueue::Get().Drain();
        SetWWWFactory(nullptr);
    }

    static WWWPtr Get(const std::string& url, const WWWHeaders& headers = {})
    {
        return WWWPtr(CreateWWW(url.c_str(), nullptr, -1, headers, 0, false, 0, 0));
    }
    static std::string Data(WWW& www)
    {
        return www.GetData() ? std::string(reinterpret_cast<const char*>(www.GetData()), www.GetSize()) : "";
    }
    std::vector<Seen> Requests()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Requests;
    }

    const std::string kSlowBody = "abcdefghijklmnop";
    std::string m_Bundle;
    // Read on the server's threads; a test sets it before its request (the socket between
    // them orders nothing the race detector sees).
    std::atomic<int> m_SlowPauseMs{20};
    std::atomic<bool> m_StopSlow{false};
    vanta::test::LoopbackServer m_Server;
    std::mutex m_Mutex;
    std::vector<Seen> m_Requests;
};

TEST_F(WWWConnectionTest, GetCarriesHeadersAndDeliversBodyAndResponseHeaders)
{
    WWWPtr www = Get(m_Server.Url("/plain"), {{"X-Test", "one"}});
    EXPECT_FALSE(www->IsDone());
    EXPECT_EQ(www->GetProgress(), 0.0f);
    ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }));

    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_EQ(Data(*www), "hello there");
    EXPECT_EQ(www->GetProgress(), 1.0f);
    EXPECT_EQ(www->GetUploadProgress(), 1.0f);
    EXPECT_EQ(www->GetETA(), 0.0);
    EXPECT_TRUE(www->IsDataAvailable());
    EXPECT_EQ(www->GetUrl(), m_Server.Url("/plain"));
    std::string headers = www->GetResponseHeaders();
    EXPECT_NE(headers.find("X-Reply: yes\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find("X-Tag: a, b c\n"), std::string::npos) << headers;
    EXPECT_EQ(headers.find("x-tag"), std::string::npos) << headers;
    EXPECT_NE(headers.find("Content-Length: 11\n"), std::string::npos) << headers;
    EXPECT_EQ(static_cast<iPhoneWWW&>(*www).GetExpectedLength(), 11u);

    auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].testHeader, "one");
    EXPECT_EQ(requests[0].versionHeader, "4.6.4p4");
}

TEST_F(WWWConnectionTest, PostCarriesBodyWithItsOwnContentLength)
{
    const std::string body = "name=hero&level=3";
    WWWPtr www(CreateWWW(m_Server.Url("/echo").c_str(), body.data(), static_cast<int>(body.size()),
                         {{"Content-Length", "999"}, {"X-Test", "two"}}, 0, false, 0, 0));
    ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }));
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_EQ(Data(*www), "got:" + body);
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].contentLength, std::to_string(body.size()));
    EXPECT_EQ(requests[0].testHeader, "two");
}

TEST_F(WWWConnectionTest, EmptyPostGoesOutAsGet)
{
    WWWPtr www(CreateWWW(m_Server.Url("/plain").c_str(), "", 0, {}, 0, false, 0, 0));
    ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }));
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].body, "");
}

TEST_F(WWWConnectionTest, StatusOutside200To299IsAnErrorWithTheStatusText)
{
    struct Case
    {
        int status;
        const char* error; // null: success
    };
    const Case cases[] = {
        {200, nullptr},
        {204, nullptr},
        {299, nullptr},
        {199, "199: informational"},
        {300, "300: multiple choices"},
        {404, "404: not found"},
        {500, "500: internal server error"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        WWWPtr www = Get(m_Server.Url("/status/" + std::to_string(c.status)));
        ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }));
        if (c.error)
        {
            ASSERT_NE(www->GetError(), nullptr);
            EXPECT_STREQ(www->GetError(), c.error);
            EXPECT_EQ(www->GetSize(), 0u) << "the connection stops before any body";
        }
        else
            EXPECT_EQ(www->GetError(), nullptr) << www->GetError();
    }
}

TEST_F(WWWConnectionTest, CredentialsFromTheUrlAreOfferedOnTheFirstChallengeOnly)
{
    struct Case
    {
        const char* userPart;
        const char* error; // null: success
        size_t requests;
    };
    const Case cases[] = {
        {"user:secret@", nullptr, 2},                                              // offered once, accepted
        {"user:wrong@", plat::net::kErrorCancelledAuthentication, 2},              // second challenge cancelled
        {"user:@", plat::net::kErrorCancelledAuthentication, 1},                   // no password: nothing offered
        {"", plat::net::kErrorCancelledAuthentication, 1},                         // no credentials
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.userPart);
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Requests.clear();
        }
        std::string url = "http://" + std::string(c.userPart) + "127.0.0.1:" + std::to_string(m_Server.Port()) +
                          "/auth?token=1#top";
        WWWPtr www = Get(url);
        EXPECT_EQ(www->GetUrl(), c.userPart[0] ? m_Server.Url("/auth#top") : url)
            << "user part and query are dropped";
        ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }));
        if (c.error)
        {
            ASSERT_NE(www->GetError(), nullptr);
            EXPECT_STREQ(www->GetError(), c.error);
        }
        else
        {
            EXPECT_EQ(www->GetError(), nullptr);
            EXPECT_EQ(Data(*www), "welcome");
        }
        auto requests = Requests();
        ASSERT_EQ(requests.size(), c.requests);
        EXPECT_EQ(requests[0].authorization, "") << "nothing is sent before the challenge";
        if (c.userPart[0])
        {
            EXPECT_EQ(requests[0].query, "");
        }
    }
}

TEST_F(WWWConnectionTest, BodyInOneBytePiecesWithPausesArrivesWhole)
{
    WWWPtr www = Get(m_Server.Url("/slow"));
    size_t arrivals = 0, lastSize = 0;
    ASSERT_TRUE(PumpMainQueueUntil([&] {
        if (www->GetSize() != lastSize)
        {
            ++arrivals;
            lastSize = www->GetSize();
        }
        return www->IsDone();
    }));
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_EQ(Data(*www), kSlowBody);
    EXPECT_GT(arrivals, 1u);
    EXPECT_EQ(www->GetProgress(), 1.0f);
}

TEST_F(WWWConnectionTest, ProgressFollowsTheAnnouncedLengthAndIsZeroWithoutOne)
{
    struct Case
    {
        const char* path;
        uint32_t expectedLength;
    };
    const Case cases[] = {{"/slow-length", 16}, {"/slow", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        WWWPtr www = Get(m_Server.Url(c.path));
        auto& platform = static_cast<iPhoneWWW&>(*www);
        bool checkedMidway = false;
        ASSERT_TRUE(PumpMainQueueUntil([&] {
            size_t size = www->GetSize();
            if (!www->IsDone() && size > 0 && size < kSlowBody.size())
            {
                float expected = c.expectedLength ? static_cast<float>(size) / c.expectedLength : 0.0f;
                EXPECT_EQ(www->GetProgress(), expected);
                EXPECT_EQ(platform.GetExpectedLength(), c.expectedLength);
                EXPECT_GE(www->GetETA(), 0.0);
                checkedMidway = true;
            }
            return www->IsDone();
        }));
        EXPECT_TRUE(checkedMidway);
        EXPECT_EQ(www->GetProgress(), 1.0f);
        EXPECT_EQ(Data(*www), kSlowBody);
    }
}

// Each data arrival estimates the seconds left at the average rate since the request
// started (the virtual clock stands still unless the test moves it on); without an
// announced length the estimate is 0.
class WWWDownloadEstimateTest : public WWWConnectionTest
{
};

TEST_F(WWWDownloadEstimateTest, DataArrivalsEstimateTheSecondsLeftAtTheAverageRate)
{
    // Arrivals are reported by hand here; the connection's own stream stays unfed.
    struct Probe : iPhoneWWW
    {
        using iPhoneWWW::iPhoneWWW;
        void FeedWebStream(bool) override {}
    };
    auto* probe = new Probe(m_Server.Url("/plain").c_str(), nullptr, -1, {}, false, 0, 0);
    WWWPtr www(probe);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        uint64_t refreshes; // moved on before the arrival, 60 a second
        size_t received;
        uint32_t expected;
        double eta;
    };
    const Case cases[] = {
        {1, 1000, 3000, 0.2}, // 1/60 s counts as 0.1 s: 10000 bytes a second
        {119, 1000, 3000, 4.0}, // 2 s since the start: 500 bytes a second
        {0, 4000, 3000, 0.0},   // more than announced
        {0, 3000, 3000, 0.0},
        {0, 1000, 0, 0.0},      // no announced length
        {0, 0, 0, 0.0},
        {0, 0, 3000, inf},      // nothing yet of an announced length
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.received << " of " << c.expected);
        plat::Clock::AdvanceRefreshes(c.refreshes);
        probe->OnData(c.received, c.expected);
        ASSERT_FALSE(www->IsDone());
        if (std::isinf(c.eta))
            EXPECT_EQ(www->GetETA(), inf);
        else
            EXPECT_NEAR(www->GetETA(), c.eta, 1e-9);
    }
    // The real answer ends the download, whose estimate then reads 0.
    ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }, 60000));
    EXPECT_EQ(www->GetETA(), 0.0);
}

TEST_F(WWWConnectionTest, CancelAppendsTheNextPieceThenNothingAndNeverCompletes)
{
    m_SlowPauseMs = 60;
    WWWPtr www = Get(m_Server.Url("/slow"));
    ASSERT_TRUE(PumpMainQueueUntil([&] { return www->GetSize() > 0; }));
    www->Cancel();
    size_t atCancel = www->GetSize();
    ASSERT_TRUE(PumpMainQueueUntil([&] { return www->GetSize() > atCancel; })) << "the next piece is still appended";
    size_t afterNext = www->GetSize();
    PumpMainQueueFor(400);
    EXPECT_EQ(www->GetSize(), afterNext) << "nothing after the piece that saw the abort";
    EXPECT_FALSE(www->IsDone());
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_EQ(Data(*www), kSlowBody.substr(0, afterNext));
    EXPECT_LT(afterNext, kSlowBody.size());
}

TEST_F(WWWConnectionTest, CancelAfterDoneHasNoEffect)
{
    WWWPtr www = Get(m_Server.Url("/plain"));
    ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }));
    www->Cancel();
    EXPECT_FALSE(static_cast<iPhoneWWW&>(*www).GetConnectionDelegate()->shouldAbort);
    EXPECT_EQ(Data(*www), "hello there");
}

TEST_F(WWWConnectionTest, ServerClosingMidBodyGivesAnErrorNeverASuccess)
{
    WWWPtr www = Get(m_Server.Url("/truncated"));
    ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }));
    ASSERT_NE(www->GetError(), nullptr);
    EXPECT_STREQ(www->GetError(), plat::net::kErrorConnectionLost);
    EXPECT_EQ(Data(*www), "0123456789") << "what arrived stays readable";
}

TEST_F(WWWConnectionTest, RedirectIsFollowed)
{
    WWWPtr www = Get(m_Server.Url("/redirect"));
    ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }));
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_EQ(Data(*www), "hello there");
    EXPECT_EQ(Requests().size(), 2u);
}

// A proxy on loopback that answers every request itself, as an outside proxy would
// after fetching the page.
class ProxyEnvironment
{
public:
    ProxyEnvironment()
    {
        m_Proxy.Routes().Get(R"(.*)", [this](const httplib::Request&, httplib::Response& response) {
            ++m_Requests;
            response.set_content("from the proxy", "text/plain");
        });
        m_Proxy.Routes().set_keep_alive_max_count(1);
        m_Proxy.Start();
        for (const char* name : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"})
            setenv(name, ("http://127.0.0.1:" + std::to_string(m_Proxy.Port())).c_str(), 1);
    }
    ~ProxyEnvironment()
    {
        for (const char* name : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"})
            unsetenv(name);
        m_Proxy.Stop();
    }
    int Requests() const { return m_Requests.load(); }

private:
    vanta::test::LoopbackServer m_Proxy;
    std::atomic<int> m_Requests{0};
};

TEST_F(WWWConnectionTest, RedirectsOffTheMachineAreRefusedAndNoProxyIsUsed)
{
    ProxyEnvironment proxy;
    // A loopback redirect is still followed, directly.
    {
        WWWPtr www = Get(m_Server.Url("/redirect-out?to=") + m_Server.Url("/plain"));
        ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }));
        EXPECT_EQ(www->GetError(), nullptr);
        EXPECT_EQ(Data(*www), "hello there");
    }
    // Outside targets fail as offline: no lookup (a name that cannot resolve is not
    // reported as unknown), no connection, nothing through the proxy.
    for (const char* target : {"http://203.0.113.7/secret", "http://outside.invalid/secret",
                               "https://[2001:db8::1]/secret", "ftp://127.0.0.1/file"})
    {
        SCOPED_TRACE(target);
        WWWPtr www = Get(m_Server.Url("/redirect-out?to=") + target);
        ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }));
        ASSERT_NE(www->GetError(), nullptr) << Data(*www);
        EXPECT_STREQ(www->GetError(), plat::net::kErrorOffline);
        EXPECT_EQ(Data(*www), "");
    }
    EXPECT_EQ(proxy.Requests(), 0);
    EXPECT_EQ(Requests().size(), 6u) << "every request reached the server itself";
}

TEST_F(WWWConnectionTest, HeaderFieldsWithLineBreaksAreNotSent)
{
    WWWPtr www = Get(m_Server.Url("/plain"), {{"X-Test", "one\r\nX-Injected: value"},
                                              {"X-Name\r\nX-Injected: 2", "two"},
                                              {"X-Other", "three\nX-Injected: 3"},
                                              {"X-Colon: x", "four"}});
    ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }));
    EXPECT_EQ(www->GetError(), nullptr);
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].testHeader, "");
    EXPECT_EQ(requests[0].injected, "");
    EXPECT_NE(requests[0].versionHeader, "") << "the version field still goes out";
}

TEST_F(WWWConnectionTest, AnnouncedLengthReservesOnlyUpToACap)
{
    WWWPtr www = Get(m_Server.Url("/huge-length"));
    auto* delegate = static_cast<iPhoneWWW&>(*www).GetConnectionDelegate();
    ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone() || (delegate && delegate->hasData()); }));
    ASSERT_TRUE(delegate && delegate->hasData());
    EXPECT_EQ(delegate->estimatedLength(), uint32_t(3) << 30);
    EXPECT_LE(delegate->data().capacity(), VantaWWWConnectionDelegate::kMaxFirstReservation);
    ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }));
    EXPECT_NE(www->GetError(), nullptr) << "a body shorter than announced is an error";
}

TEST_F(WWWConnectionTest, CookiesSetByTheServerGoWithLaterRequests)
{
    WWWPtr first = Get(m_Server.Url("/cookie"));
    ASSERT_TRUE(PumpMainQueueUntil([&] { return first->IsDone(); }));
    const std::string cookie = "session" + std::to_string(m_Server.Port()) + "=abc";
    EXPECT_NE(first->GetResponseHeaders().find("Set-Cookie: " + cookie + "; Path=/\n"), std::string::npos);
    WWWPtr second = Get(m_Server.Url("/plain"));
    ASSERT_TRUE(PumpMainQueueUntil([&] { return second->IsDone(); }));
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].cookie.find(cookie), std::string::npos);
    EXPECT_NE(requests[1].cookie.find(cookie), std::string::npos) << requests[1].cookie;
}

TEST_F(WWWConnectionTest, PersistentCookiesAreWrittenToTheCookieFileSessionCookiesAreNot)
{
    vanta::test::TempDir home;
    const std::string savedHome = plat::GetHomeDirectory();
    plat::SetHomeDirectory(home.Path());
    const std::string file = home / "Library/Cookies/cookies.txt";
    const std::string port = std::to_string(m_Server.Port());

    WWWPtr set = Get(m_Server.Url("/cookie-kept"));
    ASSERT_TRUE(PumpMainQueueUntil([&] { return set->IsDone(); }));
    std::string text = vanta::test::ReadFile(file);
    EXPECT_NE(text.find("\tkept" + port + "\t1"), std::string::npos) << text;
    EXPECT_EQ(text.find("memory" + port), std::string::npos) << text;
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // An expired cookie leaves the file (and the store, for the tests after this one).
    WWWPtr expire = Get(m_Server.Url("/cookie-expire"));
    ASSERT_TRUE(PumpMainQueueUntil([&] { return expire->IsDone(); }));
    text = vanta::test::ReadFile(file);
    EXPECT_EQ(text.find("kept" + port), std::string::npos) << text;
    plat::SetHomeDirectory(savedHome);
}

TEST_F(WWWConnectionTest, OnlyLoopbackUnlessMapped)
{
    // A mapped production address reaches the local server.
    plat::net::AddUrlMapping("https://api.game.example/", m_Server.Url("/"));
    WWWPtr mapped = Get("https://api.game.example/plain");
    ASSERT_TRUE(PumpMainQueueUntil([&] { return mapped->IsDone(); }));
    EXPECT_EQ(mapped->GetError(), nullptr);
    EXPECT_EQ(Data(*mapped), "hello there");

    // Anything else fails at once, before any socket is opened.
    for (const char* url : {"https://other.example/plain", "ftp://127.0.0.1/file", "not a url"})
    {
        SCOPED_TRACE(url);
        WWWPtr www = Get(url);
        ASSERT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }));
        ASSERT_NE(www->GetError(), nullptr);
        EXPECT_STREQ(www->GetError(), plat::net::kErrorOffline);
    }
}

TEST_F(WWWConnectionTest, StreamedBundleIsFedToAWebStreamOtherDataIsNot)
{
    CreateWebStreamList();
    CreateDownloadChunkPool();
    {
        WWWPtr plain = Get(m_Server.Url("/plain"));
        ASSERT_TRUE(PumpMainQueueUntil([&] { return plain->IsDone(); }));
        EXPECT_TRUE(static_cast<iPhoneWWW&>(*plain).IsStreamDecided());
        EXPECT_EQ(plain->GetWebStream(), nullptr);

        WWWPtr bundle = Get(m_Server.Url("/bundle"));
        ASSERT_TRUE(PumpMainQueueUntil([&] {
            UpdateAllWebStreams();
            return bundle->IsDone();
        }));
        ASSERT_NE(bundle->GetWebStream(), nullptr);
        EXPECT_TRUE(bundle->IsDownloadingDone());
        bundle->BlockUntilDone();
        EXPECT_TRUE(bundle->GetWebStream()->IsFinished());
        EXPECT_FALSE(bundle->GetWebStream()->IsFailed()) << bundle->GetWebStream()->GetErrorText();
        EXPECT_EQ(bundle->GetWebStream()->GetLevelsReady(), 1) << "the whole level arrived";
        EXPECT_EQ(static_cast<iPhoneWWW&>(*bundle).GetExpectedLength(), m_Bundle.size());
        EXPECT_FALSE(bundle->IsCached());
    }
    ShutdownWebStreams();
    DestroyDownloadChunkPool();
}

TEST(NetworkPolicy, AllowsOnlyHttpToLoopbackHosts)
{
    struct Case
    {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/a", true},   {"https://127.5.6.7/", true},   {"http://localhost/", true},
        {"http://LOCALHOST:1/", true},       {"http://[::1]:80/", true},     {"http://10.0.0.1/", false},
        {"http://192.168.1.1/", false},      {"http://example.com/", false}, {"http://127.0.0.1.example.com/", false},
        {"file:///etc/passwd", false},       {"ftp://127.0.0.1/", false},    {"http://[::ffff:10.0.0.1]/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::net::IsAllowedByPolicy(c.url), c.allowed) << c.url;
}

// Downloads from an https server with a certificate of its own: the settings choose the
// delegate class, and the self-signed delegate accepts only the servers they name.
class WWWSelfSignedCertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Server.Routes().Get("/hello", [this](const httplib::Request&, httplib::Response& response) {
            ++m_Requests;
            response.set_content("over tls", "text/plain");
        });
        m_Server.Start();
        plat::net::ClearUrlMappings();
        InstallPlatformWWW();
        m_Saved = GetWWWConnectionSettings();
    }
    void TearDown() override
    {
        GetWWWConnectionSettings() = m_Saved;
        SetWWWConnectionAssertionHandler(nullptr);
        ResetWWWRequestProviderForTests();
        m_Server.Stop();
        plat::MainQueue::Get().Drain();
        SetWWWFactory(nullptr);
    }
    // The error text of a download of /hello, empty when its body arrived.
    std::string Download()
    {
        WWWPtr www(CreateWWW(m_Server.Url("/hello").c_str(), nullptr, -1, {}, 0, false, 0, 0));
        EXPECT_TRUE(PumpMainQueueUntil([&] { return www->IsDone(); }));
        if (const char* error = www->GetError())
            return error;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(www->GetData()), www->GetSize()), "over tls");
        return "";
    }

    vanta::test::SelfSignedHttpsServer m_Server;
    std::atomic<int> m_Requests{0};
    WWWConnectionSettings m_Saved;
};

TEST_F(WWWSelfSignedCertTest, OnlyTheSelfSignedDelegateAcceptsAndOnlyForTheServersNamed)
{
    const std::string port = std::to_string(m_Server.Port());
    struct Case
    {
        const char* delegateClass;
        std::vector<std::string> hosts;
        bool accepted;
    };
    const Case cases[] = {
        {"VantaWWWConnectionDelegate", {"127.0.0.1"}, false}, // the platform's handling
        {"VantaWWWConnectionSelfSignedCertDelegate", {}, false},
        {"VantaWWWConnectionSelfSignedCertDelegate", {"localhost", "127.0.0.1:1"}, false},
        {"VantaWWWConnectionSelfSignedCertDelegate", {"127.0.0.1"}, true},
        {"VantaWWWConnectionSelfSignedCertDelegate", {"127.0.0.1:" + port}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.delegateClass) + " " + (c.hosts.empty() ? "" : c.hosts.back()));
        GetWWWConnectionSettings().delegateClassName = c.delegateClass;
        GetWWWConnectionSettings().selfSignedCertificateHosts = c.hosts;
        m_Requests = 0;
        EXPECT_EQ(Download(), c.accepted ? "" : plat::net::kErrorSecureConnection);
        EXPECT_EQ(m_Requests.load(), c.accepted ? 1 : 0);
    }
}

TEST_F(WWWSelfSignedCertTest, ClassSettingsThatNameNoDelegateOrProviderAreReported)
{
    std::vector<std::string> reports;
    SetWWWConnectionAssertionHandler(
        [&](const std::string& message, const char* source) { reports.push_back(std::string(source) + ": " + message); });
    GetWWWConnectionSettings().delegateClassName = "NSObject";
    GetWWWConnectionSettings().requestProviderClassName = "NoSuchProvider";
    GetWWWConnectionSettings().selfSignedCertificateHosts = {"127.0.0.1"};
    ResetWWWRequestProviderForTests();
    // The base delegate stands in: the certificate is refused.
    EXPECT_EQ(Download(), plat::net::kErrorSecureConnection);
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "Classes/Vanta/WWWConnection: You MUST subclass VantaWWWConnectionDelegate",
                           "Classes/Vanta/WWWConnection: You MUST implement VantaWWWRequestProvider protocol"}));
    // The provider is looked up once for the process.
    reports.clear();
    Download();
    EXPECT_EQ(reports.size(), 1u);
}
} // namespace
