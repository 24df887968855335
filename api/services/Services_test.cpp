// Time, random numbers and player preferences through the script API and the
// internal calls behind it.
#include "api/bindings/ApiBindings.h"
#include "api/services/PlayerPrefs.h"
#include "api/services/Random.h"
#include "api/services/Time.h"
#include "plat/sandbox.h"
#include "runtime/core/memory/MemoryTestSupport.h"
#include "runtime/player/PlayerTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>

namespace
{
using objrt::Ref;
using System::String;
using VantaEngine::PlayerPrefs;
using VantaEngine::Random;
using VantaEngine::Time;

std::string Text(const Ref<String>& s)
{
    return objrt::ToUtf8(s);
}

Ref<String> Str(const char* utf8)
{
    return String::NewUtf8(utf8);
}

class ScriptTimeTest : public ::testing::Test, public player_test::PlayerFixture
{
};

TEST_F(ScriptTimeTest, ReadsTheTimeManager)
{
    time->Update();
    time->Update();
    plat::Clock::AdvanceRefreshes(3);
    time->Update();
    EXPECT_EQ(Time::get_time(), static_cast<float>(time->GetCurTime()));
    EXPECT_GT(Time::get_time(), 0.0f);
    EXPECT_EQ(Time::get_deltaTime(), time->GetDeltaTime());
    EXPECT_EQ(Time::get_unscaledTime(), static_cast<float>(time->GetUnscaledTime()));
    EXPECT_EQ(Time::get_unscaledDeltaTime(), static_cast<float>(time->GetUnscaledDeltaTime()));
    EXPECT_EQ(Time::get_fixedDeltaTime(), time->GetFixedDeltaTime());
    EXPECT_EQ(Time::get_maximumDeltaTime(), time->GetMaximumDeltaTime());
    EXPECT_EQ(Time::get_frameCount(), time->GetFrameCount());
    EXPECT_EQ(Time::get_realtimeSinceStartup(), static_cast<float>(time->GetRealtimeSinceStartup()));
}

TEST_F(ScriptTimeTest, TimeScaleOutsideItsRangeIsRefusedAndLogged)
{
    vanta::test::LogCapture log;
    Time::set_timeScale(2.5f);
    EXPECT_EQ(Time::get_timeScale(), 2.5f);
    for (float refused : {-1.0f, 101.0f})
    {
        Time::set_timeScale(refused);
        EXPECT_EQ(Time::get_timeScale(), 2.5f) << refused;
    }
    EXPECT_EQ(log.CountMessages("Time.timeScale is out of range. Needs to be between 0 and 100."), 2);
    Time::set_timeScale(100.0f);
    EXPECT_EQ(Time::get_timeScale(), 100.0f);
    Time::set_timeScale(1.0f);
}

// Values worked out by hand from the generator's definition for the seed 1:
// x = 1, y = 0x6C078966, z = 0x714ACB3F, w = 0xDBFFE6DC; the first word is
// t = 1 ^ (1 << 11) = 0x801, w ^ (w >> 19) ^ t ^ (t >> 8) = 0xDBFFF5AA, then
// 0x8BE31B0A, 0xACD72A7A, 0x883AF03A. Their low 23 bits (8385962, 6494986,
// 5712506, 3862586) times 0x1.000002p-23 give the values.
TEST(ScriptRandomTest, SequenceFromAKnownSeed)
{
    ReseedScriptRandomForTests(1);
    for (float expected : {0.9996846914291382f, 0.7742627859115601f, 0.68098384141922f, 0.4604561924934387f})
        EXPECT_EQ(Random::get_value(), expected);

    // The same words modulo 10.
    ReseedScriptRandomForTests(1);
    for (int32_t expected : {4, 8, 6, 2, 0, 6})
        EXPECT_EQ(Random::Range(0, 10), expected);

    // min > max counts down from min: 5 - word % 3.
    ReseedScriptRandomForTests(1);
    for (int32_t expected : {4, 4, 3, 5, 3})
        EXPECT_EQ(Random::Range(5, 2), expected);

    // Equal bounds draw nothing: the next value is still the first of the sequence.
    ReseedScriptRandomForTests(1);
    EXPECT_EQ(Random::Range(7, 7), 7);
    EXPECT_EQ(Random::get_value(), 0.9996846914291382f);

    // The float range weighs min by the drawn value: 2·v + 5·(1 − v).
    ReseedScriptRandomForTests(1);
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 2.000946044921875f);
}

