// The render-thread worker: start-up in each mode, the reply, present and fence
// meeting points, teardown, and replay that needs the thread (streamed uploads larger
// than the ring, the polled capability read-back) or the job scheduler (CPU skinning).
#include "runtime/core/math/Matrix.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/core/threads/ThreadedRingBuffer.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/threaded/GfxDeviceWorker.h"
#include "runtime/gfx/threaded/GfxStreamTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using gfx_stream_test::ArgumentLogDevice;

namespace
{
GfxDevice* MakeWorkerLogDevice(int)
{
    return new ArgumentLogDevice();
}

// A threaded worker over a device that keeps its arguments, fed by a writer that waits
// for the worker's replies.
struct ThreadedStream
{
    explicit ThreadedStream(uint32_t size = 1u << 16, int deviceType = 11, int threadedMode = 1)
    {
        ring.Create(ThreadedRingBuffer::kModeRing, size);
        writer.SetStream(&ring, false);
        worker = std::make_unique<GfxDeviceWorker>(4, &ring);
        worker->SetRealDeviceCreator(&MakeWorkerLogDevice);
        device = static_cast<ArgumentLogDevice*>(worker->Startup(deviceType, threadedMode, 0));
        writer.SetWaitForReply([](void* w) { static_cast<GfxDeviceWorker*>(w)->WaitForReply(); }, worker.get());
    }
    ~ThreadedStream() { Stop(); }
    void Stop()
    {
        if (!worker)
            return;
        if (worker->GetThread())
            writer.Quit();
        worker.reset();
    }

    ThreadedRingBuffer ring;
    GfxCommandWriter writer;
    std::unique_ptr<GfxDeviceWorker> worker;
    ArgumentLogDevice* device = nullptr;
};
} // namespace

TEST(GfxDeviceWorker, StartupWithoutADeviceReturnsNullAndStartsNoThread)
{
    ThreadedRingBuffer ring;
    ring.Create(ThreadedRingBuffer::kModeRing, 4096);
    GfxDeviceWorker worker(4, &ring);
    EXPECT_EQ(worker.Startup(4, 1, 0), nullptr);
    EXPECT_EQ(worker.GetThread(), nullptr);
    EXPECT_EQ(worker.GetRealDevice(), nullptr);
}

TEST(GfxDeviceWorker, ThreadedModeRunsTheNamedThreadHoldingTheContext)
{
    ThreadedStream stream;
    ASSERT_NE(stream.device, nullptr);
    ASSERT_NE(stream.worker->GetThread(), nullptr);
    EXPECT_STREQ(stream.worker->GetThread()->GetName(), "VantaGfxDeviceWorker");
    // The creating thread gave the context up; the thread took it under its
    // platform name (15 characters of the name).
    stream.writer.FinishRendering();
    const std::vector<std::string> calls = stream.device->Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "ReleaseThreadOwnership");
    EXPECT_EQ(calls[1], "AcquireThreadOwnership");
    EXPECT_EQ(stream.device->OwnerThreadName(), "VantaGfxDeviceW");
    EXPECT_TRUE(stream.worker->OwnsContext());
    EXPECT_EQ(RenderThreadGfxDevicePtr(), stream.device);

    // The recording device takes the context and gives it back.
    stream.writer.AcquireThreadOwnership();
    EXPECT_FALSE(stream.worker->OwnsContext());
    stream.writer.ReleaseThreadOwnership();
    EXPECT_TRUE(stream.worker->OwnsContext());

    // Teardown is the last command replayed and the join returns.
    stream.writer.Quit();
    EXPECT_TRUE(stream.worker->IsQuitting());
    EXPECT_EQ(GfxDeviceWorker::GetLastCommand(), static_cast<int>(kGfxCmd_Quit));
    stream.worker.reset();
    EXPECT_EQ(RenderThreadGfxDevicePtr(), CurrentGfxDevicePtr());
}

TEST(GfxDeviceWorker, DirectModeHasNoThreadAndKeepsTheContext)
{
    ThreadedStream stream(4096, 11, 0);
    ASSERT_NE(stream.device, nullptr);
    EXPECT_EQ(stream.worker->GetThread(), nullptr);
    EXPECT_TRUE(stream.worker->OwnsContext());
    EXPECT_TRUE(stream.device->Calls().empty()); // no ownership moved
    // It still replays on the calling thread when asked.
    stream.writer.SetViewport(1, 2, 3, 4);
    stream.writer.Publish();
    stream.worker->RunCommand(stream.ring);
    EXPECT_EQ(stream.device->Last(), "SetViewport 1 2 3 4");
}

