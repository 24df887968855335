/*
 * Keeps a moving picture's pixels in memory and in a device texture, and takes camera frames into
 * both. In the base class AllocateImage sets the sizes, allocates the image and creates the device
 * texture; after a source has written pixels, UploadImage sends them. A camera works the other way
 * round: Play opens a capture, FrameArrived notes a native texture on the capture thread,
 * UpdateFrame puts it behind the texture id on the main thread, and GetImage copies the pixels to
 * memory only on request. The two threads meet only in the capture record, which must exist from
 * before the capture opens until after it closes.
 */
#include "runtime/audio/VideoTexture.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/metal/MetalTextures.h"
#include "runtime/objects/ClassRegistration.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Borrowed, not owned: the pointer is kept as it is, so the record must stay alive while
// installed. Null means there is no camera layer.
const WebCamCaptureHooks* g_CaptureHooks = nullptr;

// 100 gives 128, 64 stays 64, and zero or a negative value gives 1. The cap at 1 << 30 keeps the
// shift from overflowing, so a larger value gets a result below itself.
int NextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

void FillPixels(uint32_t* pixels, size_t count)
{
    // Sets whole 32-bit pixels to the integer 255, not each byte.
    std::fill(pixels, pixels + count, 255u);
}
} // namespace

void SetWebCamCaptureHooks(const WebCamCaptureHooks* hooks)
{
    // While a capture is started, most of its methods call through this pointer without a check,
    // so do not swap or clear the hooks then. The destructor alone checks both the record and its
    // close hook.
    g_CaptureHooks = hooks;
}

const WebCamCaptureHooks* GetWebCamCaptureHooks()
{
    return g_CaptureHooks;
}

// ---------------------------------------------------------------------------
// BaseVideoTexture

BaseVideoTexture::BaseVideoTexture(MemoryLabel label, int mode) : Texture(label, mode)
{
    // The list holds raw pointers, so the destructor must take this entry out again.
    VideoTextureList().push_back(this);
}

BaseVideoTexture::~BaseVideoTexture()
{
    FreeImage();
    std::vector<VideoTextureListEntry*>& list = VideoTextureList();
    list.erase(std::remove(list.begin(), list.end(), static_cast<VideoTextureListEntry*>(this)), list.end());
    // The texture may outlive the device, in which case there is nothing to delete.
    if (GfxDevice* device = CurrentGfxDevicePtr())
        device->DeleteTexture(GetTextureID());
}

void BaseVideoTexture::AllocateImage(int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
    const bool npot = GetGraphicsCaps().npotTextureSupport != 0;
    textureWidth = npot ? width : NextPowerOfTwo(width);
    textureHeight = npot ? height : NextPowerOfTwo(height);
    // When the texture is larger than the picture, one extra column and row are kept for a copy of
    // the picture's edge, so bilinear filtering there does not blend in unused pixels. A width of
    // 100 in a 128 texture pads to 101; a width of 128 needs no padding.
    paddedWidth = width >= textureWidth ? textureWidth : width + 1;
    paddedHeight = height >= textureHeight ? textureHeight : height + 1;

    if (readable)
    {
        FreeImage();
        // A refused size returns after the sizes were set and the old image was freed: the image
        // stays null and no device texture is created for it.
        if (paddedHeight == std::numeric_limits<int32_t>::max() || paddedHeight < 0 || paddedWidth < 0)
        {
            ErrorString("integer overflow in addition");
            return;
        }
        // One row more than the image is allocated, in front of it.
        const uint64_t rows = static_cast<uint64_t>(paddedHeight) + 1;
        const uint64_t pixels = static_cast<uint64_t>(paddedWidth) * rows;
        // The sums are done in 64 bits, and both the pixel count and the byte count must fit in
        // 32. 70000 x 70000 comes to 4,900,070,000 pixels with the extra row, above the limit of
        // 4,294,967,295.
        if (pixels > std::numeric_limits<uint32_t>::max() || pixels * 4 > std::numeric_limits<uint32_t>::max())
        {
            ErrorString("integer overflow in multiplication");
            return;
        }
        auto* block = static_cast<uint32_t*>(
            AllocateWithLabel(static_cast<size_t>(pixels) * 4, 16, GetMemoryLabel(), 0, __FILE__, __LINE__));
        imageBlock = block;
        // For 100 x 50 padded to 101 x 51 the block is 101 x 52 pixels, or 21008 bytes, and the
        // image starts 101 pixels in. The fill below leaves the row in front unset.
        image = block + paddedWidth;
        FillPixels(image, static_cast<size_t>(paddedWidth) * static_cast<size_t>(paddedHeight));
    }
    // False because the new image holds no frame yet. An unreadable texture also gets here, but
    // then just its sampler and UV scale are set.
    CreateGfxTexture(false);
}

