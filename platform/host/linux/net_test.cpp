// Redirects of URL connections against HTTP servers on 127.0.0.1: which statuses
// are followed, the network policy on every hop, and what a followed request keeps;
// file URLs inside and outside the application's folders.
#include "plat/bundle.h"
#include "plat/net.h"
#include "plat/queue.h"
#include "plat/sandbox.h"

#include <httplib.h>

#include "tests/support/SelfSignedHttps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace
{
struct SeenRequest
{
    std::string method, path, body, contentLength, authorization, cookie;
};

// An HTTP server on a free port of 127.0.0.1 that records every request.
class RecordingServer
{
public:
    explicit RecordingServer(std::function<void(httplib::Server&, RecordingServer&)> routes)
    {
        routes(m_Server, *this);
        m_Server.set_keep_alive_max_count(1); // no idle connection keeps stop() waiting
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
        for (int i = 0; i < 2000 && !m_Server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RecordingServer()
    {
        m_Server.stop();
        m_Thread.join();
    }
    void Record(const httplib::Request& request)
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Seen.push_back({request.method, request.path, request.body, request.get_header_value("Content-Length"),
                          request.get_header_value("Authorization"), request.get_header_value("Cookie")});
    }
    std::vector<SeenRequest> Seen()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Seen;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Seen.clear();
    }
    int Port() const { return m_Port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }

private:
    httplib::Server m_Server;
    std::thread m_Thread;
    int m_Port = 0;
    std::mutex m_Mutex;
    std::vector<SeenRequest> m_Seen;
};

// "/redirect/<status>?to=<target>" answers with that status and Location; "/plain"
// and "/echo" answer with a text; "/auth" wants the credentials user:secret and then
// redirects to "to"; "/loop" redirects to itself.
void MainRoutes(httplib::Server& server, RecordingServer& recorder)
{
    auto redirect = [&recorder](const httplib::Request& request, httplib::Response& response) {
        recorder.Record(request);
        response.set_redirect(request.get_param_value("to"), std::stoi(request.matches[1]));
    };
    server.Get(R"(/redirect/(\d+))", redirect);
    server.Post(R"(/redirect/(\d+))", redirect);
    server.Get("/plain", [&recorder](const httplib::Request& request, httplib::Response& response) {
        recorder.Record(request);
        response.set_content("hello", "text/plain");
    });
    server.Post("/echo", [&recorder](const httplib::Request& request, httplib::Response& response) {
        recorder.Record(request);
        response.set_content("got:" + request.body, "text/plain");
    });
    server.Get("/auth", [&recorder](const httplib::Request& request, httplib::Response& response) {
        recorder.Record(request);
        if (request.get_header_value("Authorization") != "Basic dXNlcjpzZWNyZXQ=") // user:secret
        {
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"tests\"");
            return;
        }
        response.set_redirect(request.get_param_value("to"));
    });
    server.Get("/loop", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
    // Sets (or, with "expire", removes) a session cookie, then redirects to "to".
    server.Get("/login", [&recorder](const httplib::Request& request, httplib::Response& response) {
        recorder.Record(request);
        response.set_header("Set-Cookie", request.has_param("expire") ? "redirected=; Max-Age=0; Path=/"
                                                                      : "redirected=yes; Path=/");
        response.set_redirect(request.get_param_value("to"));
    });
}

// A server that only records what reaches it.
void CountingRoutes(httplib::Server& server, RecordingServer& recorder)
{
    server.Get(R"(.*)", [&recorder](const httplib::Request& request, httplib::Response& response) {
        recorder.Record(request);
        response.set_content("elsewhere", "text/plain");
    });
}

// One connection's outcome, collected on the main thread.
class Outcome : public plat::net::ConnectionDelegate
{
public:
    int status = 0, responses = 0;
    std::string body, failure;
    bool done = false;
    bool answerChallenges = false;

    void didReceiveResponse(plat::net::Connection&, const plat::net::Response& response) override
    {
        status = response.status;
        ++responses;
    }
    void didReceiveData(plat::net::Connection&, const uint8_t* data, size_t size) override
    {
        body.append(reinterpret_cast<const char*>(data), size);
    }
    void didFailWithError(plat::net::Connection&, const std::string& description) override
    {
        failure = description;
        done = true;
    }
    void didFinishLoading(plat::net::Connection&) override { done = true; }
    void willSendRequestForAuthenticationChallenge(plat::net::Connection& connection,
                                                   const plat::net::AuthenticationChallenge& challenge) override
    {
        if (answerChallenges && challenge.previousFailureCount == 0)
            connection.useCredential("user", "secret");
        else
            connection.cancelAuthenticationChallenge();
    }
};

std::unique_ptr<Outcome> Fetch(const plat::net::Request& request, bool answerChallenges = false)
{
    auto outcome = std::make_unique<Outcome>();
    outcome->answerChallenges = answerChallenges;
    auto connection = plat::net::Connection::Start(request, outcome.get());
    for (int i = 0; i < 60000 && !outcome->done; ++i)
    {
        plat::MainQueue::Get().Drain();
        if (!outcome->done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(outcome->done) << request.url;
    connection->cancel();
    plat::MainQueue::Get().Drain();
    return outcome;
}

std::unique_ptr<Outcome> Get(const std::string& url)
{
    plat::net::Request request;
    request.url = url;
    return Fetch(request);
}

class NetRedirectTest : public ::testing::Test
{
protected:
    void SetUp() override { plat::net::ClearUrlMappings(); }
    void TearDown() override
    {
        plat::net::ClearUrlMappings();
        plat::MainQueue::Get().Drain();
    }
    RecordingServer m_Server{&MainRoutes};
};

TEST_F(NetRedirectTest, EveryRedirectStatusIsHeldToThePolicy)
{
    // "refused.localhost" resolves to 127.0.0.1 without a lookup on the network, so
    // this server stands for a refused host: reaching it means the policy was skipped.
    // "outside.invalid" can only be looked up over the network: a lookup would end as
    // "host not found" instead of the offline text.
    RecordingServer refusedHost(&CountingRoutes);
    const std::string refused[] = {"http://refused.localhost:" + std::to_string(refusedHost.Port()) + "/plain",
                                   "http://outside.invalid/secret", "http://203.0.113.7/secret"};
    struct Case
    {
        int status;
        bool followed;
    };
    const Case cases[] = {{300, false}, {301, true},  {302, true},  {303, true}, {304, false},
                          {305, false}, {306, false}, {307, true},  {308, true}, {399, false}};
    for (const Case& c : cases)
    {
        const std::string redirect = m_Server.Url("/redirect/" + std::to_string(c.status) + "?to=");
        for (const std::string& target : refused)
        {
            SCOPED_TRACE(std::to_string(c.status) + " to " + target);
            std::unique_ptr<Outcome> outcome = Get(redirect + target);
            if (c.followed)
            {
                EXPECT_EQ(outcome->failure, plat::net::kErrorOffline);
                EXPECT_EQ(outcome->responses, 0);
            }
            else
            {
                EXPECT_EQ(outcome->failure, "");
                EXPECT_EQ(outcome->status, c.status) << "the redirect itself is the answer";
            }
        }
        // Allowed targets: the platform's redirects are followed, the others are the
        // answer.
        SCOPED_TRACE(c.status);
        m_Server.Clear();
        std::unique_ptr<Outcome> outcome = Get(redirect + "/plain");
        EXPECT_EQ(outcome->failure, "");
        EXPECT_EQ(outcome->responses, 1);
        EXPECT_EQ(outcome->status, c.followed ? 200 : c.status);
        EXPECT_EQ(outcome->body, c.followed ? "hello" : "");
        EXPECT_EQ(m_Server.Seen().size(), c.followed ? 2u : 1u);
    }
    EXPECT_TRUE(refusedHost.Seen().empty()) << "the refused host was connected to";
}

TEST_F(NetRedirectTest, RedirectTargetsGoThroughTheUrlMap)
{
    plat::net::AddUrlMapping("https://api.game.example/", m_Server.Url("/"));
    std::unique_ptr<Outcome> outcome = Get(m_Server.Url("/redirect/302?to=https://api.game.example/plain"));
    EXPECT_EQ(outcome->failure, "");
    EXPECT_EQ(outcome->body, "hello");
}

TEST_F(NetRedirectTest, RedirectedPostKeepsOrDropsItsBodyByStatus)
{
    struct Case
    {
        int status;
        const char* to;
        const char* method;
        const char* reply;
    };
    const Case cases[] = {{307, "/echo", "POST", "got:level=3"},
                          {308, "/echo", "POST", "got:level=3"},
                          {301, "/plain", "GET", "hello"},
                          {302, "/plain", "GET", "hello"},
                          {303, "/plain", "GET", "hello"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        m_Server.Clear();
        plat::net::Request request;
        request.method = "POST";
        request.url = m_Server.Url("/redirect/" + std::to_string(c.status) + "?to=") + c.to;
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Content-Length", "7"}};
        request.body = "level=3";
        std::unique_ptr<Outcome> outcome = Fetch(request);
        EXPECT_EQ(outcome->failure, "");
        EXPECT_EQ(outcome->body, c.reply);
        std::vector<SeenRequest> seen = m_Server.Seen();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].method, c.method);
        const bool post = std::string(c.method) == "POST";
        EXPECT_EQ(seen[1].body, post ? "level=3" : "");
        EXPECT_EQ(seen[1].contentLength, post ? "7" : "");
    }
}

TEST_F(NetRedirectTest, CredentialsStayWithTheirOrigin)
{
    RecordingServer other(&CountingRoutes);
    const std::string elsewhere = "http://127.0.0.1:" + std::to_string(other.Port()) + "/page";

    // Header fields with credentials or cookies.
    plat::net::Request request;
    request.url = m_Server.Url("/redirect/302?to=") + elsewhere;
    request.headers = {{"Authorization", "Basic c2VjcmV0"}, {"Cookie", "token=1"}};
    std::unique_ptr<Outcome> outcome = Fetch(request);
    EXPECT_EQ(outcome->body, "elsewhere");
    ASSERT_EQ(m_Server.Seen().size(), 1u);
    EXPECT_EQ(m_Server.Seen()[0].authorization, "Basic c2VjcmV0");
    EXPECT_EQ(m_Server.Seen()[0].cookie, "token=1");

    // Credentials given for a challenge.
    request.url = m_Server.Url("/auth?to=") + elsewhere;
    request.headers.clear();
    outcome = Fetch(request, true);
    EXPECT_EQ(outcome->body, "elsewhere");

    std::vector<SeenRequest> seen = other.Seen();
    ASSERT_EQ(seen.size(), 2u);
    for (const SeenRequest& request : seen)
    {
        EXPECT_EQ(request.authorization, "");
        EXPECT_EQ(request.cookie, "");
    }
}

TEST_F(NetRedirectTest, CookiesSetByARedirectGoWithTheNextHop)
{
    std::unique_ptr<Outcome> outcome = Get(m_Server.Url("/login?to=/plain"));
    EXPECT_EQ(outcome->body, "hello");
    std::vector<SeenRequest> seen = m_Server.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].cookie, "");
    EXPECT_EQ(seen[1].cookie, "redirected=yes");
    // The cookie leaves the shared store again, for the tests after this one.
    outcome = Get(m_Server.Url("/login?expire=1&to=/plain"));
    m_Server.Clear();
    outcome = Get(m_Server.Url("/plain"));
    ASSERT_EQ(m_Server.Seen().size(), 1u);
    EXPECT_EQ(m_Server.Seen()[0].cookie, "");
}

