// Invokable calls and serializable events with script components as targets, in a
// running player loop: argument checks, persistent calls by mode and state, targets
// destroyed before and after the calls were built, runtime listeners.
#include "api/Behaviours.h"
#include "api/events/VantaEvent.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/reflection.h"
#include "runtime/objects/AnimationBindings.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace events_test
{
using objrt::Ref;
using Calls = std::vector<std::string>;

// One log shared by all listeners, so the order of its entries is the order of the calls across
// objects. It outlives a test because it is static, which is why SetUp clears it.
Calls& Seen()
{
    static Calls calls;
    return calls;
}

// An event with one int argument. The stored file further down refers to this class by the name
// and assembly it is registered under, so renaming either means changing that text too.
class IntEvent : public VantaEngine::Events::VantaEventOf<int32_t>
{
    OBJRT_CLASS(IntEvent, VantaEngine::Events::VantaEventOf<int32_t>)
};

class NamedEvent : public VantaEngine::Events::VantaEvent
{
    OBJRT_CLASS(NamedEvent, VantaEngine::Events::VantaEvent)
};

// A listener whose methods record what they were called with.
class Listener : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Listener, VantaEngine::RiziBehaviour)

public:
    // Written before each entry to tell several listeners apart: tag 2 gives "2:int 1", while 0
    // gives no prefix. As a registered public field it is also part of the component's stored data
    // in the file text.
    int32_t tag;

    void OnVoid() { Seen().push_back(Tag() + "void"); }
    void OnInt(int32_t value) { Seen().push_back(Tag() + "int " + std::to_string(value)); }
    // std::to_string writes six decimals, so 2.5 is recorded as "2.500000", and the expected lists
    // must spell it that way.
    void OnFloat(float value) { Seen().push_back(Tag() + "float " + std::to_string(value)); }
    void OnString(Ref<System::String> value) { Seen().push_back(Tag() + "string " + (value ? value->ToUtf8() : "null")); }
    void OnBool(objrt::Bool value) { Seen().push_back(Tag() + (value ? "bool true" : "bool false")); }
    void OnRoot(Ref<System::Object> value) { Seen().push_back(Tag() + (value.Raw() ? "root set" : "root null")); }
    void OnObject(Ref<VantaEngine::Object> value) { Seen().push_back(Tag() + (value.Raw() ? "object set" : "object null")); }
    static void OnStatic() { Seen().push_back("static"); }
    // Not registered for reflection, so a persistent call could not find it by name. Only
    // delegates made from the member pointer reach it.
    virtual void OnLevel(int32_t value) { Seen().push_back(Tag() + "level " + std::to_string(value)); }
    // Fails in two ways: a negative value raises a managed InvalidOperationException, any other
    // value a plain C++ exception. The tests of cached calls need both, since the second has to be
    // turned into a managed one on the way out.
    void OnFail(int32_t value)
    {
        if (value < 0)
            objrt::ThrowInvalidOperation("negative");
        throw std::runtime_error("fail " + std::to_string(value));
    }

    std::string Tag() { return tag ? std::to_string(tag) + ":" : ""; }
};

// A listener class whose base holds the method: the walk finds it there.
class DerivedListener : public Listener
{
    OBJRT_CLASS(DerivedListener, Listener)

public:
    // Writes a text of its own, so the log shows whether a delegate made from Listener's member
    // pointer reached the override.
    void OnLevel(int32_t value) override { Seen().push_back(Tag() + "derived level " + std::to_string(value)); }
};

// A behaviour that counts its updates.
class Ticker : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Ticker, VantaEngine::RiziBehaviour)

public:
    int32_t updates;
    void Update() { ++updates; }
};

// A behaviour whose Start invokes its event: a persistent call to its Start recurses.
class Reinvoker : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Reinvoker, VantaEngine::RiziBehaviour)

public:
    Ref<NamedEvent> onEvent;
    int32_t starts;

    void Start()
    {
        // Counted before the invocation, so each level of the recursion is included. Nothing in
        // this class ends that recursion: with a persistent call back to Start, only the event's
        // own nesting bound does.
        ++starts;
        if (onEvent)
            onEvent->Invoke();
    }
};

// A behaviour whose method adds a listener to an event and then raises.
class Mutator : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Mutator, VantaEngine::RiziBehaviour)

public:
    Ref<NamedEvent> onEvent;

    void Noted() { Seen().push_back("noted"); }
    void AddThenFail()
    {
        // The listener is added before the raise, so the event's list has already changed when the
        // exception leaves. Each further invocation adds another one.
        onEvent->AddListener(objrt::NewDelegate<VantaEngine::Events::VantaAction>(Ref<Mutator>(this), &Mutator::Noted));
        objrt::ThrowInvalidOperation("after adding");
    }
};

// A behaviour that invokes its event each frame with the frame's number.
class Host : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Host, VantaEngine::RiziBehaviour)

public:
    Ref<IntEvent> onValue;
    // Nothing here sets it to 0, yet the runtime listener test counts on that start: it expects
    // the value 2 in the second frame.
    int32_t frames;

    void Update()
    {
        // The counter advances only while there is an event, and before the call, so the first
        // invocation passes 1.
        if (onValue)
            onValue->Invoke(++frames);
    }
};
}

OBJRT_REGISTER(events_test::IntEvent, "EventTests", "IntEvent")
{
    VantaEngine::Events::RegisterEventClass(c);
}
OBJRT_REGISTER(events_test::NamedEvent, "EventTests", "NamedEvent")
{
    VantaEngine::Events::RegisterEventClass(c);
}
OBJRT_REGISTER(events_test::Listener, "EventTests", "Listener")
{
    using T = events_test::Listener;
    using namespace objrt::attrs;
    // The names given here are what MethodOf and the m_MethodName strings of the persistent calls
    // are matched against. A member renamed in C++ keeps working as long as its registered name
    // stays.
    c.Field("tag", &T::tag, Public);
    c.Method("OnVoid", &T::OnVoid, Public);
    // Registered as private, unlike the other methods. The persistent calls to it must run all the
    // same, so the tests also show that the lookup is not limited to public methods.
    c.Method("OnInt", &T::OnInt, Private);
    c.Method("OnFloat", &T::OnFloat, Public);
    c.Method("OnString", &T::OnString, Public);
    c.Method("OnBool", &T::OnBool, Public);
    c.Method("OnRoot", &T::OnRoot, Public);
    c.Method("OnObject", &T::OnObject, Public);
    c.Method("OnStatic", &T::OnStatic, Public);
    c.Method("OnFail", &T::OnFail, Public);
}
// Empty, because the class adds no registered member. Persistent calls to OnVoid and OnString on
// such a target succeed only if the lookup goes on to the parent class.
OBJRT_REGISTER(events_test::DerivedListener, "EventTests", "DerivedListener") {}
OBJRT_REGISTER(events_test::Ticker, "EventTests", "Ticker")
{
    using T = events_test::Ticker;
    c.Field("updates", &T::updates, objrt::attrs::Public);
    c.Method("Update", &T::Update, objrt::attrs::Private);
}
OBJRT_REGISTER(events_test::Reinvoker, "EventTests", "Reinvoker")
{
    using T = events_test::Reinvoker;
    c.Field("onEvent", &T::onEvent, objrt::attrs::Public);
    c.Field("starts", &T::starts, objrt::attrs::Public);
    // Start is used twice under this name: the player loop runs it in the component's first frame,
    // and the recursion tests name it in a persistent call.
    c.Method("Start", &T::Start, objrt::attrs::Private);
}
OBJRT_REGISTER(events_test::Mutator, "EventTests", "Mutator")
{
    using T = events_test::Mutator;
    c.Field("onEvent", &T::onEvent, objrt::attrs::Public);
    c.Method("Noted", &T::Noted, objrt::attrs::Public);
    c.Method("AddThenFail", &T::AddThenFail, objrt::attrs::Public);
}
OBJRT_REGISTER(events_test::Host, "EventTests", "Host")
{
    using T = events_test::Host;
    c.Field("onValue", &T::onValue, objrt::attrs::Public);
    c.Method("Update", &T::Update, objrt::attrs::Private);
}

