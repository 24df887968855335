#include "Classes/Vanta/HardwareStats.h"

#include "Classes/Vanta/DeviceInfo.h"
#include "Classes/Vanta/PlatformUtils.h"
#include "plat/bundle.h"
#include "runtime/assets/PlayerSettings.h"
#include "runtime/assets/WWW.h"
#include "runtime/core/files/CommandLine.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/player/BuildSettings.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* kStatsDoneKey = "StatsDone";
constexpr const char* kEngineVersion = "4.6.4p4";
constexpr int kRuntimePlatform = 8;

HardwareStatsSettings g_Settings;
WWW* g_ReportDownload = nullptr;

bool NeedsEncoding(unsigned char c)
{
    return c < 32 || c > 126 || std::strchr("@&;:<>=?\"'/\\!#%+", c) != nullptr;
}
} // namespace

void SetHardwareStatsSettings(const HardwareStatsSettings& settings)
{
    g_Settings = settings;
}

HardwareStatsSettings HardwareStatsSettingsForPlayer()
{
    plat::Bundle& bundle = plat::Bundle::Main();
    HardwareStatsSettings settings;
    settings.endpoint = bundle.InfoString("VantaHardwareStatsURL").value_or("");
    settings.hashPrefix = bundle.InfoString("VantaHardwareStatsHashPrefix").value_or("");
    if (const PlayerSettings* player = GetPlayerSettingsPtr())
    {
        settings.enabled = player->enableHWStatistics;
        settings.applicationIdentifier = player->iPhoneBundleIdentifier;
    }
    return settings;
}

const HardwareStatsSettings& GetHardwareStatsSettings()
{
    return g_Settings;
}

std::string UrlEncodeFormValue(std::string_view value)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(value.size());
    for (char ch : value)
    {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ')
            out += '+';
        else if (NeedsEncoding(c))
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        else
            out += ch;
    }
    return out;
}

std::pair<std::string, std::string> MakeStringPair(const char* name, const char* value)
{
    return {name ? name : "", value ? value : ""};
}

std::string CleanGraphicsVersion(const std::string& version, const std::string& driver)
{
    size_t at = driver.empty() ? std::string::npos : version.find(driver);
    if (at == std::string::npos || at < 2)
        return version;
    std::string cleaned = version;
    cleaned.erase(at - 1, driver.size() + 1);
    return cleaned;
}

int HardwareReportFlags(const HardwareReportValues& values)
{
    int flags = (values.hasBuildSettings ? 2 : 0) | 64 | 128 | 2048;
    if (values.hasDepthTextures)
        flags |= 1 << 24;
    if (values.hasShadowSamplers)
        flags |= 1 << 25;
    return flags;
}

std::string HardwareReportHash(const std::string& hashPrefix, const HardwareReportValues& values)
{
    std::string text = hashPrefix + values.uuid + values.os + values.cpu + values.gfxName + values.gfxVendor +
                       CleanGraphicsVersion(values.gfxVersion, values.gfxDriver);
    unsigned char digest[16] = {};
    ComputeMD5(text.data(), static_cast<uint32_t>(text.size()), digest);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : digest)
    {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

std::string BuildHardwareReportBody(const HardwareReportValues& values, const std::string& hashPrefix)
{
    char screen[64];
    std::snprintf(screen, sizeof(screen), "%u x %u", values.screenWidth, values.screenHeight);
    std::string body;
    body += "os=" + UrlEncodeFormValue(values.os);
    body += "&cpu=" + UrlEncodeFormValue(values.cpu);
    body += "&gfxname=" + UrlEncodeFormValue(values.gfxName);
    body += "&gfxvendor=" + UrlEncodeFormValue(values.gfxVendor);
    body += "&gfxversion=" + UrlEncodeFormValue(CleanGraphicsVersion(values.gfxVersion, values.gfxDriver));
    body += "&gfxdriver=" + UrlEncodeFormValue(values.gfxDriver);
    body += "&cpucount=" + std::to_string(values.cpuCount);
    body += "&ram=" + std::to_string(values.ramMB);
    body += "&vram=" + std::to_string(values.vramMB);
    body += "&screen=" + UrlEncodeFormValue(screen);
    body += "&platform=" + std::to_string(kRuntimePlatform);
    body += "&flags=" + std::to_string(HardwareReportFlags(values) | (1 << 30));
    body += "&hash=" + HardwareReportHash(hashPrefix, values);
    body += "&appId=" + UrlEncodeFormValue(values.appId);
    body += "&uuid=" + values.uuid;
    body += "&model=" + values.model;
    body += "&vanta=" + std::string(kEngineVersion);
    body += "&build=" + values.build;
    return body;
}

HardwareReportValues GatherHardwareReportValues()
{
    HardwareReportValues values;
    values.os = GetOperatingSystemString();
    values.cpu = GetProcessorTypeString();
    if (values.cpu.empty())
        values.cpu = "UNKNOWN";
    const GraphicsCaps& caps = GetGraphicsCaps();
    values.gfxName = caps.rendererName;
    values.gfxVendor = caps.vendorName;
    values.gfxVersion = caps.versionMatchText;
    values.gfxDriver = caps.driverText;
    values.cpuCount = GetProcessorCount();
    values.ramMB = GetSystemMemorySizeMB();
    values.vramMB = static_cast<int>(caps.videoMemoryMB);
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        values.screenWidth = static_cast<unsigned>(screen->GetWidth());
        values.screenHeight = static_cast<unsigned>(screen->GetHeight());
    }
    values.appId = g_Settings.applicationIdentifier;
    const char* uuid = GetVendorIdentifier();
    values.uuid = uuid ? uuid : "";
    const char* model = GetDeviceModel();
    values.model = model ? model : "";
    if (BuildSettings* build = GetBuildSettings())
    {
        values.hasBuildSettings = true;
        values.build = build->GetVersion();
    }
    values.hasDepthTextures = caps.hasNativeDepthTexture;
    values.hasShadowSamplers = caps.hasNativeShadowMap;
    return values;
}

void SendHardwareStatsReport(WWW** slot)
{
    // Without a configured service there is nothing to report to: no mark either.
    if (!IsInteractiveMode() || !g_Settings.enabled || g_Settings.endpoint.empty() ||
        GetBoolPreference(kStatsDoneKey, false))
        return;
    // The mark first: a report that fails later is never attempted again.
    SetBoolPreference(kStatsDoneKey, true);
    std::string body = BuildHardwareReportBody(GatherHardwareReportValues(), g_Settings.hashPrefix);
    WWWHeaders headers;
    headers.insert(MakeStringPair("Content-Type", "application/x-www-form-urlencoded"));
    WWW* download = CreateWWW(g_Settings.endpoint.c_str(), body.data(), static_cast<int>(body.size()), headers, 0,
                              false, 0, 0);
    if (download && slot)
        *slot = download;
    else if (download)
        download->Release();
}

void ReleaseHardwareReportDownload(WWW** slot)
{
    if (slot && *slot)
    {
        (*slot)->Release();
        *slot = nullptr;
    }
}

WWW** GetHardwareReportSlot()
{
    return &g_ReportDownload;
}
