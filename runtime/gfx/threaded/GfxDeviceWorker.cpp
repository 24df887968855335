/*
 * Runs a recorded stream of graphics commands against the real device, usually on a thread of its
 * own. Startup creates the device and, in threaded mode, gives its context to that thread, which
 * executes one command after another until a quit command arrives. A command is an id followed by
 * its arguments, read in exactly the order the sender wrote them, with large payloads taken in
 * place or gathered in a shared scratch buffer. Results go back through pointers in the command or
 * through the stream itself. The two sides meet at a reply semaphore, two present semaphores and a
 * fence counter.
 */
#include "runtime/gfx/threaded/GfxDeviceWorker.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/TextureStage.h"
#include "runtime/gfx/threaded/GfxCommandStream.h"
#include "runtime/player/DisplayHooks.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace
{
// Shared by every worker in the process and used for diagnostics. Relaxed ordering is enough
// because no other data is published through it.
std::atomic<int> g_LastCommand{0};

// Rounds up to a multiple of four, the spacing of aligned items in the stream: 5 gives 8, while 8
// and 0 stay as they are.
uint32_t AlignUp4(uint32_t value)
{
    return (value + 3u) & ~3u;
}

// The cast has no runtime check, so whatever the creator function returns in Startup has to derive
// from GfxThreadableDevice.
GfxThreadableDevice& Threadable(GfxDevice& device)
{
    // Every real device derives from the threadable base.
    return static_cast<GfxThreadableDevice&>(device);
}

// Commands carry the address of a cell because the real VBO exists only once VBO_Create has run on
// this side and filled the cell. A null cell and an unfilled one both come out as null, so callers
// need a single test.
VBO* RealVBO(RealVBOCell* cell)
{
    return cell ? cell->real : nullptr;
}

// Bytes of the capability record the recording device copies back: from the first
// field after the five strings to the end of the record, at most 288.
uint32_t CapsReplyOffset(const GraphicsCaps& caps)
{
    // The ReadCapabilities command uses this distance both as the start of the reply and,
    // subtracted from the record's size, as the limit on its length. Moving shaderLevel within the
    // record changes both, and the receiving side has to copy to the same place.
    return static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(&caps.shaderLevel) -
                                 reinterpret_cast<const uint8_t*>(&caps));
}
} // namespace

// One set of hooks serves all workers. It is returned by reference so that display-list code can
// install its functions; while a hook is null, RunCommand reports its command as not handled.
GfxDeviceWorker::DisplayListHooks& GfxDeviceWorker::GetDisplayListHooks()
{
    // A function-local static is constructed on first use, and the language makes that
    // construction thread-safe, so installing hooks does not depend on the order in which other
    // globals are initialised.
    static DisplayListHooks hooks;
    return hooks;
}

// The id is stored when a command begins, so this may name one that is still running. With several
// workers it is whichever of them stored last.
int GfxDeviceWorker::GetLastCommand()
{
    return g_LastCommand.load(std::memory_order_relaxed);
}

// The stream is borrowed, not owned: the destructor leaves it alone, so it has to outlive the
// worker thread. Both reader pointers start on it.
GfxDeviceWorker::GfxDeviceWorker(int maxDepth, ThreadedRingBuffer* mainStream)
    : m_MaxDepth(maxDepth), m_CurrentReader(mainStream), m_MainReader(mainStream), m_Creator(&CreateRealGfxDevice)
{
    m_Stats.ResetCounters();
    // A negative depth counts as zero. Arrays of length zero are legal to allocate and to delete,
    // so the destructor needs no special case.
    const int levels = std::max(maxDepth, 0);
    m_ListReaders = new ThreadedRingBuffer[levels];
    // The trailing parentheses set the pointers to null; without them the entries would start with
    // indeterminate values.
    m_ListStack = new ThreadedDisplayList*[levels]();
    // Semaphore 1 starts with one post, so the first WaitForPresent on an odd index returns at
    // once, while an even index waits for a real post.
    m_PresentSemaphores[1].Signal();
}

// The thread is joined before anything is freed because it uses the device, the readers and the
// scratch buffer. Nothing here sets m_Quit, so the quit command must already have been sent, or
// the thread would stay in its loop and the join would not finish.
GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread)
    {
        m_Thread->Join(true);
        delete m_Thread;
        m_Thread = nullptr;
    }
    // The thread running the destructor takes over the role of render thread before it touches the
    // device, as ThreadEntry does for the worker.
    RecordRenderThread();
    if (m_RealDevice)
    {
        // The context comes back to this thread, which destroys the device's objects.
        if (!m_OwnsContext.load(std::memory_order_acquire))
            m_RealDevice->AcquireThreadOwnership();
        // A device still registered as the render thread's device is destroyed through that
        // registration, otherwise it is deleted directly. Just one of the two paths may run, or
        // the device would be destroyed twice.
        if (RenderThreadGfxDevicePtr() == m_RealDevice)
            DestroyRenderThreadGfxDevice();
        else
            delete m_RealDevice;
        // The global pointer is cleared as well, so later callers do not find a device that is
        // gone.
        SetRenderThreadGfxDevice(nullptr);
        m_RealDevice = nullptr;
    }
    delete[] m_ListReaders;
    delete[] m_ListStack;
    ReleaseSkinningBatch();
}

// Returns null if the device cannot be created; no thread is started then and m_RealDevice keeps
// its value. With a threadedMode other than 1 the device is created and registered, but the
// calling thread keeps the context. The returned device stays owned by this worker, whose
// destructor destroys it.
GfxDevice* GfxDeviceWorker::Startup(int deviceType, int threadedMode, int deviceFlag)
{
    (void)deviceFlag; // real-device creation takes no flag here
    GfxDevice* device = m_Creator ? m_Creator(deviceType) : nullptr;
    if (!device)
        return nullptr;
    // Set before the thread starts, because ThreadEntry dereferences it straight away.
    m_RealDevice = device;
    SetRenderThreadGfxDevice(device);
    if (threadedMode == 1)
    {
        m_Thread = new Thread();
        m_Thread->SetName("VantaGfxDeviceWorker");
        // The context has to be let go here before the new thread asks for it, since a graphics
        // context can be current on only one thread at a time.
        device->ReleaseThreadOwnership();
        m_Thread->Start(&ThreadEntry, this, 0, -1);
        m_Thread->ChangePriority(kNormalPriority);
        // No device of type 2 presents through this worker: its first frame must not wait.
        if (deviceType == 2)
            SignalPresent(0);
    }
    return device;
}

// Takes the context, announces that it has it, then runs commands until one sets m_Quit. The
// current reader is fetched again for each command, so a command that switches the stream takes
// effect from the next one on.
int GfxDeviceWorker::ThreadEntry(void* data)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(data);
    // The real device's present here only counts the frame: the shell presents from
    // the main thread, which owns the compositor.
    SetShellPresentAllowedOnThisThread(false);
    worker.m_RealDevice->AcquireThreadOwnership();
    // Stored after the context has been taken. The release order pairs with the acquire load in
    // the destructor, so a thread that sees true also sees the effects of taking the context.
    worker.m_OwnsContext.store(true, std::memory_order_release);
    RecordRenderThread();
    Threadable(*worker.m_RealDevice).OnDeviceCreated(1);
    // m_Quit is set by the quit command on this same thread, so the test comes right after that
    // command and nothing behind it in the stream is run.
    while (!worker.m_Quit)
        worker.RunCommand(*worker.m_CurrentReader);
    // The context leaves with the thread; the destructor takes it back.
    worker.m_RealDevice->ReleaseThreadOwnership();
    // Cleared only after the context has been let go, so whoever reads false may take the context
    // without competing with this thread.
    worker.m_OwnsContext.store(false, std::memory_order_release);
    return 0;
}

// A semaphore remembers posts, so a reply posted before the sender starts to wait is not lost.
// Each post must match exactly one WaitForReply: one too many or too few would make later waits
// return for the wrong command.
void GfxDeviceWorker::SignalReply()
{
    m_ReplySemaphore.Signal();
}

// Meant for the sending side, after it has queued a command that replies. Values the worker wrote
// before its post are visible once this returns. On the worker thread it would block for good,
// since that thread is the one that posts.
void GfxDeviceWorker::WaitForReply()
{
    m_ReplySemaphore.WaitForSignal();
}

// The lowest bit of the index picks the semaphore, so consecutive frames alternate: 6 uses
// semaphore 0 and 7 uses semaphore 1.
void GfxDeviceWorker::SignalPresent(int index)
{
    m_PresentSemaphores[index & 1].Signal();
}

// Uses up one post of the semaphore chosen by the lowest bit. Index 0 is fed by the PresentFrame
// command when flag bit 1 is set, and index 1 begins with the post made in the constructor.
void GfxDeviceWorker::WaitForPresent(int index)
{
    m_PresentSemaphores[index & 1].WaitForSignal();
}

