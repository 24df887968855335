#pragma once
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/core/threads/Mutex.h"

#include <atomic>
#include <cstdint>

class Thread;

// Runs small pieces of work (jobs) on a fixed pool of worker threads. A caller
// reserves a job group, adds jobs to it and later completes the group: it helps to
// run what is left and waits until every job of the group has finished. With no
// worker threads every job runs at once on the caller.
//
// Dispatch is cheap: adding a job wakes a sleeping worker only when no worker is
// awake looking for work; a woken worker that finds work wakes the next sleeper
// (so a group added at once wakes the pool in a chain, not once per job); an idle
// worker looks for work a little while before it sleeps; workers claim several
// jobs at a time while many are left; a large group's jobs are handed to the
// workers in steps of kPublishStep (its first jobs one by one, the last few when it
// is completed). Nothing on these paths takes a lock.
//
//   int group = GetJobScheduler()->ReserveGroup(count);
//   for (...) GetJobScheduler()->AddJob(group, &Function, data, &result);
//   ... other work ...
//   GetJobScheduler()->CompleteGroup(group);
class JobScheduler
{
public:
    using JobFunction = int (*)(void* userData);

    static constexpr int kDefaultGroupCount = 16;
    static constexpr int kMaxWorkerCount = 128;

    // A negative processor hint gives the workers none; otherwise worker i gets hint + i.
    JobScheduler(int workerCount, int groupCount, int processorHint);
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // A free group for at most jobCount jobs, or -1 when none is free.
    int ReserveGroup(int jobCount);
    // Queues a job (runs it at once without workers). The result slot, when not null,
    // receives the function's result before the group completes.
    bool AddJob(int group, JobFunction function, void* userData, int* result = nullptr);
    // Runs what is left of the group on the caller and waits for the rest; the group is free again.
    void CompleteGroup(int group);

    int GetWorkerCount() const { return m_WorkerCount; }
    int GetGroupCount() const { return m_GroupCount; }
    const Thread& GetWorkerThread(int index) const;

private:
    struct JobInfo
    {
        JobFunction function;
        void* userData;
        int* result;
    };
    // Counters that different threads write sit on cache lines of their own.
    struct alignas(64) JobGroup
    {
        // -1 while free. Reservation sets kPendingBias; every finished job takes one
        // off; completion adds (jobs added - kPendingBias), so the count reaches 0
        // exactly when completion has been asked for and every job has finished.
        std::atomic<int> pending{-1};
        std::atomic<int> jobsAdded{0}; // jobs published to the workers; written by the thread that fills the group
        int jobsWritten = 0;           // records written by that thread (published in steps)
        alignas(64) std::atomic<int> nextJob{0};
        // Workers that may read the group's counters and jobs (they stay counted while
        // they keep taking jobs from it); a reservation waits for them to leave before
        // it resets the group, and `resetting` turns newcomers away meanwhile.
        alignas(64) std::atomic<int> runners{0};
        std::atomic<bool> resetting{false};
        DynamicArray<JobInfo> jobs{kMemDynamicArray};
        Semaphore done;
    };
    static constexpr int kPendingBias = 1 << 30;
    // A group's first jobs are published one by one; after that every kPublishStep
    // jobs (and the rest at completion), so that filling a large group does not fight
    // the workers for the count's cache line at every job.
    static constexpr int kPublishStep = 8;

    static int WorkerLoop(void* userData);
    void Work();
    // Claims up to a share of the untaken jobs of the group; returns how many (0: none).
    int TakeJobs(JobGroup& group, int& first);
    // Runs claimed jobs first .. first + count - 1 and counts them finished.
    void RunJobs(JobGroup& group, int first, int count);
    // Claims jobs from the worker's group, else from any group (starting at the search
    // start), moving the worker's runner count along; false when none is left anywhere.
    bool FindJobs(int& lastGroup, int& first, int& count);
    void LeaveGroup(int& lastGroup);
    bool HasUntakenJobs() const;
    // Makes the written jobs of the group visible to the workers.
    void Publish(JobGroup& group);
    // Wakes one sleeping worker when none is awake looking for work.
    void NotifyWork();
    void WakeOne();
    bool IsValidGroup(int group) const { return group >= 0 && group < m_GroupCount; }

    JobGroup* m_Groups = nullptr;
    int m_GroupCount = 0;
    int m_WorkerCount = 0;
    Thread* m_Workers = nullptr;
    std::atomic<uint8_t> m_Quit{0};
    SemaphoreLock m_Lock; // guards reservation
    Semaphore m_WakeUp;
    // Workers asleep on m_WakeUp (not yet claimed by a wake-up), and workers awake
    // and looking for work (a woken worker is counted here by whoever woke it).
    alignas(64) std::atomic<int> m_Sleeping{0};
    alignas(64) std::atomic<int> m_Spinning{0};
    std::atomic<int> m_SearchStart{0};
};

// The process's scheduler: min(processor count - 1, 128) workers and 16 groups.
void StartJobScheduler();
void StopJobScheduler();
JobScheduler* GetJobScheduler();
