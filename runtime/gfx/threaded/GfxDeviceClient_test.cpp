// The recording device over a device that keeps its arguments: its creation in each
// mode, the client-side answers and the commands it sends, display lists, its vertex
// buffers and GPU skinning.
#include "runtime/core/math/Matrix.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/programs/SheetAccess.h"
#include "runtime/gfx/programs/TextureStage.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/gfx/threaded/GfxDeviceClient.h"
#include "runtime/gfx/threaded/GfxDeviceWorker.h"
#include "runtime/gfx/threaded/GfxStreamTestSupport.h"
#include "runtime/gfx/threaded/ThreadedDisplayList.h"
#include "runtime/gfx/threaded/ThreadedVBO.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using gfx_stream_test::ArgumentLogDevice;

namespace
{
// Written by the creation hooks and read through Real(). Nothing in these tests deletes the device
// through this pointer.
ArgumentLogDevice* g_LastDevice = nullptr;
// Stays -1 until a creation hook runs, which is how the remote-worker test sees that no real
// device was asked for.
int g_CreatedType = -1;
GfxDevice* g_CurrentAtCreation = nullptr;

// Notes the requested type and the device that is current at this moment before making the log
// device, so a test can check the state creation was in when it called the hook.
GfxDevice* MakeLogDevice(int type)
{
    g_CreatedType = type;
    g_CurrentAtCreation = CurrentGfxDevicePtr();
    g_LastDevice = new ArgumentLogDevice();
    return g_LastDevice;
}

// Changes the renderer before returning, so the recording device sees an OpenGL ES 2 device from
// the start.
GfxDevice* MakeGles2LogDevice(int type)
{
    MakeLogDevice(type);
    g_LastDevice->SetRenderer(kGfxRendererOpenGLES20);
    return g_LastDevice;
}

// Plays a failed creation. It still notes the type, so a test can tell a refused attempt from one
// never made.
GfxDevice* MakeNothing(int type)
{
    g_CreatedType = type;
    return nullptr;
}

// The global sheet of these tests: float and vector properties by id, read through the
// sheet-access hook as the shader layer's would be.
struct FakeGlobals
{
    std::map<int, float> floats;
    std::map<int, std::array<float, 4>> vectors;
};
FakeGlobals* g_Globals = nullptr;

// An unknown id answers a static zero marked as missing rather than null. A known one answers a
// pointer into the map, so the value can change in place between two calls of a list.
const float* FakeFloat(const ShaderLang::PropertySheet*, int id, int& source)
{
    static const float zero = 0.0f;
    auto it = g_Globals->floats.find(id);
    source = it == g_Globals->floats.end() ? kPropertyMissing : kPropertyFromGlobalSheet;
    return it == g_Globals->floats.end() ? &zero : &it->second;
}

const float* FakeVector(const ShaderLang::PropertySheet*, int id, int& source)
{
    static const float zero[4] = {};
    auto it = g_Globals->vectors.find(id);
    source = it == g_Globals->vectors.end() ? kPropertyMissing : kPropertyFromGlobalSheet;
    return it == g_Globals->vectors.end() ? zero : it->second.data();
}

// Installs the fake sheet for one scope. Tests change values through the public member, and the
// lookups find them through g_Globals.
class ScopedFakeGlobals
{
public:
    ScopedFakeGlobals()
    {
        g_Globals = &globals;
        SheetAccessFunctions functions;
        functions.getFloat = &FakeFloat;
        functions.getVector = &FakeVector;
        SetSheetAccessFunctions(&functions);
    }
    ~ScopedFakeGlobals()
    {
        // The functions are unhooked before the pointer is cleared, because FakeFloat and
        // FakeVector dereference g_Globals without a check.
        SetSheetAccessFunctions(nullptr);
        g_Globals = nullptr;
    }
    FakeGlobals globals;
};

// A program of one stage, for the shader set-up.
class StageProgram final : public GpuProgram
{
public:
    explicit StageProgram(int type) { m_ProgramType = type; }
    // Does nothing: the tests look at which variants are readied and which shaders are set, not at
    // a program's effect.
    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
};

// Matches the start of a line, so the length of the prefix sets how strict the count is:
// "CreateProgramForFogMode" counts every variant, while adding an address and a number narrows it
// to one stage and one variant.
int Count(const std::vector<std::string>& calls, const std::string& prefix)
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& line) {
        return line.compare(0, prefix.size(), prefix) == 0;
    }));
}

// Resets what creation changes in the process.
class GfxDeviceClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the test body, since several tests overwrite the unit count or the
        // supported formats and the remote-worker test has bytes written into the record.
        m_SavedCaps = GetGraphicsCaps();
        GetGfxDeviceClientTestHooks() = GfxDeviceClientTestHooks();
        GetGfxDeviceClientTestHooks().createRealDevice = &MakeLogDevice;
        g_LastDevice = nullptr;
        g_CreatedType = -1;
        g_CurrentAtCreation = nullptr;
    }
    void TearDown() override
    {
        // The client goes first, while the hooks and device pointers it was running with are still
        // in place; the process-wide values are reset after it.
        Destroy();
        GetGfxDeviceClientTestHooks() = GfxDeviceClientTestHooks();
        SetCurrentGfxDevice(nullptr);
        SetRenderThreadGfxDevice(nullptr);
        SetGfxThreadingMode(0);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Type 11 is the value the hooks note in g_CreatedType. The default ring is 65536 bytes, a
    // size of 0 asks for the device's own default, and the block is the caller's memory for a
    // remote worker.
    GfxDeviceClient& Create(uint32_t flags, int size = 1 << 16, void* block = nullptr)
    {
        GfxDevice* device = CreateGfxDevice(11, flags, size, block);
        m_Client.reset(static_cast<GfxDeviceClient*>(device));
        EXPECT_NE(device, nullptr);
        // Makes the proxy current for the test body, as the pass-state routines take no device
        // argument and have to find it this way.
        SetCurrentGfxDevice(device);
        return *m_Client;
    }
    // Can be called again on an empty fixture. A test that makes clients in a loop calls it at the
    // end of a round; otherwise the reset in Create would destroy the old client after the new one
    // had been made.
    void Destroy()
    {
        if (CurrentGfxDevicePtr() == m_Client.get())
            SetCurrentGfxDevice(nullptr);
        m_Client.reset();
    }
    // In threaded mode the log is filled by the worker, so a test drains before it reads what its
    // commands did.
    ArgumentLogDevice& Real() { return *g_LastDevice; }
    // Everything written so far has been replayed.
    void Drain() { m_Client->FinishRendering(); }
    // The write position of the main stream. Finding it unchanged after a call shows that the call
    // recorded nothing, without waiting for the worker.
    uint32_t MainPosition() { return m_Client->GetMainStream().GetWriter().position; }

    std::unique_ptr<GfxDeviceClient> m_Client;
    GraphicsCaps m_SavedCaps;
};
} // namespace

// ---- creation ----

TEST_F(GfxDeviceClientTest, ThreadedCreationMakesTheDefaultRingTheDynamicBufferAndTheWorkerThread)
{
    vanta::test::LogCapture log;
    GfxDeviceClient& client = Create(kGfxCreateThreaded, 0);
    EXPECT_EQ(g_CreatedType, 11);
    // Size 0 gives 8 * 1024 * 1024 = 8388608 bytes.
    EXPECT_EQ(client.GetMainStream().GetCurrentSize(), 8388608u);
    EXPECT_NE(dynamic_cast<ThreadedDynamicVBO*>(&client.GetDynamicVBO()), nullptr);
    ASSERT_NE(client.GetWorker()->GetThread(), nullptr);
    EXPECT_STREQ(client.GetWorker()->GetThread()->GetName(), "VantaGfxDeviceWorker");
    // The mode is 1 for a client with a worker thread and 2 for a direct one; a failed creation
    // leaves 0.
    EXPECT_EQ(GetGfxThreadingMode(), 1);
    EXPECT_NE(log.ConsoleText().find("GfxDevice: creating device client; threaded=1\n"), std::string::npos);
    // The identity of the real device, and its creation told once the proxy held it.
    EXPECT_EQ(client.GetRenderer(), kGfxRendererOpenGLES30);
    Drain();
    EXPECT_EQ(Count(Real().Calls(), "OnDeviceCreated"), 0); // the log device keeps no such line
    EXPECT_EQ(Count(Real().Calls(), "AcquireThreadOwnership"), 3); // the thread, the exchange's two sides
}

