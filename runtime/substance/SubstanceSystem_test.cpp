// The substance system over the real kit: materials linked and rendered on the worker
// thread, their outputs uploaded on the main thread, input changes taken up or dropped,
// broken materials ignored, a load batch waited for from a loading thread, and a quit with
// work still queued.
#include "runtime/substance/SubstanceSystem.h"

#include "platform/proctex/ProcTexPackage.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/threads/Thread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
using namespace proctex;

// One number used in three places: the graph's output, the key in the system's output map, and the
// texture's own UID. They have to agree for an upload to happen.
constexpr uint32_t kSystemGradientUID = 11;

// One graph: "$outputsize" (8 × 8) and "$time"; output 11 is a red-to-blue gradient that
// "$time" scrolls.
std::vector<uint8_t> SystemPackageBytes()
{
    Package package;
    Graph graph;
    graph.name = "G";
    Input size;
    size.uid = 1;
    size.name = "$outputsize";
    size.type = kInputInt2;
    // The size input holds powers of two: 3 gives 2^3 = 8 pixels a side, the width the first test
    // checks.
    size.value[0] = size.value[1] = 3;
    Input time;
    time.uid = 2;
    time.name = "$time";
    time.type = kInputFloat1;
    // The order matters. "$time" has UID 2 but sits at index 1, and it is the index that the input
    // pushes below use.
    graph.inputs = {size, time};
    Node gradient;
    gradient.kind = kNodeGradient;
    const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    std::memcpy(gradient.colour, red, sizeof red);
    std::memcpy(gradient.colourB, blue, sizeof blue);
    // The node names its input by UID, so this is the 2 of "$time" and not its index 1.
    gradient.offsetInput = 2;
    gradient.offsetScale = 0.25f;
    graph.nodes = {gradient};
    graph.outputs = {{kSystemGradientUID, "gradient", 0}};
    package.graphs.push_back(graph);
    return WritePackage(package);
}

// Hashes one image of four bytes a pixel with no padding between rows. Each byte is mixed in
// before the multiply, so the same bytes in another order give another sum. The buffer must hold
// width × height × 4 bytes.
uint64_t Checksum(const SubstanceTextureOutput& output)
{
    const auto* bytes = static_cast<const uint8_t*>(output.buffer);
    uint64_t sum = 1469598103934665603ull;
    for (size_t i = 0; i < static_cast<size_t>(output.width) * output.height * 4; ++i)
        sum = (sum ^ bytes[i]) * 1099511628211ull;
    return sum;
}

// Records what the system hands over at an upload. The fields are plain because the uploads come
// from the system's update on the main thread, the same thread that reads them in the tests.
struct TestTexture : SubstanceTextureBase
{
    uint64_t GetSubstanceTextureUID() const override { return uid; }
    void UploadComputedData(const SubstanceTextureOutput& output) override
    {
        ++uploads;
        uploadedOnMain = Thread::IsMainThread();
        width = output.width;
        // Kept as a sum so that a test can compare the image after the output's buffer is gone.
        checksum = Checksum(output);
    }
    // Both halves hold 11. A later test uses a UID with an empty upper half and still expects an
    // upload, so it is the lower half that has to match the output.
    uint64_t uid = (uint64_t{kSystemGradientUID} << 32) | kSystemGradientUID;
    int uploads = 0;
    bool uploadedOnMain = false;
    int width = 0;
    uint64_t checksum = 0;
};

// A material that runs the real kit and counts what happens to it. A test sets the switches
// (failLink, mapOutput, gate) before the update that wakes the worker. The worker then links and
// computes, and the test reads the results once the system is idle, or polls the atomic fields
// while it still works.
struct TestMaterial : SubstanceMaterialBase
{
    // The body runs before the members are destroyed, so the handle is released while the linked
    // bytes it was initialised from still exist.
    ~TestMaterial() override
    {
        if (handle != nullptr)
            substanceHandleRelease(handle);
    }
    SubstanceHandle* GetSubstanceHandle() const override { return handle; }
    // The handle doubles as the linked record: both are null until Link succeeds, and both are set
    // from then on.
    const void* GetLinkedDataRecord() const override { return handle; }
    const void* GetResolvedPackage() const override { return archive; }