TEST(ScriptRandomTest, IntegerRangeExcludesItsMaximum)
{
    ReseedScriptRandomForTests(12345);
    std::set<int32_t> seen;
    for (int i = 0; i < 5000; ++i)
    {
        int32_t value = Random::Range(0, 10);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 10);
        seen.insert(value);
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 10u);
    // Bounds far apart: the difference is taken unsigned.
    int32_t wide = Random::Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    EXPECT_LT(wide, std::numeric_limits<int32_t>::max());
}

// Each test keeps its preferences in a sandbox of its own.
class ScriptPlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousHome = plat::GetHomeDirectory();
        plat::SetHomeDirectory(m_Home.Path());
    }
    void TearDown() override { plat::SetHomeDirectory(m_PreviousHome); }

    vanta::test::TempDir m_Home;
    std::string m_PreviousHome;
};

TEST_F(ScriptPlayerPrefsTest, ReadsAreTyped)
{
    PlayerPrefs::SetInt(Str("int"), 42);
    PlayerPrefs::SetFloat(Str("float"), 0.25f);
    PlayerPrefs::SetString(Str("text"), Str("Ülvi"));

    EXPECT_EQ(PlayerPrefs::GetInt(Str("int"), -1), 42);
    EXPECT_EQ(PlayerPrefs::GetFloat(Str("int"), -1.0f), -1.0f);
    EXPECT_EQ(Text(PlayerPrefs::GetString(Str("int"), Str("default"))), "default");

    EXPECT_EQ(PlayerPrefs::GetFloat(Str("float")), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetInt(Str("float"), -1), -1);
    EXPECT_EQ(Text(PlayerPrefs::GetString(Str("float"), Str("default"))), "default");

    EXPECT_EQ(Text(PlayerPrefs::GetString(Str("text"))), "Ülvi");
    EXPECT_EQ(PlayerPrefs::GetInt(Str("text"), -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat(Str("text"), -1.0f), -1.0f);

    EXPECT_FALSE(PlayerPrefs::HasKey(Str("missing")));
    EXPECT_EQ(Text(PlayerPrefs::GetString(Str("missing"))), "");
    EXPECT_EQ(PlayerPrefs::GetFloat(Str("missing")), 0.0f);
}

TEST_F(ScriptPlayerPrefsTest, AtSignsInKeysNameTheUnderscoreKey)
{
    PlayerPrefs::SetInt(Str("best@score"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt(Str("best_score"), 0), 7);
    EXPECT_TRUE(PlayerPrefs::HasKey(Str("best_score")));
    PlayerPrefs::SetString(Str("best_score"), Str("overwritten"));
    EXPECT_EQ(Text(PlayerPrefs::GetString(Str("best@score"))), "overwritten");
    PlayerPrefs::DeleteKey(Str("best@score"));
    EXPECT_FALSE(PlayerPrefs::HasKey(Str("best_score")));
}

// The preferences saved by one run of this program are read by the next: two fresh
// processes share the sandbox named in the environment.
constexpr const char* kSurvivalHome = "VANTA_API_PREFS_HOME";

void WriteAndSave()
{
    plat::SetHomeDirectory(std::getenv(kSurvivalHome));
    PlayerPrefs::SetInt(Str("launch@count"), 3);
    PlayerPrefs::SetFloat(Str("volume"), 0.75f);
    PlayerPrefs::SetString(Str("language"), Str("FR"));
    PlayerPrefs::Save();
}

void ReadBack()
{
    plat::SetHomeDirectory(std::getenv(kSurvivalHome));
    EXPECT_EQ(PlayerPrefs::GetInt(Str("launch_count"), 0), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat(Str("volume")), 0.75f);
    EXPECT_EQ(Text(PlayerPrefs::GetString(Str("language"))), "FR");
    EXPECT_EQ(PlayerPrefs::GetFloat(Str("launch@count"), -1.0f), -1.0f);
}

TEST(ScriptPlayerPrefsSurvivalTest, SavedValuesSurviveIntoTheNextRun)
{
    // Both runs re-enter this test; the first entry picks the sandbox for all of them.
    std::optional<vanta::test::TempDir> home;
    if (std::getenv(kSurvivalHome) == nullptr)
    {
        home.emplace();
        setenv(kSurvivalHome, home->Path().c_str(), 1);
    }
    RUN_IN_FRESH_PROCESS(WriteAndSave);
    RUN_IN_FRESH_PROCESS(ReadBack);
    if (home)
        unsetenv(kSurvivalHome);
}
} // namespace
