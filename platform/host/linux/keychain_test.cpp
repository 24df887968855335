/*
 * Exercises the keychain against real files in a temporary folder: lookup rules, what reaches the
 * disk, key sources, damaged stores and two processes writing at once. The fixture gives each test
 * its own folder, clears the key variable and collects logged errors in a static list, so a test
 * can assert that nothing was logged or that a store was moved aside. The last test needs no files
 * and calls ParseItems directly.
 */
#include "plat/keychain.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using plat::Keychain;
using vanta::test::TempDir;

namespace
{
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Static because the log sink is a plain function pointer: the lambda that fills this list cannot
// capture the fixture.
std::vector<std::string>& LoggedErrors()
{
    static std::vector<std::string> s_Lines;
    return s_Lines;
}

class KeychainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A key variable inherited from the shell would take precedence over the key file and
        // change what the tests see.
        unsetenv(Keychain::kKeyEnvironment);
        LoggedErrors().clear();
        Keychain::SetLogSink([](const std::string& line) { LoggedErrors().push_back(line); });
    }
    void TearDown() override
    {
        // With a null sink, errors go to stderr again.
        Keychain::SetLogSink(nullptr);
        unsetenv(Keychain::kKeyEnvironment);
    }
    // Two levels below the temporary folder, so the first Add also has to create the parent.
    std::string Folder() const { return m_Dir / "device/keychain"; }
    TempDir m_Dir;
};

TEST_F(KeychainTest, ItemsAreFoundByClassServiceAndAccount)
{
    Keychain keychain(Folder());
    EXPECT_EQ(keychain.Find("genp", "tokens", "KEY").status, Keychain::kItemNotFound);
    EXPECT_FALSE(std::filesystem::exists(Folder())); // reading makes nothing

    EXPECT_EQ(keychain.Add("genp", "tokens", "KEY", "tokens", Bytes("one")), Keychain::kSuccess);
    EXPECT_EQ(keychain.Add("genp", "tokens", "KEY", "tokens", Bytes("two")), Keychain::kDuplicateItem);
    EXPECT_EQ(keychain.Add("genp", "tokens", "s_abc", "tokens", Bytes("session")), Keychain::kSuccess);
    EXPECT_EQ(keychain.Add("genp", "other", "KEY", "other", Bytes("elsewhere")), Keychain::kSuccess);

    // A second object on the same folder finds the item, as the items live in the file and not in
    // the object.
    Keychain::FindResult found = Keychain(Folder()).Find("genp", "tokens", "KEY");
    EXPECT_EQ(found.status, Keychain::kSuccess);
    // Still "one": the refused duplicate must not have replaced the data.
    EXPECT_EQ(found.data, Bytes("one"));

    // Updates match the label too.
    EXPECT_EQ(keychain.Update("genp", "tokens", "wrong label", "KEY", Bytes("x")), Keychain::kItemNotFound);
    EXPECT_EQ(keychain.Update("genp", "tokens", "tokens", "KEY", Bytes("three")), Keychain::kSuccess);
    EXPECT_EQ(keychain.Find("genp", "tokens", "KEY").data, Bytes("three"));
    EXPECT_EQ(keychain.Find("genp", "other", "KEY").data, Bytes("elsewhere"));

    EXPECT_EQ(keychain.Delete("genp", "tokens", "KEY"), Keychain::kSuccess);
    EXPECT_EQ(keychain.Delete("genp", "tokens", "KEY"), Keychain::kItemNotFound);
    EXPECT_EQ(keychain.Find("genp", "tokens", "KEY").status, Keychain::kItemNotFound);
    // The account "s_abc" shares class and service with the deleted item and must survive it.
    EXPECT_EQ(keychain.Find("genp", "tokens", "s_abc").data, Bytes("session"));
    EXPECT_TRUE(LoggedErrors().empty());
}