bool BaseVideoTexture::ExtractImage(PixelImageRef& destination, int) const
{
    if (!image || !destination.data)
        return false;
    // The source's row step is the padded width, so the padding column is passed over. This reads
    // the image directly and not through GetImage, so a camera frame that has not been read yet is
    // not fetched.
    BlitPixelImage(destination, PixelImageRef(width, height, paddedWidth * 4, GetImageFormat(), image), 2);
    return true;
}

void BaseVideoTexture::FreeImage()
{
    // The block is what was allocated; image points one row into it and must not be freed.
    // Clearing both pointers makes a second call do nothing.
    if (imageBlock)
        FreeWithLabel(imageBlock, GetMemoryLabel());
    imageBlock = nullptr;
    image = nullptr;
}

void BaseVideoTexture::SetSampler(TextureColorSpace colorSpace)
{
    if (GfxDevice* device = CurrentGfxDevicePtr())
        device->SetTextureParams(GetTextureID(), kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false, colorSpace);
}

void BaseVideoTexture::CreateGfxTexture(bool uploadImage)
{
    if (readable)
    {
        // With equal sizes the image already has the device texture's layout and goes up whole,
        // whatever uploadImage says. Otherwise the full texture is created from a filled scratch
        // buffer, since the image is too small for it, and the picture is laid over its corner on
        // request.
        if (paddedWidth == textureWidth && paddedHeight == textureHeight)
            UploadFullTexture(image);
        else
        {
            std::vector<uint32_t> scratch(static_cast<size_t>(textureWidth) * static_cast<size_t>(textureHeight), 255u);
            UploadFullTexture(scratch.data());
            if (uploadImage)
                UploadImage();
        }
        updatedThisFrame = true;
    }
    // This has to follow the upload, which deletes the texture and creates it again.
    SetSampler(GetSamplingColorSpace());
    // The scale is the share of the texture that the picture covers: 100 of 128 gives 0.78125. The
    // padding is left out.
    SetUVScale(static_cast<float>(width) / static_cast<float>(textureWidth),
               static_cast<float>(height) / static_cast<float>(textureHeight));
    NotifyUVScaleChanged();
}

void BaseVideoTexture::UploadFullTexture(const uint32_t* pixels)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    device->DeleteTexture(GetTextureID());
    const int bytes = textureWidth * textureHeight * 4;
    device->UploadTexture2D(GetTextureID(), kTexDim2D, reinterpret_cast<const uint8_t*>(pixels), bytes, textureWidth,
                            textureHeight, static_cast<TextureFormat>(GetImageFormat()), 1, 0, 0,
                            static_cast<TextureUsageMode>(m_UsageMode), GetSamplingColorSpace());
    InsertTextureIDMap(GetTextureID(), this);
}

void BaseVideoTexture::UploadImage()
{
    if (!image)
    {
        // Without an image, an unreadable texture counts as updated because its pixels do not come
        // from here; a readable one has nothing to show.
        updatedThisFrame = !readable;
        return;
    }
    const size_t stride = static_cast<size_t>(paddedWidth);
    // The row is copied before the column, because the column loop also runs over the new row and
    // so fills the corner. A 3 x 3 picture ending in 20 21 22 gets a fourth row 20 21 22, and then
    // 22 at the end of it.
    if (height < paddedHeight && height > 0)
        std::memcpy(image + stride * static_cast<size_t>(height), image + stride * static_cast<size_t>(height - 1),
                    static_cast<size_t>(width) * 4);
    if (width < paddedWidth && width > 0)
        for (int row = 0; row < paddedHeight; ++row)
            image[stride * static_cast<size_t>(row) + static_cast<size_t>(width)] =
                image[stride * static_cast<size_t>(row) + static_cast<size_t>(width - 1)];
    // Replaces just the padded rectangle at the texture's corner, so CreateGfxTexture must have
    // made the full texture first.
    if (GfxDevice* device = CurrentGfxDevicePtr())
        device->UploadTextureSubData2D(GetTextureID(), reinterpret_cast<const uint8_t*>(image),
                                       paddedWidth * paddedHeight * 4, 0, 0, 0, paddedWidth, paddedHeight,
                                       static_cast<TextureFormat>(GetImageFormat()), GetSamplingColorSpace());
    updatedThisFrame = true;
}