// Without the threaded flag the same proxy forwards each call as it is made, so the log can be
// read without draining.
TEST_F(GfxDeviceClientTest, UnthreadedCreationCallsTheRealDeviceDirectly)
{
    vanta::test::LogCapture log;
    GfxDeviceClient& client = Create(0);
    EXPECT_EQ(client.GetWorker()->GetThread(), nullptr);
    // The dynamic buffer is the real device's own object here, not a recording wrapper around it.
    EXPECT_EQ(&client.GetDynamicVBO(), &Real().GetDynamicVBO());
    EXPECT_EQ(GetGfxThreadingMode(), 2);
    EXPECT_NE(log.ConsoleText().find("threaded=0\n"), std::string::npos);
    client.SetViewport(1, 2, 3, 4);
    EXPECT_EQ(Real().Last(), "SetViewport 1 2 3 4"); // at once, on this thread
}

TEST_F(GfxDeviceClientTest, WithoutAWorkerThreadCreationCompletesOnceAnotherThreadRunsTheLoop)
{
    // Static because the hook lambda captures nothing. It is set to null below so that a repeated
    // run does not pick up the worker of the run before.
    static std::atomic<GfxDeviceWorker*> started{nullptr};
    started = nullptr;
    GetGfxDeviceClientTestHooks().workerStarted = [](GfxDeviceWorker& worker) { started = &worker; };
    // The thread has to be running before Create is called: creation waits for commands to be
    // replayed, and nobody else would replay them.
    std::thread loop([] {
        GfxDeviceWorker* worker = nullptr;
        while (!(worker = started.load()))
            std::this_thread::yield();
        for (;;)
        {
            // Runs one command per turn and then asks which it was, so the loop ends right after
            // the quit command and does not wait for another.
            worker->RunCommand(*worker->GetCurrentReader());
            if (GfxDeviceWorker::GetLastCommand() == kGfxCmd_Quit)
                break;
        }
    });
    // The client still records to a stream although it has no thread of its own; the worker object
    // is the one the hook handed to the loop.
    GfxDeviceClient& client = Create(kGfxCreateThreaded | kGfxCreateNoWorkerThread);
    EXPECT_EQ(client.GetWorker(), started.load());
    EXPECT_EQ(client.GetWorker()->GetThread(), nullptr);
    EXPECT_TRUE(client.IsRecordingToStream());
    client.SetViewport(5, 6, 7, 8);
    Drain();
    // The last line in the log comes from the FinishRendering inside Drain, so the command under
    // test is the one before it.
    EXPECT_EQ(Real().Calls()[Real().Calls().size() - 2], "SetViewport 5 6 7 8");
    // Has to come before the join, which would otherwise wait for a loop that had not been told to
    // quit.
    Destroy(); // its teardown command ends the loop
    loop.join();
}

TEST_F(GfxDeviceClientTest, RemoteWorkerReadsTheCapabilitiesOverTheCallersBlock)
{
    // A thread plays the worker in another process: it sees only the block.
    constexpr uint32_t kBlock = 1u << 15;
    // Words rather than bytes, so that the block is aligned for the 32-bit atomics used on it. The
    // zeros keep the answer word from looking like -1 before the request is written.
    std::vector<uint32_t> block(kBlock / 4, 0);
    auto* bytes = reinterpret_cast<uint8_t*>(block.data());
    // The answer is copied into the record from this field on; what lies before it has to keep its
    // values.
    const size_t offset = reinterpret_cast<const uint8_t*>(&GetGraphicsCaps().shaderLevel) -
                          reinterpret_cast<const uint8_t*>(&GetGraphicsCaps());
    const size_t room = sizeof(GraphicsCaps) - offset;
    uint32_t seenCommand = 0, seenCapacity = 0;
    std::thread remote([&] {
        // The request's answer word turns -1 once the request is written.
        uint8_t* storage = bytes + 40;
        // The request starts 40 bytes into the block: the command at 0, the capacity at 4, the
        // answer word at 8 and the answer's bytes from 12. The acquire load pairs with the writer,
        // so the first two words can be read once -1 is seen.
        while (std::atomic_ref<int32_t>(*reinterpret_cast<int32_t*>(storage + 8)).load(std::memory_order_acquire) != -1)
            std::this_thread::yield();
        std::memcpy(&seenCommand, storage, 4);
        std::memcpy(&seenCapacity, storage + 4, 4);
        // An answer longer than the record part the proxy may take: 400 bytes of 0x5A.
        std::memset(storage + 12, 0x5A, 400);
        // The size is stored last and with release order, so the side that sees 400 also sees the
        // bytes filled in before it.
        std::atomic_ref<int32_t>(*reinterpret_cast<int32_t*>(storage + 8)).store(400, std::memory_order_release);
    });
    // Returns once the answer is there, which is why the other thread is started first. It is
    // joined before the values it noted are read.
    GfxDevice* device = CreateGfxDevice(11, kGfxCreateThreaded | kGfxCreateRemoteWorker, kBlock, bytes);
    remote.join();
    m_Client.reset(static_cast<GfxDeviceClient*>(device));
    ASSERT_NE(device, nullptr);
    // The first 40 bytes of the block do not count as ring: 32768 - 40 = 32728.
    EXPECT_EQ(m_Client->GetMainStream().GetCurrentSize(), kBlock - 40);
    EXPECT_EQ(m_Client->GetWorker(), nullptr);
    EXPECT_EQ(m_Client->GetRealDevice(), nullptr);
    // Neither a worker nor a real device exists in this process, and the creation hook was not
    // called.
    EXPECT_EQ(g_CreatedType, -1);
    EXPECT_EQ(seenCommand, static_cast<uint32_t>(kGfxCmd_ReadCapabilities));
    EXPECT_EQ(seenCapacity, 16384u);
    // At most 288 bytes reach the record, from the first field after its texts.
    const auto* caps = reinterpret_cast<const uint8_t*>(&GetGraphicsCaps());
    // The answer was 400 bytes long, so the limit of 288 is what is tested, unless the record has
    // less room than that after the offset.
    const size_t copied = std::min<size_t>(288, room);
    EXPECT_TRUE(std::all_of(caps + offset, caps + offset + copied, [](uint8_t b) { return b == 0x5A; }));
    // A text field in front of the offset, so the answer must have left it as it was.
    EXPECT_EQ(GetGraphicsCaps().rendererName, m_SavedCaps.rendererName);
    if (copied < room)
    {
        // The first byte past the limit. It exists when the record is longer than what was copied,
        // hence the condition around the check.
        EXPECT_NE(caps[offset + copied], 0x5A);
    }
    EXPECT_EQ(m_Client->GetRenderer(), 0);
    EXPECT_EQ(m_Client->GetDeviceOption(), 1);
}

// MakeLogDevice notes the current device when it is called, so this fails if the proxy is made
// current after the real device has been created.
TEST_F(GfxDeviceClientTest, TheProxyIsCurrentWhileTheOpenGLES3DeviceIsMade)
{
    Create(kGfxCreateThreaded);
    EXPECT_EQ(g_CurrentAtCreation, m_Client.get());
}

// Direct and threaded creation both have to undo what they had set up: no threading mode and no
// current device remain, though the hook was reached with type 11.
TEST_F(GfxDeviceClientTest, AFailingRealDeviceLeavesNothing)
{
    GetGfxDeviceClientTestHooks().createRealDevice = &MakeNothing;
    for (uint32_t flags : {0u, uint32_t(kGfxCreateThreaded)})
    {
        SCOPED_TRACE(flags);
        vanta::test::LogCapture quiet;
        EXPECT_EQ(CreateGfxDevice(11, flags, 0, nullptr), nullptr);
        EXPECT_EQ(GetGfxThreadingMode(), 0);
        EXPECT_EQ(CurrentGfxDevicePtr(), nullptr);
        EXPECT_EQ(g_CreatedType, 11);
    }
}

// ---- the proxy's own answers and the commands it sends ----