TEST_F(NetRedirectTest, RedirectLoopEndsAsTooManyRedirects)
{
    std::unique_ptr<Outcome> outcome = Get(m_Server.Url("/loop"));
    EXPECT_EQ(outcome->failure, plat::net::kErrorTooManyRedirects);
    EXPECT_EQ(outcome->responses, 0);
}
} // namespace

// The events of a connection in the order its delegate saw them; consecutive bytes
// are joined. With cancelAtResponse the delegate cancels in its first callback.
class EventLog : public plat::net::ConnectionDelegate
{
public:
    std::vector<std::string> events;
    bool cancelAtResponse = false;

    void didReceiveResponse(plat::net::Connection& connection, const plat::net::Response& response) override
    {
        events.push_back("response " + std::to_string(response.status));
        if (cancelAtResponse)
            connection.cancel();
    }
    void didReceiveData(plat::net::Connection&, const uint8_t* data, size_t size) override
    {
        if (events.empty() || events.back().rfind("data ", 0) != 0)
            events.push_back("data ");
        events.back().append(reinterpret_cast<const char*>(data), size);
    }
    void didFailWithError(plat::net::Connection&, const std::string& description) override
    {
        events.push_back("failed " + description);
    }
    void didFinishLoading(plat::net::Connection&) override { events.push_back("finished"); }
};