TEST(GfxDeviceWorker, PresentsPaceTheMainThread)
{
    {
        // Type 2 presents through no worker: the first wait returns at once.
        ThreadedStream stream(4096, 2);
        stream.worker->WaitForPresent(0);
    }
    ThreadedStream stream;
    std::atomic<int> returned{0};
    std::thread waiter([&] {
        stream.worker->WaitForPresent(0);
        returned.fetch_add(1);
    });
    // Without bit 0 nothing is posted.
    stream.writer.PresentFrame(false, 1, nullptr);
    stream.writer.FinishRendering();
    Thread::Sleep(0.02);
    EXPECT_EQ(returned.load(), 0);
    EXPECT_EQ(stream.worker->GetPresentedFrame(), 1);
    // With it, exactly one post.
    stream.writer.PresentFrame(true, 2, nullptr);
    waiter.join();
    EXPECT_EQ(returned.load(), 1);
    EXPECT_EQ(stream.worker->GetPresentedFrame(), 2);
    std::thread second([&] {
        stream.worker->WaitForPresent(0);
        returned.fetch_add(1);
    });
    stream.writer.FinishRendering();
    Thread::Sleep(0.02);
    EXPECT_EQ(returned.load(), 1);
    stream.writer.PresentFrame(true, 3, nullptr); // lets the second waiter go
    second.join();
}

TEST(GfxDeviceWorker, CPUFencesAreCountedAndPolled)
{
    ThreadedStream stream;
    stream.worker->WaitOnCPUFence(0); // nothing to wait for
    stream.writer.InsertCPUFence();
    stream.writer.InsertCPUFence();
    stream.worker->WaitOnCPUFence(2);
    EXPECT_EQ(stream.worker->GetFencesPassed(), 2);
    stream.worker->WaitOnCPUFence(1); // already passed
}

TEST(GfxDeviceWorker, StatisticsReachTheMainThreadOnSynchronisation)
{
    ThreadedStream stream;
    stream.writer.BeginFrameStats();
    stream.writer.AddBatchingStats(3, 4, 5);
    stream.writer.EndFrameStats();
    stream.writer.SynchronizeStats();
    stream.writer.FinishRendering();
    GfxDeviceStats stats;
    stream.worker->GetStats(stats);
    EXPECT_EQ(stats.counters.batchedDrawCalls, 5);
    EXPECT_GE(stats.frameTime, -1e-9);
}

TEST(GfxDeviceWorker, UploadsLargerThanTheRingArriveWhole)
{
    // A ring of 16 KB: a 100 KB texture goes through the scratch copy chunk by chunk,
    // a small one is used in place in the ring.
    ThreadedStream stream(1u << 14);
    std::vector<uint8_t> big(100000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 31 + 7);
    // Commands that publish nothing fill the ring before the upload.
    for (int i = 0; i < 2000; ++i)
        stream.writer.SetViewport(i, 0, 0, 0);
    stream.writer.UploadTexture2D(60, TextureDimension(2), big.data(), int(big.size()), 250, 100,
                                  TextureFormat(4), 1, 0, 0, TextureUsageMode(0), TextureColorSpace(0));
    const uint8_t small[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    stream.writer.UploadTexture2D(61, TextureDimension(2), small, 8, 2, 1, TextureFormat(4), 1, 0, 0,
                                  TextureUsageMode(0), TextureColorSpace(0));
    stream.writer.FinishRendering();
    ASSERT_EQ(stream.device->uploads.size(), 2u);
    EXPECT_EQ(stream.device->uploads[0], big);
    EXPECT_EQ(stream.device->uploads[1], std::vector<uint8_t>(small, small + 8));
    const uint8_t* storage = stream.ring.GetStorage();
    EXPECT_TRUE(stream.device->lastUploadPointer >= storage &&
                stream.device->lastUploadPointer < storage + stream.ring.GetCurrentSize());
}

TEST(GfxDeviceWorker, ManyCommandsWithoutPublishingNeverDeadlock)
{
    // More unpublished commands than the ring holds, then a command that waits: the
    // writer publishes when it needs space, the reader hands back what it read.
    ThreadedStream stream(4096);
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 500; ++i)
        stream.writer.SetWorldMatrix(matrix);
    const std::pair<int, int> answer = stream.writer.QueryDeviceIntPair(1, 2, 0, 0, 3, 4);
    EXPECT_EQ(answer, std::make_pair(3, 12));
}

TEST(GfxDeviceWorker, CapabilityReadBackIsPolledAndStaysInsideTheRecord)
{
    ThreadedStream stream;
    DynamicArray<uint8_t> answer;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const size_t offset = reinterpret_cast<const uint8_t*>(&caps.shaderLevel) - reinterpret_cast<const uint8_t*>(&caps);
    const size_t expected = std::min<size_t>(288, sizeof(GraphicsCaps) - offset);
    EXPECT_EQ(stream.writer.ReadCapabilities(answer), expected);
    ASSERT_EQ(answer.Size(), expected);
    EXPECT_EQ(0, std::memcmp(answer.Data(), reinterpret_cast<const uint8_t*>(&caps) + offset, expected));
    // The stream goes on after the exchange.
    stream.writer.SetViewport(4, 3, 2, 1);
    stream.writer.FinishRendering();
    EXPECT_EQ(stream.device->Calls()[stream.device->Calls().size() - 2], "SetViewport 4 3 2 1");
}