// Fence n has passed once n InsertCPUFence commands have run. With fence 5 and a count of 3 the
// difference is 2, so this sleeps and looks again; at 5 it is 0 and the call returns. For fence
// 0x80000000 and count 0x7FFFFFFF the difference is 1, so it still waits where a plain signed
// comparison would not. The two numbers must stay within half the 32-bit range of each other. The
// acquire load makes work done before the fence visible to the caller.
void GfxDeviceWorker::WaitOnCPUFence(int fence)
{
    // Signed difference: the numbering may wrap.
    while (static_cast<int>(static_cast<uint32_t>(fence) -
                            static_cast<uint32_t>(m_FencesPassed.load(std::memory_order_acquire))) > 0)
        Thread::Sleep(0.001);
}

// Gives the counters as of the last SynchronizeStats command, not the live ones, which the worker
// changes without a lock. The mutex keeps that command from replacing the copy halfway through.
void GfxDeviceWorker::GetStats(GfxDeviceStats& out)
{
    MutexLock lock(m_StatsMutex);
    out.CopyCountersFrom(m_Stats);
}

// Returns a pointer into the stream's own storage and moves the position past the item, without
// copying. In ring mode the pointer holds only until the next ReleaseReads, and a later ReadItem
// that has to wait makes that call itself. So a caller that reads more items must copy this one
// first. At position 6 with size 8, an aligned item covers 8 to 16 and an unaligned one 6 to 14.
const uint8_t* GfxDeviceWorker::ReadItem(ThreadedRingBuffer& reader, uint32_t size, bool aligned)
{
    ThreadedRingBuffer::PositionRecord& record = reader.GetReader();
    uint32_t start = aligned ? AlignUp4(record.position) : record.position;
    uint32_t end = start + size;
    // The limit marks how far the writer is known to have got, so the common case needs no
    // synchronisation at all.
    if (end > record.limit)
    {
        // Hand back what was read before waiting: the writer may need that space to
        // write what this reader waits for.
        if (reader.GetMode() == ThreadedRingBuffer::kModeRing)
            reader.ReleaseReads();
        reader.WaitForReadData(start, end);
    }
    // Advanced only after the wait, when the bytes are really there.
    record.position = end;
    return reader.GetStorage() + start;
}

// Blocks of up to half the buffer are read in place; larger ones arrive in chunks and are joined
// in m_Scratch, because a block bigger than the ring could not lie in it in one piece. With a
// buffer of 1024 bytes, 512 is read in place and 513 is chunked. Inside a display list, at depth 1
// or more, the block is read in place whatever its size. The sender must lay the data out to match
// the branch taken here.
const uint8_t* GfxDeviceWorker::ReadDataBlock(ThreadedRingBuffer& reader, uint32_t size)
{
    if ((reader.GetCurrentSize() >> 1) >= size || m_Depth >= 1)
    {
        // Gives back the arguments read so far to make room for the block. Callers must therefore
        // hold their arguments in locals, not as pointers into the stream.
        if (reader.GetMode() == ThreadedRingBuffer::kModeRing)
            reader.ReleaseReads();
        return ReadItem(reader, AlignUp4(size));
    }
    // The result then lives in m_Scratch and is overwritten by the next use of that buffer, so the
    // device has to consume it before another block is read.
    m_Scratch.ResizeUninitialized(size);
    reader.ReadData(m_Scratch.Data(), size, kGfxStreamAlignment, kGfxStreamChunkSize);
    return m_Scratch.Data();
}

// Sends data back through the ring: the sender reserves areas in the stream and this fills them.
// With a capacity of 64 and 150 bytes to send, the blocks hold 64, 64 and 22, and the short one
// ends the reply. With 128 bytes they hold 64, 64 and 0, since a full block means that more may
// follow.
void GfxDeviceWorker::WriteReplyData(ThreadedRingBuffer& reader, const void* source, uint32_t maximum)
{
    // Blocks of at most `capacity` bytes; after a full block the writer reserves another.
    const uint32_t capacity = Read<uint32_t>(reader);
    const uint8_t* from = static_cast<const uint8_t*>(source);
    uint32_t remaining = maximum;
    for (;;)
    {
        const uint32_t n = std::min(capacity, remaining);
        // Each area is a four-byte count followed by room for the full capacity, whatever amount
        // is used: a capacity of 10 takes 14 bytes, rounded to 16. The const is cast away because
        // the bytes belong to the reading side until they are released.
        uint8_t* area = const_cast<uint8_t*>(ReadItem(reader, AlignUp4(capacity + 4u)));
        if (n >= 1)
            std::memcpy(area + 4, from, n);
        // The count is written after the bytes and atomically, so a sender that sees it through an
        // acquiring load also sees the data it counts.
        std::atomic_ref<int32_t>(*reinterpret_cast<int32_t*>(area)).store(static_cast<int32_t>(n),
                                                                          std::memory_order_seq_cst);
        // The area goes back to the writer only once it is filled, as released space may be
        // reused.
        reader.ReleaseReads();
        // A capacity of zero has to end the loop here, because n would equal it in every round.
        if (capacity == 0 || n != capacity)
            return;
        from += n;
        remaining -= n;
    }
}

// Frees the output buffer of each record and unmaps each stream that was mapped for the batch.
// Jobs write into those mappings and read those records, so none may still be running. Called on
// an empty batch it does nothing, which lets BeginSkinning use it to clear leftovers of a batch
// that was not ended.
void GfxDeviceWorker::ReleaseSkinningBatch()
{
    for (SkinningJob& job : m_SkinningJobs)
        SkinningJob::FreeOutputBuffer(job);
    m_SkinningJobs.Clear();
    for (VBO* vbo : m_SkinningTargets)
        vbo->UnmapVertexStream(0);
    m_SkinningTargets.Clear();
}

// Handles a batch made of one begin, a number of meshes and one end. The begin command announces
// the mesh count, each mesh maps its target and becomes a job, and the end waits for the jobs
// before it unmaps the targets. Target streams therefore stay mapped from their mesh command until
// the end of the batch.
void GfxDeviceWorker::RunSkinningCommand(uint32_t id, ThreadedRingBuffer& reader)
{
    JobScheduler* scheduler = GetJobScheduler();
    if (id == kGfxCmd_BeginSkinning)
    {
        const int count = Read<int32_t>(reader);
        ReleaseSkinningBatch();
        // Group -1 means that no jobs are scheduled: without a scheduler, or with a count of zero
        // or less, the meshes are skinned directly on this thread.
        m_SkinningGroup = scheduler && count > 0 ? scheduler->ReserveGroup(count) : -1;
        // The records are the jobs' data: the array must not move while jobs run.
        m_SkinningJobs.Reserve(static_cast<uint32_t>(std::max(count, 0)));
        return;
    }
    if (id == kGfxCmd_SkinMesh)
    {
        const SkinningJob job = Read<SkinningJob>(reader);
        RealVBOCell* cell = Read<RealVBOCell*>(reader);
        // Job and cell are local copies by now, so the stream space can go back before mapping and
        // skinning, which may take long.
        reader.ReleaseReads();
        // After a begin that left room for two records, the third mesh comes here. Adding it to
        // the array would make the array grow and move records that running jobs still point to.
        if (m_SkinningJobs.Size() >= m_SkinningJobs.Capacity())
        {
            // More meshes than the batch announced: skin this one now.
            SkinningJob single = job;
            VBO* vbo = RealVBO(cell);
            VertexStreamData mapped;
            if (vbo && vbo->MapVertexStream(mapped, 0))
            {
                // An empty stream maps with no bytes: there is nothing to skin into.
                if (mapped.buffer)
                {
                    single.destination = mapped.buffer;
                    SkinningJob::Run(&single);
                }
                vbo->UnmapVertexStream(0);
            }
            // The output buffer came with the command, so it is freed even if the target could not
            // be mapped.
            SkinningJob::FreeOutputBuffer(single);
            return;
        }
        // Added before the mapping is tried, so that the batch's clean-up frees the output buffer
        // even when no job is made from the record.
        SkinningJob* record = m_SkinningJobs.EmplaceBack(job);
        VBO* vbo = RealVBO(cell);
        VertexStreamData mapped;
        if (!vbo || !vbo->MapVertexStream(mapped, 0))
            return; // the record stays without a job
        if (!mapped.buffer)
        {
            // An empty stream maps with no bytes: the record stays without a job.
            vbo->UnmapVertexStream(0);
            return;
        }
        // Has to be set before AddJob, since a job may start on another thread at once.
        record->destination = mapped.buffer;
        // Skins on this thread when there is no group or the scheduler refuses the job, so a
        // mapped target is filled in either case.
        if (m_SkinningGroup < 0 || !scheduler || !scheduler->AddJob(m_SkinningGroup, &SkinningJob::Run, record))
            SkinningJob::Run(record);
        // Remembered instead of unmapped here, because the job may still be writing into the
        // mapping.
        m_SkinningTargets.PushBack(vbo);
        return;
    }
    // End of the batch.
    if (m_SkinningGroup >= 0 && scheduler)
        scheduler->CompleteGroup(m_SkinningGroup);
    m_SkinningGroup = -1;
    // Comes after CompleteGroup, which waits for the jobs; unmapping any earlier would take the
    // memory away from under them.
    ReleaseSkinningBatch();
}

