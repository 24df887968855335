// Asynchronous delegate calls: BeginInvoke queues the call on a pool of worker
// threads attached to the runtime, EndInvoke waits for it.
//
// A queued call lives in a System.Runtime.Remoting.Messaging.AsyncResult
// holding the delegate, its boxed arguments, the callback and the caller's
// state; the queue (native memory) holds it through a strong GC handle until
// the worker has run the call and its callback. Completion is published under
// one lock shared by all calls, and EndInvoke waits on one condition.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "internal.h"
#include "objrt/delegate.h"
#include "objrt/register.h"
#include "objrt/threads.h"

namespace System::Runtime::Remoting::Messaging
{
// One queued call and its outcome, shared between the worker that runs it and the thread that ends
// it. BeginAsyncCall fills the inputs before the object reaches the queue, so the worker reads
// them without a lock. The results and both flags are written under Pool::stateMutex, which
// readers on other threads must also take.
class AsyncResult : public Object, public IAsyncResult
{
    OBJRT_CLASS(AsyncResult, Object)

public:
    objrt::Ref<Object> m_AsyncState;
    // Stays set after the call has run, because EndAsyncCall compares it with the delegate it is
    // given.
    objrt::Ref<Delegate> m_AsyncDelegate;
    objrt::Ref<AsyncCallback> m_Callback;
    objrt::Ref<objrt::Array<objrt::Ref<Object>>> m_Arguments;   // until the call has run
    objrt::Ref<Object> m_ReturnValue;
    // Null when the delegate returned normally; otherwise EndAsyncCall rethrows it on the thread
    // that ends the call.
    objrt::Ref<Object> m_Exception;
    objrt::Bool m_Completed;
    objrt::Bool m_EndInvokeCalled;

    objrt::Ref<Object> get_AsyncState() override { return m_AsyncState; }
    bool get_IsCompleted() override;
    // BeginAsyncCall only queues and never runs the delegate itself, so no call finishes on the
    // caller's stack.
    bool get_CompletedSynchronously() override { return false; }
    objrt::Ref<Object> get_AsyncDelegate() { return m_AsyncDelegate; }
    bool get_EndInvokeCalled();
};
}

namespace objrt::detail
{
namespace
{
using System::Runtime::Remoting::Messaging::AsyncResult;

// More calls than this wait in the queue for a free worker.
constexpr int kMaxWorkers = 16;

// Two separate locks: mutex guards the queue and the worker counts, stateMutex guards the results.
// Neither is held while a delegate or callback runs, so both may begin or end other calls.
struct Pool
{
    std::mutex mutex;
    std::condition_variable work;
    std::deque<uint32_t> queue;   // strong handles of queued AsyncResults
    int workers = 0;
    // Workers waiting for a call, including one that has been notified but has not yet woken and
    // taken its entry.
    int idle = 0;

