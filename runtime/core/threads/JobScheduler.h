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
    struct JobGroup
    {
        std::atomic<int> pending{-1}; // -1 while free
        int runners = 0;              // workers that took their last job here; under the lock
        std::atomic<int> nextJob{0};
        std::atomic<int> jobsAdded{0};
        DynamicArray<JobInfo> jobs{kMemDynamicArray};
        Semaphore done;
    };

    static int WorkerLoop(void* userData);
    bool TakeJob(int group, JobInfo& job);
    void RunJob(int group, const JobInfo& job);
    // The next job for a worker whose last group is lastGroup (-1: none); updates lastGroup.
    bool GetNextJob(int& lastGroup, int& jobGroup, JobInfo& job);
    void WakeWorkers(int count);
    bool IsValidGroup(int group) const { return group >= 0 && group < m_GroupCount; }

    JobGroup* m_Groups = nullptr;
    int m_GroupCount = 0;
    int m_WorkerCount = 0;
    Thread* m_Workers = nullptr;
    std::atomic<uint8_t> m_Quit{0};
    SemaphoreLock m_Lock;
    Semaphore m_WakeUp;
    std::atomic<int> m_IdleWorkers{0};
    std::atomic<int> m_SearchStart{0};
};

// The process's scheduler: min(processor count - 1, 128) workers and 16 groups.
void StartJobScheduler();
void StopJobScheduler();
JobScheduler* GetJobScheduler();
