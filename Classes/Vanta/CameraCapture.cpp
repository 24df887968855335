/*
 * Runs a platform capture session for one camera, turns each delivered frame into a native texture
 * and passes it, with the owner's user data, to one process-wide hook. Free functions wrap the
 * controller behind an opaque pointer, and a table of them is handed to the engine's camera
 * texture. Creation checks access and sets up the session; start and pause only switch it on and
 * off; stop takes it apart and releases the sampler. Frame size, read-back and the mirrored answer
 * rest on what the last sampled frame left behind.
 */
#include "Classes/Vanta/CameraCapture.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/VantaAppController.h"
#include "plat/media.h"
#include "plat/process.h"
#include "runtime/audio/VideoTexture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Shared by all controllers; the user data passed along tells the receiver whose frame it is.
WebCamFrameArrivedHook g_FrameArrived = nullptr;

struct PresetRow
{
    const char* preset;
    int width;
};
// The order matters: a row wins only when strictly nearer, so a tie goes to the narrower preset. A
// width of 496 is 144 away from both 352 and 640 and gets 352x288.
const PresetRow kPresets[] = {{plat::kCapturePreset352x288, 352},
                              {plat::kCapturePreset640x480, 640},
                              {plat::kCapturePreset1280x720, 1280},
                              {plat::kCapturePreset1920x1080, 1920}};

// The pointer must come from VantaCameraCaptureCreate and not have been destroyed yet.
CameraCaptureController* ControllerOf(void* capture)
{
    return static_cast<CameraCaptureController*>(capture);
}

// A failure that the platform's assertion handler logs; the caller goes on.
void LogCaptureFailure(const char* method, int line, const char* text)
{
    plat::SystemLog("*** Assertion failure in %s, Classes/Vanta/CameraCapture.mm:%d\n%s\n", method, line, text);
}
} // namespace

void SetWebCamFrameArrivedHook(WebCamFrameArrivedHook hook)
{
    g_FrameArrived = hook;
}

int QueryCaptureAuthorization(int mediaKind)
{
    if (mediaKind != 1 && mediaKind != 2)
        return 2;
    const plat::CaptureDevices& devices = plat::CaptureDevices::Get();
    // Without a query to ask, access counts as granted whatever status is stored.
    if (!devices.answersAuthorizationQuery)
        return 1;
    // The platform's numbers differ from the ones returned: its 3 becomes 1 (granted), while its 1
    // and 2 both become 2.
    switch (devices.authorizationStatus)
    {
    case 0:
        return 0;
    case 3:
        return 1;
    default:
        return 2;
    }
}

CameraCaptureController::~CameraCaptureController()
{
    stop();
}

bool CameraCaptureController::initCapture(const std::shared_ptr<plat::CaptureDevice>& device, int width, int height,
                                          float fps)
{
    // Only a refusal stops here; an undetermined answer (0) goes on to make the session.
    if (QueryCaptureAuthorization(1) == 2)
        return false;
    if (!device)
        return false;
    // Device and session are stored first because the two pick functions below read them from the
    // members.
    m_CaptureDevice = device;
    m_CaptureSession = std::make_unique<plat::CaptureSession>();
    m_CaptureSession->SetAlwaysDiscardsLateVideoFrames(true);
    if (device->lockable)
    {
        // A device that is not lockable keeps its own frame rate. With no range to choose, the
        // session gets a shortest frame duration of one over the whole part of fps.
        if (const plat::FrameRateRange* range = pickFrameRateRange(fps))
        {
            // The device gets both limits of the range, not fps itself: 30 asked of a 2-30 range
            // lets it run anywhere between 2 and 30.
            device->activeMinFrameDuration = range->MinFrameDuration();
            device->activeMaxFrameDuration = range->MaxFrameDuration();
        }
        else
            m_CaptureSession->SetMinFrameDuration({1, static_cast<int32_t>(fps)});
    }
    // The handler holds a raw pointer to this controller, which must therefore stay at its address
    // for as long as the session delivers frames.
    m_CaptureSession->SetFrameHandler([this](const plat::SampleBuffer& sample) { captureOutput(sample); });
    m_CaptureSession->SetVideoPixelFormat(plat::kPixelFormat32BGRA);
    m_CaptureSession->SetDevice(device);
    // Must follow SetDevice, since which presets the session can use depends on the device
    // attached to it.
    m_CaptureSession->SetPreset(pickPresetFromWidth(width, height));
    InitVideoSampling(&m_CMVideoSampling);
    m_Width = m_Height = 0;
    return true;
}

