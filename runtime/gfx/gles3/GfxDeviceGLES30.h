#pragma once
// The OpenGL ES 3.0 graphics device. Every set operation compares its input with the
// shadow of what GL was last told and calls GL only on a change; InvalidateState
// makes every shadow unknown. Fixed-function drawing goes through programs generated
// at language version 300 from the device's state, in a program cache of this device
// (FixedFunctionGLES.h); the built-in matrices reach uniform blocks through the
// device's uniform buffers. Vertex data lives in pooled data buffers
// (DataBufferGLES30.h, VBOGLES30.h); the back buffer is a framebuffer record of the
// device's framebuffer cache (RenderSurfaceGLES30.h).
//
// Render targets (colour, depth, cube, multisample and shadow-map surfaces in the
// framebuffer cache, resolve, discard, read-back and grab) are in
// GfxDeviceGLES30Targets.cpp. Textures are uploaded with this device's format
// fallbacks (TextureUploadGLES30.h); meshes are skinned through transform feedback
// (SkinningGLES30.h). The state calls, transforms, texture stages and the values each
// draw sends are shared with the OpenGL ES 2 device (GfxDeviceGLESBase.h).
#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/RenderStateCache.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/FixedFunctionGLES.h"
#include "runtime/gfx/gles/GfxDeviceGLESBase.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles/SharedStateGLES.h"

#include <memory>
#include <vector>

class GlslGpuProgramGLES;
class DynamicGLES3VBO;
class FramebufferCacheGLES30;
struct FramebufferGLES30;
struct FramebufferKeyGLES30;

// One immediate-mode vertex (412 bytes): position, normal, RGBA bytes, 32 texture
// coordinates.
struct ImmediateVertexGLES30
{
    float vertex[3];
    float normal[3];
    uint32_t color; // red in bits 0-7 ... alpha in bits 24-31
    float texCoords[32][3];
};
static_assert(sizeof(ImmediateVertexGLES30) == 412, "412 bytes");

struct ImmediateModeGLES30
{
    std::vector<ImmediateVertexGLES30> vertices;
    ImmediateVertexGLES30 current{};
    int mode = 0; // 0 triangles, 1 strip, 2 quads, 3 lines
    DataBufferGLES30* quadIndexBuffer = nullptr; // 512 quads, kept until InvalidateState
};

// The compare table of this device: code 0 (disabled) and 1 give GL_NEVER.
GLenum GLES30CompareFunction(int code);

// What the device keeps of GL's state beyond the shadows both devices keep (negative
// values and 255: unknown).
// The fixed-function record starts unknown too: colours -1, colour material 255 (read
// as none), every light directional (InvalidateState).
struct DeviceStateGLES30 : DeviceStateGLES
{
    uint8_t vertexColor = 1; // the draw's colour comes from a colour channel
    ImmediateModeGLES30 immediate;

    FramebufferGLES30* currentFramebuffer = nullptr;
    FramebufferGLES30* backBufferFramebuffer = nullptr;
};

// The fixed-function programs of this device (language version 300); emptied when the
// device goes or re-creates its resources.
FixedFunctionCachesGLES& GetFixedFunctionCachesGLES30();

class GfxDeviceGLES30 final : public GfxDeviceGLESBase<GfxDeviceGLES30, DeviceStateGLES30>
{
public:
    GfxDeviceGLES30();
    ~GfxDeviceGLES30() override;

    DeviceStateGLES30& GetMutableState() { return m_State; }
    UniformBufferPoolGLES& GetUniformBuffers() { return m_UniformBuffers; }

    // ---- state and clearing ----
    void InvalidateState() override;
    void BeginPluginRendering() override {}
    void EndPluginRendering() override { InvalidateState(); }
    void SetInvertProjectionMatrix(bool) override {}
    void SetUserBackfaceMode(bool enable) override { SetWindingFlip(enable); }

