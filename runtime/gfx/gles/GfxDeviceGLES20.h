#pragma once
// The OpenGL ES 2.0 graphics device. Every operation compares its input with what it
// last sent to GL and skips unchanged calls; InvalidateState forgets those values and
// puts GL into the device's start state. Fixed-function drawing goes through programs
// generated from the device's state (FixedFunctionGLES.h). Render targets bind lazily,
// at the next draw, clear or read (GfxDeviceGLES20Surfaces.cpp), and the stored
// viewport and scissor are applied again whenever targets bind; textures are uploaded by
// TextureUploadGLES20.h. The state calls, transforms, texture stages and the values each
// draw sends are shared with the OpenGL ES 3 device (GfxDeviceGLESBase.h).
#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/RenderStateCache.h"
#include "runtime/gfx/gles/FixedFunctionGLES.h"
#include "runtime/gfx/gles/GfxDeviceGLESBase.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles/SharedStateGLES.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

class GlslGpuProgramGLES;
class DynamicGLES2VBO;

// The record of immediate mode: the vertices collected since ImmediateBegin.
struct ImmediateVertexGLES20
{
    float vertex[3];
    float normal[3];
    uint8_t color[4];
    float texCoords[8][3];
};
static_assert(sizeof(ImmediateVertexGLES20) == 124, "124 bytes");

struct ImmediateModeGLES20
{
    std::vector<ImmediateVertexGLES20> vertices;
    ImmediateVertexGLES20 current{};
    GfxPrimitiveType mode = kPrimitiveTriangles;
    std::vector<uint16_t> quadIndices; // 2048 quads: b c a, c d a
    GLuint quadIndexBuffer = 0;        // the first 1024 quads, made on the first quad draw
};

// Location 0 position, 1 colour, 2 normal, 3-10 texture coordinates 0-7.
enum VertexAttributeGLES20
{
    kAttribVertex = 0,
    kAttribColor = 1,
    kAttribNormal = 2,
    kAttribTexCoord0 = 3,
};

// What the device last sent to GL beyond the shadows both devices keep.
struct DeviceStateGLES20 : DeviceStateGLES
{
    bool vertexColor = true; // the draw's colour attribute comes from a colour channel
    ImmediateModeGLES20 immediate;
};

// The per-channel sources of one draw: where each of the six channels lies, its stride,
// component count and GL type (count 0: absent).
struct VertexChannelSourcesGLES20
{
    const uint8_t* pointers[6] = {};
    uint32_t strides[6] = {};
    int components[6] = {};
    GLenum types[6] = {};
};

// Binds the channels the assignment wants to their attribute locations, dropping the
// ones in `missing`, and the position or normal to the coordinates of the device's
// units that generate theirs; enables and disables arrays only where the mask changes.
void BindVertexChannelsGLES20(const GfxDevice& device, const VertexChannelMap& channels,
                              const VertexChannelSourcesGLES20& sources, uint32_t missing);
// Disables every attribute array below the driver's count and clears the mask.
void DisableAllVertexArraysGLES20();
// The process-wide mask of enabled attribute arrays.
uint32_t GetEnabledVertexArraysGLES20();

class GfxDeviceGLES20 final : public GfxDeviceGLESBase<GfxDeviceGLES20, DeviceStateGLES20>
{
public:
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

    // ---- state and clearing ----
    void InvalidateState() override;
    // The cached GL state is forgotten: InvalidateState.
    void ResetCachedState() { InvalidateState(); }
    // Operations this device accepts and ignores, and its fixed answers.
    void SetInvertProjection(bool) {}
    bool IsValid() const { return true; }
    bool GetGPUSkinningSupport() const { return false; }
    bool IsThreadableReady() const { return true; }
    bool GetThreadableFlag() const { return false; }
    // The depth bits of the bound framebuffer as the back-buffer depth format: 0 none,
    // 1 for 16 bits, 2 for any other count.
    void QueryBackBufferDepthFormat();

    // ---- later: user backface (frame and draw code) ----
    void SetUserBackfaceMode(bool) override {}

