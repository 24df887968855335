#include "runtime/gfx/threaded/GfxDeviceClient.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/programs/SheetAccess.h"
#include "runtime/gfx/programs/TextureStage.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/gfx/threaded/GfxDeviceWorker.h"
#include "runtime/gfx/threaded/ThreadedDisplayList.h"
#include "runtime/gfx/threaded/ThreadedVBO.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The built-in view-projection matrix, which shader values prepared on this thread read.
int ViewProjectionIndex()
{
    // The lookup by name runs on the first call, and its result is kept for the rest of the
    // process. A name that was not found is kept too, as -1, and is not looked up again.
    static const int index = [] {
        int found = -1;
        return FindBuiltinMatrixParam("vanta_MatrixVP", found) ? found : -1;
    }();
    return index;
}

void SetViewProjection(BuiltinShaderParamValues& values, const float* matrix)
{
    // An index of -1 means the built-in was not found. The matrix is then dropped, because
    // SetMatrix takes the index as a place in the value store.
    if (const int index = ViewProjectionIndex(); index >= 0)
        values.SetMatrix(index, matrix);
}
// 8,388,608 bytes; CreateGfxDeviceClient falls back to it when the size asked for is zero or
// negative.
constexpr uint32_t kDefaultStreamSize = 8u * 1024u * 1024u;
constexpr int kDisplayListDepth = 4;
constexpr int kRendererGLES20 = 8;
// Compared with the type code given to CreateGfxDeviceClient as well as with the renderer number
// the real device reports, so both must use one numbering.
constexpr int kRendererGLES30 = 11;

void ClearTexGenBits(uint32_t& mask, int from)
{
    // Keeps the bits below `from` and clears the rest: with from = 3 the mask is ANDed with (1 <<
    // 3) - 1 = 7, which leaves units 0 to 2. Zero or less clears the whole mask. From 32 up there
    // is nothing to clear, and the test also keeps the shift below the width of the word, where it
    // would be undefined.
    if (from <= 31)
        mask &= from <= 0 ? 0u : (1u << from) - 1u;
}

// Patch records of the recording forms: a value of the draw's own sheet is fixed in
// the recording; one of the global sheet or the built-ins, or a missing one, is noted.
bool NeedsPatch(int source)
{
    // kPropertyInvalidName, with which the callers start out, is not among these, so a read that
    // leaves the source untouched notes no patch.
    return source == kPropertyFromGlobalSheet || source == kPropertyBuiltin || source == kPropertyMissing;
}
} // namespace

// A float argument of a record form into `out`: a constant is written as it stands; a
// property is read from the sheet, and a patch is noted when the value must be read
// again at every call.
void PrepareFloatValue(const ShaderPropertyReader& reader, const FloatPropertyRef& ref, uint8_t* out,
                       const uint8_t* bufferStart, std::vector<ValuePatch>* patches)
{
    // A name of -1 marks a constant. It cannot change between calls of the list, so it returns
    // before any patch is considered.
    if (ref.nameID == -1)
    {
        std::memcpy(out, &ref.value, 4);
        return;
    }
    int source = kPropertyInvalidName;
    const float* value = reader.GetFloat(ref.nameID, source);
    // A property without a value is written as 0, so the four bytes are defined even before a
    // patch replaces them.
    const float written = value ? *value : 0.0f;
    std::memcpy(out, &written, 4);
    // The place is kept as a distance from bufferStart, not as an address: a value written 40
    // bytes into the buffer is noted as 40, which still holds in a copy of the buffer. A missing
    // property is noted with a null pointer, leaving just its name to find it by. Callers that
    // pass no patch list get the value alone.
    if (patches && NeedsPatch(source))
        patches->push_back({ref.nameID, source == kPropertyMissing ? nullptr : value,
                            static_cast<int32_t>(out - bufferStart)});
}

// A colour argument into `out` (16 bytes): from its vector property (a vector patch when
// needed), else component by component as floats (constants, or float properties with
// float patches).
void PrepareVectorValue(const ShaderPropertyReader& reader, const ColorPropertyRef& ref, uint8_t* out,
                        const uint8_t* bufferStart, std::vector<ValuePatch>* vectorPatches,
                        std::vector<ValuePatch>* floatPatches)
{
    if (ref.vectorNameID == -1)
    {
        // Component i lands at byte 4 * i, so component 2 is written at byte 8. A colour can mix
        // constants and properties, and a patch is then noted for the components that need one,
        // not for the whole vector.
        for (int i = 0; i < 4; ++i)
            PrepareFloatValue(reader, ref.components[i], out + 4 * i, bufferStart, floatPatches);
        return;
    }
    int source = kPropertyInvalidName;
    const float* value = reader.GetVector(ref.vectorNameID, source);
    if (value)
        std::memcpy(out, value, 16);
    else
        std::memset(out, 0, 16);
    // One patch covers all 16 bytes. It is noted for a missing vector too, whose bytes were set to
    // zero above, so that a value found at a later call can still be filled in.
    if (vectorPatches && NeedsPatch(source))
        vectorPatches->push_back({ref.vectorNameID, source == kPropertyMissing ? nullptr : value,
                                  static_cast<int32_t>(out - bufferStart)});
}

// Empties the context for the next recording. EndRecording calls it after the display list was
// built from the stream and the patches, since both are cleared here, and after it has read
// createdResources.
void ClientDeviceContext::Reset()
{
    createdResources = false;
    shadersSet = false;
    std::memset(stageActive, 0, sizeof(stageActive));
    // -1 says that the context holds no fog command. DisableFog sets -2 during a recording, and a
    // value of 0 or more is the offset of the last recorded fog parameters in the stream.
    fogOffset = -1;
    stream.Reset();
    patches.floats.clear();
    patches.vectors.clear();
    patches.arrays.clear();
    patches.buffers.clear();
    patches.textures.clear();
    calledLists.clear(); // handed to the list made of the context
}

GfxDeviceClientTestHooks& GetGfxDeviceClientTestHooks()
{
    // One record shared by the whole process. createRealDevice is read in the client's constructor
    // and workerStarted right after the worker's startup, so both must be set before
    // CreateGfxDeviceClient is called.
    static GfxDeviceClientTestHooks hooks;
    return hooks;
}

GfxDeviceClient* GetThreadedGfxDeviceClient(GfxDevice& device)
{
    auto* client = dynamic_cast<GfxDeviceClient*>(&device);
    // All the parts must be there: a client of the threaded kind, a real device, a worker, and a
    // thread for that worker. A remote client has no worker, and one created with
    // kGfxCreateNoWorkerThread was started without a thread. The order of the tests matters,
    // because each one guards the pointer that the next one uses.
    if (!client || !client->IsThreaded() || !client->GetRealDevice() || !client->GetWorker() ||
        !client->GetWorker()->GetThread())
        return nullptr;
    return client;
}

GfxDeviceClient* GetCurrentThreadedGfxDeviceClient()
{
    GfxDevice* device = CurrentGfxDevicePtr();
    return device ? GetThreadedGfxDeviceClient(*device) : nullptr;
}

namespace
{
// The device lives until the process ends. From the end on, this thread holds the real
// device: the render thread has done its last command and waits for no more, and the
// process's clean-ups find the device (and the statics it used) on this thread.
void HoldRealDeviceAtExit()
{
    // No release follows, so the ownership depth stays above zero and this thread keeps the
    // device. A current device that is not a threaded client is left alone.
    if (GfxDeviceClient* client = GetCurrentThreadedGfxDeviceClient())
        client->AcquireThreadOwnership();
}
} // namespace

// ---- creation and teardown ----

GfxDeviceClient::GfxDeviceClient(bool threaded, bool remoteWorker, uint32_t streamSize, void* externalBlock)
    : m_Threaded(threaded), m_RecordToStream(threaded)
{
    InstallDisplayListCommands();
    // The recording depth is used as the index into this array: entry 0 is the main stream and
    // entry 1 the first level of recording. A deeper level would need a further entry.
    m_Contexts = new ClientDeviceContext[2];
    // Without threading, context 0 gets no stream, since calls outside a recording go straight to
    // the real device. m_DynamicVBO also belongs to the threaded case, and GetDynamicVBO tests for
    // it.
    if (threaded)
    {
        // A block given by the caller becomes the stream's storage; otherwise the stream makes a
        // ring of its own of the same size.
        if (externalBlock)
            m_Contexts[0].stream.CreateInBlock(ThreadedRingBuffer::kModeExternal, streamSize, externalBlock);
        else
            m_Contexts[0].stream.Create(ThreadedRingBuffer::kModeRing, streamSize);
        m_DynamicVBO = new ThreadedDynamicVBO(*this);
    }
    // A recording has no size known in advance, so its stream starts at 0 and is growable. That is
    // why places in it are noted as offsets from GetStorage() in the patches and in fogOffset.
    m_Contexts[1].stream.Create(ThreadedRingBuffer::kModeGrowable, 0);
    SetCurrentContext(0);
    m_Writer.SetMainStreamSize(threaded ? m_Contexts[0].stream.GetCurrentSize() : 0u);

    std::memcpy(m_WorldMatrix, kIdentity, sizeof(kIdentity));
    std::memcpy(m_ProjectionMatrix, kIdentity, sizeof(kIdentity));
    std::memcpy(m_WorldViewMatrix, kIdentity, sizeof(kIdentity));
    m_BuiltinParamValues.SetMatrix(kBuiltinMatView, kIdentity);
    m_BuiltinParamValues.SetMatrix(kBuiltinMatProjection, kIdentity);
    SetViewProjection(m_BuiltinParamValues, kIdentity);
    // SetWorldMatrix raises bit 1, SetViewMatrix bits 1 and 2, and SetProjectionMatrix bit 4; 7 is
    // all of them. GetWorldViewMatrix rebuilds its product when bit 1 or bit 2 is set.
    m_MatrixDirty = 7;

    // With a remote worker no worker object is made here, which is why the methods that wait on
    // m_Worker test it first.
    if (!remoteWorker)
    {
        m_Worker = new GfxDeviceWorker(kDisplayListDepth, &m_Contexts[0].stream);
        // The creator has to be in place before CreateGfxDeviceClient calls Startup on the worker,
        // as that is where the real device is made.
        if (GfxDeviceClientTestHooks& hooks = GetGfxDeviceClientTestHooks(); hooks.createRealDevice)
            m_Worker->SetRealDeviceCreator(hooks.createRealDevice);
        // The lambda captures nothing, so the client travels beside it as an untyped pointer and
        // is cast back inside. The writer can thus wait for an answer without knowing the worker.
        m_Writer.SetWaitForReply([](void* client) { static_cast<GfxDeviceClient*>(client)->WaitForWorkerReply(); },
                                 this);
    }
    InitCommonState();

    m_BackColorProxy = new Surface();
    m_BackColorProxy->colorSurface = true;
    m_BackColorProxy->backBuffer = true;
    m_BackDepthProxy = new Surface();
    m_BackDepthProxy->colorSurface = false;
    m_BackDepthProxy->backBuffer = true;
    SetBackBufferColorSurface(m_BackColorProxy);
    SetBackBufferDepthSurface(m_BackDepthProxy);
    m_TexGenPositionUnits = m_TexGenNormalUnits = 0;
}

GfxDeviceClient::~GfxDeviceClient()
{
    if (m_Threaded && m_RealDevice)
    {
        // The worker's loop ends after this; with a thread it is joined below.
        SetCurrentContext(0);
        m_Writer.Quit();
    }
    m_CurrentStream = nullptr;
    delete[] m_Contexts;
    m_Contexts = nullptr;
    delete m_DynamicVBO;
    delete m_Worker; // joins the thread and destroys the real device
    m_Worker = nullptr;
    // The maps own the client-side states that FindOrCreateState allocated. The realState inside
    // each is not touched here.
    for (auto& [desc, state] : m_BlendStates)
        delete state;
    for (auto& [desc, state] : m_DepthStates)
        delete state;
    for (auto& [desc, state] : m_StencilStates)
        delete state;
    for (auto& [desc, state] : m_RasterStates)
        delete state;
    delete m_BackColorProxy;
    delete m_BackDepthProxy;
}

// Memory is taken under kMemGfxDevice with 16-byte alignment. The matching operator delete has to
// name the same label.
void* GfxDeviceClient::operator new(size_t size)
{
    return AllocateWithLabel(size, 16, kMemGfxDevice, 0, __FILE__, __LINE__);
}

void GfxDeviceClient::operator delete(void* memory)
{
    FreeWithLabel(memory, kMemGfxDevice);
}

