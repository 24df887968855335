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

namespace
{
// How long an idle worker keeps looking for work before it sleeps (rounds of a
// scan of the groups and a pause), some tens of microseconds.
constexpr int kSpinRounds = 2000;

inline void Pause()
{
    __builtin_ia32_pause();
}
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
        if (m_Groups[i].pending.load(std::memory_order_acquire) == -1 &&
            m_Groups[i].runners.load(std::memory_order_acquire) == 0)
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
    group.pending.store(kPendingBias, std::memory_order_seq_cst);
    // Workers still counted in the group leave it the next time they look for work;
    // none comes in while it is reset.
    group.resetting.store(true, std::memory_order_seq_cst);
    while (group.runners.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
    group.jobsAdded.store(0, std::memory_order_relaxed);
    group.jobsWritten = 0;
    group.nextJob.store(0, std::memory_order_relaxed);
    uint32_t count = static_cast<uint32_t>(std::max(jobCount, 0));
    group.jobs.Reserve((count + 255) / 256 * 256);
    group.jobs.ResizeUninitialized(count);
    group.resetting.store(false, std::memory_order_release);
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
    int slot = g.jobsWritten;
    // More jobs than announced at reservation would be written past the group's array.
    if (static_cast<uint32_t>(slot) >= g.jobs.Size())
    {
        ErrorString("JobScheduler: more jobs added than reserved");
        return false;
    }
    g.jobs[static_cast<uint32_t>(slot)] = JobInfo{function, userData, result};
    g.jobsWritten = slot + 1;
    if (slot < kPublishStep || (slot + 1) % kPublishStep == 0)
        Publish(g);
    return true;
}

void JobScheduler::Publish(JobGroup& group)
{
    // One thread fills the group: publishing is a store, no read-modify-write.
    // Sequentially consistent, like the look at the sleepers that follows it, against
    // a worker that registers as sleeping and then looks for work once more.
    group.jobsAdded.store(group.jobsWritten, std::memory_order_seq_cst);
    NotifyWork();
}

void JobScheduler::NotifyWork()
{
    if (m_Spinning.load(std::memory_order_seq_cst) == 0 && m_Sleeping.load(std::memory_order_seq_cst) > 0)
        WakeOne();
}

void JobScheduler::WakeOne()
{
    int sleeping = m_Sleeping.load(std::memory_order_seq_cst);
    while (sleeping > 0)
    {
        if (m_Sleeping.compare_exchange_weak(sleeping, sleeping - 1, std::memory_order_seq_cst))
        {
            // The woken worker counts as looking for work from now on.
            m_Spinning.fetch_add(1, std::memory_order_seq_cst);
            m_WakeUp.Signal();
            return;
        }
    }
}

int JobScheduler::TakeJobs(JobGroup& group, int& first)
{
    int next = group.nextJob.load(std::memory_order_relaxed);
    for (;;)
    {
        int added = group.jobsAdded.load(std::memory_order_acquire);
        int left = added - next;
        if (left <= 0)
            return 0;
        // A share of what is left, so that the others still find work: claiming costs
        // one compare-and-swap however many jobs it takes.
        int count = std::clamp(left / (2 * (m_WorkerCount + 1)), 1, 16);
        if (group.nextJob.compare_exchange_weak(next, next + count, std::memory_order_acq_rel,
                                                std::memory_order_relaxed))
        {
            first = next;
            return count;
        }
    }
}

void JobScheduler::RunJobs(JobGroup& group, int first, int count)
{
    for (int i = first; i < first + count; ++i)
    {
        const JobInfo& job = group.jobs[static_cast<uint32_t>(i)];
        int value = job.function(job.userData);
        if (job.result)
            *job.result = value;
    }
    // Release: the results are visible to the completer that sees the count reach 0.
    if (group.pending.fetch_sub(count, std::memory_order_acq_rel) - count == 0)
        group.done.Signal();
}

void JobScheduler::LeaveGroup(int& lastGroup)
{
    if (lastGroup >= 0)
        m_Groups[lastGroup].runners.fetch_sub(1, std::memory_order_seq_cst);
    lastGroup = -1;
}

bool JobScheduler::FindJobs(int& lastGroup, int& first, int& count)
{
    // Staying in the group worked in last takes no lock and no count change.
    if (lastGroup >= 0)
    {
        if ((count = TakeJobs(m_Groups[lastGroup], first)) > 0)
            return true;
        LeaveGroup(lastGroup);
    }
    int start = m_SearchStart.load(std::memory_order_relaxed);
    for (int i = 0; i < m_GroupCount; ++i)
    {
        int candidate = (start + i) % m_GroupCount;
        JobGroup& group = m_Groups[candidate];
        if (group.pending.load(std::memory_order_relaxed) == -1 ||
            group.nextJob.load(std::memory_order_relaxed) >= group.jobsAdded.load(std::memory_order_relaxed))
            continue;
        group.runners.fetch_add(1, std::memory_order_seq_cst);
        if (!group.resetting.load(std::memory_order_seq_cst) && (count = TakeJobs(group, first)) > 0)
        {
            lastGroup = candidate;
            if (start != candidate)
                m_SearchStart.store(candidate, std::memory_order_relaxed);
            return true;
        }
        group.runners.fetch_sub(1, std::memory_order_seq_cst);
    }
    return false;
}

bool JobScheduler::HasUntakenJobs() const
{
    for (int i = 0; i < m_GroupCount; ++i)
    {
        const JobGroup& group = m_Groups[i];
        if (group.pending.load(std::memory_order_relaxed) != -1 &&
            group.nextJob.load(std::memory_order_relaxed) < group.jobsAdded.load(std::memory_order_seq_cst))
            return true;
    }
    return false;
}

int JobScheduler::WorkerLoop(void* userData)
{
    static_cast<JobScheduler*>(userData)->Work();
    return 0;
}

void JobScheduler::Work()
{
    int lastGroup = -1;
    bool looking = false; // counted in m_Spinning
    while (!m_Quit.load(std::memory_order_acquire))
    {
        int first = 0, count = 0;
        if (FindJobs(lastGroup, first, count))
        {
            if (looking)
            {
                looking = false;
                // The last worker looking for work found some: wake the next one while
                // work is left, so that the pool wakes up in a chain.
                if (m_Spinning.fetch_sub(1, std::memory_order_seq_cst) == 1 && HasUntakenJobs())
                    WakeOne();
            }
            RunJobs(m_Groups[lastGroup], first, count);
            continue;
        }
        LeaveGroup(lastGroup);
        // Look for work a little while before sleeping.
        if (!looking)
        {
            looking = true;
            m_Spinning.fetch_add(1, std::memory_order_seq_cst);
        }
        bool found = false;
        for (int round = 0; round < kSpinRounds && !found && !m_Quit.load(std::memory_order_relaxed); ++round)
        {
            Pause();
            found = HasUntakenJobs();
        }
        if (found)
            continue;
        looking = false;
        m_Spinning.fetch_sub(1, std::memory_order_seq_cst);
        // Sleep; look once more after registering, against a job added meanwhile.
        m_Sleeping.fetch_add(1, std::memory_order_seq_cst);
        if (HasUntakenJobs() || m_Quit.load(std::memory_order_seq_cst))
        {
            int sleeping = m_Sleeping.load(std::memory_order_seq_cst);
            bool withdrawn = false;
            while (sleeping > 0 && !withdrawn)
                withdrawn = m_Sleeping.compare_exchange_weak(sleeping, sleeping - 1, std::memory_order_seq_cst);
            if (withdrawn)
                continue;
            // A wake-up was already claimed for this worker: take it.
        }
        m_WakeUp.WaitForSignal();
        // Whoever woke this worker counted it as looking (the destructor's wake-ups excepted).
        looking = !m_Quit.load(std::memory_order_acquire);
    }
    LeaveGroup(lastGroup);
    if (looking)
        m_Spinning.fetch_sub(1, std::memory_order_seq_cst);
}

void JobScheduler::CompleteGroup(int group)
{
    if (!IsValidGroup(group))
    {
        ErrorString("Invalid job group ID");
        return;
    }
    JobGroup& g = m_Groups[group];
    int added = g.jobsWritten;
    if (g.jobsAdded.load(std::memory_order_relaxed) != added)
        Publish(g);
    if (g.pending.fetch_add(added - kPendingBias, std::memory_order_acq_rel) + (added - kPendingBias) != 0)
    {
        // Workers look here first while the caller helps with its own group.
        m_SearchStart.store(group, std::memory_order_relaxed);
        int first = 0, count = 0;
        while ((count = TakeJobs(g, first)) > 0)
            RunJobs(g, first, count);
        g.done.WaitForSignal();
    }
    g.pending.store(-1, std::memory_order_release);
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