// Copies vertices and indices from the stream straight into a chunk of the dynamic VBO, without
// the scratch buffer. Four vertices with a stride of 24 and six indices make a payload of 96 bytes
// and one of 12. If no chunk is granted, both payloads are still read, with no destination, so
// that the next command is found where it should be.
void GfxDeviceWorker::RunDynamicChunk(ThreadedRingBuffer& reader)
{
    const uint32_t channelMask = Read<uint32_t>(reader);
    const uint32_t stride = Read<uint32_t>(reader);
    const uint32_t vertexCount = Read<uint32_t>(reader);
    const uint32_t indexCount = Read<uint32_t>(reader);
    const DynamicPrimitiveType renderMode = static_cast<DynamicPrimitiveType>(Read<int32_t>(reader));
    DynamicVBO& vbo = m_RealDevice->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // No index pointer is requested for an index count of zero, which marks the chunk as not
    // indexed.
    const bool granted = vbo.GetChunk(channelMask, vertexCount, indexCount, renderMode, &vertices,
                                      indexCount != 0 ? &indices : nullptr);
    if (!granted)
        vertices = indices = nullptr;
    // The header is in locals by now; handing its space back leaves the writer more room for the
    // vertex data it may still be writing.
    reader.ReleaseReads();
    reader.ReadData(vertices, vertexCount * stride, kGfxStreamAlignment, kGfxStreamChunkSize);
    // The index payload is a separate block, present only for a count above zero. Reading one that
    // was not sent would swallow the following command.
    if (indexCount != 0)
        reader.ReadData(indices, indexCount * 2u, kGfxStreamAlignment, kGfxStreamChunkSize);
    // Only a granted chunk may be released. The counts are the ones requested, as the whole chunk
    // has been filled.
    if (granted)
        vbo.ReleaseChunk(vertexCount, indexCount);
    reader.ReleaseReads();
}

// The command's payload is the new content of one vertex stream: the real stream is mapped, filled
// from the command stream and unmapped again. On each path the full payload is consumed, whether
// or not there is a VBO to receive it.
void GfxDeviceWorker::RunVertexStreamUpload(ThreadedRingBuffer& reader)
{
    reader.ReleaseReads();
    RealVBOCell* cell = Read<RealVBOCell*>(reader);
    const uint32_t stream = Read<uint32_t>(reader);
    const uint32_t size = Read<uint32_t>(reader);
    VBO* vbo = RealVBO(cell);
    // A stream index outside the VBO's range or a device that is not in a valid state skips the
    // mapping and leads to the discard at the end.
    if (vbo && stream < static_cast<uint32_t>(kMaxVertexStreams) && m_RealDevice->IsValidState())
    {
        VertexStreamData mapped;
        if (vbo->MapVertexStream(mapped, stream))
        {
            reader.ReleaseReads();
            reader.ReadData(mapped.buffer, size, kGfxStreamAlignment, kGfxStreamChunkSize);
            if (mapped.buffer)
                vbo->UnmapVertexStream(stream);
            return;
        }
        ErrorString("Failed to map vertex stream!");
    }
    // The payload follows the header in any case. Left unread, its first bytes would be taken for
    // the id of the next command.
    reader.ReleaseReads();
    reader.ReadData(nullptr, size, kGfxStreamAlignment, kGfxStreamChunkSize);
}

