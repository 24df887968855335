/*
 * Checks option parsing with a table of argument lists and the preference functions with a store
 * placed in a temporary home directory. The parsing tests install their arguments through
 * UseArguments, which replaces the process-wide ones, so they must call it before they query
 * anything. The StoredFlags tests write through the engine's functions or straight into the
 * platform defaults and then read the values back.
 */
#include "runtime/core/files/CommandLine.h"

#include "runtime/core/files/PlayerPrefs.h"
#include "tests/support/TempDir.h"

#include "plat/defaults.h"
#include "plat/sandbox.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// SetupCommandLine keeps the pointer it is given, so the array lives in a static that outlasts
// this call. The closing null is left out of the count.
void UseArguments(const std::vector<const char*>& arguments)
{
    static std::vector<const char*> storage;
    storage = arguments;
    storage.push_back(nullptr);
    SetupCommandLine(static_cast<int>(arguments.size()), storage.data());
}
} // namespace

TEST(CommandLine, InteractiveModeAndOptionValues)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool interactive;
        const char* option;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {{"player", "-BatchMode"}, false, "batchmode", {}},
        {{"player", "-AUTOMATED", "x"}, false, "automated", {"x"}},
        {{"player", "--batchmode"}, true, "batchmode", {}},
        {{"player", "-fmoddebuglevel", "3", "4", "-x", "5"}, true, "fmoddebuglevel", {"3", "4"}},
        {{"player", "-a", "-b", "v"}, true, "a", {}},
        {{"player", "-a", "-b", "v"}, true, "b", {"v"}},
        {{"player", "-a", "1", "-a", "2"}, true, "a", {"1"}},
        {{"player", "-a"}, true, "a", {}},
        {{"player", "x"}, true, "a", {}},
        {{"-player", "v"}, true, "PLAYER", {"v"}}, // argument 0 takes part like the others
        {{}, true, "a", {}},
    };
    for (const Case& c : cases)
    {
        UseArguments(c.arguments);
        // Calling back() on an empty list is undefined, hence the separate label for the case
        // without arguments.
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments.back();
        EXPECT_EQ(IsInteractiveMode(), c.interactive) << label;
        EXPECT_EQ(GetValuesForArgument(c.option), c.values) << label;
        EXPECT_EQ(GetFirstValueForArgument(c.option), c.values.empty() ? "" : c.values.front()) << label;
        EXPECT_EQ(GetArgumentCount(), static_cast<int>(c.arguments.size()));
    }

    UseArguments({"player", "-fmodprofiler", "--batchmode"});
    EXPECT_TRUE(HasArgument("FmodProfiler"));
    // The whole name has to match: "-fmod" is not a prefix search that finds "-fmodprofiler".
    EXPECT_FALSE(HasArgument("fmod"));
    EXPECT_FALSE(HasArgument("-fmodprofiler"));
    EXPECT_TRUE(HasArgument("-batchmode")); // a name given with its dash matches two dashes
    EXPECT_STREQ(GetArgumentArray()[1], "-fmodprofiler");
}

class StoredFlags : public ::testing::Test
{
protected:
    // The home directory is switched before each test body runs, so that the preferences written
    // there land in the temporary folder.
    void SetUp() override { plat::SetHomeDirectory(m_Home.Path()); }
    vanta::test::TempDir m_Home;
};

TEST_F(StoredFlags, YesAndNoSurviveAReloadOfTheStore)
{
    SetBoolPreference("reported", true);
    SetBoolPreference("other", false);
    SetStringPreference("shouted", "YES");
    SetStringPreference("text", "value");
    PlayerPrefs::Sync();
    plat::UserDefaults::Standard().Reload();

    EXPECT_TRUE(GetBoolPreference("reported", false));
    EXPECT_FALSE(GetBoolPreference("other", true));
    EXPECT_TRUE(GetBoolPreference("shouted", true)); // only "yes" and "no" count
    EXPECT_FALSE(GetBoolPreference("shouted", false));
    EXPECT_TRUE(GetBoolPreference("missing", true));
    EXPECT_EQ(GetStringPreference("text"), "value");
    EXPECT_EQ(GetStringPreference("missing"), "");
    EXPECT_EQ(GetStringPreference("reported"), "yes");
}

TEST_F(StoredFlags, PlayerPrefsEscapesKeysAndReadsOnlyTexts)
{
    // The eight bytes are "cut", a null and "here"; what comes back ends at the null. Both
    // spellings of the key reach the same entry.
    EXPECT_TRUE(PlayerPrefs::SetString("user@host", std::string("cut\0here", 8)));
    EXPECT_EQ(PlayerPrefs::GetString("user_host", "default"), "cut");
    EXPECT_EQ(PlayerPrefs::GetString("user@host", "default"), "cut");

    // A stored number is not a text, so the string lookup gives its default and the flag lookup
    // falls back to its own.
    plat::UserDefaults::Standard().SetInteger("number", 5);
    EXPECT_EQ(PlayerPrefs::GetString("number", "default"), "default");
    EXPECT_TRUE(GetBoolPreference("number", true));

    // A stored empty text differs from a missing key: the default is not used.
    PlayerPrefs::SetString("empty", "");
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
}
