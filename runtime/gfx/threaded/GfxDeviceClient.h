#pragma once
// The recording device: a GfxDevice in front of the real device. Threaded, every
// operation becomes a command for the render-thread worker and the calling thread
// answers queries from state it keeps itself; without a thread it calls the real
// device directly. Between BeginRecording and EndRecording it records a display list
// whose property values are refreshed at every call.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/core/threads/ThreadedRingBuffer.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/threaded/GfxCommandStream.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

class GfxDeviceWorker;
class ThreadedDynamicVBO;
class ThreadedDisplayList;

// One command stream of the recording device with what a display list recorded into
// it needs: the patch sites of its property values and what it did to client state.
struct ClientDeviceContext
{
    // The device holds raw pointers to a context and to the stream inside it, so contexts are used
    // in place. Deleting the copy operations also suppresses the implicit moves, which means a
    // container that relocates its elements cannot hold them.
    ClientDeviceContext() = default;
    ClientDeviceContext(const ClientDeviceContext&) = delete;
    ClientDeviceContext& operator=(const ClientDeviceContext&) = delete;

    // After a list was made of it: flags cleared, the stream rewound, patches emptied.
    void Reset();

    ThreadedRingBuffer stream;
    GpuProgramPatchInfo patches;
    // Set through GfxDeviceClient::NoteCreatedResource, and the reason EndRecording may hand out
    // no list: calling such a list again would repeat the creation.
    bool createdResources = false; // a recorded command made or uploaded a resource
    // stageActive starts as all zeros, which looks the same as shaders set with every stage
    // inactive. This flag tells the two apart, so check it before reading stageActive.
    bool shadersSet = false;
    uint8_t stageActive[kShaderTypeCount] = {};
    // Zero is a valid offset, namely a fog record at the very start of the stream, so test for >=
    // 0 and not for non-zero before using it as one.
    int32_t fogOffset = -1; // -1 no fog recorded, -2 fog disabled, else the fog record's offset
    // Lists called while this context recorded: the list made of it holds them.
    std::vector<ThreadedDisplayList*> calledLists;
};

// The proxy's record of a GPU-skinned mesh: the destination buffer stays here (it is
// a ThreadedVBO, whose real buffer only the worker knows), everything else is the
// real device's record.
class ClientGPUSkinningInfo final : public GPUSkinningInfo
{
public:
    // Keeps the pointer without a check. Apart from the destination buffer, each getter and setter
    // dereferences it, so it has to be non-null and outlive this proxy.
    explicit ClientGPUSkinningInfo(GPUSkinningInfo* real) : m_RealInfo(real) {}

    // These accessors reach the real record directly on the calling thread and put no command in
    // the stream. A new value is therefore visible at once and is not ordered against commands
    // still waiting for the worker.
    uint32_t GetVertexCount() const override { return m_RealInfo->GetVertexCount(); }
    uint32_t GetChannelMask() const override { return m_RealInfo->GetChannelMask(); }
    uint32_t GetStride() const override { return m_RealInfo->GetStride(); }
    VBO* GetDestVBO() const override { return m_DestVBO; }
    uint32_t GetBonesPerVertex() const override { return m_RealInfo->GetBonesPerVertex(); }
    void SetVertexCount(uint32_t count) override { m_RealInfo->SetVertexCount(count); }
    void SetChannelMask(uint32_t mask) override { m_RealInfo->SetChannelMask(mask); }
    void SetStride(uint32_t stride) override { m_RealInfo->SetStride(stride); }
    // Changes the client's pointer only; the real record is not told. Whoever hands the skinning
    // work over has to translate this buffer to the real one at that point.
    void SetDestVBO(VBO* vbo) override { m_DestVBO = vbo; }
    void SetBonesPerVertex(uint32_t bones) override { m_RealInfo->SetBonesPerVertex(bones); }
    // The device operations do the work.
    void UpdateSourceData(const void*, const BoneInfluence*, bool) override {}
    // Calling any of these three on the proxy has no effect. The work is reached through
    // UpdateSkinSourceData, UpdateSkinBonePoses and SkinOnGPU of the device, which take the record
    // as an argument.
    void UpdateSourceBones(int, const float[][16]) override {}
    void SkinToDestination(bool) override {}

