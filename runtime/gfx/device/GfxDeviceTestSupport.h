/*
 * Replaces the graphics API with plain memory, so that drawing code can run and be inspected
 * without a GPU. Many operations append a line to `calls`, while their arguments go to typed
 * vectors beside it; buffers write to the separate `bufferLog`. Public fields work in the other
 * direction: a test sets them to choose answers or to make a creation, a mapping or a chunk
 * request fail. The logs grow until the test clears them. ScopedCurrentDevice puts such a device
 * in place for code that reaches it through the current-device functions.
 */
#pragma once
// A device for tests of the device base and of code that draws: it records the name of
// every device operation it receives (with a few arguments) and keeps the state a
// caller can read back. It is built only by tests, never by the device factory.
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/ImmediateBatch.h"
#include "runtime/gfx/device/RenderStateCache.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/gfx/vbo/DynamicVBO.h"

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace gfx_test
{
// A pass's channel map binding each channel whose bit is set to its default target.
inline VertexChannelMap ChannelsFromMask(uint32_t mask)
{
    VertexChannelMap channels;
    // Mask 5 (binary 101) binds channels 0 and 2. Bits at or above kShaderChannelCount are
    // ignored, and mask 0 binds nothing.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (mask & (1u << c))
            channels.Bind(static_cast<ShaderChannel>(c), VertexChannelMap::DefaultTargetForChannel(c));
    return channels;
}

// Vertex buffers that record what the device asks of them after a context loss, the
// draws they are asked for, and that map stream 0 onto `mappable` when it is not empty.
// With `mapsLayout` each upload gives stream 0 a mappable copy of the layout's size
// (holding the uploaded bytes, zero without them), as a buffer with a CPU copy has;
// `failMaps` makes every mapping fail.
class RecordingVBO final : public VBO
{
public:
    // The log is borrowed, not owned: it must outlive the buffer. CreateVBO passes the device's
    // `bufferLog`, so a buffer must not log after its device is gone.
    explicit RecordingVBO(std::vector<std::string>* log) : m_Log(log) {}
    ~RecordingVBO() override;
    // What each upload carried: the channels, the vertex count and a copy of the bytes.
    struct VertexUpload
    {
        VertexBufferData layout; // the data pointer is not kept
        std::vector<uint8_t> bytes;
    };
    std::vector<VertexUpload> vertexUploads;
    std::vector<std::vector<uint16_t>> indexUploads;
    void UpdateVertexData(const VertexBufferData& data) override
    {
        // The layout is copied whole and its data pointer then cleared, since the caller's memory
        // need not outlast the call. The contents live on in `bytes`; a null pointer or a size of
        // zero leaves `bytes` empty but still records an upload.
        VertexUpload upload{data, {}};
        upload.layout.data = nullptr;
        if (data.data && data.dataSize > 0)
            upload.bytes.assign(data.data, data.data + data.dataSize);
        // This has to happen before `upload` is moved into the list below, because the move
        // empties `upload.bytes`. Without `mapsLayout`, whatever the test placed in `mappable`
        // stays untouched.
        if (mapsLayout)
        {
            mappableStride = data.streams[0].stride;
            mappable.assign(data.dataSize > 0 ? static_cast<size_t>(data.dataSize) : 0, 0);
            if (!upload.bytes.empty())
                mappable = upload.bytes;
        }
        vertexUploads.push_back(std::move(upload));
    }
    void UpdateIndexData(const IndexBufferData& data) override
    {
        // The empty entry goes in first, so the list has one entry per call even when the indices
        // are null or the count is zero.
        indexUploads.emplace_back();
        if (data.indices && data.count > 0)
            indexUploads.back().assign(data.indices, data.indices + data.count);
    }
    // Whether drawing reads the CPU copies (a mesh keeps them then).
    bool clientVertexData = false;
    bool clientIndexData = false;
    // CreateVBO sets both fields from `vbosUseClientData`; afterwards a test can change either one
    // on its own.
    bool UsesClientVertexData() const override { return clientVertexData; }
    bool UsesClientIndexData() const override { return clientIndexData; }
    int unloadSourceVerticesCount = 0;
    void UnloadSourceVertices() override { ++unloadSourceVerticesCount; }
    struct Draw
    {
        uint32_t firstIndexByte, indexCount;
        GfxPrimitiveType topology;
        uint32_t firstVertex, vertexCount; // custom indices: range begin, range end
        uint32_t drawVertexCount;
        std::vector<uint16_t> indices; // custom indices only
    };
    std::vector<Draw> draws;
    void DrawVBO(const VertexChannelMap&, uint32_t firstIndexByte, uint32_t indexCount, GfxPrimitiveType topology,
                 uint32_t firstVertex, uint32_t vertexCount) override
    {
        // A plain draw stores its vertex count twice, as `vertexCount` and as `drawVertexCount`,
        // and leaves `indices` empty. With first vertex 10 and 4 vertices the record holds 10, 4,
        // 4, whereas a custom-index draw over the range 10 to 14 holds 10, 14 and its own count.
        draws.push_back({firstIndexByte, indexCount, topology, firstVertex, vertexCount, vertexCount, {}});
    }
    void DrawCustomIndexed(const VertexChannelMap&, const uint16_t* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t begin, uint32_t end, uint32_t drawVertexCount) override
    {
        // The indices are copied because the caller's array may be gone when the test looks at the
        // record. The array must hold `indexCount` entries; the first index byte is stored as 0,
        // as this call has none.
        draws.push_back({0, indexCount, topology, begin, end, drawVertexCount,
                         std::vector<uint16_t>(indices, indices + indexCount)});
    }
    std::vector<uint8_t> mappable; // stream 0's bytes; empty: mapping fails
    uint32_t mappableStride = 0;
    bool mapsLayout = false;
    bool failMaps = false;
    int unmapCount = 0;
    bool MapVertexStream(VertexStreamData& out, unsigned stream) override
    {
        // Only stream 0 can be mapped. The stride test also protects the division below from a
        // zero divisor, and on refusal `out` is left unwritten.
        if (failMaps || stream != 0 || mappable.empty() || mappableStride == 0)
            return false;
        // The pointer leads straight into `mappable`, so what the caller writes is there for the
        // test to read. Assigning to `mappable`, as an upload with `mapsLayout` does, can move its
        // storage and leave this pointer dangling.
        out.buffer = mappable.data();
        out.stride = mappableStride;
        // Derived from the byte size, not from an upload's vertex count: 96 bytes at stride 32 are
        // 3 vertices. A trailing partial vertex is dropped.
        out.vertexCount = static_cast<uint32_t>(mappable.size() / mappableStride);
        out.channelMask = 1;
        m_StreamMapped[0] = 1;
        return true;
    }
    void UnmapVertexStream(unsigned stream) override
    {
        // The index is not checked, so `stream` must be a valid stream number. The count goes up
        // even when the stream was not mapped, which lets a test compare it with the mappings it
        // expects.
        m_StreamMapped[stream] = 0;
        ++unmapCount;
    }
    bool IsVertexBufferLost() const override { return false; }
    int runtimeMemorySize = 0;
    int GetRuntimeMemorySize() const override { return runtimeMemorySize; }
    // `name` is empty until a test sets it, so an unnamed buffer logs "lost " with a trailing
    // space. Names are what tell several buffers apart in the shared log.
    void MarkBuffersLost() override { m_Log->push_back("lost " + name); }
    void Recreate() override { m_Log->push_back("recreate " + name); }

    std::string name;

private:
    std::vector<std::string>* m_Log;
};

// Hands out chunks in CPU memory and keeps what was drawn from them; `failChunks`
// makes GetChunk refuse.
class RecordingDynamicVBO final : public DynamicVBO
{
public:
    explicit RecordingDynamicVBO(std::vector<std::string>* log) : m_Log(log) {}
    ~RecordingDynamicVBO() override;
    bool failChunks = false;
    std::vector<uint8_t> chunkVertices;
    std::vector<uint16_t> chunkIndices;
    struct DrawnChunk
    {
        uint32_t channelMask, stride;
        DynamicPrimitiveType type;
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
    };
    std::vector<DrawnChunk> drawn;
    bool GetChunk(uint32_t mask, uint32_t maxVertices, uint32_t maxIndices, DynamicPrimitiveType type,
                  void** outVertices, void** outIndices) override
    {
        // One chunk can be out at a time: a second request before ReleaseChunk is refused just
        // like one under `failChunks`. Neither refusal writes the output pointers.
        if (failChunks || m_LendedChunk)
            return false;
        // Must run before the sizes are worked out, because the lines below read m_LastChunkStride
        // and BeginChunk is what receives this chunk's channel mask.
        BeginChunk(mask, type);
        // Chunks are filled with a marker, except that a benchmark's chunk of the same
        // size is reused as it is.
        const bool reuse = !keepDrawn && chunkVertices.size() == size_t(maxVertices) * m_LastChunkStride &&
                           chunkIndices.size() == maxIndices;
        if (!reuse)
        {
            // Sized for the maximum the caller asked for, not for what it will use: 4 vertices of
            // stride 16 give 64 bytes. Bytes the caller forgets to write keep the marker and so
            // show up in the recorded draw.
            chunkVertices.assign(size_t(maxVertices) * m_LastChunkStride, 0xCD);
            chunkIndices.assign(maxIndices, 0xCDCD);
        }
        *outVertices = chunkVertices.data();
        if (outIndices) // callers that ask for no indices pass no place for them
            *outIndices = DynamicPrimitiveUsesIndices(type) ? chunkIndices.data() : nullptr;
        m_LendedChunk = true;
        return true;
    }
    void ReleaseChunk(uint32_t vertices, uint32_t indices) override
    {
        // Frees the slot for the next GetChunk and passes on the counts really used. They must not
        // exceed the maxima requested, since DrawChunk copies that many elements out of the
        // chunk's vectors.
        m_LendedChunk = false;
        EndChunk(vertices, indices);
    }
    bool keepDrawn = true; // false: draws are counted only (for benchmarks)
    int drawCount = 0;
    void DrawChunk(const VertexChannelMap&) override
    {
        // Counted in both modes, while the log line and the copies are skipped when `keepDrawn` is
        // false, so a long benchmark does not gather memory.
        ++drawCount;
        if (!keepDrawn)
            return;
        m_Log->push_back("draw chunk");
        // Only the used part is copied: 3 vertices of stride 16 give 48 bytes, even if the chunk
        // was larger. The copy is needed because the next GetChunk may overwrite the same vectors,
        // and drawing one chunk twice records it twice.
        drawn.push_back({m_LastChunkChannels, m_LastChunkStride, m_LastRenderMode,
                         std::vector<uint8_t>(chunkVertices.begin(),
                                              chunkVertices.begin() + size_t(m_LastChunkVertices) * m_LastChunkStride),
                         std::vector<uint16_t>(chunkIndices.begin(), chunkIndices.begin() + m_LastChunkIndices)});
    }
    void Recreate() override { m_Log->push_back("recreate dynamic"); }

private:
    std::vector<std::string>* m_Log;
};

// Builds on GfxThreadableDevice and fills in its device operations with recording, simple stored
// state or nothing at all. It owns the surfaces it makes and its dynamic buffer; vertex buffers
// belong to the caller until they go back through DeleteVBO.
class RecordingGfxDevice : public GfxThreadableDevice
{
public:
    explicit RecordingGfxDevice(GfxDeviceRenderer renderer = kGfxRendererOpenGLES30, bool openGL = true);
    ~RecordingGfxDevice() override;

    // Changes the renderer code alone; the OpenGL conventions chosen in the constructor stay as
    // they are.
    void SetRendererForTests(GfxDeviceRenderer renderer) { m_Renderer = renderer; }

    std::vector<std::string> calls;
    void Record(std::string call) { calls.push_back(std::move(call)); }
    bool Called(const std::string& call) const
    {
        // Compares whole strings, so arguments written into the text count: after a clear with
        // flags 7, "Clear 7" is found and "Clear" is not.
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

    // Backs the four state creation calls. Creating a state is not recorded; setting one is.
    RenderStateCaches<> stateCaches;
    int normalizationMode = -1;
    // Times a pass said it draws over what the active targets hold (not in `calls`).
    int contentsKeptMarks = 0;
    void MarkRestoreExpectedOnActiveTargets() override { ++contentsKeptMarks; }
    bool backface = false;
    struct SetTextureCall
    {
        int shaderType, unit, samplerUnit;
        TextureID texture;
        TextureDimension dim;
        float mipBias;
    };
    std::vector<SetTextureCall> setTextureCalls;
    struct TransformCall
    {
        int unit;
        TextureDimension dim;
        TexGenMode texGen;
        bool identity;
        float matrix[16];
    };
    std::vector<TransformCall> transformCalls;

    // ---- device operations ----
    void InvalidateState() override { Record("InvalidateState"); }
    // The flags are written in decimal; the colour, depth and stencil values are not kept.
    void Clear(uint32_t flags, const float[4], float, int) override { Record("Clear " + std::to_string(flags)); }
    const DeviceBlendState* CreateBlendState(const BlendStateDesc& d) override { return stateCaches.blend.Get(d); }
    const DeviceDepthState* CreateDepthState(const DepthStateDesc& d) override { return stateCaches.depth.Get(d); }
    const DeviceStencilState* CreateStencilState(const StencilStateDesc& d) override
    {
        return stateCaches.stencil.Get(d);
    }
    const DeviceRasterState* CreateRasterState(const RasterStateDesc& d) override { return stateCaches.raster.Get(d); }
    float alphaRef = 0.0f;
    void SetBlendState(const DeviceBlendState*, float ref) override
    {
        Record("SetBlendState");
        alphaRef = ref;
    }
    void SetRasterState(const DeviceRasterState*) override { Record("SetRasterState"); }
    void SetDepthState(const DeviceDepthState*) override { Record("SetDepthState"); }
    // The stencil references asked for, in order (not in `calls`).
    std::vector<int> stencilRefs;
    void SetStencilState(const DeviceStencilState*, int ref) override
    {
        Record("SetStencilState");
        stencilRefs.push_back(ref);
    }
    void SetSRGBWrite(bool enable) override
    {
        Record("SetSRGBWrite");
        srgbWrite = enable;
    }
    bool GetSRGBWrite() override { return srgbWrite; }
    void SetUserBackfaceMode(bool) override { Record("SetUserBackfaceMode"); }
    bool wireframe = false;
    void SetWireframe(bool wire) override
    {
        Record(wire ? "SetWireframe 1" : "SetWireframe 0");
        wireframe = wire;
    }
    bool GetWireframe() const override { return wireframe; }
    void SetWorldMatrix(const float m[16]) override
    {
        Record("SetWorldMatrix");
        // The size is taken from the member array: `m` is a pointer here despite its [16], so
        // sizeof(m) would copy only a pointer's worth of bytes.
        std::memcpy(m_World, m, sizeof(m_World));
    }
    void SetViewMatrix(const float m[16]) override
    {
        Record("SetViewMatrix");
        std::memcpy(m_View, m, sizeof(m_View));
        m_BuiltinParamValues.SetMatrix(kBuiltinMatView, m);
        // Setting the view resets the world matrix to identity, so a caller has to set its world
        // matrix after the view, not before. A test that reads GetWorldMatrix in between sees the
        // identity.
        SetIdentity(m_World);
    }
    void SetProjectionMatrix(const float m[16]) override
    {
        Record("SetProjectionMatrix");
        std::memcpy(m_Projection, m, sizeof(m_Projection));
        m_BuiltinParamValues.SetMatrix(kBuiltinMatProjection, m);
    }
    void GetWorldViewMatrix(float out[16]) const override
    {
        // Multiplies view by world with column-major storage, where element (row r, column c) sits
        // at c * 4 + r. If the world moves x by 2 and an otherwise identity view moves it by 3,
        // out[12] is 1 * 2 + 3 * 1 = 5.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
            {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += m_View[k * 4 + r] * m_World[c * 4 + k];
                out[c * 4 + r] = sum;
            }
    }
    const float* GetWorldMatrix() const override { return m_World; }
    const float* GetViewMatrix() const override { return m_View; }
    const float* GetProjectionMatrix() const override { return m_Projection; }
    // The projection comes back exactly as it was set, with no conversion of depth range or
    // orientation for the device.
    const float* GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetNormalizationBackface(int mode, bool back) override
    {
        Record("SetNormalizationBackface");
        normalizationMode = mode;
        backface = back;
    }
    void SetFFLighting(bool, bool, int) override { Record("SetFFLighting"); }
    void SetMaterial(const float[4], const float[4], const float[4], const float[4], float) override
    {
        Record("SetMaterial");
    }
    float color[4] = {};
    void SetColor(const float c[4]) override
    {
        Record("SetColor");
        std::memcpy(color, c, sizeof(color));
    }
    int viewport[4] = {0, 0, 0, 0};
    // Set by the test; binding render targets does not change it. Code that divides by the target
    // size sees zeros until then.
    int targetSize[2] = {0, 0};
    void SetViewport(int x, int y, int w, int h) override
    {
        Record("SetViewport");
        viewport[0] = x;
        viewport[1] = y;
        viewport[2] = w;
        viewport[3] = h;
    }
    void GetViewport(int out[4]) const override { std::memcpy(out, viewport, sizeof(viewport)); }
    int GetCurrentTargetWidth() const override { return targetSize[0]; }
    int GetCurrentTargetHeight() const override { return targetSize[1]; }
    // Sets the base's recording flag and has no influence on Record, which appends to `calls`
    // either way.
    void SetRecording(bool recording) { m_IsRecording = recording; }
    void SetHalfTexelOffset(bool on) { m_HalfTexelOffset = on; }
    void SetScissorRect(int, int, int, int) override { Record("SetScissorRect"); }
    void DisableScissor() override { Record("DisableScissor"); }
    // The scissor state is not kept: this stays false and the rectangle stays zero even after
    // SetScissorRect. Check for the call in `calls` instead.
    bool IsScissorEnabled() const override { return false; }
    void GetScissorRect(int out[4]) const override { out[0] = out[1] = out[2] = out[3] = 0; }
    // What CreateTextureCombiners answers (none unless a test sets an object).
    TextureCombinersHandle combinersAnswer{};
    TextureCombinersHandle CreateTextureCombiners(int, const ShaderLang::TextureStage*, const ShaderLang::PropertySheet*,
                                                  bool, bool) override
    {
        Record("CreateTextureCombiners");
        return combinersAnswer;
    }
    // Resets the caller's handle to the empty one and records nothing.
    void DeleteTextureCombiners(TextureCombinersHandle& c) override { c = {}; }
    void SetTextureCombiners(TextureCombinersHandle, const ShaderLang::PropertySheet*) override
    {
        Record("SetTextureCombiners");
    }
    void SetTexture(ShaderType type, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                    float mipBias) override
    {
        Record("SetTexture");
        // Appended together with the line in `calls`, so the n-th "SetTexture" there belongs to
        // the n-th entry here as long as a test clears both together.
        setTextureCalls.push_back({type, unit, samplerUnit, texture, dim, mipBias});
    }
    void SetTextureParams(TextureID, TextureDimension, FilterMode, TextureWrapMode, int, bool,
                          TextureColorSpace) override
    {
        Record("SetTextureParams");
    }
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                             const float matrix[16]) override
    {
        Record("SetTextureTransform");
        TransformCall call{unit, dim, texGen, identity, {}};
        // The matrix is copied even when `identity` is true, so the caller must pass 16 readable
        // floats in that case too.
        std::memcpy(call.matrix, matrix, sizeof(call.matrix));
        transformCalls.push_back(call);
    }
    void SetTextureName(TextureID, const char*) override {}
    bool IsShaderActive(ShaderType) const override { return false; }
    void DestroySubProgram(ShaderLang::CompiledSubProgram* subprogram) override
    {
        Record("DestroySubProgram");
        DeleteSubProgram(subprogram); // the device frees it, as every device does
    }
    void RegisterConstantBuffer(int, int) override { Record("RegisterConstantBuffer"); }
    void DisableLights(int) override { Record("DisableLights"); }
    void SetLight(int light, const GfxVertexLight& data) override
    {
        Record("SetLight");
        SetupFixedFunctionLight(light, data);
    }
    void SetAmbient(const float[4]) override { Record("SetAmbient"); }
    void EnableFog(const GfxFogParams& fog) override
    {
        Record("EnableFog");
        m_FogParams = fog;
    }
    void DisableFog() override
    {
        Record("DisableFog");
        // Only the mode changes; the other fog parameters keep the values of the last EnableFog.
        m_FogParams.mode = kFogDisabled;
    }
    std::vector<std::string> bufferLog;
    // New buffers say they draw from the CPU copies.
    bool vbosUseClientData = false;
    // New buffers give stream 0 a mappable copy sized by each upload's layout.
    bool vbosMapLayout = false;
    VBO* CreateVBO() override
    {
        auto* vbo = new RecordingVBO(&bufferLog);
        // The settings are read once, at creation. Changing them on the device later affects new
        // buffers, not those already handed out.
        vbo->clientVertexData = vbo->clientIndexData = vbosUseClientData;
        vbo->mapsLayout = vbosMapLayout;
        RegisterVBO(vbo);
        return vbo;
    }
    void DeleteVBO(VBO* vbo) override
    {
        // Unregistered before it is freed, so the base is not left holding a pointer to a deleted
        // buffer.
        UnregisterVBO(vbo);
        delete vbo;
    }
    DynamicVBO& GetDynamicVBO() override { return m_DynamicVBO; }
    // No skinning object is ever made, so code that asks for one must cope with null. The related
    // calls below do nothing and leave no record.
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const BoneInfluence*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const float[][16]) override {}
    // Surfaces are handed out and recorded; `failColorSurfaces` / `failDepthSurfaces`
    // make their creation answer null.
    struct SurfaceRecord
    {
        // `format` holds the integer value of a RenderTextureFormat when `color` is true and of a
        // DepthBufferFormat otherwise, so read it together with `color`. Depth surfaces have 1
        // stored as their `depth`.
        TextureID texture;
        int width, height, samples, depth, dimension, format;
        uint32_t flags;
        bool color;
    };
    std::vector<SurfaceRecord> createdSurfaces;
    std::vector<std::unique_ptr<RenderSurfaceBase>> surfaces;
    int liveSurfaces = 0;
    bool failColorSurfaces = false;
    bool failDepthSurfaces = false;
    RenderSurfaceHandle MakeSurface(bool color, TextureID texture, int width, int height, int samples, int flags)
    {
        auto surface = std::make_unique<RenderSurfaceBase>();
        surface->colorSurface = color;
        surface->textureID = static_cast<int>(texture);
        surface->width = width;
        surface->height = height;
        surface->samples = samples;
        surface->flags = flags;
        surfaces.push_back(std::move(surface));
        ++liveSurfaces;
        // The caller gets a plain pointer while `surfaces` keeps ownership. Growing the vector
        // moves the owning pointers, not the surfaces themselves, so earlier handles remain valid
        // until DestroyRenderSurface.
        return surfaces.back().get();
    }
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format,
                                                 uint32_t flags) override
    {
        Record("CreateRenderColorSurface");
        // Recorded before the failure switch is looked at, so a refused attempt is listed here
        // too. `liveSurfaces` goes up only for surfaces really made.
        createdSurfaces.push_back({texture, width, height, samples, depth, int(dim), int(format), flags, true});
        return failColorSurfaces ? nullptr : MakeSurface(true, texture, width, height, samples, int(flags));
    }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                 TextureDimension dim, DepthBufferFormat format,
                                                 uint32_t flags) override
    {
        Record("CreateRenderDepthSurface");
        createdSurfaces.push_back({texture, width, height, samples, 1, int(dim), int(format), flags, false});
        return failDepthSurfaces ? nullptr : MakeSurface(false, texture, width, height, samples, int(flags));
    }
    void DestroyRenderSurface(RenderSurfaceHandle& s) override
    {
        Record("DestroyRenderSurface");
        // Reads through the handle, so it must come before the surface is erased below.
        // Back-buffer surfaces are members of the device and were never counted, hence no
        // decrement for them; a null handle is recorded and otherwise harmless.
        if (s && !s->backBuffer)
            --liveSurfaces;
        // The bindings are cleared while the handle still has its value; otherwise the
        // active-surface queries would return a freed surface.
        if (boundColor == s)
            boundColor = nullptr;
        if (boundDepth == s)
            boundDepth = nullptr;
        // A destroyed surface goes: a device that lives for many frames (a fuzz target's)
        // holds only the surfaces in use.
        for (auto it = surfaces.begin(); it != surfaces.end(); ++it)
            if (it->get() == s)
            {
                // Erasing frees the surface and invalidates the iterator, so the loop has to stop
                // here. A back-buffer surface is not in the list and passes through the loop
                // untouched.
                surfaces.erase(it);
                break;
            }
        s = nullptr;
    }
    RenderSurfaceHandle boundColor = nullptr;
    RenderSurfaceHandle boundDepth = nullptr;
    uint32_t lastTargetFlags = 0;
    int lastTargetMip = 0;
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mip,
                          CubemapFace) override
    {
        Record("SetRenderTargets " + std::to_string(count));
        // Only the first colour target is remembered; the others show up just through the count in
        // the recorded text. A `colors` pointer that is not null must have at least one entry.
        boundColor = colors ? colors[0] : nullptr;
        boundDepth = depth;
        lastTargetMip = mip;
    }
    void SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mip,
                                   CubemapFace face, uint32_t flags) override
    {
        // The call continues in SetRenderTargets, so both forms leave the same line in `calls`. A
        // direct SetRenderTargets does not reset `lastTargetFlags`, which then still holds the
        // flags of an earlier call.
        lastTargetFlags = flags;
        SetRenderTargets(count, colors, depth, mip, face);
    }
    std::vector<std::pair<RenderSurfaceHandle, RenderSurfaceHandle>> resolves;
    void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) override
    {
        Record("ResolveColorSurface");
        resolves.emplace_back(src, dst);
    }
    std::vector<RenderSurfaceHandle> discarded;
    // Kept in `discarded` only, without a line in `calls`. The handle is not cleared, and the
    // surface stays alive and bound.
    void DiscardContents(RenderSurfaceHandle& s) override { discarded.push_back(s); }
    void ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int) override { return boundColor; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return boundDepth; }
    int surfaceHints = 0;
    void SetSurfaceHint(RenderSurfaceHandle, int, int) override { ++surfaceHints; }
    // Back-buffer surfaces of the given size, owned by the device.
    void UseBackBufferSurfaces(int width, int height)
    {
        // The flag is what makes DestroyRenderSurface leave `liveSurfaces` alone for these two.
        // The base receives pointers to members, so they are good only as long as this device
        // lives; calling again just changes the size.
        m_BackColor.backBuffer = m_BackDepth.backBuffer = true;
        m_BackDepth.colorSurface = false;
        m_BackColor.width = m_BackDepth.width = width;
        m_BackColor.height = m_BackDepth.height = height;
        SetBackBufferColorSurface(&m_BackColor);
        SetBackBufferDepthSurface(&m_BackDepth);
    }
    bool srgbWrite = false;
    bool invertProjection = false;
    void SetInvertProjectionMatrix(bool invert) override
    {
        invertProjection = invert;
        // The base's version is called by its qualified name, since an unqualified call would come
        // back to this override without end.
        GfxThreadableDevice::SetInvertProjectionMatrix(invert);
    }
    // The textures of every whole-image upload and deletion, in order.
    std::vector<TextureID> uploadedTextures, deletedTextures;
    void UploadTexture2D(TextureID texture, TextureDimension, const uint8_t*, int, int, int, TextureFormat, int,
                         uint32_t, int, TextureUsageMode, TextureColorSpace) override
    {
        Record("UploadTexture2D");
        uploadedTextures.push_back(texture);
    }
    // Every sub-rectangle upload with its rectangle and, unless keepSubDataBytes is
    // cleared, its bytes.
    struct SubDataUpload
    {
        TextureID texture;
        int dataSize, mipLevel, x, y, width, height;
        TextureFormat format;
        TextureColorSpace colorSpace;
        std::vector<uint8_t> bytes;
    };
    std::vector<SubDataUpload> subDataUploads;
    bool keepSubDataBytes = true;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, TextureColorSpace colorSpace) override
    {
        Record("UploadTextureSubData2D");
        SubDataUpload upload{texture, dataSize, mipLevel, x, y, width, height, format, colorSpace, {}};
        // `dataSize` is recorded even when the bytes are not. Switching the copies off keeps
        // memory flat for tests that upload a lot.
        if (keepSubDataBytes && data && dataSize > 0)
            upload.bytes.assign(data, data + dataSize);
        subDataUploads.push_back(std::move(upload));
    }
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, TextureFormat, int, uint32_t,
                           TextureColorSpace) override
    {
        Record("UploadTextureCube");
    }
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, TextureFormat, int, uint32_t) override
    {
        Record("UploadTexture3D");
    }
    void DeleteTexture(TextureID texture) override
    {
        Record("DeleteTexture");
        deletedTextures.push_back(texture);
        TextureIdMapErase(texture);
    }
    bool IsStatsResetAfterPresent() const override { return true; }
    void BeginFrame() override
    {
        Record("BeginFrame");
        // Only a flag: frames do not nest, and an EndFrame without a BeginFrame is recorded like
        // any other.
        m_InsideFrame = true;
    }
    void EndFrame() override
    {
        Record("EndFrame");
        m_InsideFrame = false;
    }
    void PresentFrame() override { Record("PresentFrame"); }
    bool IsValidState() override { return true; }
    void FinishRendering() override { Record("FinishRendering"); }
    // Immediate mode: the gathered vertices (position, normal, colour) and every draw
    // (its type and vertices), flushed early by the base's rule.
    struct ImmediateVertexRecord
    {
        float position[3];
        float normal[3];
        float color[4];
    };
    struct ImmediateDraw
    {
        GfxPrimitiveType type;
        std::vector<ImmediateVertexRecord> vertices;
    };
    std::vector<ImmediateVertexRecord> immediateVertices;
    std::vector<ImmediateDraw> immediateDraws;
    GfxPrimitiveType immediateType = kPrimitiveTriangles;
    float immediateNormal[3] = {0, 0, 0};
    float immediateColor[4] = {1, 1, 1, 1};
    void ImmediateVertex(float x, float y, float z) override
    {
        Record("ImmediateVertex");
        // Checked before the new vertex is added, so a full batch is drawn first and this vertex
        // opens the next one. A long Begin/End pair can therefore leave several entries in
        // `immediateDraws`.
        if (ImmediateBatchIsFull(static_cast<int>(immediateVertices.size()), immediateType))
        {
            DrawImmediate();
            immediateVertices.clear();
        }
        ImmediateVertexRecord v{{x, y, z}, {}, {}};
        // Each vertex takes the normal and colour current at this moment, so they must be set
        // before the vertex they are meant for. Both persist across ImmediateBegin.
        std::memcpy(v.normal, immediateNormal, sizeof(v.normal));
        std::memcpy(v.color, immediateColor, sizeof(v.color));
        immediateVertices.push_back(v);
    }
    void ImmediateNormal(float x, float y, float z) override
    {
        Record("ImmediateNormal");
        immediateNormal[0] = x;
        immediateNormal[1] = y;
        immediateNormal[2] = z;
    }
    void ImmediateColor(float r, float g, float b, float a) override
    {
        Record("ImmediateColor");
        const float c[4] = {r, g, b, a};
        // Each component is clamped to 0..1: 1.5 becomes 1, -0.2 becomes 0, and 0.5 stays.
        for (int i = 0; i < 4; ++i)
            immediateColor[i] = c[i] < 0.0f ? 0.0f : c[i] > 1.0f ? 1.0f : c[i];
    }
    void ImmediateTexCoordAll(float, float, float) override { Record("ImmediateTexCoordAll"); }
    void ImmediateTexCoord(int, float, float, float) override { Record("ImmediateTexCoord"); }
    void ImmediateBegin(GfxPrimitiveType type) override
    {
        Record("ImmediateBegin");
        immediateType = type;
        // Vertices left over from a sequence that was never ended are dropped without being drawn.
        immediateVertices.clear();
    }
    void ImmediateEnd() override
    {
        Record("ImmediateEnd");
        // An empty sequence, with no vertex since ImmediateBegin, records its end but no draw.
        if (!immediateVertices.empty())
            DrawImmediate();
        immediateVertices.clear();
    }
    void DrawImmediate()
    {
        // Runs before the draw is stored, so a `beforeDraw` hook sees the state in force while
        // `immediateDraws` does not yet contain this draw. The vertices are copied; clearing them
        // is left to the callers.
        BeforeDrawCall(true);
        immediateDraws.push_back({immediateType, immediateVertices});
    }
    bool ReadPixels(int, int, int, int, uint8_t*) override { return false; }
    // Read-backs go to `readback` when set (false otherwise), each one recorded.
    std::function<bool(PixelImageRef&, int, int, int, int, int, int)> readback;
    bool ReadbackImage(PixelImageRef& image, int x, int y, int w, int h, int dx, int dy) override
    {
        Record("ReadbackImage");
        // The hook receives the image by reference and can fill it with pixels of the test's
        // choice; its result becomes the answer.
        return readback ? readback(image, x, y, w, h, dx, dy) : false;
    }
    // Compute calls are recorded (the base accepts them and does nothing).
    std::vector<std::vector<uint32_t>> computeConstantBuffers; // the sizes of each creation
    int computeConstantBufferDestroys = 0;
    int computePrograms = 0;
    int computeProgramDestroys = 0;
    std::vector<int> computeDataSizes;
    int computeCountCopies = 0;
    ComputeProgramHandle CreateComputeProgram(const uint8_t*, int) override
    {
        ++computePrograms;
        // Every program gets the same handle value 0, so programs can be counted but not told
        // apart.
        return 0;
    }
    void DestroyComputeProgram(ComputeProgramHandle&) override { ++computeProgramDestroys; }
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle*) override
    {
        // Copies `count` sizes, which the caller's array must provide; the handles are not
        // written.
        computeConstantBuffers.emplace_back(sizes, sizes + count);
    }
    void DestroyComputeConstantBuffers(int, ConstantBufferHandle*) override { ++computeConstantBufferDestroys; }
    void SetComputeBufferData(ComputeBufferID, const void*, int size) override { computeDataSizes.push_back(size); }
    void CopyComputeBufferCount(ComputeBufferID, ComputeBufferID, int) override { ++computeCountCopies; }
    struct IndirectDraw
    {
        GfxPrimitiveType topology;
        ComputeBufferID buffer;
        int offset;
    };
    std::vector<IndirectDraw> indirectDraws;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, int offset) override
    {
        // Stored directly, without going through BeforeDrawCall, so neither the `beforeDraw` hook
        // nor `calls` notices an indirect draw.
        indirectDraws.push_back({topology, buffer, offset});
    }
    struct GrabRecord
    {
        RenderSurfaceHandle color, depth;
        int x, y, width, height;
    };
    std::vector<GrabRecord> grabs;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override
    {
        grabs.push_back({color, depth, x, y, width, height});
    }
    // Called before every draw when set (to look at the state a draw sees).
    std::function<void()> beforeDraw;
    void BeforeDrawCall(bool) override
    {
        Record("BeforeDrawCall");
        if (beforeDraw)
            beforeDraw();
    }
    bool UnitTexGenUsesPosition(int) const override { return false; }
    bool UnitTexGenUsesNormal(int) const override { return false; }
    bool AnyTexGenUsesPosition() const override { return false; }
    bool AnyTexGenUsesNormal() const override { return false; }
    void ReloadResources() override
    {
        Record("ReloadResources");
        // Adds its own line, so a reload leaves "ReloadResources" followed by "InvalidateState" in
        // `calls`.
        InvalidateState();
    }
    void SetTexturesThreadable(TextureCombinersHandle combiners, const TextureBinding*, const float*) override
    {
        // The text tells whether a combiner object was passed; the texture bindings and the float
        // values are dropped.
        Record(std::string("SetTexturesThreadable ") + (combiners ? "set" : "none"));
    }
    void SetShadersThreadable(GpuProgram*[kShaderTypeCount], const GpuProgramParamList*[kShaderTypeCount],
                              const uint8_t* const[kShaderTypeCount], const VertexChannelMap* = nullptr) override
    {
        Record("SetShadersThreadable");
    }
    void CreateProgramForFogMode(GpuProgramVariants&, int) override { Record("CreateProgramForFogMode"); }
    void SetNativeTextureThreadable(TextureID, void*) override {}