    // Notes every name, so a test can tell a dropped change from an applied one. The time is
    // merely stored here and reaches the kit at the next StartComputation.
    void ApplyInputValue(const std::string& name, const SubstanceValue& value) override
    {
        applied.push_back(name);
        if (name == "$time")
            time = value.scalar[0];
    }
    int StartComputation(SubstanceOutputs& outputs) override
    {
        char name[16] = {};
        // Asked from inside the computation, because the name wanted is that of the thread that
        // computes.
        pthread_getname_np(pthread_self(), name, sizeof name);
        threadName = name;
        // Set before the wait on the gate: a test that sees it knows the worker is inside this
        // call and can't leave until the gate opens.
        started.store(true);
        while (gate != nullptr && !gate->load())
            Thread::Sleep(0.001);
        SubstanceSystem* system = GetSubstanceSystem();
        // Maps the output before the kit starts, so the entry is there when the finished output is
        // integrated. With mapOutput off, the output is computed but has no texture to go to.
        if (mapOutput)
            system->GetOutputTextures()[kSystemGradientUID] = &texture;
        system->UpdateBudgetOwner();
        // Index 1 is "$time" in the package's input list. It is pushed before the start so that
        // this run uses it.
        substanceHandlePushInput(handle, 0, 1, kInputFloat1, &time, 0);
        const unsigned uid = kSystemGradientUID;
        // A failed push skips the start. Either failure leaves before the counter, so
        // `computations` counts successful starts alone.
        if (substanceHandlePushOutputs(handle, kSubstanceOutputsByUID, &uid, 1, 0) != 0 ||
            substanceHandleStart(handle, 0) != 0)
            return 0;
        ++computations;
        // Reports 1 only if something is in `outputs` after the start.
        return outputs.empty() ? 0 : 1;
    }

    // Counts calls and ignores the time step, so the tests check how often the system advances a
    // material, not by how much.
    void UpdateAnimation(float) override { ++timeUpdates; }

    // Links each material of the batch on its own (the package has one graph).
    static void LinkBatch(std::vector<SubstanceMaterialBase*>& batch)
    {
        for (SubstanceMaterialBase* base : batch)
        {
            // The cast relies on the tests queueing nothing but TestMaterial objects.
            auto* material = static_cast<TestMaterial*>(base);
            // Counted before the failure check, so a link that fails counts as one attempt too.
            ++material->links;
            // A broken material is flagged and passed over; the rest of the batch is still linked.
            if (material->failLink)
            {
                material->m_Flags |= Flag_Broken;
                continue;
            }
            material->Link();
        }
    }
    // Turns the package into a handle of the system's context, so a system must exist first. Tests
    // call it directly when linking isn't what they check; otherwise the worker gets here through
    // LinkBatch.
    void Link()
    {
        // Built once and shared by all materials. The language makes this initialisation safe when
        // the worker and the test thread arrive together.
        static const std::vector<uint8_t> bytes = SystemPackageBytes();
        SubstanceLinkerContext* context = nullptr;
        SubstanceLinkerHandle* linker = nullptr;
        substanceLinkerContextCreate(&context, kSubstanceLinkerVersion, kSubstanceLinkerPlatform);
        substanceLinkerHandleCreate(&linker, context);
        const void* data = nullptr;
        size_t size = 0;
        // The selection is emptied first and then given output 11, so nothing else is linked. The
        // chain stops at the first call that doesn't return 0, and the handle then stays null.
        if (substanceLinkerHandlePushAssemblyMemory(linker, bytes.data(), bytes.size()) == 0 &&
            substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectNone, 0) == 0 &&
            substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectOne, kSystemGradientUID) == 0 &&
            substanceLinkerHandleLink(linker, &data, &size) == 0)
        {
            // The result is copied while the linker handle that produced it is still alive; the
            // substance handle is initialised from the copy, which lives as long as the material.
            linked.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            substanceHandleInit(&handle, GetSubstanceSystem()->GetContext(), linked.data(), linked.size(), 0);
        }
        // Reached after success and failure alike. The linker handle goes before the context it
        // was created in.
        substanceLinkerHandleRelease(linker);
        substanceLinkerContextRelease(context);
    }

    // Its address goes into the system's output map, so the material has to stay where it is until
    // the system has forgotten it or is gone.
    TestTexture texture;
    SubstanceHandle* handle = nullptr;
    std::vector<uint8_t> linked;
    const void* archive = nullptr;
    float time = 0.0f;
    bool failLink = false;
    bool mapOutput = true;
    // When set, the computation waits until it turns true.
    std::atomic<bool>* gate = nullptr;
    int timeUpdates = 0;
    // These three are atomic because tests read them from their own thread while the worker may
    // still be computing.
    std::atomic<bool> started{false};
    std::atomic<int> links{0};
    std::atomic<int> computations{0};
    // This list and the thread name are plain and are read after the system has become idle.
    std::vector<std::string> applied;
    std::string threadName;
};

