/*
 * Runs the data buffer pool and the uniform buffer pool against a headless GL context and checks
 * reuse, release timing, pruning, context loss, bounds and uploads. The fixture publishes the
 * entry points that Map, Unmap and Commit look up, and destroys the process-wide pool after each
 * test, so each one starts with an empty pool at frame 0. Several tests count GL calls to prove
 * that a step did, or did not, reach the driver.
 */
#include "runtime/gfx/gles/DataBufferGLES30.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles/GlesTestSupport.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
using gles_test::GLCallCounter;

class GLES30Buffers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Context.Start());
        m_Table.mapBufferRange = GetGLProcAddress("glMapBufferRange");
        m_Table.unmapBuffer = GetGLProcAddress("glUnmapBuffer");
        m_Table.flushMappedBufferRange = GetGLProcAddress("glFlushMappedBufferRange");
        m_Table.bindBufferBase = GetGLProcAddress("glBindBufferBase");
        PublishGlesExtFunctions(&m_Table);
    }
    void TearDown() override
    {
        // Destroying the pool deletes GL buffers, so it has to happen here, while the context
        // member is still alive.
        DataBufferPoolGLES30::DestroyPool();
        // The published table is a member of the fixture, so the pointer must be withdrawn before
        // the fixture is destroyed.
        PublishGlesExtFunctions(nullptr);
    }

    vanta::test::HeadlessGLES m_Context{3};
    GlesExtFunctions m_Table;
};

TEST_F(GLES30Buffers, ReuseNeedsAtLeastTheSizeAndUnderTwice)
{
    // A request for 1,000 bytes accepts sizes from 1,000 to 1,999. The 2,000-byte buffer fails the
    // strict test against twice the size, and the 1,999-byte one just passes.
    for (const uint32_t freeSize : {2000u, 1999u})
    {
        DataBufferPoolGLES30& pool = DataBufferPoolGLES30::GetPool();
        DataBufferGLES30* free = pool.AcquireBuffer(freeSize, kDataBufferStaticVertex);
        free->Allocate(freeSize);
        pool.ReleaseBuffer(free);
        // The buffer was not marked used, so its use frame is 0 and it still counts as in use at
        // frames 0 and 1. The second advance moves it to the free list.
        pool.AdvanceFrame();
        pool.AdvanceFrame();
        ASSERT_EQ(pool.GetFreeCount(), 1u);
        DataBufferGLES30* got = pool.AcquireBuffer(1000, kDataBufferStaticVertex);
        if (freeSize == 2000)
        {
            EXPECT_NE(got, free);
            EXPECT_FALSE(got->HasStorage());
            EXPECT_EQ(got->GetSize(), 1000u);
            pool.ReleaseBuffer(got);
            // The next round expects exactly one free buffer, so both buffers of this round go
            // with their pool.
            DataBufferPoolGLES30::DestroyPool();
        }
        else
        {
            EXPECT_EQ(got, free);
            pool.ReleaseBuffer(got);
        }
    }
    // Another kind's free buffer is never taken.
    DataBufferPoolGLES30& fresh = DataBufferPoolGLES30::GetPool();
    // The second round kept its pool, so this is the same one, with the 1,999-byte vertex buffer
    // still free.
    fresh.AdvanceFrame();
    fresh.AdvanceFrame();
    DataBufferGLES30* index = fresh.AcquireBuffer(1000, kDataBufferStaticIndex);
    EXPECT_EQ(index->GetTarget(), static_cast<GLenum>(GL_ELEMENT_ARRAY_BUFFER));
    fresh.ReleaseBuffer(index);
}