private:
    static void SetIdentity(float m[16])
    {
        // In a 4 x 4 matrix the diagonal lies at 0, 5, 10 and 15, the multiples of 5.
        for (int i = 0; i < 16; ++i)
            m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
    // Takes the address of `bufferLog`, which is declared earlier in the class and is therefore
    // built before this buffer and destroyed after it.
    RecordingDynamicVBO m_DynamicVBO{&bufferLog};
    RenderSurfaceBase m_BackColor;
    RenderSurfaceBase m_BackDepth;
    float m_World[16];
    float m_View[16];
    float m_Projection[16];
};

// Makes a device current for the scope, restoring the previous one after.
class ScopedCurrentDevice
{
public:
    // The previous device is read in the initializer list, before the body replaces it. Nested
    // scopes unwind in reverse order and so restore correctly; neither device is owned, so both
    // must outlive the scope.
    explicit ScopedCurrentDevice(GfxDevice* device) : m_Previous(CurrentGfxDevicePtr())
    {
        SetCurrentGfxDevice(device);
    }
    ~ScopedCurrentDevice() { SetCurrentGfxDevice(m_Previous); }
    // A copy would restore the previous device a second time, possibly after another one had
    // become current.
    ScopedCurrentDevice(const ScopedCurrentDevice&) = delete;
    ScopedCurrentDevice& operator=(const ScopedCurrentDevice&) = delete;

private:
    GfxDevice* m_Previous;
};
} // namespace gfx_test