TEST_F(NetRedirectTest, EventsReachTheDelegateInOrderAndNoneAfterACancel)
{
    struct Case
    {
        std::string path;
        bool cancelAtResponse;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"/plain", false, {"response 200", "data hello", "finished"}},
        {"/redirect/302?to=/plain", false, {"response 200", "data hello", "finished"}},
        {"/plain", true, {"response 200"}},
        {"/redirect/307?to=/plain", true, {"response 200"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path + (c.cancelAtResponse ? " (cancelled)" : ""));
        EventLog log;
        log.cancelAtResponse = c.cancelAtResponse;
        auto connection = plat::net::Connection::Start({"GET", m_Server.Url(c.path), {}, {}}, &log);
        // Until the network thread holds no transfer, then one more pass for what it posted.
        for (int i = 0; i < 60000 && plat::net::TransfersInFlight() > 0; ++i)
        {
            plat::MainQueue::Get().Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        plat::MainQueue::Get().Drain();
        EXPECT_EQ(plat::net::TransfersInFlight(), 0u);
        EXPECT_EQ(log.events, c.events);
        connection->cancel();
    }
}

// Requests made in a row, each started by the delegate as the previous one ends: at
// once (the network thread is still awake), after a pause (it has gone to sleep and is
// woken), or one started and cancelled at once before the next (the cancel reaches the
// thread while it is awake). Each answer echoes its request's number.
class Chain : public plat::net::ConnectionDelegate
{
public:
    enum class Next
    {
        AtOnce,
        AfterAPause,
        CancelledThenAtOnce,
    };
    std::string url;
    std::vector<Next> steps;
    size_t nextStep = 0;
    int started = 0;
    std::vector<std::shared_ptr<plat::net::Connection>> connections;
    std::vector<std::string> bodies;
    std::string failure;
    bool finished = false;

    void StartOne()
    {
        const std::string number = std::to_string(started++);
        plat::net::Request request{"POST", url, {}, {}};
        request.body.assign(number.begin(), number.end());
        connections.push_back(plat::net::Connection::Start(request, this));
    }

    void didReceiveResponse(plat::net::Connection&, const plat::net::Response&) override { bodies.emplace_back(); }
    void didReceiveData(plat::net::Connection&, const uint8_t* data, size_t size) override
    {
        bodies.back().append(reinterpret_cast<const char*>(data), size);
    }
    void didFailWithError(plat::net::Connection&, const std::string& description) override { failure = description; }
    void didFinishLoading(plat::net::Connection&) override
    {
        if (nextStep == steps.size())
        {
            finished = true;
            return;
        }
        const Next next = steps[nextStep++];
        if (next == Next::AfterAPause)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (next == Next::CancelledThenAtOnce)
        {
            StartOne();
            connections.back()->cancel();
        }
        StartOne();
    }
};

TEST_F(NetRedirectTest, RequestsStartedAsThePreviousOneEndsAllComplete)
{
    using Next = Chain::Next;
    Chain chain;
    chain.url = m_Server.Url("/echo");
    chain.steps = {Next::AtOnce,      Next::AfterAPause, Next::AtOnce, Next::CancelledThenAtOnce,
                   Next::AfterAPause, Next::AfterAPause, Next::AtOnce, Next::AfterAPause};
    chain.StartOne();
    // Until the chain ends, with a minute's guard against a hang (a request left waiting for
    // the network thread's poll time-out, a missed wake-up, costs a second).
    for (int i = 0; i < 60000 && !chain.finished && chain.failure.empty(); ++i)
    {
        plat::MainQueue::Get().Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto& connection : chain.connections)
        connection->cancel();
    plat::MainQueue::Get().Drain();
    EXPECT_TRUE(chain.finished);
    EXPECT_EQ(chain.failure, "");
    // Number 4 was cancelled as it started.
    const std::vector<std::string> expected = {"got:0", "got:1", "got:2", "got:3", "got:5",
                                               "got:6", "got:7", "got:8", "got:9"};
    EXPECT_EQ(chain.bodies, expected);
}

// Bodies as the delegate receives them: the pieces (each buffer handed over) and, for
// the held answer, when its first part arrived. A server holds the rest of "/held"
// after its first part until Release (or five seconds); "/large" answers 8 MB at once.
class NetDeliveryTest : public ::testing::Test
{
protected:
    static constexpr size_t kLargeBody = 8u << 20;

    class Pieces : public plat::net::ConnectionDelegate
    {
    public:
        std::string body, failure;
        std::vector<size_t> pieces;
        bool done = false;
        void didReceiveResponse(plat::net::Connection&, const plat::net::Response&) override {}
        void didReceiveData(plat::net::Connection&, const uint8_t* data, size_t size) override
        {
            pieces.push_back(size);
            body.append(reinterpret_cast<const char*>(data), size);
        }
        void didFailWithError(plat::net::Connection&, const std::string& description) override
        {
            failure = description;
            done = true;
        }
        void didFinishLoading(plat::net::Connection&) override { done = true; }
    };

    void SetUp() override
    {
        plat::net::ClearUrlMappings();
    }
    void TearDown() override
    {
        Release();
        plat::MainQueue::Get().Drain();
    }

    void Release()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Released = true;
        m_Changed.notify_all();
    }

    // Drains the main queue until done() holds or the time is up; whether it held.
    template <class Done>
    static bool PumpUntil(Done done, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            plat::MainQueue::Get().Drain();
            if (!done())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    static double ProcessSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Released = false;
    // Filled before the server below starts: its request threads read it, and the only
    // order between a test and them is the sockets', which the race detector does not see.
    std::string m_Large = [] {
        std::string large(kLargeBody, '\0');
        for (size_t i = 0; i < large.size(); ++i)
            large[i] = static_cast<char>('a' + i % 23);
        return large;
    }();
    RecordingServer m_Server{[this](httplib::Server& server, RecordingServer&) {
        server.Get("/held", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                if (offset == 0)
                    return sink.write("first part", 10);
                if (offset == 10)
                {
                    std::unique_lock<std::mutex> lock(m_Mutex);
                    m_Changed.wait_for(lock, std::chrono::minutes(2), [this] { return m_Released; });
                    return sink.write(", then the rest", 15);
                }
                sink.done();
                return true;
            });
        });
        server.Get("/large", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(m_Large, "application/octet-stream");
        });
    }};
};