namespace
{
using namespace VantaEngine::Events;
using events_test::Calls;
using events_test::Listener;
using events_test::Seen;
using objrt::Ref;
using Args = objrt::Array<Ref<System::Object>>;

// Looks the method up by name alone, without a parameter count, so each name should stand for one
// method in Listener's registration.
const objrt::MethodInfo* MethodOf(const char* name)
{
    return objrt::reflection::FindMethod(Listener::StaticClass(), name);
}

// Builds the argument array the untyped Invoke takes, keeping the order of the items. They arrive
// in a rooted vector, so boxes made just for the call stay reachable while the array is allocated.
Ref<Args> ArgsOf(objrt::RootedVector<Ref<System::Object>> items)
{
    Ref<Args> args = Args::New(static_cast<int32_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        args->Data()[i] = items[i];
    return args;
}

Ref<System::String> Str(const char* text)
{
    return System::String::NewUtf8(text);
}

// Returns the message of the ArgumentException the call raises, or an empty text if it has none.
// Without an exception the result is a marker no expected message equals. An exception of another
// type is not caught and fails the test.
std::string ArgumentMessage(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const objrt::Thrown<System::ArgumentException>& e)
    {
        return e.Object()->_message ? e.Object()->_message->ToUtf8() : "";
    }
    return "<no argument error>";
}

class EventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The player has to exist before the script registry is produced, and TearDown takes the
        // two down in the reverse order.
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            ::Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The names are set before PostLoad, which follows at once. The second one is the assembly
        // that the type names in the tests and the script objects in the stored file refer to.
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "events-tests.dll"});
        m_Registry->PostLoad(0);
        Seen().clear();
    }
    void TearDown() override
    {
        // The objects are kept by ID, not by pointer, because a test may have destroyed some of
        // them already. The lookup then yields null and the entry is skipped.
        for (InstanceID id : m_GameObjects)
            if (::Object* gameObject = ::Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
        // Comes after the game objects, whose script components depend on the registry, and before
        // the player is released.
        DestroyObjectNow(m_Registry);
        m_Player.reset();
    }

    // The script object of a new active game object's component of that class.
    template <class T> Ref<T> Add(const char* name, int32_t tag = 0)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        // Noted before the component is added, so the game object is cleaned up even when adding
        // fails.
        m_GameObjects.push_back(gameObject->GetInstanceID());
        gameObject->Activate();
        std::string error;
        // The native class is the same for all script components. The script class passed next to
        // it decides which managed object the component gets.
        Component* added = AddComponentWithRequirements(*gameObject, kClassRiziBehaviour,
                                                        reinterpret_cast<ScriptingClassPtr>(T::StaticClass()), &error);
        EXPECT_EQ(error, "");
        auto* behaviour = dynamic_cast<RiziBehaviour*>(added);
        // A failed add or cast gives a null script instead of reading through a null component.
        // The expectation on the error text above has then usually said why.
        Ref<T> script = Ref<T>::FromRaw(behaviour ? behaviour->GetInstance() : nullptr);
        // Checked at compile time, since classes such as Host or Ticker have no tag and the
        // assignment would not compile for them.
        if constexpr (std::is_base_of_v<Listener, T>)
            script->tag = tag;
        return script;
    }
    // Destroys the whole game object, and the component with it, while the caller's reference
    // keeps the managed object. The assertion leaves only this function, so the test itself goes
    // on after a failure.
    static void Destroy(const Ref<VantaEngine::Object>& script)
    {
        auto* behaviour = dynamic_cast<RiziBehaviour*>(::Object::FindByInstanceID(script->GetInstanceID()));
        ASSERT_NE(behaviour, nullptr);
        DestroyObjectImmediate(behaviour->GetGameObjectPtr());
    }

    // Builds the call as the editor would store it: the target, the method by name, the mode and
    // the state. The argument holder is already there after construction, so tests write the value
    // that fits the mode into m_Arguments afterwards.
    Ref<PersistentCall> Persistent(const Ref<VantaEngine::Object>& target, const char* method, PersistentListenerMode mode,
                                   VantaEventCallState state = VantaEventCallState::RuntimeOnly)
    {
        Ref<PersistentCall> call = objrt::New<PersistentCall>();
        call->m_Target = target;
        call->m_MethodName = Str(method);
        call->m_Mode = mode;
        call->m_CallState = state;
        return call;
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    std::vector<InstanceID> m_GameObjects;
};

TEST_F(EventsTest, CallsCheckTheirArgumentsAndTargets)
{
    Ref<Listener> listener = Add<Listener>("listener");
    Ref<Listener> other = Add<Listener>("other");

    // A static method without a target runs; the array is not looked at.
    Ref<InvokableCall> call = objrt::New<InvokableCall>(objrt::NewDelegate<VantaAction>(&Listener::OnStatic));
    call->Invoke(ArgsOf({Str("any"), nullptr}));
    call->Invoke(ArgsOf({}));
    EXPECT_EQ(Seen(), (Calls{"static", "static"}));
    Seen().clear();

    // Constructor checks: the target first, then the method.
    EXPECT_EQ(ArgumentMessage([&] { objrt::New<InvokableCall>(Ref<System::Object>(), nullptr); }).find("target") !=
                  std::string::npos,
              true);
    EXPECT_NE(ArgumentMessage([&] { objrt::New<InvokableCall>(listener, nullptr); }).find("function"), std::string::npos);

    Ref<InvokableCallOf<float>> floatCall = objrt::New<InvokableCallOf<float>>(listener, MethodOf("OnFloat"));
    // The boxed type has to match exactly. The int 3 is not converted to 3.0f, although C++ would
    // do so for a direct call.
    EXPECT_EQ(ArgumentMessage([&] { floatCall->Invoke(ArgsOf({objrt::Box(int32_t{3})})); }),
              "Passed argument 'args[0]' is of the wrong type. Type:System.Int32 Expected:System.Single");
    EXPECT_EQ(ArgumentMessage([&] { floatCall->Invoke(ArgsOf({})); }),
              "Passed argument 'args' is invalid size. Expected size is 1");
    // A null element is no wrong type but a missing value: unboxing it for the float parameter
    // raises a NullReferenceException. The string call below accepts null, because its parameter
    // is a reference.
    EXPECT_THROW(floatCall->Invoke(ArgsOf({nullptr})), objrt::Thrown<System::NullReferenceException>);
    floatCall->Invoke(ArgsOf({objrt::Box(2.5f)}));

    Ref<InvokableCallOf<Ref<System::String>>> stringCall =
        objrt::New<InvokableCallOf<Ref<System::String>>>(listener, MethodOf("OnString"));
    stringCall->Invoke(ArgsOf({nullptr}));

    // A cached call passes its own argument whatever it is given.
    Ref<CachedInvokableCall> cached = CachedInvokableCall::Make(listener, MethodOf("OnInt"), int32_t{5});
    cached->Invoke(ArgsOf({Str("x"), Str("y")}));
    EXPECT_EQ(cached->klass()->FullName(), "VantaEngine.Events.CachedInvokableCall`1[System.Int32]");

    // Find compares target and method by identity.
    EXPECT_TRUE(floatCall->Find(listener, MethodOf("OnFloat")));
    // The same class and method with another object, then the same object with another method: one
    // match out of two is not enough.
    EXPECT_FALSE(floatCall->Find(other, MethodOf("OnFloat")));
    EXPECT_FALSE(floatCall->Find(listener, MethodOf("OnInt")));
    EXPECT_TRUE(cached->Find(listener, MethodOf("OnInt")));
    EXPECT_FALSE(cached->Find(other, MethodOf("OnInt")));

    // The wrapper of a destroyed component is still called.
    Destroy(listener);
    // The reference turns false once the native component is gone, although it still points to the
    // managed object. A call built in code does not look at this before it runs the method.
    EXPECT_FALSE(listener);
    floatCall->Invoke(ArgsOf({objrt::Box(1.0f)}));
    // The rejected invocations left no entry, so their checks ran before the method did.
    EXPECT_EQ(Seen(), (Calls{"float 2.500000", "string null", "int 5", "float 1.000000"}));
}

