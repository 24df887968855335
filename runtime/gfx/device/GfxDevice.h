#pragma once
// The graphics device: the one interface through which the engine draws. Exactly one
// device is current at a time. The order of the virtual operations is fixed (the
// recording proxy numbers its commands after it, and every device implements the same
// table); never insert, remove or move one.
//
// The base part holds what every device shares: the built-in shader values, the frame
// statistics, the per-renderer property overrides, the back-buffer surfaces, the list
// of live vertex buffers and a few renderer facts. Operations marked "device" are pure.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/gfx/device/GfxDeviceStats.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/vbo/VBO.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

class DynamicVBO;
class GpuProgram;
namespace mtl
{
class Bundle;
class CommandQueue;
class Device;
} // namespace mtl
class GpuProgramParamList;
struct GpuProgramVariants;
class RenderTexture;
struct CreateGpuProgramOutput;
// The skin of one vertex as meshes store it (four weights, then four bone indices):
// runtime/render/Mesh.h. The skinning operations read the records as bytes.
struct BoneInfluence;
struct SkinningJob;
struct SpriteRenderData;
struct VertexBufferData;
struct IndexBufferData;
struct FramePresentInfo;
struct PixelImageRef;
struct TextureBinding;
class VertexChannelMap;
namespace ShaderLang
{
class PropertySheet;
class CompiledSubProgram;
struct TextureStage;
} // namespace ShaderLang

// One property of a block of per-draw overrides: its values are rows x columns x count
// consecutive floats of the block's value array from `offset` on. A texture entry holds
// the texture's device id as the bit pattern of its one value and its dimension.
struct PropertyBlockEntry
{
    int32_t nameID;
    uint8_t rows;             // 1 for floats, vectors, colours and textures; 4 for matrices
    uint8_t cols;             // 1 for floats and textures; 4 for vectors, colours and matrices
    uint8_t textureDimension; // texture entries only; 0 otherwise
    int32_t arraySize;        // number of elements
    int32_t offset;           // of the first value in `values`
};

// Per-renderer property overrides: property records and their float values. The device
// keeps a copy of the last block it was given for the pass set-up that follows.
struct MaterialPropertyBlock
{
    using Property = PropertyBlockEntry;
    DynamicArray<Property> properties{kMemDynamicArray};
    DynamicArray<float> values{kMemDynamicArray};
};

// What a device keeps of one mesh skinned on the GPU. The skinned-mesh code sets the
// properties, then feeds source data and bone poses through the device's
// UpdateSkinSourceData and UpdateSkinBonePoses and asks for the skinning with
// SkinOnGPU, which reach the last three operations.
struct GPUSkinningInfo
{
    GPUSkinningInfo() = default;
    virtual ~GPUSkinningInfo() = default;
    GPUSkinningInfo(const GPUSkinningInfo&) = delete;
    GPUSkinningInfo& operator=(const GPUSkinningInfo&) = delete;

    virtual uint32_t GetVertexCount() const { return m_VertexCount; }
    virtual uint32_t GetChannelMask() const { return m_ChannelMask; }
    virtual uint32_t GetStride() const { return m_Stride; }
    virtual VBO* GetDestVBO() const { return m_DestVBO; }
    virtual uint32_t GetBonesPerVertex() const { return m_BonesPerVertex; }
    virtual void SetVertexCount(uint32_t count) { m_VertexCount = count; }
    // Bit 0 position, bit 1 normal, bit 5 tangent.
    virtual void SetChannelMask(uint32_t mask) { m_ChannelMask = mask; }
    // Bytes per source vertex, a multiple of 4.
    virtual void SetStride(uint32_t stride) { m_Stride = stride; }
    virtual void SetDestVBO(VBO* vbo) { m_DestVBO = vbo; }
    // 1, 2 or 4.
    virtual void SetBonesPerVertex(uint32_t bones) { m_BonesPerVertex = bones; }