void GfxDeviceClient::WaitForWorkerReply()
{
    // Without a worker object there is nothing to wait on, and the call returns at once.
    if (m_Worker)
        m_Worker->WaitForReply();
}

// Copies what callers often ask of the device, so that later questions are answered from this
// thread's copy and not from a device the render thread may be using. It has to run before
// projections are set, because SetProjectionMatrix reads m_OpenGLConventions.
void GfxDeviceClient::AttachRealDevice(GfxDevice* device)
{
    m_RealDevice = device;
    if (!device)
    {
        // Values for a client that has no real device in reach, as with a remote worker.
        // m_BackBufferDepthFormat is not changed in this case.
        m_Renderer = static_cast<GfxDeviceRenderer>(0);
        m_OpenGLConventions = true;
        m_HalfTexelOffset = false;
        m_DeviceOption = 1;
        return;
    }
    m_Renderer = device->GetRenderer();
    m_OpenGLConventions = device->UsesOpenGLTextureCoords();
    m_HalfTexelOffset = device->UsesHalfTexelOffset();
    m_DeviceOption = device->GetDeviceOption();
    m_BackBufferDepthFormat = device->GetBackBufferDepthFormat();
}

void GfxDeviceClient::ReadCapabilitiesFromWorker()
{
    m_Writer.ReadCapabilities(m_ReadBackBytes, kGfxReadBackCapacity);
    // The answer covers the record from the first field after its texts, never more.
    GraphicsCaps& caps = GetGraphicsCaps();
    // Finds where shaderLevel lies inside the record; whatever stands before it keeps its present
    // value. If the record were 1000 bytes and the offset 200, room would be 800, and an answer of
    // 900 bytes would be cut to at most 800.
    const size_t offset = reinterpret_cast<const uint8_t*>(&caps.shaderLevel) - reinterpret_cast<const uint8_t*>(&caps);
    const size_t room = sizeof(GraphicsCaps) - offset;
    const size_t n = std::min<size_t>({m_ReadBackBytes.Size(), size_t(kGfxCapsReplyBytes), room});
    // An empty answer leaves the capabilities as they were.
    if (n)
        std::memcpy(reinterpret_cast<uint8_t*>(&caps) + offset, m_ReadBackBytes.Data(), n);
}

// The context, its stream and the writer's target must change together; otherwise commands would
// go to one stream while patches and offsets were noted for another. Any index other than 0 tells
// the writer that it is writing a recording.
void GfxDeviceClient::SetCurrentContext(int index)
{
    m_CurrentContext = &m_Contexts[index];
    m_CurrentStream = &m_CurrentContext->stream;
    m_Writer.SetStream(m_CurrentStream, index != 0);
}

GfxDevice* CreateGfxDeviceClient(int typeCode, uint32_t flags, int commandBufferSize, void* externalBlock)
{
    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    const bool remote = (flags & kGfxCreateRemoteWorker) != 0;
    PrintConsole("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    // The mode is set before the client and its worker exist: 1 for a threaded client, 2 for a
    // direct one. A failed startup below puts it back to 0.
    SetGfxThreadingMode(threaded ? 1 : 2);
    const uint32_t size = commandBufferSize > 0 ? static_cast<uint32_t>(commandBufferSize) : kDefaultStreamSize;
    auto* client = new GfxDeviceClient(threaded, remote, size, externalBlock);
    // The remote client leaves here, before GetWorker() is dereferenced, as it has none. The
    // default answers are attached first, and then the capabilities are read over the command
    // stream, which the constructor has already set up.
    if (remote)
    {
        client->AttachRealDevice(nullptr);
        client->ReadCapabilitiesFromWorker();
        return client;
    }
    // The OpenGL ES 3 device's creation asks the current device.
    if (typeCode == kRendererGLES30)
        SetCurrentGfxDevice(client);
    // A threaded client can also be made without a thread: commands still go into its stream, but
    // Startup is told to start none.
    const bool startThread = threaded && !(flags & kGfxCreateNoWorkerThread);
    GfxDeviceWorker& worker = *client->GetWorker();
    GfxDevice* real = worker.Startup(typeCode, startThread ? 1 : 0, (flags & kGfxCreateForwardedOption) ? 1 : 0);
    if (!real)
    {
        SetGfxThreadingMode(0);
        // The client may have been made current a few lines above. It has to be taken out before
        // the delete, or the current device would point at freed memory.
        if (CurrentGfxDevicePtr() == client)
            SetCurrentGfxDevice(nullptr);
        delete client;
        return nullptr;
    }
    if (GfxDeviceClientTestHooks& hooks = GetGfxDeviceClientTestHooks(); hooks.workerStarted)
        hooks.workerStarted(worker);
    client->AttachRealDevice(real);
    if (startThread)
    {
        // The static makes the registration run once per process, however many threaded clients
        // are created. The handler looks up the current device when it runs, so it is not tied to
        // this client.
        static const bool registered = std::atexit(&HoldRealDeviceAtExit) == 0;
        (void)registered;
    }
    // OnDeviceCreated runs on this thread, so the render thread must have handed the device over
    // first. For a client that is not threaded both ownership calls return at once.
    client->AcquireThreadOwnership();
    static_cast<GfxThreadableDevice*>(real)->OnDeviceCreated(0);
    client->ReleaseThreadOwnership();
    return client;
}

// ---- state ----

void GfxDeviceClient::InvalidateState()
{
    std::memcpy(m_WorldMatrix, kIdentity, sizeof(kIdentity));
    std::memcpy(m_ProjectionMatrix, kIdentity, sizeof(kIdentity));
    std::memcpy(m_WorldViewMatrix, kIdentity, sizeof(kIdentity));
    m_BuiltinParamValues.SetMatrix(kBuiltinMatView, kIdentity);
    m_BuiltinParamValues.SetMatrix(kBuiltinMatProjection, kIdentity);
    // The product of two identities is the identity, so the stored view-projection agrees with the
    // view and projection set above without a multiplication.
    SetViewProjection(m_BuiltinParamValues, kIdentity);
    m_MatrixDirty = 7;
    // -1 differs from the 0 that DisableFog stores, so the mirror tells fog that is unknown after
    // an invalidation from fog that was switched off. The values are set to -1 along with the
    // mode, replacing what was remembered.
    m_FogParams.mode = -1;
    for (float& c : m_FogParams.color)
        c = -1.0f;
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;
    // The mirrors above are reset on this thread in both cases; the real device gets its own reset
    // now, or when the command is reached in the stream.
    if (!Streaming())
        m_RealDevice->InvalidateState();
    else
        m_Writer.InvalidateState();
}

void GfxDeviceClient::SetDeviceOption(int value)
{
    m_DeviceOption = value;
    if (!Streaming())
        m_RealDevice->SetDeviceOption(value);
    else
        m_Writer.SetDeviceOption(value);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    if (!Streaming())
        m_RealDevice->Clear(clearFlags, color, depth, stencil);
    else
        m_Writer.Clear(clearFlags, color, depth, stencil);
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool invert)
{
    // An unchanged flag sends no command. SetProjectionMatrix reads the flag while it converts the
    // matrix, so it has to be set before the projection it is meant for.
    if (invert == m_InvertProjection)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    if (!Streaming())
        m_RealDevice->SetInvertProjectionMatrix(invert);
    else
        m_Writer.SetInvertProjectionMatrix(invert);
}

namespace
{
// Shared by the four kinds of state. Equal descriptions give the same object, so a state is
// created once and its pointer can stand for its description. The maps hold pointers, so a state
// keeps its address when the map grows.
template<class Map, class Desc, class Create, class Direct>
auto* FindOrCreateState(Map& map, const Desc& desc, bool streaming, Create&& create, Direct&& direct)
{
    auto it = map.find(desc);
    // The state found may still be waiting for its real half. That does no harm, because commands
    // using it are written after the one that creates it.
    if (it != map.end())
        return it->second;
    using State = std::remove_pointer_t<typename Map::mapped_type>;
    auto* state = new State();
    state->sourceState = desc;
    map.emplace(desc, state);
    // When streaming, the command carries the address of the new object, and this thread does not
    // wait for the real state. Otherwise realState is filled before the pointer is returned.
    if (streaming)
        create(state);
    else
        state->realState = direct(desc);
    return state;
}
} // namespace

const DeviceBlendState* GfxDeviceClient::CreateBlendState(const BlendStateDesc& desc)
{
    auto* state = FindOrCreateState(
        m_BlendStates, desc, Streaming(), [&](ClientDeviceBlendState* s) { m_Writer.CreateBlendState(s); },
        [&](const BlendStateDesc& d) { return m_RealDevice->CreateBlendState(d); });
    // The pointer has the type of a device state but really points to a ClientDeviceBlendState. It
    // may be given to this client's SetBlendState, which casts it back, but not directly to the
    // real device. The other three kinds work the same way.
    return reinterpret_cast<const DeviceBlendState*>(state);
}

const DeviceDepthState* GfxDeviceClient::CreateDepthState(const DepthStateDesc& desc)
{
    auto* state = FindOrCreateState(
        m_DepthStates, desc, Streaming(), [&](ClientDeviceDepthState* s) { m_Writer.CreateDepthState(s); },
        [&](const DepthStateDesc& d) { return m_RealDevice->CreateDepthState(d); });
    return reinterpret_cast<const DeviceDepthState*>(state);
}

const DeviceStencilState* GfxDeviceClient::CreateStencilState(const StencilStateDesc& desc)
{
    auto* state = FindOrCreateState(
        m_StencilStates, desc, Streaming(), [&](ClientDeviceStencilState* s) { m_Writer.CreateStencilState(s); },
        [&](const StencilStateDesc& d) { return m_RealDevice->CreateStencilState(d); });
    return reinterpret_cast<const DeviceStencilState*>(state);
}

const DeviceRasterState* GfxDeviceClient::CreateRasterState(const RasterStateDesc& desc)
{
    auto* state = FindOrCreateState(
        m_RasterStates, desc, Streaming(), [&](ClientDeviceRasterState* s) { m_Writer.CreateRasterState(s); },
        [&](const RasterStateDesc& d) { return m_RealDevice->CreateRasterState(d); });
    return reinterpret_cast<const DeviceRasterState*>(state);
}

void GfxDeviceClient::RecordSetBlendState(const DeviceBlendState* state, const FloatPropertyRef& alphaRef,
                                          const ShaderLang::PropertySheet* props)
{
    const SheetAccessReader reader(props);
    // The command word, the state pointer and the four value bytes must follow one another in this
    // order, as this is the layout of the command. The value is written straight into its place in
    // the stream.
    m_Writer.WriteWord(kGfxCmd_SetBlendState);
    m_Writer.WritePointer(state);
    uint8_t* at = m_Writer.Reserve(4);
    // GetStorage() is asked after Reserve(), so the start and the reserved place belong to the
    // same buffer even if the stream had to grow to make room.
    PrepareFloatValue(reader, alphaRef, at, m_CurrentStream->GetStorage(), &m_CurrentContext->patches.floats);
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    // The two paths pass different pointers. The direct call unwraps the state to its real half,
    // or to null for no state, while the command carries the client object, whose real half may
    // not be filled yet. The setters for raster, depth and stencil states follow the same pattern.
    auto* client = reinterpret_cast<const ClientDeviceBlendState*>(state);
    if (!Streaming())
        m_RealDevice->SetBlendState(client ? client->realState : nullptr, alphaRef);
    else
        m_Writer.SetBlendState(client, alphaRef);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    auto* client = reinterpret_cast<const ClientDeviceRasterState*>(state);
    if (!Streaming())
        m_RealDevice->SetRasterState(client ? client->realState : nullptr);
    else
        m_Writer.SetRasterState(client);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    auto* client = reinterpret_cast<const ClientDeviceDepthState*>(state);
    if (!Streaming())
        m_RealDevice->SetDepthState(client ? client->realState : nullptr);
    else
        m_Writer.SetDepthState(client);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    auto* client = reinterpret_cast<const ClientDeviceStencilState*>(state);
    if (!Streaming())
        m_RealDevice->SetStencilState(client ? client->realState : nullptr, stencilRef);
    else
        m_Writer.SetStencilState(client, stencilRef);
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    if (!Streaming())
        m_RealDevice->SetSRGBWrite(enable);
    else
        m_Writer.SetSRGBWrite(enable);
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    if (!Streaming())
        m_RealDevice->SetUserBackfaceMode(enable);
    else
        m_Writer.SetUserBackfaceMode(enable);
}

void GfxDeviceClient::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    if (!Streaming())
        m_RealDevice->SetWireframe(wire);
    else
        m_Writer.SetWireframe(wire);
}