    GPUSkinningInfo* GetRealInfo() const { return m_RealInfo; }

private:
    // Not released by this class: it declares no destructor. Deleting the proxy alone leaves the
    // real record alive, so fetch it with GetRealInfo first.
    GPUSkinningInfo* m_RealInfo;
};

class GfxDeviceClient final : public GfxDevice
{
public:
    // The main stream lies over `externalBlock` of `streamSize` bytes when one is given
    // (its first 40 bytes hold the two position records), else it is a ring of that size.
    GfxDeviceClient(bool threaded, bool remoteWorker, uint32_t streamSize, void* externalBlock);
    ~GfxDeviceClient() override;
    // Made under the graphics-device memory label (CreateGfxDevice); deleted the same way.
    static void* operator new(size_t size);
    // Must stay paired with the operator new above, because memory taken under one label has to go
    // back the same way. The destructor is virtual, so deleting through a GfxDevice pointer also
    // ends up here.
    static void operator delete(void* memory);

    // Takes the real device's identity (renderer, conventions, option); null: neutral values.
    void AttachRealDevice(GfxDevice* device);
    // Remote worker: asks for the capability record and copies what comes back into
    // the process's record.
    void ReadCapabilitiesFromWorker();

    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    bool IsThreaded() const { return m_Threaded; }
    // Not the same question as IsThreaded: this tells whether operations go into a stream at the
    // moment, and Streaming() reads the same field.
    bool IsRecordingToStream() const { return m_RecordToStream; }
    // Names context 0 whatever is current. While a list is being recorded into another context
    // this differs from GetCurrentStream, so choose deliberately which of the two a command
    // belongs in.
    ThreadedRingBuffer& GetMainStream() { return m_Contexts[0].stream; }
    ThreadedRingBuffer* GetCurrentStream() const { return m_CurrentStream; }
    // Dereferences without a check; m_CurrentContext starts null, so this is usable only after a
    // context was made current.
    ClientDeviceContext& GetCurrentContext() { return *m_CurrentContext; }
    GfxCommandWriter& GetWriter() { return m_Writer; }
    int GetPresentCounter() const { return m_PresentCounter; }
    uint32_t GetTexGenPositionUnits() const { return m_TexGenPositionUnits; }
    uint32_t GetTexGenNormalUnits() const { return m_TexGenNormalUnits; }
    // A reference to the device's own buffer, not a copy. The next operation that refills
    // m_ReadBackBytes changes what the caller sees, so copy the bytes to keep them.
    const DynamicArray<uint8_t>& GetReadBackBytes() const { return m_ReadBackBytes; }

    // Display lists. Recording does not nest: BeginRecording while a list is recorded
    // answers false and changes nothing. EndRecording hands out the list unless a
    // recorded command created a resource; the recorded work is done once either way.
    bool BeginRecording();
    // A caller must be prepared to get no list, in which case the work has still been done and
    // must not be issued a second time.
    bool EndRecording(ThreadedDisplayList** outList);
    // What a list's call does to the client state it mirrors.
    void MirrorFogDisabled();
    // The fog pair follows ClientDeviceContext::fogOffset: a list with -2 needs MirrorFogDisabled,
    // one with an offset of 0 or more needs this with the recorded parameters, and one with -1
    // leaves the client's fog as it was.
    void MirrorFogParams(const GfxFogParams& fog);
    // The bound in the parameter is not enforced, since an array parameter is a plain pointer. The
    // caller must supply kShaderTypeCount bytes, laid out like ClientDeviceContext::stageActive.
    void MirrorStageActive(const uint8_t stageActive[kShaderTypeCount]);

