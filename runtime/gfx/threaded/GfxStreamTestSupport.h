/*
 * Turns device operations into text and appends them to a list under a lock, as the worker thread
 * may log while the test thread reads. Nothing is drawn: a caller that expects an object often
 * gets a member the test can set beforehand, and the state getters give fixed values whatever was
 * set. Arg, Floats and Bytes decide how an argument reads, and so what a comparison of two lines
 * can tell apart. Texture bytes are copied into a list of their own, which has no lock, so a test
 * should look at it once the stream has been worked off.
 */
#pragma once
// A device for the command-stream tests that keeps every operation it receives with
// its arguments, as one line "Name arg arg ...", so a replayed command can be compared
// with the call it stands for. Vertex buffers and the dynamic buffer are the recording
// ones of the device tests.
#include "runtime/core/threads/Mutex.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/device/SkinningJob.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/threaded/GfxCommandStream.h"

#include <cstdio>
#include <pthread.h>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace gfx_stream_test
{
// The quotes keep an empty text apart from a missing one: "" is logged as '' and a null pointer as
// null.
inline std::string Arg(const char* text)
{
    return text ? std::string("'") + text + "'" : "null";
}
// Texts the device composed itself go in as they are.
inline std::string Arg(const std::string& text)
{
    return text;
}
// The order of the branches matters. Arrays are caught first and logged as an address, and bool is
// caught before the last branch, which would give 1 or 0. Enums become their number, which
// std::to_string would not accept for a scoped enum.
template<class T>
std::string Arg(const T& value)
{
    if constexpr (std::is_array_v<T>)
        return Arg(static_cast<const void*>(value));
    else if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<long long>(value));
    else if constexpr (std::is_floating_point_v<T>)
    {
        char text[32];
        // %g keeps six significant digits: 1.0f becomes "1" and 0.1f becomes "0.1". Two floats
        // that differ only beyond that give the same text.
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }
    else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>)
    {
        // An address says which object was passed, not what it held, and is only comparable within
        // one run. Null is spelled out because the text of %p for it varies between C libraries.
        char text[32];
        std::snprintf(text, sizeof(text), "%p", static_cast<const void*>(value));
        return value ? text : "null";
    }
    else
        return std::to_string(value);
}
// Floats of an array: "[a b c]".
inline std::string Floats(const float* values, int count)
{
    // Tested before the count, so a null pointer with a count of 4 is not followed. Null and an
    // empty array stay distinct: "null" against "[]".
    if (!values)
        return "null";
    std::string out = "[";
    for (int i = 0; i < count; ++i)
        out += (i ? " " : "") + Arg(values[i]);
    return out + "]";
}
// Two hex digits per byte with nothing between them: the bytes 1 and 171 become "01ab". Null is
// not tested here, so a caller whose pointer may be null has to check first, and size bytes must
// be readable.
inline std::string Bytes(const void* data, size_t size)
{
    std::string out;
    const auto* bytes = static_cast<const uint8_t*>(data);
    char hex[4];
    for (size_t i = 0; i < size; ++i)
    {
        std::snprintf(hex, sizeof(hex), "%02x", bytes[i]);
        out += hex;
    }
    return out;
}

