// The device's asset set and the key of its asset versions: the stored choice
// first, the memory size without one, computed once and kept until reset; and the
// Base64 of the wire.
#include "game/base/Wire.h"
#include "game/base/WireCodec.h"
#include "objrt/enc.h"

#include "api/services/PlayerPrefs.h"
#include "api/services/SystemInfo.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/icalls.h"
#include "tests/support/LogCapture.h"

#include <string>

namespace device_key_test
{
using objrt::Ref;
using System::String;
using UlviBase::UlviBaseUtilities;

// The device's memory size as the shell would answer it; this program has no
// shell, so the test answers.
constexpr const char* kMemorySize = "VantaEngine.SystemInfo::get_systemMemorySize";
int32_t& MemoryMB()
{
    static int32_t s_MemoryMB = 1015;
    return s_MemoryMB;
}
int32_t AnswerMemorySize()
{
    return MemoryMB();
}

class DeviceTypeKeyTest : public game_test::GameFixture
{
protected:
    void SetUp() override
    {
        game_test::GameFixture::SetUp();
        if (objrt::icalls::Resolve(kMemorySize) == nullptr)
            objrt::icalls::Add(kMemorySize, &AnswerMemorySize);
        MemoryMB() = 1015;
        VantaEngine::PlayerPrefs::DeleteKey(String::NewUtf8("ass-t"));
        UlviBaseUtilities::ResetDeviceTypeKey();
    }
    void TearDown() override
    {
        VantaEngine::PlayerPrefs::DeleteKey(String::NewUtf8("ass-t"));
        UlviBaseUtilities::ResetDeviceTypeKey();
        game_test::GameFixture::TearDown();
    }
    static void Store(const char* choice)
    {
        VantaEngine::PlayerPrefs::SetString(String::NewUtf8("ass-t"), String::NewUtf8(choice));
    }
    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const auto& message : m_Log.Messages())
            count += message.text.find(text) != std::string::npos;
        return count;
    }
    vanta::test::LogCapture m_Log;
};

TEST_F(DeviceTypeKeyTest, TheAssetSetFollowsTheStoredChoiceElseTheMemorySize)
{
    struct Case
    {
        const char* choice; // null: none stored
        int32_t memoryMB;
        const char* type;
    };
    const Case cases[] = {
        {nullptr, 512, "_sd"}, {nullptr, 513, ""},  {"", 256, "_sd"},  {"", 4096, ""},
        {"sd", 4096, "_sd"},   {"hd", 256, ""},     {"SD", 256, ""},   {"x", 128, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(objrt::ToUtf8(UlviBaseUtilities::AssetTypeFor(c.choice ? String::NewUtf8(c.choice) : nullptr,
                                                                 c.memoryMB)),
                  c.type)
            << (c.choice ? c.choice : "<none>") << " " << c.memoryMB;
}

TEST_F(DeviceTypeKeyTest, TheKeyIsComputedOnceAndKeptUntilReset)
{
    Store("sd");
    EXPECT_EQ(objrt::ToUtf8(UlviBaseUtilities::GetDeviceTypeKey()), "i_sd");
    Store("hd");
    EXPECT_EQ(objrt::ToUtf8(UlviBaseUtilities::GetDeviceTypeKey()), "i_sd");
    EXPECT_EQ(UlviBaseUtilities::GetDeviceTypeKey(), UlviBaseUtilities::GetDeviceTypeKey());
    UlviBaseUtilities::ResetDeviceTypeKey();
    EXPECT_EQ(objrt::ToUtf8(UlviBaseUtilities::GetDeviceTypeKey()), "i");
    // A stored choice is taken without asking for the memory size.
    EXPECT_EQ(Logged("This is a HD Device") + Logged("This is a SD Device"), 0);

    // Without a choice the device's memory decides, logged once per derivation.
    VantaEngine::PlayerPrefs::DeleteKey(String::NewUtf8("ass-t"));
    for (int32_t memory : {512, 513})
    {
        MemoryMB() = memory;
        UlviBaseUtilities::ResetDeviceTypeKey();
        // The shell's own answer when it was registered before this program's.
        const int32_t seen = VantaEngine::SystemInfo::get_systemMemorySize();
        const bool sd = seen <= 512;
        EXPECT_EQ(objrt::ToUtf8(UlviBaseUtilities::GetDeviceTypeKey()), sd ? "i_sd" : "i");
        MemoryMB() = sd ? 4096 : 256;
        EXPECT_EQ(objrt::ToUtf8(UlviBaseUtilities::GetDeviceTypeKey()), sd ? "i_sd" : "i");
        EXPECT_EQ(Logged("System Memory size is " + std::to_string(seen)), 1);
    }
    EXPECT_EQ(Logged("This is a SD Device"), 1);
    EXPECT_EQ(Logged("This is a HD Device"), 1);
}
}

namespace wire_codec_test
{
// The wire's Base64 is the runtime's Convert.ToBase64String text, for every length of
// the last group and for bytes that use the last letters of the alphabet.
TEST(WireBase64Test, MatchesTheRuntimesBase64)
{
    const std::string kCases[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\xff\xfe\xfb\x00\x3e\x3f", 6),
                                  std::string(1000, '\x9c')};
    for (const std::string& bytes : kCases)
    {
        std::string expected = objrt::ToUtf8(objrt::enc::ToBase64String(
            reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(UlviBase::wire::Base64(bytes), expected) << bytes.size() << " bytes";
    }
}
}