    // ---- GfxDevice ----
    void InvalidateState() override;
    // Empty on purpose of the interface only: neither of these two calls records a command or
    // reaches the real device.
    void BeginPluginRendering() override {}
    void EndPluginRendering() override {}
    void SetDeviceOption(int value) override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    // The four state creators are backed by the maps further down, which hold one client object
    // for each distinct description. The result is a client object and not the real device's
    // state, so it is meaningful only to this device.
    const DeviceBlendState* CreateBlendState(const BlendStateDesc& state) override;
    const DeviceDepthState* CreateDepthState(const DepthStateDesc& state) override;
    const DeviceStencilState* CreateStencilState(const StencilStateDesc& state) override;
    const DeviceRasterState* CreateRasterState(const RasterStateDesc& state) override;
    // The Record variants take property references and the sheet to read them from, where the
    // plain setters take finished numbers. The reference is what allows a display list to keep a
    // patch site and refresh the value; a plain number stays as it was recorded.
    void RecordSetBlendState(const DeviceBlendState* state, const FloatPropertyRef& alphaRef,
                             const ShaderLang::PropertySheet* props) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    // Answers from the client's copy, without waiting for the worker. The real device may still be
    // behind, with the matching command not yet executed.
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float out[16]) const override;
    // Points at the live member, so the contents change with the client's world matrix. Copy the
    // 16 floats if the old value is needed later, for instance to restore it.
    const float* GetWorldMatrix() const override { return m_WorldMatrix; }
    const float* GetViewMatrix() const override;
    const float* GetProjectionMatrix() const override { return m_ProjectionMatrix; }
    const float* GetDeviceProjectionMatrix() const override;
    void SetBuiltinScale(float scale) override;
    void SetNormalizationBackface(int normalizationMode, bool backface) override;
    void SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode) override;
    void RecordSetMaterial(const ColorPropertyRef& ambient, const ColorPropertyRef& diffuse,
                           const ColorPropertyRef& specular, const ColorPropertyRef& emissive,
                           const FloatPropertyRef& shininess, const ShaderLang::PropertySheet* props) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void RecordSetColor(const ColorPropertyRef& color, const ShaderLang::PropertySheet* props) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    // The size is taken from the member because `out` is only a pointer here: sizeof(out) would
    // give the size of a pointer, while sizeof(m_Viewport) covers all four ints. Before a viewport
    // is set the result is four zeros.
    void GetViewport(int out[4]) const override { std::memcpy(out, m_Viewport, sizeof(m_Viewport)); }
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    // Compares with 1 instead of testing for non-zero because the field starts at -1. A plain
    // truth test would report the scissor as enabled before anyone had set it.
    bool IsScissorEnabled() const override { return m_ScissorEnabled == 1; }
    // Copies the stored rectangle whether or not the scissor is on, so ask IsScissorEnabled before
    // relying on it.
    void GetScissorRect(int out[4]) const override { std::memcpy(out, m_ScissorRect, sizeof(m_ScissorRect)); }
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
    void SetMaterialProperties(const MaterialPropertyBlock& block) override;
    GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override;
    // Default arguments are picked by the static type of the call. Through a GfxDevice reference
    // the base declaration decides what `variants` is when omitted, so the two declarations need
    // to agree.
    void SetShadersMainThread(GpuProgram* programs[kShaderTypeCount],
                              const GpuProgramParamList* params[kShaderTypeCount],
                              const ShaderLang::PropertySheet* props,
                              GpuProgramVariants* const variants[kShaderTypeCount] = nullptr) override;
    bool IsShaderActive(ShaderType type) const override;
    void DestroySubProgram(ShaderLang::CompiledSubProgram* subprogram) override;
    void RegisterConstantBuffer(int nameID, int size) override;
    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void RecordEnableFog(const FloatPropertyRef& fogMode, const FloatPropertyRef& fogStart,
                         const FloatPropertyRef& fogEnd, const FloatPropertyRef& fogDensity,
                         const ColorPropertyRef& fogColor, const ShaderLang::PropertySheet* props) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    void BeginSkinning(int maxSkinCount) override;
    bool SkinOnCPU(const SkinningJob& job, VBO* vbo) override;
    void EndSkinning() override;
    void BeginStaticBatching(const VertexChannelMap& channels, GfxPrimitiveType topology) override;
    // The start is given in bytes but the length in indices. With 16-bit indices, a mesh beginning
    // at index 300 has firstIndexByte 600, while indexCount stays the plain number of indices.
    void StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& indices, int firstIndexByte,
                         int indexCount) override;
    void EndStaticBatching(VBO& vbo, const float matrix[16], int transformType, int sourceChannels) override;
    // The limits are fixed before any mesh is seen, so the vertices and indices of the
    // DynamicBatchMesh calls up to EndDynamicBatching have to fit within them.
    void BeginDynamicBatching(const VertexChannelMap& channels, uint32_t availableChannels, int maxVertices,
                              int maxIndices, GfxPrimitiveType topology) override;
    void DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertices, int firstVertex, int vertexCount,
                          const IndexBufferData& indices, int firstIndexByte, int indexCount) override;
    void EndDynamicBatching(int transformType) override;
    void DynamicBatchSprite(const float matrix[16], const SpriteRenderData* sprite, int vertexCount,
                            const uint16_t* indices, int indexCount, uint32_t color) override;
    void AddBatchingStats(int batchedTriangles, int batchedVertices, int batchedCalls) override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    // Takes a record made by CreateGPUSkinningInfo of this device. Two objects are involved, the
    // proxy and the one behind GetRealInfo, and deleting the first does not release the second.
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
    void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const BoneInfluence* skin,
                              bool dirty) override;
    // Each pose is a row of 16 floats, so boneCount rows must be readable: 3 bones mean 48 floats.
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const float poses[][16]) override;
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                 TextureDimension dim, DepthBufferFormat depthFormat,
                                                 uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    // The client remembers colour targets in four slots, so `count` must not exceed 4.
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          CubemapFace face) override;
    void SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                   CubemapFace face, uint32_t flags) override;
    void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle colorDst, RenderSurfaceHandle depthDst) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    // Returns the client's handle, the same kind that callers pass in, and not the real surface;
    // RealDepth does that translation.
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return m_DepthTarget; }
    // A real surface handed over (the shell's screen buffers) also becomes the real
    // device's back buffer, set while this thread holds the real device.
    void SetBackBufferColorSurface(RenderSurfaceHandle surface) override;
    void SetBackBufferDepthSurface(RenderSurfaceHandle surface) override;
    bool IsRenderTargetSizeSupported(int width, int height, RenderTextureFormat format) const override;
    void SetSurfaceHint(RenderSurfaceHandle surface, int a, int b) override;
    void* CreateTextureRecordFromNative(void* nativeTexture) override;
    void UpdateTextureFromNative(TextureID texture, void* record) override;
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
    std::pair<int, int> QueryDeviceIntPair(int a, int b, int c, int d, int e, int f) override;
    void UploadDataBlock(int a, int b, int c, int d, const void* data, int dataSize, int e) override;
    bool IsStatsResetAfterPresent() const override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override { PresentFrameWithInfo(nullptr); }
    // Has to accept null, since PresentFrame passes exactly that.
    void PresentFrameWithInfo(const FramePresentInfo* info) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void RenderThreadHook(int value) override;
    void FinishRendering() override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    // Gives the calling thread the real device until the matching ReleaseThreadOwnership. A depth
    // is counted, so every acquire needs its own release, on early exits too.
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type) override;
    void ImmediateEnd() override;
    // The pixels exist only on the real device's side, so unlike the state getters this cannot be
    // answered from client members: the commands recorded earlier have to be executed first.
    // Expect a stall when threaded.
    bool ReadPixels(int x, int y, int width, int height, uint8_t* rgba32Out) override;
    bool ReadbackImage(PixelImageRef& dst, int x, int y, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall(bool) override {}
    bool UnitTexGenUsesPosition(int unit) const override;
    bool UnitTexGenUsesNormal(int unit) const override;
    bool AnyTexGenUsesPosition() const override;
    bool AnyTexGenUsesNormal() const override;
    void SetReservedIntSync(int value) override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveStats() override;
    void RestoreStats() override;
    void SynchronizeStats() override;
    // Does nothing and is not forwarded, so a call through the proxy does not reach the real
    // device.
    void ReloadResources() override {}
    RenderTextureFormat GetDefaultRenderTextureFormat() override;
    RenderTextureFormat GetDefaultHDRRenderTextureFormat() override;
    // What comes back belongs to the real device, which the render thread may be using. Touch it
    // on the main thread only while holding ownership.
    void* GetNativeDevicePointer() override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void* GetTextureRecord(TextureID texture) override;
    void InvokePluginRenderEvent(int eventID) override;
    void SetComputeBufferData(ComputeBufferID id, const void* data, int size) override;
    void GetComputeBufferData(ComputeBufferID id, void* dest, int size) override;
    void CopyComputeBufferCount(ComputeBufferID src, ComputeBufferID dst, int dstOffset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, int size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle* outCBs) override;
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* cbs) override;
    void CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* cbs, uint32_t dirtyMask, int dataSize,
                                      const uint8_t* data, const uint32_t* cbSizes, const uint32_t* cbOffsets,
                                      const int* bindPoints) override;
    void UpdateComputeResources(int textureCount, const TextureID* textures, const int* textureBindPoints,
                                int samplerCount, const uint32_t* samplers, int bufferCount,
                                const ComputeBufferID* buffers, const int* bufferBindPoints,
                                const ComputeBufferID* counterBuffers) override;
    void DispatchComputeProgram(ComputeProgramHandle program, int threadsX, int threadsY, int threadsZ) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, int argsOffset) override;
    void SetStereoTarget(int eye) override;
    int AfterCameraRendered(int cameraValue) override;

    // The worker's reply signal, when a worker exists.
    void WaitForWorkerReply();