// ---- matrices ----

void GfxDeviceClient::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_WorldMatrix, matrix, 64);
    // The product is not rebuilt here. Several world matrices in a row therefore cost no
    // multiplication until GetWorldViewMatrix is called.
    m_MatrixDirty |= 1;
    if (!Streaming())
        m_RealDevice->SetWorldMatrix(matrix);
    else
        m_Writer.SetWorldMatrix(matrix);
}

void GfxDeviceClient::SetViewMatrix(const float matrix[16])
{
    m_BuiltinParamValues.SetMatrix(kBuiltinMatView, matrix);
    // 3 covers the view and also the world matrix, which is reset to the identity further down.
    m_MatrixDirty |= 3;
    {
        const Matrix4x4f deviceProjection(m_BuiltinParamValues.GetMatrix(kBuiltinMatProjection));
        const Matrix4x4f view(matrix);
        Matrix4x4f viewProjection;
        // The projection stands on the left, so a point passes through the view first. It is the
        // converted device projection, not the matrix the caller gave. The product is made here
        // and not in SetProjectionMatrix, so the projection has to be set before the view for both
        // to be in it.
        MultiplyMatrices4x4(&deviceProjection, &view, &viewProjection);
        SetViewProjection(m_BuiltinParamValues, viewProjection.GetPtr());
    }
    // Setting a view discards the world matrix, so callers must set the view first and the world
    // matrix after it.
    std::memcpy(m_WorldMatrix, kIdentity, sizeof(kIdentity));
    if (!Streaming())
        m_RealDevice->SetViewMatrix(matrix);
    else
        m_Writer.SetViewMatrix(matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const float matrix[16])
{
    // Two forms are kept: this one as the caller gave it, and a converted one among the built-in
    // values, where SetViewMatrix and shader values find it.
    std::memcpy(m_ProjectionMatrix, matrix, 64);
    float device[16];
    std::memcpy(device, matrix, 64);
    MakeDeviceProjectionMatrix(device, m_OpenGLConventions, m_InvertProjection);
    m_BuiltinParamValues.SetMatrix(kBuiltinMatProjection, device);
    m_MatrixDirty |= 4;
    // The real device is sent the caller's matrix, not the converted copy.
    if (!Streaming())
        m_RealDevice->SetProjectionMatrix(matrix);
    else
        m_Writer.SetProjectionMatrix(matrix);
}

void GfxDeviceClient::GetWorldViewMatrix(float out[16]) const
{
    // Rebuilds the product on demand, as view times world, when either matrix has changed since
    // the last call. Clearing with ~3 leaves the projection's bit alone: 7 becomes 4. The cached
    // matrix and the mask are changed although the method is const.
    if (m_MatrixDirty & 3)
    {
        const Matrix4x4f view(m_BuiltinParamValues.GetMatrix(kBuiltinMatView));
        const Matrix4x4f world(m_WorldMatrix);
        Matrix4x4f worldView;
        MultiplyMatrices4x4(&view, &world, &worldView);
        std::memcpy(m_WorldViewMatrix, worldView.GetPtr(), 64);
        m_MatrixDirty &= ~3;
    }
    std::memcpy(out, m_WorldViewMatrix, 64);
}

const float* GfxDeviceClient::GetViewMatrix() const
{
    return m_BuiltinParamValues.GetMatrix(kBuiltinMatView);
}

const float* GfxDeviceClient::GetDeviceProjectionMatrix() const
{
    // This is the matrix after conversion to the device's conventions, not the one given to
    // SetProjectionMatrix. The pointer leads into the client's own store, so what it shows changes
    // with the next projection set.
    return m_BuiltinParamValues.GetMatrix(kBuiltinMatProjection);
}

void GfxDeviceClient::SetBuiltinScale(float scale)
{
    GfxDevice::SetBuiltinScale(scale);
    if (!Streaming())
        m_RealDevice->SetBuiltinScale(scale);
    else
        m_Writer.SetBuiltinScale(scale);
}

void GfxDeviceClient::SetNormalizationBackface(int mode, bool backface)
{
    if (!Streaming())
        m_RealDevice->SetNormalizationBackface(mode, backface);
    else
        m_Writer.SetNormalizationBackface(mode, backface);
}

// ---- fixed function ----

void GfxDeviceClient::SetFFLighting(bool on, bool separateSpecular, int colorMaterial)
{
    if (!Streaming())
        m_RealDevice->SetFFLighting(on, separateSpecular, colorMaterial);
    else
        m_Writer.SetFFLighting(on, separateSpecular, colorMaterial);
}

void GfxDeviceClient::RecordSetMaterial(const ColorPropertyRef& ambient, const ColorPropertyRef& diffuse,
                                        const ColorPropertyRef& specular, const ColorPropertyRef& emissive,
                                        const FloatPropertyRef& shininess, const ShaderLang::PropertySheet* props)
{
    const SheetAccessReader reader(props);
    GpuProgramPatchInfo& patches = m_CurrentContext->patches;
    m_Writer.WriteWord(kGfxCmd_SetMaterial);
    // The order of the colours is the layout of the command: four blocks of 16 bytes and then the
    // shininess, 68 bytes after the command word. The storage start is asked again for every
    // block, because each Reserve may have moved the buffer.
    for (const ColorPropertyRef* color : {&ambient, &diffuse, &specular, &emissive})
    {
        uint8_t* at = m_Writer.Reserve(16);
        PrepareVectorValue(reader, *color, at, m_CurrentStream->GetStorage(), &patches.vectors, &patches.floats);
    }
    uint8_t* at = m_Writer.Reserve(4);
    PrepareFloatValue(reader, shininess, at, m_CurrentStream->GetStorage(), &patches.floats);
}

void GfxDeviceClient::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    if (!Streaming())
        m_RealDevice->SetMaterial(ambient, diffuse, specular, emissive, shininess);
    else
        m_Writer.SetMaterial(ambient, diffuse, specular, emissive, shininess);
}

void GfxDeviceClient::RecordSetColor(const ColorPropertyRef& color, const ShaderLang::PropertySheet* props)
{
    const SheetAccessReader reader(props);
    GpuProgramPatchInfo& patches = m_CurrentContext->patches;
    m_Writer.WriteWord(kGfxCmd_SetColor);
    // One block of 16 bytes holds the colour. Depending on how the colour is given, its patch goes
    // to the vector list or, component by component, to the float list.
    uint8_t* at = m_Writer.Reserve(16);
    PrepareVectorValue(reader, color, at, m_CurrentStream->GetStorage(), &patches.vectors, &patches.floats);
}

void GfxDeviceClient::SetColor(const float color[4])
{
    if (!Streaming())
        m_RealDevice->SetColor(color);
    else
        m_Writer.SetColor(color);
}

void GfxDeviceClient::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    if (!Streaming())
        m_RealDevice->SetViewport(x, y, width, height);
    else
        m_Writer.SetViewport(x, y, width, height);
}

void GfxDeviceClient::SetScissorRect(int x, int y, int width, int height)
{
    m_ScissorRect[0] = x;
    m_ScissorRect[1] = y;
    m_ScissorRect[2] = width;
    m_ScissorRect[3] = height;
    // Setting a rectangle also switches the scissor on in the mirror; DisableScissor clears the
    // flag but keeps the rectangle.
    m_ScissorEnabled = 1;
    if (!Streaming())
        m_RealDevice->SetScissorRect(x, y, width, height);
    else
        m_Writer.SetScissorRect(x, y, width, height);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorEnabled = 0;
    if (!Streaming())
        m_RealDevice->DisableScissor();
    else
        m_Writer.DisableScissor();
}

// ---- texture combiners and textures ----

TextureCombinersHandle GfxDeviceClient::CreateTextureCombiners(int count, const ShaderLang::TextureStage* stages,
                                                               const ShaderLang::PropertySheet* props,
                                                               bool hasVertexColorOrLighting, bool usesAddSpecular)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // An empty handle means that the combiners cannot be used. The real device is needed even when
    // the creation itself is streamed, because the combine modes are checked against it on this
    // thread.
    if (count < 0 || count > caps.maxTexUnits || !m_RealDevice)
        return {};
    auto& threadable = *static_cast<GfxThreadableDevice*>(m_RealDevice);
    const SheetAccessReader reader(props);
    // All stages are checked before anything is allocated, so a refusal part of the way through
    // leaves nothing to free. A stage is refused for its combine mode, or for a 3D texture on
    // hardware without volume textures.
    for (int i = 0; i < count; ++i)
    {
        if (!threadable.IsCombineModeSupported(stages[i].colorCombiner))
            return {};
        TextureBinding binding;
        int source = kPropertyMissing;
        reader.PrepareStageBinding(stages[i].texture.index, stages[i].matrix.index, i, binding, source);
        if (binding.GetDimension() == kTexDim3D && !caps.hasVolumeTextures)
            return {};
    }
    ClientDeviceTextureCombiners* combiners = CreateClientTextureCombiners(count, stages);
    if (!Streaming())
        combiners->realHandle =
            m_RealDevice->CreateTextureCombiners(count, stages, props, hasVertexColorOrLighting, usesAddSpecular);
    else
    {
        // Creating a resource inside a recording makes the list unfit to be called again, since
        // every call would create it anew. EndRecording refuses a list whose context has
        // createdResources set.
        NoteCreatedResource();
        m_Writer.CreateTextureCombiners(combiners, count, hasVertexColorOrLighting, usesAddSpecular);
    }
    return TextureCombinersHandle{combiners};
}

void GfxDeviceClient::DeleteTextureCombiners(TextureCombinersHandle& handle)
{
    // An empty handle is ignored, and the handle is emptied at the end, so a second delete through
    // the same handle does nothing.
    auto* combiners = static_cast<ClientDeviceTextureCombiners*>(handle.object);
    if (!combiners)
        return;
    if (Streaming())
        m_Writer.DeleteTextureCombiners(combiners); // the worker frees the object
    else
    {
        // The real handle is read out of the client object before that object is destroyed.
        TextureCombinersHandle real = combiners->realHandle;
        m_RealDevice->DeleteTextureCombiners(real);
        DestroyClientTextureCombiners(combiners);
    }
    handle = {};
}

void GfxDeviceClient::UpdateTexGenMasks(int unit, int mode)
{
    // A unit outside 0 to 31 has no bit in the masks, and shifting by it would be undefined.
    if (unit < 0 || unit > 31)
        return;
    const uint32_t bit = 1u << unit;
    // A mode belongs to at most one of the two masks, so the unit's bit is set in one and cleared
    // in the other, or cleared in both. For unit 2 and mode 4 the bit is 4: it is cleared in the
    // position mask and set in the normal mask.
    if (mode == 2 || mode == 3)
        m_TexGenPositionUnits |= bit;
    else
        m_TexGenPositionUnits &= ~bit;
    if (mode == 1 || mode == 4 || mode == 5)
        m_TexGenNormalUnits |= bit;
    else
        m_TexGenNormalUnits &= ~bit;
}