TEST_F(GfxDeviceClientTest, StateObjectsAreMadeOncePerDescriptor)
{
    // The descriptor's bytes are the key. Two equal descriptors share one object and one command,
    // so three requests below make two real states.
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    BlendStateDesc desc;
    const DeviceBlendState* a = client.CreateBlendState(desc);
    const DeviceBlendState* b = client.CreateBlendState(desc);
    desc.pad[2] = 1; // any byte makes another key
    const DeviceBlendState* c = client.CreateBlendState(desc);
    Drain();
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(Count(Real().Calls(), "CreateBlendState"), 2);
    // Set, the real state the worker made reaches the real device.
    client.SetBlendState(a, 0.5f);
    Drain();
    // The client's state object is translated on replay: the line has to hold the address the log
    // device answered with, not the pointer returned to the test.
    EXPECT_EQ(Count(Real().Calls(), "SetBlendState " + gfx_stream_test::Arg(&Real().blendAnswer)), 1);
}

TEST_F(GfxDeviceClientTest, ClientStateAnswersWithoutTheWorker)
{
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    EXPECT_FALSE(client.IsScissorEnabled());
    // The current invert flag sends nothing.
    client.SetInvertProjectionMatrix(false);
    // The flag starts as false, so of the two calls this one alone changes it and one command
    // arrives.
    client.SetInvertProjectionMatrix(true);
    Drain();
    EXPECT_EQ(Count(Real().Calls(), "SetInvertProjectionMatrix"), 1);

    const float world[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    client.SetWorldMatrix(world);
    // Setting the view resets the world matrix, so the product read next is the view alone, not
    // the view times the scale set above.
    client.SetViewMatrix(view); // the world becomes identity
    float worldView[16];
    client.GetWorldViewMatrix(worldView);
    EXPECT_TRUE(std::equal(worldView, worldView + 16, view));
    // View times world: the diagonal keeps the scale of 2, and the x translation in element 12 is
    // 1 from the world plus 4 from the view, which gives 5.
    client.SetWorldMatrix(world);
    client.GetWorldViewMatrix(worldView);
    EXPECT_FLOAT_EQ(worldView[0], 2.0f);
    EXPECT_FLOAT_EQ(worldView[12], 5.0f);

    client.SetScissorRect(1, 2, 3, 4);
    EXPECT_TRUE(client.IsScissorEnabled());
    client.DisableScissor();
    EXPECT_FALSE(client.IsScissorEnabled());
}

// Waiting for a number that has not been inserted would have nothing to end it, so the client
// reports it and returns at once.
TEST_F(GfxDeviceClientTest, AFenceNeverIssuedIsReportedAndNotWaitedFor)
{
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    vanta::test::LogCapture log;
    client.WaitOnCPUFence(client.GetNextCPUFence());
    EXPECT_EQ(log.CountMessages("CPU fence is invalid or very old!"), 1);
    // A fence that was inserted is waited for: on return the worker's count has reached it, and
    // the message count stays at 1.
    const uint32_t fence = client.InsertCPUFence();
    client.WaitOnCPUFence(fence);
    EXPECT_GE(client.GetWorker()->GetFencesPassed(), static_cast<int>(fence));
    EXPECT_EQ(log.CountMessages("CPU fence is invalid or very old!"), 1);
}

TEST_F(GfxDeviceClientTest, NestedOwnershipMovesTheContextOnce)
{
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    Drain();
    // Creation makes exchanges of its own, so the test compares differences from here rather than
    // totals.
    const int acquiresBefore = Count(Real().Calls(), "AcquireThreadOwnership");
    const int releasesBefore = Count(Real().Calls(), "ReleaseThreadOwnership");
    client.AcquireThreadOwnership();
    // Raises the nesting depth without another exchange. The first release below lowers it again
    // and leaves the context on this thread; the second one gives it back.
    client.AcquireThreadOwnership();
    EXPECT_FALSE(client.GetWorker()->OwnsContext());
    EXPECT_FALSE(client.IsRecordingToStream());
    // While this thread owns the context, calls bypass the stream, so the line is in the log
    // without a drain.
    client.SetViewport(9, 9, 9, 9); // direct, on this thread
    EXPECT_EQ(Real().Last(), "SetViewport 9 9 9 9");
    client.ReleaseThreadOwnership();
    EXPECT_FALSE(client.GetWorker()->OwnsContext());
    client.ReleaseThreadOwnership();
    EXPECT_TRUE(client.GetWorker()->OwnsContext());
    EXPECT_TRUE(client.IsRecordingToStream());
    // One exchange: the worker let go and took back (one each), this thread likewise.
    EXPECT_EQ(Count(Real().Calls(), "AcquireThreadOwnership") - acquiresBefore, 2);
    EXPECT_EQ(Count(Real().Calls(), "ReleaseThreadOwnership") - releasesBefore, 2);
    // A release without an acquire is reported and changes nothing.
    vanta::test::LogCapture log;
    // With the depth at zero there is nothing to give back. The call must not take the depth below
    // zero or stop the recording to the stream.
    client.ReleaseThreadOwnership();
    EXPECT_EQ(log.CountMessages("ReleaseThreadOwnership without AcquireThreadOwnership; ignored"), 1);
    EXPECT_TRUE(client.IsRecordingToStream());
}

TEST_F(GfxDeviceClientTest, ASecondPresentWithoutBeginFrameDoesNotPostThePresent)
{
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    // While a list is recorded, the commands stay in its own stream and no worker consumes them,
    // so their words can be read back here.
    ASSERT_TRUE(client.BeginRecording());
    ThreadedRingBuffer& stream = *client.GetCurrentStream();
    std::vector<uint32_t> flags;
    for (int i = 0; i < 2; ++i)
    {
        // A command starts on a four-byte boundary, so the position is rounded up first: 13
        // becomes 16, and 16 stays 16.
        const uint32_t at = (stream.GetWriter().position + 3u) & ~3u;
        client.PresentFrame();
        uint32_t words[3];
        std::memcpy(words, stream.GetStorage() + at, sizeof(words));
        EXPECT_EQ(words[0], static_cast<uint32_t>(kGfxCmd_PresentFrame));
        EXPECT_EQ(words[2], static_cast<uint32_t>(i + 1)); // the present counter
        flags.push_back(words[1]);
    }
    // Word 1 says whether the frame is to be posted. The first present sets it; the second, with
    // no BeginFrame in between, clears it, although the counter in word 2 still goes up.
    EXPECT_EQ(flags, (std::vector<uint32_t>{1u, 0u}));
    ThreadedDisplayList* list = nullptr;
    EXPECT_TRUE(client.EndRecording(&list));
    list->Release();
}

TEST_F(GfxDeviceClientTest, RecordingThatUploadsGivesNoListButDoesTheUpload)
{
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    // A texture of 2 by 2 pixels with four bytes each, 16 bytes in all, numbered so that a shifted
    // or shortened copy would show.
    const uint8_t texels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(client.BeginRecording());
    EXPECT_FALSE(client.BeginRecording()); // one level only
    client.UploadTexture2D(client.CreateTextureID(), kTexDim2D, texels, 16, 2, 2, TextureFormat(4), 1, 0, 0,
                           TextureUsageMode(0), TextureColorSpace(0));
    // Starts as a pointer that is not null and is not dereferenced, so finding null afterwards
    // proves that EndRecording wrote it on failure too.
    ThreadedDisplayList* list = reinterpret_cast<ThreadedDisplayList*>(&client);
    EXPECT_FALSE(client.EndRecording(&list));
    EXPECT_EQ(list, nullptr);
    EXPECT_FALSE(client.IsRecording());
    Drain();
    // Giving up the list does not give up the commands: the upload reached the device once, with
    // its bytes intact.
    ASSERT_EQ(Real().uploads.size(), 1u);
    EXPECT_EQ(Real().uploads[0], std::vector<uint8_t>(texels, texels + 16));
}

TEST_F(GfxDeviceClientTest, CombinersClearTheTexGenBitsOfUnitsTheyDoNotUse)
{
    GetGraphicsCaps().maxTexUnits = 8;
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Units 0 to 3 use mode 2, which reads the position, and units 4 to 7 use mode 1, which reads
    // the normal, so the masks are 0x0F and 0xF0.
    for (int unit = 0; unit < 8; ++unit)
        client.SetTextureTransform(unit, kTexDim2D, TexGenMode(unit < 4 ? 2 : 1), false, identity);
    EXPECT_EQ(client.GetTexGenPositionUnits(), 0x0Fu);
    EXPECT_EQ(client.GetTexGenNormalUnits(), 0xF0u);
    EXPECT_TRUE(client.UnitTexGenUsesPosition(3));
    EXPECT_TRUE(client.AnyTexGenUsesNormal());
    // Three stages occupy units 0 to 2. Masking with ~7 leaves units 3 to 7, whose bits both masks
    // must have dropped.
    ShaderLang::TextureStage stages[3];
    TextureCombinersHandle combiners = client.CreateTextureCombiners(3, stages, nullptr, false, false);
    ASSERT_TRUE(combiners);
    client.SetTextureCombiners(combiners, nullptr);
    EXPECT_EQ(client.GetTexGenPositionUnits() & ~7u, 0u);
    EXPECT_EQ(client.GetTexGenNormalUnits() & ~7u, 0u);
    // More units than the device has: no combiners, nothing sent.
    ShaderLang::TextureStage many[9];
    // Nine stages against the eight units set above. The refusal happens on the client, which is
    // why the count at the end is 1.
    EXPECT_FALSE(client.CreateTextureCombiners(9, many, nullptr, false, false));
    client.DeleteTextureCombiners(combiners);
    EXPECT_FALSE(combiners);
    Drain();
    EXPECT_EQ(Count(Real().Calls(), "CreateTextureCombiners"), 1);
}

TEST_F(GfxDeviceClientTest, ShadersWithoutFogReadyTheFirstVariant)
{
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    // Leaves the fog mode at -1, unknown. With no fog to choose a variant by, the first one is
    // readied.
    client.InvalidateState();
    ASSERT_EQ(client.GetFogParams().mode, -1);
    StageProgram vertex(1);
    GpuProgramParamList params;
    params.AddVectorParam("_Tint", 0, 0, 4, -1, nullptr);
    // Slot 1 is the vertex stage and the remaining slots are null, so the program, its parameters
    // and its variants have to be placed at the same index.
    GpuProgram* programs[kShaderTypeCount] = {nullptr, &vertex};
    const GpuProgramParamList* lists[kShaderTypeCount] = {nullptr, &params};
    GpuProgramVariants stage;
    stage.program = &vertex;
    // Points the parameter list of each variant at the same object, so whichever variant is
    // readied finds a list.
    for (GpuProgramParamList*& list : stage.params)
        list = &params;
    GpuProgramVariants* variants[kShaderTypeCount] = {nullptr, &stage};
    client.SetShadersMainThread(programs, lists, nullptr, variants);
    // Setting shaders sorts the parameter list on the calling thread, before the command is
    // replayed.
    EXPECT_TRUE(params.IsSorted());
    EXPECT_TRUE(client.IsShaderActive(kShaderVertex));
    EXPECT_FALSE(client.UnitTexGenUsesPosition(0)); // a vertex program takes over tex-gen
    client.SetShadersMainThread(programs, lists, nullptr, variants); // ready now: not asked again
    Drain();
    // The trailing 0 is the variant and the address is this stage. With the total of 1 below, it
    // shows that the second call asked for nothing.
    EXPECT_EQ(Count(Real().Calls(), "CreateProgramForFogMode " + gfx_stream_test::Arg(&stage) + " 0"), 1);
    EXPECT_EQ(Count(Real().Calls(), "CreateProgramForFogMode"), 1);
    EXPECT_EQ(Count(Real().Calls(), "SetShadersThreadable"), 2);
}

// Called directly, a threadable device readies the variant of its own fog mode when it
// makes fog variants (the OpenGL ES family), the first variant otherwise.
class GfxDeviceClientFogVariantTest : public GfxDeviceClientTest
{
};

TEST_F(GfxDeviceClientFogVariantTest, DirectShadersReadyTheVariantOfTheRealDevicesFog)
{
    const struct
    {
        GfxDeviceRenderer renderer;
        int variant;
    } cases[] = {{kGfxRendererOpenGLES30, 2}, {kGfxRendererOpenGLES20, 2}, {kGfxRendererMetal, 0}};
    for (const auto& c : cases)
    {
        GfxDeviceClient& client = Create(0);
        // Changed after the client was made, yet it counts: in direct mode the choice follows the
        // renderer of the real device at the time of the call.
        Real().SetRenderer(c.renderer);
        GfxFogParams fog;
        fog.mode = 2;
        client.EnableFog(fog);
        StageProgram vertex(1);
        GpuProgramParamList params;
        params.AddVectorParam("_Tint", 0, 0, 4, -1, nullptr);
        GpuProgram* programs[kShaderTypeCount] = {nullptr, &vertex};
        const GpuProgramParamList* lists[kShaderTypeCount] = {nullptr, &params};
        GpuProgramVariants stage;
        stage.program = &vertex;
        for (GpuProgramParamList*& list : stage.params)
            list = &params;
        GpuProgramVariants* variants[kShaderTypeCount] = {nullptr, &stage};
        client.SetShadersMainThread(programs, lists, nullptr, variants);
        EXPECT_EQ(Count(Real().Calls(), "CreateProgramForFogMode " + gfx_stream_test::Arg(&stage) + " " +
                                            std::to_string(c.variant)),
                  1)
            << c.renderer;
        // Ends the client before the next round makes another, while the stage and parameters it
        // was given are still alive.
        Destroy();
    }
}

// Recording, the client readies the variant of the fog it sent and leaves the real
// device's fog to the render thread, which writes it while it replays: the main thread
// reading it there would race that write (the thread sanitizer reports it).
class GfxDeviceClientRecordedFogTest : public GfxDeviceClientTest
{
};

TEST_F(GfxDeviceClientRecordedFogTest, RecordedShadersReadyTheVariantOfTheFogSent)
{
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    constexpr int kRounds = 64;
    StageProgram vertex(1);
    GpuProgram* programs[kShaderTypeCount] = {nullptr, &vertex};
    // Held by pointer so that the addresses passed to the device stay the same while the vectors
    // grow. The objects must also outlive the replay, as the render thread reads them later.
    std::vector<std::unique_ptr<GpuProgramParamList>> lists;
    std::vector<std::unique_ptr<GpuProgramVariants>> stages;
    // not a bound: the sleeps below only give the render thread time to replay each fog.
    for (int round = 0; round < kRounds; ++round)
    {
        GfxFogParams fog;
        // Cycles through 1, 2, 3: round 0 gives 1, round 2 gives 3 and round 3 gives 1 again.
        // Consecutive rounds differ, so a variant taken from a neighbouring round's fog would be
        // noticed.
        fog.mode = 1 + round % 3;
        client.EnableFog(fog);
        // The render thread replays the fog while this thread goes on.
        client.GetMainStream().SubmitWrites();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lists.push_back(std::make_unique<GpuProgramParamList>());
        lists.back()->AddVectorParam("_Tint", 0, 0, 4, -1, nullptr);
        // A new stage for each round, because a variant that is already readied is not asked for
        // again and would leave nothing to count.
        stages.push_back(std::make_unique<GpuProgramVariants>());
        GpuProgramVariants& stage = *stages.back();
        stage.program = &vertex;
        for (GpuProgramParamList*& list : stage.params)
            list = lists.back().get();
        const GpuProgramParamList* params[kShaderTypeCount] = {nullptr, lists.back().get()};
        GpuProgramVariants* variants[kShaderTypeCount] = {nullptr, &stage};
        client.SetShadersMainThread(programs, params, nullptr, variants);
    }
    Drain();
    // Copied after the drain, when the worker has no more lines to add.
    const std::vector<std::string> calls = Real().Calls();
    for (int round = 0; round < kRounds; ++round)
        EXPECT_EQ(Count(calls, "CreateProgramForFogMode " + gfx_stream_test::Arg(stages[round].get()) + " " +
                                   std::to_string(1 + round % 3)),
                  1)
            << "round " << round;
    // Explicit, because the stages and lists are locals: the client would otherwise live until
    // TearDown, after they are gone.
    Destroy();
}

// The view-projection the shader values are prepared from on this thread follows the
// view and the device projection, and starts (and restarts) as the identity.
class GfxDeviceClientViewProjectionTest : public GfxDeviceClientTest
{
};

TEST_F(GfxDeviceClientViewProjectionTest, TheViewProjectionIsKeptOnTheCallingThread)
{
    int index = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("vanta_MatrixVP", index));
    for (uint32_t flags : {uint32_t(kGfxCreateThreaded), 0u})
    {
        GfxDeviceClient& client = Create(flags);
        // Points into the client's own values and is fetched once. The later comparisons read
        // through it again, so they also show that the matrix is updated in place.
        const float* vp = client.GetBuiltinParamValues().GetMatrix(index);
        const Matrix4x4f identity = Matrix4x4f::Identity();
        EXPECT_EQ(std::memcmp(vp, identity.GetPtr(), 64), 0) << flags;

        Matrix4x4f projection;
        projection.SetOrtho(-2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.0f);
        Matrix4x4f view = Matrix4x4f::Identity();
        view.m_Data[12] = 3.0f;
        view.m_Data[13] = -1.5f;
        client.SetProjectionMatrix(projection.GetPtr());
        client.SetViewMatrix(view.GetPtr());
        // The expected product uses the projection as the client keeps it for the device, which
        // need not equal the one passed in, rather than the matrix built above.
        const Matrix4x4f deviceProjection(client.GetBuiltinParamValues().GetMatrix(kBuiltinMatProjection));
        Matrix4x4f expected;
        // Projection times view, in that order. The view has a translation of 3 and -1.5, so
        // swapping the factors would give another result.
        MultiplyMatrices4x4(&deviceProjection, &view, &expected);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(vp[i], expected.m_Data[i]) << flags << " element " << i;

        client.InvalidateState();
        EXPECT_EQ(std::memcmp(vp, identity.GetPtr(), 64), 0) << flags;
        Destroy();
    }
}

