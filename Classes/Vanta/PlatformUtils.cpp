/*
 * Answers the engine's small platform questions, mostly by forwarding to the plat layer. Beyond
 * that it keeps three pieces of state in unlocked globals: the launch storyboard name, the font
 * folder table and the flags of deferred script callbacks. The first two are filled on first use
 * and handed out as pointers into this state, so a reset or a new system root affects pointers
 * given out earlier. Callback requests only set a flag, and a later run calls the scripts.
 */
#include "Classes/Vanta/PlatformUtils.h"

#include "Classes/PlayerEntry.h"
#include "Classes/Vanta/SystemFontCatalogue.h"
#include "plat/app.h"
#include "plat/bundle.h"
#include "plat/clock.h"
#include "plat/profile.h"
#include "plat/sandbox.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace
{
// Separate from the name, so that an absent entry is remembered too and the bundle is not asked
// again.
bool g_StoryboardRead = false;
char* g_StoryboardName = nullptr;
std::string g_SystemRoot;
// Owns the characters that g_FontFolders points to; changing a text can invalidate its pointer.
std::string g_FontFolderTexts[4];
const char* g_FontFolders[5] = {};
unsigned char g_DeferredFlags[4] = {};

struct DeferredCallback
{
    const char* className;
    const char* methodName;
};
// The index ties each entry to its flag in g_DeferredFlags and sets the running order, so the
// request functions must change along with any reordering.
const DeferredCallback kDeferredCallbacks[4] = {
    {"Display", "FireDisplaysUpdated"},
    {"ADBannerView", "FireBannerWasClicked"},
    {"ADBannerView", "FireBannerWasLoaded"},
    {"ADInterstitialAd", "FireInterstitialWasLoaded"},
};
} // namespace

std::string GetDocumentsPath()
{
    return plat::GetDocumentsDirectory();
}

std::string GetLibraryPath()
{
    return plat::GetLibraryDirectory();
}

std::string GetCachesPath()
{
    return plat::GetCachesDirectory();
}

std::string GetBundlePath()
{
    return plat::Bundle::Main().GetPath();
}

int SetNoBackupAttribute(const char* path)
{
    return plat::SetNoBackupAttribute(path);
}

NetworkReachability ReachabilityForFlags(bool read, uint32_t flags)
{
    if (!read || !(flags & plat::DeviceProfile::kReachable))
        return NotReachable;
    // A connection still to be made counts as unreachable, except over the carrier network.
    // Reachable with connection required gives NotReachable; adding the WWAN flag gives
    // ReachableViaCarrierDataNetwork.
    if ((flags & plat::DeviceProfile::kConnectionRequired) && !(flags & plat::DeviceProfile::kIsWWAN))
        return NotReachable;
    if (flags & plat::DeviceProfile::kIsWWAN)
        return ReachableViaCarrierDataNetwork;
    return ReachableViaLocalAreaNetwork;
}

NetworkReachability GetInternetReachability()
{
    return ReachabilityForFlags(true, plat::CurrentProfile().reachabilityFlags);
}

bool IsIdleTimerEnabled()
{
    return !plat::Application::Shared().IsIdleTimerDisabled();
}

void SetIdleTimerEnabled(bool enabled)
{
    plat::Application::Shared().SetIdleTimerDisabled(!enabled);
}

const char* GetLaunchStoryboardName()
{
    if (!g_StoryboardRead)
    {
        g_StoryboardRead = true;
        // The optional's string ends with this statement, so the name is duplicated to outlive it.
        if (std::optional<std::string> name = plat::Bundle::Main().InfoString("UILaunchStoryboardName"))
            g_StoryboardName = strdup(name->c_str());
    }
    return g_StoryboardName;
}

void ResetLaunchStoryboardNameForTests()
{
    g_StoryboardRead = false;
    // Pointers returned earlier by GetLaunchStoryboardName are invalid from here on. Freeing null
    // is allowed, so a reset before the first read works.
    std::free(g_StoryboardName);
    g_StoryboardName = nullptr;
}

void SetShellSystemRoot(const std::string& root)
{
    g_SystemRoot = root;
    // An empty first entry marks the table as out of date. It is cleared before the services are
    // installed, so a lookup from then on uses the new root.
    g_FontFolders[0] = nullptr;
    // The font system finds the device's fonts under this root.
    InstallSystemFontServices();
}

const char* const* GetSystemFontFolders()
{
    // The first entry doubles as the "already built" mark, so the texts are built once per root.
    if (!g_FontFolders[0])
    {
        const char* names[4] = {"Cache", "AppFonts", "Core", "Extra"};
        for (int i = 0; i < 4; ++i)
        {
            g_FontFolderTexts[i] = g_SystemRoot + "/System/Library/Fonts/" + names[i];
            g_FontFolders[i] = g_FontFolderTexts[i].c_str();
        }
        g_FontFolders[4] = nullptr;
    }
    return g_FontFolders;
}

void OpenURL(const char* url)
{
    plat::Application::Shared().OpenURL(url ? url : "");
}

double GetMonotonicSeconds()
{
    return plat::Clock::GetMonotonicSeconds();
}

bool ComputeMD5(const void* data, uint32_t length, unsigned char digest[16])
{
    unsigned int size = 0;
    // With length 0 the data may be null, so a valid pointer to an empty text is passed instead.
    EVP_Digest(length ? data : "", length, digest, &size, EVP_md5(), nullptr);
    return true;
}

void RequestDisplaysUpdatedCallback()
{
    // Setting a flag instead of counting merges repeated requests into one call.
    g_DeferredFlags[0] = 1;
}

void RequestBannerWasClickedCallback()
{
    g_DeferredFlags[1] = 1;
}

void RequestBannerWasLoadedCallback()
{
    g_DeferredFlags[2] = 1;
}

void RequestInterstitialWasLoadedCallback()
{
    g_DeferredFlags[3] = 1;
}

void RunDeferredPlatformCallbacks()
{
    auto invoke = GetShellHooks().invokeStaticScriptMethod;
    for (int i = 0; i < 4; ++i)
    {
        if (g_DeferredFlags[i] == 1 && invoke)
            invoke(kDeferredCallbacks[i].className, kDeferredCallbacks[i].methodName);
        // Cleared even when no hook is set, so a request made without one is dropped, not saved
        // for later.
        g_DeferredFlags[i] = 0;
    }
}
