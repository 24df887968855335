/*
 * The tests take schedulers through the cycle of reserving a group, adding jobs and completing it,
 * with and without workers, and compare run counts, results and logged errors. Square is the job
 * they share: it counts its run in a Work record and returns the squared input, so a lost,
 * repeated or mixed-up job shows. Jobs hold bare pointers to the Work records and result slots, so
 * both must stay in place until CompleteGroup returns. The last test uses the process-wide
 * scheduler instead of a local one.
 */
#include "runtime/core/threads/JobScheduler.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"

#include "plat/system.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using vanta::test::LogCapture;

// The counters are atomic because a worker may write them while the test thread reads. That also
// makes the type non-copyable, so vectors of it are built at full size and never grown, which
// keeps the pointers given to AddJob valid.
struct Work
{
    int input = 0;
    std::atomic<int> runs{0};
    std::atomic<bool> onCaller{false};
    pthread_t caller{};
};

int Square(void* userData)
{
    Work& work = *static_cast<Work*>(userData);
    // Counted before the result exists: a count of 1 shows that the job began, not that its result
    // slot is written.
    work.runs.fetch_add(1);
    if (pthread_equal(pthread_self(), work.caller))
        work.onCaller.store(true);
    // A little work, so that workers and the caller overlap.
    volatile int sink = 0;
    // The volatile sink keeps the compiler from dropping the loop.
    for (int i = 0; i < 200; ++i)
        sink = sink + i;
    return work.input * work.input;
}
} // namespace

TEST(JobScheduler, WithoutWorkersJobsRunAtOnceOnTheCaller)
{
    JobScheduler scheduler(0, 16, -1);
    EXPECT_EQ(scheduler.GetWorkerCount(), 0);
    int group = scheduler.ReserveGroup(2);
    ASSERT_GE(group, 0);
    Work work;
    work.input = 7;
    work.caller = pthread_self();
    int result = 0;
    EXPECT_TRUE(scheduler.AddJob(group, &Square, &work, &result));
    // The result may be read before CompleteGroup here, because without workers AddJob calls the
    // function itself.
    EXPECT_EQ(result, 49);
    EXPECT_EQ(work.runs.load(), 1);
    EXPECT_TRUE(work.onCaller.load());
    // AddJob left the group untouched, so jobsWritten is 0 and the pending count goes from
    // kPendingBias straight to 0: there is nothing to wait for.
    scheduler.CompleteGroup(group);
    // The group is free again.
    EXPECT_EQ(scheduler.ReserveGroup(1), group);
}

TEST(JobScheduler, EveryJobRunsOnceAndItsResultIsSeenAfterCompletion)
{
    JobScheduler scheduler(3, 16, -1);
    for (int i = 0; i < scheduler.GetWorkerCount(); ++i)
        EXPECT_STREQ(scheduler.GetWorkerThread(i).GetName(), "VantaWorker");
    for (int round = 0; round < 20; ++round)
    {
        // Jobs 0 to 7 are published singly, then in steps of 8 up to 296; the last 4 reach the
        // workers only through CompleteGroup.
        const int count = 300;
        std::vector<Work> work(count);
        // Starting at -1 tells an unwritten slot from job 0, whose result is 0.
        std::vector<int> results(count, -1);
        int group = scheduler.ReserveGroup(count);
        ASSERT_GE(group, 0);
        for (int i = 0; i < count; ++i)
        {
            work[i].input = i;
            ASSERT_TRUE(scheduler.AddJob(group, &Square, &work[i], &results[i]));
        }
        scheduler.CompleteGroup(group);
        for (int i = 0; i < count; ++i)
        {
            ASSERT_EQ(work[i].runs.load(), 1) << i;
            ASSERT_EQ(results[i], i * i) << i;
        }
    }
}

