/*
 * Answers questions about the device from the current platform profile and derives further facts
 * from it: the model text gives a generation, and the generation gives a dot density and a scale
 * for the rendering size. Several getters keep their first usable answer in the globals below,
 * with an unset mark that suits the value, while others read the profile on each call. The mapping
 * functions between models, densities, languages and sizes hold no state, so they can be tried
 * with plain values. Nothing here takes a lock, so callers have to stay on one thread.
 */
#include "Classes/Vanta/DeviceInfo.h"

#include "plat/profile.h"
#include "plat/version.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
std::string g_VendorId;
std::string g_AdvertisingId;
bool g_TrackingEnabled = false;
std::string g_DeviceName;
std::string g_SystemName;
std::string g_SystemVersion;
std::string g_Model;
// Zero is also kGenUnknown, so an unrecognised model is not cached and is looked up again on the
// next query.
int g_Generation = 0;
// Negative means not known yet, and it is also what callers get for a generation without a listed
// density.
float g_Dpi = -1.0f;
// -1 lies outside both the table's values and kLanguageUnknown (40), so an unknown language can be
// cached too.
int g_Language = -1;
int g_MemoryMB = 0;
bool (*g_MainDisplaySize)(float*, float*) = nullptr;

struct LanguageCode
{
    const char* code;
    int language;
};

// Searched from the top in both directions, so row order matters where a value repeats: 17 gives
// "he" and not "iw", and 31 gives "hr" although "sr" maps to it as well.
const LanguageCode kLanguageCodeTable[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},
    {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
    {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31},
    {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};

// Reads the digits after a matching prefix on request: "iPad4,10" with "iPad4," gives 10. On a
// mismatch number is left untouched.
bool Prefix(const char* text, const char* prefix, int* number = nullptr)
{
    size_t length = std::strlen(prefix);
    if (std::strncmp(text, prefix, length) != 0)
        return false;
    if (number)
        *number = std::atoi(text + length);
    return true;
}

// Fills an empty cached text from the profile.
const char* Cached(std::string& slot, const std::string& value)
{
    // An empty profile value leaves the slot empty, so the next call tries again. A filled slot is
    // not written again, which keeps the returned pointer valid.
    if (slot.empty())
        slot = value;
    return slot.c_str();
}
} // namespace

// Exact models and narrow prefixes come first and the bare family names last; moved up, "iPhone"
// would swallow the specific iPhone models. The model must not be null.
int GenerationForModel(const char* model)
{
    int n = 0;
    if (std::strcmp(model, "iPhone2,1") == 0)
        return kGeniPhone3GS;
    if (Prefix(model, "iPhone3,"))
        return kGeniPhone4;
    if (Prefix(model, "iPhone4,"))
        return kGeniPhone4S;
    if (Prefix(model, "iPhone5,", &n))
        return n < 3 ? kGeniPhone5 : kGeniPhone5C;
    if (Prefix(model, "iPhone6,"))
        return kGeniPhone5S;
    if (Prefix(model, "iPhone7,2"))
        return kGeniPhone6;
    if (Prefix(model, "iPhone7,1"))
        return kGeniPhone6Plus;
    if (std::strcmp(model, "iPod1,1") == 0)
        return kGeniPodTouch1Gen;
    if (std::strcmp(model, "iPod2,1") == 0)
        return kGeniPodTouch2Gen;
    if (std::strcmp(model, "iPod3,1") == 0)
        return kGeniPodTouch3Gen;
    if (std::strcmp(model, "iPod4,1") == 0)
        return kGeniPodTouch4Gen;
    if (Prefix(model, "iPod5,"))
        return kGeniPodTouch5Gen;
    if (std::strcmp(model, "iPad1,1") == 0)
        return kGeniPad1Gen;
    if (Prefix(model, "iPad2,", &n))
        return n < 5 ? kGeniPad2Gen : kGeniPadMini1Gen;
    if (Prefix(model, "iPad3,", &n))
        return n < 4 ? kGeniPad3Gen : kGeniPad4Gen;
    // Compared as numbers, so "iPad4,10" gives 10 and lands in the last group with "iPad4,7".
    if (Prefix(model, "iPad4,", &n))
        return n < 4 ? kGeniPad5Gen : n <= 6 ? kGeniPadMini2Gen : kGeniPadMini3Gen;
    // Below 3 the model falls through to the family test, so "iPad5,1" becomes kGeniPadUnknown.
    if (Prefix(model, "iPad5,", &n) && n >= 3)
        return kGeniPadAir2;
    if (Prefix(model, "iPhone"))
        return kGeniPhoneUnknown;
    if (Prefix(model, "iPad"))
        return kGeniPadUnknown;
    if (Prefix(model, "iPod"))
        return kGeniPodTouchUnknown;
    return kGenUnknown;
}

float DpiForGeneration(int generation)
{
    switch (generation)
    {
    case kGeniPhone:
    case kGeniPhone3G:
    case kGeniPhone3GS:
    case kGeniPodTouch1Gen:
    case kGeniPodTouch2Gen:
    case kGeniPodTouch3Gen:
    case kGeniPadMini1Gen:
        return 163.0f;
    case kGeniPad1Gen:
    case kGeniPad2Gen:
        return 132.0f;
    case kGeniPhone4:
    case kGeniPodTouch4Gen:
    case kGeniPhone4S:
    case kGeniPhone5:
    case kGeniPodTouch5Gen:
    case kGeniPhone5C:
    case kGeniPhone5S:
    case kGeniPadMini2Gen:
    case kGeniPhone6:
    case kGeniPadMini3Gen:
    // Unrecognised phones and iPods still get a density; kGenUnknown ends in the default.
    case kGeniPhoneUnknown:
    case kGeniPodTouchUnknown:
        return 326.0f;
    case kGeniPad3Gen:
    case kGeniPad4Gen:
    case kGeniPad5Gen:
    case kGeniPadAir2:
    case kGeniPadUnknown:
        return 264.0f;
    case kGeniPhone6Plus:
        return 401.0f;
    default:
        return -1.0f;
    }
}

