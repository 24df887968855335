/*
 * Exercises the preferences store against real files in temporary folders. Values go in through
 * the typed setters, Synchronize writes them as JSON, and a second store on the same path, or
 * Reload, shows what reached the disk. Other cases start from a hand-written file and check how
 * repeated keys, odd entries and unparsable text are taken in. The last two tests use the
 * process-wide Standard store, whose place follows the home directory and the main bundle's
 * identifier, so they set both before touching it.
 */
#include "plat/bundle.h"
#include "plat/defaults.h"
#include "plat/sandbox.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>
#include <vector>

using plat::DefaultsValue;
using plat::UserDefaults;
using vanta::test::TempDir;

namespace
{
// Sorted, because a directory iterator gives its entries in no fixed order and the result is
// compared with a literal list.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(UserDefaults, TypedValuesSurviveSynchronizeAndReopen)
{
    TempDir dir;
    const std::string path = dir / "Library/Preferences/prefs.json";
    {
        // The scope ends this store before the next one opens, so the values checked below come
        // from the file and not from this store's memory.
        UserDefaults defaults(path);
        defaults.SetInteger("int", -7);
        // 2^40 does not fit in 32 bits, so a narrowing on the way out or back would show.
        defaults.SetLongLong("long", int64_t(1) << 40);
        defaults.SetFloat("float", 0.1f);
        // JSON has no number for NaN or infinity, so these two check that the file format carries
        // them some other way.
        defaults.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        defaults.SetDouble("inf", -std::numeric_limits<double>::infinity());
        defaults.SetDouble("double", 0.1);
        defaults.SetBool("bool", true);
        // The quote, backslash and newline must be escaped in JSON; \xC3\xA9 is one two-byte UTF-8
        // character.
        defaults.SetString("text", "quote \" back\\slash \xC3\xA9 line\nend");
        defaults.SetString("empty", "");
        ASSERT_TRUE(defaults.Synchronize()); // the Preferences folder did not exist yet
    }
    // The whole folder is compared, so a temporary file left behind by the write would fail here
    // too.
    EXPECT_EQ(FolderEntries(dir / "Library/Preferences"), std::vector<std::string>{"prefs.json"});

    UserDefaults reopened(path);
    // Checks the stored type letter as well as the value. A missing key gives a default value, so
    // the comparisons below fail without reading an empty optional. EXPECT is used because ASSERT
    // returns nothing and cannot stand in a lambda that returns a value.
    auto number = [&](const char* key, char type)
    {
        auto value = reopened.ValueForKey(key);
        EXPECT_TRUE(value && value->IsNumber()) << key;
        EXPECT_EQ(value ? value->type : 0, type) << key;
        return value.value_or(DefaultsValue{});
    };
    EXPECT_EQ(number("int", 'i').integer, -7);
    EXPECT_EQ(number("long", 'q').integer, int64_t(1) << 40);
    // 0.1f widened to double is about 0.1000000015, not 0.1, so the expected value is widened the
    // same way.
    EXPECT_EQ(number("float", 'f').real, static_cast<double>(0.1f));
    // NaN is unequal even to itself, so EXPECT_EQ could never pass.
    EXPECT_TRUE(std::isnan(number("nan", 'f').real));
    EXPECT_EQ(number("inf", 'd').real, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(number("double", 'd').real, 0.1);
    // A bool comes back as a number of type 'c' holding 1, not as a kind of its own.
    EXPECT_EQ(number("bool", 'c').integer, 1);

    auto text = reopened.ValueForKey("text");
    ASSERT_TRUE(text && text->IsString());
    EXPECT_EQ(text->text, "quote \" back\\slash \xC3\xA9 line\nend");
    // An empty string is a present value, unlike the missing key below, which gives no value at
    // all.
    auto empty = reopened.ValueForKey("empty");
    ASSERT_TRUE(empty && empty->IsString());
    EXPECT_EQ(empty->text, "");
    EXPECT_FALSE(reopened.ValueForKey("missing"));
}

TEST(UserDefaults, WritesReplaceAnyTypeAndOnlySynchronizeReachesTheFile)
{
    TempDir dir;
    UserDefaults defaults(dir / "prefs.json");
    defaults.SetInteger("k", 5);
    // Same key, other type: the string must replace the integer, not sit beside it.
    defaults.SetString("k", "five");
    auto value = defaults.ValueForKey("k");
    ASSERT_TRUE(value && value->IsString());
    EXPECT_EQ(value->text, "five");

    ASSERT_TRUE(defaults.Synchronize());
    // These changes stay in memory: "later" is added and "k" removed after the file was written,
    // so Reload must undo both.
    defaults.SetInteger("later", 1);
    defaults.RemoveObjectForKey("k");
    // Removing a key that was never set must do no harm.
    defaults.RemoveObjectForKey("never-set");
    EXPECT_FALSE(defaults.HasKey("k"));

    defaults.Reload(); // unsynchronized changes are gone
    EXPECT_TRUE(defaults.HasKey("k"));
    EXPECT_FALSE(defaults.HasKey("later"));

    // The same removal again, this time synchronized, so Reload no longer brings the key back.
    defaults.RemoveObjectForKey("k");
    ASSERT_TRUE(defaults.Synchronize());
    defaults.Reload();
    EXPECT_FALSE(defaults.HasKey("k"));
}

// Keys are found by an index kept beside the entries: a repeated key in the file keeps
// its last value in the place of its first, and removals keep the other keys found and
// in their order.
TEST(UserDefaults, RepeatedKeysAndRemovalsKeepEachKeyFoundAndInOrder)
{
    TempDir dir;
    const std::string path = dir / "prefs.json";
    ASSERT_TRUE(vanta::test::WriteFile(path, R"({"a": {"t": "i", "v": 1}, "b": {"t": "i", "v": 2},
                                                 "c": {"t": "i", "v": 3}, "a": {"t": "i", "v": 4}})"));
    UserDefaults defaults(path);
    // -1 stands for a key that is absent or not a number; no value used here is negative.
    auto integer = [&](const char* key) {
        auto value = defaults.ValueForKey(key);
        return value && value->IsNumber() ? value->integer : -1;
    };
    // The file reads as a=4, b=2, c=3: the second "a" gives the value, the first one the place.
    EXPECT_EQ(integer("a"), 4);
    // Removing the front entry moves the others up, so positions remembered for b and c would be
    // off by one unless they are corrected.
    defaults.RemoveObjectForKey("a");
    EXPECT_EQ(integer("a"), -1);
    EXPECT_EQ(integer("b"), 2);
    EXPECT_EQ(integer("c"), 3);
    defaults.SetInteger("d", 5);
    // Overwriting b must keep its place before d, which the final text comparison shows.
    defaults.SetInteger("b", 6);
    defaults.RemoveObjectForKey("c");
    EXPECT_EQ(integer("b"), 6);
    EXPECT_EQ(integer("d"), 5);
    ASSERT_TRUE(defaults.Synchronize());
    EXPECT_EQ(vanta::test::ReadFile(path), R"({"b":{"t":"i","v":6},"d":{"t":"i","v":5}})");
}

TEST(UserDefaults, UnreadableFileIsMovedAsideNotOverwritten)
{
    TempDir dir;
    const std::string path = dir / "prefs.json";
    // Both closing braces are missing, so the text stops in the middle of an object.
    ASSERT_TRUE(vanta::test::WriteFile(path, "{\"a\": {\"t\": \"i\", \"v\": 1"));
    // Capturing starts before the store is built, because the constructor loads the file and
    // prints the warning.
    testing::internal::CaptureStderr();
    UserDefaults defaults(path);
    // The person is told: the run starts without the saved preferences.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vanta-player: warning: the preferences file " + path +
                  " cannot be read (it is not JSON (Missing a comma or '}' after an object member.)); moved aside to " +
                  path + ".corrupt\n");
    EXPECT_FALSE(defaults.HasKey("a"));
    EXPECT_EQ(vanta::test::ReadFile(path + ".corrupt"), "{\"a\": {\"t\": \"i\", \"v\": 1");

    // With the bad file moved away the path is free, and the store must save and reopen normally.
    defaults.SetInteger("b", 2);
    ASSERT_TRUE(defaults.Synchronize());
    UserDefaults reopened(path);
    EXPECT_TRUE(reopened.HasKey("b"));
}

TEST(UserDefaults, DeeplyNestedFileIsMovedAsideNotParsed)
{
    TempDir dir;
    const std::string path = dir / "prefs.json";
    // Nested inside a value, where the store would copy and write it back.
    const std::string text = "{\"a\": {\"t\": \"i\", \"v\": 1}, \"b\": " + std::string(2000000, '[');
    // The outer object is level 1, so the 128th bracket is level 129, past the limit named in the
    // message. A parser that recursed for each level could run out of stack on two million of
    // them.
    ASSERT_TRUE(vanta::test::WriteFile(path, text));
    testing::internal::CaptureStderr();
    UserDefaults defaults(path);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read (it is nested deeper than 128 levels); "
                                                          "moved aside to " + path + ".corrupt"),
              std::string::npos);
    EXPECT_FALSE(defaults.HasKey("a"));
    // Only sizes are compared, so a failure prints two numbers and not megabytes of brackets.
    EXPECT_EQ(vanta::test::ReadFile(path + ".corrupt").size(), text.size());
    defaults.SetInteger("c", 3);
    ASSERT_TRUE(defaults.Synchronize());
    UserDefaults reopened(path);
    EXPECT_TRUE(reopened.HasKey("c"));
}

