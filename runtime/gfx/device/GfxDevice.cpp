/*
 * Holds the base device's common state, its default answers for operations a backend may not have,
 * and the process-wide device pointers and hooks. Construction resets the state and sets up the
 * texture ID map, which belongs to the process and not to one device. Texture records pass through
 * that map: a native texture is stored under its ID and looked up again by GetTextureRecord. Code
 * on the render thread asks for the render-thread device, which falls back to the current device
 * when none is set.
 */
#include "runtime/gfx/device/GfxDevice.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxBatching.h"
#include "runtime/gfx/glue/ScriptingGlue.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/objects/LabelAllocator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <sparsehash/dense_hash_map>
#include <thread>

namespace
{
GfxDevice* g_CurrentDevice = nullptr;
// Owned, in contrast to g_CurrentDevice: DestroyRenderThreadGfxDevice deletes it. While it is
// null, the current device takes its place.
GfxDevice* g_RenderThreadDevice = nullptr;
std::thread::id g_RenderThread;
int g_ThreadingMode = 0;
// CreateTextureID returns the value after the increment, so the first ID it hands out is 11.
std::atomic<uint32_t> g_TextureIDCounter{10};
std::atomic<uint32_t> g_ComputeBufferIDCounter{0};

struct TextureIDHash
{
    size_t operator()(TextureID id) const { return std::hash<uint32_t>()(id); }
};
using TextureIdMap = google::dense_hash_map<TextureID, void*, TextureIDHash, std::equal_to<TextureID>,
                                            LabelAllocator<std::pair<const TextureID, void*>, kMemSTL>>;
TextureIdMap* g_TextureIdMap = nullptr;

// The scripting glue's string map is an engine static of this library. Registered from
// this object, which every program using the library links: a static library's object
// that nothing references (the glue's own) is left out of the program with its
// registration.
void* const g_ScriptingStringMapRegistration =
    RegisterInitCleanupPair(nullptr, &CreateScriptingStringMap, &DestroyScriptingStringMap, 0);

// Does nothing once the map exists, so device construction and TextureIdMapSet can both call it.
void SetUpTextureIdMap()
{
    if (g_TextureIdMap)
        return;
    g_TextureIdMap = new TextureIdMap(32);
    // dense_hash_map needs its empty key before the first insertion and its deleted key before the
    // first erase. Both values are then barred as real keys, so the lookups below turn -1 and -2
    // away.
    g_TextureIdMap->set_empty_key(static_cast<TextureID>(-1));
    g_TextureIdMap->set_deleted_key(static_cast<TextureID>(-2));
    // The table may shrink below a load of 20% and grows above 50%.
    g_TextureIdMap->set_resizing_parameters(0.2f, 0.5f);
}

void LogNoRecording()
{
    LogEngineMessage("GfxDevice does not support recording", 0, "", 0, kLogError);
}
} // namespace

// ---------------------------------------------------------------------------
// Construction and base state

GfxDevice::GfxDevice()
{
    InitCommonState();
}

GfxDevice::~GfxDevice()
{
    // The index scratch is static, so this release is not tied to the one device being destroyed.
    ReleaseBatchingScratch();
}

void GfxDevice::InitCommonState()
{
    m_Stats.ResetCounters();
    m_SavedStats.ResetCounters();
    m_ActiveRenderTexture = nullptr;
    m_InsideFrame = false;
    m_IsRecording = false;
    // GfxThreadableDevice sets this to true in its own constructor, which runs after this one.
    // Calling InitCommonState again later would clear it.
    m_IsThreadable = false;
    m_InvertProjection = false;
    m_BackBufferDepthFormat = 0;
    for (auto& indices : m_CurrentBuiltinIndices)
        indices = &m_DefaultBuiltinIndices;
    SetUpTextureIdMap();
}

void GfxDevice::BeginPluginRendering()
{
    // Plugin code talks to the graphics API behind the device's back, so cached state is dropped
    // both before and after it runs.
    InvalidateState();
}

void GfxDevice::EndPluginRendering()
{
    InvalidateState();
}

