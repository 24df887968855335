// The network flags of the player's command line: --url-map sends a request for a
// mapped prefix to a server on 127.0.0.1 (longest prefix first), --net takes only
// the loopback policy, and bad values are usage errors (status 2) with a message.
#include "plat/bundle.h"
#include "plat/clock.h"
#include "plat/compositor.h"
#include "plat/host.h"
#include "plat/net.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/sandbox.h"
#include "plat/system.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Runs plat::HostInit on a made-up command line and compares its status, its error text, the
// filled HostOptions and the process-wide settings it leaves behind. Tests enter through Init, or
// through InitLeaving when the engine's own arguments matter. A status of -1 means the command
// line was accepted; the refusals return an exit status such as kExitUsage. HostInit works on
// global state (URL mappings, profile, bundle, compositor, clock), so SetUp saves part of it and
// TearDown puts it back, which keeps one test's flags from changing the next test's result.
class HostOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These three values depend on the process, so they are read before a test can change
        // them; the other settings that TearDown touches go back to fixed values instead.
        m_Profile = plat::CurrentProfile();
        m_Home = plat::GetHomeDirectory();
        m_Bundle = plat::Bundle::Main().GetPath();
    }
    void TearDown() override
    {
        // Mappings belong to the process, not to the fixture: one left behind would redirect a
        // later test's request.
        plat::net::ClearUrlMappings();
        plat::SetCurrentProfile(m_Profile);
        plat::SetProcessorCountOverride(0);
        plat::SetHomeDirectory(m_Home);
        plat::Bundle::Main().SetPath(m_Bundle);
        plat::Compositor::Get().Reset();
        // A test may leave another mode set: the seed test ends its accepted cases with --clock
        // real.
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
    }

    // HostInit over "vanta-player --bundle B --run-dir R -batchmode <flags>"; the
    // standard error output goes to `errors`, the arguments left after the program's
    // name to `engine`.
    int InitLeaving(std::vector<std::string> flags, plat::HostOptions& options, std::string& errors,
                    std::vector<std::string>& engine)
    {
        // The temporary folder itself serves as the bundle. The run folder below it is named but
        // not created here, which lets a test check whether HostInit made it.
        std::vector<std::string> args{"vanta-player", "--bundle", m_Temp.Path(), "--run-dir", m_Temp / "run",
                                      "-batchmode"};
        // The case's flags follow the standard ones, so a case can give an option again, as the
        // one with --bundle no-such-bundle does.
        args.insert(args.end(), flags.begin(), flags.end());
        // The pointers refer to the characters inside args, so args must not grow or change after
        // this point; the insertion above has to come first.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        // The list ends with a null pointer, as the one main receives does; argc is taken from
        // args and does not count it.
        argv.push_back(nullptr);
        int argc = static_cast<int>(args.size());
        // HostInit changes argc and argvp to describe what it leaves for the engine. With the
        // flags "-fmoddebuglevel 3", argc ends as 4: the program's name, -batchmode,
        // -fmoddebuglevel and 3. With "--frames 7" it ends as 2.
        char** argvp = argv.data();
        // Only standard error is captured, so a caller may hold its own capture of standard output
        // around this call, as the --help check at the end does.
        testing::internal::CaptureStderr();
        int status = plat::HostInit(argc, argvp, options);
        errors = testing::internal::GetCapturedStderr();
        // Callers may pass a vector that already holds something, so the result starts empty; the
        // strings are then copied, since args ends with this function.
        engine.clear();
        for (int i = 1; i < argc; ++i)
            engine.emplace_back(argvp[i]);
        return status;
    }
    // InitLeaving, where the engine sees only its own arguments.
    int Init(std::vector<std::string> flags, plat::HostOptions& options, std::string& errors)
    {
        std::vector<std::string> engine;
        int status = InitLeaving(std::move(flags), options, errors, engine);
        // A refused command line is not checked for leftover arguments; its status and message are
        // the result.
        if (status < 0 && !options.version)
        {
            // The engine sees only its own arguments (--version stops before they are sorted).
            EXPECT_EQ(engine.size(), 1u);
            // EXPECT_EQ on the size does not stop the function, so an empty list must not be
            // indexed here.
            EXPECT_EQ(engine.empty() ? std::string() : engine[0], "-batchmode");
        }
        return status;
    }

    // GoogleTest builds a new fixture object for each test, so each test gets its own folder. The
    // cases looped over inside one test share it, run folder included.
    vanta::test::TempDir m_Temp;

