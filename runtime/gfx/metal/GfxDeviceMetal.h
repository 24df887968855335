#pragma once
// The Metal graphics device over the framework the shell binds at run time: its
// fixed-function state, the render surfaces, the lazily begun render passes with their
// load and store actions, the frame cycle the shell drives, and the entry points the
// shell calls to hand in its drawable records and to take the frame's command buffer.
// Main thread only, except CompleteFrameMetal (Metal's completion thread).
//
// Each draw finds its vertex layout and its pipeline and depth-stencil states (made once
// per key), writes its programs' constants (prepared values, built-in matrices, property
// overrides) and sends what changed. Programs come from Metal source (fog variants
// patched on first use); a stage without one takes the programs generated for the
// fixed-function state. Textures bind with the sampler of their parameters. Immediate
// mode draws through the dynamic buffer; read-back and grabs finish the GPU's work.
#include "platform/metal/Metal.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/RenderStateCache.h"
#include "runtime/gfx/metal/MetalBuffers.h"
#include "runtime/gfx/metal/MetalFixedFunction.h"
#include "runtime/gfx/metal/MetalStateCaches.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"

#include <atomic>
#include <memory>
#include <vector>

struct GraphicsCaps;

// ---- Framework binding ----

// The fourteen descriptor classes, fetched by name from the framework bundle, in order.
struct MetalClassTable
{
    const mtl::Class* depthStencilDescriptor = nullptr;
    const mtl::Class* stencilDescriptor = nullptr;
    const mtl::Class* renderPipelineDescriptor = nullptr;
    const mtl::Class* renderPipelineColorAttachmentDescriptor = nullptr;
    const mtl::Class* renderPassDescriptor = nullptr;
    const mtl::Class* renderPassAttachmentDescriptor = nullptr;
    const mtl::Class* renderPassColorAttachmentDescriptor = nullptr;
    const mtl::Class* renderPassDepthAttachmentDescriptor = nullptr;
    const mtl::Class* renderPassStencilAttachmentDescriptor = nullptr;
    const mtl::Class* samplerDescriptor = nullptr;
    const mtl::Class* vertexDescriptor = nullptr;
    const mtl::Class* vertexAttributeDescriptor = nullptr;
    const mtl::Class* vertexBufferLayoutDescriptor = nullptr;
    const mtl::Class* textureDescriptor = nullptr;
};
inline constexpr int kMetalClassCount = 14;
// The names in the order they are fetched.
extern const char* const kMetalClassNames[kMetalClassCount];
const MetalClassTable& GetMetalClassTable();
// Fills the table from the shell's framework bundle (a missing class stays null).
void LoadMetalClasses();
// Empties the table (tests).
void ResetMetalClassesForTests();

// The handle of a pass's texture combiners: its stages and, per stage i, the dimension
// of the stage's texture at creation in bits 4i..4i+3 (15: not known, the draw's binding
// decides).
struct MetalTextureCombiners
{
    int32_t count = 0;
    const ShaderLang::TextureStage* stages = nullptr;
    uint32_t dimensions = 0xFFFFFFFFu;
};

class GfxDeviceMetal;
// The creator of device type code 16: null without the shell's Metal device (the
// capability record untouched).
GfxDevice* CreateGfxDeviceMetal();
void InitMetalDeviceCaps(GraphicsCaps& caps);
// The frame's command buffer, retained and autoreleased (null before the first frame).
mtl::CommandBuffer* GetCurrentCommandBuffer();

// ---- Render surfaces ----

// A render surface of the Metal device: the shared record (texture id, size, samples,
// create flags, colour and back-buffer flags) and the Metal storage.
struct RenderSurfaceMetal : RenderSurfaceBase
{
    uint8_t loadOverride = 0;  // 2: the next pass need not load the contents
    uint8_t storeOverride = 0; // 1: the next pass need not store the contents
    mtl::Ref<mtl::Texture> texture;
    // Multisampled colour: the resolve texture; depth with stencil: the stencil texture.
    mtl::Ref<mtl::Texture> secondTexture;
};

// Create flags of surfaces.
enum MetalSurfaceFlags : uint32_t
{
    kMetalSurfaceMipMaps = 1u << 1,
    kMetalSurfaceSRGB = 1u << 2,
    kMetalSurfaceNoStorage = 1u << 6,
    kMetalSurfaceAutoMipMaps = 1u << 7,
};