    // ---- transforms and fixed-function state ----
    void GetWorldViewMatrix(float out[16]) const override;
    void SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode) override;

    // ---- texture units and combiners ----
    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                    float mipBias) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, FilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMaps, TextureColorSpace colorSpace) override;

    // ---- programs ----
    void RegisterConstantBuffer(int, int) override {}

    // ---- vertex buffers ----
    VBO* CreateVBO() override;
    DynamicVBO& GetDynamicVBO() override;

    // ---- not on this device: GPU skinning ----
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const BoneInfluence*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const float[][16]) override {}

    // ---- render surfaces and targets (GfxDeviceGLES20Surfaces.cpp) ----
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                 TextureDimension dim, DepthBufferFormat depthFormat,
                                                 uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    // Binding waits for the next draw, clear, read-back or commit.
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          CubemapFace face) override;
    void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    RenderTextureFormat GetDefaultRenderTextureFormat() override;
    RenderTextureFormat GetDefaultHDRRenderTextureFormat() override;
    // Binds the pending render targets now.
    void CommitRenderTargets() { BindPendingTargets(); }
    // Binds the current target set when GL has another one, then clears what asked for it.
    void BindPendingTargets();
    // Once per process (until the surfaces are reset), at the first target switch or
    // bind: the framebuffer bound then becomes the back buffer's, and its colour bits
    // and depth bits give the back-buffer formats. Nothing once the shell activated its
    // back-buffer surfaces.
    void CaptureBackBufferInfo();
    // Render-target changes counted by SetRenderTargets.
    int GetRenderTargetChangeCount() const { return m_RenderTargetChanges; }
    // The GL framebuffer of the set, made and cached on first use.
    GLuint GetFramebufferForSet(const RenderTargetSetGLES& set);

    // ---- texture upload (TextureUploadGLES20.h) ----
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                         TextureUsageMode usage, TextureColorSpace colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, TextureColorSpace colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           TextureFormat format, int mipCount, uint32_t uploadFlags,
                           TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, TextureFormat, int, uint32_t) override;
    // Deletes the GL texture, its memory record, its map entry and every unit's record of it.
    void DeleteTexture(TextureID texture) override;

    // ---- frame control and read-back ----
    void BeginFrame() override;
    void EndFrame() override;
    // Reads from whatever framebuffer is bound: no target binding, no resolve.
    bool ReadPixels(int x, int y, int width, int height, uint8_t* rgba32Out) override;
    bool ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    // After a lost context: vertex buffers, the dynamic buffer, textures, shaders and
    // render textures, the fixed-function programs and the framebuffer cache.
    void ReloadResources() override;

    // ---- immediate mode ----
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateEnd() override;

    // ---- draw set-up ----
    void BeforeDrawCall(bool immediate) override;

    // The device's dynamic buffer, made on first use.
    DynamicGLES2VBO* GetDynamicGLES2VBO();
    // Whether the draw being set up takes its colour from a colour channel.
    void SetVertexColorPresent(bool present) { m_State.vertexColor = present; }
    // Draws from the buffers (0: client memory) with the channels' sources and counts
    // it; the buffers' draw path. A negative index count draws `vertexCount` vertices
    // in order without indices.
    void DrawBuffers(GLuint vertexBuffer, GLuint indexBuffer, const VertexChannelMap& channels,
                     const VertexChannelSourcesGLES20& sources, uint32_t missing, const void* indices,
                     int indexCount, GfxPrimitiveType topology, int vertexCount);

private:
    friend class GfxDeviceGLESBase<GfxDeviceGLES20, DeviceStateGLES20>;
    static GLenum CompareFunction(int code) { return GLESCompareFunction(code); }
    static constexpr bool kEmulatesZeroColorMask = true;
    static constexpr bool kChecksBlendMinMax = true;
    static constexpr bool kAlphaGreaterZeroMayBeOff = true;
    static constexpr bool kAlphaFuncAsByte = false;
    static constexpr bool kScissorEnableFirst = false;
    static constexpr bool kStageCountBeforeBinding = true;
    FixedFunctionProgramGLES& ApplyFixedFunctionProgram();
    // Matrices reach GL only as plain uniforms.
    static void SendBuiltinMatrix(const BuiltinParamIndex& entry, const GpuProgramParamList&, const float* m,
                                  int columns);
    void PrepareClearTarget() { BindPendingTargets(); }
    // The current target's size in pixels: its colour (or depth) surface's, or the screen's.
    void CurrentTargetSize(int& width, int& height) const;
    // Whether the current colour target takes colour (not a depth-only surface).
    bool CurrentTargetTakesColor() const;
    void DestroySurfaceContents(RenderSurfaceBase* surface);
    void RunDiscardStep(const RenderTargetSetGLES& set);
    // Multisampled colour targets (resolve-style multisampling only).
    bool CurrentTargetIsMultisampled() const;
    // Whether the current colour target has more than one sample.
    bool CurrentColorTargetIsMultisampled() const;
    // Resolves the bound framebuffer into the surface (null: the placeholder).
    void ResolveInto(RenderSurfaceBase* destination);
    // Before a read from a multisampled target: a one-sample copy made, resolved into
    // and bound; null when none is needed. The end re-binds and destroys it.
    RenderSurfaceBase* BeginReadbackResolve(GLint& previous);
    void EndReadbackResolve(RenderSurfaceBase* temporary, GLint previous);
    void RunClearStep(const RenderTargetSetGLES& set);
    // The stored viewport and scissor rectangles, applied after a framebuffer bind.
    void ApplyStoredViewportAndScissor();
    void ApplyPendingShaderValues(UniformCacheGLES* cache);

    std::unique_ptr<DynamicGLES2VBO> m_DynamicVBO;
    int m_RenderTargetChanges = 0;
};

// Creates the device on the current OpenGL ES context (null without one): fills the
// capability records, installs the GLSL program creator and builds the device.
GfxDevice* CreateGLES20Device();
