#pragma once
// Textures whose pixels come from a moving-image source: BaseVideoTexture keeps a
// CPU image of 32-bit pixels (when readable) and a device texture sized for the
// device, and uploads a new frame each frame while playing. WebCamTexture feeds it
// from a device camera through the shell's camera capture, which the engine reaches
// only through the hook record the shell installs. Main thread, apart from the frame
// callback, which runs on the shell's capture thread and touches only the capture
// record.
#include "runtime/audio/AudioModule.h"
#include "runtime/gfx/texture/Texture.h"

#include <atomic>
#include <cstdint>
#include <string>

// The shell's camera capture as the engine calls it. Installed by the shell at
// start-up; without it no camera exists.
struct WebCamCaptureHooks
{
    // Reports each device (name, front-facing) to the callback, in order.
    void (*listDevices)(void* userData, void (*callback)(void* userData, const char* name, bool frontFacing));
    // A capture of the device, or null; frames arrive with `record` as user data.
    void* (*open)(int deviceIndex, int width, int height, int fps, void* record);
    void (*start)(void* capture);
    void (*pause)(void* capture);
    void (*close)(void* capture);
    void (*frameSize)(void* capture, int* width, int* height);
    void (*readToMemory)(void* capture, void* destination, int width, int height);
    int (*rotationDegrees)(void* capture);
    bool (*isFrameFlipped)(void* capture);
    // Whether the shell renders with Metal; whether its texture cache is available.
    bool (*rendersWithMetal)();
    bool (*textureCacheAvailable)();
};
void SetWebCamCaptureHooks(const WebCamCaptureHooks* hooks);
const WebCamCaptureHooks* GetWebCamCaptureHooks();

class BaseVideoTexture : public Texture, public VideoTextureListEntry
{
public:
    using Super = Texture;

    BaseVideoTexture(MemoryLabel label, int mode);
    ~BaseVideoTexture() override;

    // The texture's pixels at 4 bytes each (the sizes are bounded when the image is
    // allocated; the product is clamped to an int all the same).
    int GetRuntimeMemorySize() const
    {
        const int64_t bytes = static_cast<int64_t>(textureWidth) * textureHeight * 4;
        return bytes > INT32_MAX ? INT32_MAX : static_cast<int>(bytes < 0 ? 0 : bytes);
    }
    int GetDimension() const override { return 2; }
    int GetDataWidth() const override { return width; }
    int GetDataHeight() const override { return height; }
    bool HasMipMap() const override { return false; }
    int GetMipCount() const override { return 1; }
    // Copies the current image (rows paddedWidth pixels apart, in the image's format)
    // into the caller's view; false without an image.
    bool ExtractImage(PixelImageRef& destination, int imageIndex) const override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // Image operations, in slot order.
    virtual void AllocateImage(int newWidth, int newHeight);
    virtual void FreeImage();
    virtual uint32_t* GetImage() { return image; }
    virtual void UpdateFrame() override = 0;
    virtual bool Play()
    {
        playing = true;
        return true;
    }
    virtual void Pause() override { playing = false; }
    virtual void Stop() override { playing = false; }
    virtual bool IsPlaying() const override { return playing; }
    // Two slots of the interface that take an int and do nothing for every video
    // texture (no subclass overrides them).
    virtual void IntSlotNoOpA(int) {}
    virtual void IntSlotNoOpB(int) {}
    virtual int GetRotationDegrees() { return 0; }
    virtual bool IsVerticallyMirrored() { return false; }
    virtual int GetImageFormat() const { return 5; } // ARGB32
    virtual bool CanChangeReadable(bool value) { return value; }

    void CreateGfxTexture(bool uploadImage);
    void UploadFullTexture(const uint32_t* pixels);
    void UploadImage();

    bool IsReadable() const { return readable; }
    int GetTextureWidth() const { return textureWidth; }
    int GetTextureHeight() const { return textureHeight; }
    int GetPaddedWidth() const { return paddedWidth; }
    int GetPaddedHeight() const { return paddedHeight; }

protected:
    void SetSampler(TextureColorSpace colorSpace);

    uint32_t* image = nullptr;
    // The allocated block: one row before the image, then the image.
    uint32_t* imageBlock = nullptr;
    int32_t width = 16, height = 16;
    int32_t textureWidth = 16, textureHeight = 16;
    int32_t paddedWidth = 0, paddedHeight = 0;
    bool playing = false;
    bool readable = true;
};

class BaseWebCamTexture : public BaseVideoTexture
{
public:
    using Super = BaseVideoTexture;
    BaseWebCamTexture(MemoryLabel label, int mode) : BaseVideoTexture(label, mode) {}

    std::string deviceName;
};

class WebCamTexture : public BaseWebCamTexture
{
public:
    using Super = BaseWebCamTexture;
    static constexpr int kClassID = 158;

    // What the capture thread and the main thread share.
    struct CaptureRecord
    {
        void* captureHandle = nullptr;
        std::atomic<uintptr_t> nativeTexture{0};
        TextureID textureId;
        std::atomic<uint8_t> newFrame{0};
        std::atomic<uint8_t> frameRead{0};
    };

    WebCamTexture(MemoryLabel label, int mode);
    ~WebCamTexture() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    uint32_t* GetImage() override;
    void UpdateFrame() override;
    bool Play() override;
    void Pause() override;
    void Stop() override;
    int GetRotationDegrees() override;
    bool IsVerticallyMirrored() override;
    int GetImageFormat() const override { return 14; } // BGRA32
    bool CanChangeReadable(bool value) override;
    bool IsCaptureStarted() const { return captureStarted; }

    // Index of the device named deviceName (the first one when empty), or -1 with the
    // error logged. Equal names are told apart by " 1", " 2", ... appended.
    int FindDevice();
    void StartCapture();

    // The shell's frame callback (capture thread): records the frame for the main thread.
    static void FrameArrived(uintptr_t nativeTexture, void* record);

    int32_t requestedWidth = 0, requestedHeight = 0, requestedFPS = 0;

private:
    bool captureStarted = false;
    CaptureRecord* capture = nullptr;
};