    // Completion of every call: AsyncResult::m_Completed and its results.
    std::mutex stateMutex;
    std::condition_variable completed;
};

Pool& P()
{
    static auto* pool = new Pool();   // never destroyed: the workers outlive static destruction
    return *pool;
}

// Runs one call on a worker thread. The strong handle keeps the AsyncResult alive even if the
// caller dropped it, so it is freed last, after the callback.
void RunCall(uint32_t handle)
{
    Pool& p = P();
    auto* call = static_cast<AsyncResult*>(gc::HandleTarget(handle));
    System::Object* returned = nullptr;
    System::Object* thrown = nullptr;
    try
    {
        returned = call->m_AsyncDelegate->DynamicInvoke(call->m_Arguments).Raw();
    }
    catch (...)
    {
        // The exception is kept as an object, since one that left the worker's thread function
        // would end the process.
        thrown = exceptions::FromCurrentException();
    }
    {
        std::lock_guard<std::mutex> lock(p.stateMutex);
        call->m_ReturnValue = Ref<System::Object>::FromRaw(returned);
        call->m_Exception = Ref<System::Object>::FromRaw(thrown);
        // Dropping the arguments here means an AsyncResult the caller keeps does not keep them
        // alive as well.
        call->m_Arguments = nullptr;
        call->m_Completed = true;
    }
    // One condition serves all calls, so every waiter must wake and check its own call's flag;
    // notify_one could wake a thread that waits for another call.
    p.completed.notify_all();
    // The callback runs after completion is published, so an EndInvoke made inside it finds
    // m_Completed set and does not block its own worker.
    if (call->m_Callback)
    {
        try
        {
            call->m_Callback->Invoke(Ref<System::IAsyncResult>(call));
        }
        catch (...)
        {
            // Nobody waits for the callback's outcome, so its exception is logged and goes no
            // further; the handle below is still freed.
            System::Object* exc = exceptions::FromCurrentException();
            std::string text = exc ? ManagedException(exc).what() : "unknown";
            Log(LogLevel::Error, "exception in an asynchronous call's callback: %s", text.c_str());
        }
    }
    gc::FreeHandle(handle);
}

void WorkerMain()
{
    // The worker allocates and holds managed references on its stack, so it attaches before it
    // touches any call. The loop never ends, so there is no matching detach.
    threads::Attach();
    Pool& p = P();
    std::unique_lock<std::mutex> lock(p.mutex);
    while (true)
    {
        ++p.idle;
        // The predicate covers spurious wake-ups and also a call queued before this worker first
        // waits, whose notification it would have missed.
        p.work.wait(lock, [&] { return !p.queue.empty(); });
        --p.idle;
        const uint32_t handle = p.queue.front();
        p.queue.pop_front();
        // The lock is released while the call runs; otherwise calls would run one at a time and a
        // delegate that begins another call would deadlock in Enqueue.
        lock.unlock();
        RunCall(handle);
        lock.lock();
    }
}

void Enqueue(uint32_t handle)
{
    Pool& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.queue.push_back(handle);
    // Compares idle workers with the whole backlog, because a notified worker still counts as idle
    // until it wakes. With 1 idle worker and 2 queued calls, 1 < 2 starts another; with 16 workers
    // the call just waits.
    if (p.idle < static_cast<int>(p.queue.size()) && p.workers < kMaxWorkers)
    {
        std::thread(&WorkerMain).detach();
        ++p.workers;
    }
    p.work.notify_one();
}
}

System::Object* BeginAsyncCall(System::Delegate* d, ArrayObject* args, System::Object* callback, System::Object* state)
{
    auto* call = static_cast<AsyncResult*>(AsyncResult::StaticClass()->NewRaw());
    call->m_AsyncDelegate = Ref<System::Delegate>(d);
    call->m_Arguments = Ref<Array<Ref<System::Object>>>::FromRaw(args);
    call->m_Callback = Ref<System::AsyncCallback>::FromRaw(callback);
    call->m_AsyncState = Ref<System::Object>::FromRaw(state);
    // The handle is made once all fields are set, since a worker may start the call before Enqueue
    // returns.
    Enqueue(gc::NewHandle(call, gc::HandleKind::Strong));
    return call;
}

System::Object* EndAsyncCall(System::Delegate* d, System::Object* result)
{
    if (result == nullptr)
        ThrowArgumentNull("result");
    // The type test comes first because the cast on the next line is valid only for an
    // AsyncResult. The delegate must be the same object, not merely an equal one.
    if (!IsInstance(result, AsyncResult::StaticClass()) ||
        static_cast<AsyncResult*>(result)->m_AsyncDelegate.Raw() != d)
        ThrowInvalidOperation("The IAsyncResult object provided does not match this delegate.");
    auto* call = static_cast<AsyncResult*>(result);
    Pool& p = P();
    System::Object* thrown = nullptr;
    System::Object* returned = nullptr;
    {
        std::unique_lock<std::mutex> lock(p.stateMutex);
        if (call->m_EndInvokeCalled)
        {
            // Unlocks before throwing, so the exception is not built under the lock that all calls
            // share.
            lock.unlock();
            ThrowInvalidOperation("EndInvoke can only be called once for each asynchronous operation.");
        }
        // Set before the wait, so a second EndInvoke throws at once even while the first is still
        // blocked here.
        call->m_EndInvokeCalled = true;
        p.completed.wait(lock, [&] { return static_cast<bool>(call->m_Completed); });
        thrown = call->m_Exception.Raw();
        returned = call->m_ReturnValue.Raw();
    }
    // Rethrown after the block has released the lock.
    if (thrown != nullptr)
        RethrowManaged(thrown);
    return returned;
}
}

namespace System::Runtime::Remoting::Messaging
{
bool AsyncResult::get_IsCompleted()
{
    std::lock_guard<std::mutex> lock(objrt::detail::P().stateMutex);
    return m_Completed;
}

bool AsyncResult::get_EndInvokeCalled()
{
    std::lock_guard<std::mutex> lock(objrt::detail::P().stateMutex);
    return m_EndInvokeCalled;
}
}

using objrt::kCorlibImage;

OBJRT_REGISTER_IN(kCorlibImage, System::IAsyncResult, "System", "IAsyncResult")
{
    using T = System::IAsyncResult;
    constexpr uint16_t kAbstractMember = objrt::attrs::Public | objrt::attrs::Virtual | objrt::attrs::Abstract;
    // The null setter makes the property read-only, as are the others registered here.
    c.Property("AsyncState", &T::get_AsyncState, nullptr, kAbstractMember);
    c.Property("IsCompleted", &T::get_IsCompleted, nullptr, kAbstractMember);
    c.Property("CompletedSynchronously", &T::get_CompletedSynchronously, nullptr, kAbstractMember);
}

OBJRT_REGISTER_IN(kCorlibImage, System::AsyncCallback, "System", "AsyncCallback")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER_IN(kCorlibImage, System::Runtime::Remoting::Messaging::AsyncResult,
                  "System.Runtime.Remoting.Messaging", "AsyncResult")
{
    using T = System::Runtime::Remoting::Messaging::AsyncResult;
    using namespace objrt::attrs;
    c.Implements<System::IAsyncResult>();
    // Metadata names differ from the C++ members: a lookup by name must ask for "async_state", not
    // "m_AsyncState".
    c.Field("async_state", &T::m_AsyncState, Private);
    c.Field("async_delegate", &T::m_AsyncDelegate, Private);
    c.Field("callback", &T::m_Callback, Private);
    c.Field("arguments", &T::m_Arguments, Private);
    c.Field("return_value", &T::m_ReturnValue, Private);
    c.Field("exception", &T::m_Exception, Private);
    c.Field("completed", &T::m_Completed, Private);
    c.Field("endinvoke_called", &T::m_EndInvokeCalled, Private);
    c.Property("AsyncState", &T::get_AsyncState, nullptr, Public | Virtual);
    c.Property("IsCompleted", &T::get_IsCompleted, nullptr, Public | Virtual);
    c.Property("CompletedSynchronously", &T::get_CompletedSynchronously, nullptr, Public | Virtual);
    c.Property("AsyncDelegate", &T::get_AsyncDelegate, nullptr, Public | Virtual);
    c.Property("EndInvokeCalled", &T::get_EndInvokeCalled, nullptr, Public);
}