// Executes exactly one command. The stream holds no lengths to skip by, so each case must read
// precisely the items its sender wrote, in the same order and types, even when a null object means
// there is nothing to do with them. A case that reads too little or too much makes every later id
// wrong.
void GfxDeviceWorker::RunCommand(ThreadedRingBuffer& reader)
{
    GfxDevice& device = *m_RealDevice;
    const uint32_t id = Read<uint32_t>(reader);
    // The id becomes the last command before anything is answered.
    const int previous = g_LastCommand.exchange(static_cast<int>(id), std::memory_order_relaxed);
    // Reads one item per variable from left to right, each in that variable's own type. The order
    // of names at a call is therefore the order in the stream, which can differ from the order of
    // the device method's parameters.
    auto words = [&](auto&... out) { ((out = Read<std::remove_reference_t<decltype(out)>>(reader)), ...); };
    // Points at 16 floats in the stream itself. That is fine when the device call follows at once;
    // cases that go on reading copy the 64 bytes first.
    auto matrix = [&]() { return reinterpret_cast<const float*>(ReadItem(reader, 64)); };
    // Returns the space read so far to the writer. Cases that do not call it leave that to a later
    // release, at the latest the one ReadItem makes before it waits.
    auto release = [&]() { reader.ReleaseReads(); };
    bool handled = true;
    switch (id)
    {
        case kGfxCmd_InvalidateState: device.InvalidateState(); break;
        case kGfxCmd_SetDeviceOption: device.SetDeviceOption(Read<int32_t>(reader)); break;
        case kGfxCmd_Clear:
        {
            const uint32_t flags = Read<uint32_t>(reader);
            float color[4];
            // Copied because the two reads after it may have to wait, which hands the stream space
            // back to the writer.
            std::memcpy(color, ReadItem(reader, 16), 16);
            float depth;
            int32_t stencil;
            words(depth, stencil);
            device.Clear(flags, color, depth, stencil);
            release();
            break;
        }
        case kGfxCmd_SetUserBackfaceMode: device.SetUserBackfaceMode(Read<uint32_t>(reader) != 0); break;
        case kGfxCmd_SetInvertProjectionMatrix: device.SetInvertProjectionMatrix(Read<uint32_t>(reader) != 0); break;
        case kGfxCmd_CreateBlendState:
        {
            // The sender made this object and goes on without waiting; only the real state is
            // filled in here. Later commands that use it run on this thread after this one, so
            // they find realState set without a lock. The other state and surface creations work
            // the same way.
            auto* state = Read<ClientDeviceBlendState*>(reader);
            state->realState = device.CreateBlendState(state->sourceState);
            release();
            break;
        }
        case kGfxCmd_CreateDepthState:
        {
            auto* state = Read<ClientDeviceDepthState*>(reader);
            state->realState = device.CreateDepthState(state->sourceState);
            release();
            break;
        }
        case kGfxCmd_CreateStencilState:
        {
            auto* state = Read<ClientDeviceStencilState*>(reader);
            state->realState = device.CreateStencilState(state->sourceState);
            release();
            break;
        }
        case kGfxCmd_CreateRasterState:
        {
            auto* state = Read<ClientDeviceRasterState*>(reader);
            state->realState = device.CreateRasterState(state->sourceState);
            release();
            break;
        }
        case kGfxCmd_SetBlendState:
        {
            // A null client state is allowed and is passed on as a null device state. realState is
            // looked up now, when an earlier create command has already filled it.
            auto* state = Read<const ClientDeviceBlendState*>(reader);
            const float alphaRef = Read<float>(reader);
            device.SetBlendState(state ? state->realState : nullptr, alphaRef);
            break;
        }
        case kGfxCmd_SetDepthState:
        {
            auto* state = Read<const ClientDeviceDepthState*>(reader);
            device.SetDepthState(state ? state->realState : nullptr);
            break;
        }
        case kGfxCmd_SetStencilState:
        {
            auto* state = Read<const ClientDeviceStencilState*>(reader);
            const int32_t stencilRef = Read<int32_t>(reader);
            device.SetStencilState(state ? state->realState : nullptr, stencilRef);
            break;
        }
        case kGfxCmd_SetRasterState:
        {
            auto* state = Read<const ClientDeviceRasterState*>(reader);
            device.SetRasterState(state ? state->realState : nullptr);
            break;
        }
        case kGfxCmd_SetSRGBWrite: device.SetSRGBWrite(Read<uint32_t>(reader) != 0); break;
        case kGfxCmd_SetWireframe: device.SetWireframe(Read<uint32_t>(reader) != 0); break;
        case kGfxCmd_SetWorldMatrix: device.SetWorldMatrix(matrix()); break;
        case kGfxCmd_SetViewMatrix: device.SetViewMatrix(matrix()); break;
        case kGfxCmd_SetProjectionMatrix: device.SetProjectionMatrix(matrix()); break;
        case kGfxCmd_SetBuiltinScale: device.SetBuiltinScale(Read<float>(reader)); break;
        case kGfxCmd_SetNormalizationBackface:
        {
            int32_t mode;
            uint32_t backface;
            words(mode, backface);
            // Only the lowest byte carries the flag: 0x01 is true and 0x100 is false.
            device.SetNormalizationBackface(mode, (backface & 0xFFu) != 0);
            break;
        }
        case kGfxCmd_SetFFLighting:
        {
            uint32_t flags;
            int32_t colorMaterial;
            words(flags, colorMaterial);
            // Two flags share one word, the first in bits 0 to 7 and the second in bits 8 to 15. A
            // value of 0x0100 therefore means false, then true.
            device.SetFFLighting((flags & 0xFFu) != 0, (flags & 0xFF00u) != 0, colorMaterial);
            break;
        }
        case kGfxCmd_SetMaterial:
        {
            float colors[4][4];
            for (auto& c : colors)
                std::memcpy(c, ReadItem(reader, 16), 16);
            device.SetMaterial(colors[0], colors[1], colors[2], colors[3], Read<float>(reader));
            break;
        }
        case kGfxCmd_SetColor:
        {
            float color[4];
            std::memcpy(color, ReadItem(reader, 16), 16);
            device.SetColor(color);
            break;
        }
        case kGfxCmd_SetViewport:
        case kGfxCmd_SetScissorRect:
        {
            int32_t x, y, w, h;
            words(x, y, w, h);
            if (id == kGfxCmd_SetViewport)
                device.SetViewport(x, y, w, h);
            else
                device.SetScissorRect(x, y, w, h);
            break;
        }
        case kGfxCmd_DisableScissor: device.DisableScissor(); break;
        case kGfxCmd_CreateTextureCombiners:
        {
            // The stages are read from the sender's object while the command runs, so that object
            // must stay alive until a delete command for it has been executed.
            auto* combiners = Read<ClientDeviceTextureCombiners*>(reader);
            int32_t count;
            uint32_t flags;
            words(count, flags);
            combiners->realHandle = device.CreateTextureCombiners(count, combiners->stages, nullptr,
                                                                  (flags & 0xFFu) != 0, (flags & 0xFF00u) != 0);
            break;
        }
        case kGfxCmd_DeleteTextureCombiners:
        {
            auto* combiners = Read<ClientDeviceTextureCombiners*>(reader);
            if (combiners)
            {
                // The client object is destroyed here, not by the sender, because commands queued
                // earlier may still refer to it. The real handle is read out of it first.
                device.DeleteTextureCombiners(combiners->realHandle);
                DestroyClientTextureCombiners(combiners);
            }
            break;
        }
        case kGfxCmd_SetTextureCombiners:
        {
            auto* combiners = Read<const ClientDeviceTextureCombiners*>(reader);
            // This count comes from the client object and not from the stream, so it has to equal
            // the number of entries the sender wrote. A negative count is treated as zero.
            const uint32_t count = static_cast<uint32_t>(std::max(combiners->count, 0));
            // Sized once for both parts, the bindings first and 16 bytes of colour per entry
            // behind them; resizing between the copies could move the first part. Both parts are
            // read even if there is no real handle, to keep the stream in step.
            m_Scratch.ResizeUninitialized(count * static_cast<uint32_t>(sizeof(TextureBinding) + 16));
            std::memcpy(m_Scratch.Data(), ReadItem(reader, count * static_cast<uint32_t>(sizeof(TextureBinding))),
                        count * sizeof(TextureBinding));
            uint8_t* colors = m_Scratch.Data() + count * sizeof(TextureBinding);
            std::memcpy(colors, ReadItem(reader, count * 16u), count * 16u);
            if (combiners->realHandle)
                Threadable(device).SetTexturesThreadable(combiners->realHandle,
                                                         reinterpret_cast<const TextureBinding*>(m_Scratch.Data()),
                                                         reinterpret_cast<const float*>(colors));
            break;
        }
        case kGfxCmd_SetTexture:
        {
            int32_t type, unit, samplerUnit, dim;
            uint32_t texture;
            float mipBias;
            words(type, unit, samplerUnit, texture, dim, mipBias);
            device.SetTexture(ShaderType(type), unit, samplerUnit, texture, TextureDimension(dim), mipBias);
            break;
        }
        case kGfxCmd_SetTextureParams:
        {
            uint32_t texture, mipFlag;
            int32_t dim, filter, wrap, aniso, colorSpace;
            words(texture, dim, filter, wrap, aniso, mipFlag, colorSpace);
            device.SetTextureParams(texture, TextureDimension(dim), FilterMode(filter), TextureWrapMode(wrap), aniso,
                                    (mipFlag & 0xFFu) != 0, TextureColorSpace(colorSpace));
            release();
            break;
        }
        case kGfxCmd_SetTextureTransform:
        {
            int32_t unit, dim, texGen;
            uint32_t identity;
            words(unit, dim, texGen, identity);
            device.SetTextureTransform(unit, TextureDimension(dim), TexGenMode(texGen), (identity & 0xFFu) != 0,
                                       matrix());
            break;
        }
        case kGfxCmd_SetTextureName:
        {
            uint32_t texture, length;
            words(texture, length);
            // The text is read without alignment and need not end in a zero, so strnlen limits the
            // search to the given length. Five bytes at position 100 end at 105, and the next
            // aligned item starts at 108.
            const char* text = reinterpret_cast<const char*>(ReadItem(reader, length, false));
            std::string name(text, length != 0 ? strnlen(text, length) : 0);
            device.SetTextureName(texture, name.c_str());
            break;
        }
        case kGfxCmd_SetMaterialProperties:
        {
            uint32_t n, m;
            words(n, m);
            // The block is filled with copies of both arrays and lives only for this case, so the
            // device must be done with it when the call returns.
            MaterialPropertyBlock block;
            block.properties.ResizeUninitialized(n);
            std::memcpy(block.properties.Data(), ReadItem(reader, n * static_cast<uint32_t>(sizeof(PropertyBlockEntry))),
                        n * sizeof(PropertyBlockEntry));
            block.values.ResizeUninitialized(m);
            std::memcpy(block.values.Data(), ReadItem(reader, m * 4u), m * 4u);
            device.SetMaterialProperties(block);
            break;
        }
        case kGfxCmd_CreateGpuProgram:
        {
            // These pointers lead into the sender's memory, which stays valid because the sender
            // waits for the reply. A null source is compiled as an empty string.
            auto* source = Read<const char*>(reader);
            auto* output = Read<CreateGpuProgramOutput*>(reader);
            auto* reply = Read<GpuProgram**>(reader);
            GpuProgram* program = device.CreateGpuProgram(std::string(source ? source : ""), *output);
            *reply = program; // the post below publishes it to the waiting sender
            SignalReply();
            release();
            break;
        }
        case kGfxCmd_SetShaders:
        {
            // The stream holds one program, one parameter list and one size for each shader type,
            // then the value buffers of those types whose size is above zero.
            GpuProgram* programs[kShaderTypeCount];
            const GpuProgramParamList* params[kShaderTypeCount];
            uint32_t sizes[kShaderTypeCount];
            for (auto& p : programs)
                p = Read<GpuProgram*>(reader);
            for (auto& p : params)
                p = Read<const GpuProgramParamList*>(reader);
            uint32_t total = 0;
            for (auto& s : sizes)
            {
                s = Read<uint32_t>(reader);
                total += s;
            }
            // The value buffers follow one another unaligned; copied so a wait for the
            // next one cannot let the writer reuse the previous one.
            m_Scratch.ResizeUninitialized(total);
            const uint8_t* values[kShaderTypeCount] = {};
            uint32_t offset = 0;
            for (int i = 0; i < kShaderTypeCount; ++i)
                if (sizes[i] > 0)
                {
                    std::memcpy(m_Scratch.Data() + offset, ReadItem(reader, sizes[i], false), sizes[i]);
                    offset += sizes[i];
                }
            // A second pass sets the pointers. For sizes 16, 0 and 8 they are offset 0, null and
            // offset 16, so a type without values is passed as null.
            offset = 0;
            for (int i = 0; i < kShaderTypeCount; ++i)
                if (sizes[i] > 0)
                {
                    values[i] = m_Scratch.Data() + offset;
                    offset += sizes[i];
                }
            Threadable(device).SetShadersThreadable(programs, params, values);
            break;
        }
        case kGfxCmd_CreateProgramForFogMode:
        {
            auto* variants = Read<GpuProgramVariants*>(reader);
            const int32_t fogMode = Read<int32_t>(reader);
            // A null pointer skips the work but not the reply below, because the sender waits in
            // either case.
            if (variants)
                Threadable(device).CreateProgramForFogMode(*variants, fogMode);
            SignalReply();
            break;
        }
        case kGfxCmd_DestroySubProgram: device.DestroySubProgram(Read<ShaderLang::CompiledSubProgram*>(reader)); break;
        case kGfxCmd_RegisterConstantBuffer:
        {
            int32_t nameID, size;
            words(nameID, size);
            device.RegisterConstantBuffer(nameID, size);
            break;
        }
        case kGfxCmd_DisableLights: device.DisableLights(Read<int32_t>(reader)); break;
        case kGfxCmd_SetLight:
        {
            // Read in a statement of its own because C++ does not fix the order in which function
            // arguments are evaluated; two reads inside one call could swap the index and the
            // light.
            const int32_t index = Read<int32_t>(reader);
            device.SetLight(index, Read<GfxVertexLight>(reader));
            break;
        }
        case kGfxCmd_SetAmbient:
        {
            float color[4];
            std::memcpy(color, ReadItem(reader, 16), 16);
            device.SetAmbient(color);
            break;
        }
        case kGfxCmd_EnableFog: device.EnableFog(Read<GfxFogParams>(reader)); break;
        case kGfxCmd_DisableFog: device.DisableFog(); break;
        case kGfxCmd_BeginSkinning:
        case kGfxCmd_SkinMesh:
        case kGfxCmd_EndSkinning: RunSkinningCommand(id, reader); break;
        case kGfxCmd_BeginStaticBatching:
        {
            const VertexChannelMap channels = Read<VertexChannelMap>(reader);
            device.BeginStaticBatching(channels, GfxPrimitiveType(Read<int32_t>(reader)));
            break;
        }
        case kGfxCmd_StaticBatchMesh:
        {
            int32_t firstVertex, vertexCount;
            words(firstVertex, vertexCount);
            // Only the small record travels in the stream, with a pointer to the indices. The
            // index memory itself must therefore stay alive and unchanged until this command has
            // run.
            const IndexBufferData indices = Read<IndexBufferData>(reader);
            int32_t firstIndexByte, indexCount;
            words(firstIndexByte, indexCount);
            device.StaticBatchMesh(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
            release();
            break;
        }
        case kGfxCmd_EndStaticBatching:
        {
            VBO* vbo = RealVBO(Read<RealVBOCell*>(reader));
            float m[16];
            // Copied out because two more items are read before the device call uses the matrix.
            std::memcpy(m, matrix(), 64);
            int32_t transformType, sourceChannels;
            words(transformType, sourceChannels);
            if (vbo)
                device.EndStaticBatching(*vbo, m, transformType, sourceChannels);
            release();
            break;
        }
        case kGfxCmd_BeginDynamicBatching:
        {
            const VertexChannelMap channels = Read<VertexChannelMap>(reader);
            uint32_t available;
            int32_t maxVertices, maxIndices, topology;
            words(available, maxVertices, maxIndices, topology);
            device.BeginDynamicBatching(channels, available, maxVertices, maxIndices, GfxPrimitiveType(topology));
            break;
        }
        case kGfxCmd_DynamicBatchMesh:
        {
            float m[16];
            std::memcpy(m, matrix(), 64);
            const VertexBufferData vertices = Read<VertexBufferData>(reader);
            int32_t firstVertex, vertexCount;
            words(firstVertex, vertexCount);
            const IndexBufferData indices = Read<IndexBufferData>(reader);
            int32_t firstIndexByte, indexCount;
            words(firstIndexByte, indexCount);
            device.DynamicBatchMesh(m, vertices, firstVertex, vertexCount, indices, firstIndexByte, indexCount);
            release();
            break;
        }
        case kGfxCmd_DynamicBatchSprite:
        {
            float m[16];
            std::memcpy(m, matrix(), 64);
            // The sprite and the indices are passed by address without a reply, so both must
            // outlive the recording of the command.
            auto* sprite = Read<const SpriteRenderData*>(reader);
            const int32_t vertexCount = Read<int32_t>(reader);
            auto* indices = Read<const uint16_t*>(reader);
            int32_t indexCount;
            uint32_t color;
            words(indexCount, color);
            device.DynamicBatchSprite(m, sprite, vertexCount, indices, indexCount, color);
            release();
            break;
        }
        case kGfxCmd_EndDynamicBatching:
            device.EndDynamicBatching(Read<int32_t>(reader));
            release();
            break;
        case kGfxCmd_AddBatchingStats:
        {
            int32_t triangles, vertices, calls;
            words(triangles, vertices, calls);
            device.AddBatchingStats(triangles, vertices, calls);
            release();
            break;
        }
        case kGfxCmd_CreateRenderColorSurface:
        {
            auto* proxy = Read<ClientDeviceRenderSurface*>(reader);
            uint32_t texture, flags;
            int32_t width, height, samples, depth, dim, format;
            words(texture, width, height, samples, depth, dim, format, flags);
            proxy->realSurface = device.CreateRenderColorSurface(texture, width, height, samples, depth,
                                                                 TextureDimension(dim), RenderTextureFormat(format), flags);
            release();
            break;
        }
        case kGfxCmd_CreateRenderDepthSurface:
        {
            auto* proxy = Read<ClientDeviceRenderSurface*>(reader);
            uint32_t texture, flags;
            int32_t width, height, samples, dim, format;
            words(texture, width, height, samples, dim, format, flags);
            proxy->realSurface = device.CreateRenderDepthSurface(texture, width, height, samples,
                                                                 TextureDimension(dim), DepthBufferFormat(format), flags);
            release();
            break;
        }
        case kGfxCmd_DestroyRenderSurface:
        {
            RenderSurfaceHandle surface = Read<RenderSurfaceHandle>(reader);
            // The real surface has to be looked up before the client surface is deleted two lines
            // down. Deleting it here, in stream order, means that earlier commands naming it are
            // finished.
            RenderSurfaceHandle handle = RealSurfaceOf(surface);
            device.DestroyRenderSurface(handle);
            delete AsClientSurface(surface);
            release();
            break;
        }
        case kGfxCmd_DiscardContents:
        {
            RenderSurfaceHandle handle = RealSurfaceOf(Read<RenderSurfaceHandle>(reader));
            device.DiscardContents(handle);
            release();
            break;
        }
        case kGfxCmd_SetRenderTargets:
        case kGfxCmd_SetRenderTargetsWithFlags:
        {
            const RenderTargetSetup targets = Read<RenderTargetSetup>(reader);
            // Only the variant with flags has this word in the stream; reading it for the other
            // one would take the id of the next command.
            const uint32_t flags = id == kGfxCmd_SetRenderTargetsWithFlags ? Read<uint32_t>(reader) : 0u;
            // Keeps the loop inside the four-element arrays whatever the recorded count says.
            const int count = std::clamp(targets.count, 0, 4);
            RenderSurfaceHandle colors[4] = {};
            for (int i = 0; i < count; ++i)
            {
                colors[i] = RealSurfaceOf(targets.colors[i]);
                // A missing colour surface stands for the back buffer. With a count of 2 and
                // colours A and null, the device gets the real surface of A and the back buffer,
                // while slots past the count stay null.
                if (!colors[i])
                    colors[i] = device.GetBackBufferColorSurface();
            }
            RenderSurfaceHandle depth = RealSurfaceOf(targets.depth);
            if (!depth)
                depth = device.GetBackBufferDepthSurface();
            if (id == kGfxCmd_SetRenderTargetsWithFlags)
                device.SetRenderTargetsWithFlags(count, colors, depth, targets.mipLevel, CubemapFace(targets.face),
                                                 flags);
            else
                device.SetRenderTargets(count, colors, depth, targets.mipLevel, CubemapFace(targets.face));
            release();
            break;
        }
        case kGfxCmd_ResolveColorSurface:
        case kGfxCmd_ResolveDepthIntoTexture:
        {
            RenderSurfaceHandle a = RealSurfaceOf(Read<RenderSurfaceHandle>(reader));
            RenderSurfaceHandle b = RealSurfaceOf(Read<RenderSurfaceHandle>(reader));
            if (id == kGfxCmd_ResolveColorSurface)
                device.ResolveColorSurface(a, b);
            else
                device.ResolveDepthIntoTexture(a, b);
            release();
            break;
        }
        case kGfxCmd_SetSurfaceHint:
        {
            RenderSurfaceHandle handle = RealSurfaceOf(Read<RenderSurfaceHandle>(reader));
            int32_t a, b;
            words(a, b);
            device.SetSurfaceHint(handle, a, b);
            release();
            break;
        }
        case kGfxCmd_GrabIntoRenderTexture:
        {
            RenderSurfaceHandle color = RealSurfaceOf(Read<RenderSurfaceHandle>(reader));
            RenderSurfaceHandle depth = RealSurfaceOf(Read<RenderSurfaceHandle>(reader));
            int32_t x, y, w, h;
            words(x, y, w, h);
            device.GrabIntoRenderTexture(color, depth, x, y, w, h);
            release();
            break;
        }
        case kGfxCmd_UploadTexture2D:
        {
            uint32_t texture, n, flags;
            int32_t dim, width, height, format, mips, skip, usage, colorSpace;
            words(texture, dim, n, width, height, format, mips, flags, skip, usage, colorSpace);
            // The arguments above are already in locals, which matters because this call may
            // return their stream space to the writer.
            const uint8_t* data = ReadDataBlock(reader, n);
            device.UploadTexture2D(texture, TextureDimension(dim), data, static_cast<int>(n), width, height,
                                   TextureFormat(format), mips, flags, skip, TextureUsageMode(usage),
                                   TextureColorSpace(colorSpace));
            // Released after the upload and not before, since the data may lie in the stream
            // itself, where the writer could overwrite it.
            release();
            break;
        }
        case kGfxCmd_UploadTextureSubData2D:
        {
            uint32_t texture, n;
            int32_t mip, x, y, width, height, format, colorSpace;
            words(texture, n, mip, x, y, width, height, format, colorSpace);
            const uint8_t* data = ReadDataBlock(reader, n);
            device.UploadTextureSubData2D(texture, data, static_cast<int>(n), mip, x, y, width, height,
                                          TextureFormat(format), TextureColorSpace(colorSpace));
            release();
            break;
        }
        case kGfxCmd_UploadTextureCube:
        {
            uint32_t texture, n, flags;
            int32_t faceSize, size, format, mips, colorSpace;
            words(texture, n, faceSize, size, format, mips, flags, colorSpace);
            const uint8_t* data = ReadDataBlock(reader, n);
            device.UploadTextureCube(texture, data, static_cast<int>(n), faceSize, size, TextureFormat(format), mips,
                                     flags, TextureColorSpace(colorSpace));
            release();
            break;
        }
        case kGfxCmd_UploadTexture3D:
        {
            uint32_t texture, n, flags;
            int32_t width, height, depth, format, mips;
            words(texture, n, width, height, depth, format, mips, flags);
            const uint8_t* data = ReadDataBlock(reader, n);
            device.UploadTexture3D(texture, data, static_cast<int>(n), width, height, depth, TextureFormat(format),
                                   mips, flags);
            release();
            break;
        }
        case kGfxCmd_DeleteTexture:
            device.DeleteTexture(Read<uint32_t>(reader));
            release();
            break;
        case kGfxCmd_QueryDeviceIntPair:
        {
            int32_t a, b, c, d, e, f;
            words(a, b, c, d, e, f);
            auto* reply = Read<IntPairReply*>(reader);
            const std::pair<int, int> result = device.QueryDeviceIntPair(a, b, c, d, e, f);
            // The results are stored before SignalReply, so the waiting sender finds both values
            // when it wakes.
            reply->first = result.first;
            reply->second = result.second;
            release();
            SignalReply();
            break;
        }
        case kGfxCmd_UploadDataBlock:
        {
            int32_t a, b, c, d, e;
            uint32_t n;
            words(a, b, c, d, n, e);
            // For a size of zero nothing is read and the device gets a null pointer, so the sender
            // must not write a block in that case.
            const uint8_t* data = n != 0 ? ReadDataBlock(reader, n) : nullptr;
            device.UploadDataBlock(a, b, c, d, data, static_cast<int>(n), e);
            release();
            break;
        }
        case kGfxCmd_BeginFrame: device.BeginFrame(); break;
        case kGfxCmd_EndFrame: device.EndFrame(); break;
        case kGfxCmd_PresentFrame:
        {
            // Bit 256 says that a FramePresentInfo follows the two words, and bit 1 asks for a
            // post of present semaphore 0. A value of 257 does both.
            uint32_t flags;
            int32_t counter;
            words(flags, counter);
            if (flags & 256u)
            {
                const FramePresentInfo info = Read<FramePresentInfo>(reader);
                device.PresentFrameWithInfo(&info);
            }
            else
                device.PresentFrame();
            // The count is stored before the post, so a main thread woken by the post
            // reads this present's count, never the one before.
            m_PresentedFrame.store(counter, std::memory_order_seq_cst);
            if (flags & 1u)
                SignalPresent(0);
            release();
            break;
        }
        case kGfxCmd_HandleInvalidState:
        {
            auto* reply = Read<uint32_t*>(reader);
            const bool result = device.HandleInvalidState();
            *reply = result ? 1u : 0u;
            SignalReply();
            break;
        }
        case kGfxCmd_FinishRendering:
            // The reply carries no value. It tells the sender that the device call, and with it
            // every command queued earlier, has been carried out.
            device.FinishRendering();
            SignalReply();
            break;
        case kGfxCmd_InsertCPUFence:
            // Releasing before the count goes up means that a sender woken by this fence also
            // finds the stream space of the earlier commands free.
            release();
            // The command carries no number: the fences are simply counted, so the sender has to
            // number them in the order it queues them. The release half of the ordering pairs with
            // the acquire load in WaitOnCPUFence.
            m_FencesPassed.fetch_add(1, std::memory_order_acq_rel);
            break;
        case kGfxCmd_ImmediateVertex:
        case kGfxCmd_ImmediateNormal:
        case kGfxCmd_ImmediateTexCoordAll:
        {
            float x, y, z;
            words(x, y, z);
            if (id == kGfxCmd_ImmediateVertex)
                device.ImmediateVertex(x, y, z);
            else if (id == kGfxCmd_ImmediateNormal)
                device.ImmediateNormal(x, y, z);
            else
                device.ImmediateTexCoordAll(x, y, z);
            release();
            break;
        }
        case kGfxCmd_ImmediateColor:
        {
            float r, g, b, a;
            words(r, g, b, a);
            device.ImmediateColor(r, g, b, a);
            release();
            break;
        }
        case kGfxCmd_ImmediateTexCoord:
        {
            int32_t unit;
            float x, y, z;
            words(unit, x, y, z);
            device.ImmediateTexCoord(unit, x, y, z);
            release();
            break;
        }
        case kGfxCmd_ImmediateBegin: device.ImmediateBegin(GfxPrimitiveType(Read<int32_t>(reader))); break;
        case kGfxCmd_ImmediateEnd:
            device.ImmediateEnd();
            release();
            break;
        case kGfxCmd_ReadPixels:
        {
            int32_t x, y, w, h;
            words(x, y, w, h);
            // The pixels go directly into the sender's buffer. It must stay valid until the reply,
            // which is posted after the success flag has been written.
            auto* destination = Read<uint8_t*>(reader);
            auto* reply = Read<uint32_t*>(reader);
            *reply = device.ReadPixels(x, y, w, h, destination) ? 1u : 0u;
            release();
            SignalReply();
            break;
        }
        case kGfxCmd_ReadbackImage:
        {
            auto* image = Read<PixelImageRef*>(reader);
            int32_t x, y, w, h, dx, dy;
            words(x, y, w, h, dx, dy);
            auto* reply = Read<uint32_t*>(reader);
            *reply = device.ReadbackImage(*image, x, y, w, h, dx, dy) ? 1u : 0u;
            SignalReply();
            break;
        }
        case kGfxCmd_SetReservedIntSync:
            device.SetReservedIntSync(Read<int32_t>(reader));
            SignalReply();
            break;
        case kGfxCmd_ResetFrameStats: device.ResetFrameStats(); break;
        case kGfxCmd_BeginFrameStats:
            device.GetFrameStats().BeginFrameStats();
            // Restarts the total of time spent waiting for the writer, so that EndFrameStats
            // subtracts only the waits of this frame.
            reader.m_ReaderWaitSeconds = 0.0;
            break;
        case kGfxCmd_EndFrameStats:
            device.GetFrameStats().EndFrameStats();
            // Takes idle time out of the frame time: 16 ms between begin and end with 6 ms of
            // waiting leaves 10 ms. The total belongs to the reader, so both commands have to come
            // through the same one.
            device.GetFrameStats().frameTime -= reader.m_ReaderWaitSeconds;
            break;
        case kGfxCmd_SaveStats: device.SaveStats(); break;
        case kGfxCmd_RestoreStats: device.RestoreStats(); break;
        case kGfxCmd_SynchronizeStats:
        {
            // The device's live counters are used on this thread, so the lock is needed only for
            // the shared copy that GetStats reads.
            MutexLock lock(m_StatsMutex);
            m_Stats.CopyCountersFrom(device.GetFrameStats());
            break;
        }
        case kGfxCmd_Quit:
            // The reply goes out while the thread is still in its loop and holds the context. It
            // confirms that the command was seen; only the join in the destructor confirms that
            // the thread has ended.
            m_Quit = true;
            SignalReply();
            break;
        case kGfxCmd_VBO_UpdateVertexData:
        {
            RealVBOCell* cell = Read<RealVBOCell*>(reader);
            VBO* vbo = RealVBO(cell);
            VertexBufferData data = Read<VertexBufferData>(reader);
            // The recorded pointer only says whether vertex data follows in the stream. It is
            // replaced by the address of the bytes read here, so the sender's own memory is not
            // touched. A negative size counts as zero.
            if (data.data)
                data.data = ReadDataBlock(reader, static_cast<uint32_t>(std::max(data.dataSize, 0)));
            // Tested only after the data has been read, so that a missing VBO does not leave its
            // bytes in the stream.
            if (vbo)
            {
                vbo->UpdateVertexData(data);
                // Done after the update, so that what the cell publishes matches the new contents.
                cell->PublishMemorySize();
            }
            release();
            break;
        }
        case kGfxCmd_VBO_UpdateIndexData:
        {
            RealVBOCell* cell = Read<RealVBOCell*>(reader);
            VBO* vbo = RealVBO(cell);
            uint32_t count, flags;
            words(count, flags);
            IndexBufferData data;
            // Indices are 16 bits wide: three of them are 6 bytes and take up 8 when read in
            // place.
            data.indices = reinterpret_cast<const uint16_t*>(ReadDataBlock(reader, count * 2u));
            data.count = static_cast<int32_t>(count);
            data.flags = flags;
            // ReadDataBlock may return a non-null address even for no bytes, so an empty set of
            // indices is turned into null explicitly.
            if (count == 0)
                data.indices = nullptr;
            if (vbo)
            {
                vbo->UpdateIndexData(data);
                cell->PublishMemorySize();
            }
            release();
            break;
        }
        case kGfxCmd_VBO_Draw:
        {
            VBO* vbo = RealVBO(Read<RealVBOCell*>(reader));
            const VertexChannelMap channels = Read<VertexChannelMap>(reader);
            uint32_t firstIndexByte, indexCount, firstVertex, vertexCount;
            int32_t topology;
            words(firstIndexByte, indexCount, topology, firstVertex, vertexCount);
            if (vbo)
                vbo->DrawVBO(channels, firstIndexByte, indexCount, GfxPrimitiveType(topology), firstVertex,
                             vertexCount);
            release();
            break;
        }
        case kGfxCmd_VBO_DrawCustomIndexed:
        {
            VBO* vbo = RealVBO(Read<RealVBOCell*>(reader));
            const VertexChannelMap channels = Read<VertexChannelMap>(reader);
            uint32_t count, begin, end, drawCount;
            int32_t topology;
            words(count, topology, begin, end, drawCount);
            release();
            m_Scratch.ResizeUninitialized(count * 2u);
            // These indices come in chunks whatever their size, without the in-place choice of
            // ReadDataBlock, and the sender has to write them that way. They stay in m_Scratch for
            // the draw.
            reader.ReadData(m_Scratch.Data(), count * 2u, kGfxStreamAlignment, kGfxStreamChunkSize);
            if (vbo)
                vbo->DrawCustomIndexed(channels, reinterpret_cast<const uint16_t*>(m_Scratch.Data()), count,
                                       GfxPrimitiveType(topology), begin, end, drawCount);
            break;
        }
        case kGfxCmd_VBO_Recreate:
            if (VBO* vbo = RealVBO(Read<RealVBOCell*>(reader)))
                vbo->Recreate();
            break;
        case kGfxCmd_VBO_UnmapVertexStream: RunVertexStreamUpload(reader); break;
        case kGfxCmd_VBO_SetVertexStreamMode:
        {
            VBO* vbo = RealVBO(Read<RealVBOCell*>(reader));
            uint32_t stream, mode;
            words(stream, mode);
            // The test follows the reads, so a stream index out of range or a missing VBO drops
            // the change but not the words.
            if (vbo && stream < static_cast<uint32_t>(kMaxVertexStreams))
                vbo->SetVertexStreamMode(stream, VertexStreamMode(mode));
            break;
        }
        case kGfxCmd_VBO_SetIndicesDynamic:
        {
            VBO* vbo = RealVBO(Read<RealVBOCell*>(reader));
            const uint32_t flag = Read<uint32_t>(reader);
            if (vbo)
                vbo->SetIndicesDynamic(flag != 0);
            break;
        }
        case kGfxCmd_VBO_Create:
        {
            // The cell was allocated on the recording side and is filled here without a reply.
            // Commands queued after this one can use it at once, because they run later on the
            // same thread.
            RealVBOCell* cell = Read<RealVBOCell*>(reader);
            *cell = device.CreateVBO();
            break;
        }
        case kGfxCmd_VBO_Delete:
        {
            RealVBOCell* cell = Read<RealVBOCell*>(reader);
            if (cell)
            {
                if (*cell)
                    device.DeleteVBO(*cell);
                // The cell is freed along with its VBO, so this must be the last command in the
                // stream that names it.
                delete cell;
            }
            break;
        }
        case kGfxCmd_VBO_ReservedOperation:
            if (VBO* vbo = RealVBO(Read<RealVBOCell*>(reader)))
                vbo->ReservedOperation();
            break;
        case kGfxCmd_DynVBO_Chunk: RunDynamicChunk(reader); break;
        case kGfxCmd_DynVBO_DrawChunk:
        {
            const VertexChannelMap channels = Read<VertexChannelMap>(reader);
            device.GetDynamicVBO().DrawChunk(channels);
            release();
            break;
        }
        case kGfxCmd_DisplayList_Call:
        case kGfxCmd_DisplayList_End:
        {
            const DisplayListHooks& hooks = GetDisplayListHooks();
            // The hook receives the worker and the reader and must itself read the rest of its
            // command from the stream.
            auto hook = id == kGfxCmd_DisplayList_Call ? hooks.call : hooks.end;
            if (hook)
                hook(*this, reader);
            else
                handled = false;
            break;
        }
        case kGfxCmd_ReleaseThreadOwnership:
            // The recording device gives the context back: this thread takes it.
            device.AcquireThreadOwnership();
            RecordRenderThread();
            // Stored before the reply, so that the sender finds the flag already in line with who
            // holds the context.
            m_OwnsContext.store(true, std::memory_order_release);
            SignalReply();
            break;
        case kGfxCmd_AcquireThreadOwnership:
            // The recording device takes the context: this thread lets it go first.
            device.ReleaseThreadOwnership();
            // Letting the context go, clearing the flag and replying must keep this order: the
            // sender takes the context as soon as it wakes. This thread goes on reading commands
            // meanwhile, so those sent before the context is given back must not need it.
            m_OwnsContext.store(false, std::memory_order_release);
            SignalReply();
            break;
        case kGfxCmd_InvokePluginRenderEvent: device.InvokePluginRenderEvent(Read<int32_t>(reader)); break;
        case kGfxCmd_SetComputeBufferData:
        {
            uint32_t buffer, n;
            words(buffer, n);
            release();
            m_Scratch.ResizeUninitialized(n);
            // The data arrives in chunks and is joined here, since the device takes it as one
            // contiguous block.
            reader.ReadData(m_Scratch.Data(), n, kGfxStreamAlignment, kGfxStreamChunkSize);
            device.SetComputeBufferData(buffer, m_Scratch.Data(), static_cast<int>(n));
            break;
        }
        case kGfxCmd_GetComputeBufferData:
        {
            uint32_t buffer;
            int32_t size;
            words(buffer, size);
            // The device writes straight into the sender's memory, which must remain valid until
            // the reply below.
            void* destination = Read<void*>(reader);
            device.GetComputeBufferData(buffer, destination, size);
            release();
            SignalReply();
            break;
        }
        case kGfxCmd_CopyComputeBufferCount:
        {
            uint32_t source, destination;
            int32_t offset;
            words(source, destination, offset);
            device.CopyComputeBufferCount(source, destination, offset);
            break;
        }
        case kGfxCmd_SetRandomWriteTargetTexture:
        case kGfxCmd_SetRandomWriteTargetBuffer:
        {
            int32_t index;
            uint32_t target;
            words(index, target);
            if (id == kGfxCmd_SetRandomWriteTargetTexture)
                device.SetRandomWriteTargetTexture(index, target);
            else
                device.SetRandomWriteTargetBuffer(index, target);
            break;
        }
        case kGfxCmd_ClearRandomWriteTargets: device.ClearRandomWriteTargets(); break;
        case kGfxCmd_CreateComputeProgram:
        {
            // The new program is stored through this address without a reply, so only commands
            // later in the stream may count on it.
            auto* cell = Read<ComputeProgramCell*>(reader);
            const uint32_t n = Read<uint32_t>(reader);
            release();
            m_Scratch.ResizeUninitialized(n);
            reader.ReadData(m_Scratch.Data(), n, kGfxStreamAlignment, kGfxStreamChunkSize);
            *cell = device.CreateComputeProgram(m_Scratch.Data(), static_cast<int>(n));
            break;
        }
        case kGfxCmd_DestroyComputeProgram:
        {
            auto* cell = Read<ComputeProgramCell*>(reader);
            if (cell)
            {
                device.DestroyComputeProgram(*cell);
                delete cell;
            }
            break;
        }
        case kGfxCmd_CreateComputeConstantBuffers:
        case kGfxCmd_DestroyComputeConstantBuffers:
        {
            const uint32_t count = Read<uint32_t>(reader);
            DynamicArray<ConstantBufferCell*> cells(kMemTempAlloc);
            DynamicArray<uint32_t> sizes(kMemTempAlloc);
            DynamicArray<ConstantBufferHandle> handles(kMemTempAlloc);
            cells.ResizeUninitialized(count);
            // Sizes and handles start at zero because a null cell leaves its entries untouched. It
            // still keeps its place, so that the arrays stay aligned: cells A, null, B give three
            // entries, the middle one zero.
            sizes.Resize(count, 0u);
            handles.Resize(count, 0);
            for (uint32_t i = 0; i < count; ++i)
            {
                cells[i] = Read<ConstantBufferCell*>(reader);
                if (cells[i])
                {
                    sizes[i] = cells[i]->size;
                    handles[i] = cells[i]->handle;
                }
            }
            if (id == kGfxCmd_CreateComputeConstantBuffers)
            {
                // The device fills the handle array, and the loop after it copies each handle back
                // into its cell for later commands.
                device.CreateComputeConstantBuffers(static_cast<int>(count), sizes.Data(), handles.Data());
                for (uint32_t i = 0; i < count; ++i)
                    if (cells[i])
                        cells[i]->handle = handles[i];
            }
            else
            {
                // The device gets copies of the handles, and the cells are deleted afterwards.
                // Deleting a null entry is harmless.
                device.DestroyComputeConstantBuffers(static_cast<int>(count), handles.Data());
                for (uint32_t i = 0; i < count; ++i)
                    delete cells[i];
            }
            release();
            break;
        }
        case kGfxCmd_CreateComputeBuffer:
        {
            uint32_t buffer, flags;
            int32_t count, stride;
            words(buffer, count, stride, flags);
            device.CreateComputeBuffer(buffer, count, stride, flags);
            break;
        }
        case kGfxCmd_DestroyComputeBuffer: device.DestroyComputeBuffer(Read<uint32_t>(reader)); break;
        case kGfxCmd_UpdateComputeConstantBuffers:
        {
            int32_t count;
            uint32_t dirtyMask;
            words(count, dirtyMask);
            const uint32_t n = static_cast<uint32_t>(std::max(count, 0));
            DynamicArray<ConstantBufferHandle> handles(kMemTempAlloc);
            DynamicArray<uint32_t> sizes(kMemTempAlloc), offsets(kMemTempAlloc);
            DynamicArray<int> bindPoints(kMemTempAlloc);
            for (uint32_t i = 0; i < n; ++i)
            {
                // Each record is a cell, a size, an offset and a bind point. They are split into
                // parallel arrays because the device expects one array for each, and a null cell
                // gives handle 0 so that the positions still match.
                auto* cell = Read<ConstantBufferCell*>(reader);
                handles.PushBack(cell ? cell->handle : 0);
                sizes.PushBack(Read<uint32_t>(reader));
                offsets.PushBack(Read<uint32_t>(reader));
                bindPoints.PushBack(Read<int32_t>(reader));
            }
            const uint32_t dataSize = Read<uint32_t>(reader);
            // The records are copied, so their space is returned before the data block, which may
            // need it, is read.
            release();
            m_Scratch.ResizeUninitialized(dataSize);
            reader.ReadData(m_Scratch.Data(), dataSize, kGfxStreamAlignment, kGfxStreamChunkSize);
            device.UpdateComputeConstantBuffers(count, handles.Data(), dirtyMask, static_cast<int>(dataSize),
                                                m_Scratch.Data(), sizes.Data(), offsets.Data(), bindPoints.Data());
            release();
            break;
        }
        case kGfxCmd_UpdateComputeResources:
        {
            // Number of words in one entry of each list: three entries in list 2 are 6 words.
            static constexpr uint32_t kWords[4] = {2, 1, 2, 3};
            DynamicArray<uint32_t> lists[4] = {DynamicArray<uint32_t>(kMemTempAlloc), DynamicArray<uint32_t>(kMemTempAlloc),
                                               DynamicArray<uint32_t>(kMemTempAlloc), DynamicArray<uint32_t>(kMemTempAlloc)};
            uint32_t counts[4];
            for (int l = 0; l < 4; ++l)
            {
                counts[l] = Read<uint32_t>(reader);
                for (uint32_t i = 0; i < counts[l] * kWords[l]; ++i)
                    lists[l].PushBack(Read<uint32_t>(reader));
            }
            // Pairs are (resource, bind point); the device takes them as separate arrays.
            DynamicArray<TextureID> textures(kMemTempAlloc);
            DynamicArray<int> textureBinds(kMemTempAlloc), bufferBinds(kMemTempAlloc);
            DynamicArray<ComputeBufferID> buffers(kMemTempAlloc);
            for (uint32_t i = 0; i < counts[0]; ++i)
            {
                // For two entries with the words 7, 0, 9, 1 this gives textures 7 and 9 with bind
                // points 0 and 1.
                textures.PushBack(lists[0][2 * i]);
                textureBinds.PushBack(static_cast<int>(lists[0][2 * i + 1]));
            }
            for (uint32_t i = 0; i < counts[2]; ++i)
            {
                buffers.PushBack(lists[2][2 * i]);
                bufferBinds.PushBack(static_cast<int>(lists[2][2 * i + 1]));
            }
            device.UpdateComputeResources(static_cast<int>(counts[0]), textures.Data(), textureBinds.Data(),
                                          static_cast<int>(counts[1]), lists[1].Data(), static_cast<int>(counts[2]),
                                          buffers.Data(), bufferBinds.Data(), nullptr);
            release();
            break;
        }
        case kGfxCmd_DispatchComputeProgram:
        {
            auto* cell = Read<ComputeProgramCell*>(reader);
            int32_t x, y, z;
            words(x, y, z);
            // The program handle is fetched from the cell when the command runs, after the create
            // command has filled it; a null cell is passed on as 0.
            device.DispatchComputeProgram(cell ? *cell : 0, x, y, z);
            break;
        }
        case kGfxCmd_DrawNullGeometry:
        {
            int32_t topology, vertexCount, instanceCount;
            words(topology, vertexCount, instanceCount);
            device.DrawNullGeometry(GfxPrimitiveType(topology), vertexCount, instanceCount);
            break;
        }
        case kGfxCmd_DrawNullGeometryIndirect:
        {
            int32_t topology, offset;
            uint32_t buffer;
            words(topology, buffer, offset);
            device.DrawNullGeometryIndirect(GfxPrimitiveType(topology), buffer, offset);
            break;
        }
        case kGfxCmd_ReadCapabilities:
        {
            const GraphicsCaps& caps = GetGraphicsCaps();
            const uint32_t offset = CapsReplyOffset(caps);
            // Bytes left in the record after the offset. Taking the smaller of this and the reply
            // size keeps the copy from running past the end of the record. The answer goes through
            // the stream areas alone, and no reply is posted.
            const uint32_t available = static_cast<uint32_t>(sizeof(GraphicsCaps)) - offset;
            WriteReplyData(reader, reinterpret_cast<const uint8_t*>(&caps) + offset,
                           std::min<uint32_t>(available, kGfxCapsReplyBytes));
            break;
        }
        case kGfxCmd_DeleteGPUSkinningInfo: device.DeleteGPUSkinningInfo(Read<GPUSkinningInfo*>(reader)); break;
        case kGfxCmd_SkinOnGPU:
        {
            auto* info = Read<GPUSkinningInfo*>(reader);
            VBO* destination = RealVBO(Read<RealVBOCell*>(reader));
            // The flag is a single unaligned byte. If it lies at position 41, the next aligned
            // item starts at 44.
            const bool last = *ReadItem(reader, 1, false) != 0;
            if (info)
            {
                // The destination is set on the info object just before the device call, as that
                // call takes no target of its own. It may be null when the cell is null or
                // unfilled.
                info->SetDestVBO(destination);
                device.SkinOnGPU(info, last);
            }
            break;
        }
        case kGfxCmd_UpdateSkinSourceData:
        {
            auto* info = Read<GPUSkinningInfo*>(reader);
            // Only the addresses of the vertices and the bone influences are sent, and no reply
            // follows. The memory behind them must stay valid until this command has run.
            auto* vertices = Read<const void*>(reader);
            auto* skin = Read<const BoneInfluence*>(reader);
            const bool dirty = *ReadItem(reader, 1, false) != 0;
            device.UpdateSkinSourceData(info, vertices, skin, dirty);
            break;
        }
        case kGfxCmd_UpdateSkinBonePoses:
        {
            auto* info = Read<GPUSkinningInfo*>(reader);
            const uint32_t count = Read<uint32_t>(reader);
            // A pose is 16 floats, or 64 bytes, so 30 poses need 1920 bytes.
            m_Scratch.ResizeUninitialized(count * 64u);
            std::memcpy(m_Scratch.Data(), ReadItem(reader, count * 64u), count * 64u);
            device.UpdateSkinBonePoses(info, static_cast<int>(count),
                                       reinterpret_cast<const float(*)[16]>(m_Scratch.Data()));
            break;
        }
        case kGfxCmd_SetStereoTarget: device.SetStereoTarget(Read<int32_t>(reader)); break;
        case kGfxCmd_AfterCameraRendered: device.AfterCameraRendered(Read<int32_t>(reader)); break;
        default: handled = false; break;
    }
    // The previous id is worth printing because an unknown id is often the trace of the command
    // before it having read too few or too many bytes.
    if (!handled)
        ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", static_cast<int>(id), previous)
                        .c_str());
}