TEST(JobScheduler, GroupsFilledFromSeveralThreadsAtOnce)
{
    JobScheduler scheduler(2, 16, -1);
    std::atomic<int> failures{0};
    auto fill = [&](int seed)
    {
        for (int round = 0; round < 30; ++round)
        {
            const int count = 64;
            std::vector<Work> work(count);
            std::vector<int> results(count, 0);
            int group = scheduler.ReserveGroup(count);
            // Four threads hold at most one group each, so 16 groups are enough and a refusal
            // counts as a failure.
            if (group < 0)
            {
                failures.fetch_add(1);
                continue;
            }
            for (int i = 0; i < count; ++i)
            {
                work[i].input = seed + i;
                scheduler.AddJob(group, &Square, &work[i], &results[i]);
            }
            scheduler.CompleteGroup(group);
            for (int i = 0; i < count; ++i)
                if (results[i] != (seed + i) * (seed + i) || work[i].runs.load() != 1)
                    failures.fetch_add(1);
        }
    };
    std::vector<std::thread> threads;
    // The seeds give separate input ranges (0 to 63, 1000 to 1063 and so on), so a result that
    // lands in another thread's group is noticed.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(fill, t * 1000);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(JobScheduler, CompletingAGroupWhoseJobsFinishedDoesNotWait)
{
    JobScheduler scheduler(2, 16, -1);
    Work work;
    int group = scheduler.ReserveGroup(1);
    scheduler.AddJob(group, &Square, &work);
    // Polls for at least two seconds before giving up, to let a worker take the job before the
    // caller could help with it.
    for (int i = 0; i < 2000 && work.runs.load() == 0; ++i)
        Thread::Sleep(0.001);
    scheduler.CompleteGroup(group);
    EXPECT_EQ(work.runs.load(), 1);
    // An empty group completes at once too.
    group = scheduler.ReserveGroup(0);
    // The pending count reaches 0 inside CompleteGroup, which therefore skips the wait on a
    // semaphore that no job would signal.
    scheduler.CompleteGroup(group);
}

TEST(JobScheduler, GroupLimitsAndInvalidGroups)
{
    for (int workers : {0, 2})
    {
        SCOPED_TRACE(workers);
        LogCapture log;
        JobScheduler scheduler(workers, 16, -1);
        std::vector<int> groups;
        for (int i = 0; i < 16; ++i)
        {
            groups.push_back(scheduler.ReserveGroup(4));
            EXPECT_EQ(groups.back(), i);
        }
        EXPECT_EQ(scheduler.ReserveGroup(4), -1);
        Work work;
        // Without workers AddJob runs the job before it looks at the group ID, so the refusals can
        // be checked only with a pool.
        if (workers > 0)
        {
            EXPECT_FALSE(scheduler.AddJob(16, &Square, &work));
            EXPECT_FALSE(scheduler.AddJob(-1, &Square, &work));
            EXPECT_EQ(work.runs.load(), 0);
        }
        scheduler.CompleteGroup(-1);
        scheduler.CompleteGroup(16);
        // The messages are compared in call order: one from the 17th reservation, two from AddJob
        // when there are workers, two from CompleteGroup. That makes five with workers and three
        // without.
        std::vector<std::string> expected = {"JobScheduler: too many job groups"};
        if (workers > 0)
            expected.insert(expected.end(), {"Invalid job group ID", "Invalid job group ID"});
        expected.insert(expected.end(), {"Invalid job group ID", "Invalid job group ID"});
        EXPECT_EQ(log.Texts(), expected);
        for (int group : groups)
            scheduler.CompleteGroup(group);
        // With the groups completed, the search from index 0 finds the first one again.
        EXPECT_EQ(scheduler.ReserveGroup(4), 0);
    }
}

TEST(JobScheduler, TheProcessSchedulerSizesItsPoolFromTheProcessorCount)
{
    struct Case
    {
        int processors;
        int workers;
    };
    // One processor leaves 1 - 1 = 0 workers, four leave 3, and 200 would leave 199 but are capped
    // at 128.
    for (const Case& c : {Case{1, 0}, Case{4, 3}, Case{200, 128}})
    {
        plat::SetProcessorCountOverride(c.processors);
        StartJobScheduler();
        ASSERT_NE(GetJobScheduler(), nullptr);
        EXPECT_EQ(GetJobScheduler()->GetWorkerCount(), c.workers) << c.processors;
        EXPECT_EQ(GetJobScheduler()->GetGroupCount(), 16);
        // Needed in each round: StartJobScheduler returns early while a scheduler exists, so the
        // next case would see the old pool.
        StopJobScheduler();
        EXPECT_EQ(GetJobScheduler(), nullptr);
    }
    plat::SetProcessorCountOverride(0);
}
