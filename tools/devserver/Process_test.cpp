// The development server as a program: its command line, one server a port and a
// state folder, the player's URL map beside the ready file, the rate and memory of
// many logins, and no answered write lost when the process is killed.
#include "tools/devserver/Accounts.h"
#include "tools/devserver/Wire.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
using namespace devserver;
namespace fs = std::filesystem;

const std::string kProcessSalt = "0123456789012345678901234567890123456789012345678901234567890123456789ABCDE";
const std::string kProcessToken = "A48characterSyncKeyForTheDevServerTests012345678";

// A run of vanta-devserver with its standard output and error in files.
class Program
{
public:
    Program(const std::vector<std::string>& args, const std::string& out)
    {
        std::vector<std::string> all = {VANTA_DEVSERVER_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (out + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The server ends with this test's process, however it ends, detached or not.
        std::string endWith = "VANTA_END_WITH_PID=" + std::to_string(getpid());
        std::vector<char*> envp;
        for (char** entry = environ; entry && *entry; ++entry)
            if (std::string(*entry).rfind("VANTA_END_WITH_PID=", 0) != 0)
                envp.push_back(*entry);
        envp.push_back(endWith.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        out_ = out;
    }
    ~Program()
    {
        if (pid_ > 0)
        {
            kill(pid_, SIGKILL);
            Wait();
        }
    }
    pid_t Pid() const { return pid_; }
    // Whether the program ended within `limit` (then Wait returns at once).
    bool EndsWithin(std::chrono::milliseconds limit)
    {
        auto until = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0 && std::chrono::steady_clock::now() < until)
        {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_)
            {
                pid_ = -1;
                ended_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return pid_ <= 0;
    }
    // The exit status, or 128 + the signal that ended it.
    int Wait()
    {
        int status = 0;
        if (pid_ <= 0)
            return ended_;
        if (waitpid(pid_, &status, 0) != pid_)
            return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string Out() const { return vanta::test::ReadFile(out_ + ".out"); }
    std::string Err() const { return vanta::test::ReadFile(out_ + ".err"); }

private:
    pid_t pid_ = -1;
    int ended_ = -1;
    std::string out_;
};

class DevServerProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::ofstream(dir / "settings.txt") << "SecuritySalt=" << kProcessSalt << "\nEncryptionSalt=" << kProcessToken
                                            << "\nGameServerBaseUrl=http://game.morva.invalid/"
                                               "\nObjectStoreUrl=http://store.morva.invalid/"
                                               "\nIdentityServiceUrl=http://identity.morva.invalid/"
                                               "\nAccountServiceDevelopmentUrl=http://127.0.0.1:8610/"
                                               "\nAccountServiceProductionUrl=http://127.0.0.1:8610/\n";
    }

    std::vector<std::string> ServerArgs(const std::string& state, const std::string& ready, int port = 0)
    {
        return {"--port", std::to_string(port), "--state", (dir / state).string(), "--settings",
                (dir / "settings.txt").string(), "--seed", VANTA_DEVSERVER_SEEDS, "--ready-file", (dir / ready).string()};
    }

    // Starts a detached server; its port and process id from the ready file.
    bool StartDetached(const std::string& state, const std::string& ready, int* port, pid_t* pid)
    {
        std::vector<std::string> args = ServerArgs(state, ready);
        args.push_back("--detach");
        Program p(args, dir / (ready + "-start"));
        int status = p.Wait();
        EXPECT_EQ(status, 0) << p.Err();
        std::ifstream in(dir / ready);
        long readPort = 0, readPid = 0;
        if (status != 0 || !(in >> readPort >> readPid))
            return false;
        *port = static_cast<int>(readPort);
        *pid = static_cast<pid_t>(readPid);
        return true;
    }

    void StopDetached(const std::string& ready)
    {
        Program stop({"--stop", (dir / ready).string()}, dir / (ready + "-stop"));
        EXPECT_EQ(stop.Wait(), 0) << stop.Err();
    }

    static std::string Wrap(const std::string& inner)
    {
        return "{\"UB_ZIP_DATA\":\"" + Base64Encode(Deflate(inner)) + "\"}";
    }

    // A login or session on the server at `port`: the answer's status and call_data.
    static int Call(int port, const std::string& path, const std::string& inner, rapidjson::Document* call = nullptr)
    {
        std::string body = Wrap(inner);
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(30, 0);
        auto r = c.Post((path + "&UB_CHECKSUM=" + Checksum(body, kProcessSalt)).c_str(), body, "application/json");
        if (!r || r->status != 200)
            return -1;
        rapidjson::Document answer;
        std::optional<std::string> text = Inflate(r->body, 1 << 20);
        answer.Parse(text.value_or("null").c_str());
        if (!answer.IsObject())
            return -1;
        if (call != nullptr)
            call->Parse(Rc4(kProcessToken, Base64Decode(answer["call_data"].GetString()).value_or("")).value_or("null").c_str());
        return answer["status_data"]["status_no"].GetInt();
    }

    static int64_t ResidentKilobytes(pid_t pid)
    {
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("VmRSS:", 0) == 0)
                return std::stoll(line.substr(6));
        return -1;
    }

    // Clock ticks of CPU time the process has used (user and system).
    static int64_t CpuTicks(pid_t pid)
    {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        int64_t user = 0, system = 0;
        for (int i = 3; fields >> field; ++i)
        {
            if (i == 14)
                user = std::stoll(field);
            if (i == 15)
            {
                system = std::stoll(field);
                break;
            }
        }
        return user + system;
    }

    vanta::test::TempDir tmp;
    fs::path dir = tmp.Path();
};

TEST_F(DevServerProgramTest, HelpPrintsTheUsageAndExitsZero)
{
    Program help({"--help"}, dir / "help");
    EXPECT_EQ(help.Wait(), 0);
    EXPECT_NE(help.Out().find("usage: vanta-devserver --state DIR"), std::string::npos) << help.Out();
    Program wrong({"--colour"}, dir / "wrong");
    EXPECT_EQ(wrong.Wait(), 2);
    EXPECT_NE(wrong.Err().find("usage:"), std::string::npos);
}

// The developer's endpoints, which set any account's gems and VIP rank and faults every client
// meets: the usage names their switch, and a server started without it answers them as unknown
// paths while one started with it serves them.
class DevServerSwitchesTest : public DevServerProgramTest
{
};

TEST_F(DevServerSwitchesTest, TheDeveloperEndpointsNeedTheirSwitch)
{
    Program help({"--help"}, dir / "help");
    EXPECT_EQ(help.Wait(), 0);
    EXPECT_NE(help.Out().find("--dev-endpoints"), std::string::npos) << help.Out();
    EXPECT_NE(help.Out().find("/_dev/fault"), std::string::npos) << help.Out();
    EXPECT_NE(help.Out().find("/_dev/account/"), std::string::npos) << help.Out();

    for (bool on : {false, true})
    {
        const std::string ready = on ? "ready-on" : "ready-off";
        std::vector<std::string> args = ServerArgs(on ? "state-on" : "state-off", ready);
        if (on)
            args.push_back("--dev-endpoints");
        args.push_back("--detach");
        Program start(args, dir / (ready + "-start"));
        ASSERT_EQ(start.Wait(), 0) << start.Err();
        int port = 0;
        std::ifstream(dir / ready) >> port;
        ASSERT_GT(port, 0);
        rapidjson::Document login;
        ASSERT_EQ(Call(port, "/base/player/login/?", R"({"UB_DEFAULT":{"device_type":1},"UB_API_PARAMS":{"time":1}})", &login),
                  0);
        const std::string key = login["player_key"].GetString();
        httplib::Client c("127.0.0.1", port);
        auto fault = c.Post("/_dev/fault", R"({"path":"base/player/login/","fault":{"status_no":5}})", "application/json");
        auto account = c.Post(("/_dev/account/" + key).c_str(), R"({"primary_currency":999999,"vip_rank":6})",
                              "application/json");
        auto clear = c.Post("/_dev/clear", "", "application/json");
        ASSERT_TRUE(fault && account && clear);
        EXPECT_EQ(fault->status, on ? 200 : 404);
        EXPECT_EQ(account->status, on ? 200 : 404);
        EXPECT_EQ(clear->status, on ? 200 : 404);
        rapidjson::Document record;
        ASSERT_EQ(Call(port, "/base/player/session/?",
                       R"({"UB_DEFAULT":{"device_type":1,"player_key":")" + key + R"(","session_token":")" +
                           login["session_token"].GetString() + "\"}}",
                       &record),
                  0);
        EXPECT_EQ(record["primary_currency"].GetInt(), on ? 999999 : 500);
        EXPECT_EQ(record["vip_rank"].GetInt(), on ? 6 : 0);
        auto image = c.Get("/_dev/example.png");
        ASSERT_TRUE(image);
        EXPECT_EQ(image->status, 200) << "content, not a developer's switch";
        StopDetached(ready);
    }
}