private:
    plat::DeviceProfile m_Profile;
    std::string m_Home, m_Bundle;
};

// Collects one connection's outcome on the main thread.
class Collector : public plat::net::ConnectionDelegate
{
public:
    // Stays 0 when no response arrives, which is how the unmapped request in the URL map test is
    // told from an answered one.
    int status = 0;
    std::string body, failure;
    bool done = false;
    void didReceiveResponse(plat::net::Connection&, const plat::net::Response& response) override
    {
        status = response.status;
    }
    void didReceiveData(plat::net::Connection&, const uint8_t* data, size_t size) override
    {
        // Appends, because a body may arrive in several pieces.
        body.append(reinterpret_cast<const char*>(data), size);
    }
    void didFailWithError(plat::net::Connection&, const std::string& description) override
    {
        failure = description;
        // Failure and normal completion both set done; Fetch waits on that flag alone and leaves
        // it to the caller to look at failure.
        done = true;
    }
    void didFinishLoading(plat::net::Connection&) override { done = true; }
};

// Loads one URL synchronously. The delegate's calls arrive while the main queue is drained, so
// this function has to drain it itself; it gives up after 60000 passes with a 1 ms sleep between
// them, a minute or a little more.
Collector Fetch(const std::string& url)
{
    Collector collector;
    plat::net::Request request;
    request.url = url;
    auto connection = plat::net::Connection::Start(request, &collector);
    for (int i = 0; i < 60000 && !collector.done; ++i)
    {
        plat::MainQueue::Get().Drain();
        // Looks at the flag again so that no sleep follows the pass that finished the load.
        if (!collector.done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(collector.done) << url;
    // The connection was given a pointer to the local collector, so it is cancelled before that
    // object goes out of scope, also when the wait above ran out.
    connection->cancel();
    return collector;
}

TEST_F(HostOptionsTest, UrlMapSendsMappedPrefixesToTheLoopbackServer)
{
    httplib::Server server;
    // Answers any path with the path itself and the id parameter, so the body shows which address
    // a mapped request really reached.
    server.Get(R"(/.*)", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(
            "served " + request.path + (request.has_param("id") ? " id=" + request.get_param_value("id") : ""),
            "text/plain");
    });
    server.set_keep_alive_max_count(1); // no idle connection keeps stop() waiting
    // The system picks a free port, so the test does not depend on a fixed one; binding before
    // listening makes the number known in time for the mappings below.
    int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // listen_after_bind blocks until stop() is called, so it needs a thread of its own, and the
    // loop below waits up to about two seconds for the server to run.
    std::thread serving([&] { server.listen_after_bind(); });
    for (int i = 0; i < 2000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string local = "http://127.0.0.1:" + std::to_string(port);

    plat::HostOptions options;
    std::string errors;
    // The shorter prefix is given first on purpose: if the entries were tried in the order
    // written, it would also catch the /static/ request.
    ASSERT_EQ(Init({"--url-map", "https://api.game.example/=" + local + "/v1/", "--net", "loopback", "--url-map",
                    "https://api.game.example/static/=" + local + "/cdn/"},
                   options, errors),
              -1)
        << errors;
    EXPECT_EQ(options.net, "loopback");

    Collector api = Fetch("https://api.game.example/score?id=3");
    EXPECT_EQ(api.status, 200);
    EXPECT_EQ(api.body, "served /v1/score id=3");
    // Both prefixes match this URL. The longer one gives /cdn/logo.png; the shorter one would have
    // given /v1/static/logo.png.
    Collector asset = Fetch("https://api.game.example/static/logo.png");
    EXPECT_EQ(asset.body, "served /cdn/logo.png");
    // What no entry maps stays off the machine.
    Collector elsewhere = Fetch("https://elsewhere.example/score");
    EXPECT_EQ(elsewhere.failure, plat::net::kErrorOffline);
    EXPECT_EQ(elsewhere.status, 0);

    // stop() must come before join(): the thread returns from listen_after_bind only once the
    // server is stopped.
    server.stop();
    serving.join();
}

TEST_F(HostOptionsTest, BadNetworkFlagsAreUsageErrors)
{
    struct Case
    {
        std::vector<std::string> flags;
        const char* message;
    };
    // The messages are looked up as parts of the output, so the cases with an empty side can end
    // at "FROM=TO" and leave out the quoted value.
    const Case cases[] = {
        {{"--net", "inproc"}, "--net inproc: this build has no in-process transport; use --net loopback"},
        {{"--net", "wifi"}, "--net needs loopback, not 'wifi'"},
        {{"--net"}, "--net needs a value"},
        {{"--url-map", "https://a.example/"}, "--url-map needs FROM=TO, not 'https://a.example/'"},
        {{"--url-map", "=http://127.0.0.1/"}, "--url-map needs FROM=TO"},
        {{"--url-map", "https://a.example/="}, "--url-map needs FROM=TO"},
        {{"--url-map"}, "--url-map needs a value"},
    };
    for (const Case& c : cases)
    {
        plat::HostOptions options;
        std::string errors;
        EXPECT_EQ(Init(c.flags, options, errors), plat::kExitUsage) << c.message;
        EXPECT_NE(errors.find(std::string("vanta-player: ") + c.message), std::string::npos) << errors;
    }
    // Nothing was mapped by the refused command lines.
    EXPECT_EQ(plat::net::ApplyUrlMap("https://a.example/x"), "https://a.example/x");
}
// What a refused command line prints: the usage text after a wrong argument, the
// reason alone for a file that cannot be used; an output that cannot be opened is
// status 5.
TEST_F(HostOptionsTest, RefusalsSayWhyAndShowTheUsageOnlyForArguments)
{
    // The fault is on the second line; the comment on the first still counts, hence "bad.txt:2" in
    // the expected message.
    vanta::test::WriteFile(m_Temp / "bad.txt", "# one bad line\n10 touch down 0 12\n");
    struct Case
    {
        std::vector<std::string> flags;
        int status;
        const char* message;
        bool usage;
    };
    // The last case relies on /proc taking no new folders, even from a privileged user, so the
    // hash file cannot be opened there.
    const Case cases[] = {
        {{"-frames", "10"}, plat::kExitUsage, "unknown option -frames; player options start with two dashes: --frames",
         true},
        {{"-quiet"}, plat::kExitUsage, "player options start with two dashes: --quiet", true},
        {{"--frames", "ten"}, plat::kExitUsage, "--frames needs a whole number of frames, not 'ten'", true},
        {{"--input", m_Temp / "bad.txt"}, plat::kExitUsage, "bad.txt:2: touch needs", false},
        {{"--profile", m_Temp / "no-such-profile.json"}, plat::kExitUsage, "cannot read the profile", false},
        {{"--frame-hash", "/proc/no-such-folder/hashes.txt"}, plat::kExitOutputFailed,
         "cannot write the frame-hash file /proc/no-such-folder/hashes.txt", false},
    };
    for (const Case& c : cases)
    {
        plat::HostOptions options;
        std::string errors;
        EXPECT_EQ(Init(c.flags, options, errors), c.status) << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        // Compares two truth values, so the test fails both when the usage text is missing after a
        // wrong argument and when it appears after a file problem.
        EXPECT_EQ(errors.find("usage: vanta-player") != std::string::npos, c.usage) << errors;
    }
}

TEST_F(HostOptionsTest, VersionAndQuietAndTheEnginesOwnArguments)
{
    plat::HostOptions options;
    std::string errors;
    // --version ends the parsing at once (the player prints the engine's version).
    EXPECT_EQ(Init({"--version", "--frames", "ten"}, options, errors), -1) << errors;
    // The rest of that command line, "--frames ten", is refused when it stands alone, so the
    // status -1 shows that it was not looked at.
    EXPECT_TRUE(options.version);
    EXPECT_EQ(errors, "");

    // --quiet concerns the engine's log: the shell's progress lines stay.
    plat::HostOptions quiet;
    ASSERT_EQ(Init({"--quiet"}, quiet, errors), -1) << errors;
    EXPECT_TRUE(quiet.quiet);
    testing::internal::CaptureStdout();
    plat::PrintProgress("Ran 3 frames\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Ran 3 frames\n");
}

// The forms a newcomer types: -h, --name=value, a time limit alone; words that are no
// option are refused rather than handed to the engine.
TEST_F(HostOptionsTest, ShortHelpValuesAfterEqualsAndStrayWords)
{
    {
        plat::HostOptions options;
        // The bad value stands before -h, yet help still wins: the status is kExitNormal and not a
        // usage error. No bundle is named either.
        std::vector<std::string> args{"vanta-player", "--frames", "ten", "-h"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(args.size());
        char** argvp = argv.data();
        testing::internal::CaptureStdout();
        EXPECT_EQ(plat::HostInit(argc, argvp, options), plat::kExitNormal);
        // rfind with position 0 can match only at the very start, so this checks that the output
        // begins with the usage text.
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("usage: vanta-player", 0), 0u);
    }
    struct Good
    {
        std::vector<std::string> flags;
        long frames;
        double seconds;
    };
    // -1 stands for "no limit of this kind". The default frame count applies when neither limit is
    // given; --seconds alone turns the frame limit off, and giving both keeps both.
    const Good good[] = {
        {{}, plat::kDefaultFrames, -1.0},
        {{"--seconds", "10"}, -1, 10.0},
        {{"--seconds=2.5"}, -1, 2.5},
        {{"--frames=7"}, 7, -1.0},
        {{"--frames", "5", "--seconds", "1"}, 5, 1.0},
    };
    for (const Good& c : good)
    {
        plat::HostOptions options;
        std::string errors;
        ASSERT_EQ(Init(c.flags, options, errors), -1) << errors;
        EXPECT_EQ(options.frames, c.frames) << testing::PrintToString(c.flags);
        // Exact comparison works here because -1, 1, 2.5 and 10 have exact binary forms.
        EXPECT_EQ(options.seconds, c.seconds) << testing::PrintToString(c.flags);
    }
    {
        plat::HostOptions options;
        std::string errors;
        ASSERT_EQ(Init({"--url-map=https://a.example/=http://127.0.0.1:9/", "--gfx=gles2"}, options, errors), -1)
            << errors;
        ASSERT_EQ(options.urlMap.size(), 1u);
        EXPECT_EQ(options.urlMap[0].first, "https://a.example/");
        EXPECT_EQ(options.urlMap[0].second, "http://127.0.0.1:9/");
        EXPECT_EQ(options.gfx, "gles2");
    }
    struct Bad
    {
        std::vector<std::string> flags;
        const char* message;
    };
    // An option takes one value, so in "--frames 3 10" the 10 is a stray word. "--frames=" has a
    // value, the empty one, and is therefore reported as a bad number rather than a missing value.
    const Bad bad[] = {
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--frames", "3", "10"}, "unexpected argument '10'"},
        {{"-nosuch"}, "unknown option -nosuch"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"--frames="}, "--frames needs a whole number of frames, not ''"},
        {{"--no-such=3"}, "unknown option --no-such"},
    };
    for (const Bad& c : bad)
    {
        plat::HostOptions options;
        std::string errors;
        EXPECT_EQ(Init(c.flags, options, errors), plat::kExitUsage) << c.message;
        EXPECT_NE(errors.find(std::string("vanta-player: ") + c.message), std::string::npos) << errors;
        EXPECT_NE(errors.find("usage: vanta-player"), std::string::npos) << errors;
    }
}

// A command line that is refused writes nothing: no run folder appears.
TEST_F(HostOptionsTest, ARefusedCommandLineWritesNothing)
{
    // Valid JSON of the wrong shape: products is a number here, where the store file used further
    // down has a list.
    vanta::test::WriteFile(m_Temp / "bad-store.json", R"({"products": 3})");
    const std::vector<std::vector<std::string>> cases = {
        {"--bundle", m_Temp / "no-such-bundle"},
        {"--store-config", m_Temp / "bad-store.json"},
        {"--gamecenter-config", m_Temp / "no-such.json"},
        {"--url-map-file", m_Temp / "no-such-map.txt"},
    };
    for (const std::vector<std::string>& flags : cases)
    {
        plat::HostOptions options;
        std::string errors;
        EXPECT_EQ(Init(flags, options, errors), plat::kExitUsage) << errors;
        // The cases share the run folder's path, so a folder made by one of them would fail the
        // later ones as well.
        EXPECT_FALSE(std::filesystem::exists(m_Temp / "run")) << testing::PrintToString(flags);
    }
}

// --url-map-file takes --url-map entries from a file; a bad line names the file and
// the line and maps nothing.
TEST_F(HostOptionsTest, UrlMapFileAddsItsLinesAndRefusesBadOnes)
{
    // The accepted forms together: a blank line, comments with and without indentation, blanks
    // around an entry, a CRLF ending and a last line without a newline. Two of the five lines are
    // entries.
    vanta::test::WriteFile(m_Temp / "map.txt", "# the development server\n\n"
                                               "  https://api.game.example/=http://127.0.0.1:8080/  \r\n"
                                               "\t# indented comment\n"
                                               "https://cdn.game.example/=http://127.0.0.1:8080/content/");
    plat::HostOptions options;
    std::string errors;
    ASSERT_EQ(Init({"--url-map", "https://first.example/=http://127.0.0.1:1/", "--url-map-file=" + (m_Temp / "map.txt")},
                   options, errors),
              -1)
        << errors;
    // One entry from the command line plus two from the file; the command line's comes first
    // because its option was given first.
    ASSERT_EQ(options.urlMap.size(), 3u);
    // Equal strings show that the leading spaces, the trailing spaces and the carriage return were
    // all removed.
    EXPECT_EQ(options.urlMap[1], (std::pair<std::string, std::string>{"https://api.game.example/",
                                                                        "http://127.0.0.1:8080/"}));
    EXPECT_EQ(plat::net::ApplyUrlMap("https://cdn.game.example/a.png"), "http://127.0.0.1:8080/content/a.png");
    plat::net::ClearUrlMappings();

    struct Bad
    {
        const char* text;
        const char* message;
    };
    const Bad bad[] = {
        {"https://a.example/=http://127.0.0.1/\nhttps://b.example/\n", "map.txt:2: a URL mapping needs FROM=TO, "
                                                                      "not 'https://b.example/'"},
        {"\n=http://127.0.0.1/\n", "map.txt:2: a URL mapping needs FROM=TO"},
        {"https://a.example/=\n", "map.txt:1: a URL mapping needs FROM=TO"},
        {"https://a.example/ = http://127.0.0.1/\n", "map.txt:1: a URL mapping holds no blanks or control characters"},
        {"https://a.example/=http://127.0.0.1/\x1b[2J\n", "map.txt:1: a URL mapping holds no blanks or control "
                                                         "characters: 'https://a.example/=http://127.0.0.1/\\x1b[2J'"},
    };
    for (const Bad& c : bad)
    {
        vanta::test::WriteFile(m_Temp / "map.txt", c.text);
        plat::HostOptions refused;
        EXPECT_EQ(Init({"--url-map-file", m_Temp / "map.txt"}, refused, errors), plat::kExitUsage) << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(errors.find("usage: vanta-player"), std::string::npos) << errors;
        EXPECT_TRUE(refused.urlMap.empty());
    }
    // /dev/zero never ends and a folder can be opened but not read as a file; both have to end in
    // a message rather than an endless read or an empty map.
    for (const std::string& file : {std::string("/dev/zero"), m_Temp.Path()})
    {
        plat::HostOptions refused;
        EXPECT_EQ(Init({"--url-map-file", file}, refused, errors), plat::kExitUsage) << file;
        EXPECT_NE(errors.find("cannot read the URL map file " + file), std::string::npos) << errors;
    }
}

// Every output option follows one rule: a relative path is under <run-dir>/out (its
// folder made), an absolute one stays.
TEST_F(HostOptionsTest, RelativeOutputPathsLieUnderTheRunOutputFolder)
{
    plat::HostOptions options;
    std::string errors;
    ASSERT_EQ(Init({"--log", "logs/engine.log", "--metal-trace", "trace/metal.txt", "--frame-hash", "h/hashes.txt",
                    "--audio-capture", "mix.wav"},
                   options, errors),
              -1)
        << errors;
    const std::string out = m_Temp / "run/out";
    EXPECT_EQ(options.outDir, out);
    EXPECT_EQ(options.logFile, out + "/logs/engine.log");
    EXPECT_EQ(options.metalTraceFile, out + "/trace/metal.txt");
    EXPECT_EQ(options.audioCaptureFile, out + "/mix.wav");
    EXPECT_TRUE(std::filesystem::is_directory(out + "/logs"));
    EXPECT_TRUE(std::filesystem::exists(out + "/h/hashes.txt")) << "the hash file is opened at once";
    // The compositor has learned the output folder from HostInit, so names of pictures given later
    // in the run follow the same rule as the options.
    EXPECT_EQ(plat::Compositor::Get().ResolveOutputPath("shots/a.png"), out + "/shots/a.png");
    EXPECT_EQ(plat::Compositor::Get().ResolveOutputPath("/tmp/b.png"), "/tmp/b.png");

    plat::HostOptions absolute;
    ASSERT_EQ(Init({"--log", m_Temp / "elsewhere/engine.log"}, absolute, errors), -1) << errors;
    EXPECT_EQ(absolute.logFile, m_Temp / "elsewhere/engine.log");
}

TEST_F(HostOptionsTest, AudioCaptureFileLiesUnderTheRunOutputFolderUnlessAbsolute)
{
    // An empty expected path means that no capture was asked for. "sub/../takes/b.wav" must come
    // out with the dots resolved, as takes/b.wav.
    struct Case
    {
        std::vector<std::string> flags;
        std::string expected;
    } cases[] = {
        {{}, ""},
        {{"--audio-capture", "a.wav"}, m_Temp / "run/out/a.wav"},
        {{"--audio-capture", "sub/../takes/b.wav"}, m_Temp / "run/out/takes/b.wav"},
        {{"--audio-capture", m_Temp / "elsewhere/c.wav"}, m_Temp / "elsewhere/c.wav"},
    };
    for (const Case& c : cases)
    {
        plat::HostOptions options;
        std::string errors;
        ASSERT_EQ(Init(c.flags, options, errors), -1) << errors;
        EXPECT_EQ(options.audioCaptureFile, c.expected);
        if (!c.expected.empty())
        {
            // The folder is made for absolute paths too: nothing else in this test creates
            // "elsewhere".
            EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(c.expected).parent_path()));
        }
    }
    plat::HostOptions options;
    std::string errors;
    EXPECT_EQ(Init({"--audio-capture"}, options, errors), plat::kExitUsage);
}