// ---------------------------------------------------------------------------
// WebCamTexture

WebCamTexture::WebCamTexture(MemoryLabel label, int mode) : BaseWebCamTexture(label, mode)
{
}

WebCamTexture::~WebCamTexture()
{
    // The hooks may have been removed before the object is destroyed, so they are checked here.
    // Closing comes before the delete because the capture holds the record as its user data.
    if (captureStarted && g_CaptureHooks && g_CaptureHooks->close)
        g_CaptureHooks->close(capture->captureHandle);
    delete capture;
    capture = nullptr;
}

void WebCamTexture::RegisterClass()
{
    RegisterClassRecordOf<WebCamTexture>("WebCamTexture", false);
}

int WebCamTexture::FindDevice()
{
    struct Entry
    {
        std::string name;
        bool frontFacing;
    };
    std::vector<Entry> devices;
    // The callback is a plain function pointer, so the list travels through the user data. It is a
    // local, so the hook must report its devices before it returns.
    if (g_CaptureHooks && g_CaptureHooks->listDevices)
        g_CaptureHooks->listDevices(&devices, [](void* userData, const char* name, bool frontFacing) {
            auto& list = *static_cast<std::vector<Entry>*>(userData);
            std::string unique = name ? name : "";
            auto taken = [&list](const std::string& candidate) {
                return std::any_of(list.begin(), list.end(),
                                   [&candidate](const Entry& entry) { return entry.name == candidate; });
            };
            // Each attempt adds to the last candidate instead of starting again from the name:
            // three devices called "X" become "X", "X 1" and "X 1 2". The name grows every time,
            // so the loop ends.
            for (int attempt = 1; taken(unique); ++attempt)
                unique += " " + std::to_string(attempt);
            list.push_back(Entry{unique, frontFacing});
        });
    // A requested name is checked first, so a missing one gives this error even when there are no
    // devices at all.
    if (!deviceName.empty())
    {
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].name == deviceName)
                return static_cast<int>(i);
        ErrorString(("Cannot find webcam device " + deviceName + ".").c_str());
        return -1;
    }
    if (devices.empty())
    {
        ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by "
                    "other applications (like Skype).");
        return -1;
    }
    return 0;
}

void WebCamTexture::StartCapture()
{
    readable = false;
    const int index = FindDevice();
    if (index == -1)
        return;
    // Made before the open call, which passes it on as the user data for frames. Play gets here
    // only while no capture is started.
    capture = new CaptureRecord();
    capture->textureId = GetTextureID();
    if (g_CaptureHooks && g_CaptureHooks->open)
        capture->captureHandle =
            g_CaptureHooks->open(index, requestedWidth, requestedHeight, requestedFPS, capture);
    captureStarted = capture->captureHandle != nullptr;
    if (!captureStarted)
    {
        // Nothing was opened, so Stop skips the close hook and just deletes the record. Play still
        // marks the texture as playing afterwards.
        Stop();
        return;
    }
    // Under Metal the texture id shows a 4 x 4 placeholder until the first frame's
    // texture takes its place.
    if (g_CaptureHooks->rendersWithMetal && g_CaptureHooks->rendersWithMetal())
        BindPlaceholderTextureMetal(GetTextureID());
}

void WebCamTexture::FrameArrived(uintptr_t nativeTexture, void* userData)
{
    auto* record = static_cast<CaptureRecord*>(userData);
    if (!record)
        return;
    // The order matters: the release store of newFrame comes last, so when UpdateFrame sees the
    // flag it also sees this texture. Clearing frameRead makes the next GetImage copy again.
    // Frames that arrive between two updates overwrite each other, and the latest one is shown.
    record->nativeTexture.store(nativeTexture, std::memory_order_relaxed);
    record->frameRead.store(0, std::memory_order_relaxed);
    record->newFrame.store(1, std::memory_order_release);
}

bool WebCamTexture::Play()
{
    // A paused capture is still open, so it is started again without a new search for the device.
    if (captureStarted)
        g_CaptureHooks->start(capture->captureHandle);
    else
    {
        StartCapture();
        if (captureStarted)
            g_CaptureHooks->start(capture->captureHandle);
    }
    // Set even when no camera could be opened; IsCaptureStarted tells whether there is a capture.
    playing = true;
    return true;
}

void WebCamTexture::Pause()
{
    if (captureStarted)
        g_CaptureHooks->pause(capture->captureHandle);
    playing = false;
}