// A second server on a busy port or on a state folder in use does not start, and
// says why on its standard error, detached or not.
TEST_F(DevServerProgramTest, ASecondServerOnTheSamePortOrFolderSaysWhyItCannotStart)
{
    int port = 0;
    pid_t pid = 0;
    ASSERT_TRUE(StartDetached("state", "ready", &port, &pid));
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"same port", ServerArgs("other", "ready-port", port),
         "127.0.0.1:" + std::to_string(port) + ": the port is in use"},
        {"same folder", ServerArgs("state", "ready-folder"),
         "the state folder " + (dir / "state").string() + " is in use by process " + std::to_string(pid)},
    };
    for (const Case& c : cases)
        for (bool detach : {false, true})
        {
            std::vector<std::string> args = c.args;
            if (detach)
                args.push_back("--detach");
            Program second(args, dir / "second");
            // A server that did start would serve until stopped (two minutes at most, a
            // hang guard).
            if (!second.EndsWithin(std::chrono::minutes(2)))
                kill(second.Pid(), SIGTERM);
            EXPECT_NE(second.Wait(), 0) << c.what << (detach ? " (detached)" : "");
            EXPECT_NE(second.Err().find(c.reason), std::string::npos)
                << c.what << (detach ? " (detached): " : ": ") << second.Err();
            if (detach)
            {
                // A detached one that started would have written its ready file.
                std::ifstream in(args[9]);
                long otherPort = 0, otherPid = 0;
                if (in >> otherPort >> otherPid)
                {
                    kill(static_cast<pid_t>(otherPid), SIGTERM);
                    ADD_FAILURE() << c.what << ": the detached second server started";
                }
            }
        }
    // The first still answers alone.
    EXPECT_EQ(Call(port, "/base/player/login/?", "{\"UB_DEFAULT\":{\"device_type\":1}}"), 0);
    StopDetached("ready");
}