TEST_F(GLES30Buffers, ABufferUsedThisFrameReturnsAfterTwoFrames)
{
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::GetPool();
    DataBufferGLES30* buffer = pool.AcquireBuffer(4096, kDataBufferDynamicVertex);
    buffer->Upload(4096, nullptr);
    buffer->MarkUsed();
    pool.ReleaseBuffer(buffer);
    EXPECT_EQ(pool.GetPendingCount(), 1u);
    pool.AdvanceFrame();
    EXPECT_EQ(pool.GetPendingCount(), 1u);
    DataBufferGLES30* other = pool.AcquireBuffer(4096, kDataBufferDynamicVertex);
    EXPECT_NE(other, buffer) << "still in use one frame later";
    // A buffer that has been handed out is in none of the pool's lists, so the test can delete it
    // itself without upsetting the counts.
    delete other;
    pool.AdvanceFrame();
    EXPECT_EQ(pool.GetPendingCount(), 0u);
    EXPECT_EQ(pool.AcquireBuffer(4096, kDataBufferDynamicVertex), buffer);
    // The acquire above took it off the free list, so teardown will not delete it a second time.
    delete buffer;
}

TEST_F(GLES30Buffers, IdleBuffersArePrunedLargeOnesSooner)
{
    // The 6,000-byte case: one frame of grace less, so 58 idle frames are enough.
    EXPECT_TRUE(ShouldPruneDataBuffer(58, 6000));
    EXPECT_FALSE(ShouldPruneDataBuffer(57, 6000));
    // 300,000 / 6,000 is 50, the cap, so nine idle frames reach the limit of 59.
    EXPECT_TRUE(ShouldPruneDataBuffer(9, 300000));
    EXPECT_FALSE(ShouldPruneDataBuffer(8, 300000));
    EXPECT_TRUE(ShouldPruneDataBuffer(59, 16));
    EXPECT_FALSE(ShouldPruneDataBuffer(58, 16));

    for (const uint32_t usedAt : {2u, 3u})
    {
        DataBufferPoolGLES30& pool = DataBufferPoolGLES30::GetPool();
        while (pool.GetFrame() < usedAt)
            pool.AdvanceFrame();
        DataBufferGLES30* buffer = pool.AcquireBuffer(6000, kDataBufferStaticIndex);
        buffer->Allocate(6000);
        buffer->MarkUsed();
        pool.ReleaseBuffer(buffer);
        // Frame 60 is the first prune that can take the buffer used at frame 2: at frame 50 its
        // age is 48, and 48 + 1 is still below 59.
        while (pool.GetFrame() < 60)
            pool.AdvanceFrame();
        // Used at frame 2 it has been idle 58 frames at frame 60; used at 3 only 57.
        EXPECT_EQ(pool.GetFreeCount(), usedAt == 2 ? 0u : 1u) << usedAt;
        DataBufferPoolGLES30::DestroyPool();
    }
}

TEST_F(GLES30Buffers, AfterAContextLossBuffersAreForgottenWithoutGLCalls)
{
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::GetPool();
    DataBufferGLES30* pending = pool.AcquireBuffer(256, kDataBufferDynamicIndex);
    pending->Allocate(256);
    pending->MarkUsed();
    pool.ReleaseBuffer(pending);
    pool.AdvanceFrame();
    DataBufferGLES30* free = pool.AcquireBuffer(512, kDataBufferStaticVertex);
    free->Allocate(512);
    // The key is built now because ForgetAll deletes the buffer object that knows the name.
    const void* key = reinterpret_cast<const void*>(static_cast<uintptr_t>(free->GetName() | 0xC0000000u));
    pool.AdvanceFrame();
    pool.ReleaseBuffer(free);
    // The sum covers both lists, as the frame ages decide where a buffer waits: the index buffer,
    // used at frame 0, has moved to the free list by frame 2.
    ASSERT_EQ(pool.GetPendingCount() + pool.GetFreeCount(), 2u);
    GLCallCounter calls;
    pool.ForgetAll();
    // After a loss the old names mean nothing to a new context, and deleting them there could hit
    // unrelated objects.
    EXPECT_EQ(calls.Count(), 0u);
    EXPECT_EQ(pool.GetPendingCount() + pool.GetFreeCount(), 0u);
    EXPECT_FALSE(FindExternalAllocation(key, nullptr));
}

