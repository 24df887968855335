#pragma once
// The reference-counted asynchronous operation and the queued operation of the
// preload queue. The script side holds operations through their script objects and
// waits for them from coroutines (the completion callback).
#include "runtime/objects/Object.h"

#include <atomic>
#include <cstdint>

class AsyncOperation
{
public:
    // (behaviour, user data): resumes a waiting coroutine.
    using ResumeFunction = void (*)(Object* behaviour, void* userData);
    using ReleaseFunction = void (*)(void* userData);

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    virtual float GetProgress() const = 0;
    virtual int GetPriority() const { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    // The release that reaches 0 deletes the operation.
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_seq_cst); }

    // Stores the callback; the behaviour is kept as its instance id (0 for null). All
    // nulls clear it.
    void SetCoroutineCallback(ResumeFunction resume, Object* behaviour, void* userData, ReleaseFunction release)
    {
        m_Resume = resume;
        m_Release = release;
        m_UserData = userData;
        m_Behaviour = behaviour ? behaviour->GetInstanceID() : 0;
    }
    bool HasCoroutineCallback() const { return m_Resume != nullptr; }

    // Resumes the waiting behaviour when it still exists, then runs the release
    // function either way; at most once.
    void InvokeCompletionCallback()
    {
        if (!m_Resume)
            return;
        ResumeFunction resume = m_Resume;
        m_Resume = nullptr;
        if (Object* behaviour = ResolveObjectPPtr(m_Behaviour))
            resume(behaviour, m_UserData);
        if (m_Release)
            m_Release(m_UserData);
    }
    // Releases the waiting coroutine without resuming it.
    void CancelCoroutineCallback()
    {
        if (!m_Resume)
            return;
        m_Resume = nullptr;
        if (m_Release)
            m_Release(m_UserData);
    }

private:
    std::atomic<int> m_RefCount{1};
    ResumeFunction m_Resume = nullptr;
    ReleaseFunction m_Release = nullptr;
    void* m_UserData = nullptr;
    InstanceID m_Behaviour = 0;
};

// An operation of the preload queue: Perform runs on the loading thread, then (when
// HasIntegrateMainThread) IntegrateMainThread on the main thread.
class PreloadManagerOperation : public AsyncOperation
{
public:
    bool IsDone() const override { return m_IsDone.load(std::memory_order_acquire); }
    float GetProgress() const override { return m_Progress.load(std::memory_order_acquire); }
    int GetPriority() const override { return m_Priority; }
    void SetPriority(int priority) override { m_Priority = priority; }

    virtual void Perform() = 0;
    virtual void IntegrateMainThread() { MarkDone(); }
    virtual bool HasIntegrateMainThread() const = 0;
    // When any queued operation answers true, the next update of the queue blocks
    // until the queue is empty.
    virtual bool MustCompleteNextFrame() const { return false; }

protected:
    // Progress 1, a full barrier, then done: a reader that sees done sees the progress.
    void MarkDone()
    {
        m_Progress.store(1.0f, std::memory_order_seq_cst);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_IsDone.store(true, std::memory_order_seq_cst);
    }
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_release); }
    // The progress field itself, for a loader that raises it as it reads.
    std::atomic<float>* ProgressField() { return &m_Progress; }

private:
    int m_Priority = 0;
    std::atomic<bool> m_IsDone{false};
    std::atomic<float> m_Progress{0.0f};
};