// Beside the ready file, the player's URL map: every address the game uses onto the
// server; --stop removes both.
TEST_F(DevServerProgramTest, TheUrlMapBesideTheReadyFileNamesEveryAddressOfTheGame)
{
    int port = 0;
    pid_t pid = 0;
    ASSERT_TRUE(StartDetached("state", "ready", &port, &pid));
    std::string server = "http://127.0.0.1:" + std::to_string(port) + "/";
    std::vector<std::string> lines;
    {
        std::ifstream in(dir / "ready.url-map");
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#')
                lines.push_back(line);
    }
    // The addresses scripts/run.sh maps, then the account service and the content.
    for (const std::string& line :
         {"http://game.morva.invalid/=" + server, "http://store.morva.invalid/=" + server + "store/",
          "http://identity.morva.invalid/=" + server + "identity/", "http://127.0.0.1:8610/=" + server,
          "http://127.0.0.1/content/=" + server + "content/"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    EXPECT_EQ(lines.size(), 5u);
    StopDetached("ready");
    EXPECT_FALSE(fs::exists(dir / "ready"));
    EXPECT_FALSE(fs::exists(dir / "ready.url-map"));
}

// Ten thousand logins: the server's work per login stays flat (its CPU time for the
// last 2000 within 1.5 times the first 2000's) and so does its memory.
// Under the sanitizers the server's resident memory is mostly theirs (shadow memory, freed
// blocks held back in quarantine), so its figures say nothing about the server's own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif

TEST_F(DevServerProgramTest, TenThousandLoginsKeepARateAndMemory)
{
    int port = 0;
    pid_t pid = 0;
    ASSERT_TRUE(StartDetached("state", "ready", &port, &pid));
    const std::string body = Wrap("{\"UB_DEFAULT\":{\"device_type\":1}}");
    const std::string target = "/base/player/login/?&UB_CHECKSUM=" + Checksum(body, kProcessSalt);
    constexpr int kBlock = 2000, kBlocks = 5, kClients = 4;
    std::vector<int64_t> ticks, kilobytes;
    std::vector<double> seconds;
    std::atomic<int> failed{0};
    for (int block = 0; block < kBlocks; ++block)
    {
        int64_t before = CpuTicks(pid);
        auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&] {
                httplib::Client client("127.0.0.1", port);
                client.set_read_timeout(30, 0);
                for (int i = 0; i < kBlock / kClients; ++i)
                {
                    auto r = client.Post(target.c_str(), body, "application/json");
                    if (!r || r->status != 200)
                        ++failed;
                }
            });
        for (std::thread& t : clients)
            t.join();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ticks.push_back(CpuTicks(pid) - before);
        kilobytes.push_back(ResidentKilobytes(pid));
    }
    EXPECT_EQ(failed.load(), 0);
    std::ostringstream figures;
    for (int block = 0; block < kBlocks; ++block)
        figures << (block + 1) * kBlock << " logins: " << seconds[block] << " s, " << ticks[block] << " CPU ticks, "
                << kilobytes[block] << " kB resident\n";
    std::printf("%s", figures.str().c_str());
    EXPECT_LE(ticks.back(), ticks.front() * 3 / 2 + 2) << figures.str();
    // Nothing grows with the accounts: a few MB for the database's page cache and the heap.
    if (!kSanitizedBuild)
    {
        EXPECT_LE(kilobytes.back(), kilobytes.front() + 8 * 1024) << figures.str();
    }
    // The last login's account is there, in the database; there is no account file.
    rapidjson::Document call;
    ASSERT_EQ(Call(port, "/base/player/login/?", "{\"UB_DEFAULT\":{\"device_type\":1}}", &call), 0);
    EXPECT_EQ(Call(port, "/base/player/session/?",
                   std::string("{\"UB_DEFAULT\":{\"player_key\":\"") + call["player_key"].GetString() +
                       "\",\"session_token\":\"" + call["session_token"].GetString() + "\"}}"),
              0);
    StopDetached("ready");
    EXPECT_TRUE(fs::exists(dir / "state" / "state.db"));
    EXPECT_FALSE(fs::exists(dir / "state" / "accounts.json"));
}