// The active targets; compared byte for byte.
struct MetalTargetSet
{
    RenderSurfaceMetal* colors[4];
    RenderSurfaceMetal* depth;
    int32_t colorCount;
    int32_t mipLevel;
    int32_t face;
};

enum MetalPassState : int32_t
{
    kMetalPassPending = 0,
    kMetalPassEncoding = 1,
    kMetalPassEnded = 2,
};

struct MetalRenderPassState
{
    MetalTargetSet targets;
    int32_t viewport[4];
    int32_t scissor[4];
    MetalPassState state;
};
MetalRenderPassState& GetMetalRenderPassState();
// The current render encoder (null when none was made).
mtl::RenderCommandEncoder* CurrentRenderEncoderMetal();

// What the shell describes of a surface it passes in.
struct MetalSurfaceDesc
{
    int32_t width = 0, height = 0, samples = 1;
    bool backBuffer = true;
};

// Colour pixel format of a render-texture format (sRGB with create flag bit 2); 0 none.
uint32_t MetalRenderTextureFormat(int renderTextureFormat, bool sRGB);

// ---- Shell entry points ----

RenderSurfaceMetal* InitRenderSurfaceMetal(RenderSurfaceMetal* record, bool color, TextureID texture,
                                           uint32_t createFlags, const MetalSurfaceDesc& desc);
TextureID ShellTextureIDMetal(RenderSurfaceMetal* record, mtl::Texture* texture);
void FreeRenderSurfaceRecordMetal(RenderSurfaceMetal* record);
void StartFrameMetal(RenderSurfaceMetal* color, RenderSurfaceMetal* depth, int frameNumber);
void SetBackBufferSurfacesMetal(RenderSurfaceMetal* color, RenderSurfaceMetal* depth);
void SetRenderTargetsMetal(const MetalTargetSet& targets);
// Makes the pair the current render target (a one-colour target set).
void SetRenderTargetSurfacesMetal(RenderSurfaceMetal* color, RenderSurfaceMetal* depth);
void EndRenderPassMetal();
// The current command buffer (autoreleased); the device forgets it.
mtl::CommandBuffer* TakeCommandBufferMetal();
// From the completion handler: the frame the GPU finished.
void CompleteFrameMetal(int frameNumber);
int GetCompletedFrameMetal();
// Forgets the frame's command buffer and encoder, the pass state, the shared index ring
// and the completed frame (tests).
void ResetMetalFrameStateForTests();
// Binds a texture id to a Metal texture (a record from the pool when the id has none).
void BindTextureIDMetal(TextureID texture, mtl::Texture* metalTexture, bool external);

// One immediate-mode vertex as the immediate vertex layout reads it (stride 76).
struct MetalImmediateVertex
{
    float position[3];
    float normal[3];
    uint8_t color[4];
    float texCoords[4][3];
};
static_assert(sizeof(MetalImmediateVertex) == kMetalImmediateVertexStride, "the immediate layout's stride");

// ---- The device ----

class GfxDeviceMetal final : public GfxThreadableDevice
{
public:
    explicit GfxDeviceMetal(mtl::Device* device);
    ~GfxDeviceMetal() override;
    // The device object lives under the graphics-device label, 16-byte aligned; a
    // constructor that throws gives the memory back the same way.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;

    const DeviceBlendState* CreateBlendState(const BlendStateDesc& state) override;
    const DeviceDepthState* CreateDepthState(const DepthStateDesc& state) override;
    const DeviceStencilState* CreateStencilState(const StencilStateDesc& state) override;
    const DeviceRasterState* CreateRasterState(const RasterStateDesc& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    // sRGB writes follow the target's own format on this device: the switch is ignored.
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float out[16]) const override;
    const float* GetWorldMatrix() const override { return m_World; }
    const float* GetViewMatrix() const override { return m_View; }
    const float* GetProjectionMatrix() const override { return m_Projection; }
    const float* GetDeviceProjectionMatrix() const override { return m_DeviceProjection; }
    bool IsProjectionDirty() const { return m_ProjectionDirty; }
    void SetNormalizationBackface(int normalizationMode, bool backface) override;

