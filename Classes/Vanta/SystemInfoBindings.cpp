/*
 * Answers the script-side getters for system, device and graphics facts by handing each call to a
 * shell, platform or graphics query and converting the result to a script type.
 * RegisterSystemInfoBindings ties each function to its full script name, and scripts reach the
 * functions through that table. Graphics answers are read from the shared GraphicsCaps on each
 * call, while the two advertising values are read once and kept for the life of the process.
 */
#include "Classes/Vanta/SystemInfoBindings.h"

#include "Classes/Vanta/DeviceInfo.h"
#include "plat/sandbox.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include <string>

namespace
{
// Returned for any device, as the getter does not look at the model.
constexpr int32_t kDeviceTypeHandheld = 1;

ScriptingString* SystemInfo_get_operatingSystem()
{
    // The text is held in a local so that the pointer and the length passed on come from the same
    // string and stay valid during the call.
    const std::string text = GetOperatingSystemString();
    return ScriptingStringNewWithLength(text.data(), text.size());
}

int32_t SystemInfo_get_systemMemorySize()
{
    return GetSystemMemorySizeMB();
}

int32_t SystemInfo_get_graphicsShaderLevel()
{
    return GetGraphicsCaps().shaderLevel;
}

bool SystemInfo_get_supportsRenderTextures()
{
    return GetGraphicsCaps().hasRenderToTexture;
}

bool SystemInfo_get_supportsImageEffects()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Both conditions are needed: a device that can render to textures but has an
    // npotRenderTextureSupport of 0 reports false.
    return caps.hasRenderToTexture && caps.npotRenderTextureSupport > 0;
}

bool SystemInfo_get_supports3DTextures()
{
    return GetGraphicsCaps().hasVolumeTextures;
}

bool SystemInfo_get_supportsComputeShaders()
{
    return GetGraphicsCaps().hasComputeShaders;
}

// The number comes from script and is used as an array index, so the range check has to stand
// before the table is read. Cast to unsigned, -1 becomes 4294967295 and fails the same single
// comparison as a number that is too large.
bool SystemInfo_SupportsRenderTextureFormat(int32_t format)
{
    // Tested unsigned: negative numbers are no format either.
    if (static_cast<uint32_t>(format) >= static_cast<uint32_t>(GraphicsCaps::kRenderTextureFormatCount))
        ScriptingRaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Without render-to-texture the answer is false for any valid format, whatever the table
    // holds.
    return caps.hasRenderToTexture && caps.supportsRenderTextureFormat[format];
}

ScriptingString* SystemInfo_get_deviceUniqueIdentifier()
{
    // Asked for again on each call, unlike the advertising identifier below, which is kept.
    return ScriptingStringNew(GetVendorIdentifier());
}

ScriptingString* SystemInfo_get_deviceName()
{
    return ScriptingStringNew(GetDeviceName());
}

ScriptingString* SystemInfo_get_deviceModel()
{
    return ScriptingStringNew(GetDeviceModel());
}

int32_t SystemInfo_get_deviceType()
{
    return kDeviceTypeHandheld;
}

// VantaEngine.iPhone

int32_t iPhone_get_generation()
{
    return GetDeviceGeneration();
}

void iPhone_SetNoBackupFlag(ScriptingString* path)
{
    // The converted path is a temporary that lives until the end of this statement, so the pointer
    // is good for the duration of the call and no longer.
    plat::SetNoBackupAttribute(ScriptingStringToUTF8(path).c_str());
}

ScriptingString* iPhone_get_advertisingIdentifier()
{
    // Cached after the first read.
    static const std::string s_Identifier = GetAdvertisingIdentifier();
    // What is cached is the native text; each call still makes a new script string from it.
    return ScriptingStringNew(s_Identifier.c_str());
}

bool iPhone_get_advertisingTrackingEnabled()
{
    // Read on the first call only, so a change of the setting while the process runs is not seen
    // until the next start.
    static const bool s_Enabled = IsAdvertisingTrackingEnabled();
    return s_Enabled;
}
} // namespace

// The names are plain text that the compiler cannot check against the script classes. When a
// function is renamed or its parameters change, the string here and the script declaration must be
// changed with it.
void RegisterSystemInfoBindings()
{
    RegisterInternalCall("VantaEngine.SystemInfo::get_operatingSystem", &SystemInfo_get_operatingSystem);
    RegisterInternalCall("VantaEngine.SystemInfo::get_systemMemorySize", &SystemInfo_get_systemMemorySize);
    RegisterInternalCall("VantaEngine.SystemInfo::get_graphicsShaderLevel", &SystemInfo_get_graphicsShaderLevel);
    RegisterInternalCall("VantaEngine.SystemInfo::get_supportsRenderTextures", &SystemInfo_get_supportsRenderTextures);
    RegisterInternalCall("VantaEngine.SystemInfo::get_supportsImageEffects", &SystemInfo_get_supportsImageEffects);
    RegisterInternalCall("VantaEngine.SystemInfo::get_supports3DTextures", &SystemInfo_get_supports3DTextures);
    RegisterInternalCall("VantaEngine.SystemInfo::get_supportsComputeShaders",
                         &SystemInfo_get_supportsComputeShaders);
    RegisterInternalCall("VantaEngine.SystemInfo::SupportsRenderTextureFormat",
                         &SystemInfo_SupportsRenderTextureFormat);
    RegisterInternalCall("VantaEngine.SystemInfo::get_deviceUniqueIdentifier",
                         &SystemInfo_get_deviceUniqueIdentifier);
    RegisterInternalCall("VantaEngine.SystemInfo::get_deviceName", &SystemInfo_get_deviceName);
    RegisterInternalCall("VantaEngine.SystemInfo::get_deviceModel", &SystemInfo_get_deviceModel);
    RegisterInternalCall("VantaEngine.SystemInfo::get_deviceType", &SystemInfo_get_deviceType);
    RegisterInternalCall("VantaEngine.iPhone::get_generation", &iPhone_get_generation);
    RegisterInternalCall("VantaEngine.iPhone::SetNoBackupFlag", &iPhone_SetNoBackupFlag);
    RegisterInternalCall("VantaEngine.iPhone::get_advertisingIdentifier", &iPhone_get_advertisingIdentifier);
    RegisterInternalCall("VantaEngine.iPhone::get_advertisingTrackingEnabled",
                         &iPhone_get_advertisingTrackingEnabled);
}