    // ---- matrices and fixed-function values ----
    void GetWorldViewMatrix(float out[16]) const override;
    void SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode) override;

    // ---- textures and combiners ----
    // Binds nothing for dimension 1 (any) or an id without a GL name; the bias is kept
    // only when it binds.
    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                    float mipBias) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, FilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMaps, TextureColorSpace colorSpace) override;
    // Binds the texture on unit 0 for GL calls that act on the bound texture (uploads,
    // copies, sampler settings) and leaves unit 0 active, whatever unit was active and
    // whether or not unit 0 held the texture already; a GL name is made and entered for
    // an id without one. The bind adds no fixed-function texture stage. Answers the GL
    // name, 0 for a dimension without a GL target.
    GLuint BindTextureForEditing(TextureID texture, TextureDimension dim);
    bool IsCombineModeSupported(uint32_t) override { return true; }

    // ---- programs and the draw set-up ----
    void RegisterConstantBuffer(int nameID, int size) override;
    void BeforeDrawCall(bool immediate) override;

    // ---- vertex buffers ----
    VBO* CreateVBO() override;
    DynamicVBO& GetDynamicVBO() override;
    DynamicGLES3VBO& GetDynamicGLES3VBO();

    // ---- GPU skinning through transform feedback (SkinningGLES30.h) ----
    // Null when the driver lacks transform-feedback skinning: the caller skins on the CPU.
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
    void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const BoneInfluence* skin,
                              bool dirty) override;
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const float poses[][16]) override;

    // ---- render targets (GfxDeviceGLES30Targets.cpp) ----
    // Texture-backed with a texture id and fewer than 2 samples, else renderbuffers with
    // the samples clamped to 1 .. the maximum; flag 0x40 makes a surface without storage.
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format,
                                                 uint32_t createFlags) override;
    // Depth format 0 or flag 0x40: no storage; flag 8 makes a shadow map that compares.
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                 TextureDimension dim, DepthBufferFormat depthFormat,
                                                 uint32_t createFlags) override;
    // Switches to the back buffer when the current framebuffer uses the surface and drops
    // every cached framebuffer that does.
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    // Binds the framebuffer of the set (made on first use; keyed by the cube face); the
    // set already current costs no GL call. Mip levels are not rendered to.
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          CubemapFace face) override;
    void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) override;
    // Invalidates the surface's attachments of the current framebuffer at once, else
    // at the next bind of a framebuffer holding it.
    void DiscardContents(RenderSurfaceHandle& surface) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle colorDst, RenderSurfaceHandle depthDst) override;
    // The current framebuffer's surfaces; null when none is current.
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    // The framebuffer cache, made on first use.
    FramebufferCacheGLES30& GetFramebufferCache();
    bool HasFramebufferCache() const { return m_FramebufferCache != nullptr; }
    // Binds the record (draw buffers, pending discards) and makes it current.
    void BindFramebuffer(FramebufferGLES30* framebuffer);
    void SetBackBufferFramebuffer(FramebufferGLES30* framebuffer);
    FramebufferGLES30* GetBackBufferFramebuffer() const { return m_State.backBufferFramebuffer; }
    FramebufferGLES30* GetCurrentFramebuffer() const { return m_State.currentFramebuffer; }
    // A surface leaves the cache (and stops being current or the back buffer).
    void ForgetSurface(const RenderSurfaceBase* surface);
    // Binds the back-buffer record and makes it current (nothing without one).
    void BindBackBuffer();

    // ---- textures: uploaded with the format fallbacks of TextureUploadGLES30.h ----
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                         TextureUsageMode usage, TextureColorSpace colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, TextureColorSpace colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           TextureFormat format, int mipCount, uint32_t uploadFlags,
                           TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                         TextureFormat format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;

    // ---- frames ----
    // The frame starts from black: the back buffer (its record bound, or the window's
    // framebuffer without one) is cleared at once, whatever the viewport.
    void BeginFrame() override;
    void EndFrame() override;
    // Whether the shell's context is usable (GfxShellHooks::isGLContextValid).
    bool IsValidState() override;
    // The shell restores its context: false when it cannot; when the context was
    // recreated its resources are reloaded; the GL state is forgotten in any case.
    bool HandleInvalidState() override;
    void ReloadResources() override;

    // ---- immediate mode ----
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateEnd() override;

    // ---- read-back (GfxDeviceGLES30Targets.cpp) ----
    // RGBA bytes of the current framebuffer's first colour surface (multisampled ones
    // resolved first), or of what GL has bound when none is current.
    bool ReadPixels(int x, int y, int width, int height, uint8_t* rgba32Out) override;
    bool ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX, int destY) override;
    // Copies the rectangle of the current target into the colour surface at (0, 0).
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;

    // ---- support routines of the buffers and surfaces ----
    void UseProgram(GLuint program);
    void SetColorChannelFlag(bool present) { m_State.vertexColor = present ? 1 : 0; }

private:
    friend class GfxDeviceGLESBase<GfxDeviceGLES30, DeviceStateGLES30>;
    static GLenum CompareFunction(int code) { return GLES30CompareFunction(code); }
    static constexpr bool kEmulatesZeroColorMask = false;
    static constexpr bool kChecksBlendMinMax = false;
    static constexpr bool kAlphaGreaterZeroMayBeOff = false;
    static constexpr bool kAlphaFuncAsByte = true;
    static constexpr bool kScissorEnableFirst = true;
    static constexpr bool kStageCountBeforeBinding = true;
    FixedFunctionProgramGLES& ApplyFixedFunctionProgram();
    void PrepareClearTarget() {}
    // The current target's size in pixels: its first surface's, or the screen's.
    void CurrentTargetSize(int& width, int& height) const;
    // False while a framebuffer without colour surfaces is current.
    bool CurrentTargetTakesColor() const;
    // Binds the back buffer after a read-back or grab without a current framebuffer
    // (`previous`, what GL had bound, when there is no back-buffer record).
    void RebindAfterReadback(GLint previous);
    bool SourceIsMultisampled() const;
    // Matrices of a uniform block go to the device's uniform buffers (a 3-column
    // matrix keeps its columns four floats apart), the others straight to GL.
    void SendBuiltinMatrix(const BuiltinParamIndex& entry, const GpuProgramParamList& params, const float* m,
                           int columns);
    void ApplyMaterialPropertyBlock(UniformCacheGLES* cache);
    void ClearImmediateStorage();

    UniformBufferPoolGLES m_UniformBuffers;
    std::unique_ptr<DynamicGLES3VBO> m_DynamicVBO;
    std::unique_ptr<FramebufferCacheGLES30> m_FramebufferCache;
    // The back buffer's record as it was when a context loss made the cache forget it:
    // the shell's surfaces (and its framebuffer name when adopted), made into a record
    // again the next time the back buffer is bound, unless the shell sets one first.
    std::unique_ptr<FramebufferKeyGLES30> m_LostBackBuffer;
    int64_t m_LostBackBufferName = -1;
};

// The render-thread device as the OpenGL ES 3 device; null when it is another device.
GfxDeviceGLES30* GetGLES30Device();

// Runs the capability step on the shell's context and builds the device; null without
// a context.
GfxDevice* CreateGLES30Device();