TEST_F(NetDeliveryTest, BytesHeldBackArriveWhileTheServerHoldsTheRestAndTheWaitSleeps)
{
    Pieces pieces;
    auto connection = plat::net::Connection::Start({"GET", m_Server.Url("/held"), {}, {}}, &pieces);
    // The first part is posted although nothing more arrives: while the server holds the
    // rest (two minutes at most, a hang guard).
    EXPECT_TRUE(PumpUntil([&] { return pieces.body == "first part"; }, std::chrono::minutes(2))) << pieces.body;
    EXPECT_FALSE(pieces.done);
    // While the server holds the rest, the network thread sleeps: the process spends
    // almost no processor time.
    const double before = ProcessSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(ProcessSeconds() - before, 0.1);
    Release();
    EXPECT_TRUE(PumpUntil([&] { return pieces.done; }, std::chrono::minutes(2)));
    EXPECT_EQ(pieces.failure, "");
    EXPECT_EQ(pieces.body, "first part, then the rest");
    connection->cancel();
}

TEST_F(NetDeliveryTest, AFastLargeBodyIsHandedOverInBoundedPieces)
{
    Pieces pieces;
    auto connection = plat::net::Connection::Start({"GET", m_Server.Url("/large"), {}, {}}, &pieces);
    ASSERT_TRUE(PumpUntil([&] { return pieces.done; }, std::chrono::minutes(2)));
    EXPECT_EQ(pieces.failure, "");
    EXPECT_TRUE(pieces.body == m_Large) << pieces.body.size();
    // Bytes wait for the main thread up to 1 MB: a fast download does not pile up on
    // the network thread.
    ASSERT_FALSE(pieces.pieces.empty());
    EXPECT_LE(*std::max_element(pieces.pieces.begin(), pieces.pieces.end()), 1u << 20);
    connection->cancel();
}

