/*
 * Wraps pthread mutexes and POSIX semaphores, and builds a lock from an atomic count that falls
 * back on a semaphore under contention. Semaphore failures are logged, not returned.
 */
#include "runtime/core/threads/Mutex.h"

#include "runtime/core/files/Log.h"

#include <cerrno>

Mutex::Mutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_Mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

Mutex::~Mutex()
{
    pthread_mutex_destroy(&m_Mutex);
}

void Mutex::Lock()
{
    pthread_mutex_lock(&m_Mutex);
}

void Mutex::Unlock()
{
    pthread_mutex_unlock(&m_Mutex);
}

bool Mutex::TryLock()
{
    return pthread_mutex_trylock(&m_Mutex) == 0;
}

// Tries the lock and undoes it, leaving the owner's recursion depth as it was. The answer can be
// outdated as soon as it is returned.
bool Mutex::IsLocked()
{
    if (!TryLock())
        return true;
    Unlock();
    return false;
}

static void ReportSemaphoreError(const char* what, int result)
{
    if (result != 0)
        ErrorString(FormatString("Failed to %s a semaphore (errno:%d)\n", what, errno).c_str());
}

Semaphore::Semaphore()
{
    ReportSemaphoreError("open", sem_init(&m_Semaphore, 0, 0));
}

Semaphore::~Semaphore()
{
    ReportSemaphoreError("close", sem_destroy(&m_Semaphore));
}

void Semaphore::Signal()
{
    ReportSemaphoreError("post to", sem_post(&m_Semaphore));
}

void Semaphore::WaitForSignal()
{
    int result;
    // A wait interrupted by a signal handler is not a failure: wait again.
    do
        result = sem_wait(&m_Semaphore);
    while (result != 0 && errno == EINTR);
    ReportSemaphoreError("wait on", result);
}

// The count covers the holder and the waiters. A second thread raises it to 2 and sleeps; the
// holder's Unlock lowers it to 1 and signals, which hands the lock over. A signal sent before the
// wait begins is kept by the semaphore.
void SemaphoreLock::Lock()
{
    if (m_Count.fetch_add(1, std::memory_order_acquire) + 1 != 1)
        m_Semaphore.WaitForSignal();
}

void SemaphoreLock::Unlock()
{
    if (m_Count.fetch_sub(1, std::memory_order_release) - 1 != 0)
        m_Semaphore.Signal();
}