// Keys of a profile, store or Game Center file that nothing reads are reported with
// the file and the key; the run goes on.
TEST_F(HostOptionsTest, UnknownConfigurationKeysAreReported)
{
    // Misspelt names sit beside the correct key "orientation", so the test can tell a report of
    // unknown keys from a report of all keys.
    vanta::test::WriteFile(m_Temp / "profile.json", R"({"screen": {"widht": 10}, "orientation": 3})");
    vanta::test::WriteFile(m_Temp / "store.json", R"({"latencey": 2, "products": [{"id": "a", "price": "1", "tilte": "A"}]})");
    vanta::test::WriteFile(m_Temp / "gamecenter.json", R"({"localPlayer": {"alias": "Ann", "playerId": "G:1"}})");
    plat::HostOptions options;
    std::string errors;
    ASSERT_EQ(Init({"--profile", m_Temp / "profile.json", "--store-config", m_Temp / "store.json",
                    "--gamecenter-config", m_Temp / "gamecenter.json"},
                   options, errors),
              -1)
        << errors;
    // A nested key is reported as a dotted path, and a key inside a list element is written with
    // empty brackets, without the element's index.
    for (const std::string expected :
         {"profile.json: unknown key \"screen.widht\" (ignored)", "store.json: unknown key \"latencey\" (ignored)",
          "store.json: unknown key \"products[].tilte\" (ignored)",
          "gamecenter.json: unknown key \"localPlayer.playerId\" (ignored)"})
        EXPECT_NE(errors.find(expected), std::string::npos) << expected << "\n" << errors;
    EXPECT_EQ(errors.find("orientation"), std::string::npos) << errors;
}
} // namespace