TEST(GfxReadBackChainTest, AFullBlockIsFollowedByAnotherUntilAShorterOneEndsTheAnswer)
{
    ThreadedStream stream;
    DynamicArray<uint8_t> answer;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const size_t offset = reinterpret_cast<const uint8_t*>(&caps.shaderLevel) - reinterpret_cast<const uint8_t*>(&caps);
    const size_t expected = std::min<size_t>(288, sizeof(GraphicsCaps) - offset);
    // Smaller blocks than the answer bring it in pieces; an answer that fills its block
    // exactly ends with an empty one.
    for (const uint32_t capacity : {12u, 100u, static_cast<uint32_t>(expected)})
    {
        EXPECT_EQ(stream.writer.ReadCapabilities(answer, capacity), expected) << capacity;
        ASSERT_EQ(answer.Size(), expected) << capacity;
        EXPECT_EQ(0, std::memcmp(answer.Data(), reinterpret_cast<const uint8_t*>(&caps) + offset, expected))
            << capacity;
    }
    stream.writer.SetViewport(4, 3, 2, 1);
    stream.writer.FinishRendering();
    EXPECT_EQ(stream.device->Calls()[stream.device->Calls().size() - 2], "SetViewport 4 3 2 1");
}

TEST(GfxDeviceWorker, CPUSkinningBatchMatchesSkinningDoneDirectly)
{
    const bool started = GetJobScheduler() == nullptr;
    if (started)
        StartJobScheduler();
    {
        ThreadedStream stream;
        constexpr int kVertices = 64;
        constexpr int kJobs = 4;
        Matrix4x4f bones[3];
        for (int b = 0; b < 3; ++b)
        {
            float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(b), float(2 * b), 0.5f, 1};
            m[0] = 1.0f + 0.25f * float(b);
            std::memcpy(&bones[b], m, sizeof(m));
        }
        std::vector<float> source(kVertices * 3);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = float(i % 17) * 0.125f - 1.0f;
        std::vector<uint8_t> influences;
        for (int v = 0; v < kVertices; ++v)
        {
            const float w[2] = {0.75f, 0.25f};
            const int32_t idx[2] = {v % 3, (v + 1) % 3};
            influences.insert(influences.end(), reinterpret_cast<const uint8_t*>(w),
                              reinterpret_cast<const uint8_t*>(w + 2));
            influences.insert(influences.end(), reinterpret_cast<const uint8_t*>(idx),
                              reinterpret_cast<const uint8_t*>(idx + 2));
        }
        auto makeJob = [&](int j) {
            SkinningJob job;
            job.boneCount = 3;
            job.AllocateBlock();
            std::memcpy(job.skinMatrices, bones, sizeof(bones));
            job.source = reinterpret_cast<const uint8_t*>(source.data());
            job.sourceStride = job.destinationStride = 12;
            job.influences = influences.data();
            job.vertexCount = kVertices - j * 8;
            job.bonesPerVertex = 2;
            return job;
        };
        RealVBOCell* cells[kJobs];
        for (auto*& cell : cells)
        {
            cell = new RealVBOCell(nullptr);
            stream.writer.CreateVBO(cell);
        }
        stream.writer.FinishRendering();
        std::vector<std::vector<uint8_t>> direct(kJobs);
        for (int j = 0; j < kJobs; ++j)
        {
            auto* vbo = static_cast<gfx_test::RecordingVBO*>(cells[j]->real);
            vbo->mappable.assign(size_t(kVertices) * 12, 0);
            vbo->mappableStride = 12;
            SkinningJob job = makeJob(j);
            direct[j].assign(size_t(kVertices) * 12, 0);
            job.destination = direct[j].data();
            SkinningJob::Run(&job);
            SkinningJob::FreeOutputBuffer(job);
        }
        stream.writer.BeginSkinning(kJobs);
        for (int j = 0; j < kJobs; ++j)
            stream.writer.SkinMesh(makeJob(j), cells[j]);
        stream.writer.EndSkinning();
        stream.writer.FinishRendering();
        for (int j = 0; j < kJobs; ++j)
        {
            auto* vbo = static_cast<gfx_test::RecordingVBO*>(cells[j]->real);
            EXPECT_EQ(vbo->mappable, direct[j]) << "job " << j;
            EXPECT_EQ(vbo->unmapCount, 1);
            stream.writer.DeleteVBO(cells[j]);
        }
        stream.writer.FinishRendering();
    }
    if (started)
        StopJobScheduler();
}
