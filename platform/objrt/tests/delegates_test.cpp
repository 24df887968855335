// Delegates: creation forms, multicast order, combination and removal,
// equality, dynamic invocation, closures under collection and asynchronous calls.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestClasses.h"
#include "objrt/delegate.h"
#include "objrt/gc.h"
#include "objrt/reflection.h"
#include "objrt/threads.h"

using namespace objrt_test;
using objrt::Ref;
using objrt::NewDelegate;
using IntAction = System::Action<int32_t>;

namespace delegates_test
{
// Records calls in a managed list of strings (a string array grown by copy).
class Listener : public System::Object
{
    OBJRT_CLASS(Listener, System::Object)

public:
    Ref<String> m_Name;
    Ref<String> m_Log;

    // Sets the log to an empty string because Append reads it without a null check; a Listener
    // must be built through this ctor before any handler runs.
    void ctor(Ref<String> name)
    {
        System::Object::ctor();
        m_Name = name;
        m_Log = String::NewUtf8("");
    }
    // Builds a new managed string on each call and replaces m_Log, so a string read from the log
    // earlier keeps its old text.
    void Append(const std::string& s) { m_Log = String::NewUtf8(m_Log->ToUtf8() + s); }
    // The name prefix shows whose handler ran: listener "one" called with 7 logs "one7;".
    void OnValue(int32_t v) { Append(m_Name->ToUtf8() + std::to_string(v) + ";"); }
    // Same signature as OnValue but left out of the registration below, which makes it the tests'
    // example of a member without a method record.
    void OnOther(int32_t v) { Append("other" + std::to_string(v) + ";"); }
    virtual void OnVirtual(int32_t v) { Append("base" + std::to_string(v) + ";"); }
    // The cast truncates toward zero: 3 * 2.5f is 7.5 and gives 7, a result the asynchronous test
    // also expects from its own lambda.
    int32_t Scale(int32_t v, float f) { return static_cast<int32_t>(static_cast<float>(v) * f); }
    void Bump(int32_t& v) { v += 10; }
    // Raises before it writes anything, so a log shows only the subscribers that ran ahead of it.
    void Fail(int32_t) { objrt::ThrowInvalidOperation("listener failed"); }
    static void OnStatic(int32_t v);
};

// Declares no ctor of its own and is created with a name through the one it inherits. Its text
// differs from the base's, so a log tells which version of OnVirtual was called.
class LoudListener : public Listener
{
    OBJRT_CLASS(LoudListener, Listener)

public:
    void OnVirtual(int32_t v) override { Append("loud" + std::to_string(v) + ";"); }
};

// A named delegate class.
class ValueChanged : public objrt::DelegateOf<void(int32_t)>
{
    OBJRT_CLASS(ValueChanged, objrt::DelegateOf<void(int32_t)>)
};

// Its parameter is a reference, so DynamicInvoke has a changed value to hand back to the caller's
// array.
class BumpHandler : public objrt::DelegateOf<void(int32_t&)>
{
    OBJRT_CLASS(BumpHandler, objrt::DelegateOf<void(int32_t&)>)
};

// Static handlers have no target object to log to, so they share this global. It keeps its text
// between tests; clear it before checking it.
std::string g_StaticLog;
void StaticHandler(int32_t v)
{
    g_StaticLog += "static" + std::to_string(v) + ";";
}
void Listener::OnStatic(int32_t v)
{
    g_StaticLog += "onstatic" + std::to_string(v) + ";";
}
}

using namespace delegates_test;

// OnOther and Fail are left out on purpose of the tests: registering OnOther would change the
// "<function>" name that MethodNamesForSubscriberMessages expects.
OBJRT_REGISTER(delegates_test::Listener, "Zoo", "Listener")
{
    using T = delegates_test::Listener;
    using namespace objrt::attrs;
    c.Field("m_Name", &T::m_Name);
    c.Field("m_Log", &T::m_Log);
    c.Ctor(&T::ctor);
    c.Method("OnValue", &T::OnValue);
    c.Method("OnVirtual", &T::OnVirtual, Public | Virtual);
    c.Method("Scale", &T::Scale);
    c.Method("Bump", &T::Bump);
    c.Method("OnStatic", &T::OnStatic);
}

