// Coroutines: lazy start, what can be yielded, errors from a step, disposal,
// manual nested stepping, reachability of frames, and reflection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestClasses.h"
#include "objrt/box.h"
#include "objrt/coro.h"
#include "objrt/reflection.h"

using namespace objrt_test;
using objrt::Coro;
using objrt::Ref;
using IEnumerator = System::Collections::IEnumerator;

namespace coro_test
{
// Counts destructor runs of a native local kept across a suspension.
struct CountedDestruction
{
    int* counter;
    ~CountedDestruction() { ++*counter; }
};

class Walker : public System::Object
{
    OBJRT_CLASS(Walker, System::Object)

public:
    int32_t m_Steps;
    Ref<String> m_Trail;

    void Note(const std::string& s) { m_Trail = String::NewUtf8((m_Trail ? m_Trail->ToUtf8() : std::string()) + s); }

    // Loops, yields values of every kind, keeps a managed local across suspensions.
    Coro Walk(int32_t count)
    {
        Note("start;");
        Ref<String> local = String::NewUtf8("kept");
        for (int32_t i = 0; i < count; ++i)
        {
            ++m_Steps;
            co_yield i;                  // boxed
        }
        co_yield nullptr;
        co_yield local;                  // an object
        Note(local->ToUtf8() + ";");
    }

    Coro Inner(Ref<String> tag)
    {
        Note(tag->ToUtf8() + "1;");
        co_yield nullptr;
        Note(tag->ToUtf8() + "2;");
    }

    // Yields another coroutine's enumerator (the scheduler would wait for it).
    Coro Outer()
    {
        Note("outer;");
        co_yield Inner(String::NewUtf8("in"));
        Note("outer-end;");
    }

    Coro Throwing(int32_t failAt)
    {
        for (int32_t i = 0;; ++i)
        {
            if (i == failAt)
                objrt::ThrowInvalidOperation("step failed");
            co_yield i;
        }
    }

    Coro Guarded(int* destroyed)
    {
        CountedDestruction g{destroyed};
        co_yield nullptr;
        co_yield nullptr;
    }

    // Keeps a local that owns native memory across its suspensions.
    Coro Holding(int* destroyed)
    {
        const std::string text(256, 'x');
        CountedDestruction g{destroyed};
        co_yield nullptr;
        m_Steps += static_cast<int32_t>(text.size());
        co_yield nullptr;
    }

    // The base library's task shape: step a nested enumerator by hand with a
    // guard around MoveNext and yield its Current; an error ends the flow.
    Coro RunNested(Ref<IEnumerator> nested)
    {
        while (true)
        {
            bool haveNext = false;
            try
            {
                haveNext = nested->MoveNext();
            }
            catch (const objrt::ManagedException& e)
            {
                Note(std::string("caught:") + e.what() + ";");
            }
            if (!haveNext)
                break;
            co_yield nested->get_Current();
        }
        Note("nested-done;");
    }
};
}

using namespace coro_test;

OBJRT_REGISTER(coro_test::Walker, "Zoo", "Walker")
{
    using T = coro_test::Walker;
    c.Field("m_Steps", &T::m_Steps);
    c.Field("m_Trail", &T::m_Trail);
    c.Method("Walk", &T::Walk);
    c.Method("Outer", &T::Outer);
}

namespace
{
std::string Trail(const Ref<Walker>& w)
{
    return w->m_Trail ? w->m_Trail->ToUtf8() : std::string();
}
}

