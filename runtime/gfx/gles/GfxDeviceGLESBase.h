#pragma once

// What the OpenGL ES 2 and OpenGL ES 3 devices do alike: the state objects and their
// caches, the state-setting calls with their redundant-call filtering, clearing, the
// viewport and scissor, and the shadows of GL's state these work on; the transforms,
// the fixed-function record, texture stages and combiners, the program choice, the
// built-in values and matrices each draw sends, and the parts of immediate mode that
// only collect vertices. The devices derive
// from GfxDeviceGLESBase<Device, State>, where State derives from DeviceStateGLES and
// adds the device's own shadows, and answer a few questions the shared code asks
// (see "What a device supplies" below).
#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/RenderStateCache.h"
#include "runtime/gfx/gles/FixedFunctionGLES.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles/SharedStateGLES.h"

#include <algorithm>
#include <iterator>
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

// The fixed-function inputs of a device (what SetFFLighting, SetMaterial, SetColor,
// the lights and SetAmbient record for the generated programs).
struct FixedFunctionRecordGLES
{
    bool lighting = false;
    bool specular = false;
    int colorMaterial = 0;
    float ambient[4] = {1, 1, 1, 1};
    float diffuse[4] = {1, 1, 1, 1};
    float specularColor[4] = {1, 1, 1, 1};
    float emission[4] = {1, 1, 1, 1};
    float shininess = 0.0f;
    float color[4] = {1, 1, 1, 1};
    float ambientLight[4] = {0, 0, 0, 0};
    int lightCount = 0;
    uint32_t lightTypes[4] = {};

    // What a state invalidation leaves: unknown colours, no lights, a colour channel
    // assumed (every input is sent again before the next draw that reads it).
    void Forget()
    {
        lighting = specular = false;
        colorMaterial = 255;
        for (float* c : {diffuse, ambient, specularColor, emission, ambientLight, color})
            std::fill(c, c + 4, -1.0f);
        shininess = -1.0f;
        lightCount = 0;
        std::fill(std::begin(lightTypes), std::end(lightTypes), 1u);
    }
};

// The shadows of GL's state both devices keep (-1, -1000, 255 or null: unknown).
struct DeviceStateGLES
{
    const DeviceBlendStateGLES* blend = nullptr;
    const DeviceDepthStateGLES* depth = nullptr;
    const DeviceStencilStateGLES* stencil = nullptr;
    const DeviceRasterStateGLES* raster = nullptr;
    int stencilRef = -1;

    int alphaFunc = 255; // the blend state's alpha-test function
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
    // Whether GL's depth test is on (-1 unknown): off while the depth state asks for a
    // test that cannot fail (see depthClearOnly).
    int depthTestOn = -1;
    // The bound framebuffer's depth holds a clear to 1 over the whole target and no
    // draw has written depth since (a framebuffer bound, resolved into, read through a
    // temporary one or discarded forgets it). Every fragment's depth is at most 1, so a
    // less-or-equal test then passes everywhere and a draw that writes no depth needs
    // no test.
    bool depthClearOnly = false;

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

    FixedFunctionRecordGLES ff;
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

// Asks the shell to prepare its main display and make its OpenGL ES context of the
// version current; false when it refuses or no context is current after it.
bool PrepareShellContextGLES(int version);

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
// - static constexpr bool kAlphaFuncAsByte: the alpha-test function is recorded as a
//   byte (so 255 and codes that wrap to it read as unknown);
// - static constexpr bool kScissorEnableFirst: the scissor test is enabled before the
//   rectangle is sent rather than after;
// - static constexpr bool kStageCountBeforeBinding: SetTexturesThreadable sets the
//   stage count before it binds the stages' textures rather than after;
// - void SendBuiltinMatrix(const BuiltinParamIndex&, const GpuProgramParamList&,
//   const float* m, int columns): sends one built-in matrix (4 or 3 columns);
// - FixedFunctionProgramGLES& ApplyFixedFunctionProgram(): finds the fixed-function
//   program of the current state in the device's cache and applies it;
// - the immediate-mode record `m_State.immediate` with `vertices`, `current` and `mode`.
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

    // ---- transforms and fixed-function values ----
    void SetWorldMatrix(const float m[16]) override;
    void SetViewMatrix(const float m[16]) override;
    void SetProjectionMatrix(const float m[16]) override;
    const float* GetWorldMatrix() const override { return m_World.GetPtr(); }
    const float* GetViewMatrix() const override { return m_View.GetPtr(); }
    const float* GetProjectionMatrix() const override { return m_Projection.GetPtr(); }
    const float* GetDeviceProjectionMatrix() const override { return m_Projection.GetPtr(); }
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    // The light count becomes min(maxLights, startLight); lights from it to 3 go dark.
    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override { m_FogParams = fog; }
    void DisableFog() override;