OBJRT_REGISTER(delegates_test::LoudListener, "Zoo", "LoudListener")
{
    // Gives the override a record separate from the base's, so the equality test can bind a
    // delegate through either one.
    c.Method("OnVirtual", &delegates_test::LoudListener::OnVirtual, objrt::attrs::Public | objrt::attrs::Virtual);
}

OBJRT_REGISTER(delegates_test::ValueChanged, "Zoo", "ValueChanged")
{
    // The Invoke method that CreationFormsAndEquality looks up on ValueChanged is not listed by
    // hand; this call is the whole registration.
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(delegates_test::BumpHandler, "Zoo", "BumpHandler")
{
    objrt::RegisterDelegateClass(c);
}

namespace
{
Ref<Listener> NewListener(const char* name)
{
    return objrt::New<Listener>(String::NewUtf8(name));
}

// Makes a new delegate on each call. Two results for one listener are equal but not identical,
// which the tests use to show that removal goes by equality.
Ref<IntAction> Handler(Ref<Listener> l)
{
    return NewDelegate<IntAction>(l, &Listener::OnValue);
}

// Invocation order of a combined delegate, as the log of one shared listener.
std::string Fire(Ref<IntAction> d, Ref<Listener> log)
{
    // Cleared first so that cases can share one listener. A null delegate is not invoked and
    // leaves the log empty, which is how the table expresses an empty result.
    log->m_Log = String::NewUtf8("");
    if (d)
        d->Invoke(1);
    return log->m_Log->ToUtf8();
}
}

TEST(Delegates, MulticastCallsSubscribersInOrderAndRemovalTakesTheLastOccurrence)
{
    Ref<Listener> shared = NewListener("x");
    // Three distinct subscribers writing into one log: a, b, c.
    Ref<IntAction> a = NewDelegate<IntAction>([shared](int32_t v) { shared->Append("a" + std::to_string(v) + ";"); });
    // Lambda delegates compare by identity, so the cases below must reuse these variables; a
    // second delegate with the same body would not be found by Remove.
    Ref<IntAction> b = NewDelegate<IntAction>([shared](int32_t v) { shared->Append("b" + std::to_string(v) + ";"); });
    Ref<IntAction> c = NewDelegate<IntAction>([shared](int32_t v) { shared->Append("c" + std::to_string(v) + ";"); });
    using objrt::Combine;
    using objrt::Remove;

    struct Case
    {
        const char* name;
        Ref<IntAction> result;
        const char* expected;
    };
    // Entries 0 to 4 are a, b, c, a, b. Removing a drops entry 3, removing a+b drops entries 3 and
    // 4, and removing b+c drops entries 1 and 2, since a list is matched as one unbroken run.
    Ref<IntAction> abcab = Combine(Combine(Combine(Combine(a, b), c), a), b);
    // Every result is computed here, before the first one is fired, so several removals start from
    // the same abcab.
    const Case cases[] = {
        {"a+b+c", Combine(Combine(a, b), c), "a1;b1;c1;"},
        {"null+a", Combine(Ref<IntAction>(nullptr), a), "a1;"},
        {"(a+b+c+a+b)-a removes the last a", Remove(abcab, a), "a1;b1;c1;b1;"},
        {"(a+b+c+a+b)-(a+b) removes the last run", Remove(abcab, Combine(a, b)), "a1;b1;c1;"},
        {"(a+b+c+a+b)-(b+c) removes a run in the middle", Remove(abcab, Combine(b, c)), "a1;a1;b1;"},
        {"(a+b)-(b+a) is not a sublist", Remove(Combine(a, b), Combine(b, a)), "a1;b1;"},
        {"a-c leaves a", Remove(a, c), "a1;"},
        {"(a+b)-(a+b) is empty", Remove(Combine(a, b), Combine(a, b)), ""},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(Fire(tc.result, shared), tc.expected) << tc.name;

    EXPECT_FALSE(Remove(a, a));   // nothing left: null
    // Compares addresses: the result has to be the object a, not a new list with one entry.
    EXPECT_EQ(Remove(Combine(a, b), b).Raw(), a.Raw());   // one left: that delegate itself
    EXPECT_EQ(Remove(a, c).Raw(), a.Raw());
    // The removals above returned other delegates and left abcab with its five entries.
    EXPECT_EQ(abcab->GetInvocationList()->Length(), 5);

    // Events: subscribe twice, unsubscribe once.
    Ref<IntAction> event = nullptr;
    // Starts from a null event, which becomes a itself. The list then grows to a, b, a, and the
    // removal takes the second a, leaving a, b.
    objrt::AddHandler(event, a);
    objrt::AddHandler(event, b);
    objrt::AddHandler(event, a);
    objrt::RemoveHandler(event, a);
    EXPECT_EQ(Fire(event, shared), "a1;b1;");
}

TEST(Delegates, CreationFormsAndEquality)
{
    Ref<Listener> l1 = NewListener("one");
    Ref<Listener> l2 = NewListener("two");
    const objrt::MethodInfo* onValue = objrt::reflection::FindMethod(objrt::ClassOf<Listener>(), "OnValue");
    ASSERT_NE(onValue, nullptr);

    Ref<IntAction> member = Handler(l1);
    Ref<IntAction> viaRecord = NewDelegate<IntAction>(l2, onValue);
    Ref<IntAction> function = NewDelegate<IntAction>(&StaticHandler);
    // Drops whatever an earlier user of the global log left behind.
    g_StaticLog.clear();
    // Each of the three forms writes to a log of its own, so this checks that every one reaches
    // its own target with the value 7; order is covered by the test above.
    objrt::Combine(objrt::Combine(member, viaRecord), function)->Invoke(7);
    EXPECT_EQ(l1->m_Log->ToUtf8(), "one7;");
    EXPECT_EQ(l2->m_Log->ToUtf8(), "two7;");
    EXPECT_EQ(g_StaticLog, "static7;");

    // Equality: same target and same method; lambdas only by identity.
    EXPECT_TRUE(member->Equals(Handler(l1)));
    EXPECT_FALSE(member->Equals(Handler(l2)));
    // Same target and same signature, so the method alone makes the difference.
    EXPECT_FALSE(member->Equals(NewDelegate<IntAction>(l1, &Listener::OnOther)));
    EXPECT_TRUE(viaRecord->Equals(NewDelegate<IntAction>(l2, onValue)));
    EXPECT_TRUE(function->Equals(NewDelegate<IntAction>(&StaticHandler)));
    auto lambda = [](int32_t) {};
    Ref<IntAction> la = NewDelegate<IntAction>(lambda);
    EXPECT_TRUE(la->Equals(la));
    // Both delegates are made from the same closure object, yet each creation counts as a separate
    // handler. Code that wants to unsubscribe a lambda must keep the delegate it subscribed.
    EXPECT_FALSE(la->Equals(NewDelegate<IntAction>(lambda)));
    // Equal delegates need equal hash codes, or a hashed container would miss one when given the
    // other.
    EXPECT_EQ(member->GetHashCode(), Handler(l1)->GetHashCode());
    // Removing an equal (not identical) delegate works, as event unsubscription needs.
    EXPECT_FALSE(objrt::Remove(member, Handler(l1)));
    // A named delegate class is a different type from Action<int>.
    Ref<ValueChanged> named = NewDelegate<ValueChanged>(l1, &Listener::OnValue);
    // Target and method match here; the delegate's class takes part in equality too.
    EXPECT_FALSE(named->Equals(member));
    EXPECT_TRUE(named->klass()->isDelegate);
    EXPECT_TRUE(objrt::ClassOf<IntAction>()->isDelegate);
    EXPECT_EQ(objrt::ClassOf<IntAction>()->FullName(), "System.Action`1[System.Int32]");
    using ScaleFunc = System::Func<int32_t, int32_t, float>;
    // The template takes the return type first, while the runtime name puts it last: Func<int32_t,
    // int32_t, float> is int(int, float) and reads Int32, Single, Int32.
    EXPECT_EQ(objrt::ClassOf<ScaleFunc>()->FullName(), "System.Func`3[System.Int32,System.Single,System.Int32]");
    // Looking the class up by name must give the same ClassInfo pointer, because classes are
    // compared by address.
    EXPECT_EQ(objrt::FindClassByName("System.Action`1[System.Int32]"), objrt::ClassOf<IntAction>());
    EXPECT_NE(objrt::reflection::FindMethod(objrt::ClassOf<ValueChanged>(), "Invoke"), nullptr);

    // Mixing classes is an argument error.
    try
    {
        // The two static types differ, so the untyped helper is called directly and the mismatch
        // has to surface at run time.
        objrt::detail::CombineImpl(named.Get(), member.Get());
        ADD_FAILURE() << "combined delegates of two classes";
    }
    catch (const objrt::Thrown<System::ArgumentException>&)
    {
    }
    // A member delegate on a null target is refused at creation.
    EXPECT_THROW(NewDelegate<IntAction>(Ref<Listener>(nullptr), &Listener::OnValue), objrt::Thrown<System::ArgumentException>);
    // A method record of another signature is refused.
    const objrt::MethodInfo* scale = objrt::reflection::FindMethod(objrt::ClassOf<Listener>(), "Scale");
    // Scale takes an int and a float and returns an int, which does not fit the void(int) of
    // IntAction.
    EXPECT_THROW(NewDelegate<IntAction>(l1, scale), objrt::Thrown<System::ArgumentException>);
}

TEST(Delegates, EqualityFollowsTargetAndMethodWhateverTheCreationForm)
{
    Ref<Listener> l1 = NewListener("one");
    Ref<Listener> l2 = NewListener("two");
    // Held as a Ref<Listener> although the object is a LoudListener, so &Listener::OnVirtual can
    // be bound to it and still has to resolve to the override.
    Ref<Listener> loud = objrt::New<LoudListener>(String::NewUtf8("loud"));
    // Declared-only lookup keeps the base's and the override's records apart. The check is
    // EXPECT_NE because gtest's ASSERT macros return without a value and cannot be used in a
    // lambda that returns one; a failed lookup is reported and null is passed on.
    auto record = [](objrt::ClassInfo* k, const char* name) {
        const objrt::MethodInfo* m = objrt::reflection::FindMethod(k, name, -1, objrt::reflection::kDeclaredOnly);
        EXPECT_NE(m, nullptr) << name;
        return m;
    };
    const objrt::MethodInfo* onValue = record(objrt::ClassOf<Listener>(), "OnValue");
    const objrt::MethodInfo* baseVirtual = record(objrt::ClassOf<Listener>(), "OnVirtual");
    const objrt::MethodInfo* loudVirtual = record(objrt::ClassOf<LoudListener>(), "OnVirtual");
    const objrt::MethodInfo* onStatic = record(objrt::ClassOf<Listener>(), "OnStatic");
    struct Case
    {
        const char* what;
        Ref<IntAction> a, b;
        bool equal;
    };
    const Case cases[] = {
        {"member pointer and record, same target", Handler(l1), NewDelegate<IntAction>(l1, onValue), true},
        {"member pointer and record, other target", Handler(l1), NewDelegate<IntAction>(l2, onValue), false},
        {"virtual through the base pointer and the base record", NewDelegate<IntAction>(loud, &Listener::OnVirtual),
         NewDelegate<IntAction>(loud, baseVirtual), true},
        {"virtual through the base pointer and the override's record", NewDelegate<IntAction>(loud, &Listener::OnVirtual),
         NewDelegate<IntAction>(loud, loudVirtual), true},
        {"the base record and the override's record", NewDelegate<IntAction>(loud, baseVirtual),
         NewDelegate<IntAction>(loud, loudVirtual), true},
        {"virtual and non-virtual method, same target", NewDelegate<IntAction>(l1, baseVirtual), Handler(l1), false},
        {"static function and its record", NewDelegate<IntAction>(&Listener::OnStatic),
         NewDelegate<IntAction>(Ref<System::Object>(nullptr), onStatic), true},
        {"static record and another function", NewDelegate<IntAction>(&StaticHandler),
         NewDelegate<IntAction>(Ref<System::Object>(nullptr), onStatic), false},
        {"unregistered member and a record", NewDelegate<IntAction>(l1, &Listener::OnOther), NewDelegate<IntAction>(l1, onValue),
         false},
    };
    // Each pair is compared in both directions, since the two sides were created in different ways
    // and equality must be symmetric.
    for (const Case& tc : cases)
    {
        SCOPED_TRACE(tc.what);
        EXPECT_EQ(tc.a->Equals(tc.b), tc.equal);
        EXPECT_EQ(tc.b->Equals(tc.a), tc.equal);
        if (tc.equal)
        {
            // Checked for equal pairs alone: unequal delegates are allowed to share a hash code.
            EXPECT_EQ(tc.a->GetHashCode(), tc.b->GetHashCode());
            // Unsubscribing with either form removes a handler added with the other.
            Ref<IntAction> event = nullptr;
            objrt::AddHandler(event, tc.a);
            objrt::RemoveHandler(event, tc.b);
            EXPECT_FALSE(event);
            // With another listener's handler in front, the removal must pick the matching entry
            // and not merely empty the list; the checks below confirm that the handler of l2 is
            // the one left.
            objrt::AddHandler(event, Handler(l2));
            objrt::AddHandler(event, tc.b);
            objrt::RemoveHandler(event, tc.a);
            ASSERT_TRUE(event);
            EXPECT_EQ(event->GetInvocationList()->Length(), 1);
            EXPECT_TRUE(event->Equals(Handler(l2)));
        }
        else
        {
            // A second reference to the same delegate: RemoveHandler may reassign event while tc.a
            // stays as it was. With no match, event must still point to the very same object.
            Ref<IntAction> event = tc.a;
            objrt::RemoveHandler(event, tc.b);
            EXPECT_EQ(event.Raw(), tc.a.Raw());
        }
    }
}

TEST(Delegates, MethodNamesForSubscriberMessages)
{
    Ref<Listener> l = NewListener("n");
    Ref<IntAction> member = Handler(l);
    // Bound by member pointer, yet the name is known because OnValue is registered.
    EXPECT_EQ(member->MethodName(), "OnValue");
    EXPECT_EQ(member->DeclaringTypeFullName(), "Zoo.Listener");
    // A virtual method bound through the base reports the override of the target's class.
    Ref<Listener> loud = objrt::New<LoudListener>(String::NewUtf8("loud"));
    Ref<IntAction> virt = NewDelegate<IntAction>(loud, &Listener::OnVirtual);
    virt->Invoke(3);
    EXPECT_EQ(loud->m_Log->ToUtf8(), "loud3;");
    EXPECT_EQ(virt->DeclaringTypeFullName(), "Zoo.LoudListener");
    // A closure belongs to no managed class by itself, so the second argument names the class to
    // report as its declaring type.
    Ref<IntAction> lambda = NewDelegate<IntAction>([](int32_t) {}, objrt::ClassOf<Listener>());
    EXPECT_EQ(lambda->MethodName(), "<lambda>");
    EXPECT_EQ(lambda->DeclaringTypeFullName(), "Zoo.Listener");
    // Unregistered member functions keep the class they were bound through.
    Ref<IntAction> other = NewDelegate<IntAction>(l, &Listener::OnOther);
    EXPECT_EQ(other->MethodName(), "<function>");
    EXPECT_EQ(other->DeclaringTypeFullName(), "Zoo.Listener");
}

TEST(Delegates, ExceptionStopsTheRemainingSubscribers)
{
    Ref<Listener> l = NewListener("s");
    // The same handler stands before and after the failing one. A single "s2;" therefore proves
    // that the first ran and the last did not.
    Ref<IntAction> d = objrt::Combine(objrt::Combine(Handler(l), NewDelegate<IntAction>(l, &Listener::Fail)), Handler(l));
    EXPECT_THROW(d->Invoke(2), objrt::Thrown<System::InvalidOperationException>);
    EXPECT_EQ(l->m_Log->ToUtf8(), "s2;");
    // Through a method record the thunk's exception is raised again as itself.
    const objrt::MethodInfo* m = objrt::reflection::FindMethod(objrt::ClassOf<Listener>(), "OnValue");
    // Created with a real target, because creation is not the step under test; the target is taken
    // away afterwards.
    Ref<IntAction> nullTarget = NewDelegate<IntAction>(Ref<System::Object>(l), m);
    nullTarget->m_target = nullptr;   // as if the target had been lost: the thunk reports null
    EXPECT_THROW(nullTarget->Invoke(1), objrt::Thrown<System::NullReferenceException>);
}

TEST(Delegates, DynamicInvokeChecksArguments)
{
    Ref<Listener> l = NewListener("d");
    using Scale = System::Func<int32_t, int32_t, float>;
    Ref<Scale> scale = NewDelegate<Scale>(l, &Listener::Scale);
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(int32_t(6));
    (*args)[1] = objrt::Box(2.5f);
    // 6 * 2.5 is exactly 15, so truncation plays no part here.
    EXPECT_EQ(objrt::Unbox<int32_t>(scale->DynamicInvoke(args)), 15);

    // The field countError selects the expected exception: a wrong number of arguments and a wrong
    // argument type raise different classes.
    struct Case
    {
        const char* name;
        Ref<System::Object> first;
        int count;
        bool countError;
    };
    // A boxed long is refused even though its value 1 would fit an int: the boxed type must match
    // and no conversion is made.
    const Case cases[] = {
        {"too few", objrt::Box(int32_t(1)), 1, true},
        {"too many", objrt::Box(int32_t(1)), 3, true},
        {"long for int", objrt::Box(int64_t(1)), 2, false},
        {"string for int", String::NewUtf8("1"), 2, false},
    };
    for (const Case& tc : cases)
    {
        auto bad = objrt::Array<Ref<System::Object>>::New(tc.count);
        (*bad)[0] = tc.first;
        // The array for "too few" has one slot, so slot 1 exists just in the other cases. In "too
        // many" the third slot stays null.
        if (tc.count > 1)
            (*bad)[1] = objrt::Box(1.0f);
        if (tc.countError)
            EXPECT_THROW(scale->DynamicInvoke(bad), objrt::Thrown<System::Reflection::TargetParameterCountException>) << tc.name;
        else
            EXPECT_THROW(scale->DynamicInvoke(bad), objrt::Thrown<System::ArgumentException>) << tc.name;
    }
    // A null array counts as no arguments, which is a count error for a delegate that takes two.
    EXPECT_THROW(scale->DynamicInvoke(nullptr), objrt::Thrown<System::Reflection::TargetParameterCountException>);
    // Null for a value parameter is its default value.
    auto withNull = objrt::Array<Ref<System::Object>>::New(2);
    (*withNull)[1] = objrt::Box(3.0f);
    // Slot 0 was left null and arrives as 0, so the product is 0 * 3.0.
    EXPECT_EQ(objrt::Unbox<int32_t>(scale->DynamicInvoke(withNull)), 0);

    // By-reference arguments come back in the array.
    Ref<BumpHandler> bump = NewDelegate<BumpHandler>(l, &Listener::Bump);
    auto one = objrt::Array<Ref<System::Object>>::New(1);
    (*one)[0] = objrt::Box(int32_t(1));
    bump->DynamicInvoke(one);
    EXPECT_EQ(objrt::Unbox<int32_t>((*one)[0]), 11);
}

namespace
{
// Kept out of line so that the tag references live in a frame that is gone by the time the caller
// collects. Inlined, they could linger on the caller's stack, and the conservative scan would keep
// the strings alive whatever the closures do.
[[gnu::noinline]] Ref<IntAction> MakeCapturingChain(Ref<Listener> sink, int n)
{
    // Combine accepts null on the left, so the first pass yields the first closure itself.
    Ref<IntAction> chain = nullptr;
    for (int i = 0; i < n; ++i)
    {
        // Each closure holds its own string, reachable only through the delegate.
        Ref<String> tag = String::NewUtf8("t" + std::to_string(i) + ";");
        chain = objrt::Combine(chain, NewDelegate<IntAction>([sink, tag](int32_t) { sink->Append(tag->ToUtf8()); }));
    }
    return chain;
}
}

TEST(Delegates, LambdaCapturesSurviveCollection)
{
    Ref<Listener> sink = NewListener("sink");
    Ref<IntAction> chain = MakeCapturingChain(sink, 20);
    // Gives the collector unreferenced strings to reclaim alongside the captured ones it has to
    // keep.
    for (int i = 0; i < 100; ++i)
        String::NewUtf8("garbage garbage garbage");
    objrt::gc::Collect();
    chain->Invoke(0);
    std::string expected;
    for (int i = 0; i < 20; ++i)
        expected += "t" + std::to_string(i) + ";";
    // Checks every captured string and also the order: a chain of 20 closures must log t0 to t19.
    EXPECT_EQ(sink->m_Log->ToUtf8(), expected);
}

namespace
{
// What an asynchronous call and its callback saw, written on the worker.
struct AsyncProbe
{
    // Guards all the fields below, which the worker writes and the test thread reads.
    std::mutex mutex;
    std::condition_variable changed;
    std::thread::id callThread;
    std::thread::id callbackThread;
    bool callAttached = false;
    uintptr_t callbackResult = 0;   // addresses, compared only
    uintptr_t callbackState = 0;
    bool callbackSawCompleted = false;
    int callbacks = 0;

    // The count is a running total for the probe, not the number of new callbacks. Returns false
    // if the total is not reached in time.
    bool WaitForCallbacks(int count)
    {
        // The predicate is tested before the first wait, so a callback that has already come is
        // not missed, and a spurious wake-up goes back to waiting.
        std::unique_lock<std::mutex> lock(mutex);
        // A hang guard: the callbacks come at once unless something hangs.
        return changed.wait_for(lock, std::chrono::minutes(2), [&] { return callbacks >= count; });
    }
};

// Reads the message field because what() puts the class name in front of the text.
std::string MessageOf(const objrt::ManagedException& e)
{
    return e.Object()->_message->ToUtf8();
}
}

TEST(Delegates, BeginInvokeRunsOnAnAttachedWorkerAndEndInvokeReturnsOrRaises)
{
    using Scale = System::Func<int32_t, int32_t, float>;
    // The delegates capture a plain pointer to the probe, so it must outlive the last callback;
    // the wait for the second callback at the end of the test sees to that.
    auto probe = std::make_unique<AsyncProbe>();
    AsyncProbe* p = probe.get();
    Ref<Scale> scale = NewDelegate<Scale>([p](int32_t v, float f) {
        {
            // Held for the two assignments and released before the allocation and the collection
            // below.
            std::lock_guard<std::mutex> lock(p->mutex);
            p->callThread = std::this_thread::get_id();
            p->callAttached = objrt::threads::Current() != nullptr;
        }
        // The worker allocates and survives a collection with its references on its stack.
        Ref<String> text = String::NewUtf8(std::to_string(v));
        objrt::gc::Collect();
        // The number has to be read back from the string after the collection: 3 becomes "3", then
        // 3 * 2.5f is truncated to 7.
        return static_cast<int32_t>(static_cast<float>(std::stoi(text->ToUtf8())) * f);
    });
    Ref<System::AsyncCallback> callback = NewDelegate<System::AsyncCallback>([p](Ref<System::IAsyncResult> r) {
        std::lock_guard<std::mutex> lock(p->mutex);
        p->callbackThread = std::this_thread::get_id();
        // An address is a valid identity here because the test thread holds both objects in locals
        // until it has compared them.
        p->callbackResult = reinterpret_cast<uintptr_t>(r.Raw());
        p->callbackState = reinterpret_cast<uintptr_t>(r->get_AsyncState().Raw());
        p->callbackSawCompleted = r->get_IsCompleted();
        ++p->callbacks;
        // Notifying under the lock means that the waiter cannot leave its wait until this callback
        // has released the mutex.
        p->changed.notify_all();
    });
    Ref<String> state = String::NewUtf8("state");
    // The delegate's own arguments come first, followed by the callback and the state object.
    Ref<System::IAsyncResult> call = scale->BeginInvoke(3, 2.5f, callback, state);
    ASSERT_TRUE(call);
    EXPECT_FALSE(call->get_CompletedSynchronously());
    EXPECT_EQ(call->get_AsyncState().Raw(), state.Raw());
    // Waits for the call to finish, so IsCompleted must be true right after it.
    EXPECT_EQ(scale->EndInvoke(call), 7);
    EXPECT_TRUE(call->get_IsCompleted());
    // EndInvoke does not promise that the callback has run, so the probe's callback fields may be
    // read after this wait and not before.
    ASSERT_TRUE(p->WaitForCallbacks(1));
    {
        std::lock_guard<std::mutex> lock(p->mutex);
        EXPECT_NE(p->callThread, std::this_thread::get_id());
        EXPECT_TRUE(p->callAttached);
        // The callback runs on the worker that made the call, not on the thread that waits in
        // EndInvoke.
        EXPECT_EQ(p->callbackThread, p->callThread);
        EXPECT_EQ(p->callbackResult, reinterpret_cast<uintptr_t>(call.Raw()));
        EXPECT_EQ(p->callbackState, reinterpret_cast<uintptr_t>(state.Raw()));
        EXPECT_TRUE(p->callbackSawCompleted);
    }

    // One EndInvoke per call, on the delegate that began it.
    try
    {
        scale->EndInvoke(call);
        ADD_FAILURE() << "a second EndInvoke raises";
    }
    catch (const objrt::Thrown<System::InvalidOperationException>& e)
    {
        EXPECT_EQ(MessageOf(e), "EndInvoke can only be called once for each asynchronous operation.");
    }
    Ref<Listener> l = NewListener("a");
    // The same delegate class as scale, so the refusal below has to come from comparing the
    // delegates and not their types.
    Ref<Scale> other = NewDelegate<Scale>(l, &Listener::Scale);
    Ref<System::IAsyncResult> otherCall = other->BeginInvoke(4, 0.5f, nullptr, nullptr);
    try
    {
        scale->EndInvoke(otherCall);
        ADD_FAILURE() << "another delegate's call raises";
    }
    catch (const objrt::Thrown<System::InvalidOperationException>& e)
    {
        EXPECT_EQ(MessageOf(e), "The IAsyncResult object provided does not match this delegate.");
    }
    // The refused attempt through scale must not use up the call: its own delegate can still end
    // it, with 4 * 0.5f = 2.
    EXPECT_EQ(other->EndInvoke(otherCall), 2);
    EXPECT_THROW(other->EndInvoke(nullptr), objrt::Thrown<System::ArgumentException>);

    // The call's exception comes out of EndInvoke; the callback runs all the same.
    Ref<IntAction> failing = objrt::Combine(Handler(l), NewDelegate<IntAction>(l, &Listener::Fail));
    // This shares the callback with the first call, which is why the probe is expected to reach
    // two.
    Ref<System::IAsyncResult> failed = failing->BeginInvoke(5, callback, nullptr);
    try
    {
        failing->EndInvoke(failed);
        ADD_FAILURE() << "the call's exception is raised by EndInvoke";
    }
    catch (const objrt::Thrown<System::InvalidOperationException>& e)
    {
        EXPECT_EQ(MessageOf(e), "listener failed");
    }
    EXPECT_EQ(l->m_Log->ToUtf8(), "a5;"); // a combined delegate calls its list in order
    // The call on other passed no callback, so the total is two: one from the first call and one
    // from this failed one.
    EXPECT_TRUE(p->WaitForCallbacks(2));
}

TEST(Delegates, ManyAsynchronousCallsAllComplete)
{
    using Square = System::Func<int32_t, int32_t>;
    // The detour through a managed string makes each worker allocate, so the calls exercise the
    // heap from several threads.
    Ref<Square> square = NewDelegate<Square>([](int32_t v) {
        Ref<String> text = String::NewUtf8(std::to_string(v * v));
        return std::stoi(text->ToUtf8());
    });
    // More calls than there are workers: the rest wait in the queue.
    constexpr int32_t kCalls = 40;
    // A managed array keeps every pending result reachable through the collection below.
    auto calls = objrt::Array<Ref<System::IAsyncResult>>::New(kCalls);
    for (int32_t i = 0; i < kCalls; ++i)
        (*calls)[i] = square->BeginInvoke(i, nullptr, nullptr);
    // Runs while calls may be queued, running or finished; the delegate, arguments and results
    // must survive in each of these states.
    objrt::gc::Collect();
    // Ends the calls in the order they were begun, whatever order they finished in. Each result
    // must belong to its own call, for example 39 * 39 = 1521 for the last.
    for (int32_t i = 0; i < kCalls; ++i)
        EXPECT_EQ(square->EndInvoke((*calls)[i]), i * i);
}