// "file://" URLs read files of the application's own folders and nothing else.
class NetFileUrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = std::filesystem::temp_directory_path() / ("vanta-net-file-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "home" / "Documents" / "DLC Data");
        std::filesystem::create_directories(m_Root / "app" / "Data" / "Raw");
        std::filesystem::create_directories(m_Root / "outside");
        std::ofstream(m_Root / "home" / "Documents" / "DLC Data" / "u1.1") << "unit bundle";
        std::ofstream(m_Root / "app" / "Data" / "Raw" / "fx") << "effect";
        std::ofstream(m_Root / "app" / "Data" / "Raw" / "empty");
        std::ofstream(m_Root / "outside" / "secret") << "secret";
        std::filesystem::create_symlink(m_Root / "outside", m_Root / "home" / "Documents" / "link");
        m_PreviousHome = plat::GetHomeDirectory();
        m_PreviousBundle = plat::Bundle::Main().GetPath();
        plat::SetHomeDirectory((m_Root / "home").string());
        plat::Bundle::Main().SetPath((m_Root / "app").string());
        plat::net::ClearUrlMappings();
    }
    void TearDown() override
    {
        plat::SetHomeDirectory(m_PreviousHome);
        plat::Bundle::Main().SetPath(m_PreviousBundle);
        plat::MainQueue::Get().Drain();
        std::filesystem::remove_all(m_Root);
    }
    std::string Url(const std::string& relative) const { return "file://" + (m_Root / relative).string(); }

    std::filesystem::path m_Root;
    std::string m_PreviousHome, m_PreviousBundle;
};

