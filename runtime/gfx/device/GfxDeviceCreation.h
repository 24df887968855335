#pragma once
// Device creation at the shell's graphics start-up: the shell's rendering API becomes
// a device type code, the factory builds the real device and it becomes current.
#include <cstdint>

class GfxDevice;

// Flags of CreateGfxDevice.
enum GfxCreateFlags : uint32_t
{
    kGfxCreateThreaded = 1,        // a recording proxy feeds a worker through the command stream
    kGfxCreateForwardedOption = 2, // passed to real-device creation, which does not use it
    kGfxCreateRealDeviceOnly = 4,  // the real device, no proxy
    kGfxCreateRemoteWorker = 8,    // the proxy's worker lives outside the process
    kGfxCreateNoWorkerThread = 16, // the worker is created without its thread
};

// The device type code of a shell API value (2, 3, 4); 4 (no device) for anything else.
int GfxDeviceTypeForAPI(int apiValue);

// Creates the device of the shell's rendering API and makes it current (even when
// none could be made). True when a device now exists.
bool InitializeGfxDevice();
// The player loop's device services (begin, end and present a frame, the validity
// check, the frame statistics) call the current device; InitializeGfxDevice installs
// them once a device exists.
void InstallGfxDeviceLoopServices();

// The client factory: with kGfxCreateRealDeviceOnly the real device, else a
// recording proxy in front of it (null when the real device cannot be made). The
// command stream has commandBufferSize bytes (0: 8 MB); with an external block it lies
// over that block of commandBufferSize bytes.
GfxDevice* CreateGfxDevice(int typeCode, uint32_t flags, int commandBufferSize, void* externalBlock);
// 8 OpenGL ES 2, 11 OpenGL ES 3, 16 Metal; null for any other code.
GfxDevice* CreateRealGfxDevice(int typeCode);

// The process-wide threading request: 0 none, 1 threaded, 2 never threaded.
// InitializeGfxDevice resets it to 0.
void SetGfxThreadingRequest(int request);
int GetGfxThreadingRequest();

// Puts the threaded recording device in front of the real one at the next
// InitializeGfxDevice (the host's test aid; the threading request above does not
// reach it). Kept until changed.
void SetGfxDeviceClientRequest(bool threaded);
bool GetGfxDeviceClientRequest();
