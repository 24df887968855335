#pragma once
// Coroutines: C++20 coroutines returning objrt::Coro are managed iterator
// methods. The frame lives on the GC heap (scanned, so locals, parameters
// and `this` keep their objects alive) and is owned by a managed enumerator
// (IEnumerator + IDisposable):
//
//   objrt::Coro Task::DoTask()            // declared return type: System.Collections.IEnumerator
//   {
//       while (m_running)
//       {
//           if (m_paused) { co_yield nullptr; continue; }
//           ...
//       }
//   }
//
// Rules: the body starts at the first MoveNext (lazy, like an iterator
// method); parameters are taken by value (reference parameters do not
// compile: they would dangle after the first suspension); no lock
// (std::lock_guard, objrt::Lock ...) may be held across a co_yield; no
// coroutine lambdas; keep co_yield out of expressions that create
// temporaries with destructors. A local that owns native memory
// (std::string, std::vector ...) may live across a co_yield: a frame left
// suspended (never finished nor disposed) is destroyed, its live locals'
// destructors run, by the enumerator's finalizer once the enumerator is
// collected (on the thread that runs finalizers).
#include <coroutine>
#include <cstddef>
#include <exception>
#include <type_traits>

#include "objrt/box.h"
#include "objrt/interfaces.h"
#include "objrt/register.h"

namespace objrt
{
class Coro;

// The enumerator of a coroutine, registered as "<Coroutine>".
class CoroEnumerator final : public System::Object, public System::Collections::IEnumerator, public System::IDisposable
{
    OBJRT_CLASS(CoroEnumerator, System::Object)

public:
    // Runs the body to its next co_yield: true when it yielded, false when
    // it has finished (or was disposed). An exception thrown by the body
    // ends the coroutine and propagates from here. Inline (below Coro): a step
    // that yields calls nothing but the body.
    bool MoveNext() override;
    // The last yielded value (null after `co_yield nullptr`).
    Ref<System::Object> get_Current() override;
    // Not supported (NotSupportedException), as for iterator methods.
    void Reset() override;
    // Destroys a suspended frame (destructors of its live locals run); the
    // enumerator is finished afterwards.
    void Dispose() override;
    // A frame still suspended when the enumerator is collected is destroyed.
    void Finalize() override;
    bool Finished() const { return m_Frame == nullptr; }

    void* m_Frame;                  // the coroutine frame; null once finished
    Ref<System::Object> m_Current;
    Bool m_Running;
};

// What a coroutine function returns: converts to the managed enumerator.
class Coro
{
public:
    struct promise_type
    {
        CoroEnumerator* enumerator;
        std::exception_ptr error;

        // Frames are allocated on the GC heap (scanned) and reclaimed by the
        // collector; destroying a frame only runs destructors (when the
        // coroutine finishes, is disposed, or its enumerator is finalized).
        static void* operator new(std::size_t size);
        static void operator delete(void*) noexcept {}

        Coro get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Out of line: every coroutine body's step keeps only its frame across calls.
        void unhandled_exception() noexcept;

        std::suspend_always yield_value(std::nullptr_t) noexcept
        {
            enumerator->m_Current = nullptr;
            return {};
        }
        template <class U> std::suspend_always yield_value(const Ref<U>& value) noexcept
        {
            enumerator->m_Current = Ref<System::Object>::FromRaw(value.Raw());
            return {};
        }
        template <class U>
            requires kIsManagedClass<U>
        std::suspend_always yield_value(U* value) noexcept
        {
            enumerator->m_Current = Ref<System::Object>::FromRaw(value);
            return {};
        }
        std::suspend_always yield_value(const Coro& other) noexcept
        {
            enumerator->m_Current = Ref<System::Object>::FromRaw(other.m_Enumerator);
            return {};
        }
        // Values are yielded boxed.
        template <class V>
            requires(std::is_arithmetic_v<V> || std::is_enum_v<V> ||
                     (std::is_class_v<V> && !kIsManagedClass<V> && !detail::kIsRef<V> && std::is_trivially_copyable_v<V>))
        std::suspend_always yield_value(const V& value)
        {
            enumerator->m_Current = Box(value);
            return {};
        }
    };

    explicit Coro(CoroEnumerator* enumerator) : m_Enumerator(enumerator) {}

    Ref<CoroEnumerator> Enumerator() const { return Ref<CoroEnumerator>(m_Enumerator); }
    operator Ref<System::Collections::IEnumerator>() const { return Ref<System::Collections::IEnumerator>::FromRaw(m_Enumerator); }
    operator Ref<System::Object>() const { return Ref<System::Object>::FromRaw(m_Enumerator); }

private:
    CoroEnumerator* m_Enumerator;
};

namespace detail
{
// The cold ends of a step, out of line: a step asked of a running coroutine, and a
// step whose body threw (the exception propagates) or finished.
[[noreturn]] void ThrowCoroutineRunning();
bool EndCoroutineStep(CoroEnumerator& enumerator);
}

// A step keeps only the enumerator across the body's run: nothing else writes the
// frame while it runs (MoveNext and Dispose refuse a running coroutine), so it is
// read again afterwards.
inline bool CoroEnumerator::MoveNext()
{
    using FrameHandle = std::coroutine_handle<Coro::promise_type>;
    if (m_Frame == nullptr)
        return false;
    if (m_Running) [[unlikely]]
        detail::ThrowCoroutineRunning();
    m_Running = true;
    FrameHandle::from_address(m_Frame).resume();
    m_Running = false;
    FrameHandle h = FrameHandle::from_address(m_Frame);
    if (!h.promise().error && !h.done()) [[likely]]
        return true;
    return detail::EndCoroutineStep(*this);
}

namespace detail
{
template <class T> inline constexpr bool kIsObjectParameter =
    std::is_lvalue_reference_v<T> && kIsManagedClass<std::remove_cvref_t<T>>;
template <class... Args> struct CoroParams
{
    static constexpr bool kOk = (!std::is_reference_v<Args> && ...);
};
template <class First, class... Rest> struct CoroParams<First, Rest...>
{
    // The first may be the implicit object parameter of a member coroutine.
    static constexpr bool kOk = (kIsObjectParameter<First> || !std::is_reference_v<First>) && (!std::is_reference_v<Rest> && ...);
};
}

// A coroutine's declared return type is System.Collections.IEnumerator.
template <> struct CustomType<Coro>
{
    static constexpr bool kCustom = true;
    static ClassInfo* Class() { return ClassOf<System::Collections::IEnumerator>(); }
    static System::Object* ToObject(Coro&& c) { return c.Enumerator().Raw(); }
};
}

template <class... Args> struct std::coroutine_traits<objrt::Coro, Args...>
{
    static_assert(objrt::detail::CoroParams<Args...>::kOk,
                  "objrt::Coro: coroutine parameters must not be references (they dangle after the first "
                  "suspension); take Ref<T> and values by value");
    using promise_type = objrt::Coro::promise_type;
};