    // ---- texture stages and combiners ----
    TextureCombinersHandle CreateTextureCombiners(int count, const ShaderLang::TextureStage* stages,
                                                  const ShaderLang::PropertySheet*, bool, bool) override;
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override;
    // Prepares every stage's texture and constant colour through the sheet, then sets them.
    void SetTextureCombiners(TextureCombinersHandle combiners, const ShaderLang::PropertySheet* sheet) override;
    void SetTexturesThreadable(TextureCombinersHandle combiners, const TextureBinding* textures,
                               const float* colors) override;
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                             const float matrix[16]) override;
    void SetTextureName(TextureID, const char*) override {}
    void* GetNativeTexturePointer(TextureID texture) override;
    bool UnitTexGenUsesPosition(int unit) const override;
    bool UnitTexGenUsesNormal(int unit) const override;
    bool AnyTexGenUsesPosition() const override { return m_State.texGenPositionMask != 0 && !m_State.program; }
    bool AnyTexGenUsesNormal() const override { return m_State.texGenNormalMask != 0 && !m_State.program; }
    // Makes the unit GL's active texture unit unless it already is.
    void SetActiveTextureUnit(int unit);

    // ---- programs ----
    bool IsShaderActive(ShaderType) const override { return m_State.program != nullptr; }
    // The sub-program's destructor runs (its program goes through DestroyGpuProgram),
    // then its memory is freed; null is ignored. The caller no longer frees it.
    void DestroySubProgram(ShaderLang::CompiledSubProgram* subprogram) override { DeleteSubProgram(subprogram); }
    void SetShadersThreadable(GpuProgram* programs[kShaderTypeCount],
                              const GpuProgramParamList* params[kShaderTypeCount],
                              const uint8_t* const values[kShaderTypeCount],
                              const VertexChannelMap* channels = nullptr) override;
    // The variant of the fog mode's entry: a GLSL program makes its fog variant
    // into the mode's parameter list; when it has none the list gets the no-fog list,
    // which describes the program drawn instead.
    void CreateProgramForFogMode(GpuProgramVariants& variants, int fogMode) override;
    // Makes the GLSL program's variant for the fog mode once (filling `params`, that
    // mode's list) and returns the mode drawn with it: the mode, or 0.
    static int PrepareProgramForFog(GlslGpuProgramGLES& program, int fogMode, GpuProgramParamList& params,
                                    VertexChannelMap* channels);

    // ---- immediate mode: collecting vertices ----
    void ImmediateBegin(GfxPrimitiveType type) override;
    // A full batch is drawn first and a new one of the same type begun.
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;

    // ---- vertex buffers ----
    void DeleteVBO(VBO* vbo) override;

    // ---- not on these devices: sRGB writes, wireframe ----
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    void SetSurfaceHint(RenderSurfaceHandle, int, int) override {}
    void SetNativeTextureThreadable(TextureID, void*) override {}

    // ---- frames and the context ----
    bool IsStatsResetAfterPresent() const override { return true; }
    // The shell presents the frame (NotifyShellPresentWithStats).
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    // Re-creates the GL resources when the shell reports the context lost; always
    // forgets the GL state.
    bool HandleInvalidState() override;
    void FinishRendering() override { GL().Finish(); }
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

protected:
    GfxDeviceGLESBase() = default;

    // The first step of InvalidateState: fog unknown, and the fixed-function
    // emulation's built-in values back at white material and colour, no alpha-test
    // reference, no fog and black environment colours.
    void ResetFogAndBuiltinValues();
    // Records a depth state that tests nothing and writes as asked, and sends it.
    void ForceDepthWithoutTest(bool write);
    // Before a draw: GL's depth test on as the depth state asks, off where the test
    // cannot fail (DeviceStateGLES::depthClearOnly) and the draw writes no depth.
    void ApplyDepthTestForDraw();
    void ApplyFrontFace();
    void ResetTextureUnits();
    // After a context loss: every texture id forgets its GL name (without deleting it)
    // and its GPU memory record, and the texture units forget what they held, so that
    // uploads make new names and nothing deletes a name the new context gave out.
    void ForgetTextureNames();
    void UpdateTexGenMasks(int unit);
    // The first step of each draw: the world-view product when world or view changed,
    // and the built-in values of the material (with lighting), the fog and the alpha
    // reference.
    void PrepareBuiltinValues();
    // The key of the fixed-function program for the record, the texture stages and the
    // given colour-material mode and alpha function; sets the fixed-function colour and
    // the stages' environment colours.
    FixedFunctionStateGLES MakeFixedFunctionKey(int colorMaterial, int alphaFunc);
    // The program step of each draw after PrepareBuiltinValues: applies the chosen
    // program (or the device's fixed-function program), makes its built-in indices
    // current and sends the built-in matrices; answers the program's uniform cache.
    UniformCacheGLES* ApplyProgramForDraw();
    // Draws `count` collected immediate-mode vertices from the bound arrays as the mode
    // asks (quads through `drawQuads`, which draws their triangles) and counts the draw;
    // other modes draw nothing.
    template <class DrawQuads>
    void DrawImmediateVertices(int mode, int count, DrawQuads&& drawQuads)
    {
        int primitives = 0;
        switch (mode)
        {
            case kPrimitiveTriangles:
                GL().DrawArrays(GL_TRIANGLES, 0, count);
                primitives = count / 3;
                break;
            case kPrimitiveTriangleStrip:
                GL().DrawArrays(GL_TRIANGLE_STRIP, 0, count);
                primitives = count - 2;
                break;
            case kPrimitiveQuads:
                drawQuads();
                primitives = count / 2;
                break;
            case kPrimitiveLines:
                GL().DrawArrays(GL_LINES, 0, count);
                primitives = count / 2;
                break;
            default: return;
        }
        m_Stats.counters.drawCalls += 1;
        m_Stats.counters.triangles += primitives;
        m_Stats.counters.trianglesAlt += primitives;
        m_Stats.counters.vertices += count;
    }
    // The built-in transform matrices (and the scale vector, through the cache) the
    // indices ask for, each sent through the device's SendBuiltinMatrix.
    void UploadBuiltinMatrices(const BuiltinParamIndices& indices, const GpuProgramParamList& params,
                               UniformCacheGLES* cache);

    State m_State;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldView;

private:
    Device& Self() { return static_cast<Device&>(*this); }
    const Device& Self() const { return static_cast<const Device&>(*this); }
};
