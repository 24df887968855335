#pragma once
// Device and system facts, answered from the device profile and cached for the
// process on the first successful query. Main thread only.
#include <string>

enum iPhoneGeneration
{
    kGenUnknown = 0,
    kGeniPhone = 1,
    kGeniPhone3G = 2,
    kGeniPhone3GS = 3,
    kGeniPodTouch1Gen = 4,
    kGeniPodTouch2Gen = 5,
    kGeniPodTouch3Gen = 6,
    kGeniPad1Gen = 7,
    kGeniPhone4 = 8,
    kGeniPodTouch4Gen = 9,
    kGeniPad2Gen = 10,
    kGeniPhone4S = 11,
    kGeniPad3Gen = 12,
    kGeniPhone5 = 13,
    kGeniPodTouch5Gen = 14,
    kGeniPadMini1Gen = 15,
    kGeniPad4Gen = 16,
    kGeniPhone5C = 17,
    kGeniPhone5S = 18,
    kGeniPad5Gen = 19,
    kGeniPadMini2Gen = 20,
    kGeniPhone6 = 21,
    kGeniPhone6Plus = 22,
    kGeniPadMini3Gen = 23,
    kGeniPadAir2 = 24,
    kGeniPhoneUnknown = 10001,
    kGeniPadUnknown = 10002,
    kGeniPodTouchUnknown = 10003,
};

enum SystemLanguage
{
    kLanguageUnknown = 40,
};

const char* GetVendorIdentifier();
const char* GetAdvertisingIdentifier();
bool IsAdvertisingTrackingEnabled();
const char* GetDeviceName();
const char* GetSystemName();
const char* GetSystemVersion();
// "<system name> <system version>".
std::string GetOperatingSystemString();
// The hardware model text (for example "iPhone5,2").
const char* GetDeviceModel();
int GetDeviceGeneration();
float GetDeviceDPI();
int GetSystemLanguage();
int GetProcessorCount();
std::string GetProcessorTypeString();
int GetSystemMemorySizeMB();
// True when the system version is not below min and below max (numeric comparison).
bool IsSystemVersionInRange(const char* min, const char* max);

// The device generation for a model text, the dots per inch of a generation (-1 for
// one without a known screen), the system language of a preferred-language code
// (its first two characters), and the rendering size that the player setting
// targetResolution asks for on a display of the given pixel size.
int GenerationForModel(const char* model);
float DpiForGeneration(int generation);
int SystemLanguageForCode(const char* code);
// The first language code of a system language ("en" for English), or "unknown".
const char* SystemLanguageCode(int language);
void TargetRenderingSizeFor(int targetResolution, int generation, float displayWidth, float displayHeight,
                            int* width, int* height);
// With the main display's size, once the display connection exists (0 x 0 before).
void GetTargetRenderingSize(int targetResolution, int* width, int* height);
// Installed by the display connections: the main display's size in pixels.
void SetMainDisplaySizeProvider(bool (*provider)(float* width, float* height));
