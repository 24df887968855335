#include "runtime/core/threads/JobScheduler.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"

#include "plat/system.h"

#include <algorithm>
#include <new>
#include <thread>

namespace
{
JobScheduler* g_JobScheduler = nullptr;
}

JobScheduler::JobScheduler(int workerCount, int groupCount, int processorHint)
    : m_GroupCount(groupCount > 0 ? groupCount : 0), m_WorkerCount(workerCount > 0 ? workerCount : 0)
{
    m_Groups = new JobGroup[m_GroupCount];
    if (m_WorkerCount >= 1)
    {
        m_Workers = new Thread[m_WorkerCount];
        for (int i = 0; i < m_WorkerCount; ++i)
        {
            m_Workers[i].SetName("VantaWorker");
            m_Workers[i].Start(&JobScheduler::WorkerLoop, this, 0, processorHint < 0 ? -1 : processorHint + i);
        }
    }
}

JobScheduler::~JobScheduler()
{
    if (m_WorkerCount >= 1)
    {
        m_Quit.store(1, std::memory_order_seq_cst);
        for (int i = 0; i < m_WorkerCount; ++i)
            m_WakeUp.Signal();
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].Join(true);
        delete[] m_Workers;
    }
    delete[] m_Groups;
}

const Thread& JobScheduler::GetWorkerThread(int index) const
{
    return m_Workers[index];
}

int JobScheduler::ReserveGroup(int jobCount)
{
    AutoLock<SemaphoreLock> lock(m_Lock);
    int found = -1;
    // Prefer a group no worker is still counted in.
    for (int i = 0; i < m_GroupCount && found < 0; ++i)
        if (m_Groups[i].pending.load(std::memory_order_acquire) == -1 && m_Groups[i].runners == 0)
            found = i;
    for (int i = 0; i < m_GroupCount && found < 0; ++i)
        if (m_Groups[i].pending.load(std::memory_order_acquire) == -1)
            found = i;
    if (found < 0)
    {
        ErrorString("JobScheduler: too many job groups");
        return -1;
    }
    JobGroup& group = m_Groups[found];
    group.pending.store(1, std::memory_order_seq_cst);
    // Workers still counted in the group leave it the next time they look for work.
    while (group.runners != 0)
    {
        m_Lock.Unlock();
        std::this_thread::yield();
        m_Lock.Lock();
    }
    // Added first: a worker then never sees a job to take between the two stores.
    group.jobsAdded.store(0, std::memory_order_seq_cst);
    group.nextJob.store(0, std::memory_order_seq_cst);
    uint32_t count = static_cast<uint32_t>(std::max(jobCount, 0));
    group.jobs.Reserve((count + 255) / 256 * 256);
    group.jobs.ResizeUninitialized(count);
    return found;
}

bool JobScheduler::AddJob(int group, JobFunction function, void* userData, int* result)
{
    if (m_WorkerCount < 1)
    {
        int value = function(userData);
        if (result)
            *result = value;
        return true;
    }
    if (!IsValidGroup(group))
    {
        ErrorString("Invalid job group ID");
        return false;
    }
    JobGroup& g = m_Groups[group];
    int slot = g.jobsAdded.load(std::memory_order_relaxed);
    // More jobs than announced at reservation would be written past the group's array.
    if (static_cast<uint32_t>(slot) >= g.jobs.Size())
    {
        ErrorString("JobScheduler: more jobs added than reserved");
        return false;
    }
    g.pending.fetch_add(1, std::memory_order_seq_cst);
    g.jobs[static_cast<uint32_t>(slot)] = JobInfo{function, userData, result};
    int added = g.jobsAdded.fetch_add(1, std::memory_order_seq_cst) + 1;
    WakeWorkers(added - g.nextJob.load(std::memory_order_seq_cst));
    return true;
}

void JobScheduler::WakeWorkers(int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (m_IdleWorkers.load(std::memory_order_seq_cst) <= 0)
            return;
        if (m_IdleWorkers.fetch_sub(1, std::memory_order_seq_cst) - 1 < 0)
        {
            m_IdleWorkers.fetch_add(1, std::memory_order_seq_cst);
            return;
        }
        m_WakeUp.Signal();
    }
}

bool JobScheduler::TakeJob(int group, JobInfo& job)
{
    JobGroup& g = m_Groups[group];
    int next = g.nextJob.load(std::memory_order_acquire);
    while (next < g.jobsAdded.load(std::memory_order_acquire))
    {
        if (g.nextJob.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel, std::memory_order_acquire))
        {
            job = g.jobs[static_cast<uint32_t>(next)];
            return true;
        }
    }
    return false;
}

void JobScheduler::RunJob(int group, const JobInfo& job)
{
    int value = job.function(job.userData);
    if (job.result)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        *job.result = value;
    }
    JobGroup& g = m_Groups[group];
    if (g.pending.fetch_sub(1, std::memory_order_seq_cst) - 1 == 0)
        g.done.Signal();
}

bool JobScheduler::GetNextJob(int& lastGroup, int& jobGroup, JobInfo& job)
{
    // Staying in the group worked in last takes no lock.
    if (lastGroup >= 0 && lastGroup == m_SearchStart.load(std::memory_order_relaxed) && TakeJob(lastGroup, job))
    {
        jobGroup = lastGroup;
        return true;
    }
    AutoLock<SemaphoreLock> lock(m_Lock);
    if (lastGroup >= 0)
        --m_Groups[lastGroup].runners;
    int start = m_SearchStart.load(std::memory_order_relaxed);
    for (int i = 0; i < m_GroupCount; ++i)
    {
        int candidate = (start + i) % m_GroupCount;
        if (TakeJob(candidate, job))
        {
            ++m_Groups[candidate].runners;
            m_SearchStart.store(candidate, std::memory_order_relaxed);
            lastGroup = candidate;
            jobGroup = candidate;
            return true;
        }
    }
    lastGroup = -1;
    return false;
}

int JobScheduler::WorkerLoop(void* userData)
{
    JobScheduler& scheduler = *static_cast<JobScheduler*>(userData);
    int lastGroup = -1;
    while (!scheduler.m_Quit.load(std::memory_order_seq_cst))
    {
        int group;
        JobInfo job;
        if (scheduler.GetNextJob(lastGroup, group, job))
            scheduler.RunJob(group, job);
        else
        {
            scheduler.m_IdleWorkers.fetch_add(1, std::memory_order_seq_cst);
            scheduler.m_WakeUp.WaitForSignal();
        }
    }
    return 0;
}

void JobScheduler::CompleteGroup(int group)
{
    if (!IsValidGroup(group))
    {
        ErrorString("Invalid job group ID");
        return;
    }
    JobGroup& g = m_Groups[group];
    if (g.pending.fetch_sub(1, std::memory_order_seq_cst) - 1 != 0)
    {
        // Workers look here first while the caller helps with its own group.
        m_SearchStart.store(group, std::memory_order_relaxed);
        JobInfo job;
        while (TakeJob(group, job))
            RunJob(group, job);
        g.done.WaitForSignal();
    }
    g.pending.fetch_sub(1, std::memory_order_seq_cst);
}

void StartJobScheduler()
{
    if (g_JobScheduler)
        return;
    int workers = std::min(plat::GetProcessorCount() - 1, JobScheduler::kMaxWorkerCount);
    g_JobScheduler = new JobScheduler(workers, JobScheduler::kDefaultGroupCount, -1);
}

void StopJobScheduler()
{
    delete g_JobScheduler;
    g_JobScheduler = nullptr;
}

JobScheduler* GetJobScheduler()
{
    return g_JobScheduler;
}