int SystemLanguageForCode(const char* code)
{
    if (!code || std::strlen(code) < 2)
        return kLanguageUnknown;
    // Two characters decide, so suffixes drop out: "zh-Hans" and "zh-Hant" both give 6.
    for (const LanguageCode& row : kLanguageCodeTable)
        if (std::strncmp(code, row.code, 2) == 0)
            return row.language;
    return kLanguageUnknown;
}

const char* SystemLanguageCode(int language)
{
    for (const LanguageCode& row : kLanguageCodeTable)
        if (row.language == language)
            return row.code;
    return "unknown";
}

// Settings 3 and 4 scale the display by a factor chosen by generation, 5 to 7 give fixed sizes
// whatever the display, and other values keep the display size. Products are truncated: setting 3
// on kGeniPhone5 turns 640 x 1136 into 480 x 852.
void TargetRenderingSizeFor(int targetResolution, int generation, float displayWidth, float displayHeight,
                            int* width, int* height)
{
    float factor = 1.0f;
    switch (targetResolution)
    {
    case 3:
        factor = generation == kGeniPhone4 ? 0.6f : generation == kGeniPad1Gen ? 0.5f : 0.75f;
        break;
    case 4:
        factor = generation == kGeniPhone4 ? 0.8f : generation == kGeniPad1Gen ? 0.75f : 1.0f;
        break;
    case 5:
        *width = 320, *height = 480;
        return;
    case 6:
        *width = 640, *height = 960;
        return;
    case 7:
        *width = 768, *height = 1024;
        return;
    default:
        break;
    }
    *width = static_cast<int>(factor * displayWidth);
    *height = static_cast<int>(factor * displayHeight);
}

void SetMainDisplaySizeProvider(bool (*provider)(float*, float*))
{
    g_MainDisplaySize = provider;
}

void GetTargetRenderingSize(int targetResolution, int* width, int* height)
{
    float w = 0.0f, h = 0.0f;
    // Zeroed again because a failing provider may have written something. The fixed settings still
    // give their sizes then.
    if (!g_MainDisplaySize || !g_MainDisplaySize(&w, &h))
        w = h = 0.0f;
    TargetRenderingSizeFor(targetResolution, GetDeviceGeneration(), w, h, width, height);
}

const char* GetVendorIdentifier()
{
    return Cached(g_VendorId, plat::CurrentProfile().vendorId);
}

// The pointer refers to a shared string that the next call assigns again, so copy the text to keep
// it.
const char* GetAdvertisingIdentifier()
{
    // Read afresh each time: a reset by the user shows on the next call.
    g_AdvertisingId = plat::CurrentProfile().advertisingId;
    return g_AdvertisingId.c_str();
}

bool IsAdvertisingTrackingEnabled()
{
    g_TrackingEnabled = plat::CurrentProfile().trackingEnabled;
    return g_TrackingEnabled;
}

const char* GetDeviceName()
{
    return Cached(g_DeviceName, plat::CurrentProfile().deviceName);
}

const char* GetSystemName()
{
    return Cached(g_SystemName, plat::CurrentProfile().systemName);
}

const char* GetSystemVersion()
{
    return Cached(g_SystemVersion, plat::CurrentProfile().systemVersion);
}

std::string GetOperatingSystemString()
{
    return std::string(GetSystemName()) + " " + GetSystemVersion();
}

const char* GetDeviceModel()
{
    return Cached(g_Model, plat::CurrentProfile().model);
}

int GetDeviceGeneration()
{
    if (g_Generation != 0)
        return g_Generation;
    g_Generation = GenerationForModel(GetDeviceModel());
    return g_Generation;
}

float GetDeviceDPI()
{
    if (g_Dpi >= 0.0f)
        return g_Dpi;
    float dpi = DpiForGeneration(GetDeviceGeneration());
    if (dpi >= 0.0f)
        g_Dpi = dpi;
    return g_Dpi;
}

int GetSystemLanguage()
{
    if (g_Language != -1)
        return g_Language;
    // Set before the lookup, so an empty language list is cached as unknown too.
    g_Language = kLanguageUnknown;
    const std::vector<std::string>& languages = plat::CurrentProfile().languages;
    if (!languages.empty())
        g_Language = SystemLanguageForCode(languages[0].c_str());
    return g_Language;
}

int GetProcessorCount()
{
    return plat::CurrentProfile().cpuCount;
}

std::string GetProcessorTypeString()
{
    const std::string& type = plat::CurrentProfile().processorType;
    return type.empty() ? "UNKNOWN" : type;
}

int GetSystemMemorySizeMB()
{
    // A profile that reports 0 is asked again on the next call.
    if (g_MemoryMB == 0)
        g_MemoryMB = plat::CurrentProfile().memoryMB;
    return g_MemoryMB;
}

// Half open, so the ranges "7.0" to "8.0" and "8.0" to "9.0" never both hold for one version.
bool IsSystemVersionInRange(const char* min, const char* max)
{
    std::string version = GetSystemVersion();
    return plat::CompareVersions(version, min) >= 0 && plat::CompareVersions(version, max) < 0;
}
