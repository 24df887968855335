/*
 * Captures the window's pixels on request and stores them as a PNG on a separate thread. A request
 * waits in one global slot until CaptureScreenshotNow reads the frame back, directly or as a
 * larger picture put together from several renders. The image then passes to a job that the store
 * thread owns, while the slot is emptied for the next request. Only one file is written at a time,
 * since a new store first waits for the one before.
 */
#include "runtime/render/Screenshot.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/image/ImageCodecs.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/gfx/texture/TextureSettings.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kCaptureFormat = 4; // RGBA32
constexpr int kStoreFormat = 3;   // RGB24

struct ScreenshotRequest
{
    bool pending = false;
    std::string path;
    int superSize = 0;
    ScreenshotFailureHandler onFailure = nullptr;
};
// There is no queue: a second request made before the capture replaces the first, along with its
// failure handler.
ScreenshotRequest g_Request;

struct StoreJob
{
    std::string path;
    std::unique_ptr<PixelImage> image;
    ScreenshotFailureHandler onFailure = nullptr;
};

// Created on first use and kept for the life of the process, so that joining always meets the same
// thread object.
Thread& StoreThread()
{
    static Thread thread;
    return thread;
}

int StoreScreenshot(void* userData)
{
    // Takes over the pointer released by CaptureScreenshotNow, so the job and its pixels are freed
    // on every way out.
    std::unique_ptr<StoreJob> job(static_cast<StoreJob*>(userData));
    PixelImage& image = *job->image;
    // Drops the alpha channel at unchanged size; done here to keep the conversion off the
    // capturing thread.
    image.ReformatAndResize(image.width, image.height, kStoreFormat, 0);
    if (!WriteImageAsPNGFile(image, job->path))
    {
        ErrorString("Failed to store screen shot");
        // This call comes on the store thread, whereas a failed capture is reported on the thread
        // that captures. A handler has to cope with both.
        if (job->onFailure)
            job->onFailure(job->path, "the file cannot be written");
    }
    return 0;
}

Camera* FindCamera(InstanceID id)
{
    return dynamic_cast<Camera*>(Object::FindByInstanceID(id));
}

Texture* FindTexture(InstanceID id)
{
    return dynamic_cast<Texture*>(Object::FindByInstanceID(id));
}

// Renders the frame factor x factor times, each time with the on-screen cameras'
// projections moved by a fraction of a pixel, and interleaves the tiles: tile (ix, iy)
// gives result pixel (r * factor + iy, c * factor + ix). Textures are sharpened by
// log2(factor) + 1 mip levels and anisotropic filtering is forced to 16 meanwhile;
// every change is undone before returning.
std::unique_ptr<PixelImage> CaptureSuperSized(int x, int y, int w, int h, int factor)
{
    auto result = std::make_unique<PixelImage>(w * factor, h * factor, kCaptureFormat);
    PixelImage tile(w, h, kCaptureFormat);
    CameraRegistry& registry = GetCameraRegistry();

    struct SavedCamera
    {
        InstanceID id;
        Rectf viewport;
    };
    // Cameras and textures are remembered by id, not by pointer, because the renders below may
    // destroy some of them; each later use looks the id up again.
    std::vector<SavedCamera> cameras;
    for (InstanceID id : registry.GetOnscreenCameras())
        if (Camera* camera = FindCamera(id))
            cameras.push_back({id, camera->GetNormalizedViewportRect()});

    struct SavedTexture
    {
        InstanceID id;
        float mipBias;
    };
    std::vector<SavedTexture> textures;
    std::vector<Object*> found;
    Object::FindObjectsOfClass(Texture::kClassID, &found, 0);
    // Negative, towards the larger mip levels: -2 for factor 2 and -3 for factor 4.
    const float sharpen = -1.0f - std::log2(static_cast<float>(factor));
    for (Object* object : found)
    {
        auto* texture = static_cast<Texture*>(object);
        textures.push_back({texture->GetInstanceID(), texture->GetMipMapBias()});
        if (texture->HasMipMap())
            texture->GetSettingsForWriting().m_MipBias += sharpen;
        texture->ApplySettings();
    }

    int savedMinAniso = 0, savedMaxAniso = 0;
    GetAnisoLimits(savedMinAniso, savedMaxAniso);
    SetAnisoLimits(16, 16);

    // The present step runs after the frame ended: the tiles render inside a frame of
    // their own, as the loop's render step does.
    GfxDevice* device = CurrentGfxDevicePtr();
    // Only a frame begun here is ended here; a caller already inside a frame keeps its own.
    const bool ownFrame = device && !device->IsInsideFrame();
    if (ownFrame)
        device->BeginFrame();

    const float size = static_cast<float>(factor);
    for (int iy = 0; iy < factor; ++iy)
    {
        for (int ix = 0; ix < factor; ++ix)
        {
            for (const SavedCamera& saved : cameras)
            {
                Camera* camera = FindCamera(saved.id);
                if (!camera)
                    continue;
                // Starts again from an unshifted projection, or the offsets of successive tiles
                // would add up.
                camera->ResetProjectionMatrix();
                const Rectf pixels = camera->GetPixelRect(true);
                Matrix4x4f projection = camera->GetProjectionMatrix();
                // An offset in pixels, turned into clip units, of which the viewport spans two.
                // With factor 2 and a width of 100, tile 0 gets -0.5 / 50 = -0.01 and tile 1 gets
                // 0.
                const float dx = (static_cast<float>(ix) / size - 0.5f) / (pixels.width / 2.0f);
                const float dy = (static_cast<float>(iy) / size - 0.5f) / (pixels.height / 2.0f);
                // Both branches move the picture the same way. An orthographic w is 1, so the
                // translation column acts directly; in perspective the third column is multiplied
                // by the view z and then divided by w, which is minus z, hence the opposite sign.
                if (camera->GetOrthographic())
                {
                    projection.Get(0, 3) -= dx;
                    projection.Get(1, 3) -= dy;
                }
                else
                {
                    projection.Get(0, 2) += dx;
                    projection.Get(1, 2) += dy;
                }
                camera->SetProjectionMatrix(projection);
            }
            registry.RenderOnscreenCameras();
            // The GUI and the overlay canvases are drawn again for each tile, after the cameras
            // and before the readback, or they would be missing from the result.
            if (void (*repaint)() = GetPlayerLoopServices().guiRepaint)
                repaint();
            GetPlayerLoopHooks().Call(kHookCanvasRenderOverlay);

            if (device)
                device->ReadbackImage(tile, x, y, w, h, 0, 0);
            if (!tile.data || !result->data)
                continue;
            for (int r = 0; r < h; ++r)
            {
                const uint32_t* source = reinterpret_cast<const uint32_t*>(tile.GetRow(r));
                // With factor 2, pixel (row 3, column 5) of tile ix 1, iy 0 lands in row 6, column
                // 11.
                auto* target = reinterpret_cast<uint32_t*>(result->GetRow(r * factor + iy));
                for (int c = 0; c < w; ++c)
                    std::memcpy(target + c * factor + ix, source + c, sizeof(uint32_t));
            }
        }
    }

    if (ownFrame)
        device->EndFrame();

    SetAnisoLimits(savedMinAniso, savedMaxAniso);
    for (const SavedTexture& saved : textures)
    {
        if (Texture* texture = FindTexture(saved.id))
        {
            // Writes back the saved value instead of subtracting the change, which leaves no
            // rounding error.
            texture->GetSettingsForWriting().m_MipBias = saved.mipBias;
            texture->ApplySettings();
        }
    }
    for (const SavedCamera& saved : cameras)
    {
        if (Camera* camera = FindCamera(saved.id))
        {
            camera->SetRect(saved.viewport);
            camera->ResetProjectionMatrix();
        }
    }
    return result;
}
} // namespace