// Derives from the threadable device so that the stream's worker can drive it. Setters mostly just
// log; the few that also keep or pass on their arguments, such as EnableFog and AddBatchingStats,
// do so for the base class.
class ArgumentLogDevice final : public GfxThreadableDevice
{
public:
    // The base class is given the addresses of the two back surfaces, which are members, so the
    // device must not be copied or moved.
    ArgumentLogDevice()
    {
        m_Renderer = kGfxRendererOpenGLES30;
        m_OpenGLConventions = true;
        m_BackColor.backBuffer = m_BackDepth.backBuffer = true;
        m_BackDepth.colorSurface = false;
        SetBackBufferColorSurface(&m_BackColor);
        SetBackBufferDepthSurface(&m_BackDepth);
        // Steps of 5 hit the diagonal of a 4x4 matrix: elements 0, 5, 10 and 15 become 1.
        for (int i = 0; i < 16; ++i)
            m_Identity[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
    // Frees the buffers that no DeleteVBO has removed. DeleteVBO takes its entry out of the list,
    // so none is deleted twice.
    ~ArgumentLogDevice() override
    {
        for (VBO* vbo : m_Buffers)
            delete vbo;
    }
    // Answers as another kind of device (the identity the proxy copied stays).
    void SetRenderer(GfxDeviceRenderer renderer) { m_Renderer = renderer; }

    template<class... Args>
    void Log(const char* name, const Args&... args)
    {
        // The text is made at the time of the call, so later changes to the caller's arrays do not
        // alter it. Log("SetViewport", 0, 0, 64, 64) gives "SetViewport 0 0 64 64".
        std::string line = name;
        ((line += " " + Arg(args)), ...);
        // Taken only once the line is complete, so two threads logging at once wait for each other
        // just for the append. The order of the list is the order in which they got the lock.
        MutexLock lock(m_Lock);
        calls.push_back(std::move(line));
    }
    // Returns a copy made under the lock, so the caller can walk through it while the worker goes
    // on logging.
    std::vector<std::string> Calls()
    {
        MutexLock lock(m_Lock);
        return calls;
    }
    // Gives an empty string when nothing has been logged yet, so a test needs no size check first.
    std::string Last()
    {
        MutexLock lock(m_Lock);
        return calls.empty() ? std::string() : calls.back();
    }

    // Public, and reading it directly goes round the lock: that is for moments when no other
    // thread is logging. Otherwise use Calls or Last.
    std::vector<std::string> calls;
    RenderSurfaceBase* BackColor() { return &m_BackColor; }
    RenderSurfaceBase* BackDepth() { return &m_BackDepth; }
    // Answers.
    bool validState = true;
    // These states are returned by address, so each blend state created is the same pointer, and
    // likewise for the other kinds. A test can find &blendAnswer in a later SetBlendState line,
    // but cannot tell two created states apart.
    DeviceBlendState blendAnswer;
    DeviceDepthState depthAnswer;
    DeviceStencilState stencilAnswer;
    DeviceRasterState rasterAnswer;
    // Stands for colour and depth surfaces alike: both creation calls return its address.
    RenderSurfaceBase surfaceAnswer;
    // Null until a test sets it, so by default CreateGpuProgram returns no program.
    GpuProgram* programAnswer = nullptr;
    ComputeProgramHandle computeAnswer = 0;
    std::vector<std::vector<uint8_t>> uploads; // the bytes of every texture upload
    // The address the last upload came from, kept for comparison. The memory behind it may be gone
    // or reused by then, so read the bytes from uploads.
    const uint8_t* lastUploadPointer = nullptr;
    std::vector<std::string> uploadedNames;
    gfx_test::RecordingDynamicVBO& Dynamic() { return m_Dynamic; }
    // Keeps the pointers in order of creation, even those of buffers since deleted. Only follow
    // the ones that are still alive; m_Buffers holds the ownership.
    std::vector<gfx_test::RecordingVBO*> createdBuffers;
    std::vector<std::string> bufferLog; // what the recording buffers were asked after a context loss

    // ---- operations ----
    void InvalidateState() override { Log("InvalidateState"); }
    void SetDeviceOption(int value) override { Log("SetDeviceOption", value); }
    void Clear(uint32_t flags, const float color[4], float depth, int stencil) override
    {
        // An array parameter is really a pointer and would be logged as an address. Floats writes
        // out the four values instead, which is what makes a replayed copy comparable with the
        // original.
        Log("Clear", flags, Floats(color, 4), depth, stencil);
    }
    void SetInvertProjectionMatrix(bool invert) override { Log("SetInvertProjectionMatrix", invert); }
    const DeviceBlendState* CreateBlendState(const BlendStateDesc& d) override
    {
        // Only the two blend factors are logged, so a description that differs in another field
        // gives the same line. The other state creators are equally selective.
        Log("CreateBlendState", d.srcBlend, d.dstBlend);
        return &blendAnswer;
    }
    const DeviceDepthState* CreateDepthState(const DepthStateDesc& d) override
    {
        Log("CreateDepthState", int(d.depthWrite), d.depthFunc);
        return &depthAnswer;
    }
    const DeviceStencilState* CreateStencilState(const StencilStateDesc& d) override
    {
        Log("CreateStencilState", int(d.stencilEnable));
        return &stencilAnswer;
    }
    const DeviceRasterState* CreateRasterState(const RasterStateDesc& d) override
    {
        Log("CreateRasterState", d.cullMode);
        return &rasterAnswer;
    }
    void SetBlendState(const DeviceBlendState* s, float ref) override { Log("SetBlendState", s, ref); }
    void SetRasterState(const DeviceRasterState* s) override { Log("SetRasterState", s); }
    void SetDepthState(const DeviceDepthState* s) override { Log("SetDepthState", s); }
    void SetStencilState(const DeviceStencilState* s, int ref) override { Log("SetStencilState", s, ref); }
    void SetSRGBWrite(bool enable) override { Log("SetSRGBWrite", enable); }
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool enable) override { Log("SetUserBackfaceMode", enable); }
    void SetWireframe(bool wire) override { Log("SetWireframe", wire); }
    bool GetWireframe() const override { return false; }
    void SetWorldMatrix(const float m[16]) override { Log("SetWorldMatrix", Floats(m, 16)); }
    void SetViewMatrix(const float m[16]) override { Log("SetViewMatrix", Floats(m, 16)); }
    void SetProjectionMatrix(const float m[16]) override { Log("SetProjectionMatrix", Floats(m, 16)); }
    // 64 bytes are the 16 floats of the matrix. This and the matrix getters below answer with the
    // identity even after a matrix was set; what was set is found in the log.
    void GetWorldViewMatrix(float out[16]) const override { std::memcpy(out, m_Identity, 64); }
    const float* GetWorldMatrix() const override { return m_Identity; }
    const float* GetViewMatrix() const override { return m_Identity; }
    const float* GetProjectionMatrix() const override { return m_Identity; }
    const float* GetDeviceProjectionMatrix() const override { return m_Identity; }
    void SetBuiltinScale(float scale) override { Log("SetBuiltinScale", scale); }
    void SetNormalizationBackface(int mode, bool back) override { Log("SetNormalizationBackface", mode, back); }
    void SetFFLighting(bool on, bool separate, int colorMaterial) override
    {
        Log("SetFFLighting", on, separate, colorMaterial);
    }
    void SetMaterial(const float a[4], const float d[4], const float s[4], const float e[4], float shininess) override
    {
        Log("SetMaterial", Floats(a, 4), Floats(d, 4), Floats(s, 4), Floats(e, 4), shininess);
    }
    void SetColor(const float c[4]) override { Log("SetColor", Floats(c, 4)); }
    void SetViewport(int x, int y, int w, int h) override { Log("SetViewport", x, y, w, h); }
    void GetViewport(int out[4]) const override { out[0] = out[1] = out[2] = out[3] = 0; }
    void SetScissorRect(int x, int y, int w, int h) override { Log("SetScissorRect", x, y, w, h); }
    void DisableScissor() override { Log("DisableScissor"); }
    bool IsScissorEnabled() const override { return false; }
    void GetScissorRect(int out[4]) const override { out[0] = out[1] = out[2] = out[3] = 0; }
    TextureCombinersHandle combinersAnswer{};
    TextureCombinersHandle CreateTextureCombiners(int count, const ShaderLang::TextureStage* stages,
                                                  const ShaderLang::PropertySheet* props, bool a, bool b) override
    {
        Log("CreateTextureCombiners", count, stages, props, a, b);
        return combinersAnswer;
    }
    void DeleteTextureCombiners(TextureCombinersHandle& c) override
    {
        // The object is logged before the handle is cleared, as the reset goes through the
        // reference and empties the caller's handle too.
        Log("DeleteTextureCombiners", c.object);
        c = {};
    }
    void SetTextureCombiners(TextureCombinersHandle c, const ShaderLang::PropertySheet*) override
    {
        // The property sheet is not logged, so a wrong one would not show up in a comparison.
        Log("SetTextureCombiners", c.object);
    }
    void SetTexture(ShaderType type, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                    float mipBias) override
    {
        Log("SetTexture", type, unit, samplerUnit, texture, dim, mipBias);
    }
    void SetTextureParams(TextureID texture, TextureDimension dim, FilterMode filter, TextureWrapMode wrap, int aniso,
                          bool mips, TextureColorSpace space) override
    {
        Log("SetTextureParams", texture, dim, filter, wrap, aniso, mips, space);
    }
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                             const float m[16]) override
    {
        Log("SetTextureTransform", unit, dim, texGen, identity, Floats(m, 16));
    }
    void SetTextureName(TextureID texture, const char* name) override { Log("SetTextureName", texture, name); }
    void SetMaterialProperties(const MaterialPropertyBlock& block) override
    {
        std::string entries;
        // Each entry reads nameID:rows x cols@offset without the spaces: name 7 with 1 row, 4
        // columns and offset 0 becomes "7:1x4@0,". The values of the whole block follow as one
        // list.
        for (const PropertyBlockEntry& e : block.properties)
            entries += Arg(e.nameID) + ":" + Arg(int(e.rows)) + "x" + Arg(int(e.cols)) + "@" + Arg(e.offset) + ",";
        Log("SetMaterialProperties", entries, Floats(block.values.Data(), int(block.values.Size())));
    }
    GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override
    {
        // The source goes in unquoted and the output as its address, which shows whose record the
        // device was asked to fill. The record itself is left as it was.
        Log("CreateGpuProgram", source, &output);
        return programAnswer;
    }
    bool IsShaderActive(ShaderType) const override { return false; }
    void DestroySubProgram(ShaderLang::CompiledSubProgram* p) override
    {
        // Logged before the program is freed. The address can still be compared afterwards but
        // must not be followed.
        Log("DestroySubProgram", p);
        DeleteSubProgram(p); // the device frees it, as every device does
    }
    void RegisterConstantBuffer(int name, int size) override { Log("RegisterConstantBuffer", name, size); }
    void DisableLights(int start) override { Log("DisableLights", start); }
    void SetLight(int index, const GfxVertexLight& light) override
    {
        Log("SetLight", index, Floats(light.position, 4), Floats(light.color, 4), light.range, light.type);
    }
    void SetAmbient(const float c[4]) override { Log("SetAmbient", Floats(c, 4)); }
    void EnableFog(const GfxFogParams& fog) override
    {
        // Kept in the base class as well as logged, so code that asks the device for its fog
        // parameters sees the latest ones enabled.
        m_FogParams = fog;
        Log("EnableFog", fog.mode, Floats(fog.color, 4), fog.start, fog.end, fog.density);
    }
    void DisableFog() override { Log("DisableFog"); }
    VBO* CreateVBO() override
    {
        auto* vbo = new gfx_test::RecordingVBO(&bufferLog);
        m_Buffers.push_back(vbo);
        createdBuffers.push_back(vbo);
        // The cast makes the logged address that of the VBO base, the same one DeleteVBO logs
        // later, even if the base did not sit at the start of the recording buffer.
        Log("CreateVBO", static_cast<VBO*>(vbo));
        return vbo;
    }
    void DeleteVBO(VBO* vbo) override
    {
        Log("DeleteVBO", vbo);
        // Only a buffer this device created is freed; a null or unknown pointer is logged and
        // otherwise ignored. The loop stops after the erase, which has shifted the remaining
        // entries.
        for (size_t i = 0; i < m_Buffers.size(); ++i)
            if (m_Buffers[i] == vbo)
            {
                m_Buffers.erase(m_Buffers.begin() + long(i));
                delete vbo;
                break;
            }
    }
    DynamicVBO& GetDynamicVBO() override { return m_Dynamic; }
    void BeginStaticBatching(const VertexChannelMap& channels, GfxPrimitiveType topology) override
    {
        Log("BeginStaticBatching", channels.GetSourceMask(), topology);
    }
    void StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& indices, int firstIndexByte,
                         int indexCount) override
    {
        // The index data appears as an address and a count, not by its contents, so equal lines
        // mean that the same memory was passed on. DynamicBatchMesh treats its vertices and
        // indices the same way.
        Log("StaticBatchMesh", firstVertex, vertexCount, indices.indices, indices.count, indices.flags,
            firstIndexByte, indexCount);
    }
    void EndStaticBatching(VBO& vbo, const float m[16], int transformType, int sourceChannels) override
    {
        Log("EndStaticBatching", &vbo, Floats(m, 16), transformType, sourceChannels);
    }
    void BeginDynamicBatching(const VertexChannelMap& channels, uint32_t available, int maxVertices, int maxIndices,
                              GfxPrimitiveType topology) override
    {
        Log("BeginDynamicBatching", channels.GetSourceMask(), available, maxVertices, maxIndices, topology);
    }
    void DynamicBatchMesh(const float m[16], const VertexBufferData& vertices, int firstVertex, int vertexCount,
                          const IndexBufferData& indices, int firstIndexByte, int indexCount) override
    {
        Log("DynamicBatchMesh", Floats(m, 16), vertices.data, vertices.dataSize, vertices.vertexCount, firstVertex,
            vertexCount, indices.indices, indices.count, firstIndexByte, indexCount);
    }
    void EndDynamicBatching(int transformType) override { Log("EndDynamicBatching", transformType); }
    void DynamicBatchSprite(const float m[16], const SpriteRenderData* sprite, int vertexCount, const uint16_t* indices,
                            int indexCount, uint32_t color) override
    {
        Log("DynamicBatchSprite", Floats(m, 16), sprite, vertexCount, indices, indexCount, color);
    }
    void AddBatchingStats(int t, int v, int c) override
    {
        Log("AddBatchingStats", t, v, c);
        // Passed on to the base class as well, so that its counters change as they would on
        // another device.
        GfxThreadableDevice::AddBatchingStats(t, v, c);
    }
    // The record CreateGPUSkinningInfo hands out (null: no GPU skinning).
    GPUSkinningInfo* skinningAnswer = nullptr;
    // Gives out the same record each time and logs nothing. The record belongs to the test:
    // DeleteGPUSkinningInfo only logs.
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return skinningAnswer; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override { Log("DeleteGPUSkinningInfo", info); }
    void SkinOnGPU(GPUSkinningInfo* info, bool last) override
    {
        // The destination buffer is logged too, because it is read from the record at the moment
        // of the call. This shows whether it had been set by the time the skinning ran.
        Log("SkinOnGPU", info, info ? info->GetDestVBO() : nullptr, last);
    }
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const BoneInfluence* skin,
                              bool dirty) override
    {
        Log("UpdateSkinSourceData", info, vertices, static_cast<const void*>(skin), dirty);
    }
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int count, const float poses[][16]) override
    {
        // Only the last pose is written out: with a count of 3 that is poses[2], which is right
        // only if the array arrived up to its end. With a count of 0 a dash is logged and nothing
        // is read.
        Log("UpdateSkinBonePoses", info, count, count > 0 ? Floats(poses[count - 1], 16) : std::string("-"));
    }
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format,
                                                 uint32_t flags) override
    {
        Log("CreateRenderColorSurface", texture, width, height, samples, depth, dim, format, flags);
        return &surfaceAnswer;
    }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                 TextureDimension dim, DepthBufferFormat format,
                                                 uint32_t flags) override
    {
        Log("CreateRenderDepthSurface", texture, width, height, samples, dim, format, flags);
        return &surfaceAnswer;
    }
    void DestroyRenderSurface(RenderSurfaceHandle& s) override
    {
        Log("DestroyRenderSurface", s);
        // Clears the caller's handle, after it was logged. The surface behind it is a member and
        // is not freed, so it can be handed out again.
        s = nullptr;
    }
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mip,
                          CubemapFace face) override
    {
        // Two colour targets at most are logged, each read only if the count covers it. A third or
        // fourth does not show in the line, and SetRenderTargetsWithFlags logs just the first.
        Log("SetRenderTargets", count, count > 0 ? colors[0] : nullptr, count > 1 ? colors[1] : nullptr, depth, mip,
            face);
    }
    void SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mip,
                                   CubemapFace face, uint32_t flags) override
    {
        Log("SetRenderTargetsWithFlags", count, count > 0 ? colors[0] : nullptr, depth, mip, face, flags);
    }
    void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) override
    {
        Log("ResolveColorSurface", src, dst);
    }
    void DiscardContents(RenderSurfaceHandle& s) override { Log("DiscardContents", s); }
    void ResolveDepthIntoTexture(RenderSurfaceHandle c, RenderSurfaceHandle d) override
    {
        Log("ResolveDepthIntoTexture", c, d);
    }
    // Null whatever SetRenderTargets was given, as the device does not track its targets. The
    // depth getter does the same.
    RenderSurfaceHandle GetActiveRenderColorSurface(int) override { return nullptr; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return nullptr; }
    void SetSurfaceHint(RenderSurfaceHandle s, int a, int b) override { Log("SetSurfaceHint", s, a, b); }
    // Copies the bytes at once, as the source need only last for the call. Null data or a size of
    // 0 or less still adds an empty entry, so the entry number matches the upload number.
    void KeepUpload(const uint8_t* data, int size)
    {
        lastUploadPointer = data;
        uploads.emplace_back(data, data + (data && size > 0 ? size : 0));
    }
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int size, int width, int height,
                         TextureFormat format, int mips, uint32_t flags, int skip, TextureUsageMode usage,
                         TextureColorSpace space) override
    {
        // The line holds the size but not the bytes, which go to uploads. A full comparison of an
        // upload needs both.
        Log("UploadTexture2D", texture, dim, size, width, height, format, mips, flags, skip, usage, space);
        KeepUpload(data, size);
    }
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int size, int mip, int x, int y, int width,
                                int height, TextureFormat format, TextureColorSpace space) override
    {
        Log("UploadTextureSubData2D", texture, size, mip, x, y, width, height, format, space);
        KeepUpload(data, size);
    }
    void UploadTextureCube(TextureID texture, const uint8_t* data, int size, int faceSize, int edge,
                           TextureFormat format, int mips, uint32_t flags, TextureColorSpace space) override
    {
        Log("UploadTextureCube", texture, size, faceSize, edge, format, mips, flags, space);
        KeepUpload(data, size);
    }
    void UploadTexture3D(TextureID texture, const uint8_t* data, int size, int width, int height, int depth,
                         TextureFormat format, int mips, uint32_t flags) override
    {
        Log("UploadTexture3D", texture, size, width, height, depth, format, mips, flags);
        KeepUpload(data, size);
    }
    void DeleteTexture(TextureID texture) override { Log("DeleteTexture", texture); }
    std::pair<int, int> QueryDeviceIntPair(int a, int b, int c, int d, int e, int f) override
    {
        Log("QueryDeviceIntPair", a, b, c, d, e, f);
        // Both halves depend on the arguments, so a swapped or lost answer is noticed: (1, 2, 3,
        // 4, 5, 6) gives 1 + 2 = 3 and 5 * 6 = 30. The third and fourth arguments show only in the
        // log.
        return {a + b, e * f};
    }
    void UploadDataBlock(int a, int b, int c, int d, const void* data, int size, int e) override
    {
        // Null is tested here because Bytes would read through it. The block is logged by content,
        // so a copy at another address gives the same line.
        Log("UploadDataBlock", a, b, c, d, data ? Bytes(data, size_t(size)) : std::string("null"), size, e);
    }
    bool IsStatsResetAfterPresent() const override { return true; }
    void BeginFrame() override { Log("BeginFrame"); }
    void EndFrame() override { Log("EndFrame"); }
    void PresentFrame() override { Log("PresentFrame"); }
    void PresentFrameWithInfo(const FramePresentInfo* info) override
    {
        // A null info is logged as 0 and 0, the same as one with frame index 0 and time 0.
        Log("PresentFrameWithInfo", info ? info->frameIndex : 0u, info ? info->presentTime : 0.0);
    }
    // Not logged, so polling for validity does not add lines between the operations under test.
    bool IsValidState() override { return validState; }
    bool HandleInvalidState() override
    {
        // Returns true but leaves validState alone. A test that wants the device valid again has
        // to set it.
        Log("HandleInvalidState");
        return true;
    }
    void FinishRendering() override { Log("FinishRendering"); }
    void AcquireThreadOwnership() override
    {
        // Zeroed, so that a failed name query leaves an empty name. 32 bytes are enough, as Linux
        // limits a thread name to 16 with its end.
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        {
            // The lock covers only the assignment and is released at the end of the block, before
            // Log takes the same mutex.
            MutexLock lock(m_Lock);
            ownerThreadName = name;
        }
        Log("AcquireThreadOwnership");
    }
    // A copy taken under the lock, as the name is written by whichever thread takes ownership. It
    // stays in place after a release, so it tells who acquired last and not who owns now.
    std::string OwnerThreadName()
    {
        MutexLock lock(m_Lock);
        return ownerThreadName;
    }
    std::string ownerThreadName;
    void ReleaseThreadOwnership() override { Log("ReleaseThreadOwnership"); }
    void ImmediateVertex(float x, float y, float z) override { Log("ImmediateVertex", x, y, z); }
    void ImmediateNormal(float x, float y, float z) override { Log("ImmediateNormal", x, y, z); }
    void ImmediateColor(float r, float g, float b, float a) override { Log("ImmediateColor", r, g, b, a); }
    void ImmediateTexCoordAll(float x, float y, float z) override { Log("ImmediateTexCoordAll", x, y, z); }
    void ImmediateTexCoord(int unit, float x, float y, float z) override { Log("ImmediateTexCoord", unit, x, y, z); }
    void ImmediateBegin(GfxPrimitiveType type) override { Log("ImmediateBegin", type); }
    void ImmediateEnd() override { Log("ImmediateEnd"); }
    bool ReadPixels(int x, int y, int w, int h, uint8_t* out) override
    {
        Log("ReadPixels", x, y, w, h, static_cast<void*>(out));
        // One marker byte is enough to show that the write reached the caller's own buffer. The
        // rest of the buffer is left untouched, and a null pointer is only logged.
        if (out)
            out[0] = 0x5A;
        return true;
    }
    bool ReadbackImage(PixelImageRef& image, int x, int y, int w, int h, int dx, int dy) override
    {
        Log("ReadbackImage", static_cast<void*>(&image), x, y, w, h, dx, dy);
        // Reports success without writing to the image, which is identified in the log by its
        // address.
        return true;
    }
    void GrabIntoRenderTexture(RenderSurfaceHandle c, RenderSurfaceHandle d, int x, int y, int w, int h) override
    {
        Log("GrabIntoRenderTexture", c, d, x, y, w, h);
    }
    void BeforeDrawCall(bool) override {}
    bool UnitTexGenUsesPosition(int) const override { return false; }
    bool UnitTexGenUsesNormal(int) const override { return false; }
    bool AnyTexGenUsesPosition() const override { return false; }
    bool AnyTexGenUsesNormal() const override { return false; }
    void SetReservedIntSync(int value) override { Log("SetReservedIntSync", value); }
    void ResetFrameStats() override { Log("ResetFrameStats"); }
    void SaveStats() override { Log("SaveStats"); }
    void RestoreStats() override { Log("RestoreStats"); }
    void ReloadResources() override {}
    void InvokePluginRenderEvent(int id) override { Log("InvokePluginRenderEvent", id); }
    void SetComputeBufferData(ComputeBufferID id, const void* data, int size) override
    {
        Log("SetComputeBufferData", id, Bytes(data, size_t(size)), size);
    }
    void GetComputeBufferData(ComputeBufferID id, void* dest, int size) override
    {
        // Logs where the data should go and leaves that memory unchanged, so a test cannot expect
        // contents from it.
        Log("GetComputeBufferData", id, dest, size);
    }
    void CopyComputeBufferCount(ComputeBufferID s, ComputeBufferID d, int offset) override
    {
        Log("CopyComputeBufferCount", s, d, offset);
    }
    void SetRandomWriteTargetTexture(int index, TextureID texture) override
    {
        Log("SetRandomWriteTargetTexture", index, texture);
    }
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override
    {
        Log("SetRandomWriteTargetBuffer", index, buffer);
    }
    void ClearRandomWriteTargets() override { Log("ClearRandomWriteTargets"); }
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, int size) override
    {
        Log("CreateComputeProgram", Bytes(code, size_t(size)), size);
        return computeAnswer;
    }
    // Unlike a destroyed surface handle, this one keeps its value in the caller's hands.
    void DestroyComputeProgram(ComputeProgramHandle& program) override { Log("DestroyComputeProgram", program); }
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle* out) override
    {
        std::string list;
        for (int i = 0; i < count; ++i)
        {
            list += Arg(sizes[i]) + ",";
            // Numbers the handles upwards from 100: a count of 3 gives 100, 101 and 102. Being
            // distinct, they show whether each answer came back to its own slot.
            out[i] = 100 + ConstantBufferHandle(i);
        }
        Log("CreateComputeConstantBuffers", count, list);
    }
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* cbs) override
    {
        std::string list;
        for (int i = 0; i < count; ++i)
            list += Arg(cbs[i]) + ",";
        Log("DestroyComputeConstantBuffers", count, list);
    }
    void CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags) override
    {
        Log("CreateComputeBuffer", id, count, stride, flags);
    }
    void DestroyComputeBuffer(ComputeBufferID id) override { Log("DestroyComputeBuffer", id); }
    void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* cbs, uint32_t dirty, int size,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int* binds) override
    {
        std::string list;
        // One group per buffer, as handle/size/offset/bind: "100/16/0/1," is handle 100 with 16
        // bytes at offset 0, bound to 1. All four arrays need count entries, and data must hold
        // size bytes.
        for (int i = 0; i < count; ++i)
            list += Arg(cbs[i]) + "/" + Arg(sizes[i]) + "/" + Arg(offsets[i]) + "/" + Arg(binds[i]) + ",";
        Log("UpdateComputeConstantBuffers", count, list, dirty, size, Bytes(data, size_t(size)));
    }
    void UpdateComputeResources(int tc, const TextureID* t, const int* tb, int sc, const uint32_t* s, int bc,
                                const ComputeBufferID* b, const int* bb, const ComputeBufferID*) override
    {
        // The letter tells the kinds apart in the one list: texture 5 at 0 and buffer 7 at 2
        // become "t5@0,b7@2,". The three counts are logged in front, so an empty kind is visible
        // too. The last array is not logged.
        std::string list;
        for (int i = 0; i < tc; ++i)
            list += "t" + Arg(t[i]) + "@" + Arg(tb[i]) + ",";
        for (int i = 0; i < sc; ++i)
            list += "s" + Arg(s[i]) + ",";
        for (int i = 0; i < bc; ++i)
            list += "b" + Arg(b[i]) + "@" + Arg(bb[i]) + ",";
        Log("UpdateComputeResources", tc, sc, bc, list);
    }
    void DispatchComputeProgram(ComputeProgramHandle program, int x, int y, int z) override
    {
        Log("DispatchComputeProgram", program, x, y, z);
    }
    void DrawNullGeometry(GfxPrimitiveType topology, int vertices, int instances) override
    {
        Log("DrawNullGeometry", topology, vertices, instances);
    }
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID args, int offset) override
    {
        Log("DrawNullGeometryIndirect", topology, args, offset);
    }
    void SetStereoTarget(int eye) override { Log("SetStereoTarget", eye); }
    int AfterCameraRendered(int value) override
    {
        Log("AfterCameraRendered", value);
        // Hands the argument back, so a test can check the answer's way to the caller as well as
        // the call.
        return value;
    }
    void SetTexturesThreadable(TextureCombinersHandle combiners, const TextureBinding* textures,
                               const float* colors) override
    {
        // No count is passed, so only the first binding and the first four floats are logged, and
        // both arrays must hold at least that much. The binding goes in as raw bytes, which
        // catches a difference in any of its fields.
        Log("SetTexturesThreadable", combiners.object, Bytes(textures, sizeof(TextureBinding)), Floats(colors, 4));
    }
    void SetShadersThreadable(GpuProgram* programs[kShaderTypeCount],
                              const GpuProgramParamList* params[kShaderTypeCount],
                              const uint8_t* const values[kShaderTypeCount],
                              const VertexChannelMap* = nullptr) override
    {
        // One group per shader type, as program/parameters/values. The first two are addresses; of
        // the values the first 3 bytes are logged, so a block that is not null must have at least
        // 3. The channel map is not logged.
        std::string list;
        for (int i = 0; i < kShaderTypeCount; ++i)
            list += Arg(programs[i]) + "/" + Arg(params[i]) + "/" +
                    (values[i] ? Bytes(values[i], 3) : std::string("null")) + ",";
        Log("SetShadersThreadable", list);
    }
    void CreateProgramForFogMode(GpuProgramVariants& variants, int fogMode) override
    {
        Log("CreateProgramForFogMode", &variants, fogMode);
    }
    void SetNativeTextureThreadable(TextureID, void*) override {}

private:
    // Guards calls and ownerThreadName. The other lists are used without it.
    Mutex m_Lock;
    float m_Identity[16];
    // Owns the buffers. The list handed to tests, createdBuffers, holds the same pointers without
    // owning them.
    std::vector<VBO*> m_Buffers;
    // Writes to the same bufferLog as the created buffers. That list is declared further up, so it
    // exists before this member and outlives it.
    gfx_test::RecordingDynamicVBO m_Dynamic{&bufferLog};
    RenderSurfaceBase m_BackColor;
    RenderSurfaceBase m_BackDepth;
};
} // namespace gfx_stream_test