// Gives each test a fresh system, so no queue, batch number or output map is carried over.
class SubstanceSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateSubstanceSystem();
        // Without this the system would have no way to link a TestMaterial. It is set before
        // anything is queued.
        GetSubstanceSystem()->SetLinkBatch(&TestMaterial::LinkBatch);
    }
    // Two tests destroy the system themselves, so this also has to work when there is none left.
    void TearDown() override { DestroySubstanceSystem(); }

    // Runs the main-thread step until the system has nothing left (at most two minutes:
    // a hang guard, a loaded machine takes its time).
    static bool DrainUntilIdle()
    {
        SubstanceSystem* system = GetSubstanceSystem();
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2); // a hang guard
        while (std::chrono::steady_clock::now() < end)
        {
            // One update both wakes the worker and takes in finished work, so idleness is checked
            // after it. Waiting without updates would get nowhere.
            system->Update(false);
            if (system->IsIdle())
                return true;
            Thread::Sleep(0.001);
        }
        // Callers assert on the result, so a stuck worker fails the test instead of hanging it.
        return false;
    }
};

// The checksum of the gradient the kit renders for the given time, without the system.
uint64_t DirectChecksum(float time)
{
    // The material is never queued, so the kit runs right here on the calling thread. It still
    // needs the system for its context and for the allocation of the output.
    TestMaterial material;
    material.Link();
    substanceHandlePushInput(material.handle, 0, 1, kInputFloat1, &time, 0);
    const unsigned uid = kSystemGradientUID;
    substanceHandlePushOutputs(material.handle, kSubstanceOutputsByUID, &uid, 1, 0);
    substanceHandleStart(material.handle, 0);
    SubstanceTextureOutput output;
    // The return codes above are not looked at: if one of those steps fails, there is no output to
    // fetch and the sum is 0.
    if (substanceHandleOutputData(material.handle, kSubstanceOutputDataByUID, uid, 1, &output) != 0)
        return 0;
    const uint64_t sum = Checksum(output);
    // Kit data comes from the system's allocation callback.
    FreeWithLabel(output.buffer, kMemSubstance);
    return sum;
}

TEST_F(SubstanceSystemTest, AMaterialIsLinkedAndRenderedOnTheWorkerAndUploadedOnTheMainThread)
{
    // Not linked beforehand, so the worker has to call the link batch before it can compute.
    TestMaterial material;
    GetSubstanceSystem()->QueueForComputation(&material);
    ASSERT_TRUE(DrainUntilIdle());
    EXPECT_EQ(material.links.load(), 1);
    // The platform keeps fifteen characters of a thread's name.
    EXPECT_EQ(material.threadName, std::string("VantaSubstanceThread").substr(0, 15));
    EXPECT_EQ(material.texture.uploads, 1);
    EXPECT_TRUE(material.texture.uploadedOnMain);
    EXPECT_EQ(material.texture.width, 8);
    // The system is idle by now, so this second render doesn't run beside the worker.
    EXPECT_EQ(material.texture.checksum, DirectChecksum(0.0f));
    // The system was given a plain pointer and the material dies at the end of this scope, so it
    // has to be forgotten first.
    GetSubstanceSystem()->ForgetMaterial(&material);
}