std::string CameraCaptureController::pickPresetFromWidth(int width, int)
{
    // Far enough from ordinary widths that the first usable row wins: for width 0 it is 352
    // against 10000.
    int bestWidth = -10000;
    const PresetRow* best = nullptr;
    for (const PresetRow& row : kPresets)
    {
        // An unusable preset leaves bestWidth alone, so later rows compete with the last usable
        // one. Width 1300 passes 352 and 640, takes 1280 at a distance of 20 and keeps it against
        // 1920 at 620.
        if (std::abs(width - row.width) < std::abs(width - bestWidth) && m_CaptureSession &&
            m_CaptureSession->CanSetPreset(row.preset))
        {
            bestWidth = row.width;
            best = &row;
        }
    }
    if (best)
        return best->preset;
    LogCaptureFailure("-[CameraCaptureController pickPresetFromWidth:height:]", 137, "Cannot pick capture preset");
    return plat::kCapturePresetHigh;
}

// The result points into the device's own list, so it holds only while that list is unchanged.
const plat::FrameRateRange* CameraCaptureController::pickFrameRateRange(float fps)
{
    if (!m_CaptureDevice || !m_CaptureDevice->hasActiveFormat)
        return nullptr;
    const std::vector<plat::FrameRateRange>& ranges = m_CaptureDevice->frameRateRanges;
    const plat::FrameRateRange* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const plat::FrameRateRange& range : ranges)
    {
        const float minRate = static_cast<float>(range.minFrameRate);
        const float maxRate = static_cast<float>(range.maxFrameRate);
        // The rate clamped into the range, so the distance is 0 when the range contains it. For
        // 120, range 2-30 gives 30 (90 away) and 1-60 gives 60 (60 away), and the second wins.
        const float candidate = fps > maxRate ? maxRate : fps > minRate ? fps : minRate;
        const float distance = std::fabs(fps - candidate);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = &range;
        }
    }
    if (best)
        return best;
    LogCaptureFailure("-[CameraCaptureController pickFrameRateRange:]", 165, "Cannot pick frame rate range");
    // Reached with an empty list, or with a rate such as NaN that compares as nearer to nothing.
    return ranges.empty() ? nullptr : &ranges.front();
}

void CameraCaptureController::captureOutput(const plat::SampleBuffer& sample)
{
    const uintptr_t texture = SampleVideoFrame(&m_CMVideoSampling, sample, &m_Width, &m_Height);
    // The handle is not tested first, so the hook must cope with 0.
    if (g_FrameArrived)
        g_FrameArrived(texture, m_UserData);
}

void CameraCaptureController::start()
{
    if (m_CaptureSession)
        m_CaptureSession->StartRunning();
}

void CameraCaptureController::pause()
{
    // Session, device and sampler stay, so start can resume and the last frame can still be read.
    if (m_CaptureSession)
        m_CaptureSession->StopRunning();
}

// Runs twice on destruction, once by VantaCameraCaptureDestroy and again by the destructor; the
// second time there is no session left to take apart.
void CameraCaptureController::stop()
{
    if (m_CaptureSession)
    {
        m_CaptureSession->StopRunning();
        m_CaptureSession->RemoveInput();
        m_CaptureSession->RemoveOutput();
    }
    m_CaptureDevice.reset();
    m_CaptureSession.reset();
    // Last, because captureOutput writes into the sampler for as long as the session runs.
    ReleaseVideoSampling(&m_CMVideoSampling);
}

int CameraRotationDegrees(int contentOrientation, bool frontFacing)
{
    // The camera's side matters only for orientations 3 and 4, where front and back swap 0 and
    // 180.
    switch (contentOrientation)
    {
    case 1:
        return 90;
    case 2:
        return 270;
    case 3:
        return frontFacing ? 180 : 0;
    case 4:
        return frontFacing ? 0 : 180;
    default:
        ShellAssertionFailure("VantaCameraCaptureVideoRotationDeg", "Classes/Vanta/CameraCapture.mm", 0,
                              "false && \"bad orientation returned from VantaCurrentOrientation()\"");
    }
}

void VantaCameraCaptureListDevices(void* userData, CameraCaptureListCallback callback)
{
    for (const std::shared_ptr<plat::CaptureDevice>& device : plat::CaptureDevices::Get().Devices())
        callback(userData, device->name.c_str(), device->position == 2);
}

