#include "Classes/Vanta/HardwareStats.h"

#include "Classes/Vanta/LoopbackServerTestSupport.h"
#include "Classes/Vanta/WWWConnection.h"
#include "plat/bundle.h"
#include "plat/net.h"
#include "runtime/assets/WWW.h"
#include "runtime/core/files/CommandLine.h"
#include "runtime/core/files/PlayerPrefs.h"
#include "runtime/objects/ManagerSlots.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <vector>

namespace
{
constexpr const char* kPrefix = "0123456789abcdefghijklmnopqr"; // 28 characters

HardwareReportValues SampleValues()
{
    HardwareReportValues v;
    v.os = "iPhone OS 8.1";
    v.cpu = "arm64";
    v.gfxName = "Apple A7 GPU";
    v.gfxVendor = "Apple Inc.";
    v.gfxVersion = "OpenGL ES 3.0 Apple A7 GPU - 53.13";
    v.gfxDriver = "Apple A7 GPU - 53.13";
    v.cpuCount = 2;
    v.ramMB = 1024;
    v.vramMB = 256;
    v.screenWidth = 1136;
    v.screenHeight = 640;
    v.appId = "com.example.game";
    v.uuid = "A1B2-C3";
    v.model = "iPhone6,1";
    return v;
}

std::vector<std::string> Keys(const std::string& body)
{
    std::vector<std::string> keys;
    std::stringstream stream(body);
    std::string field;
    while (std::getline(stream, field, '&'))
        keys.push_back(field.substr(0, field.find('=')));
    return keys;
}

TEST(HardwareReportTest, FormEncodingByteByByte)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a b", "a+b"},
        {"me@host/x", "me%40host%2fx"},
        {"\xC3\xA9", "%c3%a9"},
        {"a-z_0.9,", "a-z_0.9,"},
        {"&;:<>=?\"'\\!#%+", "%26%3b%3a%3c%3e%3d%3f%22%27%5c%21%23%25%2b"},
        {std::string("\x01\x7f", 2), "%01%7f"},
        {"~()*$", "~()*$"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(UrlEncodeFormValue(in), out) << in;
}

TEST(HardwareReportTest, BodyHasTheEighteenFieldsInOrder)
{
    HardwareReportValues v = SampleValues();
    std::string body = BuildHardwareReportBody(v, kPrefix);
    EXPECT_EQ(Keys(body), (std::vector<std::string>{"os", "cpu", "gfxname", "gfxvendor", "gfxversion", "gfxdriver",
                                                     "cpucount", "ram", "vram", "screen", "platform", "flags", "hash",
                                                     "appId", "uuid", "model", "vanta", "build"}));
    EXPECT_NE(body.find("&screen=1136+x+640&"), std::string::npos) << body;
    EXPECT_NE(body.find("&gfxversion=OpenGL+ES+3.0&"), std::string::npos) << body;
    EXPECT_NE(body.find("&flags=" + std::to_string(64 + 128 + 2048 + 1073741824) + "&"), std::string::npos);
    EXPECT_NE(body.find("&vanta=4.6.4p4&build=0.0.0"), std::string::npos);
    EXPECT_EQ(body.substr(body.size() - 5), "0.0.0");
    // uuid and model go as they are, even with characters the encoder escapes.
    v.uuid = "a/b";
    v.model = "x@y";
    body = BuildHardwareReportBody(v, kPrefix);
    EXPECT_NE(body.find("&uuid=a/b&model=x@y&"), std::string::npos) << body;
}

TEST(HardwareReportTest, VersionCleanUpFlagsAndHash)
{
    EXPECT_EQ(CleanGraphicsVersion("Metal", "Metal"), "Metal");
    EXPECT_EQ(CleanGraphicsVersion("OpenGL ES 2.0 X", "X"), "OpenGL ES 2.0");
    EXPECT_EQ(CleanGraphicsVersion("A B", "C"), "A B");
    HardwareReportValues v = SampleValues();
    v.hasBuildSettings = true;
    v.hasDepthTextures = true;
    v.hasShadowSamplers = true;
    EXPECT_EQ(HardwareReportFlags(v), 2 + 64 + 128 + 2048 + 16777216 + 33554432);

    const std::string hash = HardwareReportHash(kPrefix, v);
    EXPECT_EQ(hash.size(), 32u);
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
    HardwareReportValues same = v;
    same.screenWidth = 1;
    same.ramMB = 1;
    same.cpuCount = 9;
    same.appId = "other";
    same.model = "other";
    same.build = "9.9";
    EXPECT_EQ(HardwareReportHash(kPrefix, same), hash);
    for (std::string HardwareReportValues::*field : {&HardwareReportValues::uuid, &HardwareReportValues::os,
                                                      &HardwareReportValues::cpu, &HardwareReportValues::gfxName,
                                                      &HardwareReportValues::gfxVendor, &HardwareReportValues::gfxVersion})
    {
        HardwareReportValues changed = v;
        changed.*field += "!";
        EXPECT_NE(HardwareReportHash(kPrefix, changed), hash);
    }
    EXPECT_NE(HardwareReportHash("another prefix of 28 letters", v), hash);
}

TEST(HardwareReportTest, EndpointAndPrefixComeFromTheBundleTheSwitchFromThePlayerSettings)
{
    vanta::test::TempDir bundle;
    // The bundle's information cannot switch the report on: that is the player settings' part.
    ASSERT_TRUE(vanta::test::WriteFile(bundle.Path() + "/Info.json", R"({"VantaHardwareStatsURL": "http://127.0.0.1:9/hw",
        "VantaHardwareStatsHashPrefix": "p", "VantaEnableHWStatistics": true})"));
    const std::string before = plat::Bundle::Main().GetPath();
    Object* playerSettings = GetManagerInSlot(kPlayerSettingsSlot);
    SetManagerInSlot(kPlayerSettingsSlot, nullptr);
    plat::Bundle::Main().SetPath(bundle.Path());
    HardwareStatsSettings settings = HardwareStatsSettingsForPlayer();
    plat::Bundle::Main().SetPath(before);
    SetManagerInSlot(kPlayerSettingsSlot, playerSettings);
    EXPECT_EQ(settings.endpoint, "http://127.0.0.1:9/hw");
    EXPECT_EQ(settings.hashPrefix, "p");
    EXPECT_FALSE(settings.enabled);
    EXPECT_EQ(settings.applicationIdentifier, "");
}

// The report against a server on 127.0.0.1.
class HardwareReportSendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Server.Routes().Post("/hw", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Bodies.push_back(request.body);
            m_ContentTypes.push_back(request.get_header_value("Content-Type"));
            response.set_content("ok", "text/plain");
        });
        m_Server.Routes().set_keep_alive_max_count(1);
        m_Server.Start();
        InstallPlatformWWW();
        PlayerPrefs::DeleteKey("StatsDone");
        SetInteractive(true);
        HardwareStatsSettings settings;
        settings.endpoint = m_Server.Url("/hw");
        settings.hashPrefix = kPrefix;
        settings.enabled = true;
        settings.applicationIdentifier = "com.example.game";
        SetHardwareStatsSettings(settings);
    }
    void TearDown() override
    {
        ReleaseHardwareReportDownload(&m_Slot);
        m_Server.Stop();
        plat::MainQueue::Get().Drain();
        SetWWWFactory(nullptr);
        PlayerPrefs::DeleteKey("StatsDone");
        SetHardwareStatsSettings({});
        SetInteractive(true);
    }
    static void SetInteractive(bool interactive)
    {
        static const char* interactiveArgs[] = {"player"};
        static const char* batchArgs[] = {"player", "-batchmode"};
        if (interactive)
            SetupCommandLine(1, interactiveArgs);
        else
            SetupCommandLine(2, batchArgs);
    }
    // Sends (or not) and waits until the download ends.
    void Send()
    {
        SendHardwareStatsReport(&m_Slot);
        if (m_Slot)
        {
            ASSERT_TRUE(vanta::test::PumpMainQueueUntil([this] { return m_Slot->IsDone(); }));
        }
    }
    size_t Posts()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Bodies.size();
    }

    vanta::test::LoopbackServer m_Server;
    std::mutex m_Mutex;
    std::vector<std::string> m_Bodies, m_ContentTypes;
    WWW* m_Slot = nullptr;
};