void GfxDeviceClient::SetTextureCombiners(TextureCombinersHandle handle, const ShaderLang::PropertySheet* props)
{
    auto* combiners = static_cast<ClientDeviceTextureCombiners*>(handle.object);
    if (!combiners)
        return;
    const int count = combiners->count;
    const SheetAccessReader reader(props);
    // The masks are brought up to date before the paths divide, because the UnitTexGen and
    // AnyTexGen questions are answered from them on this thread whichever way the command goes.
    for (int u = 0; u < count; ++u)
        UpdateTexGenMasks(u, reader.TexGenMode(combiners->stages[u].texture.index));
    // Units from count up are not used by these combiners. Their bits from an earlier set must go,
    // or AnyTexGenUsesPosition and AnyTexGenUsesNormal would still report them.
    ClearTexGenBits(m_TexGenPositionUnits, count);
    ClearTexGenBits(m_TexGenNormalUnits, count);
    if (!Streaming())
    {
        m_RealDevice->SetTextureCombiners(combiners->realHandle, props);
        return;
    }
    DynamicArray<TextureBinding> bindings(kMemTempAlloc);
    DynamicArray<float> colors(kMemTempAlloc);
    bindings.Resize(static_cast<uint32_t>(count));
    // Four floats per stage, so stage 2 has its colour at elements 8 to 11.
    colors.Resize(static_cast<uint32_t>(count) * 4u, 0.0f);
    for (int u = 0; u < count; ++u)
        PrepareTextureStage(combiners->stages[u], u, props, bindings[u], &colors[static_cast<uint32_t>(u) * 4u]);
    // Outside a recording the values are final, and the writer takes the finished arrays as one
    // command. A recording needs the place of every binding in the stream and is therefore written
    // out piece by piece below.
    if (m_RecordingDepth == 0)
    {
        m_Writer.SetTextureCombiners(combiners, bindings.Data(), colors.Data());
        return;
    }
    // Recorded: the bindings of textures the draw's own sheet does not hold are patched
    // at every call; a stage without its texture makes the list unusable.
    m_Writer.WriteWord(kGfxCmd_SetTextureCombiners);
    m_Writer.WritePointer(combiners);
    for (int u = 0; u < count; ++u)
    {
        const ShaderLang::TextureStage& stage = combiners->stages[u];
        TextureBinding binding;
        int source = kPropertyMissing;
        // The binding is read a second time for its source and dimension, which the patch needs
        // and PrepareTextureStage does not return. The bytes written to the stream are those
        // prepared in the first pass.
        reader.PrepareStageBinding(stage.texture.index, stage.matrix.index, u, binding, source);
        uint8_t* at = m_Writer.Reserve(sizeof(TextureBinding));
        std::memcpy(at, &bindings[u], sizeof(TextureBinding));
        // Without its texture a stage has nothing to record, so the context is marked and
        // EndRecording will release the list. A texture from the draw's own sheet needs no entry,
        // as its binding is fixed in the recording.
        if (source == kPropertyMissing)
            m_CurrentContext->createdResources = true;
        else if (source == kPropertyFromGlobalSheet || source == kPropertyBuiltin)
            m_CurrentContext->patches.textures.push_back(
                {stage.texture.index, stage.matrix.index, nullptr, binding.GetDimension(),
                 static_cast<int32_t>(at - m_CurrentStream->GetStorage()),
                 TexturePatch::kTextureFromGlobal | TexturePatch::kFixedFunctionStage});
    }
    // The colours follow after all the bindings. One stage takes four floats, 16 bytes, so three
    // stages add 48.
    m_Writer.WriteBytes(colors.Data(), static_cast<uint32_t>(count) * 16u);
    m_Writer.Publish();
}

void GfxDeviceClient::SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture,
                                 TextureDimension dim, float mipBias)
{
    if (!Streaming())
        m_RealDevice->SetTexture(shaderType, unit, samplerUnit, texture, dim, mipBias);
    else
        m_Writer.SetTexture(shaderType, unit, samplerUnit, texture, dim, mipBias);
}

void GfxDeviceClient::SetTextureParams(TextureID texture, TextureDimension dim, FilterMode filter,
                                       TextureWrapMode wrap, int anisoLevel, bool hasMipMaps,
                                       TextureColorSpace colorSpace)
{
    if (!Streaming())
        m_RealDevice->SetTextureParams(texture, dim, filter, wrap, anisoLevel, hasMipMaps, colorSpace);
    else
        m_Writer.SetTextureParams(texture, dim, filter, wrap, anisoLevel, hasMipMaps, colorSpace);
}

void GfxDeviceClient::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                          const float matrix[16])
{
    // A texture transform changes how the unit's coordinates are generated, so the masks behind
    // the tex-gen questions are updated here as well.
    UpdateTexGenMasks(unit, texGen);
    if (!Streaming())
        m_RealDevice->SetTextureTransform(unit, dim, texGen, identity, matrix);
    else
        m_Writer.SetTextureTransform(unit, dim, texGen, identity, matrix);
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (!Streaming())
        m_RealDevice->SetTextureName(texture, name);
    else
        m_Writer.SetTextureName(texture, name);
}

void GfxDeviceClient::SetMaterialProperties(const MaterialPropertyBlock& block)
{
    GfxDevice::SetMaterialProperties(block);
    if (!Streaming())
        m_RealDevice->SetMaterialProperties(block);
    else
        m_Writer.SetMaterialProperties(block);
}

// ---- programs ----

GpuProgram* GfxDeviceClient::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    // The caller needs the program back from this call, so the choice goes by threading and
    // ownership and not by Streaming(). Without a thread, or while this thread holds the device,
    // the real device is asked directly, even during a recording.
    if (!m_Threaded)
        return m_RealDevice->CreateGpuProgram(source, output);
    if (m_OwnershipDepth > 0)
        return m_RealDevice->CreateGpuProgram(source, output);
    // The main stream is named explicitly, so a creation asked for during a recording does not
    // become part of the recorded list.
    return m_Writer.CreateGpuProgram(&m_Contexts[0].stream, source, output);
}

void GfxDeviceClient::SetShadersMainThread(GpuProgram* programs[kShaderTypeCount],
                                           const GpuProgramParamList* params[kShaderTypeCount],
                                           const ShaderLang::PropertySheet* props,
                                           GpuProgramVariants* const variants[kShaderTypeCount])
{
    ClientDeviceContext& context = *m_CurrentContext;
    // The flags describe the programs set last. They are cleared first, so stages that this call
    // leaves out count as inactive.
    std::memset(context.stageActive, 0, sizeof(context.stageActive));
    // The variant of the fog mode is ready before its values are prepared; no fog
    // (-1 after an invalidation) and unknown modes take the first.
    const int fogIndex = GpuProgramVariants::FogIndex(m_FogParams.mode);
    // Called directly, a threadable device gets the variant of its own fog mode; only the
    // OpenGL ES family (and the unknown renderer 0) makes fog variants, the others take 0.
    // The real device's fog is read only on that path: the main thread owns the device
    // there, while a recording client's render thread may be writing it (EnableFog).
    const auto directFogIndex = [this]() {
        const int renderer = static_cast<int>(m_RealDevice->GetRenderer());
        if (renderer == 0 || renderer == kRendererGLES20 || renderer == 10 || renderer == kRendererGLES30)
            return GpuProgramVariants::FogIndex(m_RealDevice->GetFogParams().mode);
        return 0;
    };
    uint32_t sizes[kShaderTypeCount] = {};
    for (int i = 0; i < kShaderTypeCount; ++i)
    {
        auto* list = const_cast<GpuProgramParamList*>(params ? params[i] : nullptr);
        // A stage without a parameter list is skipped altogether: its size stays 0 and its active
        // flag stays clear.
        if (!list)
            continue;
        // An unsorted list is one that has not been prepared yet. The program's variant is made
        // first and the list sorted after it, so the values are laid out from the finished list.
        // Once the list is sorted, later calls skip both steps.
        if (!list->IsSorted())
        {
            GpuProgramVariants* stage = variants ? variants[i] : nullptr;
            // A variant is asked for when the stage's variants belong to the very program being
            // set; otherwise the list is merely sorted.
            if (programs[i] && stage && stage->program == programs[i])
            {
                if (Streaming() || (m_Threaded && m_OwnershipDepth == 0))
                    m_Writer.CreateProgramForFogMode(&m_Contexts[0].stream, stage, fogIndex);
                else if (m_RealDevice->IsThreadable())
                    static_cast<GfxThreadableDevice*>(m_RealDevice)->CreateProgramForFogMode(*stage, directFogIndex());
            }
            list->Sort();
        }
        // A negative size counts as 0, which further down means that no value block is written for
        // the stage.
        sizes[i] = static_cast<uint32_t>(std::max(list->GetValuesSize(), 0));
        if (programs[i])
        {
            const int type = programs[i]->GetProgramType();
            if (type >= 0 && type < kShaderTypeCount)
                context.stageActive[type] = 1;
            // A program of type 6 stands for more than one stage: it marks stages 1 and 2 as
            // active together.
            if (type == 6)
                context.stageActive[1] = context.stageActive[2] = 1;
        }
    }
    context.shadersSet = true;
    const SheetAccessReader reader(props);
    if (Streaming())
    {
        // The sum is kept in 64 bits, so that adding several 32-bit sizes cannot wrap round and
        // slip under the limit.
        uint64_t total = 0;
        for (uint32_t size : sizes)
            total += size;
        // A ring cannot grow, so a command larger than the whole of it could never be written. The
        // extra 256 bytes leave room for what goes with the values. With a ring of 8,388,608
        // bytes, values of 8,388,400 bytes give 8,388,656 and are dropped. The test stands before
        // the first word, so a dropped command leaves no half-written rest in the stream.
        if (m_CurrentStream->GetMode() == ThreadedRingBuffer::kModeRing &&
            total + 256u > m_CurrentStream->GetCurrentSize())
        {
            ErrorString("Graphics command too large for the command stream; it is dropped");
            return;
        }
        // The layout is the command word, all programs, all parameter lists, all sizes and then
        // the value blocks. The sizes come first because they tell the reader which blocks follow
        // and how long they are.
        m_Writer.WriteWord(kGfxCmd_SetShaders);
        for (int i = 0; i < kShaderTypeCount; ++i)
            m_Writer.WritePointer(programs[i]);
        for (int i = 0; i < kShaderTypeCount; ++i)
            m_Writer.WritePointer(params ? params[i] : nullptr);
        for (uint32_t size : sizes)
            m_Writer.WriteWord(size);
        const bool recording = m_RecordingDepth > 0;
        for (int i = 0; i < kShaderTypeCount; ++i)
        {
            // A stage without values has no block in the stream; its size of 0 says so.
            if (sizes[i] == 0)
                continue;
            // The values are prepared directly in the stream, which saves a copy. They are read
            // from the sheet now, so the sheet may change once this call has returned.
            uint8_t* at = m_Writer.Reserve(sizes[i], false);
            auto* list = const_cast<GpuProgramParamList*>(params[i]);
            // Patches are collected for a recording, whose values may have to be read again at
            // every call. Outside a recording the command is carried out once, and null turns the
            // collecting off.
            list->PrepareValues(reader, at, m_CurrentStream->GetStorage(), recording ? &context.patches : nullptr,
                                recording ? &context.createdResources : nullptr);
        }
        return;
    }
    if (!m_RealDevice->IsThreadable())
    {
        // Such a device prepares its own values, so it gets the sheet and the variants as they
        // came.
        m_RealDevice->SetShadersMainThread(programs, params, props, variants);
        return;
    }
    uint8_t* values[kShaderTypeCount] = {};
    for (int i = 0; i < kShaderTypeCount; ++i)
        if (sizes[i] > 0)
        {
            // Direct calls have no stream to write into, so each stage with values gets a
            // temporary buffer. The buffer is its own start, and no patches are noted, since the
            // values are used at once.
            values[i] = static_cast<uint8_t*>(AllocateWithLabel(sizes[i], 16, kMemTempAlloc, 0, __FILE__, __LINE__));
            const_cast<GpuProgramParamList*>(params[i])->PrepareValues(reader, values[i], values[i], nullptr, nullptr);
        }
    const uint8_t* const prepared[kShaderTypeCount] = {values[0], values[1], values[2],
                                                         values[3], values[4], values[5]};
    // The buffers are freed right after this call, so the device must have finished with the
    // values when it returns.
    static_cast<GfxThreadableDevice*>(m_RealDevice)->SetShadersThreadable(programs, params, prepared);
    for (uint8_t* buffer : values)
        if (buffer)
            FreeWithLabel(buffer, kMemTempAlloc);
}

bool GfxDeviceClient::IsShaderActive(ShaderType type) const
{
    // The flags belong to the current context, so during a recording the answer describes the
    // recording and not the main stream.
    return type >= 0 && type < kShaderTypeCount && m_CurrentContext->stageActive[type] != 0;
}

void GfxDeviceClient::DestroySubProgram(ShaderLang::CompiledSubProgram* subprogram)
{
    // The real device destroys and frees it, after every command recorded before.
    if (!subprogram)
        return;
    if (!Streaming())
        m_RealDevice->DestroySubProgram(subprogram);
    else
        m_Writer.DestroySubProgram(subprogram);
}

void GfxDeviceClient::RegisterConstantBuffer(int nameID, int size)
{
    if (!Streaming())
        m_RealDevice->RegisterConstantBuffer(nameID, size);
    else
        m_Writer.RegisterConstantBuffer(nameID, size);
}

// ---- lights and fog ----

void GfxDeviceClient::DisableLights(int startLight)
{
    // Clears the colours of the lights from startLight up to light 7 in the shader values: 5
    // clears 5, 6 and 7. A negative start is taken as 0 here, so no vector before the first light
    // is touched, while the device is sent the number as given.
    for (int i = std::max(startLight, 0); i < 8; ++i)
        m_BuiltinParamValues.SetVector(kBuiltinVecLightColor0 + i, 0, 0, 0, 0);
    if (!Streaming())
        m_RealDevice->DisableLights(startLight);
    else
        m_Writer.DisableLights(startLight);
}

