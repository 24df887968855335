#pragma once
// Camera capture for the engine's camera texture: one capture session over one device,
// each frame turned into a texture by the video frame sampler and handed to the
// camera texture through the frame hook. Main thread only.
#include "Classes/Vanta/CMVideoSampling.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plat
{
struct CaptureDevice;
struct FrameRateRange;
class CaptureSession;
}

class CameraCaptureController
{
public:
    CameraCaptureController() = default;
    ~CameraCaptureController();
    CameraCaptureController(const CameraCaptureController&) = delete;
    CameraCaptureController& operator=(const CameraCaptureController&) = delete;

    bool initCapture(const std::shared_ptr<plat::CaptureDevice>& device, int width, int height, float fps);
    void captureOutput(const plat::SampleBuffer& sample);
    void start();
    void pause();
    void stop();
    // The preset nearest the width among those the session can use (ties keep the
    // earlier); the high preset, logged, when none can be used.
    std::string pickPresetFromWidth(int width, int height);
    // The active format's range nearest the rate; null without an active format.
    const plat::FrameRateRange* pickFrameRateRange(float fps);

    const std::shared_ptr<plat::CaptureDevice>& captureDevice() const { return m_CaptureDevice; }
    plat::CaptureSession* captureSession() const { return m_CaptureSession.get(); }

    CMVideoSampling m_CMVideoSampling;
    void* m_UserData = nullptr;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;

private:
    std::shared_ptr<plat::CaptureDevice> m_CaptureDevice;
    std::unique_ptr<plat::CaptureSession> m_CaptureSession;
};

// The engine's camera texture receives each frame's texture through this hook
// (installed by the camera texture; tests record it). Null: frames go nowhere.
using WebCamFrameArrivedHook = void (*)(uintptr_t nativeTexture, void* userData);
void SetWebCamFrameArrivedHook(WebCamFrameArrivedHook hook);

// Hands the camera texture of the engine these entry points and the frame hook.
void InstallWebCamCaptureHooks();

// Camera access: 0 not determined, 1 granted, 2 denied or restricted (and any media
// kind other than 1 video or 2 audio).
int QueryCaptureAuthorization(int mediaKind);
// Degrees the captured picture is turned for a content orientation 1..4.
int CameraRotationDegrees(int contentOrientation, bool frontFacing);

// The camera texture's entry points.
using CameraCaptureListCallback = void (*)(void* userData, const char* name, bool frontFacing);
void VantaCameraCaptureListDevices(void* userData, CameraCaptureListCallback callback);
void* VantaCameraCaptureCreate(int deviceIndex, int width, int height, int fps, void* userData);
void VantaCameraCaptureStart(void* capture);
void VantaCameraCapturePause(void* capture);
void VantaCameraCaptureDestroy(void* capture);
void VantaCameraCaptureFrameSize(void* capture, int* width, int* height);
void VantaCameraCaptureReadToMemory(void* capture, void* destination, int width, int height);
int VantaCameraCaptureVideoRotationDeg(void* capture);
bool VantaCameraCaptureIsMirrored(void* capture);