void RequestScreenshot(const std::string& path, int superSize, ScreenshotFailureHandler onFailure)
{
    g_Request.pending = true;
    g_Request.path = path;
    g_Request.superSize = superSize;
    g_Request.onFailure = onFailure;
}

bool IsScreenshotPending()
{
    return g_Request.pending;
}

void CaptureScreenshotNow()
{
    // Cheap when nothing is requested, so it can be called every frame.
    if (!g_Request.pending)
        return;
    // Without the camera registry (graphics not started) there is no window to read.
    const CameraRegistry* registry = GetCameraRegistryPtr();
    const Rectf window = registry ? registry->GetWindowRect() : Rectf();
    const int x = static_cast<int>(window.x), y = static_cast<int>(window.y);
    const int w = static_cast<int>(window.width), h = static_cast<int>(window.height);
    const int factor = g_Request.superSize;

    std::unique_ptr<PixelImage> image;
    if (w > 0 && h > 0)
    {
        // Zero, one and negative factors all mean a plain readback of the frame already drawn.
        if (factor < 2)
        {
            image = std::make_unique<PixelImage>(w, h, kCaptureFormat);
            GfxDevice* device = CurrentGfxDevicePtr();
            if (!device || !device->ReadbackImage(*image, x, y, w, h, 0, 0))
                image.reset();
        }
        else
            image = CaptureSuperSized(x, y, w, h, factor);
    }
    // An empty window, a missing device or registry, and a failed plain readback all arrive here
    // without an image and take the failure branch.
    if (image && image->data)
    {
        auto job = std::make_unique<StoreJob>();
        job->path = g_Request.path;
        job->image = std::move(image);
        job->onFailure = g_Request.onFailure;
        Thread& thread = StoreThread();
        // Waits for the previous store, so a second screenshot soon after the first can hold up
        // this thread until that file is written.
        thread.Join(true);
        thread.Start(&StoreScreenshot, job.release(), 0, -1);
    }
    else
    {
        ErrorString("Failed to capture screen shot");
        if (g_Request.onFailure)
            g_Request.onFailure(g_Request.path, "the frame cannot be read back");
    }
    // Cleared last, because both branches above still read the path and the handler from it.
    g_Request = ScreenshotRequest{};
}

void JoinScreenshotThread()
{
    StoreThread().Join(true);
}

void ResetScreenshotState()
{
    // Joins first, so that no store is still running when the state is reset; a request not yet
    // captured is dropped without calling its handler.
    JoinScreenshotThread();
    g_Request = ScreenshotRequest{};
}