void GfxDeviceClient::SetLight(int light, const GfxVertexLight& data)
{
    // Lights are numbered 0 to 7; any other number is ignored before it can reach the built-in
    // values or the stream.
    if (light < 0 || light > 7)
        return;
    // Shader values prepared on this thread read the light from the built-in values, so those are
    // filled here before the call or command goes on.
    SetupFixedFunctionLight(light, data, 8);
    if (!Streaming())
        m_RealDevice->SetLight(light, data);
    else
        m_Writer.SetLight(light, data);
}

void GfxDeviceClient::SetAmbient(const float ambient[4])
{
    // The name is looked up on the first call and the index kept for the process. If it is not
    // found, the shader value is left alone, but the device still gets the colour.
    static const int ambientIndex = [] {
        int index = -1;
        return FindBuiltinVector("glstate_lightmodel_ambient", index) ? index : -1;
    }();
    if (ambientIndex >= 0)
        m_BuiltinParamValues.SetVector(ambientIndex, ambient[0], ambient[1], ambient[2], ambient[3]);
    if (!Streaming())
        m_RealDevice->SetAmbient(ambient);
    else
        m_Writer.SetAmbient(ambient);
}

void GfxDeviceClient::RecordEnableFog(const FloatPropertyRef& fogMode, const FloatPropertyRef& fogStart,
                                      const FloatPropertyRef& fogEnd, const FloatPropertyRef& fogDensity,
                                      const ColorPropertyRef& fogColor, const ShaderLang::PropertySheet* props)
{
    const SheetAccessReader reader(props);
    GpuProgramPatchInfo& patches = m_CurrentContext->patches;
    m_Writer.WriteWord(kGfxCmd_EnableFog);
    // The whole fog record is reserved in one piece and then filled field by field at its own
    // offsets. Nothing more is reserved after it, so `record` and `start` stay valid to the end of
    // the method.
    uint8_t* record = m_Writer.Reserve(sizeof(GfxFogParams));
    const uint8_t* start = m_CurrentStream->GetStorage();
    m_CurrentContext->fogOffset = static_cast<int32_t>(record - start);
    // The mode word is fixed in the recording (the programs chosen depend on it).
    int source = kPropertyInvalidName;
    const float* mode = fogMode.nameID != -1 ? reader.GetFloat(fogMode.nameID, source) : &fogMode.value;
    // The mode is a float property but is stored as a whole number: 2.0 becomes 2. A property
    // without a value gives 0, the same mode that DisableFog stores.
    const int32_t modeWord = mode ? static_cast<int32_t>(*mode) : 0;
    std::memcpy(record + offsetof(GfxFogParams, mode), &modeWord, 4);
    PrepareVectorValue(reader, fogColor, record + offsetof(GfxFogParams, color), start, &patches.vectors,
                       &patches.floats);
    PrepareFloatValue(reader, fogStart, record + offsetof(GfxFogParams, start), start, &patches.floats);
    PrepareFloatValue(reader, fogEnd, record + offsetof(GfxFogParams, end), start, &patches.floats);
    PrepareFloatValue(reader, fogDensity, record + offsetof(GfxFogParams, density), start, &patches.floats);
    // The mirror is taken from the finished record, so shaders set later in this recording choose
    // their fog variant by the mode just recorded.
    std::memcpy(&m_FogParams, record, sizeof(GfxFogParams));
}

void GfxDeviceClient::EnableFog(const GfxFogParams& fog)
{
    // The mirror is set on both paths, because SetShadersMainThread picks the fog variant from it
    // on this thread.
    m_FogParams = fog;
    if (!Streaming())
    {
        m_RealDevice->EnableFog(fog);
        return;
    }
    const uint32_t offset = m_Writer.EnableFog(fog);
    // The offset is kept for recordings, where the list needs to find its last fog parameters
    // again. On the main stream it would soon point at other data.
    if (m_RecordingDepth > 0)
        m_CurrentContext->fogOffset = static_cast<int32_t>(offset);
}

void GfxDeviceClient::DisableFog()
{
    m_FogParams.mode = 0;
    // -2 says that the recording switched fog off, unlike -1, which says that it did not touch
    // fog. A later EnableFog in the same recording replaces it with an offset, so the last fog
    // command counts.
    if (m_RecordingDepth > 0)
        m_CurrentContext->fogOffset = -2;
    if (!Streaming())
        m_RealDevice->DisableFog();
    else
        m_Writer.DisableFog();
}

// ---- vertex buffers, skinning and batching ----

VBO* GfxDeviceClient::CreateVBO()
{
    // The wrapper is used whether or not the client is threaded. That is what allows the casts to
    // ThreadedVBO in the skinning and batching methods.
    auto* vbo = new ThreadedVBO(*this);
    RegisterVBO(vbo);
    return vbo;
}

void GfxDeviceClient::DeleteVBO(VBO* vbo)
{
    if (!vbo)
        return;
    // The buffer leaves the register before it is deleted, so that a walk over the registered
    // buffers does not meet freed memory.
    UnregisterVBO(vbo);
    delete vbo;
}

DynamicVBO& GfxDeviceClient::GetDynamicVBO()
{
    // The threaded client has its own dynamic buffer, made in the constructor; the direct one
    // lends out the real device's.
    if (m_DynamicVBO)
        return *m_DynamicVBO;
    return m_RealDevice->GetDynamicVBO();
}

void GfxDeviceClient::BeginSkinning(int maxSkinCount)
{
    // The worker is told about the skinning pass, and the base class keeps its own account as
    // well, because SkinOnCPU may fall back to it for single jobs. EndSkinning closes both in the
    // same way.
    if (m_Threaded)
        m_Writer.BeginSkinning(maxSkinCount);
    GfxDevice::BeginSkinning(maxSkinCount);
}

bool GfxDeviceClient::SkinOnCPU(const SkinningJob& job, VBO* vbo)
{
    // A job goes to the worker if its result belongs in a vertex buffer. A job with a destination
    // in memory is left to the base class, as the caller wants the vertices there. For the worker
    // the buffer's cell is sent, not the real buffer, which may not exist yet.
    if (m_Threaded && job.destination == nullptr && vbo)
    {
        m_Writer.SkinMesh(job, static_cast<ThreadedVBO*>(vbo)->GetCell());
        return true;
    }
    return GfxDevice::SkinOnCPU(job, vbo);
}

void GfxDeviceClient::EndSkinning()
{
    if (m_Threaded)
        m_Writer.EndSkinning();
    GfxDevice::EndSkinning();
}

void GfxDeviceClient::BeginStaticBatching(const VertexChannelMap& channels, GfxPrimitiveType topology)
{
    // The batching calls go by m_Threaded and not by Streaming(). The begin, mesh and end calls of
    // a batch thus take the same path, whatever happens to ownership or recording between them.
    if (m_Threaded)
        m_Writer.BeginStaticBatching(channels, topology);
    else
        m_RealDevice->BeginStaticBatching(channels, topology);
}

void GfxDeviceClient::StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& indices,
                                      int firstIndexByte, int indexCount)
{
    if (m_Threaded)
        m_Writer.StaticBatchMesh(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
    else
        m_RealDevice->StaticBatchMesh(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
}

void GfxDeviceClient::EndStaticBatching(VBO& vbo, const float matrix[16], int transformType, int sourceChannels)
{
    auto& threaded = static_cast<ThreadedVBO&>(vbo);
    // The worker is given the cell and looks up the real buffer when it gets there. The direct
    // path reads the cell now and does not pass the call on if no real buffer is in it.
    if (m_Threaded)
        m_Writer.EndStaticBatching(threaded.GetCell(), matrix, transformType, sourceChannels);
    else if (VBO* real = *threaded.GetCell())
        m_RealDevice->EndStaticBatching(*real, matrix, transformType, sourceChannels);
}

void GfxDeviceClient::BeginDynamicBatching(const VertexChannelMap& channels, uint32_t availableChannels,
                                           int maxVertices, int maxIndices, GfxPrimitiveType topology)
{
    if (m_Threaded)
        m_Writer.BeginDynamicBatching(channels, availableChannels, maxVertices, maxIndices, topology);
    else
        m_RealDevice->BeginDynamicBatching(channels, availableChannels, maxVertices, maxIndices, topology);
}

void GfxDeviceClient::DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertices, int firstVertex,
                                       int vertexCount, const IndexBufferData& indices, int firstIndexByte,
                                       int indexCount)
{
    if (m_Threaded)
        m_Writer.DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, firstIndexByte, indexCount);
    else
        m_RealDevice->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, firstIndexByte,
                                       indexCount);
}

void GfxDeviceClient::EndDynamicBatching(int transformType)
{
    if (m_Threaded)
        m_Writer.EndDynamicBatching(transformType);
    else
        m_RealDevice->EndDynamicBatching(transformType);
}

void GfxDeviceClient::DynamicBatchSprite(const float matrix[16], const SpriteRenderData* sprite, int vertexCount,
                                         const uint16_t* indices, int indexCount, uint32_t color)
{
    if (m_Threaded)
        m_Writer.DynamicBatchSprite(matrix, sprite, vertexCount, indices, indexCount, color);
    else
        m_RealDevice->DynamicBatchSprite(matrix, sprite, vertexCount, indices, indexCount, color);
}

void GfxDeviceClient::AddBatchingStats(int batchedTriangles, int batchedVertices, int batchedCalls)
{
    if (m_Threaded)
        m_Writer.AddBatchingStats(batchedTriangles, batchedVertices, batchedCalls);
    else
        m_RealDevice->AddBatchingStats(batchedTriangles, batchedVertices, batchedCalls);
}

GPUSkinningInfo* GfxDeviceClient::CreateGPUSkinningInfo()
{
    if (!m_RealDevice)
        return nullptr;
    // The real device makes its record here, while this thread holds it: the record
    // joins the device's own list, which its render thread reads.
    AcquireThreadOwnership();
    GPUSkinningInfo* real = m_RealDevice->CreateGPUSkinningInfo();
    ReleaseThreadOwnership();
    // The wrapper is what callers hold, and the real record inside it is what is passed on. A
    // device that cannot make a record gives null, and no wrapper is made for it.
    return real ? new ClientGPUSkinningInfo(real) : nullptr;
}

void GfxDeviceClient::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    auto* client = static_cast<ClientGPUSkinningInfo*>(info);
    if (m_Threaded)
    {
        // The command carries the real record alone, so the wrapper can be deleted on this thread
        // straight away, without waiting for the worker.
        m_Writer.DeleteGPUSkinningInfo(client->GetRealInfo());
        m_Writer.Publish();
    }
    else
        m_RealDevice->DeleteGPUSkinningInfo(client->GetRealInfo());
    delete client;
}

void GfxDeviceClient::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame)
{
    auto* client = static_cast<ClientGPUSkinningInfo*>(info);
    auto* destination = static_cast<ThreadedVBO*>(client->GetDestVBO());
    if (m_Threaded)
    {
        // The cell goes along so that the worker finds the destination when it reaches the
        // command; this thread does not read the real buffer. With no destination set, null is
        // sent.
        m_Writer.SkinOnGPU(client->GetRealInfo(), destination ? destination->GetCell() : nullptr, lastThisFrame);
        m_Writer.Publish();
        return;
    }
    // The real record has to be told its destination first, because the skinning call below names
    // just the record.
    client->GetRealInfo()->SetDestVBO(destination ? static_cast<VBO*>(*destination->GetCell()) : nullptr);
    m_RealDevice->SkinOnGPU(client->GetRealInfo(), lastThisFrame);
}

void GfxDeviceClient::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const BoneInfluence* skin,
                                           bool dirty)
{
    auto* client = static_cast<ClientGPUSkinningInfo*>(info);
    if (!m_Threaded)
    {
        m_RealDevice->UpdateSkinSourceData(client->GetRealInfo(), vertices, skin, dirty);
        return;
    }
    // Order matters here: the command is written and published first, and the fence goes in behind
    // it. Passing the fence then means that the arrays have been used.
    m_Writer.UpdateSkinSourceData(client->GetRealInfo(), vertices, skin, dirty);
    m_Writer.Publish();
    // The arrays travel by pointer: the caller may change them once the worker passed this.
    WaitOnCPUFence(InsertCPUFence());
}

void GfxDeviceClient::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const float poses[][16])
{
    auto* client = static_cast<ClientGPUSkinningInfo*>(info);
    if (!m_Threaded)
    {
        m_RealDevice->UpdateSkinBonePoses(client->GetRealInfo(), boneCount, poses);
        return;
    }
    m_Writer.UpdateSkinBonePoses(client->GetRealInfo(), boneCount, poses);
    m_Writer.Publish();
}