TEST_F(GfxDeviceClientTest, TargetsOfDifferentSizesAreReportedAndStillSet)
{
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    // 64 by 64 against a depth surface of 32 by 64: the widths differ, which is enough for the
    // message.
    RenderSurfaceHandle color = client.CreateRenderColorSurface(0, 64, 64, 1, 0, kTexDim2D, RenderTextureFormat(0), 0);
    RenderSurfaceHandle depth = client.CreateRenderDepthSurface(0, 32, 64, 1, kTexDim2D, DepthBufferFormat(2), 0);
    vanta::test::LogCapture log;
    client.SetRenderTargets(1, &color, depth, 0, CubemapFace(-1));
    EXPECT_EQ(log.CountMessages("Dimensions of color surface does not match dimensions of depth surface"), 1);
    // The message is a warning. The client still takes both surfaces as the active targets.
    EXPECT_EQ(client.GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(client.GetActiveRenderDepthSurface(), depth);
    // Destroying takes the handle by reference and sets it to null, as the check on the colour
    // handle shows.
    client.DestroyRenderSurface(color);
    client.DestroyRenderSurface(depth);
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(client.GetDefaultRenderTextureFormat(), 0); // not an OpenGL ES 2 device
    Drain();
    EXPECT_EQ(Count(Real().Calls(), "DestroyRenderSurface"), 2);
}

TEST_F(GfxDeviceClientTest, TheShellsScreenBuffersBecomeTheRealDevicesBackBufferAndReachItAsThemselves)
{
    // Threaded and direct: the shell attaches its own surfaces (plain surfaces of the
    // real device) as the back buffer through the current device.
    for (uint32_t flags : {uint32_t(kGfxCreateThreaded), 0u})
    {
        SCOPED_TRACE(flags);
        GfxDeviceClient& client = Create(flags);
        // Locals that the device is given by address, so the client is destroyed at the end of the
        // round, before they go out of scope.
        RenderSurfaceBase color, depth;
        depth.colorSurface = false;
        client.SetBackBufferColorSurface(&color);
        client.SetBackBufferDepthSurface(&depth);
        Drain();
        EXPECT_EQ(Real().GetBackBufferColorSurface(), &color);
        EXPECT_EQ(Real().GetBackBufferDepthSurface(), &depth);
        // The second colour target is null. The expected line below names the back-buffer colour
        // surface twice, so a null slot arrives as that surface.
        RenderSurfaceHandle targets[2] = {client.GetBackBufferColorSurface(), nullptr};
        client.SetRenderTargets(2, targets, client.GetBackBufferDepthSurface(), 0, CubemapFace(-1));
        Drain();
        // Drain adds the last line again, so the call is looked for one before the end.
        const std::vector<std::string> calls = Real().Calls();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], "SetRenderTargets 2 " + gfx_stream_test::Arg(&color) + " " +
                                               gfx_stream_test::Arg(&color) + " " + gfx_stream_test::Arg(&depth) +
                                               " 0 -1");
        Destroy();
    }
}