TEST_F(EventsTest, ACachedCallIsAnInvokableCallOfItsArgumentWithItsCallback)
{
    using VantaEngine::Events::CachedInvokableCall;
    Ref<Listener> listener = Add<Listener>("listener");
    // The base's field, as reflection or the base's own code reads it.
    auto callbackOf = [](const Ref<CachedInvokableCall>& call) {
        // The field belongs to the parent class, which for some argument types exists only at run
        // time. It is therefore found by name and read at its offset from the start of the object,
        // not through a C++ member.
        objrt::ClassInfo* base = call->klass()->parent;
        const objrt::FieldInfo* field = base ? base->FindField("Delegate") : nullptr;
        EXPECT_NE(field, nullptr);
        System::Object* value = nullptr;
        if (field)
            std::memcpy(&value, reinterpret_cast<char*>(call.Raw()) + field->offset, sizeof value);
        return value;
    };

    // A stored value type: the base is the registered InvokableCall`1 of that type.
    Ref<CachedInvokableCall> intCall = CachedInvokableCall::Make(listener, MethodOf("OnInt"), int32_t{5});
    objrt::ClassInfo* intBase = objrt::ClassOf<InvokableCallOf<int32_t>>();
    // Compared by pointer: a class that merely has the same name would not do, since casts and the
    // checks below go by class identity.
    EXPECT_EQ(intCall->klass()->parent, intBase);
    EXPECT_TRUE(objrt::detail::IsInstance(intCall.Raw(), intBase));
    EXPECT_TRUE(intCall.Is<InvokableCallOf<int32_t>>());
    System::Object* intCallback = callbackOf(intCall);
    ASSERT_NE(intCallback, nullptr);
    EXPECT_EQ(intCallback->klass(), objrt::ClassOf<VantaActionOf<int32_t>>());
    EXPECT_EQ(static_cast<System::Delegate*>(intCallback)->m_target.Raw(), listener.Raw());
    EXPECT_EQ(static_cast<System::Delegate*>(intCallback)->Method(), MethodOf("OnInt"));
    // Invoked through the base's method: the cached call's own Invoke, its stored argument.
    const objrt::MethodInfo* invoke = objrt::reflection::FindMethod(intBase, "Invoke", 1);
    ASSERT_NE(invoke, nullptr);
    // An empty array is what the base's own Invoke would refuse for its size. That "int 5" is
    // recorded without an exception shows the cached call's version ran.
    Ref<objrt::Array<Ref<System::Object>>> empty = ArgsOf({});
    void* invokeArgs[] = {empty.Raw()};
    // An exception does not leave a reflected call by itself but is handed back here, so it has to
    // be checked after the call.
    System::Object* exception = nullptr;
    invoke->Invoke(intCall.Raw(), invokeArgs, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(Seen(), (Calls{"int 5"}));
    Seen().clear();

    // An engine object class known by name only: the base and its callback class are made
    // at run time, the callback calls the method.
    objrt::ClassInfo* listenerClass = objrt::ClassOf<Listener>();
    Ref<CachedInvokableCall> objectCall =
        CachedInvokableCall::Make(listener, MethodOf("OnObject"), listenerClass, Ref<System::Object>(listener));
    objrt::ClassInfo* objectBase = objectCall->klass()->parent;
    ASSERT_NE(objectBase, nullptr);
    EXPECT_EQ(objectBase->FullName(), "VantaEngine.Events.InvokableCall`1[" + listenerClass->FullName() + "]");
    // Asking for the same generic instance again must give the same class object. If each request
    // made a new one, the comparisons by pointer here would fail for equal types.
    EXPECT_EQ(objectBase, objrt::MakeGenericInstance(objrt::FindClass("VantaEngine.Events", "InvokableCall`1"),
                                                     {objrt::TypeRecordOf(listenerClass)}));
    EXPECT_TRUE(objectCall->klass()->IsSubclassOf(objectBase));
    const objrt::FieldInfo* field = objectBase->FindField("Delegate");
    ASSERT_NE(field, nullptr);
    objrt::ClassInfo* actionClass = CachedInvokableCall::CallbackClass(listenerClass);
    EXPECT_EQ(field->type.klass, actionClass);
    EXPECT_EQ(actionClass->FullName(), "VantaEngine.Events.VantaAction`1[" + listenerClass->FullName() + "]");
    auto* objectCallback = static_cast<System::Delegate*>(callbackOf(objectCall));
    ASSERT_NE(objectCallback, nullptr);
    EXPECT_EQ(objectCallback->klass(), actionClass);
    // The first entry comes from the callback called directly with an argument, the second from
    // the cached call, which passes its stored object and never needs the null array it is given.
    objectCallback->DynamicInvoke(ArgsOf({listener}));
    objectCall->Invoke(nullptr);
    EXPECT_EQ(Seen(), (Calls{"object set", "object set"}));
    EXPECT_TRUE(objectCall->Find(listener, MethodOf("OnObject")));
    EXPECT_FALSE(objectCall->Find(listener, MethodOf("OnInt")));
}

TEST_F(EventsTest, CallsOfTheRootTypeTakeAnyElementButNotAnotherArity)
{
    Ref<Listener> listener = Add<Listener>("listener");
    // A method of the root type's parameters takes any element.
    auto* method = objrt::reflection::FindMethod(Listener::StaticClass(), "OnRoot");
    using Two = InvokableCallOf<Ref<System::Object>, Ref<System::Object>>;
    // The number of parameters is checked when the call is built: two arguments for a method with
    // one parameter raise here, before any invocation.
    EXPECT_THROW(objrt::New<Two>(listener, method), objrt::Thrown<System::ArgumentException>);
    Ref<InvokableCallOf<Ref<System::Object>>> one = objrt::New<InvokableCallOf<Ref<System::Object>>>(listener, method);
    one->Invoke(ArgsOf({objrt::Box(1)}));
    EXPECT_EQ(Seen(), (Calls{"root set"}));
    EXPECT_EQ(one->klass()->FullName(), "VantaEngine.Events.InvokableCall`1[System.Object]");
}

TEST_F(EventsTest, PersistentCallsByModeAndState)
{
    Ref<Listener> listener = Add<Listener>("listener", 1);
    Ref<events_test::DerivedListener> derived = Add<events_test::DerivedListener>("derived", 2);
    Ref<events_test::IntEvent> event = objrt::New<events_test::IntEvent>();
    // A reference to the event's own list, so the additions below change the event. All of them
    // are made before the first Invoke, which builds the calls.
    auto calls = event->m_PersistentCalls->m_Calls;

    Ref<PersistentCall> seven = Persistent(listener, "OnInt", PersistentListenerMode::Int);
    seven->m_Arguments->m_IntArgument = 7;
    calls->Add(seven);
    // This mode takes the value passed to Invoke, where the call before it keeps passing its
    // stored 7. Its state includes the running player, so it is called like one that is
    // RuntimeOnly.
    calls->Add(Persistent(listener, "OnInt", PersistentListenerMode::EventDefined, VantaEventCallState::EditorAndRuntime));
    Ref<PersistentCall> off = Persistent(listener, "OnInt", PersistentListenerMode::Int, VantaEventCallState::Off);
    off->m_Arguments->m_IntArgument = 9;
    calls->Add(off);
    // The method is registered on the base class only, so the target's own class has no entry to
    // offer.
    calls->Add(Persistent(derived, "OnVoid", PersistentListenerMode::Void));
    // The root type's parameter is not bound for a primitive mode.
    calls->Add(Persistent(listener, "OnRoot", PersistentListenerMode::Int));
    // Unknown modes, missing methods and empty names are skipped.
    calls->Add(Persistent(listener, "OnInt", static_cast<PersistentListenerMode>(42)));
    // Skipping has to be silent and local: the three valid calls added after these broken ones are
    // still expected to run.
    calls->Add(Persistent(listener, "Missing", PersistentListenerMode::Void));
    calls->Add(Persistent(listener, "", PersistentListenerMode::Void));
    calls->Add(Persistent(nullptr, "OnVoid", PersistentListenerMode::Void));
    Ref<PersistentCall> text = Persistent(derived, "OnString", PersistentListenerMode::String);
    text->m_Arguments->m_StringArgument = Str("hi");
    calls->Add(text);
    Ref<PersistentCall> flag = Persistent(listener, "OnBool", PersistentListenerMode::Bool);
    flag->m_Arguments->m_BoolArgument = true;
    calls->Add(flag);
    Ref<PersistentCall> number = Persistent(listener, "OnFloat", PersistentListenerMode::Float);
    number->m_Arguments->m_FloatArgument = 0.5f;
    calls->Add(number);

    // Two invocations, so that both the first one, which builds the calls, and a later one that
    // reuses them are covered.
    event->Invoke(3);
    event->Invoke(4);
    // Six of the twelve calls run, in the order they were added. The one that is Off and the five
    // that cannot be bound leave no trace.
    const Calls once = {"1:int 7", "1:int 3", "2:void", "2:string hi", "1:bool true", "1:float 0.500000"};
    Calls expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    // The second round starts at index 6, so index 7 is its event-defined call, the only entry
    // that follows the value given to Invoke.
    expected[7] = "1:int 4";
    EXPECT_EQ(Seen(), expected);
    EXPECT_EQ(event->ToString()->ToUtf8(), "EventTests.IntEvent EventTests.IntEvent");
}

TEST_F(EventsTest, ObjectModeChecksTheStoredObjectsClass)
{
    Ref<Listener> listener = Add<Listener>("listener");
    Ref<Listener> stored = Add<Listener>("stored");
    Ref<events_test::NamedEvent> event = objrt::New<events_test::NamedEvent>();
    auto add = [&](const char* typeName, Ref<VantaEngine::Object> object) {
        Ref<PersistentCall> call = Persistent(listener, "OnObject", PersistentListenerMode::Object);
        // Without a type name the field is a null string, not an empty one, so this case covers a
        // name that was never set.
        call->m_Arguments->m_ObjectArgumentAssemblyTypeName = typeName ? Str(typeName) : nullptr;
        call->m_Arguments->m_ObjectArgument = object;
        event->m_PersistentCalls->m_Calls->Add(call);
    };
    add(nullptr, stored);                                   // VantaEngine.Object: passed
    add("No.Such.Type, Nowhere", stored);                   // unknown: VantaEngine.Object
    add("VantaEngine.Material, VantaEngine", stored);       // another class: null
    add("EventTests.Listener, events-tests", stored);       // the listener class: passed
    add("VantaEngine.Transform, VantaEngine", stored);      // a live object of another class: null
    event->Invoke();
    // A stored object that does not fit does not drop the call. The method still runs, with null
    // in place of the object, so there are five entries for five calls.
    EXPECT_EQ(Seen(), (Calls{"object set", "object set", "object null", "object set", "object null"}));
}

TEST_F(EventsTest, TargetsDestroyedBeforeAndAfterTheBuild)
{
    Ref<Listener> early = Add<Listener>("early", 1);
    Ref<Listener> late = Add<Listener>("late", 2);
    Ref<events_test::IntEvent> event = objrt::New<events_test::IntEvent>();
    event->m_PersistentCalls->m_Calls->Add(Persistent(early, "OnInt", PersistentListenerMode::EventDefined));
    event->m_PersistentCalls->m_Calls->Add(Persistent(late, "OnInt", PersistentListenerMode::EventDefined));
    // Happens before the first Invoke, so the calls are built when this target is already dead,
    // and it gets none.
    Destroy(early);
    event->Invoke(1);
    // By now the call to this target is built and holds its managed object. Nothing marks the list
    // for rebuilding when a target dies, so the method runs again with 2.
    Destroy(late);
    event->Invoke(2);
    EXPECT_EQ(Seen(), (Calls{"2:int 1", "2:int 2"}));
}

TEST_F(EventsTest, RuntimeListenersInAPlayerLoop)
{
    Ref<Listener> listener = Add<Listener>("listener");
    Ref<events_test::Host> host = Add<events_test::Host>("host");
    host->onValue = objrt::New<events_test::IntEvent>();
    // The count is static and other tests raise it too, so only the difference from this point
    // means anything.
    const int rebuilds = VantaEventBase::RebuildCount();

    // No listeners: nothing happens.
    m_Player->Frame(1);
    Ref<VantaActionOf<int32_t>> action = objrt::NewDelegate<VantaActionOf<int32_t>>(listener, &Listener::OnInt);
    // The same action added twice counts as two listeners; there is no check for duplicates.
    host->onValue->AddListener(action);
    host->onValue->AddListener(action);
    m_Player->Frame(1);
    // One removal by target and method drops both.
    host->onValue->RemoveListener(objrt::NewDelegate<VantaActionOf<int32_t>>(listener, &Listener::OnInt));
    // The host still invokes the event with 3 in this frame. No entry for it may appear, or one of
    // the two listeners has survived the removal.
    m_Player->Frame(1);
    EXPECT_EQ(Seen(), (Calls{"int 2", "int 2"}));
    // Only runtime listeners: no method was looked up.
    EXPECT_EQ(VantaEventBase::RebuildCount(), rebuilds);
}

TEST_F(EventsTest, ARaisingListenerLeavesTheScratchListEmpty)
{
    Ref<Listener> listener = Add<Listener>("listener");
    Ref<events_test::IntEvent> event = objrt::New<events_test::IntEvent>();
    Ref<PersistentCall> wrong = Persistent(listener, "OnInt", PersistentListenerMode::EventDefined);
    event->m_PersistentCalls->m_Calls->Add(wrong);
    event->AddListener(objrt::NewDelegate<VantaActionOf<int32_t>>(listener, &Listener::OnInt));
    // A listener that raises ends the invocation; the next one runs every call once.
    event->AddListener(objrt::NewDelegate<VantaActionOf<int32_t>>(
        [](int32_t) { objrt::ThrowInvalidOperation("listener failed"); }));
    // The persistent call and the first listener have both run by the time the lambda raises,
    // hence the two entries below.
    EXPECT_THROW(event->Invoke(1), objrt::Thrown<System::InvalidOperationException>);
    // The list of executing calls has to be emptied on the way out of an exception too. Left
    // filled, it would make the next invocation run the old calls along with its own.
    EXPECT_EQ(event->m_Calls->m_ExecutingCalls->get_Count(), 0);
    EXPECT_EQ(Seen(), (Calls{"int 1", "int 1"}));
}

TEST_F(EventsTest, AnEventInvokedFromItsOwnPersistentCallStopsWithOneError)
{
    Ref<events_test::Reinvoker> again = Add<events_test::Reinvoker>("again");
    Ref<Listener> listener = Add<Listener>("listener");
    Ref<events_test::NamedEvent> event = objrt::New<events_test::NamedEvent>();
    // This closes the circle: the event calls Start, and Start invokes the event.
    again->onEvent = event;
    event->m_PersistentCalls->m_Calls->Add(Persistent(again, "Start", PersistentListenerMode::Void));
    event->m_PersistentCalls->m_Calls->Add(Persistent(listener, "OnVoid", PersistentListenerMode::Void));
    const std::string error =
        "Event invocations nested more than 32 deep (a listener invokes the event that calls it); the nested "
        "invocation is skipped";
    // The second round repeats the recursion on the same event. It behaves like the first only if
    // the nesting count went back to zero when the first one unwound.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        vanta::test::LogCapture log;
        again->starts = 0;
        Seen().clear();
        // The first frame's Start, then the event invoked by code.
        if (round == 0)
            m_Player->Frame(1);
        else
            event->Invoke();
        int errors = 0;
        // Counts the messages that begin with the expected text, so anything logged after it does
        // not matter.
        for (const vanta::test::LoggedMessage& m : log.Messages())
            errors += m.text.find(error) == 0;
        EXPECT_EQ(errors, 1);
        // The two limits leave the exact number open. They show that the recursion went past 32
        // starts and that it was cut off soon after, without each level multiplying the calls of
        // the one before.
        EXPECT_GT(again->starts, 32);
        EXPECT_LT(again->starts, 100);
        EXPECT_FALSE(Seen().empty()) << "the listener after the recursing call still runs";
        EXPECT_EQ(event->m_Calls->m_ExecutingCalls->get_Count(), 0);
    }
}