TEST_F(KeychainTest, NoFileHoldsASecretOrItsBase64AndTheFilesAreThePrivate)
{
    const std::string secret = "sentinel-secret-3141592653";
    Keychain keychain(Folder());
    ASSERT_EQ(keychain.Add("genp", "tokens", "account-name-xyz", "tokens", Bytes(secret)), Keychain::kSuccess);
    ASSERT_EQ(keychain.Update("genp", "tokens", "tokens", "account-name-xyz", Bytes(secret + "2")), Keychain::kSuccess);
    // The updated value begins with the first one, so a single needle finds either. Account and
    // service names are looked for as well, since the whole list is encrypted and not just the
    // data.
    const std::vector<std::string> needles{secret, "c2ZuwUxeCMhin0TuyzO1", "account-name-xyz", "tokens"};
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Dir.Path()))
    {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const std::string content = ReadAll(entry.path());
        for (const std::string& needle : needles)
            EXPECT_EQ(content.find(needle), std::string::npos) << entry.path() << " holds " << needle;
    }
    // Without this the loop would also pass if it had found no files to search.
    EXPECT_GE(files, 2);
    struct stat st{};
    ASSERT_EQ(stat(Folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((Folder() + "/keychain.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::filesystem::file_size(Folder() + "/keychain.key"), 32u);
}

TEST_F(KeychainTest, AnEnvironmentKeyLeavesNoKeyFileAndAWrongOneCannotRead)
{
    // 64 digits 'a' are a valid key of 32 bytes 0xaa.
    setenv(Keychain::kKeyEnvironment, std::string(64, 'a').c_str(), 1);
    Keychain keychain(Folder());
    ASSERT_EQ(keychain.Add("genp", "tokens", "KEY", "tokens", Bytes("value")), Keychain::kSuccess);
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/keychain.key"));
    EXPECT_EQ(keychain.Find("genp", "tokens", "KEY").data, Bytes("value"));

    // Fails the length check. The store must stay where it is, because a mistyped key says nothing
    // about the file.
    setenv(Keychain::kKeyEnvironment, "not hex", 1);
    EXPECT_EQ(keychain.Find("genp", "tokens", "KEY").status, Keychain::kParam);
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/keychain.db"));

    // Well formed but a different key: the key id in the header no longer matches, so the store is
    // set aside and the lookup finds nothing.
    setenv(Keychain::kKeyEnvironment, std::string(64, 'b').c_str(), 1);
    EXPECT_EQ(keychain.Find("genp", "tokens", "KEY").status, Keychain::kItemNotFound);
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/keychain.db.corrupt-1"));
}

TEST_F(KeychainTest, ATamperedFileIsSetAsideAndReadsAsEmpty)
{
    Keychain keychain(Folder());
    ASSERT_EQ(keychain.Add("genp", "tokens", "KEY", "tokens", Bytes("value")), Keychain::kSuccess);
    const std::string db = Folder() + "/keychain.db";
    const auto size = std::filesystem::file_size(db);
    // One offset for each part of the file: 0 is in the magic, 10 in the key id (8-15), 40 in the
    // ciphertext (from 28 on) and size - 1 in the tag. The size is taken once, as every pass
    // stores the same item again and so gets a file of the same length.
    for (size_t offset : {size_t{0}, size_t{10}, size_t{40}, size - 1})
    {
        std::string content = ReadAll(db);
        content[offset] = static_cast<char>(content[offset] ^ 0x01);
        std::ofstream(db, std::ios::binary | std::ios::trunc) << content;
        LoggedErrors().clear();
        EXPECT_EQ(keychain.Find("genp", "tokens", "KEY").status, Keychain::kItemNotFound) << offset;
        EXPECT_FALSE(std::filesystem::exists(db));
        ASSERT_EQ(LoggedErrors().size(), 1u);
        EXPECT_NE(LoggedErrors()[0].find("moved aside"), std::string::npos);
        // The keychain goes on, empty.
        ASSERT_EQ(keychain.Add("genp", "tokens", "KEY", "tokens", Bytes("value")), Keychain::kSuccess);
    }
    // Four passes leave four files: a later one does not overwrite an earlier one.
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(std::filesystem::exists(db + ".corrupt-" + std::to_string(n))) << n;

    // An empty file is set aside as well.
    std::ofstream(db, std::ios::trunc).close();
    // Zero bytes are fewer than the 44 of header and tag, so the file is damaged and not merely an
    // empty keychain.
    EXPECT_EQ(keychain.Find("genp", "tokens", "KEY").status, Keychain::kItemNotFound);
    EXPECT_TRUE(std::filesystem::exists(db + ".corrupt-5"));
}

TEST_F(KeychainTest, TwoProcessesWritingInTurnKeepEachOthersItems)
{
    Keychain keychain(Folder());
    // Made before the fork, so both processes start from the same folder and key.
    ASSERT_EQ(keychain.Add("genp", "tokens", "first", "tokens", Bytes("0")), Keychain::kSuccess);
    constexpr int kItems = 25;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        Keychain mine(Folder());
        int failures = 0;
        for (int i = 0; i < kItems; ++i)
            failures += mine.Add("genp", "tokens", "child-" + std::to_string(i), "tokens", Bytes("c")) != 0;
        // The exit status carries the number of failed calls; at most 25, it fits the 8 bits
        // available. _exit skips destructors and exit handlers, so the child does not run the
        // fixture's clean-up while the parent still works in the folder.
        _exit(failures);
    }
    for (int i = 0; i < kItems; ++i)
        EXPECT_EQ(keychain.Add("genp", "tokens", "parent-" + std::to_string(i), "tokens", Bytes("p")), Keychain::kSuccess);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // If one process read the list before the other's write and wrote after it, the other's item
    // would be gone. Finding all 50 shows that reading and writing happen under one lock.
    for (int i = 0; i < kItems; ++i)
    {
        EXPECT_EQ(keychain.Find("genp", "tokens", "child-" + std::to_string(i)).status, Keychain::kSuccess) << i;
        EXPECT_EQ(keychain.Find("genp", "tokens", "parent-" + std::to_string(i)).status, Keychain::kSuccess) << i;
    }
    EXPECT_TRUE(LoggedErrors().empty());
}

TEST(KeychainItems, OnlyWellFormedItemListsAreRead)
{
    std::vector<Keychain::Item> items;
    EXPECT_TRUE(Keychain::ParseItems(
        R"([{"class":"genp","service":"s","account":"a","label":"l","data":"YWJj"}])", items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].data, Bytes("abc"));
    // In turn: no JSON, an object instead of an array, an entry that is no object, missing fields,
    // Base64 of three characters, and a label that is a number.
    for (const char* bad : {"", "{}", "[1]", R"([{"class":"genp"}])",
                            R"([{"class":"genp","service":"s","account":"a","label":"l","data":"YWJ"}])",
                            R"([{"class":"genp","service":"s","account":"a","label":1,"data":""}])"})
        EXPECT_FALSE(Keychain::ParseItems(bad, items)) << bad;
    // ParseItems clears the list at its start and the bad inputs fail in their first entry, so the
    // item read above is gone and nothing was added.
    EXPECT_TRUE(items.empty());
}
} // namespace