// In front of an OpenGL ES 2 device the default render-texture format is the format of
// colour target 0: a render texture's own, or for the back buffer and no target the
// back buffer's as the device captured it once (here RGB565 from its colour bits),
// never the shell record's. An unsupported format answers 0.
class GfxDeviceClientDefaultFormatTest : public GfxDeviceClientTest
{
};

TEST_F(GfxDeviceClientDefaultFormatTest, BehindOpenGLES2ItIsTheCapturedBackBufferFormat)
{
    GetGfxDeviceClientTestHooks().createRealDevice = &MakeGles2LogDevice;
    ResetRenderSurfacesGLES();
    // Formats 0, 2 and 4 are supported. Format 5, used for one of the surfaces below, is not, and
    // that is the case that answers 0.
    for (int i = 0; i < GraphicsCaps::kRenderTextureFormatCount; ++i)
        GetGraphicsCaps().supportsRenderTextureFormat[i] = i == 0 || i == 2 || i == 4;
    for (uint32_t flags : {uint32_t(kGfxCreateThreaded), 0u})
    {
        SCOPED_TRACE(flags);
        GfxDeviceClient& client = Create(flags);
        RenderSurfaceBase shellColor; // the shell's record says ARGB32
        shellColor.format = 0;
        shellColor.backBuffer = true;
        client.SetBackBufferColorSurface(&shellColor);
        Drain();
        // The captured format is process-wide. Its value of 4 differs from the shell record's 0,
        // so the answer shows which of the two was read.
        SetBackBufferColorFormatGLES(4);
        RenderSurfaceHandle rt = client.CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim2D, RenderTextureFormat(2), 0);
        RenderSurfaceHandle unsupported =
            client.CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim2D, RenderTextureFormat(5), 0);
        RenderSurfaceHandle back = &shellColor;
        // No target and the back buffer both give the captured 4, the render texture gives its own
        // 2, and the unsupported one gives 0.
        const struct
        {
            RenderSurfaceHandle target;
            int expected;
        } cases[] = {{nullptr, 4}, {back, 4}, {rt, 2}, {unsupported, 0}};
        for (const auto& c : cases)
        {
            RenderSurfaceHandle target = c.target;
            client.SetRenderTargets(target ? 1 : 0, target ? &target : nullptr, nullptr, 0, CubemapFace(-1));
            EXPECT_EQ(client.GetDefaultRenderTextureFormat(), c.expected) << c.expected;
        }
        EXPECT_EQ(client.GetDefaultHDRRenderTextureFormat(), 2);
        // The targets are unbound before their surfaces are destroyed, so the last case does not
        // leave a destroyed surface active.
        client.SetRenderTargets(0, nullptr, nullptr, 0, CubemapFace(-1));
        client.DestroyRenderSurface(rt);
        client.DestroyRenderSurface(unsupported);
        Drain();
        Destroy();
    }
    ResetRenderSurfacesGLES();
}

// ---- display lists ----

TEST_F(GfxDeviceClientTest, ACallOfAListWithoutPatchesCarriesOnlyTheList)
{
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    ASSERT_TRUE(client.BeginRecording());
    client.SetViewport(1, 1, 2, 2);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list));
    // Rounded up to a multiple of 4, where the next command will start, so that alignment padding
    // is not counted as part of it.
    const uint32_t before = (MainPosition() + 3u) & ~3u;
    list->Call();
    // One word for the command and one pointer, 12 bytes with 64-bit pointers. A list with values
    // to patch would carry them as well.
    EXPECT_EQ(MainPosition() - before, 4u + sizeof(void*));
    list->Release();
    Drain();
    EXPECT_EQ(Count(Real().Calls(), "SetViewport 1 1 2 2"), 2); // at EndRecording and at the call
}

