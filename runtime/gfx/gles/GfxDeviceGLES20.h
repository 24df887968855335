#pragma once
// The OpenGL ES 2.0 graphics device. Every operation compares its input with what it
// last sent to GL and skips unchanged calls; InvalidateState forgets those values and
// puts GL into the device's start state. Operations whose behaviour belongs to the
// texture, immediate-mode, render-surface, drawing and frame code are marked below
// and still do nothing here.
#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/RenderStateCache.h"
#include "runtime/gfx/gles/GlesFunctions.h"

#include <GLES2/gl2.h>

struct DeviceBlendStateGLES20 : DeviceBlendState
{
};
struct DeviceDepthStateGLES20 : DeviceDepthState
{
    GLenum glFunc = GL_LESS;
};
struct DeviceStencilStateGLES20 : DeviceStencilState
{
    GLenum funcFront = GL_ALWAYS, failFront = GL_KEEP, zFailFront = GL_KEEP, passFront = GL_KEEP;
    GLenum funcBack = GL_ALWAYS, failBack = GL_KEEP, zFailBack = GL_KEEP, passBack = GL_KEEP;
};
struct DeviceRasterStateGLES20 : DeviceRasterState
{
};

// The GL enums of the engine's codes (out-of-range codes give the first entry).
GLenum GLESCompareFunction(int code);
GLenum GLESStencilOperation(int code);
GLenum GLESBlendFactor(int code);
GLenum GLESBlendEquation(int code);

// What the device last sent to GL (-1 or a negative sentinel: unknown).
struct DeviceStateGLES20
{
    const DeviceBlendStateGLES20* blend = nullptr;
    const DeviceDepthStateGLES20* depth = nullptr;
    const DeviceStencilStateGLES20* stencil = nullptr;
    const DeviceRasterStateGLES20* raster = nullptr;
    int stencilRef = -1;

    int alphaFunc = 255;
    float alphaValue = -1.0f;
    int blending = -1;
    int srcBlend = -1, dstBlend = -1, srcBlendAlpha = -1, dstBlendAlpha = -1;
    int blendOp = -1, blendOpAlpha = -1;
    int colorWriteMask = -1;
    int cullMode = -1;
    float offsetFactor = -1000.0f, offsetUnits = -1000.0f;
    uint8_t windingFlip = 0;
    uint8_t backface = 0;
    int normalization = -1;
    int viewport[4] = {};
    int scissorRect[4] = {};
    int scissorEnabled = -1;

    RenderStateCaches<DeviceBlendStateGLES20, DeviceDepthStateGLES20, DeviceStencilStateGLES20,
                      DeviceRasterStateGLES20>
        states;
};

class GfxDeviceGLES20 final : public GfxThreadableDevice
{
public:
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

    const DeviceStateGLES20& GetState() const { return m_State; }
    // The winding GL was last told (GL_CW when the flip and backface inputs agree).
    GLenum GetFrontFace() const { return m_State.windingFlip == m_State.backface ? GL_CW : GL_CCW; }
    void SetWindingFlip(bool flip);

    // ---- state and clearing ----
    void InvalidateState() override;
    void Clear(uint32_t flags, const float color[4], float depth, int stencil) override;
    const DeviceBlendState* CreateBlendState(const BlendStateDesc& desc) override;
    const DeviceDepthState* CreateDepthState(const DepthStateDesc& desc) override;
    const DeviceStencilState* CreateStencilState(const StencilStateDesc& desc) override;
    const DeviceRasterState* CreateRasterState(const RasterStateDesc& desc) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetNormalizationBackface(int normalizationMode, bool backface) override;