private:
    using Surface = ClientDeviceRenderSurface;
    // Orders descriptions by their raw bytes, which gives the maps a consistent order with no
    // other meaning. Padding takes part too, so descriptions should be zero-filled before their
    // fields are set; otherwise two with equal fields can land in separate entries. Floats also
    // compare by bits: 0.0f and -0.0f are different keys.
    template<class Desc>
    struct DescLess
    {
        // Identical bytes make memcmp return 0, and 0 < 0 is false in both directions, which is
        // how std::map recognises the same key. Using <= here would break that lookup.
        bool operator()(const Desc& a, const Desc& b) const { return std::memcmp(&a, &b, sizeof(Desc)) < 0; }
    };

    bool Streaming() const { return m_RecordToStream; }
    // The current context and current stream have to change together. Were only one switched,
    // commands would go into one stream while patches and the created-resource flag were noted on
    // another context.
    void SetCurrentContext(int index);
    // The real surface a handle names (the back buffer of its kind for a null one).
    RenderSurfaceHandle RealColor(RenderSurfaceHandle surface) const;
    RenderSurfaceHandle RealDepth(RenderSurfaceHandle surface) const;
    void StoreTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth);
    // Builds a value and, being const, leaves the remembered targets alone; recording them is the
    // separate step StoreTargets.
    RenderTargetSetup MakeTargetSetup(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                      int mipLevel, CubemapFace face) const;
    // Keeps the position and normal masks in step with each unit's mode, so the TexGen queries
    // need no answer from the worker. A unit changing mode must also lose its old mark, or the
    // queries would go on reporting it.
    void UpdateTexGenMasks(int unit, int mode);
    void NoteCreatedResource()
    {
        // Outside a recording the current context never becomes a list, so creating a resource
        // there is ordinary and must not be marked. A flag set at depth 0 would only linger on the
        // main context.
        if (m_RecordingDepth > 0)
            m_CurrentContext->createdResources = true;
    }

    GfxDeviceWorker* m_Worker = nullptr;
    GfxDevice* m_RealDevice = nullptr;
    bool m_Threaded = false;
    bool m_RecordToStream = false;
    // Zero outside a recording. As BeginRecording refuses to nest, a second call before
    // EndRecording must leave this unchanged.
    int m_RecordingDepth = 0;
    int m_RecordingLevels = 1;
    ThreadedRingBuffer* m_CurrentStream = nullptr;
    // A raw array whose element 0 is the main context. m_CurrentContext and m_CurrentStream point
    // into it, so the array must not be reallocated while the device lives.
    ClientDeviceContext* m_Contexts = nullptr;
    ClientDeviceContext* m_CurrentContext = nullptr;
    ThreadedDynamicVBO* m_DynamicVBO = nullptr;
    GfxCommandWriter m_Writer;

    // The four maps hold raw pointers, so destroying a map does not free the state objects; that
    // takes an explicit pass over the entries. Callers keep these pointers as well, so an entry
    // cannot be dropped while its state may still be set.
    std::map<BlendStateDesc, ClientDeviceBlendState*, DescLess<BlendStateDesc>> m_BlendStates;
    std::map<DepthStateDesc, ClientDeviceDepthState*, DescLess<DepthStateDesc>> m_DepthStates;
    std::map<StencilStateDesc, ClientDeviceStencilState*, DescLess<StencilStateDesc>> m_StencilStates;
    std::map<RasterStateDesc, ClientDeviceRasterState*, DescLess<RasterStateDesc>> m_RasterStates;

    // The matrices have no initialiser, unlike the fields around them, so they must be filled
    // before a getter hands them out.
    float m_WorldMatrix[16];
    float m_ProjectionMatrix[16];
    // Mutable, like the dirty field below, so that the const GetWorldViewMatrix can compute the
    // product on demand and keep it. That makes this getter a write, so two threads must not call
    // it at once.
    mutable float m_WorldViewMatrix[16];
    // Starts non-zero so that the first read computes the product instead of returning the unset
    // cache. Code that changes a matrix feeding the product has to mark it here.
    mutable int m_MatrixDirty = 7;
    int m_Viewport[4] = {};
    int m_ScissorRect[4] = {};
    // Three states: -1 until the scissor is first set, then 0 or 1. The starting value equals
    // neither, so a comparison with a requested state cannot mistake the first request for a
    // repeat.
    int m_ScissorEnabled = -1;
    // Client handles, one slot per colour target, with valid indices 0 to 3. Null slots are what
    // RealColor resolves to the back buffer.
    RenderSurfaceHandle m_ColorTargets[4] = {};
    RenderSurfaceHandle m_DepthTarget = nullptr;
    int m_OwnershipDepth = 0;
    // Unsigned, so after 4294967295 it wraps to 0 with defined behaviour.
    uint32_t m_FenceCounter = 0;
    int m_PresentCounter = 0;
    bool m_PresentPending = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    DynamicArray<uint8_t> m_ReadBackBytes{kMemDynamicArray};
    uint32_t m_TexGenPositionUnits = 0;
    uint32_t m_TexGenNormalUnits = 0;
    Surface* m_BackColorProxy = nullptr;
    Surface* m_BackDepthProxy = nullptr;
};

