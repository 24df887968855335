// The keychain and device plugin from the script side down to the keychain file
// under the device state root.
#include "Classes/Plugins/PluginNatives.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/plugins/UtilityBinding.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/exceptions.h"
#include "plat/bundle.h"
#include "plat/keychain.h"
#include "tests/plugins/PluginTestSupport.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "tests/support/Regex.h"
#include <string>

namespace game_test
{
namespace
{
using game::UtilityBinding;
using objrt::Ref;
using System::String;

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Base64(const std::string& text)
{
    // EVP_EncodeBlock writes four characters for each started group of three bytes and then a
    // terminating NUL, which needs the extra byte. It returns the length without the NUL, and the
    // resize cuts to that: the 17 bytes of "player-token-5150" take 6 groups, so 25 bytes are
    // reserved and 24 kept.
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    out.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                                   reinterpret_cast<const unsigned char*>(text.data()),
                                                   static_cast<int>(text.size()))));
    return out;
}

// The state root and the bundle path are global to the process, so each test points them at its
// own temporary directories and puts the old values back. The device directory lies apart from the
// home directory, which lets a test wipe the one and keep the other.
class KeychainPluginTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // A value inherited from the shell would otherwise stay visible to the keychain code, and
        // the results could depend on where the tests run.
        unsetenv(plat::Keychain::kKeyEnvironment);
        RegisterPluginNatives();
        ResetPluginNativesForTesting();
        m_OldStateRoot = plat::GetStateRoot();
        plat::SetStateRoot(m_Device.Path());
        m_OldBundle = plat::Bundle::Main().GetPath();
        std::ofstream(m_Bundle / "Info.json") << R"({"CFBundleVersion": "1.2.0"})";
        plat::Bundle::Main().SetPath(m_Bundle.Path());
        UlviBase::DeploymentSettings::LoadFrom(String::NewUtf8(VANTA_TEST_DEPLOYMENT_SETTINGS));
    }
    void TearDown() override
    {
        ResetPluginNativesForTesting();
        plat::SetStateRoot(m_OldStateRoot);
        plat::Bundle::Main().SetPath(m_OldBundle);
        GameFixture::TearDown();
    }
    std::string Db() const { return m_Device.Path() + "/keychain/keychain.db"; }
    static Ref<String> S(const char* text) { return String::NewUtf8(text); }
    // The native call hands over a copy that the caller frees; freeing null is allowed. A missing
    // item becomes "<null>", which keeps it distinct from an item with an empty text.
    static std::string Native(const char* service, const char* key)
    {
        char* copy = plugins::_getPlayerSecret(service, key);
        std::string text = copy != nullptr ? copy : "<null>";
        std::free(copy);
        return text;
    }

    vanta::test::TempDir m_Device, m_Bundle;
    std::string m_OldStateRoot, m_OldBundle;
};

TEST_F(KeychainPluginTest, AFreshDeviceHasNoKeyAndMakesOneUuid)
{
    // The script side answers an empty string for a missing item, where the native call answers
    // null.
    EXPECT_EQ(UtilityBinding::getPlayerKey()->ToUtf8(), "");
    EXPECT_EQ(UtilityBinding::getPlayerToken(S("abc"))->ToUtf8(), "");
    Ref<String> uuid = UtilityBinding::getUUID();
    ASSERT_TRUE(uuid);
    EXPECT_TRUE(vanta::test::Regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}").Match(uuid->ToUtf8()))
        << uuid->ToUtf8();
    EXPECT_EQ(UtilityBinding::getUUID(), uuid);
    EXPECT_EQ(UtilityBinding::getBundleVersion()->ToUtf8(), "1.2.0");
    EXPECT_EQ(UtilityBinding::get_ServiceName()->ToUtf8(), "tokens");
}

TEST_F(KeychainPluginTest, ItemsOutliveAReinstallation)
{
    const std::string uuid = UtilityBinding::getUUID()->ToUtf8();
    UtilityBinding::storePlayerKey(S("player-7"));
    // The sandbox is wiped, the state root kept, and a new process starts.
    std::filesystem::remove_all(Home());
    std::filesystem::create_directories(Home() + "/Documents");
    // Without this reset the values could come from memory, and the expectations would hold
    // without the file being read.
    ResetPluginNativesForTesting();
    EXPECT_EQ(UtilityBinding::getUUID()->ToUtf8(), uuid);
    EXPECT_EQ(UtilityBinding::getPlayerKey()->ToUtf8(), "player-7");
}

TEST_F(KeychainPluginTest, EqualTextIsNotRewrittenAndOtherTextReplacesTheItem)
{
    plugins::_storePlayerSecret("tokens", "KEY", "first");
    const std::string before = ReadAll(Db());
    plugins::_storePlayerSecret("tokens", "KEY", "first");
    EXPECT_EQ(ReadAll(Db()), before); // every write would use a new nonce
    plugins::_storePlayerSecret("tokens", "KEY", "second");
    EXPECT_NE(ReadAll(Db()), before);
    EXPECT_EQ(Native("tokens", "KEY"), "second");
    // One item: deleting it leaves none.
    plugins::_deletePlayerSecret("tokens", "KEY");
    EXPECT_EQ(Native("tokens", "KEY"), "<null>");
    EXPECT_EQ(Native("tokens", ""), "<null>");
    // A null service or account names the same item as an empty string, as the read with two empty
    // strings shows.
    plugins::_storePlayerSecret(nullptr, nullptr, "x");
    EXPECT_EQ(Native("", ""), "x");
}

