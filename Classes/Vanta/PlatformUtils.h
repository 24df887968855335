#pragma once
// Small platform services for the engine, its scripts and the shell: folders, the
// no-backup attribute, reachability, the idle timer, the launch storyboard name,
// the system font folders, opening URLs, the monotonic clock, MD5 and the deferred
// script callbacks the player loop runs once per pass. Main thread only.
#include <cstdint>
#include <string>

std::string GetDocumentsPath();
std::string GetLibraryPath();
std::string GetCachesPath();
std::string GetBundlePath();
// 0 on success, -1 on failure.
int SetNoBackupAttribute(const char* path);

enum NetworkReachability
{
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};
// The reachability of a set of platform flags (read: whether the query succeeded).
NetworkReachability ReachabilityForFlags(bool read, uint32_t flags);
NetworkReachability GetInternetReachability();

bool IsIdleTimerEnabled();
void SetIdleTimerEnabled(bool enabled);
// The bundle's "UILaunchStoryboardName" (Info.json), read once; null when absent.
const char* GetLaunchStoryboardName();
// Forgets the name read, so the next call reads the bundle again (tests).
void ResetLaunchStoryboardNameForTests();
// The system font folders under the device's system root, then null.
const char* const* GetSystemFontFolders();
// Sets the device's system root and installs the font system's services over it
// (InstallSystemFontServices).
void SetShellSystemRoot(const std::string& root);
void OpenURL(const char* url);
// Seconds since the first call; never decreases.
double GetMonotonicSeconds();
// MD5 (RFC 1321) of the bytes into 16 bytes; always true.
bool ComputeMD5(const void* data, uint32_t length, unsigned char digest[16]);

// Deferred script callbacks: a request sets a flag; RunDeferredPlatformCallbacks
// (once per player-loop pass, before the fixed-step updates) runs each requested
// callback once, in the order below, and clears its flag.
void RequestDisplaysUpdatedCallback();       // Display.FireDisplaysUpdated
void RequestBannerWasClickedCallback();      // ADBannerView.FireBannerWasClicked
void RequestBannerWasLoadedCallback();       // ADBannerView.FireBannerWasLoaded
void RequestInterstitialWasLoadedCallback(); // ADInterstitialAd.FireInterstitialWasLoaded
void RunDeferredPlatformCallbacks();

// The player's platform hooks (focus loss, called with -1; a level starting to load,
// called with its name; a change of the pause state): nothing to do on this platform,
// the value is handed back.
inline int PlatformHookNoOp(int value)
{
    return value;
}
inline const char* PlatformHookNoOp(const char* value)
{
    return value;
}
inline int PauseStateHookNoOp(int value)
{
    return value;
}