// ---- surfaces and targets ----

RenderSurfaceHandle GfxDeviceClient::RealColor(RenderSurfaceHandle surface) const
{
    if (RenderSurfaceHandle real = RealSurfaceOf(surface))
        return real;
    return m_RealDevice->GetBackBufferColorSurface();
}

RenderSurfaceHandle GfxDeviceClient::RealDepth(RenderSurfaceHandle surface) const
{
    if (RenderSurfaceHandle real = RealSurfaceOf(surface))
        return real;
    return m_RealDevice->GetBackBufferDepthSurface();
}

void GfxDeviceClient::SetBackBufferColorSurface(RenderSurfaceHandle surface)
{
    GfxDevice::SetBackBufferColorSurface(surface);
    // A surface of the real device (the shell's screen buffer) is its back buffer too:
    // stand-ins of the back buffer resolve to it, and the real device's own target
    // logic compares with it.
    if (m_RealDevice && !AsClientSurface(surface))
    {
        // The real device is changed directly here, so this thread takes it from the render thread
        // for the length of the call. Ownership calls nest, so this also works while the caller
        // already holds it.
        AcquireThreadOwnership();
        m_RealDevice->SetBackBufferColorSurface(surface);
        ReleaseThreadOwnership();
    }
}

void GfxDeviceClient::SetBackBufferDepthSurface(RenderSurfaceHandle surface)
{
    GfxDevice::SetBackBufferDepthSurface(surface);
    if (m_RealDevice && !AsClientSurface(surface))
    {
        AcquireThreadOwnership();
        m_RealDevice->SetBackBufferDepthSurface(surface);
        ReleaseThreadOwnership();
    }
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                              int depth, TextureDimension dim,
                                                              RenderTextureFormat format, uint32_t createFlags)
{
    auto* proxy = new Surface();
    proxy->width = width;
    proxy->height = height;
    proxy->samples = 1;
    proxy->colorSurface = true;
    proxy->format = static_cast<int>(format);
    if (!Streaming())
        proxy->realSurface =
            m_RealDevice->CreateRenderColorSurface(texture, width, height, samples, depth, dim, format, createFlags);
    else
        m_Writer.CreateRenderColorSurface(proxy, texture, width, height, samples, depth, dim, format, createFlags);
    return proxy;
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                              TextureDimension dim, DepthBufferFormat depthFormat,
                                                              uint32_t createFlags)
{
    auto* proxy = new Surface();
    proxy->width = width;
    proxy->height = height;
    proxy->samples = 1;
    proxy->colorSurface = false;
    proxy->depthFormat = depthFormat;
    if (!Streaming())
        proxy->realSurface =
            m_RealDevice->CreateRenderDepthSurface(texture, width, height, samples, dim, depthFormat, createFlags);
    else
        m_Writer.CreateRenderDepthSurface(proxy, texture, width, height, samples, dim, depthFormat, createFlags);
    return proxy;
}

void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (!surface)
        return;
    // The mirrored targets must not keep pointing at a surface that is about to be freed, since
    // GetActiveRenderColorSurface hands them out.
    for (RenderSurfaceHandle& target : m_ColorTargets)
        if (target == surface)
            target = nullptr;
    if (m_DepthTarget == surface)
        m_DepthTarget = nullptr;
    if (Streaming())
        m_Writer.DestroyRenderSurface(surface); // the worker frees a stand-in
    else
    {
        RenderSurfaceHandle real = RealSurfaceOf(surface);
        m_RealDevice->DestroyRenderSurface(real);
        delete AsClientSurface(surface);
    }
    surface = nullptr;
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& surface)
{
    if (!surface)
        return;
    if (Streaming())
        m_Writer.DiscardContents(surface);
    else if (RenderSurfaceHandle real = RealSurfaceOf(surface))
        m_RealDevice->DiscardContents(real);
}

void GfxDeviceClient::StoreTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth)
{
    // All four slots are rewritten: with a count of 1, slots 1 to 3 become null, so no target of
    // an earlier setup remains.
    for (int i = 0; i < 4; ++i)
        m_ColorTargets[i] = i < count && colors ? colors[i] : nullptr;
    m_DepthTarget = depth;
    const RenderSurfaceBase* color = m_ColorTargets[0];
    if (color && !color->backBuffer && depth && (color->width != depth->width || color->height != depth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");
}

RenderTargetSetup GfxDeviceClient::MakeTargetSetup(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                                   int mipLevel, CubemapFace face) const
{
    RenderTargetSetup setup;
    const int n = std::clamp(count, 0, 4);
    for (int i = 0; i < n; ++i)
        setup.colors[i] = colors ? colors[i] : nullptr;
    setup.depth = depth;
    setup.count = n;
    setup.mipLevel = mipLevel;
    setup.face = face;
    return setup;
}

void GfxDeviceClient::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                       int mipLevel, CubemapFace face)
{
    StoreTargets(count, colors, depth);
    if (Streaming())
    {
        m_Writer.SetRenderTargets(MakeTargetSetup(count, colors, depth, mipLevel, face));
        return;
    }
    RenderSurfaceHandle real[4] = {};
    const int n = std::clamp(count, 0, 4);
    for (int i = 0; i < n; ++i)
        real[i] = RealColor(colors ? colors[i] : nullptr);
    m_RealDevice->SetRenderTargets(n, real, RealDepth(depth), mipLevel, face);
}

void GfxDeviceClient::SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                                int mipLevel, CubemapFace face, uint32_t flags)
{
    StoreTargets(count, colors, depth);
    if (Streaming())
    {
        m_Writer.SetRenderTargetsWithFlags(MakeTargetSetup(count, colors, depth, mipLevel, face), flags);
        return;
    }
    RenderSurfaceHandle real[4] = {};
    const int n = std::clamp(count, 0, 4);
    for (int i = 0; i < n; ++i)
        real[i] = RealColor(colors ? colors[i] : nullptr);
    m_RealDevice->SetRenderTargetsWithFlags(n, real, RealDepth(depth), mipLevel, face, flags);
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst)
{
    if (Streaming())
        m_Writer.ResolveColorSurface(src, dst);
    else if (src && dst)
        m_RealDevice->ResolveColorSurface(RealSurfaceOf(src), RealSurfaceOf(dst));
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle colorDst, RenderSurfaceHandle depthDst)
{
    if (Streaming())
        m_Writer.ResolveDepthIntoTexture(colorDst, depthDst);
    else if (colorDst && depthDst)
        m_RealDevice->ResolveDepthIntoTexture(RealSurfaceOf(colorDst), RealSurfaceOf(depthDst));
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index)
{
    return index >= 0 && index < 4 ? m_ColorTargets[index] : nullptr;
}

bool GfxDeviceClient::IsRenderTargetSizeSupported(int width, int height, RenderTextureFormat format) const
{
    return m_RealDevice ? m_RealDevice->IsRenderTargetSizeSupported(width, height, format)
                        : GfxDevice::IsRenderTargetSizeSupported(width, height, format);
}

void GfxDeviceClient::SetSurfaceHint(RenderSurfaceHandle surface, int a, int b)
{
    if (Streaming())
        m_Writer.SetSurfaceHint(surface, a, b);
    else if (surface)
        m_RealDevice->SetSurfaceHint(RealSurfaceOf(surface), a, b);
}

// ---- textures ----

void* GfxDeviceClient::CreateTextureRecordFromNative(void* nativeTexture)
{
    // The caller needs the record as a return value, so this is not written as a command; the
    // thread takes the device over, asks it and gives it back.
    AcquireThreadOwnership();
    void* record = m_RealDevice->CreateTextureRecordFromNative(nativeTexture);
    ReleaseThreadOwnership();
    return record;
}

void GfxDeviceClient::UpdateTextureFromNative(TextureID texture, void* record)
{
    AcquireThreadOwnership();
    m_RealDevice->UpdateTextureFromNative(texture, record);
    ReleaseThreadOwnership();
}

void GfxDeviceClient::UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize,
                                      int width, int height, TextureFormat format, int mipCount,
                                      uint32_t uploadFlags, int skipMipLevels, TextureUsageMode usageMode,
                                      TextureColorSpace colorSpace)
{
    if (!Streaming())
    {
        m_RealDevice->UploadTexture2D(texture, dim, data, dataSize, width, height, format, mipCount, uploadFlags,
                                      skipMipLevels, usageMode, colorSpace);
        return;
    }
    // An upload written into a recording would be repeated at every call of the list, so it is
    // noted, and the list will not be kept. The other upload methods do the same before they
    // write.
    NoteCreatedResource();
    m_Writer.UploadTexture2D(texture, dim, data, dataSize, width, height, format, mipCount, uploadFlags,
                             skipMipLevels, usageMode, colorSpace);
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
                                             int x, int y, int width, int height, TextureFormat format,
                                             TextureColorSpace colorSpace)
{
    if (!Streaming())
    {
        m_RealDevice->UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format,
                                             colorSpace);
        return;
    }
    NoteCreatedResource();
    m_Writer.UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                        int size, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                        TextureColorSpace colorSpace)
{
    if (!Streaming())
    {
        m_RealDevice->UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
                                        colorSpace);
        return;
    }
    NoteCreatedResource();
    m_Writer.UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
                               colorSpace);
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                      int depth, TextureFormat format, int mipCount, uint32_t uploadFlags)
{
    if (!Streaming())
    {
        m_RealDevice->UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
        return;
    }
    NoteCreatedResource();
    m_Writer.UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    if (!Streaming())
        m_RealDevice->DeleteTexture(texture);
    else
        m_Writer.DeleteTexture(texture);
}

std::pair<int, int> GfxDeviceClient::QueryDeviceIntPair(int a, int b, int c, int d, int e, int f)
{
    if (!Streaming())
        return m_RealDevice->QueryDeviceIntPair(a, b, c, d, e, f);
    // Noted like an upload: the answer is given back once, to this caller, and a list played later
    // would have nobody to give it to.
    NoteCreatedResource();
    return m_Writer.QueryDeviceIntPair(a, b, c, d, e, f);
}

void GfxDeviceClient::UploadDataBlock(int a, int b, int c, int d, const void* data, int dataSize, int e)
{
    if (!Streaming())
    {
        m_RealDevice->UploadDataBlock(a, b, c, d, data, dataSize, e);
        return;
    }
    NoteCreatedResource();
    m_Writer.UploadDataBlock(a, b, c, d, data, dataSize, e);
}

// ---- frames, fences, ownership ----

bool GfxDeviceClient::IsStatsResetAfterPresent() const
{
    return m_Threaded || !m_RealDevice || m_RealDevice->IsStatsResetAfterPresent();
}

void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    if (!Streaming())
    {
        m_RealDevice->BeginFrame();
        return;
    }
    // If a frame was presented since the last BeginFrame, this thread waits for that present
    // before it starts the next frame, so it does not run further and further ahead of the worker.
    // The flag is then cleared, so that one present is waited for once.
    if (m_PresentPending && m_Worker)
        m_Worker->WaitForPresent(0);
    m_PresentPending = false;
    m_Writer.BeginFrame();
}

void GfxDeviceClient::EndFrame()
{
    // An EndFrame without an open frame is ignored. HandleInvalidState can close the frame early,
    // and the caller's own EndFrame then does no harm.
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    if (!Streaming())
        m_RealDevice->EndFrame();
    else
        m_Writer.EndFrame();
}

void GfxDeviceClient::PresentFrameWithInfo(const FramePresentInfo* info)
{
    if (!Streaming())
    {
        m_RealDevice->PresentFrame();
        return;
    }
    // The first present after a BeginFrame is sent with true, and further ones before the next
    // BeginFrame with false, while the counter goes up each time. If it stood at 7, two presents
    // in a row send (true, 8) and (false, 9).
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCounter;
    m_Writer.PresentFrame(!wasPending, m_PresentCounter, info);
}

bool GfxDeviceClient::IsValidState()
{
    return !m_RealDevice || m_RealDevice->IsValidState();
}

bool GfxDeviceClient::HandleInvalidState()
{
    // A valid device needs no work, and neither does a client without a real device, which
    // IsValidState reports as valid.
    if (IsValidState())
        return true;
    // On these renderers the buffers are marked as lost before the device is restored, so their
    // contents are not counted on afterwards.
    if (m_Renderer == kRendererGLES20 || m_Renderer == 10)
        MarkAllVBOsLost();
    ReloadGraphicsResources(kReloadRenderTextures);
    // The frame is closed before this thread takes the device, and whether it was open is
    // remembered, because EndFrame clears m_InsideFrame.
    const bool frameOpen = m_InsideFrame;
    if (frameOpen)
        EndFrame();
    AcquireThreadOwnership();
    const bool result = m_RealDevice->HandleInvalidState();
    ReleaseThreadOwnership();
    // The frame is opened again after a successful restore. After a failure it stays closed, and
    // the caller's EndFrame is then ignored.
    if (result && frameOpen)
        BeginFrame();
    return result;
}