void GfxDevice::SetDeviceOption(int value)
{
    m_DeviceOption = value;
}

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    // The negations below are toggles: without this check, a second call with the same value would
    // flip the projection back while the flag stayed set.
    if (invert == m_InvertProjection)
        return;
    m_InvertProjection = invert;
    m_BuiltinParamValues.GetWritableVector(kBuiltinVecProjectionParams).x = invert ? -1.0f : 1.0f;
    float* projection = m_BuiltinParamValues.GetWritableMatrix(kBuiltinMatProjection);
    projection[5] = -projection[5];
    projection[13] = -projection[13];
}

void GfxDevice::RecordSetBlendState(const DeviceBlendState*, const FloatPropertyRef&, const ShaderLang::PropertySheet*)
{
    LogNoRecording();
}

void GfxDevice::SetWorldMatrixAndType(const float matrix[16], int transformType)
{
    SetWorldMatrix(matrix);
    // The low two bits are the normalisation mode and bit 2 asks for flipped backfaces: type 5
    // gives mode 1 with the flip, type 2 gives mode 2 without it.
    SetNormalizationBackface(transformType & 3, (transformType & 4) != 0);
}

void GfxDevice::SetBuiltinScale(float scale)
{
    m_BuiltinParamValues.SetScale(scale);
}

void GfxDevice::RecordSetMaterial(const ColorPropertyRef&, const ColorPropertyRef&, const ColorPropertyRef&,
                                  const ColorPropertyRef&, const FloatPropertyRef&, const ShaderLang::PropertySheet*)
{
    LogNoRecording();
}

void GfxDevice::RecordSetColor(const ColorPropertyRef&, const ShaderLang::PropertySheet*)
{
    LogNoRecording();
}

void GfxDevice::SetMaterialProperties(const MaterialPropertyBlock& block)
{
    m_MaterialProperties.properties = block.properties;
    m_MaterialProperties.values = block.values;
}

GpuProgram* GfxDevice::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    // The :: picks the free function; without it the name would find this method and call itself.
    return ::CreateGpuProgram(source, output);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

namespace
{
// Installed once at start-up, read by whichever thread holds the device.
std::atomic<SubProgramDeleter> g_SubProgramDeleter{nullptr};
} // namespace

void SetSubProgramDeleter(SubProgramDeleter deleter)
{
    // Release here pairs with the acquire in DeleteSubProgram, so a thread that sees the pointer
    // also sees what was written before it was installed.
    g_SubProgramDeleter.store(deleter, std::memory_order_release);
}

// Accepts null. While no deleter is installed the call does nothing, so the deleter has to be in
// place before programs are destroyed.
void DeleteSubProgram(ShaderLang::CompiledSubProgram* subprogram)
{
    if (!subprogram)
        return;
    if (SubProgramDeleter deleter = g_SubProgramDeleter.load(std::memory_order_acquire))
        deleter(subprogram);
}

void GfxDevice::RecordEnableFog(const FloatPropertyRef&, const FloatPropertyRef&, const FloatPropertyRef&,
                                const FloatPropertyRef&, const ColorPropertyRef&, const ShaderLang::PropertySheet*)
{
    LogNoRecording();
}

void GfxDevice::AddBatchingStats(int batchedTriangles, int batchedVertices, int batchedCalls)
{
    // The order changes here: this method takes triangles, vertices, calls, while AddBatch takes
    // the calls first. All are ints, so a mix-up would compile.
    m_Stats.AddBatch(batchedCalls, batchedTriangles, batchedVertices, 0);
}

void GfxDevice::SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                          int mipLevel, CubemapFace face, uint32_t)
{
    // The flags are dropped in the base; a backend that can use them overrides this method.
    SetRenderTargets(count, colors, depth, mipLevel, face);
}

void GfxDevice::MarkRestoreExpectedOnActiveTargets()
{
}

void GfxDevice::MarkRestoreExpectedOnSurface(RenderSurfaceHandle)
{
}

RenderSurfaceHandle GfxDevice::GetBackBufferColorSurface()
{
    // Acquire matches the release in the setter, so one thread can publish a surface that another
    // picks up without a lock.
    return m_BackBufferColor.load(std::memory_order_acquire);
}

RenderSurfaceHandle GfxDevice::GetBackBufferDepthSurface()
{
    return m_BackBufferDepth.load(std::memory_order_acquire);
}