    void SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;

    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return false; }
    void GetScissorRect(int out[4]) const override;

    TextureCombinersHandle CreateTextureCombiners(int count, const ShaderLang::TextureStage* stages,
                                                  const ShaderLang::PropertySheet* props,
                                                  bool hasVertexColorOrLighting, bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override;
    void SetTextureCombiners(TextureCombinersHandle combiners, const ShaderLang::PropertySheet* props) override;
    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                    float mipBias) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, FilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMaps, TextureColorSpace colorSpace) override;
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                             const float matrix[16]) override;
    void SetTextureName(TextureID texture, const char* name) override;

    bool IsShaderActive(ShaderType type) const override;
    // Destroys and frees the sub-program (null ignored); its destructor hands the program
    // back through DestroyGpuProgram. The caller no longer frees it.
    void DestroySubProgram(ShaderLang::CompiledSubProgram* subprogram) override { DeleteSubProgram(subprogram); }
    // Forgets every pipeline made with the program (a later program at the same address
    // must not find them) and the stages it is active on, then deletes it.
    void DestroyGpuProgram(GpuProgram* program) override;
    void RegisterConstantBuffer(int, int) override {}

    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;

    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const BoneInfluence*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const float[][16]) override {}

    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                 TextureDimension dim, DepthBufferFormat depthFormat,
                                                 uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          CubemapFace face) override;
    void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    void SetSurfaceHint(RenderSurfaceHandle, int, int) override {}

    void* CreateTextureRecordFromNative(void* nativeTexture) override;
    void UpdateTextureFromNative(TextureID texture, void* nativeTexture) override;
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                         TextureUsageMode usageMode, TextureColorSpace colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, TextureColorSpace colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           TextureFormat format, int mipCount, uint32_t uploadFlags,
                           TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                         TextureFormat format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;

    bool IsStatsResetAfterPresent() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override {}

    // Immediate mode: vertices gathered on the CPU, drawn through the dynamic buffer.
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type) override;
    void ImmediateEnd() override;
    // Read-back waits for the GPU (the frame's command buffer is committed and replaced).
    bool ReadPixels(int x, int y, int width, int height, uint8_t* out) override;
    bool ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX, int destY) override;
    // Same pixel formats: one blit on the GPU; otherwise through the CPU.
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;

    void BeforeDrawCall(bool immediateMode) override;
    bool UnitTexGenUsesPosition(int unit) const override;
    bool UnitTexGenUsesNormal(int unit) const override;
    bool AnyTexGenUsesPosition() const override;
    bool AnyTexGenUsesNormal() const override;

    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;
    void ReloadResources() override {}
    void* GetNativeDevicePointer() override;
    void* GetNativeTexturePointer(TextureID texture) override;
    int GetReservedInt() override { return 0; }
    int AfterCameraRendered(int) override { return 0; }

    bool IsCombineModeSupported(uint32_t) override { return true; }
    void SetTexturesThreadable(TextureCombinersHandle combiners, const TextureBinding* textures,
                               const float* colors) override;
    // Also keeps the vertex program's channel map for immediate-mode draws.
    void SetShadersThreadable(GpuProgram* programs[kShaderTypeCount],
                              const GpuProgramParamList* params[kShaderTypeCount],
                              const uint8_t* const values[kShaderTypeCount],
                              const VertexChannelMap* channels = nullptr) override;
    void CreateProgramForFogMode(GpuProgramVariants&, int) override {}
    void SetNativeTextureThreadable(TextureID texture, void* nativeTexture) override;
    // Removes the id's record without the memory accounting (surfaces and the shell).
    virtual void DeleteTextureRecord(TextureID texture);

    // ---- Metal-side state (also for the shell functions and tests) ----
    mtl::Device* GetMetalDevice() const { return m_Device.get(); }
    MetalConstantBufferSet& GetConstantBuffers() { return m_Constants; }
    DynamicMetalVBO* GetDynamicMetalVBO() const { return m_DynamicVBO.get(); }
    int GetFrameNumber() const { return m_FrameNumber; }
    void SetFrameNumber(int frame) { m_FrameNumber = frame; }
    // The pass begins with the clears as load actions (no flags: loads as the surfaces ask).
    void BeginRenderPass(uint32_t clearFlags, const float color[4], float depth, int stencil);
    void EnsureRenderEncoder();
    void SetViewportMetal(const int rect[4]);
    void SetScissorMetal(const int rect[4]);
    void SetFullScissorMetal();
    RenderSurfaceMetal& BackBufferColor() { return m_BackColor; }
    RenderSurfaceMetal& BackBufferDepth() { return m_BackDepth; }
    // What the fixed-function state holds (tests).
    const float* GetMaterialAmbient() const { return m_MaterialAmbient; }
    const std::vector<MetalImmediateVertex>& GetImmediateVertices() const { return m_ImmediateVertices; }
    const float* GetMaterialDiffuse() const { return m_MaterialDiffuse; }
    const float* GetMaterialSpecular() const { return m_MaterialSpecular; }
    const float* GetMaterialEmission() const { return m_MaterialEmission; }
    float GetShininess() const { return m_Shininess; }
    int GetLightCount() const { return m_LightCount; }
    int GetFogOffset() const { return m_FogOffset; }
    const float* GetLastFogParams() const { return m_LastFogParams; }
    mtl::Buffer* GetFogBuffer() const { return m_FogBuffer.get(); }
    mtl::Buffer* GetConstantColorBuffer() const { return m_ConstantColorBuffer.get(); }
    TextureID GetBoundTexture(int stage, int unit) const { return m_BoundTextures[stage][unit]; }

    // ---- Samplers and vertex layouts ----
    mtl::SamplerState* GetSamplerMetal(const MetalSamplerKey& key) { return m_Samplers.Get(m_Device.get(), key); }
    const MetalVertexLayout& GetMeshVertexDescriptor(const VertexChannelMap& map,
                                                     const ChannelInfo channels[kShaderChannelCount], uint32_t strides)
    {
        return m_VertexLayouts.GetMesh(map, channels, strides, TexGenState());
    }
    const MetalVertexLayout& GetDynamicVertexDescriptor(const VertexChannelMap& map, uint32_t channelMask)
    {
        return m_VertexLayouts.GetDynamic(map, channelMask, TexGenState());
    }
    const MetalVertexLayout& GetImmediateVertexDescriptor(int unitCount, uint32_t channelMask)
    {
        return m_VertexLayouts.GetImmediate(unitCount, channelMask, TexGenState());
    }
    const MetalSamplerCache& GetSamplerCache() const { return m_Samplers; }
    const MetalVertexDescriptorCache& GetVertexDescriptorCache() const { return m_VertexLayouts; }
    // ---- Draw state ----
    // Makes the current state ready for a draw with the layout: the pipeline (made once
    // per key), depth-stencil and raster state, fog constants. False without a layout or
    // without programs for both stages (the draw is then skipped).
    bool ApplyDrawState(const MetalVertexLayout* layout, const VertexChannelMap& channels);
    // Binds the buffer at vertex index stream + 1 unless it is bound there already.
    void SetVertexBufferCached(mtl::Buffer* buffer, uint32_t offset, int stream);
    // Binds the id's texture with the sampler of its parameters to the stage (1 vertex,
    // 2 fragment; others bind nothing); false when the id has no record.
    bool BindTextureMetal(int stage, int unit, int samplerUnit, TextureID texture);
    // The constant colour (four floats 1.0) at vertex index 5.
    void BindConstantColorBuffer();
    mtl::RenderPipelineState* GetPipelineState(const MetalPipelineKey& key);
    mtl::DepthStencilState* GetDepthStencilState(const MetalDepthStencilKey& key);
    // The encoder draws go to (null outside a pass).
    mtl::RenderCommandEncoder* GetRenderEncoderMetal() const;
    // Whether the last prepared draw feeds a per-vertex colour.
    bool DrawFeedsVertexColor() const { return m_FeedsVertexColor; }
    size_t GetPipelineCacheSize() const { return m_Pipelines.size(); }
    // The pipeline the last prepared draw set (null before one).
    mtl::RenderPipelineState* GetCurrentPipelineState() const { return m_CurrentPipeline; }
    size_t GetDepthStencilCacheSize() const { return m_DepthStencilStates.size(); }
    bool IsRasterDirty() const { return m_RasterDirty; }
    bool IsDepthStencilDirty() const { return m_DepthStencilDirty; }

    // The fixed-function state of the draw with the channels.
    FixedFunctionKey BuildFixedFunctionKey(const VertexChannelMap& channels) const;
    // Whether the stage programs are the generated fixed-function ones.
    bool UsesFixedFunctionPrograms() const { return m_FixedFunctionPrograms; }

    MetalTexGenState TexGenState() const
    {
        return {m_TexGenPositionMask, m_TexGenNormalMask, IsShaderActive(kShaderVertex)};
    }

    static constexpr int kMaxLights = 8;
    static constexpr int kTextureUnits = 8;
    static constexpr int kFogBufferBytes = 32768;
    static constexpr int kFogRecordBytes = 32;

