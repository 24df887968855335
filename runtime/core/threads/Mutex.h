#pragma once
#include <atomic>
#include <pthread.h>
#include <semaphore.h>

// Thin wrappers over POSIX locking: a recursive mutex, a counting semaphore with
// uniform error messages, and a lock made of an atomic count and a semaphore.

class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    bool TryLock();
    // True when another thread holds the mutex; the owner itself gets false.
    bool IsLocked();

private:
    pthread_mutex_t m_Mutex;
};

// Scoped lock over any type with Lock()/Unlock().
template <class T>
class AutoLock
{
public:
    explicit AutoLock(T& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~AutoLock() { m_Lock.Unlock(); }
    AutoLock(const AutoLock&) = delete;
    AutoLock& operator=(const AutoLock&) = delete;

private:
    T& m_Lock;
};
using MutexLock = AutoLock<Mutex>;

class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Signal();
    void WaitForSignal();

private:
    sem_t m_Semaphore;
};

// Non-recursive lock: uncontended Lock/Unlock touch only the atomic count.
class SemaphoreLock
{
public:
    void Lock();
    void Unlock();

private:
    std::atomic<int> m_Count{0};
    Semaphore m_Semaphore;
};