TEST_F(GfxDeviceClientTest, ListsReplayWithTheGlobalValuesOfEachCallAndNestWithThoseOfTheMoment)
{
    // Declared outside the loop, so the sheet functions stay installed until both clients have
    // been destroyed.
    ScopedFakeGlobals fake;
    const FastPropertyName tint("_ClientTestTint");
    fake.globals.vectors[tint.index] = {1, 0, 0, 1};
    for (uint32_t flags : {uint32_t(kGfxCreateThreaded), 0u})
    {
        SCOPED_TRACE(flags);
        GfxDeviceClient& client = Create(flags);
        fake.globals.vectors[tint.index] = {1, 0, 0, 1};
        ASSERT_TRUE(client.BeginRecording());
        // Records the property, so the value is looked up again at each call. The first colour in
        // the log, red, comes from the replay that EndRecording does itself.
        client.RecordSetColor(ColorPropertyRef{{}, tint.index}, nullptr);
        ThreadedDisplayList* inner = nullptr;
        ASSERT_TRUE(client.EndRecording(&inner));
        fake.globals.vectors[tint.index] = {0, 1, 0, 1};
        inner->Call();
        fake.globals.vectors[tint.index] = {0, 0, 1, 1};
        inner->Call();
        // Called while another list is recorded, the inner list takes today's value along.
        fake.globals.vectors[tint.index] = {0.5f, 0.5f, 0.5f, 1};
        ASSERT_TRUE(client.BeginRecording());
        // Inside a recording the lookup happens now, and grey is stored in the outer list.
        inner->Call();
        ThreadedDisplayList* outer = nullptr;
        ASSERT_TRUE(client.EndRecording(&outer));
        fake.globals.vectors[tint.index] = {0.25f, 0, 0, 1};
        // Still replays grey: the outer list holds the inner call with its values, so the 0.25 set
        // just before has no effect. Grey therefore appears twice, once when the outer list ended
        // and once here.
        outer->Call();
        outer->Release();
        inner->Release();
        if (flags)
            Drain();
        std::vector<std::string> colors;
        for (const std::string& line : Real().Calls())
            if (line.rfind("SetColor", 0) == 0)
                colors.push_back(line);
        EXPECT_EQ(colors, (std::vector<std::string>{"SetColor [1 0 0 1]", "SetColor [0 1 0 1]", "SetColor [0 0 1 1]",
                                                    "SetColor [0.5 0.5 0.5 1]", "SetColor [0.5 0.5 0.5 1]"}));
        Destroy();
    }
}

TEST_F(GfxDeviceClientTest, ACallMirrorsTheFogTheListSets)
{
    ScopedFakeGlobals fake;
    const FastPropertyName start("_ClientFogStart"), end("_ClientFogEnd"), mode("_ClientFogMode"),
        density("_ClientFogDensity"), color("_ClientFogColor");
    // The density and the colour get no value, so those lookups report a missing property and
    // answer zero.
    fake.globals.floats[mode.index] = 1.0f;
    fake.globals.floats[start.index] = 2.0f;
    fake.globals.floats[end.index] = 20.0f;
    GfxDeviceClient& client = Create(kGfxCreateThreaded);

    ASSERT_TRUE(client.BeginRecording());
    client.DisableFog();
    ThreadedDisplayList* disables = nullptr;
    ASSERT_TRUE(client.EndRecording(&disables));
    ASSERT_TRUE(client.BeginRecording());
    // Each reference pairs a constant with a property index. The index is valid here, so the
    // values come from the sheet and not from the zeros.
    client.RecordEnableFog({0.0f, mode.index}, {0.0f, start.index}, {0.0f, end.index}, {0.0f, density.index},
                           ColorPropertyRef{{}, color.index}, nullptr);
    ThreadedDisplayList* sets = nullptr;
    ASSERT_TRUE(client.EndRecording(&sets));
    EXPECT_EQ(sets->GetFogOffset(), 0);

    // Starts from mode 3 so that the change to 0 made by calling the first list can be seen.
    GfxFogParams fog;
    fog.mode = 3;
    client.EnableFog(fog);
    disables->Call();
    EXPECT_EQ(client.GetFogParams().mode, 0);
    // Changed from 20 to 50 after the recording. Both the client's mirror and the device have to
    // end up with 50.
    fake.globals.floats[end.index] = 50.0f;
    sets->Call();
    // Read before the drain: the call updates the client's fog on this thread and does not depend
    // on the worker having replayed it.
    EXPECT_EQ(client.GetFogParams().mode, 1);
    EXPECT_FLOAT_EQ(client.GetFogParams().start, 2.0f);
    EXPECT_FLOAT_EQ(client.GetFogParams().end, 50.0f); // the value of the call
    Drain();
    EXPECT_EQ(Real().Calls().end()[-2].rfind("EnableFog 1", 0), 0u) << Real().Calls().end()[-2];
    EXPECT_NE(Real().Calls().end()[-2].find(" 50"), std::string::npos) << Real().Calls().end()[-2];
    disables->Release();
    sets->Release();
}

// A pass's state recorded through the pass-state routines keeps its literals, and a
// colour given component by component reads each component's own property.
class GfxDeviceClientPassStateTest : public GfxDeviceClientTest
{
};

TEST_F(GfxDeviceClientPassStateTest, RecordedPassStateKeepsConstantsAndReadsEachComponentsProperty)
{
    ScopedFakeGlobals fake;
    const FastPropertyName green("_ClientPassGreen"), end("_ClientPassFogEnd");
    fake.globals.floats[green.index] = 0.5f;
    fake.globals.floats[end.index] = 40.0f;
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    const SheetAccessReader reader(nullptr);

    // An index of -1 marks a literal. Component 1 is the single one with a property, so the colour
    // is 0.25, 0.5, 0.75, 1 at the recording and has 0.125 in second place at the call.
    ColorPropertyRef mixed; // 0.25, the property, 0.75, 1
    mixed.components[0] = {0.25f, -1};
    mixed.components[1] = {0.0f, green.index};
    mixed.components[2] = {0.75f, -1};
    mixed.components[3] = {1.0f, -1};
    ColorPropertyRef grey;
    for (FloatPropertyRef& c : grey.components)
        c = {0.5f, -1};
    // Made before the recording begins, so the list holds the setting of the state and not its
    // creation.
    const DeviceBlendState* blend = client.CreateBlendState(BlendStateDesc());

    ASSERT_TRUE(client.BeginRecording());
    // The pass-state routines name no device. They reach the recording through the current one,
    // which Create has set.
    ApplyPassBlendState(blend, FloatPropertyRef{0.3f, -1}, reader, nullptr);
    ApplyPassColor(mixed, reader, nullptr);
    ApplyPassMaterial(grey, grey, grey, grey, FloatPropertyRef{8.0f, -1}, reader, nullptr);
    ApplyPassFog(FloatPropertyRef{1.0f, -1}, FloatPropertyRef{2.0f, -1}, FloatPropertyRef{0.0f, end.index},
                 FloatPropertyRef{0.1f, -1}, grey, reader, nullptr);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list));
    // Both properties change after the recording while the literals cannot, so the second half of
    // the expected lines differs in two places: 0.125 for green and 60 for the fog end.
    fake.globals.floats[green.index] = 0.125f;
    fake.globals.floats[end.index] = 60.0f;
    list->Call();
    list->Release();
    Drain();

    std::vector<std::string> seen;
    // The blank after the name keeps out calls whose names merely begin the same way. A blend line
    // is cut down to its last argument, because the address of the state varies from run to run.
    for (const std::string& line : Real().Calls())
        for (const char* name : {"SetBlendState", "SetColor", "SetMaterial", "EnableFog"})
            if (line.rfind(name, 0) == 0 && line[std::strlen(name)] == ' ')
                seen.push_back(line[3] == 'B' ? "SetBlendState" + line.substr(line.rfind(' ')) : line);
    // Once when the list is made, once at its call (with the values of the call).
    const std::vector<std::string> expected = {
        "SetBlendState 0.3",
        "SetColor [0.25 0.5 0.75 1]",
        "SetMaterial [0.5 0.5 0.5 0.5] [0.5 0.5 0.5 0.5] [0.5 0.5 0.5 0.5] [0.5 0.5 0.5 0.5] 8",
        "EnableFog 1 [0.5 0.5 0.5 0.5] 2 40 0.1",
        "SetBlendState 0.3",
        "SetColor [0.25 0.125 0.75 1]",
        "SetMaterial [0.5 0.5 0.5 0.5] [0.5 0.5 0.5 0.5] [0.5 0.5 0.5 0.5] [0.5 0.5 0.5 0.5] 8",
        "EnableFog 1 [0.5 0.5 0.5 0.5] 2 60 0.1",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(client.GetFogParams().mode, 1);
}

TEST_F(GfxDeviceClientTest, AListReleasedByItsOwnerWhileCalledLivesUntilItsReplay)
{
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    ASSERT_TRUE(client.BeginRecording());
    client.SetViewport(3, 3, 3, 3);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list));
    // Clears the queue first, so that the reference count below reflects the one call made after
    // it.
    Drain();
    list->Call(); // queued, not yet published
    // One reference belongs to the owner and one to the queued call. Releasing the owner's leaves
    // 1, which keeps the list alive for the worker.
    EXPECT_EQ(list->GetRefCount(), 2);
    list->Release();
    Drain(); // the worker replays it, then drops the last reference
    EXPECT_EQ(Count(Real().Calls(), "SetViewport 3 3 3 3"), 2);
}

