#pragma once
// The command stream between the recording device and the render-thread worker: the
// command ids, the client-side objects whose addresses travel in commands, and the
// writer that encodes every command. The worker (GfxDeviceWorker.h) reads the same
// items in the same order and sizes.
//
// Encoding: every item starts at the write position aligned up to 4 bytes, except the
// few unaligned ones (a texture name, the per-stage value buffers of 10037, the last
// flag byte of 10158 and 10159). Pointers are pointer-sized; records that hold
// pointers travel as their sizeof. A command is its id word and its payload; there is
// no length field.
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/gfx/device/SkinningJob.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/gfx/vbo/VBO.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

class ThreadedRingBuffer;
class GpuProgram;
class GpuProgramParamList;
struct GpuProgramVariants;
struct CreateGpuProgramOutput;
struct SpriteRenderData;
struct PixelImageRef;
struct TextureBinding;
struct GPUSkinningInfo;

// What the shell hands to a present that carries details (40 bytes, no pointers).
struct FramePresentInfo
{
    uint32_t frameIndex = 0;
    uint32_t flags = 0;
    double presentTime = 0.0; // seconds on the host clock
    double targetTime = 0.0;
    int32_t rect[4] = {};     // x, y, width, height of the presented region
};
static_assert(sizeof(FramePresentInfo) == 40, "40 bytes");