TEST(UserDefaults, EntriesOfOtherShapesReadAsOtherAndAreKept)
{
    TempDir dir;
    const std::string path = dir / "prefs.json";
    // Each of the first four entries misses the typed form in its own way: a type that is not a
    // number or string, a string where an integer belongs, 2^32, which is too wide for a 32-bit
    // integer, and a bare number without the type and value object.
    ASSERT_TRUE(vanta::test::WriteFile(path, R"({
        "data": {"t": "data", "v": "AAE="},
        "badInt": {"t": "i", "v": "x"},
        "wideInt": {"t": "i", "v": 4294967296},
        "bare": 5,
        "dup": {"t": "i", "v": 1},
        "dup": {"t": "i", "v": 2}
    })"));
    UserDefaults defaults(path);
    for (const char* key : {"data", "badInt", "wideInt", "bare"})
    {
        // The key must still be found; only its kind says that the value could not be read as a
        // number or string.
        auto value = defaults.ValueForKey(key);
        ASSERT_TRUE(value) << key;
        EXPECT_EQ(value->kind, DefaultsValue::Kind::Other) << key;
    }
    auto dup = defaults.ValueForKey("dup");
    ASSERT_TRUE(dup && dup->IsNumber());
    EXPECT_EQ(dup->integer, 2); // the last of a repeated key wins

    // A change to another key makes the store write the file anew, which must carry the unread
    // entry along.
    defaults.SetInteger("new", 3);
    ASSERT_TRUE(defaults.Synchronize());
    const std::string written = vanta::test::ReadFile(path);
    EXPECT_NE(written.find(R"("data":{"t":"data","v":"AAE="})"), std::string::npos) << written;
}