private:
    void SyncEncoderShadow(mtl::RenderCommandEncoder* encoder);
    // The generated programs of the fixed-function state become both stages' programs.
    void SelectFixedFunctionPrograms(const VertexChannelMap& channels);
    // The fixed-function values of the draw in the generated programs' blocks.
    void UploadFixedFunctionValues();
    // The built-in state matrices and "vanta_Scale" the stage's program uses, written
    // into its block.
    void WriteBuiltinMatrices(int stage, uint8_t* block, int blockSize);
    // The per-renderer property overrides the stage's list names.
    void ApplyPropertyOverrides(int stage, uint8_t* block, int blockSize);

    struct TextureUnitState
    {
        float matrix[16];
        float vector[4];
        int32_t envWords[2];
        int32_t dimension;
        uint8_t texGen;
        uint8_t identity;
        uint8_t projective;
        uint8_t fromPosition;
        uint8_t fromNormal;
    };

    mtl::Ref<mtl::Device> m_Device;
    MetalConstantBufferSet m_Constants;
    GpuProgram* m_StagePrograms[kShaderTypeCount] = {};
    const GpuProgramParamList* m_StageParams[kShaderTypeCount] = {};
    GpuProgram* m_StageActive[kShaderTypeCount] = {};
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    int m_StencilRef = -1;
    TextureID m_BoundTextures[kShaderTypeCount][32];
    RenderStateCaches<> m_StateCaches;
    MetalSamplerCache m_Samplers;
    std::unordered_map<MetalPipelineKey, mtl::Ref<mtl::RenderPipelineState>, MetalKeyBytesHash<MetalPipelineKey>,
                       MetalKeyBytesEqual<MetalPipelineKey>>
        m_Pipelines;
    std::unordered_map<MetalDepthStencilKey, mtl::Ref<mtl::DepthStencilState>,
                       MetalKeyBytesHash<MetalDepthStencilKey>, MetalKeyBytesEqual<MetalDepthStencilKey>>
        m_DepthStencilStates;
    mtl::RenderPipelineState* m_CurrentPipeline = nullptr;
    // The encoder the shadows below describe (kept so that a new one cannot take its address).
    mtl::Ref<mtl::RenderCommandEncoder> m_ShadowEncoder;
    mtl::Buffer* m_StreamBuffers[kMaxVertexStreams] = {};
    // -1: nothing bound at that stream since the last invalidation.
    int32_t m_StreamOffsets[kMaxVertexStreams] = {-1, -1, -1, -1};
    bool m_FeedsVertexColor = false;
    bool m_FixedFunctionPrograms = false;
    MetalVertexDescriptorCache m_VertexLayouts;
    int m_Viewport[4] = {};
    int m_Scissor[4] = {};
    std::unique_ptr<DynamicMetalVBO> m_DynamicVBO;
    mtl::Ref<mtl::Buffer> m_ConstantColorBuffer;
    mtl::Ref<mtl::Buffer> m_FogBuffer;
    int m_FogOffset = 0;
    float m_LastFogParams[4];
    float m_LastFogColor[4];
    int m_FrameNumber = 0;
    int m_StartedFrameNumber = 0;
    int m_NormalizationMode = -1;
    bool m_Backface = false, m_UserBackface = false, m_Wireframe = false;
    TextureUnitState m_Units[kTextureUnits];
    int m_TextureUnitCount = 0;
    uint32_t m_TexGenPositionMask = 0, m_TexGenNormalMask = 0;
    float m_MaterialAmbient[4] = {}, m_MaterialDiffuse[4] = {}, m_MaterialSpecular[4] = {},
          m_MaterialEmission[4] = {};
    float m_Shininess = 0.0f;
    int m_LightTypes[kMaxLights] = {};
    int m_LightCount = 0;
    int m_ColorMaterialMode = 0;
    bool m_LightingOn = false, m_SeparateSpecular = false;

    float m_World[16], m_View[16], m_Projection[16], m_DeviceProjection[16];
    mutable float m_WorldView[16];
    mutable bool m_WorldViewDirty = true;
    // Set whenever the device projection changes (a new matrix or a new inversion).
    bool m_ProjectionDirty = true;

    RenderSurfaceMetal m_BackColor, m_BackDepth;

    std::vector<MetalImmediateVertex> m_ImmediateVertices;
    MetalImmediateVertex m_ImmediateCurrent = {};
    GfxPrimitiveType m_ImmediateType = kPrimitiveTriangles;
    VertexChannelMap m_ImmediateChannels; // the vertex program's, from SetShadersThreadable
    bool m_ImmediateColorSet = false;
};

// The device while it exists (null otherwise).
GfxDeviceMetal* GetMetalGfxDevice();