    // The source vertices (vertex count x stride bytes) and one skin record per vertex in
    // the layout of the bones per vertex: 1 bone {index}, 2 bones {weight0, weight1,
    // index0, index1}, 4 bones {weight0..3, index0..3} (32-bit floats and indices);
    // `dirty` asks for a new upload of data already held.
    virtual void UpdateSourceData(const void* vertices, const BoneInfluence* skin, bool dirty) = 0;
    // Column-major 4x4 bone matrices.
    virtual void UpdateSourceBones(int boneCount, const float poses[][16]) = 0;
    // Queues the skinning into the destination; the frame's last request runs the queue.
    virtual void SkinToDestination(bool lastThisFrame) = 0;

protected:
    uint32_t m_VertexCount = 0;
    uint32_t m_ChannelMask = 0;
    uint32_t m_Stride = 0;
    VBO* m_DestVBO = nullptr;
    uint32_t m_BonesPerVertex = 4;
};

// Handles of the compute operations, which no device implements.
using ComputeProgramHandle = uintptr_t;
using ConstantBufferHandle = uintptr_t;

class GfxDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice(); // two table slots: the destructor and the deleting destructor

    // Lifetime and state invalidation
    virtual void InvalidateState() = 0;
    virtual void BeginPluginRendering();
    virtual void EndPluginRendering();
    virtual void SetDeviceOption(int value);

    // Clearing and projection orientation
    virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool invert);

    // State objects
    virtual const DeviceBlendState* CreateBlendState(const BlendStateDesc& state) = 0;
    virtual const DeviceDepthState* CreateDepthState(const DepthStateDesc& state) = 0;
    virtual const DeviceStencilState* CreateStencilState(const StencilStateDesc& state) = 0;
    virtual const DeviceRasterState* CreateRasterState(const RasterStateDesc& state) = 0;
    virtual void RecordSetBlendState(const DeviceBlendState* state, const FloatPropertyRef& alphaRef,
                                     const ShaderLang::PropertySheet* props);
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetWireframe(bool wire) = 0;
    virtual bool GetWireframe() const = 0;

    // Matrices (16 floats, column-major)
    virtual void SetWorldMatrixAndType(const float matrix[16], int transformType);
    virtual void SetWorldMatrix(const float matrix[16]) = 0;
    virtual void SetViewMatrix(const float matrix[16]) = 0;
    virtual void SetProjectionMatrix(const float matrix[16]) = 0;
    virtual void GetWorldViewMatrix(float out[16]) const = 0;
    virtual const float* GetWorldMatrix() const = 0;
    virtual const float* GetViewMatrix() const = 0;
    virtual const float* GetProjectionMatrix() const = 0;
    virtual const float* GetDeviceProjectionMatrix() const = 0;
    virtual void SetBuiltinScale(float scale);
    virtual void SetNormalizationBackface(int normalizationMode, bool backface) = 0;

    // Fixed-function material and colour
    virtual void SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode) = 0;
    virtual void RecordSetMaterial(const ColorPropertyRef& ambient, const ColorPropertyRef& diffuse,
                                   const ColorPropertyRef& specular, const ColorPropertyRef& emissive,
                                   const FloatPropertyRef& shininess, const ShaderLang::PropertySheet* props);
    virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                             const float emissive[4], float shininess) = 0;
    virtual void RecordSetColor(const ColorPropertyRef& color, const ShaderLang::PropertySheet* props);
    virtual void SetColor(const float color[4]) = 0;

    // Viewport and scissor
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int out[4]) const = 0;
    virtual void SetScissorRect(int x, int y, int width, int height) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual void GetScissorRect(int out[4]) const = 0;

    // Texture combiners and texture binding
    virtual TextureCombinersHandle CreateTextureCombiners(int count, const ShaderLang::TextureStage* stages,
                                                          const ShaderLang::PropertySheet* props,
                                                          bool hasVertexColorOrLighting, bool usesAddSpecular) = 0;
    virtual void DeleteTextureCombiners(TextureCombinersHandle& combiners) = 0;
    virtual void SetTextureCombiners(TextureCombinersHandle combiners, const ShaderLang::PropertySheet* props) = 0;
    virtual void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture,
                            TextureDimension dim, float mipBias) = 0;
    virtual void SetTextureParams(TextureID texture, TextureDimension dim, FilterMode filter, TextureWrapMode wrap,
                                  int anisoLevel, bool hasMipMaps, TextureColorSpace colorSpace) = 0;
    virtual void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                     const float matrix[16]) = 0;
    virtual void SetTextureName(TextureID texture, const char* name) = 0;
    virtual void SetMaterialProperties(const MaterialPropertyBlock& block);

    // GPU programs
    virtual GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output);
    // `params` are the lists of the device's fog mode; `variants`, when given, each
    // stage's program with its lists of every fog mode, from which a device that makes a
    // program object per fog mode makes the one of its fog mode before the first use.
    virtual void SetShadersMainThread(GpuProgram* programs[kShaderTypeCount],
                                      const GpuProgramParamList* params[kShaderTypeCount],
                                      const ShaderLang::PropertySheet* props,
                                      GpuProgramVariants* const variants[kShaderTypeCount] = nullptr) = 0;
    virtual bool IsShaderActive(ShaderType type) const = 0;
    virtual void DestroySubProgram(ShaderLang::CompiledSubProgram* subprogram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void RegisterConstantBuffer(int nameID, int size) = 0;

    // Lights and fog
    virtual void DisableLights(int startLight) = 0;
    virtual void SetLight(int light, const GfxVertexLight& data) = 0;
    virtual void SetAmbient(const float ambient[4]) = 0;
    virtual void RecordEnableFog(const FloatPropertyRef& fogMode, const FloatPropertyRef& fogStart,
                                 const FloatPropertyRef& fogEnd, const FloatPropertyRef& fogDensity,
                                 const ColorPropertyRef& fogColor, const ShaderLang::PropertySheet* props);
    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;

    // Vertex buffers
    virtual VBO* CreateVBO() = 0;
    virtual void DeleteVBO(VBO* vbo) = 0;
    virtual DynamicVBO& GetDynamicVBO() = 0;

    // CPU skinning jobs and batching
    virtual void BeginSkinning(int maxSkinCount);
    // Queues the job on the job scheduler; with a buffer, the job writes its mapped stream
    // (unmapped at EndSkinning). False, and the job's block freed, when it cannot run.
    virtual bool SkinOnCPU(const SkinningJob& job, VBO* vbo);
    virtual void EndSkinning();
    virtual void BeginStaticBatching(const VertexChannelMap& channels, GfxPrimitiveType topology);
    virtual void StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& indices,
                                 int firstIndexByte, int indexCount);
    virtual void EndStaticBatching(VBO& vbo, const float matrix[16], int transformType, int sourceChannels);
    virtual void BeginDynamicBatching(const VertexChannelMap& channels, uint32_t availableChannels, int maxVertices,
                                      int maxIndices, GfxPrimitiveType topology);
    virtual void DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertices, int firstVertex,
                                  int vertexCount, const IndexBufferData& indices, int firstIndexByte,
                                  int indexCount);
    virtual void EndDynamicBatching(int transformType);
    virtual void DynamicBatchSprite(const float matrix[16], const SpriteRenderData* sprite, int vertexCount,
                                    const uint16_t* indices, int indexCount, uint32_t color);
    virtual void AddBatchingStats(int batchedTriangles, int batchedVertices, int batchedCalls);

    // GPU skinning
    virtual GPUSkinningInfo* CreateGPUSkinningInfo() = 0;
    virtual void DeleteGPUSkinningInfo(GPUSkinningInfo* info) = 0;
    virtual void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) = 0;
    virtual void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const BoneInfluence* skin,
                                      bool dirty) = 0;
    virtual void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const float poses[][16]) = 0;

    // Render surfaces and targets
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                         int depth, TextureDimension dim, RenderTextureFormat format,
                                                         uint32_t createFlags) = 0;
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                         TextureDimension dim, DepthBufferFormat depthFormat,
                                                         uint32_t createFlags) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface) = 0;
    virtual void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                  CubemapFace face) = 0;
    virtual void SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                           int mipLevel, CubemapFace face, uint32_t flags);
    virtual void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) = 0;
    virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
    virtual void MarkRestoreExpectedOnActiveTargets();
    virtual void MarkRestoreExpectedOnSurface(RenderSurfaceHandle surface);
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle colorDst, RenderSurfaceHandle depthDst) = 0;
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() = 0;
    virtual RenderSurfaceHandle GetBackBufferColorSurface();
    virtual RenderSurfaceHandle GetBackBufferDepthSurface();
    virtual void SetBackBufferColorSurface(RenderSurfaceHandle surface);
    virtual void SetBackBufferDepthSurface(RenderSurfaceHandle surface);
    virtual bool IsRenderTargetSizeSupported(int width, int height, RenderTextureFormat format) const;
    virtual void SetSurfaceHint(RenderSurfaceHandle surface, int a, int b) = 0;

    // Textures
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID texture);
    virtual void* CreateTextureRecordFromNative(void* nativeTexture);
    virtual void UpdateTextureFromNative(TextureID texture, void* record);
    virtual void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize,
                                 int width, int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                 int skipMipLevels, TextureUsageMode usageMode, TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                        int y, int width, int height, TextureFormat format,
                                        TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                   TextureFormat format, int mipCount, uint32_t uploadFlags,
                                   TextureColorSpace colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                 int depth, TextureFormat format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    virtual std::pair<int, int> QueryDeviceIntPair(int a, int b, int c, int d, int e, int f);
    virtual void UploadDataBlock(int a, int b, int c, int d, const void* data, int dataSize, int e);

    // Frame, presentation, validity, fences and thread ownership
    virtual bool IsStatsResetAfterPresent() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual void PresentFrameWithInfo(const FramePresentInfo* info);
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState();
    virtual void RenderThreadHook(int value);
    virtual void FinishRendering() = 0;
    virtual uint32_t InsertCPUFence();
    virtual uint32_t GetNextCPUFence();
    virtual void WaitOnCPUFence(uint32_t fence);
    virtual void AcquireThreadOwnership();
    virtual void ReleaseThreadOwnership();

    // Immediate mode
    virtual void ImmediateShape(float x, float y, float z, float size, ImmediateShapeType shape);
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
    virtual void ImmediateBegin(GfxPrimitiveType type) = 0;
    virtual void ImmediateEnd() = 0;

    // Read-back
    virtual bool ReadPixels(int x, int y, int width, int height, uint8_t* rgba32Out) = 0;
    virtual bool ReadbackImage(PixelImageRef& dst, int x, int y, int width, int height, int destX, int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                       int height) = 0;

    // Draw preparation and fixed-function queries
    virtual void BeforeDrawCall(bool immediateMode) = 0;
    virtual void SetReservedIntC(int value);
    virtual bool UnitTexGenUsesPosition(int unit) const = 0;
    virtual bool UnitTexGenUsesNormal(int unit) const = 0;
    virtual bool AnyTexGenUsesPosition() const = 0;
    virtual bool AnyTexGenUsesNormal() const = 0;
    virtual void SetReservedIntSync(int value);

    // Statistics
    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveStats();
    virtual void RestoreStats();
    virtual void SynchronizeStats();

    // Targets, resources, formats, native access, plug-ins
    virtual int GetCurrentTargetWidth() const;
    virtual int GetCurrentTargetHeight() const;
    virtual void SetReservedIntA(int value);
    virtual void SetReservedIntB(int value);
    virtual void ReloadResources() = 0;
    virtual RenderTextureFormat GetDefaultRenderTextureFormat();
    virtual RenderTextureFormat GetDefaultHDRRenderTextureFormat();
    virtual void* GetNativeDevicePointer();
    virtual void* GetNativeTexturePointer(TextureID texture);
    virtual void* GetTextureRecord(TextureID texture);
    virtual void InvokePluginRenderEvent(int eventID);

    // Compute and random-write targets: no device implements them; the base accepts every call.
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID id);
    virtual void SetComputeBufferData(ComputeBufferID id, const void* data, int size);
    virtual void GetComputeBufferData(ComputeBufferID id, void* dest, int size);
    virtual void CopyComputeBufferCount(ComputeBufferID src, ComputeBufferID dst, int dstOffset);
    virtual void SetRandomWriteTargetTexture(int index, TextureID texture);
    virtual void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer);
    virtual void ClearRandomWriteTargets();
    virtual ComputeProgramHandle CreateComputeProgram(const uint8_t* code, int size);
    virtual void DestroyComputeProgram(ComputeProgramHandle& program);
    virtual void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle* outCBs);
    virtual void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* cbs);
    virtual void CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags);
    virtual void DestroyComputeBuffer(ComputeBufferID id);
    virtual void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* cbs, uint32_t dirtyMask,
                                              int dataSize, const uint8_t* data, const uint32_t* cbSizes,
                                              const uint32_t* cbOffsets, const int* bindPoints);
    virtual void UpdateComputeResources(int textureCount, const TextureID* textures, const int* textureBindPoints,
                                        int samplerCount, const uint32_t* samplers, int bufferCount,
                                        const ComputeBufferID* buffers, const int* bufferBindPoints,
                                        const ComputeBufferID* counterBuffers);
    virtual void DispatchComputeProgram(ComputeProgramHandle program, int threadsX, int threadsY, int threadsZ);
    virtual void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount);
    virtual void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, int argsOffset);

    // Stereo and reserved
    virtual void SetStereoTarget(int eye);
    virtual int GetReservedInt();
    virtual int AfterCameraRendered(int cameraValue);

    // ---- Base state (not virtual) ----
    // 16-bit indices the static batch scratch holds (49152); static batches stay within it.
    static int GetStaticBatchIndexCapacity();
    bool GetInvertProjectionMatrix() const { return m_InvertProjection; }
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    bool UsesOpenGLTextureCoords() const { return m_OpenGLConventions; }
    bool UsesHalfTexelOffset() const { return m_HalfTexelOffset; }
    bool IsThreadable() const { return m_IsThreadable; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    bool IsRecording() const { return m_IsRecording; }
    int GetDeviceOption() const { return m_DeviceOption; }
    int GetBackBufferDepthFormat() const { return m_BackBufferDepthFormat; }
    RenderTexture* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    void SetActiveRenderTexture(RenderTexture* texture) { m_ActiveRenderTexture = texture; }
    // The texture origin is at the bottom on devices with OpenGL conventions.
    bool IsTextureOriginAtBottom() const { return m_OpenGLConventions; }
    // Bytes of every created render texture, and the grabs into render textures.
    int64_t GetRenderTextureMemory() const { return m_RenderTextureMemory; }
    void AddRenderTextureMemory(int64_t bytes) { m_RenderTextureMemory += bytes; }
    int GetGrabCount() const { return m_GrabCount; }
    void CountGrab() { ++m_GrabCount; }

    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    const GfxFogParams& GetFogParams() const { return m_FogParams; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetSavedStats() const { return m_SavedStats; }
    const MaterialPropertyBlock& GetMaterialProperties() const { return m_MaterialProperties; }
    const BuiltinParamIndices& GetBuiltinParamIndices(int shaderType) const
    {
        return *m_CurrentBuiltinIndices[shaderType];
    }

    // The live vertex buffers. Devices call these from CreateVBO and DeleteVBO; a buffer
    // registered again moves to the end, and one of another list leaves that list.
    void RegisterVBO(VBO* vbo);
    void UnregisterVBO(VBO* vbo);
    int GetVBOCount() const { return m_VBOList.Size(); }
    // After the API context was lost: every listed buffer forgets its GPU names without
    // deleting them; or every listed buffer, then the dynamic buffer, is recreated.
    void MarkAllVBOsLost();
    void RecreateAllVBOs();

    // Writes the built-in light vectors of light `index` (below lightCount, at most 8;
    // the OpenGL ES devices have 4, the recording device all 8) from the light and the
    // built-in view matrix; the devices' SetLight uses it.
    void SetupFixedFunctionLight(int index, const GfxVertexLight& light, int lightCount = 4);

protected:
    // Resets the base state; the base constructor calls it, before the device
    // constructors set their facts.
    void InitCommonState();

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxFogParams m_FogParams;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame = false;
    bool m_IsRecording = false;
    bool m_IsThreadable = false;
    RenderTexture* m_ActiveRenderTexture = nullptr;
    int64_t m_RenderTextureMemory = 0;
    int m_GrabCount = 0;
    const BuiltinParamIndices* m_CurrentBuiltinIndices[kShaderTypeCount] = {};
    BuiltinParamIndices m_DefaultBuiltinIndices;
    MaterialPropertyBlock m_MaterialProperties;
    bool m_InvertProjection = false;
    GfxDeviceRenderer m_Renderer = kGfxRendererAny;
    bool m_OpenGLConventions = false;
    bool m_HalfTexelOffset = false;
    int m_DeviceOption = 0;
    int m_BackBufferDepthFormat = 0; // 0 none, 1 16-bit, 2 24-bit or more
    // Set by the shell's repaint on the main thread; read by cameras made on a loading
    // thread too.
    std::atomic<RenderSurfaceHandle> m_BackBufferColor{nullptr};
    std::atomic<RenderSurfaceHandle> m_BackBufferDepth{nullptr};
    VBOList m_VBOList; // buffers still listed when the device goes are detached, not deleted
};

// The common base of the real devices, which run on the thread that owns the API
// context and take prepared program values.
class GfxThreadableDevice : public GfxDevice
{
public:
    // Logs and does nothing: threadable devices take SetShadersThreadable.
    void SetShadersMainThread(GpuProgram* programs[kShaderTypeCount],
                              const GpuProgramParamList* params[kShaderTypeCount],
                              const ShaderLang::PropertySheet* props,
                              GpuProgramVariants* const variants[kShaderTypeCount] = nullptr) final;

    virtual void OnDeviceCreated(int value);
    virtual bool IsCombineModeSupported(uint32_t combineMode);
    // The prepared stages of a combiner set (one binding per stage up to the device's
    // texture units) and each stage's constant colour (four floats a stage).
    virtual void SetTexturesThreadable(TextureCombinersHandle combiners, const TextureBinding* textures,
                                       const float* colors) = 0;
    // `channels`: the vertex program's binding of shader channels to its inputs (null
    // without one), which immediate-mode draws under the program use.
    virtual void SetShadersThreadable(GpuProgram* programs[kShaderTypeCount],
                                      const GpuProgramParamList* params[kShaderTypeCount],
                                      const uint8_t* const values[kShaderTypeCount],
                                      const VertexChannelMap* channels = nullptr) = 0;
    // Makes the program of `variants` ready for the fog mode (negative: no fog) before
    // it is first drawn with it: a device with a program object per fog mode makes that
    // one and fills the mode's parameter list (with the no-fog list when it cannot make
    // it); the caller sorts the list afterwards.
    virtual void CreateProgramForFogMode(GpuProgramVariants& variants, int fogMode) = 0;
    virtual void SetNativeTextureThreadable(TextureID texture, void* record) = 0;

protected:
    GfxThreadableDevice();
};

// ---- Process-wide globals ----

// Destroys a compiled sub-program and frees it (null is ignored): the devices'
// DestroySubProgram. The class belongs to the shader layer, which installs the deleter
// at start-up; without it no sub-program can exist and nothing is done.
using SubProgramDeleter = void (*)(ShaderLang::CompiledSubProgram* subprogram);
void SetSubProgramDeleter(SubProgramDeleter deleter);
void DeleteSubProgram(ShaderLang::CompiledSubProgram* subprogram);

GfxDevice& CurrentGfxDevice();
// A second accessor of the same current device (the entry older callers link against).
GfxDevice& CurrentGfxDeviceAlt();
// Null when no device exists.
GfxDevice* CurrentGfxDevicePtr();
void SetCurrentGfxDevice(GfxDevice* device);
bool HasGfxDevice();
// The real device behind a recording proxy with a render thread; else the current device.
GfxDevice& RenderThreadGfxDevice();
GfxDevice* RenderThreadGfxDevicePtr();
void SetRenderThreadGfxDevice(GfxDevice* device);
void RecordRenderThread();
bool IsRenderThread();
// Destroys the render-thread device; nothing without one.
void DestroyRenderThreadGfxDevice();
// 0 no device or a direct device, 1 threaded recording proxy, 2 proxy without thread.
void SetGfxThreadingMode(int mode);
int GetGfxThreadingMode();

// The projection matrix as a device receives it: unchanged for OpenGL conventions;
// otherwise the second row negated when inverting, and clip depth mapped to [0, w].
void MakeDeviceProjectionMatrix(float matrix[16], bool openGLConventions, bool invertY);

// What the graphics layer asks of the shell, installed at start-up.
using PluginRenderCallback = void (*)(int eventID);
struct GfxShellHooks
{
    // The rendering API the shell chose (2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal); not set: 0.
    int (*requestedGraphicsAPI)() = nullptr;
    // The registered native plug-in render callbacks and their count; not set: none.
    const PluginRenderCallback* (*pluginRenderCallbacks)(int& count) = nullptr;
    // The OpenGL ES devices, while they are created: the shell prepares the main
    // display's rendering and makes the display's context current; false when there
    // is no context. Not set: the context current on the calling thread is used.
    bool (*prepareGLESRendering)(int api) = nullptr;
    // The OpenGL ES 2 device: whether its OpenGL ES context was lost; not set: never.
    bool (*queryGLContextLost)() = nullptr;
    // The OpenGL ES 3 device: whether the shell's context is usable; not set: always.
    bool (*isGLContextValid)() = nullptr;
    // The OpenGL ES 3 device: the shell restores its context; false when it cannot,
    // recreated set when the context was made anew (its objects are gone). Not set:
    // restored as it was.
    bool (*restoreGLContext)(bool& recreated) = nullptr;
    // Makes the device's context current on the calling thread, or clears it.
    void (*makeGLContextCurrent)() = nullptr;
    void (*clearGLContextCurrent)() = nullptr;
    // The Metal device: the shell's framework bundle and system device (null without);
    // the main display's rendering set up at creation, reporting its size (false
    // without); the main display's command queue; the displays' frame start, asked once
    // whenever the device's frame number changed.
    mtl::Bundle* (*getMetalFrameworkBundle)() = nullptr;
    mtl::Device* (*getMetalDevice)() = nullptr;
    bool (*setupMainDisplayRendering)(int* width, int* height) = nullptr;
    mtl::CommandQueue* (*getMainDisplayCommandQueue)() = nullptr;
    void (*startFrameRenderingOnDisplays)() = nullptr;
    // Whether the system is 8.1 or newer (the Metal device's stencil faces); not set: it is.
    bool (*systemVersion81OrNewer)() = nullptr;
    // The OpenGL ES 3 device, as a frame begins: whether the frame is drawn to the back
    // buffer; not set: every frame is. A frame that is not drawn runs everything but
    // its draws and clears of the back buffer (GlesFunctions.h, the frame gate); a read
    // of its back buffer is reported to undrawnFrameRead.
    bool (*drawsFrame)() = nullptr;
    void (*undrawnFrameRead)() = nullptr;
};
GfxShellHooks& GetGfxShellHooks();

// The texture-id map: texture id -> the device's native record.
void* TextureIdMapFind(TextureID texture);
// Sets the entry (inserting it when absent).
void TextureIdMapSet(TextureID texture, void* record);
// True when an entry was removed.
bool TextureIdMapErase(TextureID texture);
// Removes every entry, handing each to `forget` first (when set): after a context loss
// the records name objects of a context that is gone.
void TextureIdMapClear(void (*forget)(TextureID texture, void* record));
size_t TextureIdMapBucketCount();

// What ReloadGraphicsResources recreates after the graphics context was lost.
enum GraphicsResourceReloadFlags
{
    kReloadRenderTextures = 1, // release every render texture and reset the active target
    kReloadShaders = 2,        // reload every shader
    kReloadTextures = 4,       // re-upload every texture
};
// The reloads of classes above the device layer, installed by them at start-up; a
// missing hook reloads nothing of its kind.
struct GraphicsResourceReloadHooks
{
    void (*releaseAllRenderTextures)() = nullptr;
    void (*reloadAllShaders)() = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetGraphicsResourceReloadHooks(const GraphicsResourceReloadHooks* hooks);
// The devices' ReloadResources: render textures (flag 1), shaders (2), then textures
// (4: unloaded and uploaded again, not forced).
void ReloadGraphicsResources(int flags);