void GfxDevice::SetBackBufferColorSurface(RenderSurfaceHandle surface)
{
    m_BackBufferColor.store(surface, std::memory_order_release);
}

void GfxDevice::SetBackBufferDepthSurface(RenderSurfaceHandle surface)
{
    m_BackBufferDepth.store(surface, std::memory_order_release);
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height, RenderTextureFormat) const
{
    const int maxSize = GetGraphicsCaps().maxRenderTextureSize;
    // The limit itself is allowed: with a maximum of 4096, 4096 x 4096 passes and 4097 x 1 does
    // not. The format plays no part here.
    return width <= maxSize && height <= maxSize;
}

TextureID GfxDevice::CreateTextureID()
{
    // fetch_add returns the old value, hence the + 1. Concurrent callers get distinct IDs, and
    // freed ones are not handed out again because FreeTextureID is empty here.
    return g_TextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::FreeTextureID(TextureID)
{
}

void* GfxDevice::CreateTextureRecordFromNative(void* nativeTexture)
{
    // In the base the native texture pointer serves as the record itself, and
    // UpdateTextureFromNative files it under the texture's ID.
    return nativeTexture;
}

void GfxDevice::UpdateTextureFromNative(TextureID texture, void* record)
{
    TextureIdMapSet(texture, record);
}

std::pair<int, int> GfxDevice::QueryDeviceIntPair(int, int, int, int, int, int)
{
    return {1, 1};
}

void GfxDevice::UploadDataBlock(int, int, int, int, const void*, int, int)
{
}

void GfxDevice::PresentFrameWithInfo(const FramePresentInfo*)
{
    PresentFrame();
}

bool GfxDevice::HandleInvalidState()
{
    return true;
}

void GfxDevice::RenderThreadHook(int)
{
}

// The base has no fences: both fence getters answer 0 and WaitOnCPUFence returns at once, so
// callers can use the calls on any device.
uint32_t GfxDevice::InsertCPUFence()
{
    return 0;
}

uint32_t GfxDevice::GetNextCPUFence()
{
    return 0;
}

void GfxDevice::WaitOnCPUFence(uint32_t)
{
}

void GfxDevice::AcquireThreadOwnership()
{
}

void GfxDevice::ReleaseThreadOwnership()
{
}

void GfxDevice::SetReservedIntC(int)
{
}

void GfxDevice::SetReservedIntSync(int)
{
}

void GfxDevice::ResetFrameStats()
{
    m_Stats.ResetCounters();
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.BeginFrameStats();
}

void GfxDevice::EndFrameStats()
{
    m_Stats.EndFrameStats();
}

void GfxDevice::SaveStats()
{
    // There is a single saved set, so a second save overwrites the first and save/restore pairs
    // cannot be nested.
    m_SavedStats.CopyCountersFrom(m_Stats);
}

void GfxDevice::RestoreStats()
{
    m_Stats.CopyCountersFrom(m_SavedStats);
}

void GfxDevice::SynchronizeStats()
{
}

int GfxDevice::GetCurrentTargetWidth() const
{
    return 0;
}

int GfxDevice::GetCurrentTargetHeight() const
{
    return 0;
}

void GfxDevice::SetReservedIntA(int)
{
}

void GfxDevice::SetReservedIntB(int)
{
}

RenderTextureFormat GfxDevice::GetDefaultRenderTextureFormat()
{
    return static_cast<RenderTextureFormat>(0); // ARGB32
}

RenderTextureFormat GfxDevice::GetDefaultHDRRenderTextureFormat()
{
    return static_cast<RenderTextureFormat>(2); // ARGBHalf
}

void* GfxDevice::GetNativeDevicePointer()
{
    return nullptr;
}

void* GfxDevice::GetNativeTexturePointer(TextureID)
{
    return nullptr;
}

void* GfxDevice::GetTextureRecord(TextureID texture)
{
    return TextureIdMapFind(texture);
}

void GfxDevice::InvokePluginRenderEvent(int eventID)
{
    const GfxShellHooks& hooks = GetGfxShellHooks();
    if (!hooks.pluginRenderCallbacks)
        return;
    int count = 0;
    const PluginRenderCallback* callbacks = hooks.pluginRenderCallbacks(count);
    // A null list ends the loop at once, whatever count says, and null entries are skipped. The
    // remaining callbacks are wrapped one by one, so state left behind by one is dropped before
    // the next starts.
    for (int i = 0; callbacks && i < count; ++i)
    {
        if (!callbacks[i])
            continue;
        BeginPluginRendering();
        callbacks[i](eventID);
        EndPluginRendering();
    }
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    // The counter starts at 0, so the first ID is 1.
    return g_ComputeBufferIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}
void GfxDevice::FreeComputeBufferID(ComputeBufferID)
{
}
void GfxDevice::SetComputeBufferData(ComputeBufferID, const void*, int)
{
}
// Writes nothing, so the caller's memory keeps what it held; it must be initialised if it is read
// on a device without compute support.
void GfxDevice::GetComputeBufferData(ComputeBufferID, void*, int)
{
}
void GfxDevice::CopyComputeBufferCount(ComputeBufferID, ComputeBufferID, int)
{
}
void GfxDevice::SetRandomWriteTargetTexture(int, TextureID)
{
}
void GfxDevice::SetRandomWriteTargetBuffer(int, ComputeBufferID)
{
}
void GfxDevice::ClearRandomWriteTargets()
{
}
ComputeProgramHandle GfxDevice::CreateComputeProgram(const uint8_t*, int)
{
    return 0;
}
void GfxDevice::DestroyComputeProgram(ComputeProgramHandle&)
{
}
void GfxDevice::CreateComputeConstantBuffers(int, const uint32_t*, ConstantBufferHandle*)
{
}
void GfxDevice::DestroyComputeConstantBuffers(int, ConstantBufferHandle*)
{
}
void GfxDevice::CreateComputeBuffer(ComputeBufferID, int, int, uint32_t)
{
}
void GfxDevice::DestroyComputeBuffer(ComputeBufferID)
{
}
void GfxDevice::UpdateComputeConstantBuffers(int, ConstantBufferHandle*, uint32_t, int, const uint8_t*,
                                             const uint32_t*, const uint32_t*, const int*)
{
}
void GfxDevice::UpdateComputeResources(int, const TextureID*, const int*, int, const uint32_t*, int,
                                       const ComputeBufferID*, const int*, const ComputeBufferID*)
{
}
void GfxDevice::DispatchComputeProgram(ComputeProgramHandle, int, int, int)
{
}
void GfxDevice::DrawNullGeometry(GfxPrimitiveType, int, int)
{
}
void GfxDevice::DrawNullGeometryIndirect(GfxPrimitiveType, ComputeBufferID, int)
{
}

void GfxDevice::SetStereoTarget(int)
{
}

int GfxDevice::GetReservedInt()
{
    return 0;
}

int GfxDevice::AfterCameraRendered(int)
{
    return 0;
}

void GfxDevice::RegisterVBO(VBO* vbo)
{
    // The list refers to the buffer itself and does not own it, so a buffer has to be unregistered
    // before it is destroyed.
    if (vbo)
        m_VBOList.PushBack(*vbo);
}

void GfxDevice::UnregisterVBO(VBO* vbo)
{
    if (vbo)
        m_VBOList.Remove(*vbo);
}

void GfxDevice::MarkAllVBOsLost()
{
    m_VBOList.ForEach([](VBO& vbo) { vbo.MarkBuffersLost(); });
}

void GfxDevice::RecreateAllVBOs()
{
    m_VBOList.ForEach([](VBO& vbo) { vbo.Recreate(); });
    // Recreated by a separate call after the registered buffers.
    GetDynamicVBO().Recreate();
}

void GfxDevice::SetupFixedFunctionLight(int index, const GfxVertexLight& light, int lightCount)
{
    // The built-in values hold eight lights.
    if (index < 0 || index >= std::min(lightCount, 8))
        return;
    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    const Matrix4x4f view(values.GetMatrix(kBuiltinMatView));

    values.SetVector(kBuiltinVecLightColor0 + index, light.color[0], light.color[1], light.color[2], light.color[3]);

    // Applies only the rotation part of the view matrix; the translation in elements 12..14 is
    // added below for lights that have a position.
    Vector3f rotated = view.MultiplyVector3(Vector3f(light.position[0], light.position[1], light.position[2]));
    // Type 1 carries a direction in its position field. It is negated to point towards the light
    // and stored with w = 0, so it is not moved by translation; the other types are stored as
    // points with w = 1.
    if (light.type == 1)
        values.SetVector(kBuiltinVecLightPosition0 + index, -rotated.x, -rotated.y, -rotated.z, 0.0f);
    else
        values.SetVector(kBuiltinVecLightPosition0 + index, rotated.x + view[12], rotated.y + view[13],
                         rotated.z + view[14], 1.0f);

    const float rangeSq = light.range * light.range;
    if (light.spotAngle > 0.0f)
    {
        const float* direction = light.spotDirection;
        rotated = view.MultiplyVector3(Vector3f(direction[0], direction[1], direction[2]));
        values.SetVector(kBuiltinVecSpotDirection0 + index, -rotated.x, -rotated.y, -rotated.z, 0.0f);
        const float radians = light.spotAngle * (3.14159265358979323846f / 180.0f);
        const float cosHalf = std::cos(radians * 0.5f);
        const float cosQuarter = std::cos(radians * 0.25f);
        // For a 60 degree spot the cosines are cos 30 = 0.866 and cos 15 = 0.966, so the falloff
        // is 1 / 0.0999, about 10. For very small angles both cosines round to 1, and the check
        // avoids a division by zero.
        const float falloff = cosQuarter != cosHalf ? 1.0f / (cosQuarter - cosHalf) : 1.0f;
        values.SetVector(kBuiltinVecLightAtten0 + index, cosHalf, falloff, light.quadAtten, rangeSq);
    }
    else
    {
        values.SetVector(kBuiltinVecSpotDirection0 + index, 0.0f, 0.0f, 1.0f, 0.0f);
        // A cosine is never below -1, so this threshold excludes no direction, and the light keeps
        // only its distance terms.
        values.SetVector(kBuiltinVecLightAtten0 + index, -1.0f, 1.0f, light.quadAtten, rangeSq);
    }
}

// ---------------------------------------------------------------------------
// Threadable devices

GfxThreadableDevice::GfxThreadableDevice()
{
    // Has to happen here, after the base constructor has set the flag to false.
    m_IsThreadable = true;
}

void GfxThreadableDevice::SetShadersMainThread(GpuProgram*[kShaderTypeCount], const GpuProgramParamList*[kShaderTypeCount],
                                               const ShaderLang::PropertySheet*, GpuProgramVariants* const[kShaderTypeCount])
{
    LogEngineMessage("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead", 0, "", 0,
                     kLogError);
}

void GfxThreadableDevice::OnDeviceCreated(int)
{
}

bool GfxThreadableDevice::IsCombineModeSupported(uint32_t)
{
    return true;
}

// ---------------------------------------------------------------------------
// Globals

GfxDevice& CurrentGfxDevice()
{
    // Requires a device to be set; HasGfxDevice or CurrentGfxDevicePtr is the way to ask first.
    return *g_CurrentDevice;
}

GfxDevice& CurrentGfxDeviceAlt()
{
    return *g_CurrentDevice;
}

GfxDevice* CurrentGfxDevicePtr()
{
    return g_CurrentDevice;
}

void SetCurrentGfxDevice(GfxDevice* device)
{
    g_CurrentDevice = device;
}

bool HasGfxDevice()
{
    return g_CurrentDevice != nullptr;
}

GfxDevice& RenderThreadGfxDevice()
{
    return *RenderThreadGfxDevicePtr();
}

GfxDevice* RenderThreadGfxDevicePtr()
{
    return g_RenderThreadDevice ? g_RenderThreadDevice : g_CurrentDevice;
}

void SetRenderThreadGfxDevice(GfxDevice* device)
{
    g_RenderThreadDevice = device;
    // The calling thread becomes the render thread, even when the device is null, so this has to
    // be called on the thread that will render.
    RecordRenderThread();
}

void RecordRenderThread()
{
    g_RenderThread = std::this_thread::get_id();
}

bool IsRenderThread()
{
    // Before a thread has been recorded the stored ID is the default one, which matches no running
    // thread, so the answer is false.
    return g_RenderThread == std::this_thread::get_id();
}

void DestroyRenderThreadGfxDevice()
{
    if (!g_RenderThreadDevice)
        return;
    GfxDevice* device = g_RenderThreadDevice;
    // Cleared before the delete, so code that runs during destruction gets the current device and
    // not the one being torn down.
    g_RenderThreadDevice = nullptr;
    delete device;
}

void SetGfxThreadingMode(int mode)
{
    g_ThreadingMode = mode;
}

int GetGfxThreadingMode()
{
    return g_ThreadingMode;
}

// Converts a column-major OpenGL projection in place, so it must be applied once per matrix. With
// OpenGL conventions the matrix is left alone and invertY has no effect.
void MakeDeviceProjectionMatrix(float m[16], bool openGLConventions, bool invertY)
{
    if (openGLConventions)
        return;
    if (invertY)
        for (int c = 0; c < 4; ++c)
            m[c * 4 + 1] = -m[c * 4 + 1];
    // Halves row z and adds half of row w, which takes depth from -w..w to 0..w. With near 1 and
    // far 3, elements 10 and 14 go from -2 and -3 to -1.5 and -1.5: a point at z = -1 then gets
    // depth 0 and one at z = -3 gets 3 / 3 = 1.
    for (int c = 0; c < 4; ++c)
        m[c * 4 + 2] = m[c * 4 + 2] * 0.5f + m[c * 4 + 3] * 0.5f;
}

GfxShellHooks& GetGfxShellHooks()
{
    // Created on first use, so hooks can be installed during static initialisation. Callers write
    // through the returned reference.
    static GfxShellHooks hooks;
    return hooks;
}

void* TextureIdMapFind(TextureID texture)
{
    if (!g_TextureIdMap || texture == static_cast<TextureID>(-1) || texture == static_cast<TextureID>(-2))
        return nullptr;
    auto it = g_TextureIdMap->find(texture);
    // Null means either no entry or an entry stored with a null record; the two cannot be told
    // apart here.
    return it == g_TextureIdMap->end() ? nullptr : it->second;
}

void TextureIdMapSet(TextureID texture, void* record)
{
    // The two marker keys can name no texture.
    if (texture == static_cast<TextureID>(-1) || texture == static_cast<TextureID>(-2))
        return;
    // The map may not exist yet if no device has been constructed. An entry already under this ID
    // is replaced, and its old record is not freed.
    SetUpTextureIdMap();
    (*g_TextureIdMap)[texture] = record;
}

bool TextureIdMapErase(TextureID texture)
{
    if (!g_TextureIdMap || texture == static_cast<TextureID>(-1) || texture == static_cast<TextureID>(-2))
        return false;
    // Removes only the entry; the record it pointed to remains the caller's to release.
    return g_TextureIdMap->erase(texture) != 0;
}

void TextureIdMapClear(void (*forget)(TextureID texture, void* record))
{
    if (!g_TextureIdMap)
        return;
    // The callback runs while the map is being iterated, so it must not add or erase entries.
    // Clearing comes last, so each record is still reachable when it is passed on.
    if (forget)
        for (const auto& entry : *g_TextureIdMap)
            forget(entry.first, entry.second);
    g_TextureIdMap->clear();
}

size_t TextureIdMapBucketCount()
{
    return g_TextureIdMap ? g_TextureIdMap->bucket_count() : 0;
}

namespace
{
// Written at start-up on the main thread, read by the device-reload path.
GraphicsResourceReloadHooks g_ReloadHooks;
}

void SetGraphicsResourceReloadHooks(const GraphicsResourceReloadHooks* hooks)
{
    // The hooks are copied, so the caller's struct need not live on; null resets them all to
    // empty.
    g_ReloadHooks = hooks ? *hooks : GraphicsResourceReloadHooks();
}

void ReloadGraphicsResources(int flags)
{
    // The flags are independent bits and can be combined. The order is fixed: render textures are
    // released first, then shaders reload, then textures. A hook that is not installed is skipped.
    if ((flags & kReloadRenderTextures) && g_ReloadHooks.releaseAllRenderTextures)
        g_ReloadHooks.releaseAllRenderTextures();
    if ((flags & kReloadShaders) && g_ReloadHooks.reloadAllShaders)
        g_ReloadHooks.reloadAllShaders();
    if (flags & kReloadTextures)
        ReloadAllTextures(true, true, false);
}
