// The hardware report from the real player: a fresh run folder posts the report once
// to the configured endpoint (mapped to a server on 127.0.0.1); a second run in the
// same folder finds the mark and posts nothing. The demo's player settings switch the
// report on and give its application identifier.
#include "Classes/Vanta/LoopbackServerTestSupport.h"
#include "tests/support/TempDir.h"

#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using PlayerRun = vanta::test::ShellRun;

PlayerRun RunPlayer(const std::string& arguments)
{
    const std::string command = std::string("'") + VANTA_PLAYER + "' " + arguments + " 2>&1";
    return vanta::test::RunShell(command);
}

TEST(PlayerHardwareReportTest, AFreshRunFolderPostsOnceAndASecondRunNothing)
{
    vanta::test::TempDir temp;
    // The demo bundle with an endpoint for the report.
    const std::string bundle = temp / "app";
    std::filesystem::copy(VANTA_DEMO_BUNDLE, bundle, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(vanta::test::WriteFile(bundle + "/Info.json", R"({
        "VantaHardwareStatsURL": "http://stats.example/hw", "VantaHardwareStatsHashPrefix": "demo"})"));

    std::mutex mutex;
    std::vector<std::string> bodies;
    vanta::test::LoopbackServer server;
    server.Routes().Post("/hw", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(mutex);
        bodies.push_back(request.body);
        response.set_content("ok", "text/plain");
    });
    server.Start();
    // The virtual clock waits for the report while it is out, so it arrives before the
    // run ends; nothing is drawn that the test looks at, so the screen is small.
    const std::string arguments = "--bundle '" + bundle + "' --run-dir '" + (temp / "run") +
                                  "' --gfx gles2 --size 80x142 --scale 1 --frames 60 --url-map http://stats.example/=" +
                                  server.Url("/");
    PlayerRun first = RunPlayer(arguments);
    ASSERT_EQ(first.status, 0) << first.output;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_EQ(bodies.size(), 1u) << first.output;
        // The report's 18 fields.
        size_t fields = 1;
        for (char c : bodies[0])
            fields += c == '&';
        EXPECT_EQ(fields, 18u) << bodies[0];
        EXPECT_EQ(bodies[0].rfind("os=", 0), 0u) << bodies[0];
        // The demo's iPhoneBundleIdentifier, not the bundle's own identifier.
        EXPECT_NE(bodies[0].find("&appId=com.Morva.Morva&"), std::string::npos) << bodies[0];
    }
    PlayerRun second = RunPlayer(arguments);
    ASSERT_EQ(second.status, 0) << second.output;
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(bodies.size(), 1u);
}
} // namespace