void GfxDeviceClient::RenderThreadHook(int value)
{
    RenderThreadGfxDevice().RenderThreadHook(value);
}

void GfxDeviceClient::FinishRendering()
{
    if (!Streaming())
        m_RealDevice->FinishRendering();
    else
        m_Writer.FinishRendering();
}

uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    m_Writer.InsertCPUFence();
    // The number is this fence's place in the count of fences written. The counter moves in step
    // with the commands, which is what lets WaitOnCPUFence tell a fence that was inserted from one
    // that was not.
    return ++m_FenceCounter;
}

uint32_t GfxDeviceClient::GetNextCPUFence()
{
    // The number that the next InsertCPUFence will return: after three fences it is 4. Waiting on
    // it before that fence is inserted is refused. Without threading, fences are 0 and waits
    // return at once.
    return m_Threaded ? m_FenceCounter + 1 : 0;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // The signed difference keeps the order right when the counter wraps round. With the counter
    // at 2, fence 4294967295 gives -3 and counts as an older one, while fence 3 gives 1 and is
    // refused, since nothing in the stream would ever answer it. A fence equal to the counter
    // gives 0 and is waited for.
    if (static_cast<int32_t>(fence - m_FenceCounter) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    if (m_Worker)
        m_Worker->WaitOnCPUFence(static_cast<int>(fence));
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    // Calls nest, and the outermost one does the work. Two acquires followed by one release leave
    // this thread the owner.
    if (m_OwnershipDepth++ > 0)
        return;
    // Commands already written go first, on the main stream.
    ClientDeviceContext* context = m_CurrentContext;
    // The hand-over must be written to the main stream, as a command in a recording would not be
    // carried out now. The context in use is remembered and put back at the end.
    SetCurrentContext(0);
    // The render thread is told to give the device up before this thread takes it; in the other
    // order both would hold it at once.
    m_Writer.AcquireThreadOwnership();
    if (m_RealDevice)
        m_RealDevice->AcquireThreadOwnership();
    RecordRenderThread();
    // From here on calls go straight to the real device, unless a recording is open, which still
    // has to collect its commands.
    m_RecordToStream = m_RecordingDepth > 0;
    SetCurrentContext(static_cast<int>(context - m_Contexts));
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded)
        return;
    // A release without an acquire is reported and ignored, so that the depth cannot drop below
    // zero and upset the next pair.
    if (m_OwnershipDepth <= 0)
    {
        ErrorString("ReleaseThreadOwnership without AcquireThreadOwnership; ignored");
        return;
    }
    if (--m_OwnershipDepth > 0)
        return;
    // The acquire in reverse: this thread lets go of the real device first, and then the render
    // thread is told through the main stream that it may take it again.
    if (m_RealDevice)
        m_RealDevice->ReleaseThreadOwnership();
    // With a render thread holding the device once more, calls have to be written as commands
    // again.
    m_RecordToStream = true;
    ClientDeviceContext* context = m_CurrentContext;
    SetCurrentContext(0);
    m_Writer.ReleaseThreadOwnership();
    SetCurrentContext(static_cast<int>(context - m_Contexts));
}

// ---- immediate mode and read-back ----

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!Streaming())
        m_RealDevice->ImmediateVertex(x, y, z);
    else
        m_Writer.ImmediateVertex(x, y, z);
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (!Streaming())
        m_RealDevice->ImmediateNormal(x, y, z);
    else
        m_Writer.ImmediateNormal(x, y, z);
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (!Streaming())
        m_RealDevice->ImmediateColor(r, g, b, a);
    else
        m_Writer.ImmediateColor(r, g, b, a);
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (!Streaming())
        m_RealDevice->ImmediateTexCoordAll(x, y, z);
    else
        m_Writer.ImmediateTexCoordAll(x, y, z);
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (!Streaming())
        m_RealDevice->ImmediateTexCoord(unit, x, y, z);
    else
        m_Writer.ImmediateTexCoord(unit, x, y, z);
}

void GfxDeviceClient::ImmediateBegin(GfxPrimitiveType type)
{
    if (!Streaming())
        m_RealDevice->ImmediateBegin(type);
    else
        m_Writer.ImmediateBegin(type);
}

void GfxDeviceClient::ImmediateEnd()
{
    if (!Streaming())
        m_RealDevice->ImmediateEnd();
    else
        m_Writer.ImmediateEnd();
}

bool GfxDeviceClient::ReadPixels(int x, int y, int width, int height, uint8_t* rgba32Out)
{
    if (!Streaming())
        return m_RealDevice->ReadPixels(x, y, width, height, rgba32Out);
    return m_Writer.ReadPixels(x, y, width, height, rgba32Out);
}

bool GfxDeviceClient::ReadbackImage(PixelImageRef& dst, int x, int y, int width, int height, int destX, int destY)
{
    if (!Streaming())
        return m_RealDevice->ReadbackImage(dst, x, y, width, height, destX, destY);
    return m_Writer.ReadbackImage(dst, x, y, width, height, destX, destY);
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                            int width, int height)
{
    if (Streaming())
        m_Writer.GrabIntoRenderTexture(color, depth, x, y, width, height);
    else if (color && depth)
        m_RealDevice->GrabIntoRenderTexture(RealSurfaceOf(color), RealSurfaceOf(depth), x, y, width, height);
}

bool GfxDeviceClient::UnitTexGenUsesPosition(int unit) const
{
    // Generated coordinates belong to the fixed-function path, so an active vertex shader makes
    // the answer false whatever the masks say. The range test keeps the shift below defined.
    if (IsShaderActive(kShaderVertex) || unit < 0 || unit > 31)
        return false;
    // With a mask of 5, units 0 and 2 give true and unit 1 gives false.
    return (m_TexGenPositionUnits >> unit) & 1u;
}

bool GfxDeviceClient::UnitTexGenUsesNormal(int unit) const
{
    if (IsShaderActive(kShaderVertex) || unit < 0 || unit > 31)
        return false;
    return (m_TexGenNormalUnits >> unit) & 1u;
}

bool GfxDeviceClient::AnyTexGenUsesPosition() const
{
    // The masks hold just units in use, because SetTextureCombiners clears the higher ones, so
    // testing for nonzero is enough.
    return !IsShaderActive(kShaderVertex) && m_TexGenPositionUnits != 0;
}

bool GfxDeviceClient::AnyTexGenUsesNormal() const
{
    return !IsShaderActive(kShaderVertex) && m_TexGenNormalUnits != 0;
}

void GfxDeviceClient::SetReservedIntSync(int value)
{
    if (!Streaming())
        m_RealDevice->SetReservedIntSync(value);
    else
        m_Writer.SetReservedIntSync(value);
}

// ---- statistics ----

void GfxDeviceClient::ResetFrameStats()
{
    m_Stats.ResetCounters();
    if (!Streaming())
        m_RealDevice->ResetFrameStats();
    else
        m_Writer.ResetFrameStats();
}

void GfxDeviceClient::BeginFrameStats()
{
    m_Stats.BeginFrameStats();
    if (!Streaming())
    {
        m_RealDevice->BeginFrameStats();
        return;
    }
    // The waiting time is counted from the start of the frame; without this reset EndFrameStats
    // would subtract the waits of earlier frames too.
    m_Contexts[0].stream.m_WriterWaitSeconds = 0.0;
    m_Writer.BeginFrameStats();
}

void GfxDeviceClient::EndFrameStats()
{
    m_Stats.EndFrameStats();
    if (!Streaming())
    {
        m_RealDevice->EndFrameStats();
        return;
    }
    // Time this thread spent waiting on the command stream is taken out of the frame time, which
    // EndFrameStats has just worked out. A frame time of 0.020 with 0.005 spent waiting becomes
    // 0.015.
    m_Stats.frameTime -= m_Contexts[0].stream.m_WriterWaitSeconds;
    m_Writer.EndFrameStats();
}

void GfxDeviceClient::SaveStats()
{
    // There is room for one saved set of counters: a second save replaces the first, and
    // RestoreStats copies the set back.
    m_SavedStats.CopyCountersFrom(m_Stats);
    if (!Streaming())
        m_RealDevice->SaveStats();
    else
        m_Writer.SaveStats();
}

void GfxDeviceClient::RestoreStats()
{
    m_Stats.CopyCountersFrom(m_SavedStats);
    if (!Streaming())
        m_RealDevice->RestoreStats();
    else
        m_Writer.RestoreStats();
}

void GfxDeviceClient::SynchronizeStats()
{
    if (m_Threaded)
    {
        // The worker's numbers are read before the next synchronisation is requested, so what
        // arrives in m_Stats cannot be the answer to the command written below; it comes from
        // earlier work.
        if (m_Worker)
            m_Worker->GetStats(m_Stats);
        m_Writer.SynchronizeStats();
        return;
    }
    m_Stats.CopyCountersFrom(m_RealDevice->GetFrameStats());
}

// ---- formats and native access ----

RenderTextureFormat GfxDeviceClient::GetDefaultRenderTextureFormat()
{
    // Other renderers, and a client without a real device, take format 0 without a further look.
    if (m_Renderer != kRendererGLES20 || !m_RealDevice)
        return static_cast<RenderTextureFormat>(0);
    // The OpenGL ES 2 device's format of colour target 0 as this thread knows it (never
    // asked of the GL context, which the render thread holds): a render texture's own
    // format, the back buffer's as the device captured it once for the back buffer or
    // no target.
    const int format = GetSurfaceFormatGLES(m_ColorTargets[0]);
    // The range is tested before the format is used as an index into the table of supported
    // formats. An unknown or unsupported format falls back to 0.
    const bool supported = format >= 0 && format < GraphicsCaps::kRenderTextureFormatCount &&
                           GetGraphicsCaps().supportsRenderTextureFormat[format];
    return static_cast<RenderTextureFormat>(supported ? format : 0);
}

RenderTextureFormat GfxDeviceClient::GetDefaultHDRRenderTextureFormat()
{
    // Format 2 is taken for every renderer but OpenGL ES 2, where it has to be listed as
    // supported. Otherwise the ordinary default is used.
    if (m_Renderer != kRendererGLES20 || GetGraphicsCaps().supportsRenderTextureFormat[2])
        return static_cast<RenderTextureFormat>(2);
    return GetDefaultRenderTextureFormat();
}

void* GfxDeviceClient::GetNativeDevicePointer()
{
    if (!m_RealDevice)
        return nullptr;
    // The pointer is wanted now, so the device is taken over for the question and given back
    // afterwards. GetNativeTexturePointer and GetTextureRecord do the same.
    AcquireThreadOwnership();
    void* pointer = m_RealDevice->GetNativeDevicePointer();
    ReleaseThreadOwnership();
    return pointer;
}

void* GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    if (!m_RealDevice)
        return nullptr;
    AcquireThreadOwnership();
    void* pointer = m_RealDevice->GetNativeTexturePointer(texture);
    ReleaseThreadOwnership();
    return pointer;
}

void* GfxDeviceClient::GetTextureRecord(TextureID texture)
{
    if (!m_RealDevice)
        return nullptr;
    AcquireThreadOwnership();
    void* record = m_RealDevice->GetTextureRecord(texture);
    ReleaseThreadOwnership();
    return record;
}

void GfxDeviceClient::InvokePluginRenderEvent(int eventID)
{
    if (!Streaming())
        m_RealDevice->InvokePluginRenderEvent(eventID);
    else
        m_Writer.InvokePluginRenderEvent(eventID);
}

// ---- compute and random-write targets ----

void GfxDeviceClient::SetComputeBufferData(ComputeBufferID id, const void* data, int size)
{
    if (!Streaming())
    {
        m_RealDevice->SetComputeBufferData(id, data, size);
        return;
    }
    NoteCreatedResource();
    m_Writer.SetComputeBufferData(id, data, size);
}

void GfxDeviceClient::GetComputeBufferData(ComputeBufferID id, void* dest, int size)
{
    if (!Streaming())
        m_RealDevice->GetComputeBufferData(id, dest, size);
    else
        m_Writer.GetComputeBufferData(id, dest, size);
}