TEST_F(NetFileUrlTest, ReadsTheSandboxesFilesAndRefusesTheRest)
{
    struct Case
    {
        std::string url;
        std::string body;    // when read
        std::string failure; // otherwise
    };
    const std::string root = m_Root.string();
    const Case cases[] = {
        {Url("home/Documents/DLC%20Data/u1.1"), "unit bundle", ""},
        {"file:///" + root + "//home/Documents//DLC Data/u1.1", "unit bundle", ""},
        {"file://localhost" + root + "/app/Data/Raw/fx", "effect", ""},
        {Url("app/Data/Raw/empty"), "", ""},
        {Url("app/Data/Raw/missing"), "", plat::net::kErrorFileDoesNotExist},
        {Url("app/Data/Raw"), "", plat::net::kErrorFileDoesNotExist},
        {Url("outside/secret"), "", plat::net::kErrorNoPermissionToReadFile},
        {Url("home/../outside/secret"), "", plat::net::kErrorNoPermissionToReadFile},
        {Url("home/Documents/link/secret"), "", plat::net::kErrorNoPermissionToReadFile},
        {Url("home/Documents/DLC%00Data/u1.1"), "", plat::net::kErrorNoPermissionToReadFile},
        {"file:///etc/passwd", "", plat::net::kErrorNoPermissionToReadFile},
        {"file://elsewhere/etc/passwd", "", plat::net::kErrorNoPermissionToReadFile},
    };
    for (const Case& c : cases)
    {
        auto outcome = Get(c.url);
        EXPECT_EQ(outcome->failure, c.failure) << c.url;
        EXPECT_EQ(outcome->body, c.body) << c.url;
        EXPECT_EQ(outcome->responses, c.failure.empty() ? 1 : 0) << c.url;
    }
}

