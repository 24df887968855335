/*
 * Checks the platform helpers against fixed expectations: reachability flags, MD5 digests,
 * deferred callbacks, and the services that act on the shared application or the system root.
 * Several of these work on state that outlives a test, so the tests compare with a count taken
 * beforehand or put a hook back. The deferred callbacks are observed through a replacement script
 * hook that records each call as "Class.Method".
 */
#include "Classes/Vanta/PlatformUtils.h"

#include "Classes/PlayerEntry.h"
#include "plat/app.h"
#include "plat/profile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
TEST(PlatformUtilsTest, ReachabilityOfFlags)
{
    const uint32_t R = plat::DeviceProfile::kReachable;
    const uint32_t C = plat::DeviceProfile::kConnectionRequired;
    const uint32_t W = plat::DeviceProfile::kIsWWAN;
    EXPECT_EQ(ReachabilityForFlags(true, R), ReachableViaLocalAreaNetwork);
    EXPECT_EQ(ReachabilityForFlags(true, R | W), ReachableViaCarrierDataNetwork);
    // The next two cases differ only in the WWAN flag, which outweighs a connection still to be
    // made.
    EXPECT_EQ(ReachabilityForFlags(true, R | C), NotReachable);
    EXPECT_EQ(ReachabilityForFlags(true, R | C | W), ReachableViaCarrierDataNetwork);
    // WWAN alone is not enough, as the reachable flag is tested first.
    EXPECT_EQ(ReachabilityForFlags(true, W), NotReachable);
    // A failed query overrides whatever the flags say.
    EXPECT_EQ(ReachabilityForFlags(false, R), NotReachable);
    EXPECT_EQ(GetInternetReachability(), ReachableViaLocalAreaNetwork); // default profile: wifi
}

std::string Hex(const unsigned char* bytes)
{
    std::string text;
    // Room for two hex digits and the terminating null.
    char pair[3];
    for (int i = 0; i < 16; ++i)
    {
        // The zero padding keeps every byte at two digits, so 0x0a becomes "0a" and 16 bytes
        // always give 32 characters.
        std::snprintf(pair, sizeof(pair), "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

TEST(PlatformUtilsTest, MD5OfRfc1321Vectors)
{
    unsigned char digest[16];
    // Null data is accepted together with length 0.
    EXPECT_TRUE(ComputeMD5(nullptr, 0, digest));
    EXPECT_EQ(Hex(digest), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_TRUE(ComputeMD5("abc", 3, digest));
    EXPECT_EQ(Hex(digest), "900150983cd24fb0d6963f7d28e17f72");
    const char* text = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
    // At 80 bytes the input is longer than MD5's 64-byte block, so more than one block is hashed.
    EXPECT_TRUE(ComputeMD5(text, 80, digest));
    EXPECT_EQ(Hex(digest), "57edf4a22be3c955ac49da2e2107b67a");
}

// The hook's lambda captures nothing, so it reaches the record through this function.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

TEST(PlatformUtilsTest, DeferredCallbacksRunOnceInOrder)
{
    GetShellHooks().invokeStaticScriptMethod = [](const char* className, const char* method) {
        Calls().push_back(std::string(className) + "." + method);
    };
    // Requested out of order and with one duplicate, so the expected list shows that table order
    // decides and that repeats merge.
    RequestInterstitialWasLoadedCallback();
    RequestDisplaysUpdatedCallback();
    RequestDisplaysUpdatedCallback();
    RequestBannerWasClickedCallback();
    RunDeferredPlatformCallbacks();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Display.FireDisplaysUpdated", "ADBannerView.FireBannerWasClicked",
                                                 "ADInterstitialAd.FireInterstitialWasLoaded"}));
    Calls().clear();
    // With no new request, this run must find every flag cleared.
    RunDeferredPlatformCallbacks();
    EXPECT_TRUE(Calls().empty());
    RequestBannerWasLoadedCallback();
    RunDeferredPlatformCallbacks();
    EXPECT_EQ(Calls(), std::vector<std::string>{"ADBannerView.FireBannerWasLoaded"});
    Calls().clear();
    // The hooks are shared, so the recorder is removed before other tests run.
    GetShellHooks().invokeStaticScriptMethod = nullptr;
}

TEST(PlatformUtilsTest, IdleTimerFontFoldersAndURLs)
{
    SetIdleTimerEnabled(false);
    EXPECT_FALSE(IsIdleTimerEnabled());
    SetIdleTimerEnabled(true);
    EXPECT_TRUE(IsIdleTimerEnabled());

    // Also drops any folder table built earlier, so the paths below start with this root.
    SetShellSystemRoot("/state/sysroot");
    const char* const* folders = GetSystemFontFolders();
    ASSERT_NE(folders, nullptr);
    EXPECT_STREQ(folders[0], "/state/sysroot/System/Library/Fonts/Cache");
    EXPECT_STREQ(folders[1], "/state/sysroot/System/Library/Fonts/AppFonts");
    EXPECT_STREQ(folders[2], "/state/sysroot/System/Library/Fonts/Core");
    EXPECT_STREQ(folders[3], "/state/sysroot/System/Library/Fonts/Extra");
    EXPECT_EQ(folders[4], nullptr);

    // The application object is shared and may already hold opened URLs, so only the growth is
    // checked: one for the valid URL, none for the malformed text.
    size_t before = plat::Application::Shared().OpenedURLs().size();
    OpenURL("vanta://reward?id=3");
    OpenURL("not a url");
    ASSERT_EQ(plat::Application::Shared().OpenedURLs().size(), before + 1);
    EXPECT_EQ(plat::Application::Shared().OpenedURLs().back(), "vanta://reward?id=3");

    double first = GetMonotonicSeconds();
    // Two readings may be equal, so the check allows that and only rules out going backwards.
    EXPECT_GE(GetMonotonicSeconds(), first);
}
} // namespace
