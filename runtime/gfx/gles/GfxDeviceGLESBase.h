#pragma once
// What the OpenGL ES 2 and OpenGL ES 3 devices do alike: the state objects and their
// caches, the state-setting calls with their redundant-call filtering, clearing, the
// viewport and scissor, and the shadows of GL's state these work on. The devices derive
// from GfxDeviceGLESBase<Device, State>, where State derives from DeviceStateGLES and
// adds the device's own shadows, and answer a few questions the shared code asks
// (see "What a device supplies" below).
#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/RenderStateCache.h"
#include "runtime/gfx/gles/FixedFunctionGLES.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles/SharedStateGLES.h"

#include <vector>

class GlslGpuProgramGLES;

struct DeviceBlendStateGLES : DeviceBlendState
{
};
struct DeviceDepthStateGLES : DeviceDepthState
{
    GLenum glFunc = GL_NEVER;
};
struct DeviceStencilStateGLES : DeviceStencilState
{
    GLenum funcFront = GL_ALWAYS, failFront = GL_KEEP, zFailFront = GL_KEEP, passFront = GL_KEEP;
    GLenum funcBack = GL_ALWAYS, failBack = GL_KEEP, zFailBack = GL_KEEP, passBack = GL_KEEP;
};
struct DeviceRasterStateGLES : DeviceRasterState
{
};

// The shadows of GL's state both devices keep (-1, -1000 or null: unknown). The alpha
// test function stays with each device's own state (the devices keep it in different
// widths).
struct DeviceStateGLES
{
    const DeviceBlendStateGLES* blend = nullptr;
    const DeviceDepthStateGLES* depth = nullptr;
    const DeviceStencilStateGLES* stencil = nullptr;
    const DeviceRasterStateGLES* raster = nullptr;
    int stencilRef = -1;

    float alphaValue = -1.0f;
    int blending = -1;
    int srcBlend = -1, dstBlend = -1, srcBlendAlpha = -1, dstBlendAlpha = -1;
    int blendOp = -1, blendOpAlpha = -1;
    int colorWriteMask = -1;
    int cullMode = -1;
    float offsetFactor = -1000.0f, offsetUnits = -1000.0f;
    // GL's front face is GL_CW when the two agree: the backface input of
    // SetNormalizationBackface and the winding flip (the user backface mode).
    uint8_t backface = 0;
    uint8_t windingFlip = 0;
    int normalization = -1;
    int viewport[4] = {};
    int scissorRect[4] = {};
    int scissorEnabled = -1;

    RenderStateCaches<DeviceBlendStateGLES, DeviceDepthStateGLES, DeviceStencilStateGLES, DeviceRasterStateGLES>
        states;

    // Transforms: bit 0 world changed, bit 1 view changed, bit 2 projection changed.
    uint32_t matrixDirty = 7;
    TextureUnitStateGLES textures[32];
    int usedUnits = 0;
    int activeUnit = -1;
    uint32_t texGenPositionMask = 0;
    uint32_t texGenNormalMask = 0;

    GlslGpuProgramGLES* program = nullptr; // null: fixed-function drawing
    const GpuProgramParamList* programParams = nullptr;
    std::vector<uint8_t> programValues;
};

// Uploads and sampler settings bind their texture on unit 0 through `SetTexture`; that
// bind must not add a texture stage to the fixed-function state of the next draw. The
// guard restores the stage count (the unit's bound-name record stays right).
class KeepTextureStageCountGLES
{
public:
    explicit KeepTextureStageCountGLES(DeviceStateGLES& state) : m_State(state), m_Count(state.usedUnits) {}
    ~KeepTextureStageCountGLES() { m_State.usedUnits = m_Count; }
    KeepTextureStageCountGLES(const KeepTextureStageCountGLES&) = delete;
    KeepTextureStageCountGLES& operator=(const KeepTextureStageCountGLES&) = delete;

private:
    DeviceStateGLES& m_State;
    int m_Count;
};

// What a device supplies (Device is the final device class; the base is its friend):
// - static GLenum CompareFunction(int code): the device's compare table;
// - bool CurrentTargetTakesColor() const: false for a depth-only target;
// - void PrepareClearTarget(): what must happen before a clear (binding targets);
// - static constexpr bool kEmulatesZeroColorMask: a zero colour mask may be sent as a
//   full mask with a blend that keeps the target (when the capability asks for it);
// - static constexpr bool kChecksBlendMinMax: min and max equations are sent only with
//   the capability;
// - static constexpr bool kAlphaGreaterZeroMayBeOff: "greater than a reference near 0"
//   turns the alpha test off when the capability says it does nothing;
// - static constexpr bool kScissorEnableFirst: the scissor test is enabled before the
//   rectangle is sent rather than after.
template <class Device, class State>
class GfxDeviceGLESBase : public GfxThreadableDevice
{
public:
    const State& GetState() const { return m_State; }
    // The winding GL was last told (GL_CW when the flip and backface inputs agree).
    GLenum GetFrontFace() const { return m_State.windingFlip == m_State.backface ? GL_CW : GL_CCW; }
    void SetWindingFlip(bool flip);

    // ---- state objects and the state-setting calls ----
    const DeviceBlendState* CreateBlendState(const BlendStateDesc& desc) override;
    const DeviceDepthState* CreateDepthState(const DepthStateDesc& desc) override;
    const DeviceStencilState* CreateStencilState(const StencilStateDesc& desc) override;
    const DeviceRasterState* CreateRasterState(const RasterStateDesc& desc) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetNormalizationBackface(int normalizationMode, bool backface) override;
    void Clear(uint32_t flags, const float color[4], float depth, int stencil) override;

    // ---- viewport and scissor ----
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_State.scissorEnabled == 1; }
    void GetScissorRect(int out[4]) const override;

protected:
    GfxDeviceGLESBase() = default;

    // The first step of InvalidateState: fog unknown, and the fixed-function
    // emulation's built-in values back at white material and colour, no alpha-test
    // reference, no fog and black environment colours.
    void ResetFogAndBuiltinValues();
    // Records a depth state that tests nothing and writes as asked, and sends it.
    void ForceDepthWithoutTest(bool write);
    void ApplyFrontFace();

    State m_State;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldView;

private:
    Device& Self() { return static_cast<Device&>(*this); }
    const Device& Self() const { return static_cast<const Device&>(*this); }
};