TEST_F(NetFileUrlTest, TheUrlMapComesFirst)
{
    RecordingServer server(&CountingRoutes);
    plat::net::AddUrlMapping("file://" + m_Root.string() + "/app/Data/Raw/", server.Url("/raw/"));
    auto outcome = Get(Url("app/Data/Raw/fx"));
    EXPECT_EQ(outcome->body, "elsewhere");
    ASSERT_EQ(server.Seen().size(), 1u);
    EXPECT_EQ(server.Seen()[0].path, "/raw/fx");
}


// An https server whose certificate nobody trusts: the delegate is asked once, before
// anything is sent, with the certificate's fingerprints; what it answers decides.
class TrustOutcome : public Outcome
{
public:
    enum class Answer
    {
        Default,
        Accept,
        AcceptOtherKey,
        Cancel,
        RefuseSpace
    };
    Answer answer = Answer::Default;
    std::vector<plat::net::AuthenticationChallenge> challenges;

    bool canAuthenticateAgainstProtectionSpace(plat::net::Connection&, const plat::net::AuthenticationChallenge&) override
    {
        return answer != Answer::RefuseSpace;
    }
    void willSendRequestForAuthenticationChallenge(plat::net::Connection& connection,
                                                   const plat::net::AuthenticationChallenge& challenge) override
    {
        challenges.push_back(challenge);
        plat::net::ServerTrust trust = challenge.serverTrust;
        switch (answer)
        {
        case Answer::Accept:
            return connection.useCredentialForTrust(trust);
        case Answer::AcceptOtherKey:
            trust.publicKeySha256 = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
            return connection.useCredentialForTrust(trust);
        case Answer::Cancel:
            return connection.cancelAuthenticationChallenge();
        default:
            return connection.performDefaultHandlingForAuthenticationChallenge();
        }
    }
};

class NetServerTrustTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::net::ClearUrlMappings();
        m_Server.Routes().Get("/hello", [this](const httplib::Request&, httplib::Response& response) {
            ++m_Requests;
            response.set_content("over tls", "text/plain");
        });
        m_Server.Start();
    }
    void TearDown() override
    {
        m_Server.Stop();
        plat::MainQueue::Get().Drain();
    }
    std::unique_ptr<TrustOutcome> Fetch(TrustOutcome::Answer answer)
    {
        auto outcome = std::make_unique<TrustOutcome>();
        outcome->answer = answer;
        plat::net::Request request;
        request.url = m_Server.Url("/hello");
        auto connection = plat::net::Connection::Start(request, outcome.get());
        // On the real clock, with a bound a loaded two-processor machine meets: the
        // delegate's answers come through the main queue drained here.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kFetchSeconds);
        while (!outcome->done && std::chrono::steady_clock::now() < until)
        {
            plat::MainQueue::Get().Drain();
            if (!outcome->done)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(outcome->done) << "gave up after " << kFetchSeconds << " s waiting for " << request.url
                                   << " to finish or fail (challenges so far: " << outcome->challenges.size()
                                   << ", responses: " << outcome->responses << ")";
        connection->cancel();
        plat::MainQueue::Get().Drain();
        return outcome;
    }
    static constexpr int kFetchSeconds = 60;
    vanta::test::SelfSignedHttpsServer m_Server;
    std::atomic<int> m_Requests{0};
};

TEST_F(NetServerTrustTest, TheDelegatesAnswerToAnUntrustedCertificateDecidesTheConnection)
{
    using Answer = TrustOutcome::Answer;
    struct Case
    {
        Answer answer;
        size_t challenges;
        const char* failure; // empty: the body arrives
    };
    const Case cases[] = {
        {Answer::Default, 1, plat::net::kErrorSecureConnection},
        {Answer::RefuseSpace, 0, plat::net::kErrorSecureConnection},
        {Answer::Cancel, 1, plat::net::kErrorCancelledAuthentication},
        // The retry holds the server to the accepted key: another key is refused.
        {Answer::AcceptOtherKey, 1, plat::net::kErrorSecureConnection},
        {Answer::Accept, 1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.answer));
        m_Requests = 0;
        auto outcome = Fetch(c.answer);
        ASSERT_EQ(outcome->challenges.size(), c.challenges);
        if (c.challenges)
        {
            const plat::net::AuthenticationChallenge& challenge = outcome->challenges[0];
            EXPECT_EQ(challenge.authenticationMethod, plat::net::kAuthenticationMethodServerTrust);
            EXPECT_EQ(challenge.host, "127.0.0.1");
            EXPECT_EQ(challenge.port, m_Server.Port());
            EXPECT_EQ(challenge.serverTrust.certificateSha256, m_Server.CertificateSha256());
            EXPECT_EQ(challenge.serverTrust.subject, "/CN=127.0.0.1");
            EXPECT_EQ(challenge.serverTrust.evaluationError, "self-signed certificate");
            EXPECT_EQ(challenge.serverTrust.publicKeySha256.size(), 44u);
        }
        EXPECT_EQ(outcome->failure, c.failure);
        if (c.failure[0] == 0)
        {
            EXPECT_EQ(outcome->status, 200);
            EXPECT_EQ(outcome->body, "over tls");
            EXPECT_EQ(m_Requests.load(), 1);
        }
        else
        {
            EXPECT_EQ(outcome->responses, 0);
            EXPECT_EQ(m_Requests.load(), 0) << "nothing reaches an untrusted server";
        }
    }
}