enum GfxCommand : uint32_t
{
    kGfxCmd_InvalidateState = 10001,
    kGfxCmd_SetDeviceOption = 10003,
    kGfxCmd_Clear = 10004,
    kGfxCmd_SetUserBackfaceMode = 10005,
    kGfxCmd_SetInvertProjectionMatrix = 10006,
    kGfxCmd_CreateBlendState = 10008,
    kGfxCmd_CreateDepthState = 10009,
    kGfxCmd_CreateStencilState = 10010,
    kGfxCmd_CreateRasterState = 10011,
    kGfxCmd_SetBlendState = 10012,
    kGfxCmd_SetDepthState = 10013,
    kGfxCmd_SetStencilState = 10014,
    kGfxCmd_SetRasterState = 10015,
    kGfxCmd_SetSRGBWrite = 10016,
    kGfxCmd_SetWorldMatrix = 10017,
    kGfxCmd_SetViewMatrix = 10018,
    kGfxCmd_SetProjectionMatrix = 10019,
    kGfxCmd_SetBuiltinScale = 10020,
    kGfxCmd_SetNormalizationBackface = 10021,
    kGfxCmd_SetFFLighting = 10022,
    kGfxCmd_SetMaterial = 10023,
    kGfxCmd_SetColor = 10024,
    kGfxCmd_SetViewport = 10025,
    kGfxCmd_SetScissorRect = 10026,
    kGfxCmd_DisableScissor = 10027,
    kGfxCmd_CreateTextureCombiners = 10028,
    kGfxCmd_DeleteTextureCombiners = 10029,
    kGfxCmd_SetTextureCombiners = 10030,
    kGfxCmd_SetTexture = 10031,
    kGfxCmd_SetTextureParams = 10032,
    kGfxCmd_SetTextureTransform = 10033,
    kGfxCmd_SetTextureName = 10034,
    kGfxCmd_SetMaterialProperties = 10035,
    kGfxCmd_CreateGpuProgram = 10036,
    kGfxCmd_SetShaders = 10037,
    kGfxCmd_CreateProgramForFogMode = 10038,
    kGfxCmd_DestroySubProgram = 10039,
    kGfxCmd_RegisterConstantBuffer = 10040,
    kGfxCmd_DisableLights = 10041,
    kGfxCmd_SetLight = 10042,
    kGfxCmd_SetAmbient = 10043,
    kGfxCmd_EnableFog = 10044,
    kGfxCmd_DisableFog = 10045,
    kGfxCmd_BeginSkinning = 10046,
    kGfxCmd_SkinMesh = 10047,
    kGfxCmd_EndSkinning = 10048,
    kGfxCmd_BeginStaticBatching = 10049,
    kGfxCmd_StaticBatchMesh = 10050,
    kGfxCmd_EndStaticBatching = 10051,
    kGfxCmd_BeginDynamicBatching = 10052,
    kGfxCmd_DynamicBatchMesh = 10053,
    kGfxCmd_DynamicBatchSprite = 10054,
    kGfxCmd_EndDynamicBatching = 10055,
    kGfxCmd_AddBatchingStats = 10056,
    kGfxCmd_CreateRenderColorSurface = 10057,
    kGfxCmd_CreateRenderDepthSurface = 10058,
    kGfxCmd_DestroyRenderSurface = 10059,
    kGfxCmd_DiscardContents = 10060,
    kGfxCmd_SetRenderTargets = 10061,
    kGfxCmd_SetRenderTargetsWithFlags = 10062,
    kGfxCmd_ResolveColorSurface = 10063,
    kGfxCmd_ResolveDepthIntoTexture = 10064,
    kGfxCmd_SetSurfaceHint = 10065,
    kGfxCmd_UploadTexture2D = 10066,
    kGfxCmd_UploadTextureSubData2D = 10067,
    kGfxCmd_UploadTextureCube = 10068,
    kGfxCmd_UploadTexture3D = 10069,
    kGfxCmd_DeleteTexture = 10070,
    kGfxCmd_QueryDeviceIntPair = 10071,
    kGfxCmd_UploadDataBlock = 10072,
    kGfxCmd_BeginFrame = 10073,
    kGfxCmd_EndFrame = 10074,
    kGfxCmd_PresentFrame = 10075,
    kGfxCmd_HandleInvalidState = 10076,
    kGfxCmd_FinishRendering = 10077,
    kGfxCmd_InsertCPUFence = 10078,
    kGfxCmd_ImmediateVertex = 10079,
    kGfxCmd_ImmediateNormal = 10080,
    kGfxCmd_ImmediateColor = 10081,
    kGfxCmd_ImmediateTexCoordAll = 10082,
    kGfxCmd_ImmediateTexCoord = 10083,
    kGfxCmd_ImmediateBegin = 10084,
    kGfxCmd_ImmediateEnd = 10085,
    kGfxCmd_ReadPixels = 10086,
    kGfxCmd_ReadbackImage = 10087,
    kGfxCmd_GrabIntoRenderTexture = 10088,
    kGfxCmd_SetReservedIntSync = 10089,
    kGfxCmd_ResetFrameStats = 10090,
    kGfxCmd_BeginFrameStats = 10091,
    kGfxCmd_EndFrameStats = 10092,
    kGfxCmd_SaveStats = 10093,
    kGfxCmd_RestoreStats = 10094,
    kGfxCmd_SynchronizeStats = 10095,
    kGfxCmd_SetWireframe = 10097,
    kGfxCmd_Quit = 10099,
    kGfxCmd_VBO_UpdateVertexData = 10100,
    kGfxCmd_VBO_UpdateIndexData = 10101,
    kGfxCmd_VBO_Draw = 10102,
    kGfxCmd_VBO_DrawCustomIndexed = 10103,
    kGfxCmd_VBO_Recreate = 10104,
    kGfxCmd_VBO_UnmapVertexStream = 10105,
    kGfxCmd_VBO_SetVertexStreamMode = 10107,
    kGfxCmd_VBO_SetIndicesDynamic = 10108,
    kGfxCmd_VBO_Create = 10113,
    kGfxCmd_VBO_Delete = 10114,
    kGfxCmd_VBO_ReservedOperation = 10115,
    kGfxCmd_DynVBO_Chunk = 10116,
    kGfxCmd_DynVBO_DrawChunk = 10117,
    kGfxCmd_DisplayList_Call = 10118,
    kGfxCmd_DisplayList_End = 10119,
    // Named from the recording device's side: when it releases the context the worker
    // acquires it, and the other way round.
    kGfxCmd_ReleaseThreadOwnership = 10126,
    kGfxCmd_AcquireThreadOwnership = 10127,
    kGfxCmd_InvokePluginRenderEvent = 10137,
    kGfxCmd_SetComputeBufferData = 10138,
    kGfxCmd_GetComputeBufferData = 10139,
    kGfxCmd_CopyComputeBufferCount = 10140,
    kGfxCmd_SetRandomWriteTargetTexture = 10141,
    kGfxCmd_SetRandomWriteTargetBuffer = 10142,
    kGfxCmd_ClearRandomWriteTargets = 10143,
    kGfxCmd_CreateComputeProgram = 10144,
    kGfxCmd_DestroyComputeProgram = 10145,
    kGfxCmd_CreateComputeConstantBuffers = 10146,
    kGfxCmd_DestroyComputeConstantBuffers = 10147,
    kGfxCmd_CreateComputeBuffer = 10148,
    kGfxCmd_DestroyComputeBuffer = 10149,
    kGfxCmd_UpdateComputeConstantBuffers = 10150,
    kGfxCmd_UpdateComputeResources = 10151,
    kGfxCmd_DispatchComputeProgram = 10152,
    kGfxCmd_DrawNullGeometry = 10153,
    kGfxCmd_DrawNullGeometryIndirect = 10154,
    kGfxCmd_ReadCapabilities = 10155,
    kGfxCmd_DeleteGPUSkinningInfo = 10157,
    kGfxCmd_SkinOnGPU = 10158,
    kGfxCmd_UpdateSkinSourceData = 10159,
    kGfxCmd_UpdateSkinBonePoses = 10160,
    kGfxCmd_SetStereoTarget = 10162,
    kGfxCmd_AfterCameraRendered = 10163,
};