TEST_F(SubstanceSystemTest, QueueingTwiceBeforeTheWorkerTakesItComputesOnce)
{
    TestMaterial material;
    material.Link();
    SubstanceSystem* system = GetSubstanceSystem();
    system->QueueForComputation(&material);
    // No update has run between the two calls, so the worker can't have taken the first one yet.
    system->QueueForComputation(&material);
    ASSERT_TRUE(DrainUntilIdle());
    EXPECT_EQ(material.computations.load(), 1);
    system->ForgetMaterial(&material);
}

TEST_F(SubstanceSystemTest, AnInputChangeIsTakenUpByAComputationQueuedInTheSameFrameAndDroppedOtherwise)
{
    TestMaterial material;
    material.Link();
    SubstanceSystem* system = GetSubstanceSystem();
    SubstanceValue late;
    late.scalar[0] = 3.0f;
    system->QueueInputChange(&material, "$time", late);
    // Ends the frame in which the change was queued alone. Nothing was there to take it up, so the
    // 3 is lost.
    system->Update(false);
    ASSERT_TRUE(DrainUntilIdle());
    EXPECT_TRUE(material.applied.empty());
    EXPECT_EQ(material.computations.load(), 0);

    SubstanceValue value;
    value.scalar[0] = 2.0f;
    system->QueueInputChange(&material, "$time", value);
    system->QueueForComputation(&material);
    ASSERT_TRUE(DrainUntilIdle());
    // A size of 1 also shows that the dropped change didn't come back with this computation.
    ASSERT_EQ(material.applied.size(), 1u);
    EXPECT_EQ(material.applied[0], "$time");
    EXPECT_EQ(material.texture.uploads, 1);
    EXPECT_EQ(material.texture.checksum, DirectChecksum(2.0f));
    // Guards the check above: if the time had no effect on the image, that check would pass even
    // with the input ignored.
    EXPECT_NE(material.texture.checksum, DirectChecksum(0.0f));
    system->ForgetMaterial(&material);
}

TEST_F(SubstanceSystemTest, AMaterialWhoseLinkFailsIsIgnoredFromThenOn)
{
    TestMaterial broken;
    broken.failLink = true;
    TestMaterial sound;
    SubstanceSystem* system = GetSubstanceSystem();
    // Queued ahead of the sound material, to show that a failed link doesn't hold up what follows
    // it.
    system->QueueForComputation(&broken);
    system->QueueForComputation(&sound);
    ASSERT_TRUE(DrainUntilIdle());
    EXPECT_NE(broken.m_Flags & SubstanceMaterialBase::Flag_Broken, 0u);
    EXPECT_EQ(broken.texture.uploads, 0);
    EXPECT_EQ(sound.texture.uploads, 1);
    system->QueueForComputation(&broken);
    system->QueueInputChange(&broken, "$time", SubstanceValue());
    // Checked without an update in between: neither call may leave anything in the queues for a
    // broken material.
    EXPECT_TRUE(system->IsIdle());
    EXPECT_EQ(broken.links.load(), 1);
    system->ForgetMaterial(&broken);
    system->ForgetMaterial(&sound);
}