TEST_F(EventsTest, TheNestingBoundCountsEachEventOnItsOwn)
{
    Ref<events_test::Reinvoker> again = Add<events_test::Reinvoker>("again");
    Ref<events_test::NamedEvent> event = objrt::New<events_test::NamedEvent>();
    again->onEvent = event;
    event->m_PersistentCalls->m_Calls->Add(Persistent(again, "Start", PersistentListenerMode::Void));
    vanta::test::LogCapture log;
    // No frame is run in this test, so the player loop never calls Start and the count comes from
    // the event alone.
    again->starts = 0;
    event->Invoke();
    const int32_t alone = again->starts;
    // The same recursion started from inside other events' invocations nests as deep.
    Ref<events_test::NamedEvent> outer = objrt::New<events_test::NamedEvent>();
    Ref<events_test::NamedEvent> middle = objrt::New<events_test::NamedEvent>();
    // With the listener below this makes a chain: outer invokes middle, and middle invokes the
    // event. A count shared by all events would already stand at two when the recursion begins and
    // would stop it earlier than in the run before.
    outer->AddListener(objrt::NewDelegate<VantaAction>([middle] { middle->Invoke(); }));
    middle->AddListener(objrt::NewDelegate<VantaAction>([event] { event->Invoke(); }));
    again->starts = 0;
    outer->Invoke();
    EXPECT_EQ(again->starts, alone);
    EXPECT_EQ(event->m_Calls->m_ExecutingCalls->get_Count(), 0);
}