inline constexpr uint32_t kGfxStreamChunkSize = 4096;
inline constexpr uint32_t kGfxStreamAlignment = 4;
// The capacity of one answer block of the capability read-back.
inline constexpr uint32_t kGfxReadBackCapacity = 16384;
// The part of the capability record the worker sends back.
inline constexpr int kGfxCapsReplyBytes = 288;

// ---- Client-side objects (allocated by the recording device, filled by the worker) ----

// A state object: the descriptor, then the real state (null until created).
template<class Desc, class Real>
struct ClientDeviceState
{
    Desc sourceState;
    const Real* realState = nullptr;
};
using ClientDeviceBlendState = ClientDeviceState<BlendStateDesc, DeviceBlendState>;
using ClientDeviceDepthState = ClientDeviceState<DepthStateDesc, DeviceDepthState>;
using ClientDeviceStencilState = ClientDeviceState<StencilStateDesc, DeviceStencilState>;
using ClientDeviceRasterState = ClientDeviceState<RasterStateDesc, DeviceRasterState>;

// A render surface of the recording device: the common record, then the real surface
// (null: the real device's current back buffer of its kind), then the depth format.
struct ClientDeviceRenderSurface : RenderSurfaceBase
{
    ClientDeviceRenderSurface() { recordingProxy = true; }
    RenderSurfaceHandle realSurface = nullptr;
    int32_t depthFormat = 0;
};

// Surface handles that reach the recording device and its commands are its own
// stand-ins or surfaces of the real device itself (the shell's screen buffers, which
// it attaches as the back buffer): the record says which.
// The stand-in behind a handle; null for a null handle and for a real surface.
inline ClientDeviceRenderSurface* AsClientSurface(RenderSurfaceHandle handle)
{
    return handle && handle->recordingProxy ? static_cast<ClientDeviceRenderSurface*>(handle) : nullptr;
}
// The real surface a handle names: a stand-in's real surface (null for the back buffer
// of its kind), a real surface itself.
inline RenderSurfaceHandle RealSurfaceOf(RenderSurfaceHandle handle)
{
    if (ClientDeviceRenderSurface* proxy = AsClientSurface(handle))
        return proxy->realSurface;
    return handle;
}