TEST_F(GLES30Buffers, UploadsAreTrackedAndUpdatesStayInside)
{
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::GetPool();
    DataBufferGLES30* buffer = pool.AcquireBuffer(64, kDataBufferDynamicUniform);
    EXPECT_EQ(buffer->GetTarget(), static_cast<GLenum>(GL_UNIFORM_BUFFER));
    const uint8_t bytes[64] = {1, 2, 3};
    buffer->Update(0, 64, bytes); // a whole write without storage is an upload
    EXPECT_TRUE(buffer->HasStorage());
    const void* key = reinterpret_cast<const void*>(static_cast<uintptr_t>(buffer->GetName() | 0xC0000000u));
    ExternalAllocation record{};
    ASSERT_TRUE(FindExternalAllocation(key, &record));
    EXPECT_EQ(record.size, 64u);

    GLCallCounter calls;
    buffer->Update(60, 8, bytes); // past the end: refused
    EXPECT_EQ(calls.Count("glBufferSubData"), 0u);
    // This lands at offset 32, so the byte read back at offset 1 below is still the 2 of the first
    // upload.
    buffer->Update(32, 8, bytes);
    EXPECT_EQ(calls.Count("glBufferSubData"), 1u);

    void* mapped = buffer->Map(0, 16, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(mapped)[1], 2);
    buffer->Unmap();

    // An unknown kind gets the copy target.
    vanta::test::LogCapture log;
    // The log capture has to exist first, because the constructor reports the bad kind. This
    // buffer is a local and must not be handed to ReleaseBuffer, which would delete it.
    DataBufferGLES30 odd(pool, 16, 9);
    EXPECT_EQ(odd.GetTarget(), static_cast<GLenum>(GL_COPY_WRITE_BUFFER));
    EXPECT_NE(log.ConsoleText().find("ERROR: Invalid DataBufferGLES30 binding: 9"), std::string::npos);
    pool.ReleaseBuffer(buffer);
}

TEST_F(GLES30Buffers, ConstantBuffers)
{
    UniformBufferPoolGLES pool;
    GLCallCounter calls;
    pool.CreateConstantBuffer(7, 128);
    pool.CreateConstantBuffer(7, 128);
    EXPECT_EQ(pool.GetCount(), 1u);
    EXPECT_EQ(calls.Count("glGenBuffers"), 1u);
    pool.CreateConstantBuffer(7, 64); // same name, another size: another buffer
    EXPECT_EQ(pool.GetCount(), 2u);
    {
        // 65,536 bytes would not fit the key (the size shifted into the name's bits).
        vanta::test::LogCapture log;
        pool.CreateConstantBuffer(8, 65536);
        EXPECT_EQ(pool.GetCount(), 2u);
        EXPECT_EQ(pool.FindConstantBuffer(8, -1, 65536), -1);
    }

    // The first buffer created has index 0, and this lookup also records bind point 3 for the
    // Commit below.
    const int index = pool.FindConstantBuffer(7, 3, 128);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(pool.FindConstantBuffer(9, -1, 128), -1);
    // Creating a buffer calls glBufferData too, to reserve storage, so the count restarts before
    // Commit.
    calls.Reset();
    pool.Commit();
    EXPECT_EQ(calls.Count("glBufferData"), 2u); // both new buffers were dirty
    GLint bound = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 3, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), pool.GetName(0));

    const float zero = 0.0f, one = 1.0f;
    // The shadow starts zeroed and 0.0f consists of zero bytes, so the comparison finds no change.
    pool.SetConstant(index, 4, &zero, 4);
    EXPECT_FALSE(pool.IsDirty(index));
    pool.SetConstant(index, 4, &one, 4);
    EXPECT_TRUE(pool.IsDirty(index));
    // Only 2 bytes remain after offset 126 of 128, so a 4-byte write does not fit.
    pool.SetConstant(index, 126, &one, 4); // past the end: ignored
    calls.Reset();
    pool.Commit();
    EXPECT_EQ(calls.Count("glBufferData"), 1u);
    EXPECT_FALSE(pool.IsDirty(index));
    pool.ResetBindPoints();
    pool.ClearPool();
    EXPECT_EQ(pool.GetCount(), 0u);
}
} // namespace