TEST(HostSystemFontsTest, LinksTheHostFontsIntoTheSystemRootOnce)
{
    vanta::test::TempDir temp;
    // The return value counts the links in place, not just those newly made, so the second call
    // below must give the same number although it has nothing to add.
    const int links = plat::LinkHostSystemFonts(temp.Path());
    EXPECT_GE(links, 1);
    const std::string core = temp / "sysroot/System/Library/Fonts/Core";
    EXPECT_TRUE(std::filesystem::is_symlink(core + "/DejaVuSans.ttf"));
    EXPECT_EQ(std::filesystem::read_symlink(core + "/DejaVuSans.ttf").string(),
              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(plat::LinkHostSystemFonts(temp.Path()), links) << "existing links are kept";
}

namespace
{
// The random seed: --seed N, else 0 under the virtual clock, else none (the calendar);
// a seed out of range or not a whole number is a usage error.
TEST_F(HostOptionsTest, TheSeedComesFromTheCommandLineOrIsZeroUnderTheVirtualClock)
{
    struct Case
    {
        std::vector<std::string> flags;
        bool chosen;
        uint32_t seed;
    };
    // The cases run in one process and their order matters: the third expects 0 right after a run
    // with seed 4294967295, so a seed from an earlier HostInit must not survive the next one.
    const Case cases[] = {
        {{"--seed", "42"}, true, 42},
        {{"--seed=4294967295", "--clock", "real"}, true, 4294967295u},
        {{}, true, 0},
        {{"--clock", "real"}, false, 0},
    };
    for (const Case& c : cases)
    {
        plat::HostOptions options;
        std::string errors;
        EXPECT_EQ(Init(c.flags, options, errors), -1) << errors;
        // 7 is none of the expected seeds, so a call that returns true without storing a value is
        // noticed, also where the expected seed is 0.
        uint32_t seed = 7;
        EXPECT_EQ(plat::GetRandomSeed(seed), c.chosen) << c.seed;
        if (c.chosen)
        {
            EXPECT_EQ(seed, c.seed);
        }
    }
    // The first value is one above the largest 32-bit number and must be refused, not wrapped
    // round to 0.
    for (const char* bad : {"4294967296", "-1", "x", "1.5"})
    {
        plat::HostOptions options;
        std::string errors;
        EXPECT_EQ(Init({"--seed", bad}, options, errors), plat::kExitUsage) << bad;
        EXPECT_NE(errors.find("--seed needs a whole number from 0 to 4294967295"), std::string::npos) << errors;
    }
    EXPECT_NE(std::string(plat::kHostUsage).find("--seed N"), std::string::npos);
}

// --calendar SECONDS sets where the run's calendar starts; without it the system's calendar
// is kept; a value out of range or not a whole number is a usage error.
TEST_F(HostOptionsTest, TheCalendarStartComesFromTheCommandLine)
{
    // The accepted values include both ends of the range, 0 and 253402300799. The last case comes
    // after three that set a start, so it also shows that an earlier start is dropped.
    const struct
    {
        std::vector<std::string> flags;
        bool given;
        int64_t seconds;
    } cases[] = {
        {{"--calendar", "1767268800"}, true, 1767268800},
        {{"--calendar=0"}, true, 0},
        {{"--calendar", "253402300799"}, true, 253402300799LL},
        {{}, false, 0},
    };
    for (const auto& c : cases)
    {
        plat::HostOptions options;
        std::string errors;
        EXPECT_EQ(Init(c.flags, options, errors), -1) << errors;
        // A negative start is refused on the command line, so -7 can never be mistaken for a
        // stored one.
        int64_t seconds = -7;
        EXPECT_EQ(plat::GetCalendarStart(seconds), c.given);
        if (c.given)
        {
            EXPECT_EQ(seconds, c.seconds);
        }
    }
    // An empty value is refused as well; it is not read as 0 or as if the option were absent.
    for (const char* bad : {"253402300800", "-1", "x", "1.5", ""})
    {
        plat::HostOptions options;
        std::string errors;
        EXPECT_EQ(Init({"--calendar", bad}, options, errors), plat::kExitUsage) << bad;
        EXPECT_NE(errors.find("--calendar needs a whole number of seconds from 0 to 253402300799"), std::string::npos)
            << errors;
    }
}

// --draw written, or VANTA_PLAYER_DRAW=written without the option, draws only the read
// frames; the draw report, the Metal trace and the threaded device draw every frame.
TEST_F(HostOptionsTest, OnlyReadFramesAreDrawnWhenAskedAndNeverWithOutputsOfEveryFrame)
{
    struct Case
    {
        const char* environment; // VANTA_PLAYER_DRAW, null: unset
        std::vector<std::string> flags;
        int status;
        bool onlyRead;
    };
    // The option beats the environment in both directions, and an empty variable counts as unset.
    // An output that needs every frame quietly turns the mode off instead of failing, while an
    // unknown word is refused from either source.
    const Case cases[] = {
        {nullptr, {}, -1, false},
        {nullptr, {"--draw", "written"}, -1, true},
        {nullptr, {"--draw=every"}, -1, false},
        {"written", {}, -1, true},
        {"written", {"--draw", "every"}, -1, false},
        {"every", {"--draw", "written"}, -1, true},
        {"", {}, -1, false},
        {nullptr, {"--draw", "written", "--draw-report", "draws.txt"}, -1, false},
        {"written", {"--threaded-rendering"}, -1, false},
        {nullptr, {"--draw", "some"}, plat::kExitUsage, false},
        {"some", {}, plat::kExitUsage, false},
    };
    for (const Case& c : cases)
    {
        // The environment outlives a case, so the variable is set or removed before each HostInit
        // call.
        if (c.environment)
            setenv("VANTA_PLAYER_DRAW", c.environment, 1);
        else
            unsetenv("VANTA_PLAYER_DRAW");
        plat::HostOptions options;
        std::string errors;
        EXPECT_EQ(Init(c.flags, options, errors), c.status) << errors;
        if (c.status == -1)
        {
            EXPECT_EQ(options.drawOnlyReadFrames, c.onlyRead) << (c.environment ? c.environment : "-");
            // The choice has to reach the compositor as well as the options.
            EXPECT_EQ(plat::Compositor::Get().DrawsOnlyReadFrames(), c.onlyRead);
        }
        // Puts the compositor back between cases, so that the mode seen in one cannot come from
        // the one before.
        plat::Compositor::Get().Reset();
    }
    // TearDown does not touch the environment, so the variable is removed here to keep later tests
    // from reading it.
    unsetenv("VANTA_PLAYER_DRAW");
}
}

// The audio engine's debug level passes through to the engine with its value; the names
// of the engine's arguments compare without regard to case; a value needs its option.
class HostEngineArgumentsTest : public HostOptionsTest
{
};

TEST_F(HostEngineArgumentsTest, TheAudioDebugLevelReachesTheEngineWithItsValue)
{
    // The expected lists begin with -batchmode because InitLeaving adds it before the case's
    // flags. Arguments keep the spelling they were typed in, as "-FmodDebugLevel" shows, and
    // another option's name is not accepted as the missing value.
    const struct
    {
        std::vector<std::string> flags;
        int status;
        std::vector<std::string> engine;
        const char* error;
    } cases[] = {
        {{"-fmoddebuglevel", "3"}, -1, {"-batchmode", "-fmoddebuglevel", "3"}, ""},
        {{"-FmodDebugLevel", "12", "-fmodprofiler"}, -1, {"-batchmode", "-FmodDebugLevel", "12", "-fmodprofiler"}, ""},
        {{"-AUTOMATED"}, -1, {"-batchmode", "-AUTOMATED"}, ""},
        {{"3"}, 2, {}, "unexpected argument '3'"},
        {{"-fmoddebuglevel"}, 2, {}, "-fmoddebuglevel needs a decimal integer value"},
        {{"-fmoddebuglevel", "three"}, 2, {}, "-fmoddebuglevel needs a decimal integer value"},
        {{"-fmoddebuglevel", "-fmodprofiler"}, 2, {}, "-fmoddebuglevel needs a decimal integer value"},
        {{"-fmoddebuglevel", "3", "4"}, 2, {}, "unexpected argument '4'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags[0] + (c.flags.size() > 1 ? " " + c.flags[1] : std::string()));
        plat::HostOptions options;
        std::string errors;
        std::vector<std::string> engine;
        // Init would fail the accepted cases, since it expects -batchmode to be the one argument
        // left for the engine.
        const int status = InitLeaving(c.flags, options, errors, engine);
        EXPECT_EQ(status, c.status) << errors;
        if (c.status < 0)
        {
            // Stops the test on a different length, so the loop below cannot index past the end of
            // engine.
            ASSERT_EQ(engine.size(), c.engine.size());
            for (size_t i = 0; i < c.engine.size(); ++i)
                EXPECT_EQ(engine[i], c.engine[i]);
        }
        else
            EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
    }
    // The usage names the option.
    plat::HostOptions help;
    std::string errors;
    testing::internal::CaptureStdout();
    Init({"--help"}, help, errors);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("-fmoddebuglevel N"), std::string::npos);
}