void WebCamTexture::Stop()
{
    if (captureStarted)
    {
        // The capture is closed before its record is deleted below, because frames are written
        // into that record. The delete stands outside this block to cover a failed open too.
        g_CaptureHooks->close(capture->captureHandle);
        captureStarted = false;
        FreeImage();
    }
    delete capture;
    capture = nullptr;
    playing = false;
}

void WebCamTexture::UpdateFrame()
{
    if (!captureStarted || !capture->newFrame.load(std::memory_order_acquire))
        return;
    int frameWidth = 0, frameHeight = 0;
    g_CaptureHooks->frameSize(capture->captureHandle, &frameWidth, &frameHeight);
    width = frameWidth;
    height = frameHeight;
    // The padded sizes start at zero, so this takes the texture's size from the first frame unless
    // GetImage has already set it.
    if (paddedWidth == 0 || paddedHeight == 0)
    {
        textureWidth = paddedWidth = width;
        textureHeight = paddedHeight = height;
    }
    // The frame's native texture becomes the texture id's here, on the main thread
    // (the capture thread only records it).
    if (GfxDevice* device = CurrentGfxDevicePtr())
    {
        // A relaxed load is enough, since the acquire load of newFrame above already orders it.
        const uintptr_t native = capture->nativeTexture.load(std::memory_order_relaxed);
        device->UpdateTextureFromNative(GetTextureID(),
                                        device->CreateTextureRecordFromNative(reinterpret_cast<void*>(native)));
        if (!g_CaptureHooks->rendersWithMetal || !g_CaptureHooks->rendersWithMetal())
            device->SetTextureParams(GetTextureID(), kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false,
                                     kTexColorSpaceLinear);
    }
    updatedThisFrame = true;
    capture->newFrame.store(0, std::memory_order_relaxed);
}

uint32_t* WebCamTexture::GetImage()
{
    // The pixels are copied at most once per delivered frame. Otherwise the caller gets the image
    // from before, which is null if there was none.
    if (!captureStarted || capture->frameRead.load(std::memory_order_acquire))
        return image;
    int frameWidth = 0, frameHeight = 0;
    g_CaptureHooks->frameSize(capture->captureHandle, &frameWidth, &frameHeight);
    // The limit is 268,435,456 pixels, so 16384 x 16384 just passes. On refusal frameRead stays
    // clear and the next call tries again.
    if (frameWidth <= 0 || frameHeight <= 0 || static_cast<uint64_t>(frameWidth) * frameHeight > (1u << 28))
        return image;
    width = frameWidth;
    height = frameHeight;
    // The buffer is reused while the size stays the same. A change of size frees it, so callers
    // must not keep the returned pointer across calls. A 16 x 8 frame needs 16 x 9 x 4 = 576
    // bytes.
    if (!image || textureWidth != frameWidth || textureHeight != frameHeight)
    {
        FreeImage();
        textureWidth = paddedWidth = frameWidth;
        textureHeight = paddedHeight = frameHeight;
        // The block keeps the row before the image that FreeImage expects.
        auto* block = static_cast<uint32_t*>(AllocateWithLabel(
            static_cast<size_t>(frameWidth) * (static_cast<size_t>(frameHeight) + 1) * 4, 16, GetMemoryLabel(), 0,
            __FILE__, __LINE__));
        imageBlock = block;
        image = block + paddedWidth;
    }
    g_CaptureHooks->readToMemory(capture->captureHandle, image, frameWidth, frameHeight);
    capture->frameRead.store(1, std::memory_order_release);
    return image;
}

int WebCamTexture::GetRotationDegrees()
{
    // This hook is optional, and without it the picture counts as upright.
    if (!captureStarted || !g_CaptureHooks->rotationDegrees)
        return 0;
    return g_CaptureHooks->rotationDegrees(capture->captureHandle);
}

bool WebCamTexture::IsVerticallyMirrored()
{
    if (!captureStarted || !g_CaptureHooks->isFrameFlipped)
        return false;
    return g_CaptureHooks->isFrameFlipped(capture->captureHandle);
}

bool WebCamTexture::CanChangeReadable(bool value)
{
    if (IsPlaying())
    {
        ErrorString("Can't change readable state while already playing.");
        return false;
    }
    // Turning readability on is allowed once the texture is not playing; turning it off needs the
    // shell's texture cache. This only answers the question and does not change the state.
    if (value || (g_CaptureHooks && g_CaptureHooks->textureCacheAvailable && g_CaptureHooks->textureCacheAvailable()))
        return true;
    WarningString("Can't change readable state because CVOpenGLESTextureCache is not supported.");
    return false;
}