// Requests whose bodies inflate to near the 16 MiB limit, from 50 clients at once and
// then 200 one after another: the server's resident memory comes back to within a
// bound of what it was before them.
TEST_F(DevServerProgramTest, MemoryComesBackAfterLargeRequests)
{
    if (kSanitizedBuild)
        GTEST_SKIP() << "the memory a sanitizer's allocator keeps is not the server's";
    int port = 0;
    pid_t pid = 0;
    ASSERT_TRUE(StartDetached("state", "ready", &port, &pid));
    ASSERT_EQ(Call(port, "/base/player/login/?", "{\"UB_DEFAULT\":{\"device_type\":1}}"), 0);
    const int64_t before = ResidentKilobytes(pid);
    // Bodies of about 8 and 15 MiB inflated, each sent as some 10 to 20 kB.
    auto large = [](size_t bytes) {
        return Wrap("{\"UB_DEFAULT\":{\"device_type\":1,\"pad\":\"" + std::string(bytes, 'x') + "\"}}");
    };
    const std::string bodies[] = {large(8u << 20), large(15u << 20)};
    ASSERT_LT(bodies[1].size(), 32u << 10);
    std::atomic<int> answered{0};
    auto post = [&](const std::string& body) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(120, 0);
        auto r = client.Post(("/base/player/login/?&UB_CHECKSUM=" + Checksum(body, kProcessSalt)).c_str(), body,
                             "application/json");
        answered += r && r->status == 200;
    };
    std::vector<std::thread> clients;
    for (int c = 0; c < 50; ++c)
        clients.emplace_back([&, c] { post(bodies[c % 2]); });
    for (std::thread& t : clients)
        t.join();
    const int64_t afterConcurrent = ResidentKilobytes(pid);
    for (int i = 0; i < 200; ++i)
        post(bodies[1]);
    EXPECT_EQ(answered.load(), 250);
    const int64_t after = ResidentKilobytes(pid);
    std::printf("resident: %lld kB before, %lld kB after 50 concurrent, %lld kB after 200 more\n",
                static_cast<long long>(before), static_cast<long long>(afterConcurrent), static_cast<long long>(after));
    // Two of the largest bodies' worth at most stay: the rest went back to the system.
    EXPECT_LE(after, before + 32 * 1024);
    EXPECT_LE(afterConcurrent, before + 32 * 1024);
    StopDetached("ready");
}

