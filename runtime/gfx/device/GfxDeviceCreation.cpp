/*
 * Turns the shell's API value into a device and hands it to the player loop. InitializeGfxDevice
 * picks the type code and flags, CreateGfxDevice branches to the real device or the recording
 * proxy, and the result becomes current before the loop services are installed. Two file-level
 * request variables, written through the setters, steer that choice. The services look the device
 * up through the current-device functions on each call, so they hold no pointer of their own.
 */
#include "runtime/gfx/device/GfxDeviceCreation.h"

#include "runtime/core/files/CommandLine.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/metal/GfxDeviceMetal.h"
#include "runtime/gfx/threaded/GfxDeviceClient.h"
#include "runtime/player/DisplayHooks.h"
#include "runtime/player/PlayerLoop.h"

#include <plat/system.h>

namespace
{
int g_ThreadingRequest = 0;
bool g_DeviceClientRequested = false;

// Renderer codes that may run behind the recording proxy.
constexpr uint32_t kProxyCapableRenderers = 0x7047;

// The range check comes first because shifting a 32-bit value by a negative amount or by 32 or
// more is undefined. Code 6 gives 0x7047 >> 6 = 0x1C1, whose low bit is set, so true; code 8 gives
// 0x70, so false.
bool MayRunBehindProxy(int typeCode)
{
    return typeCode >= 0 && typeCode < 32 && (kProxyCapableRenderers >> typeCode) & 1u;
}
} // namespace

int GfxDeviceTypeForAPI(int apiValue)
{
    switch (apiValue)
    {
        case 2: return kGfxRendererOpenGLES20;
        case 3: return kGfxRendererOpenGLES30;
        case 4: return kGfxRendererMetal;
        default: return kGfxRendererAny;
    }
}

bool InitializeGfxDevice()
{
    g_ThreadingRequest = 0;
    const bool threaded = g_ThreadingRequest == 1 ||
                          (plat::GetProcessorCount() > 1 && IsInteractiveMode() && g_ThreadingRequest != 2);
    uint32_t flags = (threaded ? kGfxCreateThreaded : 0u) | kGfxCreateRealDeviceOnly;

    const GfxShellHooks& hooks = GetGfxShellHooks();
    // Without the hook the value is 0, which maps to kGfxRendererAny. CreateRealGfxDevice has no
    // case for that code, so the device is null and InitializeGfxDevice returns false.
    const int apiValue = hooks.requestedGraphicsAPI ? hooks.requestedGraphicsAPI() : 0;
    const int typeCode = GfxDeviceTypeForAPI(apiValue);
    if (MayRunBehindProxy(typeCode) && g_ThreadingRequest != 0)
        flags &= ~static_cast<uint32_t>(kGfxCreateRealDeviceOnly);
    // The host's request for the threaded recording device (a test aid) outlives the reset above.
    if (g_DeviceClientRequested && (typeCode == kGfxRendererOpenGLES20 || typeCode == kGfxRendererOpenGLES30))
        flags = kGfxCreateThreaded;

    GfxDevice* device = CreateGfxDevice(typeCode, flags, 0, nullptr);
    SetCurrentGfxDevice(device);
    GetGraphicsCaps().ComputeDeferredSupport();
    // A failed attempt leaves the loop's services as they were.
    if (device)
        InstallGfxDeviceLoopServices();
    return device != nullptr;
}

void InstallGfxDeviceLoopServices()
{
    PlayerLoopServices& services = GetPlayerLoopServices();
    // With no device this answers true while the other queries answer false, so the loop sees a
    // missing device as valid and outside a frame.
    services.deviceIsValidState = [] { return !HasGfxDevice() || CurrentGfxDevice().IsValidState(); };
    services.deviceHandleInvalidState = [] { return HasGfxDevice() && CurrentGfxDevice().HandleInvalidState(); };
    services.deviceIsInsideFrame = [] { return HasGfxDevice() && CurrentGfxDevice().IsInsideFrame(); };
    services.deviceBeginFrame = [] {
        if (HasGfxDevice())
            CurrentGfxDevice().BeginFrame();
    };
    services.deviceEndFrame = [] {
        if (HasGfxDevice())
            CurrentGfxDevice().EndFrame();
    };
    services.devicePresentFrame = [] {
        if (!HasGfxDevice())
            return;
        GfxDevice& device = CurrentGfxDevice();
        device.PresentFrame();
        // Behind a threaded recording device the render thread's present only counts
        // the frame; the shell presents here, on the main thread, holding the real
        // device's context once the render thread has drawn the frame.
        if (GfxDeviceClient* client = GetThreadedGfxDeviceClient(device))
        {
            client->AcquireThreadOwnership();
            NotifyShellPresentWithStats();
            client->ReleaseThreadOwnership();
        }
    };
    services.deviceResetFrameStats = [] {
        if (HasGfxDevice())
            CurrentGfxDevice().ResetFrameStats();
    };
}

GfxDevice* CreateGfxDevice(int typeCode, uint32_t flags, int commandBufferSize, void* externalBlock)
{
    // The real-device flag wins over the others: threaded plus real-only is 1 | 4 = 5 and still
    // yields the plain device, while 1 alone goes to the proxy.
    if (flags & kGfxCreateRealDeviceOnly)
        return CreateRealGfxDevice(typeCode);
    return CreateGfxDeviceClient(typeCode, flags, commandBufferSize, externalBlock);
}

GfxDevice* CreateRealGfxDevice(int typeCode)
{
    switch (typeCode)
    {
        case kGfxRendererOpenGLES20: return CreateGLES20Device();
        case kGfxRendererOpenGLES30: return CreateGLES30Device();
        case kGfxRendererMetal: return CreateGfxDeviceMetal();
        default: return nullptr;
    }
}

void SetGfxThreadingRequest(int request)
{
    g_ThreadingRequest = request;
}

int GetGfxThreadingRequest()
{
    return g_ThreadingRequest;
}

void SetGfxDeviceClientRequest(bool threaded)
{
    g_DeviceClientRequested = threaded;
}

bool GetGfxDeviceClientRequest()
{
    return g_DeviceClientRequested;
}