namespace
{
// The texture a fixed-function stage finds in the global sheet at the moment.
TextureBinding g_StageBinding;

// Answers a whole binding from g_StageBinding and replaces just the unit, so the test can change
// the stage's texture between recording and call.
void FakeStageBinding(const ShaderLang::PropertySheet*, int, int, int unit, TextureBinding& out, int& source)
{
    out = g_StageBinding;
    out.unit = unit;
    source = kPropertyFromGlobalSheet;
}

// Gives the same answer as the sheet function, so the texture does not depend on which of the two
// paths asks for the stage.
void FakePrepareStage(const ShaderLang::TextureStage&, int unit, const ShaderLang::PropertySheet*,
                      TextureBinding& binding, float color[4])
{
    binding = g_StageBinding;
    binding.unit = unit;
    std::fill(color, color + 4, 0.0f);
}

class GfxDeviceClientPatchedBindingTest : public GfxDeviceClientTest
{
};
} // namespace

TEST_F(GfxDeviceClientPatchedBindingTest, ACalledListTakesTheStagesTextureOfTheMomentButKeepsItsRecordedIdentityFlag)
{
    SheetAccessFunctions functions;
    functions.prepareStageBinding = &FakeStageBinding;
    SetSheetAccessFunctions(&functions);
    SetPrepareTextureStageFunction(&FakePrepareStage);
    // A local destructor, so both functions are uninstalled even when an ASSERT leaves the test
    // early.
    struct Restore
    {
        ~Restore()
        {
            SetSheetAccessFunctions(nullptr);
            SetPrepareTextureStageFunction(nullptr);
        }
    } restore;
    GetGraphicsCaps().maxTexUnits = 8;
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    // Its address is all that is used: it gives the log device a combiner object that is not null
    // to answer with.
    int realCombiners = 0;
    Real().combinersAnswer.object = &realCombiners;
    g_StageBinding = TextureBinding{};
    g_StageBinding.textureID = 7;
    // The identity flag is set while the list is recorded and left out of the binding used at the
    // call; which of the two survives is the point of the test.
    g_StageBinding.flags = uint16_t(static_cast<uint16_t>(kTexDim2D) | static_cast<uint16_t>(TextureBinding::kIdentityMatrix));
    ShaderLang::TextureStage stage;
    stage.texture = FastPropertyName("_ClientTestStage");
    TextureCombinersHandle combiners = client.CreateTextureCombiners(1, &stage, nullptr, false, false);
    ASSERT_TRUE(combiners);
    ASSERT_TRUE(client.BeginRecording());
    client.SetTextureCombiners(combiners, nullptr);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list));
    ASSERT_NE(list, nullptr);
    // Another texture, dimension, bias and matrix, and no identity flag, at the time of the call.
    g_StageBinding.textureID = 9;
    g_StageBinding.mipBias = 0.5f;
    g_StageBinding.flags = uint16_t(kTexDimCube | (3 << TextureBinding::kTexGenShift));
    g_StageBinding.matrix[12] = 2.0f;
    list->Call();
    list->Release();
    Drain();
    // The texture, dimension, bias and matrix are those of the call, and the identity flag is
    // added back from the recording. Unit 0 is the stage's place.
    TextureBinding expected = g_StageBinding;
    expected.unit = 0;
    expected.flags = uint16_t(expected.flags | TextureBinding::kIdentityMatrix);
    std::vector<std::string> sets;
    for (const std::string& line : Real().Calls())
        if (line.rfind("SetTexturesThreadable", 0) == 0)
            sets.push_back(line);
    // One set comes from EndRecording and one from the call; the last one is compared.
    ASSERT_EQ(sets.size(), 2u);
    const std::string bytes = gfx_stream_test::Bytes(&expected, sizeof(expected));
    // Compares the binding byte for byte. The blanks on both sides make it match a whole argument
    // rather than part of a longer one.
    EXPECT_NE(sets.back().find(" " + bytes + " "), std::string::npos) << sets.back();
    client.DeleteTextureCombiners(combiners);
}

TEST_F(GfxDeviceClientTest, ListsNestedPastTheWorkersDepthAreSkipped)
{
    GfxDeviceClient& client = Create(0);
    // Five levels: each list calls the one below it; the deepest sets a viewport.
    ThreadedDisplayList* lists[5] = {};
    ASSERT_TRUE(client.BeginRecording());
    client.SetViewport(7, 7, 7, 7);
    ASSERT_TRUE(client.EndRecording(&lists[0]));
    // Each list is built from a call of the one below, so calling lists[n] replays n + 1 levels.
    for (int level = 1; level < 5; ++level)
    {
        ASSERT_TRUE(client.BeginRecording());
        // Ending the fifth recording replays it at once, which already goes past the depth limit;
        // that message is kept apart from the one counted below.
        vanta::test::LogCapture quiet;
        lists[level - 1]->Call();
        ASSERT_TRUE(client.EndRecording(&lists[level]));
    }
    vanta::test::LogCapture log;
    // The recordings have replayed the viewport several times by now, so the test measures from
    // here.
    const int before = Count(Real().Calls(), "SetViewport 7 7 7 7");
    // Five levels: the call of the innermost list is skipped, so its viewport does not arrive,
    // while the four lists around it run.
    lists[4]->Call();
    EXPECT_EQ(Count(Real().Calls(), "SetViewport 7 7 7 7"), before);
    EXPECT_EQ(log.CountMessages("Display list nested too deeply; its call is skipped"), 1);
    lists[3]->Call(); // four levels replay
    EXPECT_EQ(Count(Real().Calls(), "SetViewport 7 7 7 7"), before + 1);
    // The depth has returned to zero after both the skipped call and the complete one, so later
    // calls have all their levels again.
    EXPECT_EQ(client.GetWorker()->GetDepth(), 0);
    for (ThreadedDisplayList* list : lists)
        list->Release();
}

// ---- vertex buffers ----

namespace
{
struct Vertex
{
    float x, y, z;
};

// Describes 3 * 12 = 36 bytes in one stream. It keeps the caller's pointer, so the vertices must
// stay alive until the upload has taken them.
VertexBufferData ThreeVertices(const Vertex* vertices)
{
    VertexBufferData data;
    data.channels[0] = {0, 0, 0, 3};
    data.streams[0].channelMask = 1;
    data.streams[0].stride = sizeof(Vertex);
    data.data = reinterpret_cast<const uint8_t*>(vertices);
    data.dataSize = 3 * sizeof(Vertex);
    data.vertexCount = 3;
    return data;
}
} // namespace