TEST_F(KeychainPluginTest, TheThreeTokensAreStoredEncryptedUnderTheirAccounts)
{
    // Three items share the service: the player key under "KEY", the player token under the key's
    // own text "abc", and the session token under "s_abc". The prefix keeps the two tokens of one
    // player from overwriting each other.
    UtilityBinding::storePlayerKey(S("abc"));
    UtilityBinding::storePlayerToken(S("abc"), S("player-token-5150"));
    UtilityBinding::storeSessionToken(S("abc"), S("session-token-8086"));
    EXPECT_EQ(UtilityBinding::getPlayerKey()->ToUtf8(), "abc");
    EXPECT_EQ(UtilityBinding::getPlayerToken(S("abc"))->ToUtf8(), "player-token-5150");
    EXPECT_EQ(UtilityBinding::getSessionToken(S("abc"))->ToUtf8(), "session-token-8086");

    // The native items hold the encrypted texts, the session token under "s_abc".
    const std::string stored = Native("tokens", "s_abc");
    // "<null>" would not contain the token either, so the search below proves something only once
    // an item is known to exist.
    EXPECT_NE(stored, "<null>");
    EXPECT_EQ(stored.find("session-token"), std::string::npos);
    EXPECT_EQ(VantaExtensions::EncryptionExtensions::Decrypt(S(stored.c_str()))->ToUtf8(), "session-token-8086");
    EXPECT_EQ(Native("tokens", "abc").find("player-token"), std::string::npos);

    // Empty and null values keep the old ones.
    UtilityBinding::storePlayerKey(S(""));
    UtilityBinding::storePlayerKey(nullptr);
    EXPECT_EQ(UtilityBinding::getPlayerKey()->ToUtf8(), "abc");

    // No file of the run holds a token or its Base64 form.
    for (const std::filesystem::path& root : {std::filesystem::path(Home()), std::filesystem::path(m_Device.Path())})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        {
            if (!entry.is_regular_file())
                continue;
            // The scan runs while all three items are still stored; after the delete below there
            // would be less to find. The Base64 needles catch a token that was encoded without
            // being encrypted.
            const std::string content = ReadAll(entry.path());
            for (const std::string& needle : {std::string("player-token-5150"), std::string("session-token-8086"),
                                              Base64("player-token-5150"), Base64("session-token-8086")})
                EXPECT_EQ(content.find(needle), std::string::npos) << entry.path() << " holds " << needle;
        }

    UtilityBinding::deletePlayerKey();
    EXPECT_EQ(UtilityBinding::getPlayerKey()->ToUtf8(), "");
}

TEST_F(KeychainPluginTest, AnUnreadableKeychainIsSetAsideAndReadsAsEmpty)
{
    UtilityBinding::storePlayerKey(S("abc"));
    std::string content = ReadAll(Db());
    // XOR with a nonzero mask is certain to change the byte, and the file keeps its length, so the
    // damage has to be noticed from the content. The store above makes the content non-empty,
    // which the index needs.
    content[content.size() / 2] = static_cast<char>(content[content.size() / 2] ^ 0x20);
    std::ofstream(Db(), std::ios::binary | std::ios::trunc) << content;
    vanta::test::LogCapture log;
    EXPECT_EQ(UtilityBinding::getPlayerKey()->ToUtf8(), "");
    EXPECT_TRUE(std::filesystem::exists(Db() + ".corrupt-1"));
    EXPECT_NE(log.ConsoleText().find("cannot be authenticated or read; moved aside"), std::string::npos);
    UtilityBinding::storePlayerKey(S("def"));
    EXPECT_EQ(UtilityBinding::getPlayerKey()->ToUtf8(), "def");
}

TEST_F(KeychainPluginTest, AStoredTextThatDoesNotDecryptFailsTheRead)
{
    // The native call stores the text as given, under the service and account that getPlayerKey
    // reads, and so bypasses the encryption. A missing item reads as empty, but one that is
    // present and cannot be decrypted raises.
    plugins::_storePlayerSecret("tokens", "KEY", "not an encrypted text");
    EXPECT_THROW(UtilityBinding::getPlayerKey(), objrt::Thrown<VantaExtensions::EncryptionException>);
}

TEST_F(KeychainPluginTest, ABundleWithoutAVersionAnswersNull)
{
    std::filesystem::remove(m_Bundle / "Info.json");
    vanta::test::TempDir other;
    plat::Bundle::Main().SetPath(other.Path());
    EXPECT_FALSE(UtilityBinding::getBundleVersion());
}
}
}