TEST(UserDefaults, WriteIntoUnwritableFolderFailsAndKeepsChanges)
{
    TempDir dir;
    // A path below a plain file cannot be created even by root, whom permission bits would not
    // stop.
    ASSERT_TRUE(vanta::test::WriteFile(dir / "file", "x"));
    UserDefaults defaults(dir / "file/prefs.json"); // the parent is a plain file
    defaults.SetInteger("k", 1);
    EXPECT_FALSE(defaults.Synchronize());
    // The failed write must not drop the change from memory.
    EXPECT_TRUE(defaults.HasKey("k"));
}

TEST(UserDefaults, ConcurrentWritersAllLand)
{
    TempDir dir;
    UserDefaults defaults(dir / "prefs.json");
    // Four threads set 200 keys each, all different, so no write may replace another and all 800
    // must be kept.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 200; ++i)
                {
                    defaults.SetInteger("k" + std::to_string(t) + "_" + std::to_string(i), i);
                    // Saves at i = 0, 50, 100 and 150 in each thread, so that writing the file
                    // overlaps with changes from the others.
                    if (i % 50 == 0)
                        defaults.Synchronize();
                }
            });
    for (auto& thread : threads)
        thread.join();
    // Writes the keys set after the last save inside the loops.
    ASSERT_TRUE(defaults.Synchronize());
    UserDefaults reopened(dir / "prefs.json");
    // Samples i = 0, 37, 74, 111, 148 and 185 of each thread.
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 200; i += 37)
        {
            auto value = reopened.ValueForKey("k" + std::to_string(t) + "_" + std::to_string(i));
            ASSERT_TRUE(value);
            EXPECT_EQ(value->integer, i);
        }
}

