#pragma once
// The hardware statistics report: once per installation, when graphics first start,
// a form describing the device, the system and the graphics hardware is posted to the
// statistics service. Nothing waits for it and its answer is never read; the mark
// "StatsDone" is stored before anything is sent, so it is never attempted twice.
#include <string>
#include <string_view>
#include <utility>

class WWW;

struct HardwareReportValues
{
    std::string os, cpu, gfxName, gfxVendor, gfxVersion, gfxDriver;
    int cpuCount = 0, ramMB = 0, vramMB = 0;
    unsigned screenWidth = 0, screenHeight = 0;
    std::string appId, uuid, model;
    std::string build = "0.0.0";
    bool hasBuildSettings = false;
    bool hasDepthTextures = false, hasShadowSamplers = false;
};

// Where the report goes and the 28-character text put in front of the hashed values
// (configuration, not fixed in the code), whether the project asks for the report and
// the application identifier it carries. The report is sent only when endpoint and
// prefix are set and it is enabled.
struct HardwareStatsSettings
{
    std::string endpoint;
    std::string hashPrefix;
    // The player settings' enableHWStatistics and iPhoneBundleIdentifier.
    bool enabled = false;
    std::string applicationIdentifier;
};
void SetHardwareStatsSettings(const HardwareStatsSettings& settings);
// The player's settings: endpoint and prefix from the bundle's information
// ("VantaHardwareStatsURL", "VantaHardwareStatsHashPrefix"); the switch and the
// application identifier from the player settings (enableHWStatistics,
// iPhoneBundleIdentifier). Without player settings the report is off.
HardwareStatsSettings HardwareStatsSettingsForPlayer();
const HardwareStatsSettings& GetHardwareStatsSettings();

// Form encoding: a blank becomes "+", bytes outside 32..126 and the characters
// @&;:<>=?"'/\!#%+ become "%" and two lowercase hexadecimal digits.
std::string UrlEncodeFormValue(std::string_view value);
// A request header as a pair of owned texts, for the request's header map.
std::pair<std::string, std::string> MakeStringPair(const char* name, const char* value);
// The version text without the driver text (and the blank before it) when the driver
// text is found at position 2 or later.
std::string CleanGraphicsVersion(const std::string& version, const std::string& driver);
// The flags word before bit 30 is added.
int HardwareReportFlags(const HardwareReportValues& values);
// The MD5 of the prefix and the six identifying texts, 32 lowercase hex digits.
std::string HardwareReportHash(const std::string& hashPrefix, const HardwareReportValues& values);
// The 18 fields, in order.
std::string BuildHardwareReportBody(const HardwareReportValues& values, const std::string& hashPrefix);
// The values of this device, its graphics and its build.
HardwareReportValues GatherHardwareReportValues();

// Sends the report when the gate passes (interactive session, enabled, no mark),
// storing the download in *slot. Called once graphics have started.
void SendHardwareStatsReport(WWW** slot);
// Drops the report's download at shutdown.
void ReleaseHardwareReportDownload(WWW** slot);
// The player's slot for the report's download.
WWW** GetHardwareReportSlot();
