/*
 * Exercises the preferences against the real user defaults store, with the home directory moved to
 * a temporary folder. Values go in through PlayerPrefs or directly through the store and come back
 * through the typed getters. Defaults passed to the getters differ from the stored values, so a
 * fallback can be told from a real read.
 */
#include "runtime/core/files/PlayerPrefs.h"

#include "plat/defaults.h"
#include "plat/sandbox.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test its own temporary home and puts the previous one back afterwards.
class PlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old home has to be saved before the redirect, or TearDown would restore the
        // temporary path.
        m_OldHome = plat::GetHomeDirectory();
        plat::SetHomeDirectory(m_Home.Path());
    }
    void TearDown() override { plat::SetHomeDirectory(m_OldHome); }

    vanta::test::TempDir m_Home;
    std::string m_OldHome;
};

TEST_F(PlayerPrefsTest, AtSignAndUnderscoreNameOneEntry)
{
    // Written with "@" and then read, tested and deleted through both spellings, since both escape
    // to "score_level".
    EXPECT_TRUE(PlayerPrefs::SetInt("score@level", 5));
    EXPECT_EQ(PlayerPrefs::GetInt("score_level", 0), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("score@level", 0), 5);
    EXPECT_TRUE(PlayerPrefs::HasKey("score_level"));
    EXPECT_TRUE(PlayerPrefs::HasKey("score@level"));
    PlayerPrefs::DeleteKey("score_level");
    EXPECT_FALSE(PlayerPrefs::HasKey("score@level"));
    EXPECT_EQ(PlayerPrefs::EscapeKey("a@b@@c"), "a_b__c");
}

TEST_F(PlayerPrefsTest, ReadsOnlyTheirOwnType)
{
    PlayerPrefs::SetFloat("f", 1.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("f", 7), 7);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f", 0.0f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
    PlayerPrefs::SetInt("i", 3);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("i", 0.25f), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
    // A later write replaces the type.
    PlayerPrefs::SetString("i", "text");
    // The text has replaced the integer 3, so the int getter falls back to -1 instead of finding
    // the old number.
    EXPECT_EQ(PlayerPrefs::GetInt("i", -1), -1);
    PlayerPrefs::SetInt("i", 4);
    EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("i", -1), 4);
    // An empty text is a value, not a missing key.
    PlayerPrefs::SetString("empty", "");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "d"), "");
    // Missing keys.
    EXPECT_EQ(PlayerPrefs::GetInt("none", 9), 9);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("none", 2.0f), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetString("none", "d"), "d");
    EXPECT_FALSE(PlayerPrefs::HasKey("none"));
}

TEST_F(PlayerPrefsTest, OtherEncodingsReadByTheirKind)
{
    // Writes to the store directly, because PlayerPrefs has no setters for bool, 64-bit or double
    // values.
    plat::UserDefaults& store = plat::UserDefaults::Standard();
    store.SetBool("flag", true);
    store.SetLongLong("wide", (int64_t{1} << 32) + 5);
    store.SetDouble("double", 2.5);
    EXPECT_EQ(PlayerPrefs::GetInt("flag", 7), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("wide", 7), 5); // cut to 32 bits
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("double", 0.0f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("double", 7), 7);
}

TEST_F(PlayerPrefsTest, SyncedValuesSurviveARestart)
{
    PlayerPrefs::SetInt("kept", 42);
    PlayerPrefs::SetString("name@x", "Hero");
    // Sync must come before Reload, which reads the file again; the values checked below then come
    // from disk.
    PlayerPrefs::Sync();
    plat::UserDefaults::Standard().Reload(); // as a new process reads the file
    EXPECT_EQ(PlayerPrefs::GetInt("kept", 0), 42);
    EXPECT_EQ(PlayerPrefs::GetString("name_x", ""), "Hero");
}
} // namespace