TEST_F(EventsTest, ARaisingPersistentCallEndsTheInvocation)
{
    Ref<Listener> listener = Add<Listener>("listener");
    Ref<Listener> stored = Add<Listener>("stored");
    // Each case: the persistent calls before the runtime listener; the first one
    // raises at every invocation, and nothing after it is called.
    struct Case
    {
        const char* name;
        // A function and not a finished call, so that each case builds its objects inside the
        // loop, for the event made there.
        std::function<Ref<PersistentCall>()> raising;
        // Selects the expected exception: NullReferenceException when null reaches the int
        // parameter, otherwise the InvalidOperationException that OnFail raises for a negative
        // value.
        bool nullArgument;
    };
    const Case cases[] = {
        {"a method that raises",
         [&] {
             Ref<PersistentCall> failing = Persistent(listener, "OnFail", PersistentListenerMode::Int);
             failing->m_Arguments->m_IntArgument = -1;
             return failing;
         },
         false},
        // An object stored for an int parameter: the call is built with a null argument
        // (a live object of another class), and passing null for the int raises.
        {"an object for a value-type parameter",
         [&] {
             Ref<PersistentCall> object = Persistent(listener, "OnInt", PersistentListenerMode::Object);
             object->m_Arguments->m_ObjectArgumentAssemblyTypeName = Str("System.Int32");
             object->m_Arguments->m_ObjectArgument = stored;
             return object;
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Seen().clear();
        Ref<events_test::IntEvent> event = objrt::New<events_test::IntEvent>();
        auto calls = event->m_PersistentCalls->m_Calls;
        // The same call stands before and after the raising one. One "void" per invocation thus
        // means the second was never reached, and two would mean the exception was swallowed.
        calls->Add(Persistent(listener, "OnVoid", PersistentListenerMode::Void));
        calls->Add(c.raising());
        calls->Add(Persistent(listener, "OnVoid", PersistentListenerMode::Void));
        event->AddListener(objrt::NewDelegate<VantaActionOf<int32_t>>(listener, &Listener::OnInt));
        vanta::test::LogCapture log;
        // The second value runs calls that are already built, so the raise must not depend on the
        // building.
        for (int32_t value : {3, 4})
        {
            if (c.nullArgument)
                EXPECT_THROW(event->Invoke(value), objrt::Thrown<System::NullReferenceException>);
            else
                EXPECT_THROW(event->Invoke(value), objrt::Thrown<System::InvalidOperationException>);
            EXPECT_EQ(event->m_Calls->m_ExecutingCalls->get_Count(), 0);
        }
        EXPECT_EQ(Seen(), (Calls{"void", "void"})) << "only the call before the raising one runs";
        // All three calls were built, the raising one included. The failure therefore belongs to
        // the invocation and not to the binding of the call.
        EXPECT_EQ(event->m_Calls->m_PersistentCalls->get_Count(), 3);
        EXPECT_TRUE(log.Messages().empty()) << "the exception is the caller's to log";
    }
}

TEST_F(EventsTest, APersistentCallThatChangesTheListsAndRaisesEndsTheInvocation)
{
    Ref<events_test::Mutator> mutator = Add<events_test::Mutator>("mutator");
    Ref<Listener> listener = Add<Listener>("listener");
    Ref<events_test::NamedEvent> event = objrt::New<events_test::NamedEvent>();
    mutator->onEvent = event;
    event->m_PersistentCalls->m_Calls->Add(Persistent(mutator, "AddThenFail", PersistentListenerMode::Void));
    event->m_PersistentCalls->m_Calls->Add(Persistent(listener, "OnVoid", PersistentListenerMode::Void));
    // The raise ends each invocation before the listener after it; the runtime
    // listener added during the first one is not reached either.
    EXPECT_THROW(event->Invoke(), objrt::Thrown<System::InvalidOperationException>);
    // Checked after each raise, because the call that raised had also changed the listener list in
    // the middle of the invocation.
    EXPECT_EQ(event->m_Calls->m_ExecutingCalls->get_Count(), 0);
    EXPECT_THROW(event->Invoke(), objrt::Thrown<System::InvalidOperationException>);
    EXPECT_EQ(event->m_Calls->m_ExecutingCalls->get_Count(), 0);
    // Neither "noted" from the added listeners nor "void" from the second persistent call may
    // appear.
    EXPECT_TRUE(Seen().empty());
    // One listener for each of the two invocations: the exception does not undo an addition made
    // before it.
    EXPECT_EQ(event->m_Calls->m_RuntimeCalls->get_Count(), 2);
}

TEST_F(EventsTest, ACachedCallChecksAStoredArgumentThatWasReplaced)
{
    Ref<Listener> listener = Add<Listener>("listener");
    Ref<CachedInvokableCall> cached = CachedInvokableCall::Make(listener, MethodOf("OnInt"), int32_t{5});
    // Invoked twice before the argument is replaced, so that the later, direct path has been taken
    // as well. A check made only at the first call would miss the exchange below.
    cached->Invoke(nullptr);
    cached->Invoke(nullptr);
    // The stored element is what is checked and passed at every call.
    cached->m_Arg1->Data()[0] = objrt::Box(int32_t{6});
    cached->Invoke(nullptr);
    // A float in the place of the int. Without a new check its bits would reach a method that
    // expects an int32_t.
    cached->m_Arg1->Data()[0] = objrt::Box(1.5f);
    EXPECT_EQ(ArgumentMessage([&] { cached->Invoke(nullptr); }),
              "Passed argument 'args[0]' is of the wrong type. Type:System.Single Expected:System.Int32");
    cached->m_Arg1->Data()[0] = nullptr;
    EXPECT_THROW(cached->Invoke(nullptr), objrt::Thrown<System::NullReferenceException>);
    EXPECT_EQ(Seen(), (Calls{"int 5", "int 5", "int 6"}));
}

TEST_F(EventsTest, ACachedCallRaisesWhatItsMethodRaisesAsAManagedException)
{
    // The first call checks the stored argument and goes through the invoker; later
    // ones take the method directly: both report the same exceptions.
    Ref<Listener> listener = Add<Listener>("listener");
    Ref<CachedInvokableCall> failing = CachedInvokableCall::Make(listener, MethodOf("OnFail"), int32_t{5});
    Ref<CachedInvokableCall> refusing = CachedInvokableCall::Make(listener, MethodOf("OnFail"), int32_t{-1});
    // Three rounds cover the first invocation and two of the direct ones that follow.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        try
        {
            failing->Invoke(nullptr);
            ADD_FAILURE() << "no exception";
        }
        catch (const objrt::Thrown<System::Exception>& e)
        {
            // The class is compared exactly, since the catch would also accept a derived
            // exception. The C++ exception becomes a plain System.Exception whose message carries
            // the original text after a prefix.
            EXPECT_EQ(e.Object()->klass(), objrt::ClassOf<System::Exception>());
            EXPECT_EQ(static_cast<System::Exception*>(e.Object())->_message->ToUtf8(), "native exception: fail 5");
        }
        // A managed exception raised by the method keeps its own class and is not wrapped.
        EXPECT_THROW(refusing->Invoke(nullptr), objrt::Thrown<System::InvalidOperationException>);
    }
}

TEST_F(EventsTest, ListenersAddedRemovedOrInvokingDuringAnInvocation)
{
    Ref<Listener> listener = Add<Listener>("listener");
    Ref<Listener> second = Add<Listener>("second", 2);
    using IntAction = VantaActionOf<int32_t>;

    // Added and removed during an invocation: from the next one on.
    Ref<events_test::IntEvent> changed = objrt::New<events_test::IntEvent>();
    Ref<PersistentCall> seven = Persistent(listener, "OnInt", PersistentListenerMode::Int);
    seven->m_Arguments->m_IntArgument = 7;
    changed->m_PersistentCalls->m_Calls->Add(seven);
    changed->AddListener(objrt::NewDelegate<IntAction>([changed, listener, second](int32_t value) {
        Seen().push_back("change " + std::to_string(value));
        // The lists change in the first invocation only, so the second one shows the outcome of a
        // single change.
        if (value == 1)
        {
            changed->AddListener(objrt::NewDelegate<IntAction>(second, &Listener::OnInt));
            changed->RemoveListener(objrt::NewDelegate<IntAction>(listener, &Listener::OnInt));
        }
    }));
    changed->AddListener(objrt::NewDelegate<IntAction>(listener, &Listener::OnInt));
    changed->Invoke(1);
    changed->Invoke(2);
    // In the first invocation the removed listener still runs ("int 1") and the added one does
    // not. In the second it is the other way round, with "2:int 2" in place of "int 2".
    EXPECT_EQ(Seen(), (Calls{"int 7", "change 1", "int 1", "int 7", "change 2", "2:int 2"}));
    Seen().clear();

    // Invoked again from a listener: the nested invocation runs the outer one's calls
    // and a fresh copy of them, then the outer one ends.
    Ref<events_test::IntEvent> nested = objrt::New<events_test::IntEvent>();
    nested->AddListener(objrt::NewDelegate<IntAction>([nested](int32_t value) {
        Seen().push_back("a " + std::to_string(value));
        // Only the value 1 leads to a nested call, so the recursion ends after one level.
        if (value == 1)
            nested->Invoke(2);
    }));
    nested->AddListener(objrt::NewDelegate<IntAction>([](int32_t value) { Seen().push_back("b " + std::to_string(value)); }));
    nested->Invoke(1);
    EXPECT_EQ(nested->m_Calls->m_ExecutingCalls->get_Count(), 0);
    nested->Invoke(3);
    // The first invocation puts a and b in the list of executing calls and runs a with 1. The
    // nested one appends another a and b, runs all four with 2 and empties the list, so the outer
    // one finds nothing left and "b 1" never appears. The last invocation starts from an empty
    // list and calls each listener once.
    EXPECT_EQ(Seen(), (Calls{"a 1", "a 2", "b 2", "a 2", "b 2", "a 3", "b 3"}));
}

TEST_F(EventsTest, RuntimeListenersCallWhatTheirDelegatesCall)
{
    // A virtual member function reaches the target's override; a combined action
    // calls each of its targets in order.
    Ref<Listener> listener = Add<Listener>("listener");
    Ref<events_test::DerivedListener> derived = Add<events_test::DerivedListener>("derived", 2);
    using IntAction = VantaActionOf<int32_t>;
    Ref<events_test::IntEvent> event = objrt::New<events_test::IntEvent>();
    // The target is passed as a Listener, so the member pointer and the static type agree. The
    // override can then be reached only through the virtual call.
    event->AddListener(objrt::NewDelegate<IntAction>(Ref<Listener>(derived), &Listener::OnLevel));
    event->AddListener(objrt::NewDelegate<IntAction>(listener, &Listener::OnLevel));
    // A combined action is a single listener of the event, yet it adds two entries to each
    // invocation, in the order of its parts.
    event->AddListener(objrt::Combine(objrt::NewDelegate<IntAction>(listener, &Listener::OnInt),
                                      objrt::NewDelegate<IntAction>(derived, &Listener::OnInt)));
    event->Invoke(3);
    event->Invoke(4);
    EXPECT_EQ(Seen(), (Calls{"2:derived level 3", "level 3", "int 3", "2:int 3", "2:derived level 4", "level 4", "int 4",
                             "2:int 4"}));
}

TEST_F(EventsTest, CallsOfOtherArgumentTypesGetTheBoxedValue)
{
    Ref<Listener> listener = Add<Listener>("listener");
    Ref<events_test::IntEvent> event = objrt::New<events_test::IntEvent>();
    event->AddListener(objrt::NewDelegate<VantaActionOf<int32_t>>(listener, &Listener::OnInt));
    // Placed between two listeners of the event's own argument type. The expected order shows that
    // mixing typed calls with one that takes the boxed value does not group or reorder them.
    event->AddCall(objrt::New<InvokableCallOf<Ref<System::Object>>>(listener, MethodOf("OnRoot")));
    event->AddListener(objrt::NewDelegate<VantaActionOf<int32_t>>(listener, &Listener::OnInt));
    event->Invoke(4);
    EXPECT_EQ(Seen(), (Calls{"int 4", "root set", "int 4"}));
    // The array made for the call of the other type stays with the event after the invocation and
    // holds the value just passed.
    EXPECT_EQ(objrt::Unbox<int32_t>(event->m_InvokeArray->Data()[0]), 4);

    // A call of another value type sees the box and raises its check's error.
    Seen().clear();
    event->AddCall(objrt::New<InvokableCallOf<float>>(listener, MethodOf("OnFloat")));
    EXPECT_EQ(ArgumentMessage([&] { event->Invoke(5); }),
              "Passed argument 'args[0]' is of the wrong type. Type:System.Int32 Expected:System.Single");
    // The float call was added last, so the three before it have already run with 5 when its check
    // raises.
    EXPECT_EQ(Seen(), (Calls{"int 5", "root set", "int 5"}));
    EXPECT_EQ(event->m_Calls->m_ExecutingCalls->get_Count(), 0);
}

// A clip's curve on "m_Enabled" of a script component: recognised, bound to the
// component running the curve's script and written through the registry.
TEST_F(EventsTest, AnimatedEnabledFlagOfAScriptComponent)
{
    // Both scripts are created before the components. The assertion on GetScript below confirms
    // that the added component runs this very script object, which the binding later relies on.
    RiziScript* tickerScript = CreateRiziScriptForClass(events_test::Ticker::StaticClass());
    RiziScript* listenerScript = CreateRiziScriptForClass(Listener::StaticClass());
    Ref<Listener> listener = Add<Listener>("animated");
    auto* listenerBehaviour = dynamic_cast<RiziBehaviour*>(::Object::FindByInstanceID(listener->GetInstanceID()));
    ASSERT_NE(listenerBehaviour, nullptr);
    GameObject& gameObject = listenerBehaviour->GetGameObject();
    std::string error;
    // A second script component on the same game object. Both have the same native class, so a
    // curve can be bound to the right one only by its script.
    auto* ticker = dynamic_cast<RiziBehaviour*>(AddComponentWithRequirements(
        gameObject, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(events_test::Ticker::StaticClass()), &error));
    ASSERT_NE(ticker, nullptr);
    ASSERT_EQ(ticker->GetScript().GetInstanceID(), tickerScript->GetInstanceID());
    Transform& transform = *gameObject.GetTransformComponent();
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();

    // Only the exact name on a float curve is the enabled flag.
    GenericBinding binding;
    // The name is right here but the curve is not a float curve, so there is no binding. The two
    // lines after it vary the letter case instead.
    EXPECT_EQ(registry.FindBindingFor("m_Enabled", true, binding), nullptr);
    EXPECT_EQ(registry.FindBindingFor("M_enabled", false, binding), nullptr);
    EXPECT_EQ(registry.FindBindingFor("m_enabled", false, binding), nullptr);
    ASSERT_NE(registry.FindBindingFor("m_Enabled", false, binding), nullptr);
    EXPECT_EQ(binding.classID, kClassRiziBehaviour);

    // A curve whose script is no script, or a script no component here runs, binds nothing.
    BoundCurve bound;
    // The ID 0, a live game object and the live registry: the last two resolve to objects, so the
    // binding has to check that the object is a script and not just that it exists.
    for (InstanceID script : {InstanceID(0), gameObject.GetInstanceID(), m_Registry->GetInstanceID()})
    {
        binding.script.SetInstanceID(script);
        EXPECT_EQ(registry.BindGenericBinding(binding, transform, bound), kUnboundCurve) << script;
        EXPECT_EQ(bound.targetObject, nullptr);
    }
    binding.script.SetInstanceID(tickerScript->GetInstanceID());
    ASSERT_EQ(registry.BindGenericBinding(binding, transform, bound), kBindBoolValue);
    EXPECT_EQ(bound.targetObject, ticker);
    // An enabled component reads as 1, the value a curve would have to write to keep it so.
    EXPECT_EQ(GetBoundFloatValue(bound), 1.0f);

    // Values within 0.001 of zero disable, bounds included; the others enable.
    const struct
    {
        float value;
        bool enabled;
    } cases[] = {{0.0005f, false}, {-0.5f, true}, {0.001f, false}, {0.0011f, true}, {-0.001f, false},
                 {-0.0011f, true}, {0.0f, false}, {2.0f, true}};
    for (const auto& c : cases)
    {
        // The sign does not matter, only the distance from zero: -0.5 enables just as 2 does, and
        // both 0.001 and -0.001 still disable.
        EXPECT_EQ(SetBoundFloatValue(bound, c.value), 0);
        EXPECT_EQ(ticker->GetEnabled(), c.enabled) << c.value;
        // Reading gives the flag and not the number written: after 2.0 it is 1, after 0.0005 it is
        // 0.
        EXPECT_EQ(GetBoundFloatValue(bound), c.enabled ? 1.0f : 0.0f) << c.value;
        // The neighbour shares the game object and the native class, so a write that missed its
        // target would show up here.
        EXPECT_TRUE(listenerBehaviour->GetEnabled()) << c.value;
    }

    // A disabled component leaves the update pass; enabled again it rejoins.
    Ref<events_test::Ticker> script = Ref<events_test::Ticker>::FromRaw(ticker->GetInstance());
    // The last case above left the component enabled. This frame lets it start and update before
    // the count is taken, so the comparisons below see only the effect of the flag.
    m_Player->Frame(1);
    const int32_t before = script->updates;
    SetBoundFloatValue(bound, 0.0005f);
    m_Player->Frame(1);
    EXPECT_EQ(script->updates, before);
    SetBoundFloatValue(bound, -0.5f);
    m_Player->Frame(1);
    // Exactly one more: the frame spent disabled is not made up for.
    EXPECT_EQ(script->updates, before + 1);

    // The other script on the game object binds to its own component.
    binding.script.SetInstanceID(listenerScript->GetInstanceID());
    BoundCurve other;
    ASSERT_EQ(registry.BindGenericBinding(binding, transform, other), kBindBoolValue);
    EXPECT_EQ(other.targetObject, listenerBehaviour);

    // The components go before the scripts they run. TearDown still has this game object's ID in
    // its list and skips it, as the lookup finds nothing.
    DestroyObjectImmediate(&gameObject);
    DestroyObjectNow(tickerScript);
    DestroyObjectNow(listenerScript);
}

// Persistent calls as a level file stores them, whose targets and stored objects are
// of other classes than the calls need (or not there): skipped or passed as null.
constexpr const char* kStoredEventFileText = R"(version 9
engine "4.6.4p4"
object 1 GameObject
  int32 m_Component 3
  int32 first 4
  pptr second 0 2
  int32 first 114
  pptr second 0 3
  int32 first 114
  pptr second 0 4
  uint32 m_Layer 0
  string m_Name "FileEvents"
  uint16 m_Tag 0
  bool m_IsActive 1
object 2 Transform
  pptr m_GameObject 0 1
  quaternion m_LocalRotation 0 0 0 1
  vector3 m_LocalPosition 0 0 0
  vector3 m_LocalScale 1 1 1
  int32 m_Children 0
  pptr m_Father 0 0
object 3 RiziBehaviour
  pptr m_GameObject 0 1
  uint8 m_Enabled 1
  align
  pptr m_Script 0 5
  string m_Name ""
  int32 m_Calls 8
  pptr m_Target 0 4
  string m_MethodName "OnObject"
  int32 m_Mode 2
  pptr m_ObjectArgument 0 2
  string m_ObjectArgumentAssemblyTypeName "EventTests.Listener, events-tests"
  int32 m_IntArgument 0
  float m_FloatArgument 0
  string m_StringArgument ""
  bool m_BoolArgument 0
  align
  int32 m_CallState 2
  pptr m_Target 0 4
  string m_MethodName "OnObject"
  int32 m_Mode 2
  pptr m_ObjectArgument 0 2
  string m_ObjectArgumentAssemblyTypeName "VantaEngine.Transform, VantaEngine"
  int32 m_IntArgument 0
  float m_FloatArgument 0
  string m_StringArgument ""
  bool m_BoolArgument 0
  align
  int32 m_CallState 2
  pptr m_Target 0 4
  string m_MethodName "OnObject"
  int32 m_Mode 2
  pptr m_ObjectArgument 0 1
  string m_ObjectArgumentAssemblyTypeName "VantaEngine.Transform, VantaEngine"
  int32 m_IntArgument 0
  float m_FloatArgument 0
  string m_StringArgument ""
  bool m_BoolArgument 0
  align
  int32 m_CallState 2
  pptr m_Target 0 4
  string m_MethodName "OnObject"
  int32 m_Mode 2
  pptr m_ObjectArgument 0 99
  string m_ObjectArgumentAssemblyTypeName ""
  int32 m_IntArgument 0
  float m_FloatArgument 0
  string m_StringArgument ""
  bool m_BoolArgument 0
  align
  int32 m_CallState 2
  pptr m_Target 0 2
  string m_MethodName "OnInt"
  int32 m_Mode 0
  pptr m_ObjectArgument 0 0
  string m_ObjectArgumentAssemblyTypeName ""
  int32 m_IntArgument 0
  float m_FloatArgument 0
  string m_StringArgument ""
  bool m_BoolArgument 0
  align
  int32 m_CallState 2
  pptr m_Target 0 99
  string m_MethodName "OnInt"
  int32 m_Mode 0
  pptr m_ObjectArgument 0 0
  string m_ObjectArgumentAssemblyTypeName ""
  int32 m_IntArgument 0
  float m_FloatArgument 0
  string m_StringArgument ""
  bool m_BoolArgument 0
  align
  int32 m_CallState 2
  pptr m_Target 0 1
  string m_MethodName "OnVoid"
  int32 m_Mode 1
  pptr m_ObjectArgument 0 0
  string m_ObjectArgumentAssemblyTypeName ""
  int32 m_IntArgument 0
  float m_FloatArgument 0
  string m_StringArgument ""
  bool m_BoolArgument 0
  align
  int32 m_CallState 2
  pptr m_Target 0 4
  string m_MethodName "OnInt"
  int32 m_Mode 0
  pptr m_ObjectArgument 0 0
  string m_ObjectArgumentAssemblyTypeName ""
  int32 m_IntArgument 0
  float m_FloatArgument 0
  string m_StringArgument ""
  bool m_BoolArgument 0
  align
  int32 m_CallState 2
  string m_TypeName "EventTests.IntEvent, events-tests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
object 4 RiziBehaviour
  pptr m_GameObject 0 1
  uint8 m_Enabled 1
  align
  pptr m_Script 0 6
  string m_Name ""
  int32 tag 0
object 5 RiziScript
  string m_Name "Host"
  string m_Script ""
  string m_PathName "Assets/Host.cs"
  int32 m_ExecutionOrder 0
  uint32 m_PropertiesHash 0
  string m_ClassName "Host"
  string m_Namespace "EventTests"
  string m_AssemblyName "events-tests.dll"
  bool m_IsEditorScript 0
  align
object 6 RiziScript
  string m_Name "Listener"
  string m_Script ""
  string m_PathName "Assets/Listener.cs"
  int32 m_ExecutionOrder 0
  uint32 m_PropertiesHash 0
  string m_ClassName "Listener"
  string m_Namespace "EventTests"
  string m_AssemblyName "events-tests.dll"
  bool m_IsEditorScript 0
  align
)";