TEST_F(HardwareReportSendTest, FirstLaunchPostsOnceThenNeverAgain)
{
    Send();
    ASSERT_EQ(Posts(), 1u);
    EXPECT_EQ(Keys(m_Bodies[0]).size(), 18u);
    EXPECT_EQ(m_Bodies[0].rfind("os=", 0), 0u);
    EXPECT_NE(m_Bodies[0].find("&appId=com.example.game&"), std::string::npos);
    EXPECT_EQ(m_ContentTypes[0], "application/x-www-form-urlencoded");
    EXPECT_EQ(GetStringPreference("StatsDone"), "yes");
    ReleaseHardwareReportDownload(&m_Slot);
    EXPECT_EQ(m_Slot, nullptr);
    ReleaseHardwareReportDownload(&m_Slot);

    // The next launch sends nothing and leaves the slot empty.
    Send();
    EXPECT_EQ(m_Slot, nullptr);
    EXPECT_EQ(Posts(), 1u);
}

TEST_F(HardwareReportSendTest, TheGateStoresNoMarkWhenItFails)
{
    SetInteractive(false);
    Send();
    SetInteractive(true);
    HardwareStatsSettings disabled = GetHardwareStatsSettings();
    disabled.enabled = false;
    SetHardwareStatsSettings(disabled);
    Send();
    EXPECT_EQ(Posts(), 0u);
    EXPECT_EQ(GetStringPreference("StatsDone"), "");
}

TEST_F(HardwareReportSendTest, AnotherStoredTextStillSends)
{
    PlayerPrefs::SetString("StatsDone", "maybe");
    Send();
    EXPECT_EQ(Posts(), 1u);
    EXPECT_EQ(GetStringPreference("StatsDone"), "yes");
}

TEST_F(HardwareReportSendTest, ARefusedConnectionStillLeavesTheMark)
{
    HardwareStatsSettings settings = GetHardwareStatsSettings();
    const int port = m_Server.Port();
    m_Server.Stop();
    settings.endpoint = "http://127.0.0.1:" + std::to_string(port) + "/hw";
    SetHardwareStatsSettings(settings);
    Send();
    EXPECT_EQ(Posts(), 0u);
    EXPECT_EQ(GetStringPreference("StatsDone"), "yes");
}
} // namespace