TEST_F(GfxDeviceClientTest, ThreadedBuffersMapOnlyStreamsWithACopyAndSendEachChangeOnce)
{
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    auto* vbo = static_cast<ThreadedVBO*>(client.CreateVBO());
    const Vertex vertices[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    vbo->UpdateVertexData(ThreeVertices(vertices));
    VertexStreamData mapped;
    uint32_t position = MainPosition();
    // A stream in its initial mode cannot be mapped, and the refusal sends no command.
    EXPECT_FALSE(vbo->MapVertexStream(mapped, 0)); // mode 0
    EXPECT_EQ(MainPosition(), position);

    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
    position = MainPosition();
    // Setting the mode the stream already has is recognised on the client, so the position does
    // not move.
    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
    EXPECT_EQ(MainPosition(), position);
    Drain();
    // The worker makes the real buffer on replay, so it can be found here because of the drain
    // before.
    auto* real = Real().createdBuffers.back();
    real->mappable.assign(3 * sizeof(Vertex), 0);
    real->mappableStride = sizeof(Vertex);
    real->runtimeMemorySize = 36; // published by the worker after the upload
    // The client answers with the size last published by the worker, so the 36 just set does not
    // show until another upload has been replayed.
    EXPECT_EQ(vbo->GetRuntimeMemorySize(), 0);
    vbo->UpdateVertexData(ThreeVertices(vertices));
    ASSERT_TRUE(vbo->MapVertexStream(mapped, 0));
    // Writes to the client's copy: y of the middle vertex changes from 5 to 50. The device sees it
    // when the unmap sends the stream.
    reinterpret_cast<Vertex*>(mapped.buffer)[1].y = 50.0f;
    vbo->UnmapVertexStream(0);
    EXPECT_FALSE(vbo->IsVertexStreamMapped(0));
    Drain();
    EXPECT_EQ(vbo->GetRuntimeMemorySize(), 36);
    // The two UpdateVertexData calls. The unmap travels as a mapped write and does not count as a
    // third upload.
    ASSERT_EQ(real->vertexUploads.size(), 2u);
    // The unmap shipped the stream as edited here.
    EXPECT_EQ(reinterpret_cast<const Vertex*>(real->mappable.data())[1].y, 50.0f);
    EXPECT_EQ(reinterpret_cast<const Vertex*>(real->mappable.data())[2].z, 9.0f);

    // Without a CPU copy nothing can be mapped.
    vbo->SetDropCPUCopy(true);
    vbo->UpdateVertexData(ThreeVertices(vertices));
    EXPECT_EQ(vbo->GetCPUData(), nullptr);
    EXPECT_FALSE(vbo->MapVertexStream(mapped, 0));

    // Lost buffers stay lost until their data comes again.
    vbo->MarkBuffersLost();
    EXPECT_TRUE(vbo->IsVertexBufferLost());
    EXPECT_TRUE(vbo->IsIndexBufferLost());
    vbo->UpdateVertexData(ThreeVertices(vertices));
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    EXPECT_TRUE(vbo->IsIndexBufferLost());
    const uint16_t indices[3] = {0, 1, 2};
    vbo->UpdateIndexData(IndexBufferData{indices, 3, 0});
    EXPECT_FALSE(vbo->IsIndexBufferLost());
    client.DeleteVBO(vbo);
    Drain();
    EXPECT_EQ(Count(Real().Calls(), "DeleteVBO"), 1);
}

class ThreadedVBOReleaseTest : public GfxDeviceClientTest
{
};

TEST_F(ThreadedVBOReleaseTest, ReleasingDeviceBuffersLosesTheVertexBufferOnlyWithADynamicStream)
{
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    auto* vbo = static_cast<ThreadedVBO*>(client.CreateVBO());
    const Vertex vertices[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    vbo->UpdateVertexData(ThreeVertices(vertices));
    const uint32_t position = MainPosition();
    // Persistent mode on stream 1 is not enough to lose the buffer on release. Setting stream 3 to
    // dynamic is, which also shows that streams beyond the first are looked at.
    vbo->SetVertexStreamMode(1, kStreamModePersistent);
    const uint32_t afterMode = MainPosition();
    vbo->ReleaseDeviceBuffers();
    EXPECT_FALSE(vbo->IsVertexBufferLost()); // no stream is dynamic
    vbo->SetVertexStreamMode(3, kStreamModeDynamic);
    const uint32_t afterDynamic = MainPosition();
    vbo->ReleaseDeviceBuffers();
    EXPECT_TRUE(vbo->IsVertexBufferLost());
    EXPECT_FALSE(vbo->IsIndexBufferLost());
    // The second release changes the client's flag alone and puts no command in the stream.
    EXPECT_EQ(MainPosition(), afterDynamic); // nothing is sent
    EXPECT_GE(afterMode, position);
    client.DeleteVBO(vbo);
    Drain();
}

TEST_F(GfxDeviceClientTest, DirectBuffersAnswerWhatTheRealBufferSays)
{
    GfxDeviceClient& client = Create(0);
    auto* vbo = static_cast<ThreadedVBO*>(client.CreateVBO());
    ASSERT_NE(vbo->GetDirectVBO(), nullptr);
    // With a direct buffer the loss flags are those of the real buffer, which reports no loss, so
    // this mark does not appear in the answers.
    vbo->MarkBuffersLost();
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    EXPECT_FALSE(vbo->IsIndexBufferLost());
    const Vertex vertices[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    vbo->UpdateVertexData(ThreeVertices(vertices));
    // Already there without a drain, since a direct buffer passes the upload on within the call.
    EXPECT_EQ(Real().createdBuffers.back()->vertexUploads.size(), 1u);
    client.DeleteVBO(vbo);
}

TEST_F(GfxDeviceClientTest, EmptyDynamicChunksSendNothing)
{
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    DynamicVBO& dynamic = client.GetDynamicVBO();
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 1);
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t position = MainPosition();
    // Four vertices and no indices, so no index pointer is asked for. Released with 0 vertices
    // used, the chunk is empty and the draw after it is dropped.
    ASSERT_TRUE(dynamic.GetChunk(1, 4, 0, kDynamicQuads, &vertices, nullptr));
    dynamic.ReleaseChunk(0, 0);
    dynamic.DrawChunk(channels);
    ASSERT_TRUE(dynamic.GetChunk(1, 4, 6, kDynamicTriangles, &vertices, &indices));
    // Vertices were used but none of the indices. An indexed chunk without indices has nothing to
    // draw and counts as empty too.
    dynamic.ReleaseChunk(4, 0);
    dynamic.DrawChunk(channels);
    EXPECT_EQ(MainPosition(), position);
    // A chunk with its vertices is sent and can be drawn twice.
    ASSERT_TRUE(dynamic.GetChunk(1, 4, 0, kDynamicQuads, &vertices, nullptr));
    // Four vertices of 12 bytes. They have to be written before ReleaseChunk, which sends the
    // chunk.
    std::memset(vertices, 0, 4 * 12);
    dynamic.ReleaseChunk(4, 0);
    // The chunk stays valid after its first draw, so one upload serves both.
    dynamic.DrawChunk(channels);
    dynamic.DrawChunk(channels);
    Drain();
    EXPECT_EQ(Real().Dynamic().drawn.size(), 2u);
}

// ---- GPU skinning ----

namespace
{
class FakeSkinning final : public GPUSkinningInfo
{
public:
    // 2 differs from the wrapper's own default of 4, so the count read through the wrapper shows
    // whose value it returns.
    FakeSkinning() { m_BonesPerVertex = 2; }
    void UpdateSourceData(const void*, const BoneInfluence*, bool) override {}
    void UpdateSourceBones(int, const float[][16]) override {}
    void SkinToDestination(bool) override {}
};
} // namespace

TEST_F(GfxDeviceClientTest, SkinningWrapsTheRealRecordAndWaitsForTheSourceData)
{
    {
        GfxDeviceClient& client = Create(kGfxCreateThreaded);
        // The log device has no skinning record to answer with, and the client passes that on as
        // null instead of wrapping nothing.
        EXPECT_EQ(client.CreateGPUSkinningInfo(), nullptr); // no GPU skinning
        Destroy();
    }
    GfxDeviceClient& client = Create(kGfxCreateThreaded);
    FakeSkinning real;
    Real().skinningAnswer = &real;
    GPUSkinningInfo* info = client.CreateGPUSkinningInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetBonesPerVertex(), 2u); // the real record's, not the wrapper's 4
    // Reaches the real record directly, so it can be read back without a drain.
    info->SetVertexCount(3);
    EXPECT_EQ(real.GetVertexCount(), 3u);
    auto* vbo = static_cast<ThreadedVBO*>(client.CreateVBO());
    // Kept in the wrapper: the real record must get the real buffer, not the client's wrapper
    // around it, so its destination stays null until the skinning is replayed.
    info->SetDestVBO(vbo);
    EXPECT_EQ(info->GetDestVBO(), vbo);
    EXPECT_EQ(real.GetDestVBO(), nullptr);

    const float vertices[9] = {};
    // Waits on a fence until the worker has read the arrays, so the caller may free or change them
    // on return, and the log can be read without a drain.
    client.UpdateSkinSourceData(info, vertices, nullptr, true);
    // The worker has consumed the arrays when the call returns.
    EXPECT_GE(client.GetWorker()->GetFencesPassed(), 1);
    EXPECT_EQ(Count(Real().Calls(), "UpdateSkinSourceData"), 1);
    client.SkinOnGPU(info, true);
    Drain();
    // The replayed skinning has put the real buffer in place of the wrapper.
    EXPECT_EQ(real.GetDestVBO(), Real().createdBuffers.back());
    client.DeleteGPUSkinningInfo(info);
    client.DeleteVBO(vbo);
    Drain();
    // The delete names the real record, so the wrapper is resolved on this path as well.
    EXPECT_EQ(Count(Real().Calls(), "DeleteGPUSkinningInfo " + gfx_stream_test::Arg(&real)), 1);
}
