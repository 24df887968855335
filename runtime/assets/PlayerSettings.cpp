/*
 * Moves the player options to and from their stored record, repairs loaded values and hands a few
 * of them to the graphics side. One field list serves reading and writing alike, so values from
 * older builds are converted inside that list. CheckConsistency pulls two enumerated values back
 * into range, and PostLoad applies the cursor if a device already exists; InitializeGraphics
 * covers settings that were loaded before it. The colour space is worked out on request from the
 * stored choice and a replaceable device query, which is state shared by the whole process.
 */
#include "runtime/assets/PlayerSettings.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>

namespace
{
// The capability the OpenGL ES devices record from their extensions; Metal records none.
bool DeviceReadsAndWritesSRGB()
{
    return GetGraphicsCapsGLES().hasSRGBReadWrite;
}

// Starts on the default and is never set to null, so GetActiveColorSpace can call it without a
// check.
bool (*g_SRGBReadWrite)() = &DeviceReadsAndWritesSRGB;

constexpr uint32_t kHotspotFlags = 0x200000;
constexpr int kClassTexture2D = 28;
// Transfer order of the aspect entries: 4:3, 5:4, 16:10, 16:9, then Others.
constexpr int kAspectTransferOrder[AspectRatios::kCount] = {1, 2, 3, 4, 0};
// Indexed like `enabled`, not by transfer order: the first entry transferred is index 1, named
// "4:3".
constexpr const char* kAspectNames[AspectRatios::kCount] = {"Others", "4:3", "5:4", "16:10", "16:9"};

// Values of older builds, fixed by every visitor right after the field.
void FixTargetIOSGraphics(int32_t& value)
{
    // Neither 4 nor any other value is changed, so running this again on a fixed field does
    // nothing.
    if (value == 9000)
        value = 4;
}

void FixTargetResolution(int32_t& value)
{
    // The results 0 and 6 are not themselves inputs of the mapping, so a second pass leaves a
    // fixed value alone: 1 becomes 6 and stays 6.
    if (value == 2)
        value = 0;
    else if (value == 1)
        value = 6;
}
} // namespace

template <class TransferFunction>
void AspectRatios::Transfer(TransferFunction& transfer)
{
    // The stored order differs from the array order: enabled[1] to enabled[4] go first and
    // enabled[0] last. Looping from 0 instead would shift every flag in existing records.
    for (int index : kAspectTransferOrder)
        transfer.Transfer(enabled[index], kAspectNames[index]);
    // Five one-byte flags are padded to eight bytes, so the field after them starts on a four-byte
    // boundary.
    transfer.Align();
}

// The order of these calls is the layout of the binary record. Adding, removing or moving a field,
// or an Align, shifts everything behind it, so records already written would be misread.
template <class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    // A single bool precedes a 32-bit value, so three padding bytes are needed here.
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(targetGlesGraphics, "targetGlesGraphics");
    transfer.Transfer(targetIOSGraphics, "targetIOSGraphics");
    // A writing visitor has already emitted the field by now, so an old 9000 goes out as it was
    // and only the object in memory becomes 4. A reading visitor gets 9000 and fixes it at this
    // point.
    FixTargetIOSGraphics(targetIOSGraphics);
    transfer.Transfer(targetResolution, "targetResolution");
    FixTargetResolution(targetResolution);
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    transfer.Transfer(defaultCursor, "defaultCursor");
    transfer.Transfer(cursorHotspot, "cursorHotspot", kHotspotFlags);
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_UseDX11, "m_UseDX11");
    transfer.Transfer(m_Stereoscopic3D, "m_Stereoscopic3D");
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(use24BitDepthBuffer, "use24BitDepthBuffer");
    // Seven bools since the last 32-bit field leave one padding byte.
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    // The stored name has spaces and differs from the member's name; it is the stored one that has
    // to stay as it is.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(enableHWStatistics, "enableHWStatistics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(stripPhysics, "stripPhysics");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(m_ReservedFlag, "m_ReservedFlag");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    // Nineteen one-byte flags are rounded up to twenty bytes.
    transfer.Align();
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11ForceExclusiveMode, "d3d11ForceExclusiveMode");
    transfer.Align();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    // Nested record: AspectRatios::Transfer writes its five flags and its own padding, so no Align
    // is needed here.
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
    transfer.Transfer(metroEnableIndependentInputSource, "metroEnableIndependentInputSource");
    transfer.Transfer(metroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

void PlayerSettings::RegisterClass()
{
    RegisterClassRecordOf<PlayerSettings>("PlayerSettings", false);
}

void PlayerSettings::InitializeClass()
{
    // The old name comes first, then the current one, which has to match the name passed in
    // Transfer for the old field to find its place.
    RegisterRenamedField("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterRenamedField("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

void PlayerSettings::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // Without a device the cursor is left for InitializeGraphics to apply later. Other modes, such
    // as 0 for an object made from code, skip it even when a device exists.
    if ((mode == 1 || mode == 2) && CurrentGfxDevicePtr())
        ApplyDefaultCursor();
}

void PlayerSettings::ApplyDefaultCursor()
{
    // An unresolved reference, or an object of another class such as a mesh, leaves the current
    // cursor as it was.
    Object* texture = ResolveObjectPPtr(defaultCursor.GetInstanceID());
    if (texture && Object::IsDerivedFrom(texture->GetClassID(), kClassTexture2D))
        SetDefaultCursor(texture, cursorHotspot.x, cursorHotspot.y);
}

void PlayerSettings::InitializeGraphics()
{
    // An empty slot or a manager of another class gives null from the cast, and nothing happens.
    if (auto* settings = dynamic_cast<PlayerSettings*>(GetManagerInSlot(kPlayerSettingsSlot)))
        settings->ApplyDefaultCursor();
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Out-of-range values go to the nearest end: 7 becomes 2 and -3 becomes 0.
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 2);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

bool PlayerSettings::GetAutorotationAllowed(int orientation) const
{
    switch (orientation)
    {
    case 0: return allowedAutorotateToPortrait;
    case 1: return allowedAutorotateToPortraitUpsideDown;
    case 2: return allowedAutorotateToLandscapeRight;
    case 3: return allowedAutorotateToLandscapeLeft;
    default:
        // Reported as the engine always has: line 199, no source file.
        LogEngineMessage("orientation out of range", 0, "", 199, kLogError, nullptr, 0);
        return false;
    }
}

int PlayerSettings::GetActiveColorSpace() const
{
    // The stored choice is not overwritten, so a stored 1 reads as 0 while the query says no and
    // as 1 again once it says yes.
    return g_SRGBReadWrite() ? m_ActiveColorSpace : 0;
}

PlayerSettings& GetPlayerSettings()
{
    // Dereferences without a check, so callers that may run before the settings are in their slot
    // need the pointer form.
    return *GetPlayerSettingsPtr();
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return dynamic_cast<PlayerSettings*>(GetManagerInSlot(kPlayerSettingsSlot));
}

void SetSRGBReadWriteQuery(bool (*query)())
{
    g_SRGBReadWrite = query ? query : &DeviceReadsAndWritesSRGB;
}