// A texture combiner set: the real handle, the copied stages and their count.
struct ClientDeviceTextureCombiners
{
    TextureCombinersHandle realHandle;
    ShaderLang::TextureStage* stages = nullptr;
    int32_t count = 0;
};
// Made by the recording device with a copy of the stages; the worker destroys it
// after the delete command (or the recording device, when it calls the device directly).
ClientDeviceTextureCombiners* CreateClientTextureCombiners(int count, const ShaderLang::TextureStage* stages);
void DestroyClientTextureCombiners(ClientDeviceTextureCombiners* combiners);

// The real vertex buffer of a threaded buffer, filled by the worker. Cells, surface
// proxies and compute cells are made with new; the worker deletes them after the
// command that destroys their object.
// The worker also publishes the buffer's memory size after each change of its data,
// so the calling thread can answer the size without touching the real buffer.
struct RealVBOCell
{
    RealVBOCell(VBO* vbo = nullptr) : real(vbo) {}
    RealVBOCell(const RealVBOCell&) = delete;
    RealVBOCell& operator=(const RealVBOCell&) = delete;
    RealVBOCell& operator=(VBO* vbo)
    {
        real = vbo;
        return *this;
    }
    operator VBO*() const { return real; }
    void PublishMemorySize()
    {
        memorySize.store(real ? real->GetRuntimeMemorySize() : 0, std::memory_order_release);
    }

    VBO* real = nullptr;
    std::atomic<int32_t> memorySize{0};
};
// A compute program cell and a constant-buffer cell {real handle, size}.
using ComputeProgramCell = ComputeProgramHandle;
struct ConstantBufferCell
{
    ConstantBufferHandle handle = 0;
    uint32_t size = 0;
};

// The targets of 10061 (the first item of 10062): pointer-sized handles, then three words.
struct RenderTargetSetup
{
    RenderSurfaceHandle colors[4] = {};
    RenderSurfaceHandle depth = nullptr;
    int32_t count = 0;
    int32_t mipLevel = 0;
    int32_t face = 0;
};

// One entry of the constant-buffer update of 10150.
struct ComputeConstantBufferUpdate
{
    ConstantBufferCell* cell = nullptr;
    uint32_t size = 0;
    uint32_t offset = 0;
    int32_t bindPoint = 0;
};

// The answer of 10071: preset to (1, 1) by the writer.
struct IntPairReply
{
    int32_t first = 1;
    int32_t second = 1;
};

// Writes commands to one stream. The recording device and its buffer classes own one
// and call the operation's writer; none of them writes bytes of its own.
class GfxCommandWriter
{
public:
    GfxCommandWriter() = default;
    explicit GfxCommandWriter(ThreadedRingBuffer* stream) : m_Stream(stream) {}

    // The stream written next. While a display list is recorded the stream is the
    // recording stream: nothing waits, and data blocks are always inline.
    void SetStream(ThreadedRingBuffer* stream, bool recording);
    ThreadedRingBuffer* GetStream() const { return m_Stream; }
    bool IsRecording() const { return m_Recording; }
    // The size of the main ring, which decides between inline and streamed data blocks.
    void SetMainStreamSize(uint32_t size) { m_MainSize = size; }
    // Called after every command that waits for the worker (a reply, a flush).
    using WaitForReplyFunction = void (*)(void* userData);
    void SetWaitForReply(WaitForReplyFunction function, void* userData)
    {
        m_WaitForReply = function;
        m_WaitUserData = userData;
    }

    // ---- items ----
    // Space for `size` bytes at the next aligned (or exact) position.
    uint8_t* Reserve(uint32_t size, bool aligned = true);
    void WriteWord(uint32_t value) { std::memcpy(Reserve(4), &value, 4); }
    void WriteInt(int32_t value) { std::memcpy(Reserve(4), &value, 4); }
    void WriteFloat(float value) { std::memcpy(Reserve(4), &value, 4); }
    void WritePointer(const void* pointer) { std::memcpy(Reserve(sizeof(pointer)), &pointer, sizeof(pointer)); }
    void WriteBytes(const void* data, uint32_t size, bool aligned = true);
    template<class T>
    void WriteValue(const T& value)
    {
        std::memcpy(Reserve(sizeof(T)), &value, sizeof(T));
    }
    void Publish();
    void Wait();
    // DATA(n): inline when it fits half the main ring (always while recording), else streamed.
    void WriteDataBlock(const void* data, uint32_t size);
    // STREAM(n): the length, then chunks of 4096 bytes each followed by the check word.
    void WriteStreamed(const void* data, uint32_t size);