    // ---- later: sRGB, wireframe, user backface (frame and draw code) ----
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool) override {}
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }

    // ---- later: transforms and fixed-function state ----
    void SetWorldMatrix(const float m[16]) override;
    void SetViewMatrix(const float m[16]) override;
    void SetProjectionMatrix(const float m[16]) override;
    void GetWorldViewMatrix(float out[16]) const override;
    const float* GetWorldMatrix() const override { return m_World.GetPtr(); }
    const float* GetViewMatrix() const override { return m_View.GetPtr(); }
    const float* GetProjectionMatrix() const override { return m_Projection.GetPtr(); }
    const float* GetDeviceProjectionMatrix() const override { return m_Projection.GetPtr(); }
    void SetFFLighting(bool, bool, int) override {}
    void SetMaterial(const float[4], const float[4], const float[4], const float[4], float) override {}
    void SetColor(const float[4]) override {}
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_State.scissorEnabled == 1; }
    void GetScissorRect(int out[4]) const override;

    // ---- later: texture units and combiners ----
    TextureCombinersHandle CreateTextureCombiners(int, const ShaderLang::TexEnv*, const ShaderLang::PropertySheet*,
                                                  bool, bool) override
    {
        return {};
    }
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override { combiners = {}; }
    void SetTextureCombiners(TextureCombinersHandle, const ShaderLang::PropertySheet*) override {}
    void SetTexture(ShaderType, int, int, TextureID, TextureDimension, float) override {}
    void SetTextureParams(TextureID, TextureDimension, FilterMode, TextureWrapMode, int, bool,
                          TextureColorSpace) override
    {
    }
    void SetTextureTransform(int, TextureDimension, TexGenMode, bool, const float[16]) override {}
    void SetTextureName(TextureID, const char*) override {}

    // ---- programs ----
    bool IsShaderActive(ShaderType) const override { return false; }
    void DestroySubProgram(ShaderLang::CompiledSubProgram*) override {}
    void RegisterConstantBuffer(int, int) override {}

    // ---- later: lights and fog ----
    void DisableLights(int) override {}
    void SetLight(int light, const GfxVertexLight& data) override { SetupFixedFunctionLight(light, data); }
    void SetAmbient(const float[4]) override {}
    void EnableFog(const GfxFogParams& fog) override { m_FogParams = fog; }
    void DisableFog() override { m_FogParams.mode = kFogDisabled; }

    // ---- later: vertex buffers ----
    VBO* CreateVBO() override { return nullptr; }
    void DeleteVBO(VBO*) override {}
    DynamicVBO& GetDynamicVBO() override;

    // ---- not on this device: GPU skinning ----
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const BoneInfluence*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const float[][16]) override {}

    // ---- later: render surfaces ----
    RenderSurfaceHandle CreateRenderColorSurface(TextureID, int, int, int, int, TextureDimension, RenderTextureFormat,
                                                 uint32_t) override
    {
        return nullptr;
    }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID, int, int, int, TextureDimension, DepthBufferFormat,
                                                 uint32_t) override
    {
        return nullptr;
    }
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override { surface = nullptr; }
    void SetRenderTargets(int, RenderSurfaceHandle*, RenderSurfaceHandle, int, CubemapFace) override {}
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    void ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int) override { return nullptr; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return nullptr; }
    void SetSurfaceHint(RenderSurfaceHandle, int, int) override {}

    // ---- later: texture upload ----
    void UploadTexture2D(TextureID, TextureDimension, const uint8_t*, int, int, int, TextureFormat, int, uint32_t, int,
                         TextureUsageMode, TextureColorSpace) override
    {
    }
    void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, TextureFormat,
                                TextureColorSpace) override
    {
    }
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, TextureFormat, int, uint32_t,
                           TextureColorSpace) override
    {
    }
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, TextureFormat, int, uint32_t) override {}
    void DeleteTexture(TextureID texture) override { TextureIdMapErase(texture); }

    // ---- later: frame control and read-back ----
    bool IsStatsResetAfterPresent() const override { return true; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override {}
    bool IsValidState() override { return true; }
    void FinishRendering() override {}
    bool ReadPixels(int, int, int, int, uint8_t*) override { return false; }
    bool ReadbackImage(PixelImageRef&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}
    // After the context was recreated: textures, shaders and render textures, then the state.
    void ReloadResources() override;

    // ---- later: immediate mode ----
    void ImmediateVertex(float, float, float) override {}
    void ImmediateNormal(float, float, float) override {}
    void ImmediateColor(float, float, float, float) override {}
    void ImmediateTexCoordAll(float, float, float) override {}
    void ImmediateTexCoord(int, float, float, float) override {}
    void ImmediateBegin(GfxPrimitiveType) override {}
    void ImmediateEnd() override {}

    // ---- later: draw set-up ----
    void BeforeDrawCall(bool) override {}
    bool UnitTexGenUsesPosition(int) const override { return false; }
    bool UnitTexGenUsesNormal(int) const override { return false; }
    bool AnyTexGenUsesPosition() const override { return false; }
    bool AnyTexGenUsesNormal() const override { return false; }
    void SetTexturesThreadable(int, const TextureBinding*) override {}
    void SetShadersThreadable(GpuProgram*[kShaderTypeCount], const GpuProgramParamList*[kShaderTypeCount],
                              const uint8_t* const[kShaderTypeCount]) override
    {
    }
    void CreateProgramForFogMode(GpuProgram*, int) override {}
    void SetNativeTextureThreadable(TextureID, void*) override {}

private:
    // Whether the current colour target takes colour (no render surfaces yet: always).
    bool ColorTargetTakesColor() const { return true; }
    void ApplyFrontFace();

    DeviceStateGLES20 m_State;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// Creates the device on the current OpenGL ES context (null without one): fills the
// capability records, installs the GLSL program creator and builds the device.
GfxDevice* CreateGLES20Device();