TEST_F(EventsTest, PersistentCallsReadFromAFileWithObjectsOfOtherClasses)
{
    vanta::test::TempDir dir;
    serialized::SerializedFileWriter writer;
    std::string error;
    // The text is turned into a real serialized file first, so the test goes through the same
    // loading as a level and not through a shortcut.
    ASSERT_TRUE(serialized::ParseContentText(kStoredEventFileText, writer, error)) << error;
    const std::string path = dir / "stored-event";
    ASSERT_TRUE(writer.WriteToFile(path));
    PersistentManager& files = GetPersistentManager();
    // Translates the object numbers of the text into instance IDs: 1 is the game object, 3 the
    // host component, 5 and 6 the two scripts.
    auto idOf = [&](int64_t localID) { return files.InstanceIDForPathAndLocalID(path, localID); };
    auto* gameObject = dynamic_cast<GameObject*>(ResolveObjectPPtr(idOf(1)));
    ASSERT_NE(gameObject, nullptr);
    // Registered for TearDown at once, because an assertion below may leave the test before its
    // own cleanup.
    m_GameObjects.push_back(gameObject->GetInstanceID());
    auto* hostBehaviour = dynamic_cast<RiziBehaviour*>(ResolveObjectPPtr(idOf(3)));
    ASSERT_NE(hostBehaviour, nullptr);
    Ref<events_test::Host> host = Ref<events_test::Host>::FromRaw(hostBehaviour->GetInstance());
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->onValue);
    // All eight calls are loaded, including those whose target is missing or unsuitable. Sorting
    // them out is left to the invocation.
    EXPECT_EQ(host->onValue->m_PersistentCalls->m_Calls->get_Count(), 8);

    host->onValue->Invoke(5);
    // The first four all call OnObject. Stored are a Transform where a Listener is wanted (null),
    // a Transform where one is wanted (set), a game object where a Transform is wanted (null) and
    // an object 99 that does not exist (null). The next three are skipped: a Transform has no
    // OnInt, target 99 is missing and a game object has no OnVoid. The eighth passes the 5.
    EXPECT_EQ(Seen(), (Calls{"object null", "object set", "object null", "object null", "int 5"}));

    DestroyObjectImmediate(gameObject);
    // The scripts go after the components that use them. They are looked up first, since a script
    // that was not loaded has no object to destroy.
    for (int64_t script : {5, 6})
        if (::Object* loaded = ::Object::FindByInstanceID(idOf(script)))
            DestroyObjectNow(loaded);
    // Follows the loop above, which still needs the path's IDs to find the scripts. The stream is
    // closed before the temporary directory goes out of scope.
    files.RemoveInstanceIDsOfPath(path);
    files.UnloadStream(path);
}
}