// A signed upload to the object store under the identity service's credentials, as
// the game sends its saved state: the HTTP status.
int StoreUpload(int port, const rapidjson::Document& credentials, const std::string& bytes)
{
    const rapidjson::Value& c = credentials["Credentials"];
    const std::string secret = c["SecretKey"].GetString();
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[16], stamp[32], expires[32];
    std::strftime(date, sizeof date, "%Y%m%d", &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::time_t later = now + 600;
    gmtime_r(&later, &utc);
    std::strftime(expires, sizeof expires, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
    const std::string credential = std::string(c["AccessKeyId"].GetString()) + "/" + date + "/us-east-1/s3/aws4_request";
    const std::string policy = Base64Encode(std::string("{\"expiration\":\"") + expires +
                                            "\",\"conditions\":[{\"bucket\":\"morva-state\"},"
                                            "[\"starts-with\",\"$key\",\"states/\"],"
                                            "{\"x-amz-credential\":\"" + credential + "\"}]}");
    std::string key = HmacSha256("AWS4" + secret, date);
    for (const char* part : {"us-east-1", "s3", "aws4_request"})
        key = HmacSha256(key, part);
    httplib::MultipartFormDataItems form = {
        {"key", "states/p1/gameState", "", ""},
        {"x-amz-algorithm", "AWS4-HMAC-SHA256", "", ""},
        {"x-amz-credential", credential, "", ""},
        {"x-amz-date", stamp, "", ""},
        {"x-amz-security-token", c["SessionToken"].GetString(), "", ""},
        {"policy", policy, "", ""},
        {"x-amz-signature", HexOf(HmacSha256(key, policy)), "", ""},
        {"file", bytes, "gameState", "application/octet-stream"},
    };
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    auto r = client.Post("/store/morva-state/", form);
    return r ? r->status : -1;
}

// The identity credentials the store checks outlast the server: killed during a
// session and started again on its folder, it takes the session's next upload.
TEST_F(DevServerProgramTest, ASessionsUploadsOutlastAKilledServer)
{
    int port = 0;
    pid_t pid = 0;
    ASSERT_TRUE(StartDetached("state", "ready", &port, &pid));
    rapidjson::Document credentials;
    {
        httplib::Client client("127.0.0.1", port);
        auto r = client.Post("/identity/", R"({"IdentityPoolId":"local:demo-identity-pool"})", "application/json");
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        credentials.Parse(r->body.c_str());
        ASSERT_TRUE(credentials.IsObject() && credentials.HasMember("Credentials"));
    }
    ASSERT_EQ(StoreUpload(port, credentials, "first"), 204);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    for (int i = 0; i < 500 && kill(pid, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    fs::remove(dir / "ready");
    ASSERT_TRUE(StartDetached("state", "ready", &port, &pid));
    EXPECT_EQ(StoreUpload(port, credentials, "second"), 204);
    EXPECT_EQ(vanta::test::ReadFile(dir / "state" / "objects" / "morva-state" / "states" / "p1" / "gameState"), "second");
    // The database keeps the session token as its hash only.
    const std::string db = vanta::test::ReadFile(dir / "state" / "state.db") + vanta::test::ReadFile(dir / "state" / "state.db-wal");
    EXPECT_EQ(db.find(credentials["Credentials"]["SessionToken"].GetString()), std::string::npos);
    StopDetached("ready");
}

// Twenty clients log in at once while the server is killed: every login that was
// answered is an account the next server knows.
TEST_F(DevServerProgramTest, KillingTheServerDuringWritesLosesNoAnsweredWrite)
{
    int port = 0;
    pid_t pid = 0;
    ASSERT_TRUE(StartDetached("state", "ready", &port, &pid));
    constexpr int kClients = 20;
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> answered;  // key, session token
    std::atomic<bool> killed{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&] {
            while (!killed)
            {
                rapidjson::Document call;
                if (Call(port, "/base/player/login/?", "{\"UB_DEFAULT\":{\"device_type\":1}}", &call) != 0)
                    continue;
                std::lock_guard lock(mutex);
                answered.emplace_back(call["player_key"].GetString(), call["session_token"].GetString());
            }
        });
    // Until 400 logins were answered, with a minute's guard against a hang.
    for (int i = 0; i < 12000; ++i)
    {
        {
            std::lock_guard lock(mutex);
            if (answered.size() >= 400)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int killedNow = kill(pid, SIGKILL);
    killed = true;
    for (std::thread& t : clients)
        t.join();
    ASSERT_EQ(killedNow, 0) << "the server ended before it was killed";
    ASSERT_GE(answered.size(), 400u);

    // The folder's lock went with the process: the next server starts on it.
    fs::remove(dir / "ready");
    ASSERT_TRUE(StartDetached("state", "ready", &port, &pid));
    size_t lost = 0;
    for (const auto& [key, session] : answered)
        if (Call(port, "/base/player/session/?",
                 "{\"UB_DEFAULT\":{\"player_key\":\"" + key + "\",\"session_token\":\"" + session + "\"}}") != 0)
            ++lost;
    EXPECT_EQ(lost, 0u) << "of " << answered.size() << " answered logins";
    StopDetached("ready");
}
}