// The process-wide hooks of the proxy's creation, for tests: the real device the
// worker makes, and a look at each worker once it started.
struct GfxDeviceClientTestHooks
{
    // Both hooks start null, meaning none is installed. They are plain function pointers, so a
    // lambda fits only if it captures nothing, and they must be set before the device is created,
    // because the worker consults them as it starts.
    GfxDevice* (*createRealDevice)(int deviceType) = nullptr;
    void (*workerStarted)(GfxDeviceWorker& worker) = nullptr;
};
// Hands out the one shared record by reference, so a change outlasts the test that made it. Put
// both pointers back to null afterwards, or later devices in the process will use them too.
GfxDeviceClientTestHooks& GetGfxDeviceClientTestHooks();

// The device when it is a threaded recording device whose render thread holds the real
// device; null otherwise. What touches the real device's context on the main thread
// does so between the device's AcquireThreadOwnership and ReleaseThreadOwnership.
GfxDeviceClient* GetThreadedGfxDeviceClient(GfxDevice& device);
// The same test applied to the current device, with null as an ordinary answer: callers take the
// direct path then, without the ownership bracket.
GfxDeviceClient* GetCurrentThreadedGfxDeviceClient();

// The factory's proxy path (CreateGfxDevice without kGfxCreateRealDeviceOnly).
GfxDevice* CreateGfxDeviceClient(int typeCode, uint32_t flags, int commandBufferSize, void* externalBlock);