TEST_F(SubstanceSystemTest, ALoadingThreadWaitsForItsBatchWhileTheMainThreadIntegrates)
{
    SubstanceSystem* system = GetSubstanceSystem();
    // Opened before the materials are made, because a material takes the current batch number when
    // it is constructed.
    system->BeginLoadBatch();
    std::vector<std::unique_ptr<TestMaterial>> materials;
    for (int i = 0; i < 6; ++i)
    {
        // Allocated singly so that the addresses given to the system stay valid while the vector
        // grows.
        materials.push_back(std::make_unique<TestMaterial>());
        system->QueueForComputation(materials.back().get());
    }
    // A value no progress report can have, so the check for at least 0 proves that the waiting
    // thread wrote one.
    std::atomic<float> progress{-1.0f};
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    // The worker wakes only from the main thread's update, so the loader counts all six
    // materials as queued when it starts waiting.
    std::thread loader([&] {
        started.store(true);
        SubstanceLoadProgress record;
        record.out = &progress;
        record.scale = 0.9f;
        system->WaitForLoadBatch(&record);
        done.store(true);
    });
    while (!started.load())
        Thread::Sleep(0.001);
    // `started` is set just before the wait begins. The short sleep gives the loader time to get
    // into the wait before the first update.
    Thread::Sleep(0.005);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2); // a hang guard
    while (!done.load() && std::chrono::steady_clock::now() < end)
    {
        // The waiting thread depends on these updates, so the loop has to come before the join.
        system->Update(false);
        Thread::Sleep(0.001);
    }
    loader.join();
    EXPECT_TRUE(done.load());
    EXPECT_TRUE(system->IsLoadBatchDone());
    for (const auto& material : materials)
        EXPECT_EQ(material->texture.uploads, 1);
    // The loader saw the batch unfinished at least once; the scale caps its progress.
    EXPECT_GE(progress.load(), 0.0f);
    EXPECT_LE(progress.load(), 0.9f);
    for (const auto& material : materials)
        system->ForgetMaterial(material.get());

    // Nothing queued: the wait returns at once.
    SubstanceLoadProgress empty;
    empty.out = &progress;
    // Called on the main thread itself: if it waited here, no update could ever release it.
    system->WaitForLoadBatch(&empty);
    EXPECT_TRUE(system->IsLoadBatchDone());
}

TEST_F(SubstanceSystemTest, DestroyingTheSystemWithWorkQueuedEnds)
{
    SubstanceSystem* system = GetSubstanceSystem();
    std::vector<std::unique_ptr<TestMaterial>> materials;
    for (int i = 0; i < 30; ++i)
    {
        materials.push_back(std::make_unique<TestMaterial>());
        system->QueueForComputation(materials.back().get());
    }
    // Wakes the worker, so the destroy below meets it with work under way or still queued.
    system->Update(false);
    // The worker must be done with the materials when this returns, as they are freed a few lines
    // down.
    DestroySubstanceSystem();
    EXPECT_EQ(GetSubstanceSystem(), nullptr);
    // Uploads happen in the main thread's update, and none follows, so whatever the worker
    // finished is discarded.
    for (const auto& material : materials)
        EXPECT_EQ(material->texture.uploads, 0);
    materials.clear();
}

TEST_F(SubstanceSystemTest, TheInstalledServicesOpenABatchAndDriveItToTheEnd)
{
    InstallSubstanceServices();
    SubstanceSystem* system = GetSubstanceSystem();
    const int before = system->GetLoadBatchID();
    // Goes through the installed function and not the system, to show that the loading code's
    // table leads to this system.
    GetLevelLoadServices().substanceBeginLoadBatch();
    EXPECT_EQ(system->GetLoadBatchID(), before + 1);
    TestMaterial material;
    // The number is taken at construction, which is why the batch had to be opened first.
    EXPECT_EQ(material.m_LoadBatchID, before + 1);
    system->QueueForComputation(&material);
    PreloadQueueServices& queue = GetPreloadQueueServices();
    EXPECT_FALSE(queue.substanceIsIdle());
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2); // a hang guard
    while (!queue.substanceIsIdle() && std::chrono::steady_clock::now() < end)
    {
        // The player loop's step drives the work while the preload queue's check watches it: two
        // tables, one system.
        GetPlayerLoopServices().substanceUpdate();
        Thread::Sleep(0.001);
    }
    EXPECT_TRUE(queue.substanceIsIdle());
    EXPECT_EQ(material.texture.uploads, 1);
    // The loading thread's wait returns at once for a finished batch.
    GetLevelLoadServices().substanceWaitForLoadBatch(nullptr);
    system->ForgetMaterial(&material);
    // Without a system every step does nothing.
    DestroySubstanceSystem();
    GetPlayerLoopServices().substanceUpdate();
    queue.substanceUpdate(true);
    EXPECT_TRUE(queue.substanceIsIdle());
    GetLevelLoadServices().substanceBeginLoadBatch();
    GetLevelLoadServices().substanceWaitForLoadBatch(nullptr);
    // The tables outlast this test, so the functions are taken out again for the tests that
    // follow.
    GetPlayerLoopServices().substanceUpdate = nullptr;
    queue.substanceIsIdle = nullptr;
    queue.substanceUpdate = nullptr;
    GetLevelLoadServices().substanceBeginLoadBatch = nullptr;
    GetLevelLoadServices().substanceWaitForLoadBatch = nullptr;
}

