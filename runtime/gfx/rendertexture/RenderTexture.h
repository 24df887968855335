#pragma once
// Render textures: textures whose pixels are drawn on the device. The object describes
// the surfaces (size, formats, dimension, anti-aliasing, mip maps, sRGB); Create makes
// them and Release drops them, after which the description may change again. Binding
// as the render target, the grab into a texture and the context-loss release are here
// too; the temporary pool is TempRenderTexturePool.h.
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>

enum RenderTextureFormatValue
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
    kRTFormatCount = 21,
};

// Depth-buffer formats: 0 none, 1 16-bit, 2 24-bit.
enum DepthFormatValue
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2,
};

// A depth given in bits as a depth-buffer format: 0 or less none, up to 16 16-bit, else 24-bit.
int DepthBitsToFormat(int bits);
// Bytes per pixel of a colour format (0 outside the table).
int RenderTextureFormatBytes(int format);

class RenderTexture : public Texture
{
public:
    using Super = Texture;
    static constexpr int kClassID = 84;

    RenderTexture(MemoryLabel label, int mode);
    ~RenderTexture() override;
    DECLARE_OBJECT_SERIALIZE()

    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    int GetRuntimeMemorySize() const;

    int GetDimension() const override { return m_Dimension; }
    bool ExtractImage(PixelImageRef&, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int GetMipCount() const override { return 1; }
    void ApplySettings() override;
    // Global texture reloads leave render textures alone.
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // Description setters: refused with a logged error while the texture is created.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetColorFormat(int format);
    void SetDepthFormat(int format);
    void SetDimension(int dimension);
    void SetAntiAliasing(int samples);
    void SetMipMap(bool mipMap);
    void SetSRGBReadWrite(bool sRGB);
    void SetGenerateMips(bool generate) { m_GenerateMips = generate; }
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    void SetCreatedFromScript(bool fromScript) { m_CreatedFromScript = fromScript; }
    void SetDepthSurfaceFlag(bool flag) { m_DepthSurfaceFlag = flag; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGB() const { return m_SRGB; }
    bool GetCreatedFromScript() const { return m_CreatedFromScript; }
    bool GetDepthSurfaceFlag() const { return m_DepthSurfaceFlag; }
    bool GetFlipOnTopOrigin() const { return m_FlipOnTopOrigin; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }
    bool IsSecondaryTextureIDUsed() const { return m_SecondaryTexIDUsed; }
    int GetRegisteredMemorySize() const { return m_RegisteredMemorySize; }

    RenderSurfaceHandle GetColorSurface() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolvedColorSurface() const { return m_ResolvedColorHandle; }
    RenderSurfaceHandle GetDepthSurface() const { return m_DepthHandle; }

    // Makes the surfaces; false with a logged reason (none without render-to-texture).
    bool Create();
    bool IsCreated() const { return m_ColorHandle || m_DepthHandle; }
    // Drops the surfaces; the active texture is unbound first, with an error.
    void Release();
    void ReleaseSurfaces();
    void UpdateTexelSize();
    // Sets the sign of the texel height for shaders to sample the right way up.
    void CorrectVerticalTexelSize(bool upright);

    // Binding. The created texture, made on first use; null when it cannot be.
    static RenderTexture* EnsureCreated(RenderTexture* texture);
    // Binds the texture (null: the back buffer); false when nothing changed.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int face = -1, uint32_t flags = 0);
    static RenderTexture* GetActive();
    void ResolveAntiAliasedSurface();
    static void DiscardContents(RenderTexture* texture, bool color, bool depth);
    void DiscardContents();
    void MarkRestoreExpected();
    // Copies a rectangle of the current target into the texture.
    void GrabPixels(int x, int y, int width, int height);
    // Binds the back buffer and releases every render texture (after a context loss).
    static void ReleaseAll();
    // Live render textures in the order they last ran PostLoad.
    static int GetLiveCount();

    static void RegisterClass();

private:
    void Unlink();
    void AppendToList();

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    int32_t m_ColorFormat = kRTFormatARGB32;
    int32_t m_DepthFormat = kDepthFormat24;
    int32_t m_Dimension = kTexDim2D;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_ColorSurfaceFlag = false;
    bool m_CreatedFromScript = false;
    bool m_DepthSurfaceFlag = false;
    bool m_FlipOnTopOrigin = true;
    TextureID m_SecondaryTexID = 0;
    RenderSurfaceHandle m_ColorHandle = nullptr;
    RenderSurfaceHandle m_ResolvedColorHandle = nullptr;
    RenderSurfaceHandle m_DepthHandle = nullptr;
    int32_t m_RegisteredMemorySize = 0;
    RenderTexture* m_Previous = nullptr;
    RenderTexture* m_Next = nullptr;
    bool m_Linked = false;
    bool m_SecondaryTexIDUsed = false;
};

template <class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Width, "m_Width", 0);
        transfer.Transfer(m_Height, "m_Height", 0);
        transfer.Transfer(m_AntiAliasing, "m_AntiAliasing", 0);
        transfer.Transfer(m_DepthFormat, "m_DepthFormat", 0);
        transfer.Transfer(m_ColorFormat, "m_ColorFormat", 0);
        transfer.Transfer(m_MipMap, "m_MipMap", 0);
        transfer.Transfer(m_GenerateMips, "m_GenerateMips", 0);
        transfer.Transfer(m_SRGB, "m_SRGB", 0);
        transfer.Align();
        transfer.Transfer(m_TextureSettings, "m_TextureSettings", 0);
    }
}

// Bytes of a render texture's surfaces for one sample.
int GetRenderTextureMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                               int dimension, bool mipMap);

// Binds `count` colour surfaces and a depth surface as the target; false when nothing
// changed. Flags: 1 leave the viewport, 2 resolve the previous anti-aliased texture
// even when the colour surface stays, 4 and 8 passed on to the device.
bool SetActiveRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                            RenderTexture* texture, int mipLevel, int face, uint32_t flags);
// The device's sRGB write for the target (null: the back buffer) in the colour space.
void UpdateSRGBWriteForTarget(RenderTexture* texture);

// The render texture of an instance id, or null.
RenderTexture* ResolveRenderTexturePPtr(InstanceID id);

// What render targets ask of the cameras, which live above this layer and install the
// hooks at start-up. Without hooks no camera is being rendered.
struct RenderingCameraInfo
{
    float pixelRect[4] = {0, 0, 0, 0}; // the camera's pixel rectangle x, y, width, height
    int renderRect[4] = {0, 0, 0, 0};  // the rectangle it draws into now, integer pixels
    bool hdr = false;
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
struct RenderTargetCameraHooks
{
    // The camera being rendered; false when none is.
    bool (*getRenderingCamera)(RenderingCameraInfo& out) = nullptr;
    // The current pixel rectangle the camera registry keeps (x, y, width, height).
    void (*getCurrentPixelRect)(int out[4]) = nullptr;
    // Converts a back-buffer rectangle between the device's origins.
    void (*flipScreenRectY)(int rect[4]) = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetRenderTargetCameraHooks(const RenderTargetCameraHooks* hooks);
bool GetRenderingCamera(RenderingCameraInfo& out);
