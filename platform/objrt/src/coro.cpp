// Coroutine enumerators: frames on the GC heap, stepping, disposal.
#include <utility>

#include "internal.h"
#include "objrt/coro.h"

namespace objrt
{
namespace
{
using FrameHandle = std::coroutine_handle<Coro::promise_type>;
}

namespace detail
{
void CoroAnchor()
{
}
}

void* Coro::promise_type::operator new(std::size_t size)
{
    // Scanned: parameters, locals and `this` keep their objects alive.
    return gc::Alloc(size, false);
}

Coro Coro::promise_type::get_return_object()
{
    // The frame is reachable from this thread's stack until the enumerator holds it.
    auto* e = static_cast<CoroEnumerator*>(CoroEnumerator::StaticClass()->NewRaw());
    e->m_Frame = FrameHandle::from_promise(*this).address();
    enumerator = e;
    return Coro(e);
}

void Coro::promise_type::unhandled_exception() noexcept
{
    error = std::current_exception();
}

namespace detail
{
void ThrowCoroutineRunning()
{
    ThrowInvalidOperation("The coroutine is already running (MoveNext called from inside itself).");
}

// The end of a step that did not yield: the body threw or finished.
bool EndCoroutineStep(CoroEnumerator& enumerator)
{
    FrameHandle h = FrameHandle::from_address(enumerator.m_Frame);
    Coro::promise_type& p = h.promise();
    if (p.error)
    {
        std::exception_ptr error = std::exchange(p.error, nullptr);
        enumerator.m_Frame = nullptr;
        h.destroy();
        UnregisterFinalizer(&enumerator);
        std::rethrow_exception(error);
    }
    enumerator.m_Frame = nullptr;
    h.destroy();
    UnregisterFinalizer(&enumerator);
    return false;
}
}

Ref<System::Object> CoroEnumerator::get_Current()
{
    return m_Current;
}

void CoroEnumerator::Reset()
{
    ThrowNotSupported();
}

void CoroEnumerator::Dispose()
{
    if (m_Frame == nullptr)
        return;
    if (m_Running)
        ThrowInvalidOperation("A running coroutine cannot dispose of itself.");
    FrameHandle h = FrameHandle::from_address(m_Frame);
    m_Frame = nullptr;
    h.destroy();
    detail::UnregisterFinalizer(this);
}

void CoroEnumerator::Finalize()
{
    // Unreachable, so not running: nothing else can step or dispose of it now. The frame
    // (and what its locals reference) is kept by the collector until this has run.
    if (m_Frame == nullptr || m_Running)
        return;
    FrameHandle h = FrameHandle::from_address(m_Frame);
    m_Frame = nullptr;
    h.destroy();
}
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, objrt::CoroEnumerator, "", "<Coroutine>")
{
    using T = objrt::CoroEnumerator;
    using namespace objrt::attrs;
    c.Sealed();
    c.Finalizer();
    c.Implements<System::Collections::IEnumerator>();
    c.Implements<System::IDisposable>();
    c.Field("m_Current", &T::m_Current, Private);
    c.Method("MoveNext", &T::MoveNext, Public | Virtual);
    c.Property("Current", &T::get_Current, nullptr, Public | Virtual);
    c.Method("Reset", &T::Reset, Public | Virtual);
    c.Method("Dispose", &T::Dispose, Public | Virtual);
}