void GfxDeviceClient::CopyComputeBufferCount(ComputeBufferID src, ComputeBufferID dst, int dstOffset)
{
    if (!Streaming())
        m_RealDevice->CopyComputeBufferCount(src, dst, dstOffset);
    else
        m_Writer.CopyComputeBufferCount(src, dst, dstOffset);
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (!Streaming())
        m_RealDevice->SetRandomWriteTargetTexture(index, texture);
    else
        m_Writer.SetRandomWriteTargetTexture(index, texture);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (!Streaming())
        m_RealDevice->SetRandomWriteTargetBuffer(index, buffer);
    else
        m_Writer.SetRandomWriteTargetBuffer(index, buffer);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    if (!Streaming())
        m_RealDevice->ClearRandomWriteTargets();
    else
        m_Writer.ClearRandomWriteTargets();
}

ComputeProgramHandle GfxDeviceClient::CreateComputeProgram(const uint8_t* code, int size)
{
    // The handle given out is the address of this cell, not the real program. The caller can put
    // it into later commands while the worker has still to fill the cell. It starts at 0.
    auto* cell = new ComputeProgramCell(0);
    if (!Streaming())
        *cell = m_RealDevice->CreateComputeProgram(code, size);
    else
    {
        NoteCreatedResource();
        m_Writer.CreateComputeProgram(cell, code, size);
    }
    return reinterpret_cast<ComputeProgramHandle>(cell);
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle& program)
{
    auto* cell = reinterpret_cast<ComputeProgramCell*>(program);
    if (!cell)
        return;
    // The cell is freed by whichever side uses it last: the worker when the command is streamed,
    // this thread otherwise. The caller's handle is cleared in both cases.
    if (Streaming())
        m_Writer.DestroyComputeProgram(cell); // the worker frees the cell
    else
    {
        m_RealDevice->DestroyComputeProgram(*cell);
        delete cell;
    }
    program = 0;
}

void GfxDeviceClient::CreateComputeConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle* outCBs)
{
    // One cell is made for each buffer, and its address goes out as the handle before any real
    // buffer exists. With a count of zero or less the loop does not run and nothing is sent.
    DynamicArray<ConstantBufferCell*> cells(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
    {
        auto* cell = new ConstantBufferCell();
        cell->size = sizes[i];
        cells.PushBack(cell);
        outCBs[i] = reinterpret_cast<ConstantBufferHandle>(cell);
    }
    if (count <= 0)
        return;
    if (Streaming())
    {
        m_Writer.CreateComputeConstantBuffers(count, cells.Data());
        return;
    }
    // The real handles arrive in an array of their own and are then copied into the cells in the
    // same order.
    DynamicArray<ConstantBufferHandle> real(kMemTempAlloc);
    real.Resize(static_cast<uint32_t>(count), 0);
    m_RealDevice->CreateComputeConstantBuffers(count, sizes, real.Data());
    for (int i = 0; i < count; ++i)
        cells[static_cast<uint32_t>(i)]->handle = real[static_cast<uint32_t>(i)];
}

void GfxDeviceClient::DestroyComputeConstantBuffers(int count, ConstantBufferHandle* cbs)
{
    if (count <= 0)
        return;
    DynamicArray<ConstantBufferCell*> cells(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
        cells.PushBack(reinterpret_cast<ConstantBufferCell*>(cbs[i]));
    if (Streaming())
        m_Writer.DestroyComputeConstantBuffers(count, cells.Data()); // the worker frees the cells
    else
    {
        // The real handles are read out of the cells before the cells are deleted. A null entry
        // stays in the array as 0, so the count still fits.
        DynamicArray<ConstantBufferHandle> real(kMemTempAlloc);
        for (ConstantBufferCell* cell : cells)
            real.PushBack(cell ? cell->handle : 0);
        m_RealDevice->DestroyComputeConstantBuffers(count, real.Data());
        for (ConstantBufferCell* cell : cells)
            delete cell;
    }
    for (int i = 0; i < count; ++i)
        cbs[i] = 0;
}

void GfxDeviceClient::CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags)
{
    if (!Streaming())
        m_RealDevice->CreateComputeBuffer(id, count, stride, flags);
    else
        m_Writer.CreateComputeBuffer(id, count, stride, flags);
}

void GfxDeviceClient::DestroyComputeBuffer(ComputeBufferID id)
{
    if (id == 0)
        return;
    if (!Streaming())
        m_RealDevice->DestroyComputeBuffer(id);
    else
        m_Writer.DestroyComputeBuffer(id);
}

void GfxDeviceClient::UpdateComputeConstantBuffers(int count, ConstantBufferHandle* cbs, uint32_t dirtyMask,
                                                   int dataSize, const uint8_t* data, const uint32_t* cbSizes,
                                                   const uint32_t* cbOffsets, const int* bindPoints)
{
    if (count <= 0)
        return;
    if (Streaming())
    {
        // The four arrays are gathered into one record per buffer, so the command carries a single
        // array. The cells go along unread, because the worker may still have to fill in their
        // handles.
        DynamicArray<ComputeConstantBufferUpdate> updates(kMemTempAlloc);
        for (int i = 0; i < count; ++i)
            updates.PushBack({reinterpret_cast<ConstantBufferCell*>(cbs[i]), cbSizes[i], cbOffsets[i], bindPoints[i]});
        m_Writer.UpdateComputeConstantBuffers(count, dirtyMask, updates.Data(), data, dataSize);
        return;
    }
    // At most 16 buffers are converted per call.
    const int n = std::min(count, 16);
    ConstantBufferHandle real[16] = {};
    // A handle of 0 stays 0; any other is the address of a cell and is replaced by the real handle
    // in it.
    for (int i = 0; i < n; ++i)
        real[i] = cbs[i] ? reinterpret_cast<ConstantBufferCell*>(cbs[i])->handle : 0;
    m_RealDevice->UpdateComputeConstantBuffers(n, real, dirtyMask, dataSize, data, cbSizes, cbOffsets, bindPoints);
}

void GfxDeviceClient::UpdateComputeResources(int textureCount, const TextureID* textures,
                                             const int* textureBindPoints, int samplerCount,
                                             const uint32_t* samplers, int bufferCount,
                                             const ComputeBufferID* buffers, const int* bufferBindPoints,
                                             const ComputeBufferID* counterBuffers)
{
    if (!Streaming())
    {
        m_RealDevice->UpdateComputeResources(textureCount, textures, textureBindPoints, samplerCount, samplers,
                                             bufferCount, buffers, bufferBindPoints, counterBuffers);
        return;
    }
    // Each resource and its bind point become two neighbouring words: texture 7 at bind point 3 is
    // stored as 7, 3. Negative counts add nothing here and are sent as 0 below, so the counts
    // agree with the arrays.
    DynamicArray<uint32_t> texturePairs(kMemTempAlloc), bufferPairs(kMemTempAlloc);
    for (int i = 0; i < textureCount; ++i)
    {
        texturePairs.PushBack(textures[i]);
        texturePairs.PushBack(static_cast<uint32_t>(textureBindPoints[i]));
    }
    for (int i = 0; i < bufferCount; ++i)
    {
        bufferPairs.PushBack(buffers[i]);
        bufferPairs.PushBack(static_cast<uint32_t>(bufferBindPoints[i]));
    }
    m_Writer.UpdateComputeResources(std::max(textureCount, 0), texturePairs.Data(), std::max(samplerCount, 0),
                                    samplers, std::max(bufferCount, 0), bufferPairs.Data(), 0, nullptr);
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgramHandle program, int threadsX, int threadsY, int threadsZ)
{
    auto* cell = reinterpret_cast<ComputeProgramCell*>(program);
    // An empty handle has no cell to read, so nothing is dispatched.
    if (!cell)
        return;
    if (!Streaming())
        m_RealDevice->DispatchComputeProgram(*cell, threadsX, threadsY, threadsZ);
    else
        m_Writer.DispatchComputeProgram(cell, threadsX, threadsY, threadsZ);
}

void GfxDeviceClient::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (!Streaming())
        m_RealDevice->DrawNullGeometry(topology, vertexCount, instanceCount);
    else
        m_Writer.DrawNullGeometry(topology, vertexCount, instanceCount);
}

void GfxDeviceClient::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, int argsOffset)
{
    if (!Streaming())
        m_RealDevice->DrawNullGeometryIndirect(topology, argsBuffer, argsOffset);
    else
        m_Writer.DrawNullGeometryIndirect(topology, argsBuffer, argsOffset);
}

void GfxDeviceClient::SetStereoTarget(int eye)
{
    if (!Streaming())
        m_RealDevice->SetStereoTarget(eye);
    else
        m_Writer.SetStereoTarget(eye);
}

int GfxDeviceClient::AfterCameraRendered(int cameraValue)
{
    if (!Streaming())
        return m_RealDevice->AfterCameraRendered(cameraValue);
    // The device's answer would come from the worker later, and this thread does not wait for it;
    // the streamed form returns 0.
    m_Writer.AfterCameraRendered(cameraValue);
    return 0;
}

// ---- display lists ----

bool GfxDeviceClient::BeginRecording()
{
    // Recordings can be nested as far as m_RecordingLevels allows. Beyond that, false is returned
    // and nothing has changed.
    if (m_RecordingDepth >= m_RecordingLevels)
        return false;
    // The stage flags are copied out before the context changes and then put into the new one. The
    // recording thus starts with the shader stages that are active around it, and IsShaderActive
    // gives the same answer as before.
    const uint8_t* previous = m_CurrentContext->stageActive;
    uint8_t stages[kShaderTypeCount];
    std::memcpy(stages, previous, sizeof(stages));
    ++m_RecordingDepth;
    m_IsRecording = true;
    SetCurrentContext(m_RecordingDepth);
    std::memcpy(m_CurrentContext->stageActive, stages, sizeof(stages));
    // Starts out false although stage flags were taken over, so that it tells whether the
    // recording itself sets shaders.
    m_CurrentContext->shadersSet = false;
    // While recording, commands must reach the stream even in a client that is not threaded or
    // while this thread owns the device.
    m_RecordToStream = true;
    return true;
}

bool GfxDeviceClient::EndRecording(ThreadedDisplayList** outList)
{
    if (outList)
        *outList = nullptr;
    // With no recording open there is nothing to end: the result is false and *outList is null.
    if (m_RecordingDepth <= 0)
        return false;
    ClientDeviceContext& context = *m_CurrentContext;
    m_Writer.EndDisplayList();
    // The list is built from the stream's storage and the context while both are still filled; the
    // reset below empties them.
    auto* list = new ThreadedDisplayList(*this, context.stream.GetStorage(), context.stream.GetCurrentSize(), context);
    // Read before Reset() clears it; the decision on keeping the list is made further down.
    const bool createdResources = context.createdResources;
    context.Reset();
    --m_RecordingDepth;
    m_IsRecording = m_RecordingDepth != 0;
    // Back at depth 0 the former way of working returns: an unthreaded client calls the device
    // directly, a threaded one writes commands, and a threaded one that owns the device calls
    // directly. An outer recording keeps writing to its stream.
    m_RecordToStream = m_RecordingDepth != 0 || (m_Threaded && m_OwnershipDepth == 0);
    SetCurrentContext(m_RecordingDepth);
    // So far the commands have been recorded but not carried out, so the list is called once here.
    // The context was switched back first, so the call goes to the outer recording, the main
    // stream or the device, and not into the recording that has just ended.
    list->Call();
    // A list that created resources cannot be called again, so it is released and false is
    // returned. Its commands have been played once all the same, so a caller must not take false
    // to mean that nothing was drawn.
    if (createdResources)
    {
        list->Release();
        return false;
    }
    // The caller takes over the list and must release it. Without a place to put it, the list is
    // released here.
    if (outList)
        *outList = list;
    else
        list->Release();
    return true;
}

// Changes this thread's copy alone and sends nothing, unlike DisableFog. It is for cases where the
// command that changes the fog has already been dealt with and just the mirror has to follow.
// MirrorFogParams and MirrorStageActive work in the same way.
void GfxDeviceClient::MirrorFogDisabled()
{
    m_FogParams.mode = 0;
}

void GfxDeviceClient::MirrorFogParams(const GfxFogParams& fog)
{
    m_FogParams = fog;
}

void GfxDeviceClient::MirrorStageActive(const uint8_t stageActive[kShaderTypeCount])
{
    // Writes to the current context, so inside a recording the flags of that recording are changed
    // and those of the main stream stay as they were.
    std::memcpy(m_CurrentContext->stageActive, stageActive, kShaderTypeCount);
}