// The test's https server holds a client that stalls, as any client on a loaded machine
// may, before its handshake or between the handshake and its request: the client still
// gets the certificate and the answer. (With a bound of a fifth of a second the server cut
// such a client off, and the trust cases saw a failed connection and no challenge.)
class NetServerTrustStallTest : public NetServerTrustTest
{
protected:
    // One request over a raw TLS client that pauses where asked; the answer's body, or
    // what failed.
    std::string Get(std::chrono::milliseconds beforeHandshake, std::chrono::milliseconds beforeRequest)
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(m_Server.Port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (socket < 0 || ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        {
            if (socket >= 0)
                ::close(socket);
            return "no connection";
        }
        std::this_thread::sleep_for(beforeHandshake);
        SSL_CTX* context = SSL_CTX_new(TLS_client_method());
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, socket);
        std::string answer;
        if (SSL_connect(ssl) != 1)
            answer = "handshake failed";
        else
        {
            X509* certificate = SSL_get1_peer_certificate(ssl);
            const bool presented = certificate != nullptr;
            X509_free(certificate);
            std::this_thread::sleep_for(beforeRequest);
            const std::string request = "GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
            if (!presented)
                answer = "no certificate";
            else if (SSL_write(ssl, request.data(), static_cast<int>(request.size())) <= 0)
                answer = "request not sent";
            else
            {
                char buffer[4096];
                int got = 0;
                while ((got = SSL_read(ssl, buffer, sizeof buffer)) > 0)
                    answer.append(buffer, static_cast<size_t>(got));
                const size_t body = answer.find("\r\n\r\n");
                answer = body == std::string::npos ? "no answer" : answer.substr(body + 4);
            }
        }
        SSL_free(ssl);
        SSL_CTX_free(context);
        ::close(socket);
        return answer;
    }
};

TEST_F(NetServerTrustStallTest, AClientThatStallsStillGetsTheCertificateAndTheAnswer)
{
    using std::chrono::milliseconds;
    struct Case
    {
        milliseconds beforeHandshake, beforeRequest;
    };
    const Case cases[] = {{milliseconds(0), milliseconds(0)},
                          {milliseconds(400), milliseconds(0)},
                          {milliseconds(0), milliseconds(400)},
                          {milliseconds(1500), milliseconds(1500)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "pauses " << c.beforeHandshake.count() << " ms before the handshake, "
                                        << c.beforeRequest.count() << " ms before the request");
        EXPECT_EQ(Get(c.beforeHandshake, c.beforeRequest), "over tls");
    }
    EXPECT_EQ(m_Requests.load(), 4);
}

// An accepted certificate holds for that connection only: the next one is asked again.
TEST_F(NetServerTrustTest, AnAcceptedCertificateIsNotRememberedForTheNextConnection)
{
    auto first = Fetch(TrustOutcome::Answer::Accept);
    EXPECT_EQ(first->failure, "");
    auto second = Fetch(TrustOutcome::Answer::Default);
    EXPECT_EQ(second->challenges.size(), 1u);
    EXPECT_EQ(second->failure, plat::net::kErrorSecureConnection);
}