void* VantaCameraCaptureCreate(int deviceIndex, int width, int height, int fps, void* userData)
{
    std::vector<std::shared_ptr<plat::CaptureDevice>>& devices = plat::CaptureDevices::Get().Devices();
    // The index counts in the order VantaCameraCaptureListDevices reports. Negative values are
    // caught before the cast, which would turn them into huge ones.
    if (deviceIndex < 0 || static_cast<size_t>(deviceIndex) >= devices.size())
        return nullptr;
    auto controller = std::make_unique<CameraCaptureController>();
    if (!controller->initCapture(devices[static_cast<size_t>(deviceIndex)], width, height, static_cast<float>(fps)))
        return nullptr;
    controller->m_UserData = userData;
    // The caller owns the controller from here and gives it back through
    // VantaCameraCaptureDestroy; on the failure path above the unique_ptr frees it.
    return controller.release();
}

void VantaCameraCaptureStart(void* capture)
{
    ControllerOf(capture)->start();
}

void VantaCameraCapturePause(void* capture)
{
    ControllerOf(capture)->pause();
}

void VantaCameraCaptureDestroy(void* capture)
{
    CameraCaptureController* controller = ControllerOf(capture);
    controller->stop();
    delete controller;
}

void VantaCameraCaptureFrameSize(void* capture, int* width, int* height)
{
    *width = static_cast<int>(ControllerOf(capture)->m_Width);
    *height = static_cast<int>(ControllerOf(capture)->m_Height);
}

void VantaCameraCaptureReadToMemory(void* capture, void* destination, int width, int height)
{
    CameraCaptureController* controller = ControllerOf(capture);
    if (static_cast<uint32_t>(width) != controller->m_Width || static_cast<uint32_t>(height) != controller->m_Height)
        ShellAssertionFailure("VantaCameraCaptureReadToMemory", "Classes/Vanta/CameraCapture.mm", 0,
                              "w == controller->_width && h == controller->_height");
    const CVPixelBufferRef& image = controller->m_CMVideoSampling.cvImageBuffer;
    // Before the first frame there is no image, and the destination is left untouched.
    if (!image || width <= 0 || height <= 0)
        return;
    // The image's rows may be longer than width * 4, so the copy keeps the source stride. The
    // buffer is locked only for this one copy; the rows are turned over afterwards.
    const size_t bytesPerRow = image->BytesPerRow();
    std::vector<uint8_t> copy(bytesPerRow * static_cast<size_t>(height));
    image->LockBaseAddress();
    std::memcpy(copy.data(), image->BaseAddress(), copy.size());
    image->UnlockBaseAddress();
    // Bottom row first, rows packed tightly.
    const size_t rowBytes = static_cast<size_t>(width) * 4u;
    auto* out = static_cast<uint8_t*>(destination);
    // For height 288, output row 0 comes from source row 287 and output row 287 from source row 0.
    // The destination needs width * height * 4 bytes.
    for (int y = 0; y < height; ++y)
        std::memcpy(out + rowBytes * static_cast<size_t>(y),
                    copy.data() + bytesPerRow * static_cast<size_t>(height - 1 - y), rowBytes);
}

int VantaCameraCaptureVideoRotationDeg(void* capture)
{
    const std::shared_ptr<plat::CaptureDevice>& device = ControllerOf(capture)->captureDevice();
    // With no device, as after stop, the camera counts as a back one.
    return CameraRotationDegrees(VantaCurrentOrientation(), device && device->position == 2);
}

bool VantaCameraCaptureIsMirrored(void* capture)
{
    return CVTextureIsFlipped(ControllerOf(capture)->m_CMVideoSampling.cvTextureCacheTexture);
}

void InstallWebCamCaptureHooks()
{
    // Static, so the address handed over stays valid for the whole run. The entries are matched by
    // position and must keep the order of the struct's fields.
    static const WebCamCaptureHooks hooks{
        &VantaCameraCaptureListDevices,
        &VantaCameraCaptureCreate,
        &VantaCameraCaptureStart,
        &VantaCameraCapturePause,
        &VantaCameraCaptureDestroy,
        &VantaCameraCaptureFrameSize,
        &VantaCameraCaptureReadToMemory,
        &VantaCameraCaptureVideoRotationDeg,
        &VantaCameraCaptureIsMirrored,
        [] { return VantaSelectedRenderingAPI() == apiMetal; },
        [] { return true; },
    };
    SetWebCamCaptureHooks(&hooks);
    SetWebCamFrameArrivedHook(&WebCamTexture::FrameArrived);
}