    // ---- one writer per command ----
    void InvalidateState();
    void SetDeviceOption(int value);
    void Clear(uint32_t flags, const float color[4], float depth, int stencil);
    void SetUserBackfaceMode(bool enable);
    void SetInvertProjectionMatrix(bool invert);
    void CreateBlendState(ClientDeviceBlendState* state);
    void CreateDepthState(ClientDeviceDepthState* state);
    void CreateStencilState(ClientDeviceStencilState* state);
    void CreateRasterState(ClientDeviceRasterState* state);
    // Returns the stream offset of the alpha reference (a patch site while recording).
    uint32_t SetBlendState(const ClientDeviceBlendState* state, float alphaRef);
    void SetDepthState(const ClientDeviceDepthState* state);
    void SetStencilState(const ClientDeviceStencilState* state, int stencilRef);
    void SetRasterState(const ClientDeviceRasterState* state);
    void SetSRGBWrite(bool enable);
    void SetWireframe(bool wire);
    void SetWorldMatrix(const float matrix[16]);
    void SetViewMatrix(const float matrix[16]);
    void SetProjectionMatrix(const float matrix[16]);
    void SetBuiltinScale(float scale);
    void SetNormalizationBackface(int mode, bool backface);
    void SetFFLighting(bool on, bool separateSpecular, int colorMaterial);
    // Returns the offset of the first colour (the four colours and the shininess follow).
    uint32_t SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                         const float emissive[4], float shininess);
    uint32_t SetColor(const float color[4]);
    void SetViewport(int x, int y, int width, int height);
    void SetScissorRect(int x, int y, int width, int height);
    void DisableScissor();
    void CreateTextureCombiners(ClientDeviceTextureCombiners* combiners, int count, bool hasVertexColorOrLighting,
                                bool usesAddSpecular);
    void DeleteTextureCombiners(ClientDeviceTextureCombiners* combiners);
    // `bindings` and `colors` hold the object's count of entries.
    void SetTextureCombiners(const ClientDeviceTextureCombiners* combiners, const TextureBinding* bindings,
                             const float* colors);
    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                    float mipBias);
    void SetTextureParams(TextureID texture, TextureDimension dim, FilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMaps, TextureColorSpace colorSpace);
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                             const float matrix[16]);
    void SetTextureName(TextureID texture, const char* name);
    void SetMaterialProperties(const MaterialPropertyBlock& block);
    // Synchronous; always on the main stream. The source text must stay alive until it returns.
    GpuProgram* CreateGpuProgram(ThreadedRingBuffer* mainStream, const std::string& source,
                                 CreateGpuProgramOutput& output);
    void SetShaders(GpuProgram* const programs[kShaderTypeCount],
                    const GpuProgramParamList* const params[kShaderTypeCount],
                    const uint32_t sizes[kShaderTypeCount], const uint8_t* const values[kShaderTypeCount]);
    void CreateProgramForFogMode(ThreadedRingBuffer* mainStream, GpuProgramVariants* variants, int fogMode);
    void DestroySubProgram(ShaderLang::CompiledSubProgram* subprogram);
    void RegisterConstantBuffer(int nameID, int size);
    void DisableLights(int firstLight);
    void SetLight(int index, const GfxVertexLight& light);
    void SetAmbient(const float color[4]);
    // Returns the offset of the fog record.
    uint32_t EnableFog(const GfxFogParams& fog);
    void DisableFog();

    void BeginSkinning(int count);
    void SkinMesh(const SkinningJob& job, RealVBOCell* target);
    void EndSkinning();
    void BeginStaticBatching(const VertexChannelMap& channels, GfxPrimitiveType topology);
    void StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& indices, int firstIndexByte,
                         int indexCount);
    void EndStaticBatching(RealVBOCell* vbo, const float matrix[16], int transformType, int sourceChannels);
    void BeginDynamicBatching(const VertexChannelMap& channels, uint32_t availableChannels, int maxVertices,
                              int maxIndices, GfxPrimitiveType topology);
    void DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertices, int firstVertex, int vertexCount,
                          const IndexBufferData& indices, int firstIndexByte, int indexCount);
    void DynamicBatchSprite(const float matrix[16], const SpriteRenderData* sprite, int vertexCount,
                            const uint16_t* indices, int indexCount, uint32_t color);
    void EndDynamicBatching(int transformType);
    void AddBatchingStats(int batchedTriangles, int batchedVertices, int batchedCalls);
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info);
    void SkinOnGPU(GPUSkinningInfo* info, RealVBOCell* destination, bool lastThisFrame);
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const BoneInfluence* skin, bool dirty);
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const float poses[][16]);

    void CreateRenderColorSurface(ClientDeviceRenderSurface* proxy, TextureID texture, int width, int height,
                                  int samples, int depth, TextureDimension dim, RenderTextureFormat format,
                                  uint32_t createFlags);
    void CreateRenderDepthSurface(ClientDeviceRenderSurface* proxy, TextureID texture, int width, int height,
                                  int samples, TextureDimension dim, DepthBufferFormat format, uint32_t createFlags);
    void DestroyRenderSurface(RenderSurfaceHandle surface);
    void DiscardContents(RenderSurfaceHandle surface);
    void SetRenderTargets(const RenderTargetSetup& targets);
    void SetRenderTargetsWithFlags(const RenderTargetSetup& targets, uint32_t flags);
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination);
    void ResolveDepthIntoTexture(RenderSurfaceHandle colorDestination, RenderSurfaceHandle depthDestination);
    void SetSurfaceHint(RenderSurfaceHandle surface, int a, int b);
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height);

    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                         TextureUsageMode usageMode, TextureColorSpace colorSpace);
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, TextureColorSpace colorSpace);
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           TextureFormat format, int mipCount, uint32_t uploadFlags, TextureColorSpace colorSpace);
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                         TextureFormat format, int mipCount, uint32_t uploadFlags);
    void DeleteTexture(TextureID texture);
    std::pair<int, int> QueryDeviceIntPair(int a, int b, int c, int d, int e, int f);
    void UploadDataBlock(int a, int b, int c, int d, const void* data, int dataSize, int e);

    void BeginFrame();
    void EndFrame();
    // `noPresentPending`: no present was pending before this one (the worker then posts).
    void PresentFrame(bool noPresentPending, int presentCounter, const FramePresentInfo* info);
    void FinishRendering();
    void InsertCPUFence();
    void AcquireThreadOwnership();
    void ReleaseThreadOwnership();
    void ImmediateVertex(float x, float y, float z);
    void ImmediateNormal(float x, float y, float z);
    void ImmediateColor(float r, float g, float b, float a);
    void ImmediateTexCoordAll(float x, float y, float z);
    void ImmediateTexCoord(int unit, float x, float y, float z);
    void ImmediateBegin(GfxPrimitiveType type);
    void ImmediateEnd();
    bool ReadPixels(int x, int y, int width, int height, uint8_t* rgba32Out);
    bool ReadbackImage(PixelImageRef& destination, int x, int y, int width, int height, int destX, int destY);
    void SetReservedIntSync(int value);
    void ResetFrameStats();
    void BeginFrameStats();
    void EndFrameStats();
    void SaveStats();
    void RestoreStats();
    void SynchronizeStats();
    void InvokePluginRenderEvent(int eventID);
    void SetStereoTarget(int eye);
    void AfterCameraRendered(int cameraValue);

    void SetComputeBufferData(ComputeBufferID id, const void* data, int size);
    void GetComputeBufferData(ComputeBufferID id, void* destination, int size);
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, int destinationOffset);
    void SetRandomWriteTargetTexture(int index, TextureID texture);
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer);
    void ClearRandomWriteTargets();
    void CreateComputeProgram(ComputeProgramCell* cell, const uint8_t* code, int size);
    void DestroyComputeProgram(ComputeProgramCell* cell);
    void CreateComputeConstantBuffers(int count, ConstantBufferCell* const* cells);
    void DestroyComputeConstantBuffers(int count, ConstantBufferCell* const* cells);
    void CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags);
    void DestroyComputeBuffer(ComputeBufferID id);
    void UpdateComputeConstantBuffers(int count, uint32_t dirtyMask, const ComputeConstantBufferUpdate* updates,
                                      const uint8_t* data, int dataSize);
    // Each list is a count and its entries: pairs, single words, pairs, triples.
    void UpdateComputeResources(int textureCount, const uint32_t* textures, int samplerCount,
                                const uint32_t* samplers, int bufferCount, const uint32_t* buffers, int uavCount,
                                const uint32_t* uavs);
    void DispatchComputeProgram(ComputeProgramCell* program, int threadsX, int threadsY, int threadsZ);
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount);
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, int argsOffset);

    // Vertex buffers (ThreadedVBO and ThreadedDynamicVBO).
    void CreateVBO(RealVBOCell* cell);
    void DeleteVBO(RealVBOCell* cell);
    void UpdateVertexData(RealVBOCell* cell, const VertexBufferData& data);
    void UpdateIndexData(RealVBOCell* cell, const IndexBufferData& data);
    void DrawVBO(RealVBOCell* cell, const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                 GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount);
    void DrawCustomIndexed(RealVBOCell* cell, const VertexChannelMap& channels, const uint16_t* indices,
                           uint32_t indexCount, GfxPrimitiveType topology, uint32_t vertexRangeBegin,
                           uint32_t vertexRangeEnd, uint32_t drawVertexCount);
    void RecreateVBO(RealVBOCell* cell);
    void UnmapVertexStream(RealVBOCell* cell, unsigned stream, const void* data, uint32_t size);
    void SetVertexStreamMode(RealVBOCell* cell, unsigned stream, VertexStreamMode mode);
    void SetIndicesDynamic(RealVBOCell* cell, bool dynamic);
    void VBOReservedOperation(RealVBOCell* cell);
    void ReleaseChunk(uint32_t channelMask, uint32_t stride, uint32_t vertexCount, uint32_t indexCount,
                      DynamicPrimitiveType renderMode, const void* vertices, const uint16_t* indices);
    void DrawChunk(const VertexChannelMap& channels);

    // The end of a recorded display list.
    void EndDisplayList();
    // Teardown: the worker's thread loop ends after it (synchronous).
    void Quit();
    // The capability read-back: 10155, then one or more answer blocks of the capacity.
    // Returns the bytes the worker sent (a shorter block ends the exchange).
    uint32_t ReadCapabilities(DynamicArray<uint8_t>& out, uint32_t capacity = kGfxReadBackCapacity);

    // The write position of the stream (the offset of the next item before alignment).
    uint32_t GetPosition() const;

private:
    void Id(GfxCommand id) { WriteWord(id); }
    // False, with an error, when a payload item of that many bytes can never fit the ring
    // (the writer would wait for ever); the command is then not written at all.
    bool FitsStream(uint64_t itemBytes) const;
    void Matrix(const float matrix[16]) { WriteBytes(matrix, 64); }
    void Vector(const float v[4]) { WriteBytes(v, 16); }

    ThreadedRingBuffer* m_Stream = nullptr;
    bool m_Recording = false;
    uint32_t m_MainSize = 0;
    WaitForReplyFunction m_WaitForReply = nullptr;
    void* m_WaitUserData = nullptr;
};