TEST(UserDefaults, StandardStoreFollowsSandboxAndBundleIdentifier)
{
    TempDir first;
    TempDir second;
    plat::Bundle::Main().SetIdentifier("com.example.test");
    plat::SetHomeDirectory(first.Path());
    UserDefaults::Standard().SetString("where", "first");
    ASSERT_TRUE(UserDefaults::Standard().Synchronize());
    EXPECT_EQ(UserDefaults::Standard().GetFilePath(), first / "Library/Preferences/com.example.test.json");

    // The new home has no preferences file, so a value still found here would be left over from
    // the first one.
    plat::SetHomeDirectory(second.Path());
    EXPECT_FALSE(UserDefaults::Standard().HasKey("where"));

    // Going back must find the first file's contents again.
    plat::SetHomeDirectory(first.Path());
    auto value = UserDefaults::Standard().ValueForKey("where");
    ASSERT_TRUE(value && value->IsString());
    EXPECT_EQ(value->text, "first");
    // The main bundle is shared by the whole process, so later tests need the default identifier
    // back.
    plat::Bundle::Main().SetIdentifier(plat::Bundle::kDefaultIdentifier);
}

TEST(UserDefaults, UnsynchronizedChangesAreWrittenBeforeTheStoreMoves)
{
    TempDir first;
    TempDir second;
    plat::Bundle::Main().SetIdentifier("com.example.test");
    plat::SetHomeDirectory(first.Path());
    // Synchronize is not called anywhere in this test: the moves alone must bring the values to
    // disk.
    UserDefaults::Standard().SetString("written", "before the move");

    // Another sandbox, then another bundle identifier: each move writes what the old place held.
    plat::SetHomeDirectory(second.Path());
    EXPECT_FALSE(UserDefaults::Standard().HasKey("written"));
    UserDefaults::Standard().SetInteger("count", 3);
    plat::Bundle::Main().SetIdentifier("com.example.other");
    EXPECT_FALSE(UserDefaults::Standard().HasKey("count"));

    // Opened by path, so the check reads the file itself and does not move the Standard store
    // again.
    UserDefaults firstFile(first / "Library/Preferences/com.example.test.json");
    auto written = firstFile.ValueForKey("written");
    ASSERT_TRUE(written && written->IsString());
    EXPECT_EQ(written->text, "before the move");
    UserDefaults secondFile(second / "Library/Preferences/com.example.test.json");
    auto count = secondFile.ValueForKey("count");
    ASSERT_TRUE(count && count->IsNumber());
    EXPECT_EQ(count->integer, 3);
    plat::Bundle::Main().SetIdentifier(plat::Bundle::kDefaultIdentifier);
}