// While the loading thread opens batches, the main thread's preload step and the display
// link's frame (on a thread of its own here) read whether the current batch is done.
TEST_F(SubstanceSystemTest, TheBatchIsReadFromTheMainThreadAndTheDisplayLinkWhileLoading)
{
    InstallSubstanceServices();
    SubstanceSystem* system = GetSubstanceSystem();
    const int before = system->GetLoadBatchID();
    constexpr int kBatches = 200;
    std::atomic<bool> loaded{false};
    std::atomic<int> displayLinkReads{0};
    std::atomic<int> mainReads{0};
    std::thread loader([&] {
        // Both readers are reading before the first batch opens.
        while (displayLinkReads.load() == 0 || mainReads.load() == 0)
            std::this_thread::yield();
        for (int i = 0; i < kBatches; ++i)
        {
            GetLevelLoadServices().substanceBeginLoadBatch();
            std::this_thread::yield();
        }
        // Set after the last batch, so both readers go on until all 200 have been opened.
        loaded.store(true);
    });
    std::thread displayLink([&] {
        while (!loaded.load())
        {
            // Nothing is queued: every batch is done as soon as it is opened.
            EXPECT_TRUE(system->IsLoadBatchDone());
            displayLinkReads.fetch_add(1);
            std::this_thread::yield();
        }
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!loaded.load() && std::chrono::steady_clock::now() < end)
    {
        EXPECT_TRUE(GetPreloadQueueServices().substanceIsIdle());
        mainReads.fetch_add(1);
        std::this_thread::yield();
    }
    loader.join();
    displayLink.join();
    EXPECT_TRUE(loaded.load());
    // Exactly 200 more: no opening was lost while the other threads were reading.
    EXPECT_EQ(system->GetLoadBatchID(), before + kBatches);
    GetPlayerLoopServices().substanceUpdate = nullptr;
    GetPreloadQueueServices().substanceIsIdle = nullptr;
    GetPreloadQueueServices().substanceUpdate = nullptr;
    GetLevelLoadServices().substanceBeginLoadBatch = nullptr;
    GetLevelLoadServices().substanceWaitForLoadBatch = nullptr;
}

TEST_F(SubstanceSystemTest, OnlyAnOutputMappedToATextureWithItsUIDIsUploaded)
{
    const struct
    {
        bool mapped;
        uint64_t textureUID;
        int uploads;
    } cases[] = {
        {true, kSystemGradientUID, 1},
        {false, kSystemGradientUID, 0},      // not in the map: ignored
        {true, kSystemGradientUID + 1, 0},   // mapped to a texture of another UID: ignored
    };
    SubstanceSystem* system = GetSubstanceSystem();
    // Each case gets its own material and forgets it at the end. The second case finds no entry
    // for output 11 only if the first one's is gone by then.
    for (const auto& c : cases)
    {
        TestMaterial material;
        material.Link();
        material.mapOutput = c.mapped;
        material.texture.uid = c.textureUID;
        system->QueueForComputation(&material);
        ASSERT_TRUE(DrainUntilIdle());
        // The output is computed in all three cases; what differs is whether it reaches the
        // texture.
        EXPECT_EQ(material.computations.load(), 1);
        EXPECT_EQ(material.texture.uploads, c.uploads) << c.mapped << " " << c.textureUID;
        system->ForgetMaterial(&material);
    }
}

TEST_F(SubstanceSystemTest, OneWakeUpComputesAtMostFortyItems)
{
    SubstanceSystem* system = GetSubstanceSystem();
    // Declared before the materials, so it is destroyed after the one that points to it.
    std::atomic<bool> gate{false};
    std::vector<std::unique_ptr<TestMaterial>> materials;
    for (int i = 0; i < 45; ++i)
    {
        materials.push_back(std::make_unique<TestMaterial>());
        // Linked here so that the worker has nothing but computing to do.
        materials.back()->Link();
        system->QueueForComputation(materials.back().get());
    }
    // The first computation holds the worker until this update has integrated nothing.
    materials[0]->gate = &gate;
    // The single wake-up that is measured. No other update runs until the 40 have been counted.
    system->Update(false);
    gate.store(true);
    auto computed = [&] {
        int sum = 0;
        for (const auto& material : materials)
            sum += material->computations.load();
        return sum;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2); // a hang guard
    while (computed() < 40 && std::chrono::steady_clock::now() < end)
        Thread::Sleep(0.001);
    // Time for a 41st computation to show itself if the limit didn't hold.
    Thread::Sleep(0.05);
    EXPECT_EQ(computed(), 40);
    // The updates in here wake the worker again for the remaining 45 - 40 = 5. The gate stays
    // open.
    ASSERT_TRUE(DrainUntilIdle());
    EXPECT_EQ(computed(), 45);
    for (const auto& material : materials)
    {
        EXPECT_EQ(material->texture.uploads, 1);
        system->ForgetMaterial(material.get());
    }
}

TEST_F(SubstanceSystemTest, ForgettingAMaterialWaitsForItsComputation)
{
    SubstanceSystem* system = GetSubstanceSystem();
    std::atomic<bool> gate{false};
    TestMaterial material;
    material.Link();
    material.gate = &gate;
    system->QueueForComputation(&material);
    system->Update(false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2); // a hang guard
    // Without this wait the material might be forgotten while still queued, and the test would not
    // cover a running computation.
    while (!material.started.load() && std::chrono::steady_clock::now() < end)
        Thread::Sleep(0.001);
    // The gate has to be opened from another thread, because this one is blocked in ForgetMaterial
    // until the computation ends.
    std::thread opener([&] {
        Thread::Sleep(0.02);
        gate.store(true);
    });
    system->ForgetMaterial(&material);
    // Already 1 when the call returns, so it did wait for the computation to finish.
    EXPECT_EQ(material.computations.load(), 1);
    EXPECT_NE(material.m_Flags & SubstanceMaterialBase::Flag_Forgotten, 0u);
    opener.join();
    // Its finished item went with it.
    ASSERT_TRUE(DrainUntilIdle());
    EXPECT_EQ(material.texture.uploads, 0);
}

TEST_F(SubstanceSystemTest, AnimatedMaterialsAdvanceOnNormalUpdatesOnly)
{
    SubstanceSystem* system = GetSubstanceSystem();
    TestMaterial still, animated;
    animated.m_Flags |= SubstanceMaterialBase::Flag_Animated;
    system->RegisterAnimated(&still);
    system->RegisterAnimated(&animated);
    // A second registration must not count twice: with two normal updates the total would be 4
    // instead of 2.
    system->RegisterAnimated(&animated);
    system->Update(false);
    system->Update(true);
    system->Update(false);
    // Registering isn't enough: without the animated flag the material is not advanced.
    EXPECT_EQ(still.timeUpdates, 0);
    EXPECT_EQ(animated.timeUpdates, 2);
    system->ForgetMaterial(&animated);
    system->Update(false);
    EXPECT_EQ(animated.timeUpdates, 2);
}

// Needs no system, so it runs without the fixture. Levels 0 to 2 give 64, 128 and 256 MiB, level 3
// gives 0, and a level outside that range, on either side, gives 1.
TEST(SubstanceBudgetTest, LevelsGiveTheirBudgets)
{
    const struct
    {
        int level;
        uint32_t bytes;
    } cases[] = {{0, 0x4000000u}, {1, 0x8000000u}, {2, 0x10000000u}, {3, 0u}, {4, 1u}, {-1, 1u}};
    for (const auto& c : cases)
        EXPECT_EQ(MemoryBudgetForLevel(c.level), c.bytes) << c.level;
}
} // namespace