TEST(Coroutines, LazyStartYieldsInOrderAndKeepsLocals)
{
    Ref<Walker> w = objrt::New<Walker>();
    Ref<IEnumerator> e = w->Walk(3);
    EXPECT_EQ(Trail(w), "");   // nothing runs before the first MoveNext
    std::vector<std::string> seen;
    while (e->MoveNext())
    {
        Churn();   // a collection between steps: frame, locals and `this` stay alive
        Ref<System::Object> cur = e->get_Current();
        if (!cur)
            seen.push_back("null");
        else if (cur->klass() == objrt::ClassOf<int32_t>())
            seen.push_back(std::to_string(objrt::Unbox<int32_t>(cur)));
        else
            seen.push_back(cur.Cast<String>()->ToUtf8());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2", "null", "kept"}));
    EXPECT_EQ(w->m_Steps, 3);
    EXPECT_EQ(Trail(w), "start;kept;");
    EXPECT_FALSE(e->MoveNext());   // finished stays finished
    EXPECT_THROW(e->Reset(), objrt::Thrown<System::NotSupportedException>);
}

TEST(Coroutines, YieldingAnotherEnumeratorAndManualNestedStepping)
{
    Ref<Walker> w = objrt::New<Walker>();
    Ref<IEnumerator> outer = w->Outer();
    ASSERT_TRUE(outer->MoveNext());
    Ref<System::Object> yielded = outer->get_Current();
    ASSERT_TRUE(yielded.Is<IEnumerator>());
    // A scheduler would now run the yielded coroutine to its end first.
    Ref<IEnumerator> inner = yielded.Cast<IEnumerator>();
    while (inner->MoveNext())
        Churn();
    EXPECT_FALSE(outer->MoveNext());
    EXPECT_EQ(Trail(w), "outer;in1;in2;outer-end;");

    // Task shape: a failing nested step is caught by the stepping coroutine.
    Ref<Walker> t = objrt::New<Walker>();
    Ref<IEnumerator> runner = t->RunNested(t->Throwing(2));
    std::vector<int32_t> values;
    while (runner->MoveNext())
    {
        Churn();
        values.push_back(objrt::Unbox<int32_t>(runner->get_Current()));
    }
    EXPECT_EQ(values, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Trail(t), "caught:System.InvalidOperationException: step failed;nested-done;");
}

TEST(Coroutines, ExceptionFromAStepReachesTheCallerThenTheCoroutineIsDone)
{
    Ref<Walker> w = objrt::New<Walker>();
    Ref<IEnumerator> e = w->Throwing(1);
    ASSERT_TRUE(e->MoveNext());
    EXPECT_EQ(objrt::Unbox<int32_t>(e->get_Current()), 0);
    try
    {
        e->MoveNext();
        ADD_FAILURE() << "the step's exception was not raised";
    }
    catch (const objrt::Thrown<System::InvalidOperationException>& ex)
    {
        EXPECT_STREQ(ex.what(), "System.InvalidOperationException: step failed");
    }
    EXPECT_FALSE(e->MoveNext());
    EXPECT_TRUE(e.Cast<objrt::CoroEnumerator>()->Finished());
}

TEST(Coroutines, DisposeMidwayRunsDestructorsOnce)
{
    Ref<Walker> w = objrt::New<Walker>();
    int destroyed = 0;
    Ref<IEnumerator> e = w->Guarded(&destroyed);
    ASSERT_TRUE(e->MoveNext());
    EXPECT_EQ(destroyed, 0);
    Ref<System::IDisposable> d = e.Cast<System::IDisposable>();
    d->Dispose();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(e->MoveNext());
    d->Dispose();
    EXPECT_EQ(destroyed, 1);
    // Run to the end instead: the destructor runs when the body finishes.
    int finished = 0;
    Ref<IEnumerator> f = w->Guarded(&finished);
    while (f->MoveNext())
    {
    }
    EXPECT_EQ(finished, 1);
    // Disposing before the first step destroys a frame that never ran.
    int never = 0;
    w->Guarded(&never).Enumerator()->Dispose();
    EXPECT_EQ(never, 0);
}

namespace
{
[[gnu::noinline]] void StartAbandoned(std::vector<uint32_t>& weakFrames, std::vector<uint32_t>& weakEnumerators, int n)
{
    for (int i = 0; i < n; ++i)
    {
        Ref<Walker> w = objrt::New<Walker>();
        Ref<IEnumerator> e = w->Walk(5);
        e->MoveNext();
        // The walker is reachable only from the frame ("this" of the coroutine).
        weakFrames.push_back(objrt::gc::NewHandle(w.Raw(), objrt::gc::HandleKind::Weak));
        weakEnumerators.push_back(objrt::gc::NewHandle(e.Raw(), objrt::gc::HandleKind::Weak));
    }
}

int CountLive(const std::vector<uint32_t>& handles)
{
    int live = 0;
    for (uint32_t h : handles)
        live += objrt::gc::HandleTarget(h) != nullptr;
    return live;
}
}

TEST(Coroutines, AbandonedCoroutineFrameIsCollected)
{
    constexpr int kCount = 64;
    std::vector<uint32_t> frames, enumerators;
    StartAbandoned(frames, enumerators, kCount);
    // Conservative scanning may keep a few; most must go (bounded retries).
    int liveFrames = kCount;
    for (int attempt = 0; attempt < 10 && liveFrames > kCount / 4; ++attempt)
    {
        ScrubStack();
        Churn();
        liveFrames = CountLive(frames);
    }
    EXPECT_LE(liveFrames, kCount / 4);
    EXPECT_LE(CountLive(enumerators), kCount / 4);
    for (uint32_t h : frames)
        objrt::gc::FreeHandle(h);
    for (uint32_t h : enumerators)
        objrt::gc::FreeHandle(h);
}

namespace
{
// Each flow steps once; then a third runs to its end, a third is disposed and a third is
// abandoned, suspended.
[[gnu::noinline]] void StartHolding(int* finished, int* disposed, int* abandoned, int n)
{
    for (int i = 0; i < n; ++i)
    {
        Ref<Walker> w = objrt::New<Walker>();
        int* counter = i % 3 == 0 ? finished : i % 3 == 1 ? disposed : abandoned;
        Ref<IEnumerator> e = w->Holding(counter);
        e->MoveNext();
        if (counter == finished)
            while (e->MoveNext())
            {
            }
        else if (counter == disposed)
            e.Cast<System::IDisposable>()->Dispose();
    }
}
}

// A frame left suspended loses nothing when it is collected: its enumerator's finalizer
// destroys it, so its locals' destructors run (the string's memory goes back). A frame
// that finished or was disposed is not destroyed again.
TEST(Coroutines, AnAbandonedFramesLocalsAreDestroyedWhenItIsCollected)
{
    constexpr int kEach = 30;
    int finished = 0, disposed = 0, abandoned = 0;
    StartHolding(&finished, &disposed, &abandoned, 3 * kEach);
    EXPECT_EQ(finished, kEach);
    EXPECT_EQ(disposed, kEach);
    EXPECT_EQ(abandoned, 0);
    // Conservative scanning may keep a few; most must go (bounded retries).
    for (int attempt = 0; attempt < 10 && abandoned < kEach * 3 / 4; ++attempt)
    {
        ScrubStack();
        Churn();
        objrt::gc::RunPendingFinalizers();
    }
    EXPECT_GE(abandoned, kEach * 3 / 4);
    EXPECT_LE(abandoned, kEach);
    EXPECT_EQ(finished, kEach);
    EXPECT_EQ(disposed, kEach);
}

TEST(Coroutines, ReflectionSeesIEnumeratorAndInvokesTheCoroutine)
{
    const objrt::MethodInfo* walk = objrt::reflection::FindMethod(objrt::ClassOf<Walker>(), "Walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->ret.klass, objrt::ClassOf<IEnumerator>());
    EXPECT_EQ(walk->ret.klass->FullName(), "System.Collections.IEnumerator");

    Ref<Walker> w = objrt::New<Walker>();
    int32_t two = 2;
    void* args[] = {&two};
    System::Object* exc = nullptr;
    System::Object* result = walk->Invoke(w.Raw(), args, &exc);
    ASSERT_EQ(exc, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->klass()->name, "<Coroutine>");
    // Through the interface's method records, as the engine steps coroutines.
    const objrt::MethodInfo* moveNext = objrt::reflection::FindMethod(objrt::ClassOf<IEnumerator>(), "MoveNext");
    const objrt::MethodInfo* current = objrt::reflection::FindMethod(objrt::ClassOf<IEnumerator>(), "get_Current");
    ASSERT_NE(moveNext, nullptr);
    ASSERT_NE(current, nullptr);
    const objrt::MethodInfo* impl = objrt::reflection::GetVirtualMethod(result, moveNext);
    EXPECT_EQ(impl->klass, objrt::ClassOf<objrt::CoroEnumerator>());
    int steps = 0;
    while (true)
    {
        System::Object* more = moveNext->Invoke(result, nullptr, &exc);
        ASSERT_EQ(exc, nullptr);
        if (!objrt::Unbox<objrt::Bool>(Ref<System::Object>(more)))
            break;
        current->Invoke(result, nullptr, &exc);
        ++steps;
    }
    EXPECT_EQ(steps, 4);   // 0, 1, null, "kept"
    EXPECT_EQ(w->m_Steps, 2);
}

namespace
{
Coro StepsItself(Ref<objrt::Array<Ref<System::Object>>> self)
{
    co_yield nullptr;
    (*self)[0].Cast<objrt::CoroEnumerator>()->MoveNext();
}
}

TEST(Coroutines, MoveNextFromInsideItselfIsRefused)
{
    auto holder = objrt::Array<Ref<System::Object>>::New(1);
    Ref<objrt::CoroEnumerator> e = StepsItself(holder).Enumerator();
    (*holder)[0] = e;
    ASSERT_TRUE(e->MoveNext());
    EXPECT_THROW(e->MoveNext(), objrt::Thrown<System::InvalidOperationException>);
    EXPECT_FALSE(e->MoveNext());
}
