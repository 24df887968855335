// Script components living through a real player loop on the virtual clock: the
// lifecycle messages and their order, failures of Awake and refused methods,
// coroutines and their yields, execution order, and a script component loaded from a
// content file whose script registry is stored with it.
#include "api/CommonClasses.h"
#include "api/Resources.h"
#include "api/TextAsset.h"
#include "api/tests/BehaviourTestScripts.h"
#include "api/tests/GameObjectTestScripts.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/MessagesByName.h"
#include "runtime/scripting/ObjectSearch.h"
#include "runtime/player/DelayedCallManager.h"
#include "runtime/scripting/Coroutine.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "runtime/scripting/ScriptableObjects.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/player/TextAsset.h"
#include "objrt/exceptions.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <functional>

namespace api_test
{
// Counts its steps; yields null `limit` times, then ends, or throws at step `throwAt`.
class CountingEnumerator : public System::Object, public System::Collections::IEnumerator
{
    OBJRT_CLASS(CountingEnumerator, System::Object)

public:
    int32_t* m_Steps;
    int32_t m_Limit;
    int32_t m_ThrowAt;
    objrt::Ref<System::Object> get_Current() override { return nullptr; }
    bool MoveNext() override
    {
        if (++*m_Steps == m_ThrowAt)
            objrt::ThrowInvalidOperation("step failed on purpose");
        return *m_Steps <= m_Limit;
    }
    void Reset() override {}
};

// The same steps as a native coroutine.
objrt::Coro CountingFlow(int32_t* steps, int32_t limit, int32_t throwAt)
{
    for (;;)
    {
        if (++*steps == throwAt)
            objrt::ThrowInvalidOperation("step failed on purpose");
        if (*steps > limit)
            co_return;
        co_yield nullptr;
    }
}
}

namespace api_test
{
// What a step of a logging flow does besides logging itself.
enum class StepAction : int32_t
{
    None,
    StopAllOfHost,       // stops every coroutine of its behaviour, its own among them
    Throw,
    DeactivateHost,      // deactivates its behaviour's game object
};

// Logs "<name> <step>" at every step, yielding null, and at step `at` does its action.
objrt::Coro LoggingFlow(const char* name, StepAction action, int32_t at, RiziBehaviour* host)
{
    for (int32_t step = 1;; ++step)
    {
        ScriptCalls().push_back(std::string(name) + " " + std::to_string(step));
        if (step == at)
        {
            if (action == StepAction::StopAllOfHost)
                host->StopAllCoroutines();
            else if (action == StepAction::Throw)
                objrt::ThrowInvalidOperation("step failed on purpose");
            else if (action == StepAction::DeactivateHost)
                host->GetGameObjectPtr()->Deactivate(0);
        }
        co_yield nullptr;
    }
}
}

OBJRT_REGISTER(api_test::CountingEnumerator, "ApiTests", "CountingEnumerator")
{
    using T = api_test::CountingEnumerator;
    using namespace objrt::attrs;
    c.Implements<System::Collections::IEnumerator>();
    c.Method("get_Current", &T::get_Current, Public | Virtual | SpecialName);
    c.Method("MoveNext", &T::MoveNext, Public | Virtual);
    c.Method("Reset", &T::Reset, Public | Virtual);
}

namespace
{
using api_test::ScriptCalls;
using CallList = std::vector<std::string>;
using player_test::RecordingBehaviour;
constexpr const char* kFrameMark = "|";

constexpr int kAssemblyImageCount = 2;
const std::vector<std::string> kBehaviourAssemblies = {"VantaEngine.dll", "api-tests.dll"};

template <class T>
ScriptingClass* ScriptClass()
{
    return T::StaticClass();
}

// The player's managers and loop, and optionally a script registry made from code.
class ScriptBehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        ScriptCalls().clear();
        if (WithRegistry())
        {
            m_Registry = static_cast<RiziManager*>(
                Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            m_Registry->SetAssemblyNames(kBehaviourAssemblies);
            m_Registry->PostLoad(0);
        }
    }
    void TearDown() override
    {
        for (InstanceID id : m_GameObjects)
            if (Object* gameObject = Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
        for (InstanceID id : m_Scripts)
            DestroyObjectNow(Object::FindByInstanceID(id));
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }
    virtual bool WithRegistry() const { return true; }

    GameObject* NewGameObject(const char* name)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    // Adds a script component of the class through the component rules; null when
    // refused or when the component no longer exists afterwards.
    RiziBehaviour* AddScript(GameObject& gameObject, ScriptingClass* klass)
    {
        std::string error;
        Component* added = AddComponentWithRequirements(gameObject, kClassRiziBehaviour,
                                                        reinterpret_cast<ScriptingClassPtr>(klass), &error);
        EXPECT_EQ(error, "");
        InstanceID id = added ? added->GetInstanceID() : 0;
        return dynamic_cast<RiziBehaviour*>(Object::FindByInstanceID(id));
    }

    // An active game object with one script component.
    RiziBehaviour* ActiveWithScript(const char* name, ScriptingClass* klass)
    {
        GameObject* gameObject = NewGameObject(name);
        gameObject->Activate();
        return AddScript(*gameObject, klass);
    }

    RiziScript* NewScript(ScriptingClass* klass, int executionOrder)
    {
        RiziScript* script = CreateRiziScriptForClass(klass);
        script->SetExecutionOrder(executionOrder);
        m_Scripts.push_back(script->GetInstanceID());
        return script;
    }

    // Frames on the virtual clock, each followed by a mark in the call list.
    void Frames(int count, uint64_t refreshes = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Player->Frame(refreshes);
            ScriptCalls().push_back(kFrameMark);
        }
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    std::vector<InstanceID> m_GameObjects;
    std::vector<InstanceID> m_Scripts;
};

int CountOf(const CallList& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

size_t IndexOf(const CallList& calls, const std::string& call)
{
    return static_cast<size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

int CountExceptionsContaining(const vanta::test::LogCapture& log, const std::string& part)
{
    int n = 0;
    for (const auto& message : log.Messages())
        n += (message.mode & kLogScriptingException) && message.text.find(part) != std::string::npos;
    return n;
}
}

TEST_F(ScriptBehaviourTest, LifecycleMessagesArriveInTheirOrderThroughTheLoop)
{
    RiziBehaviour* behaviour = ActiveWithScript("probe", ScriptClass<api_test::LifecycleScript>());
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(ScriptCalls(), (CallList{"LifecycleScript.Awake", "LifecycleScript.OnEnable"}));

    // Two refreshes per frame give fixed steps in every frame.
    Frames(3, 2);
    DestroyObjectImmediate(behaviour->GetGameObjectPtr());

    CallList expected = {"LifecycleScript.Awake", "LifecycleScript.OnEnable", "LifecycleScript.Start"};
    CallList calls = ScriptCalls();
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(CallList(calls.begin(), calls.begin() + 3), expected);
    // Each frame: its fixed steps, then Update, then LateUpdate.
    size_t at = 3;
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        int fixed = 0;
        while (at < calls.size() && calls[at] == "LifecycleScript.FixedUpdate")
            ++fixed, ++at;
        EXPECT_GE(fixed, 1);
        ASSERT_LE(at + 3, calls.size());
        EXPECT_EQ(CallList(calls.begin() + static_cast<long>(at), calls.begin() + static_cast<long>(at) + 3),
                  (CallList{"LifecycleScript.Update", "LifecycleScript.LateUpdate", kFrameMark}));
        at += 3;
    }
    EXPECT_EQ(CallList(calls.begin() + static_cast<long>(at), calls.end()),
              (CallList{"LifecycleScript.OnDisable", "LifecycleScript.OnDestroy"}));
}

TEST_F(ScriptBehaviourTest, AwakeThatDestroysItsGameObjectGetsNoEnableStartOrUpdate)
{
    GameObject* gameObject = NewGameObject("self-destroying");
    gameObject->Activate();
    InstanceID id = gameObject->GetInstanceID();
    EXPECT_EQ(AddScript(*gameObject, ScriptClass<api_test::AwakeDestroysScript>()), nullptr);
    EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
    Frames(3);
    // OnDisable and OnDestroy follow the Awake that ran; nothing else does.
    EXPECT_EQ(ScriptCalls(), (CallList{"AwakeDestroysScript.Awake", "AwakeDestroysScript.OnDisable",
                                    "AwakeDestroysScript.OnDestroy", kFrameMark, kFrameMark, kFrameMark}));
}

TEST_F(ScriptBehaviourTest, AwakeThatThrowsLeavesTheBehaviourDisabledAndIsLoggedOnce)
{
    vanta::test::LogCapture log;
    RiziBehaviour* behaviour = ActiveWithScript("throwing", ScriptClass<api_test::AwakeThrowsScript>());
    ASSERT_NE(behaviour, nullptr);
    Frames(3, 2);
    // Disabling after Awake runs OnDisable; nothing else runs.
    EXPECT_EQ(ScriptCalls(),
              (CallList{"AwakeThrowsScript.Awake", "AwakeThrowsScript.OnDisable", kFrameMark, kFrameMark, kFrameMark}));
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_EQ(CountExceptionsContaining(log, "Awake failed on purpose"), 1);

    // Enabling it again does not run Awake a second time.
    ScriptCalls().clear();
    behaviour->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(CountOf(ScriptCalls(), "AwakeThrowsScript.Awake"), 0);
    EXPECT_EQ(CountOf(ScriptCalls(), "AwakeThrowsScript.Start"), 1);
}

// Counts the general calls of one method record, passing them on to its own invoker;
// the record's invoker is restored at the end of the scope.
class CountedInvoker
{
public:
    explicit CountedInvoker(ScriptingMethodHandle method) : m_Method(const_cast<objrt::MethodInfo*>(method.method))
    {
        s_Original = m_Method->invoker;
        s_Calls = 0;
        m_Method->invoker = &Counting;
    }
    ~CountedInvoker() { m_Method->invoker = s_Original; }
    static int Calls() { return s_Calls; }

private:
    static System::Object* Counting(const objrt::MethodInfo* method, System::Object* self, void** args,
                                    System::Object** exception)
    {
        ++s_Calls;
        return s_Original(method, self, args, exception);
    }
    objrt::MethodInfo* m_Method;
    static inline objrt::Invoker s_Original = nullptr;
    static inline int s_Calls = 0;
};

TEST_F(ScriptBehaviourTest, APlainStartSkipsTheInvokerAndACoroutineStartTakesIt)
{
    struct Case
    {
        ScriptingClass* klass;
        const char* start;
        int invokerCalls;
    };
    const Case cases[] = {
        {ScriptClass<api_test::LifecycleScript>(), "LifecycleScript.Start", 0},
        {ScriptClass<api_test::CoroutineStartScript>(), "CoroutineStartScript.Start", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        GameObject* gameObject = NewGameObject("counted");
        RiziBehaviour* behaviour = AddScript(*gameObject, c.klass);
        ASSERT_NE(behaviour, nullptr);
        ScriptCalls().clear();
        CountedInvoker counted(behaviour->GetMethod(kSlotStart));
        gameObject->Activate();
        Frames(2);
        EXPECT_EQ(CountOf(ScriptCalls(), c.start), 1);
        EXPECT_EQ(CountedInvoker::Calls(), c.invokerCalls);
        DestroyObjectImmediate(gameObject);
    }
}

TEST_F(ScriptBehaviourTest, AThrowingStartIsLoggedAlikeCalledDirectlyOrThroughTheInvoker)
{
    struct Case
    {
        ScriptingClass* klass;
        const char* name;
    };
    const Case cases[] = {{ScriptClass<api_test::StartThrowsScript>(), "StartThrowsScript"},
                          {ScriptClass<api_test::ValueStartThrowsScript>(), "ValueStartThrowsScript"}};
    std::vector<vanta::test::LoggedMessage> logged;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        vanta::test::LogCapture log;
        ScriptCalls().clear();
        RiziBehaviour* behaviour = ActiveWithScript(c.name, c.klass);
        ASSERT_NE(behaviour, nullptr);
        Frames(2);
        // Start ran once and failed; the behaviour stays and updates.
        const std::string name = c.name;
        EXPECT_EQ(ScriptCalls(), (CallList{name + ".Start", name + ".Update", kFrameMark, name + ".Update", kFrameMark}));
        EXPECT_TRUE(behaviour->GetEnabled());
        ASSERT_EQ(CountExceptionsContaining(log, "Start failed on purpose"), 1);
        for (const auto& message : log.Messages())
            if (message.mode & kLogScriptingException)
            {
                EXPECT_EQ(message.context, behaviour);
                logged.push_back(message);
                // The script's own name aside, the two messages are the same.
                std::string& text = logged.back().text;
                for (size_t at; (at = text.find(name)) != std::string::npos;)
                    text.replace(at, name.size(), "Script");
                // ... and so are the source positions, but for the line.
                if (size_t at = text.rfind(".cpp:"); at != std::string::npos)
                    text.erase(at + 5, text.find(')', at) - (at + 5));
            }
        DestroyObjectImmediate(behaviour->GetGameObjectPtr());
    }
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].text, logged[1].text);
    EXPECT_EQ(logged[0].mode, logged[1].mode);
    EXPECT_EQ(logged[0].errorNum, logged[1].errorNum);
}

TEST_F(ScriptBehaviourTest, UpdateTakingAParameterIsRefusedOnceAndNeverRuns)
{
    vanta::test::LogCapture log;
    RiziBehaviour* first = ActiveWithScript("first", ScriptClass<api_test::UpdateWithParameterScript>());
    RiziBehaviour* second = ActiveWithScript("second", ScriptClass<api_test::UpdateWithParameterScript>());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetScriptCache(), second->GetScriptCache()); // one cache per class
    Frames(2);
    EXPECT_EQ(log.CountMessages("Script error (UpdateWithParameterScript): Update() can not take parameters."), 1);
    EXPECT_EQ(CountOf(ScriptCalls(), "UpdateWithParameterScript.Update"), 0);
    EXPECT_EQ(CountOf(ScriptCalls(), "UpdateWithParameterScript.LateUpdate"), 4);
}

TEST_F(ScriptBehaviourTest, StartReturningAnEnumeratorRunsAsACoroutineResumingAfterUpdate)
{
    int recordsBefore = GetLiveCoroutineRecordCount();
    RiziBehaviour* behaviour = ActiveWithScript("coroutine", ScriptClass<api_test::CoroutineStartScript>());
    ASSERT_NE(behaviour, nullptr);
    EXPECT_TRUE(behaviour->GetMethod(kSlotStart));
    EXPECT_FALSE(behaviour->GetMethod(kSlotStartPlain));
    Frames(4);
    // null and WaitForSeconds(0) both resume in the next frame, after its Update.
    EXPECT_EQ(ScriptCalls(),
              (CallList{"CoroutineStartScript.Start", "CoroutineStartScript.Update", kFrameMark,
                     "CoroutineStartScript.Update", "CoroutineStartScript.after null", kFrameMark,
                     "CoroutineStartScript.Update", "CoroutineStartScript.after WaitForSeconds(0)", kFrameMark,
                     "CoroutineStartScript.Update", kFrameMark}));
    EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore); // finished and freed
}

TEST_F(ScriptBehaviourTest, CoroutineWaitingForAnotherResumesRightAfterIt)
{
    RiziBehaviour* behaviour = ActiveWithScript("waiting", ScriptClass<api_test::WaitingScript>());
    ASSERT_NE(behaviour, nullptr);
    Frames(5);
    EXPECT_EQ(ScriptCalls(),
              (CallList{"WaitingScript.Start", "WaitingScript.Inner 1", "WaitingScript.Update", kFrameMark,
                     "WaitingScript.Update", "WaitingScript.Inner 2", kFrameMark,
                     "WaitingScript.Update", "WaitingScript.Inner done", "WaitingScript.resumed",
                     "WaitingScript.resumed again", kFrameMark, "WaitingScript.Update", kFrameMark,
                     "WaitingScript.Update", kFrameMark}));
}

TEST_F(ScriptBehaviourTest, StoppedCoroutinesAreReleased)
{
    int recordsBefore = GetLiveCoroutineRecordCount();
    const int retiredBefore = GetRetiredCoroutineRecordCount();
    RiziBehaviour* behaviour = ActiveWithScript("looping", ScriptClass<api_test::LoopingScript>());
    ASSERT_NE(behaviour, nullptr);
    Frames(2);
    EXPECT_EQ(CountOf(ScriptCalls(), "LoopingScript.Start loop"), 2);
    EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore + 1);

    // By the name of the method that made it: the pending resumption is cancelled and the record freed.
    behaviour->StopCoroutineByName("Start");
    EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore);
    ScriptCalls().clear();
    Frames(2);
    EXPECT_EQ(CountOf(ScriptCalls(), "LoopingScript.Start loop"), 0);

    // Behind a script handle: stopping ends it; the record's memory waits for the handle's finaliser.
    ASSERT_TRUE(behaviour->InvokeByName("StartHandleLoop"));
    EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore + 1);
    Frames(1);
    ASSERT_TRUE(behaviour->InvokeByName("StopHandleLoop"));
    ScriptCalls().clear();
    Frames(2);
    EXPECT_EQ(CountOf(ScriptCalls(), "LoopingScript.Loop"), 0);
    EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore + 1);
    // Meanwhile the engine keeps the ended record on its list, where a process that ends
    // before the finaliser runs still finds it; stopping it again through the handle
    // changes nothing.
    EXPECT_EQ(GetRetiredCoroutineRecordCount(), retiredBefore + 1);
    auto* script = static_cast<api_test::LoopingScript*>(behaviour->GetInstance());
    objrt::Ref<VantaEngine::Coroutine> handle = script->m_Handle;
    ASSERT_TRUE(handle);
    ASSERT_TRUE(behaviour->InvokeByName("StopHandleLoop"));
    EXPECT_EQ(GetRetiredCoroutineRecordCount(), retiredBefore + 1);
    EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore + 1);
    handle->Finalize();
    EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore);
    EXPECT_EQ(GetRetiredCoroutineRecordCount(), retiredBefore);
    EXPECT_EQ(handle->m_Ptr, nullptr);
    handle->Finalize(); // a released handle lets go of nothing more

    // Deactivating the game object stops every coroutine; reactivating starts none.
    ASSERT_TRUE(behaviour->InvokeByName("StartHandleLoop"));
    objrt::Ref<VantaEngine::Coroutine> second = script->m_Handle;
    script->m_Handle = nullptr;
    behaviour->GetGameObjectPtr()->Deactivate(0);
    behaviour->GetGameObjectPtr()->Activate();
    ScriptCalls().clear();
    Frames(2);
    EXPECT_EQ(CountOf(ScriptCalls(), "LoopingScript.Loop"), 0);
    // The collector finalises a dropped handle once it finds it unreachable, which a
    // conservative collector does not promise by the end of the test: finalise it here
    // so that no record outlives the test.
    second->Finalize();
    EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore);
}

// Started without a handle, a coroutine runs as one with a handle does, and its record
// is freed as soon as it is stopped: no finaliser waits for it.
TEST_F(ScriptBehaviourTest, ACoroutineStartedWithoutAHandleRunsAndIsFreedWhenStopped)
{
    int recordsBefore = GetLiveCoroutineRecordCount();
    RiziBehaviour* behaviour = ActiveWithScript("unowned", ScriptClass<api_test::LoopingScript>());
    ASSERT_NE(behaviour, nullptr);
    behaviour->StopCoroutineByName("Start");
    ScriptCalls().clear();
    ASSERT_TRUE(behaviour->InvokeByName("StartLoopWithoutHandle"));
    EXPECT_EQ(CountOf(ScriptCalls(), "LoopingScript.Loop"), 1); // the first step runs at once
    EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore + 1);
    Frames(3);
    EXPECT_EQ(CountOf(ScriptCalls(), "LoopingScript.Loop"), 4);
    behaviour->StopAllCoroutines();
    EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore);
    Frames(2);
    EXPECT_EQ(CountOf(ScriptCalls(), "LoopingScript.Loop"), 4);

    // Freed records are reused: a thousand starts and stops take no more record memory.
    const int poolSize = GetCoroutineRecordPoolSize();
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_TRUE(behaviour->InvokeByName("StartLoopWithoutHandle"));
        behaviour->StopAllCoroutines();
    }
    EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore);
    EXPECT_EQ(GetCoroutineRecordPoolSize(), poolSize);
}

// Coroutines of two behaviours resume in the order they were started, merged with another
// delayed call of the same pass by scheduling order; a step that stops its behaviour's
// coroutines, throws or deactivates its game object ends what it should and nothing
// more, and the queue's counts follow every change.
TEST_F(ScriptBehaviourTest, CoroutinesResumeInStartOrderAndStopsFailuresAndCountsFollowTheirSteps)
{
    vanta::test::LogCapture log;
    RiziBehaviour* a = ActiveWithScript("a", ScriptClass<api_test::LoopingScript>());
    RiziBehaviour* b = ActiveWithScript("b", ScriptClass<api_test::LoopingScript>());
    ASSERT_TRUE(a && b);
    Frames(1); // their own Start loops begin, and are stopped
    a->StopCoroutineByName("Start");
    b->StopCoroutineByName("Start");
    DelayedCallManager* delayed = GetDelayedCallManager();
    const int queuedBefore = delayed->GetQueuedCallCount();
    const int objectsBefore = delayed->GetObjectsWithCallsCount();
    const int recordsBefore = GetLiveCoroutineRecordCount();
    ScriptCalls().clear();
    using api_test::LoggingFlow;
    using api_test::StepAction;
    auto start = [](RiziBehaviour* host, const char* name, StepAction action, int32_t at) {
        static_cast<VantaEngine::RiziBehaviour*>(host->GetInstance())
            ->StartCoroutineNoHandle(LoggingFlow(name, action, at, host));
    };
    start(a, "a1", StepAction::DeactivateHost, 4);
    start(b, "b1", StepAction::None, 0);
    // A call of the same pass and mode scheduled between the starts runs between them.
    delayed->Schedule([](Object*, void*) { ScriptCalls().push_back("call"); }, a, 0.0f, nullptr, 0.0f, nullptr,
                      kRunDynamicFrameRate | kWaitForNextFrame);
    start(a, "a2", StepAction::Throw, 2);
    start(b, "b2", StepAction::StopAllOfHost, 3);
    start(a, "a3", StepAction::None, 0);
    EXPECT_EQ(ScriptCalls(), (CallList{"a1 1", "b1 1", "a2 1", "b2 1", "a3 1"}));
    auto expectQueued = [&](int calls, int objects) {
        EXPECT_EQ(delayed->GetQueuedCallCount() - queuedBefore, calls);
        EXPECT_EQ(delayed->GetObjectsWithCallsCount() - objectsBefore, objects);
    };
    expectQueued(6, 2);

    struct Frame
    {
        CallList calls;
        int queued, objects, records;
    };
    const std::vector<Frame> frames = {
        // a2 throws: logged once, not rescheduled.
        {{"a1 2", "b1 2", "call", "a2 2", "b2 2", "a3 2"}, 4, 2, 4},
        // b2 stops b1 (already stepped this frame) and itself.
        {{"a1 3", "b1 3", "b2 3", "a3 3"}, 2, 1, 2},
        // a1 deactivates a: a3 never runs again.
        {{"a1 4"}, 0, 0, 0},
        {{}, 0, 0, 0},
    };
    for (size_t i = 0; i < frames.size(); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        ScriptCalls().clear();
        m_Player->Frame(1);
        EXPECT_EQ(ScriptCalls(), frames[i].calls);
        expectQueued(frames[i].queued, frames[i].objects);
        EXPECT_EQ(GetLiveCoroutineRecordCount() - recordsBefore, frames[i].records);
    }
    EXPECT_EQ(CountExceptionsContaining(log, "step failed on purpose"), 1);
    for (const auto& message : log.Messages())
    {
        if (message.text.find("step failed on purpose") != std::string::npos)
        {
            EXPECT_EQ(message.context, a);
        }
    }
    EXPECT_TRUE(a->GetCoroutineList().IsEmpty());
    EXPECT_TRUE(b->GetCoroutineList().IsEmpty());
}

// A coroutine steps, ends and fails alike whether its enumerator is a native
// coroutine's or of a class of its own: the first step at once, one step a frame
// after, its record freed at its end, and a throwing step logged once, ending it.
TEST_F(ScriptBehaviourTest, CoroutinesOfEveryEnumeratorKindStepEndAndFailAlike)
{
    RiziBehaviour* behaviour = ActiveWithScript("steps", ScriptClass<api_test::LoopingScript>());
    ASSERT_NE(behaviour, nullptr);
    Frames(1); // its own Start loop begins, and is stopped
    behaviour->StopCoroutineByName("Start");
    auto* script = static_cast<api_test::LoopingScript*>(behaviour->GetInstance());
    struct Case
    {
        const char* name;
        bool native;
        int32_t throwAt;
    };
    for (const Case& c : {Case{"native", true, 0}, Case{"own class", false, 0}, Case{"native, throwing", true, 2},
                          Case{"own class, throwing", false, 2}})
    {
        SCOPED_TRACE(c.name);
        vanta::test::LogCapture log;
        const int recordsBefore = GetLiveCoroutineRecordCount();
        int32_t steps = 0;
        objrt::Ref<System::Collections::IEnumerator> routine;
        if (c.native)
            routine = api_test::CountingFlow(&steps, 3, c.throwAt);
        else
        {
            objrt::Ref<api_test::CountingEnumerator> counting = objrt::New<api_test::CountingEnumerator>();
            counting->m_Steps = &steps;
            counting->m_Limit = 3;
            counting->m_ThrowAt = c.throwAt;
            routine = counting;
        }
        script->StartCoroutineNoHandle(routine);
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore + 1);
        Frames(1);
        EXPECT_EQ(steps, 2);
        Frames(4);
        EXPECT_EQ(steps, c.throwAt ? 2 : 4); // three yields, and the fourth step ends it
        EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore);
        EXPECT_EQ(CountExceptionsContaining(log, "step failed on purpose"), c.throwAt ? 1 : 0);
    }
}

TEST_F(ScriptBehaviourTest, ExecutionOrderDecidesPostLoadAndUpdateOrder)
{
    NewScript(ScriptClass<api_test::LateScript>(), 5);
    NewScript(ScriptClass<api_test::EarlyScript>(), -5);
    // Added while inactive, the later one first; activation post-loads them by execution order.
    GameObject* gameObject = NewGameObject("ordered");
    ASSERT_NE(AddScript(*gameObject, ScriptClass<api_test::LateScript>()), nullptr);
    ASSERT_NE(AddScript(*gameObject, ScriptClass<api_test::EarlyScript>()), nullptr);
    EXPECT_TRUE(ScriptCalls().empty());
    gameObject->Activate();
    EXPECT_EQ(ScriptCalls(), (CallList{"EarlyScript.Awake", "EarlyScript.OnEnable", "LateScript.Awake",
                                    "LateScript.OnEnable"}));
    ScriptCalls().clear();
    Frames(1);
    CallList calls = ScriptCalls();
    EXPECT_LT(IndexOf(calls, "EarlyScript.Start"), IndexOf(calls, "LateScript.Start"));
    EXPECT_LT(IndexOf(calls, "EarlyScript.Update"), IndexOf(calls, "LateScript.Update"));
    EXPECT_LT(IndexOf(calls, "LateScript.Update"), calls.size());
    EXPECT_LT(IndexOf(calls, "EarlyScript.LateUpdate"), IndexOf(calls, "LateScript.LateUpdate"));
}

namespace
{
// A component that counts how often its game object asks for its message interest.
class InterestProbe : public Component
{
public:
    explicit InterestProbe(MemoryLabel label) : Component(label, 0) {}
    static InterestProbe* Create()
    {
        void* memory = AllocateForObject(sizeof(InterestProbe), kMemBaseObject, 16);
        auto* probe = ::new (memory) InterestProbe(kMemBaseObject);
        Object::AssignNewInstanceID(probe);
        return probe;
    }
    int GetClassID() const override { return kClassComponent; }
    uint32_t GetMessageInterest() override
    {
        ++asked;
        return 0;
    }
    int asked = 0;
};
}

TEST_F(ScriptBehaviourTest, AScriptAddedWhereNoComponentHearsOfAdditionsHasItsInterestWorkedOutTwice)
{
    constexpr int kMeshFilter = 33; // hears of additions
    struct Case
    {
        const char* name;
        bool scriptAsset; // made before the add (found for the class), else the class alone
        bool listener;
        int asked;
    };
    // Once when the component is attached (before Awake and OnEnable) and once when it
    // has its script object; with a component that hears of additions, also before the
    // notice, as the notice's handlers read it.
    const Case cases[] = {
        {"class alone, nobody hears", false, false, 2},
        {"class alone, a mesh filter hears", false, true, 3},
        {"script asset, nobody hears", true, false, 2},
        {"script asset, a mesh filter hears", true, true, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.scriptAsset && !FindRiziScriptForClass(ScriptClass<api_test::LifecycleScript>()))
            NewScript(ScriptClass<api_test::LifecycleScript>(), 0);
        GameObject* gameObject = NewGameObject(c.name);
        gameObject->Activate();
        std::string error;
        if (c.listener)
        {
            ASSERT_NE(AddComponentWithRequirements(*gameObject, kMeshFilter, nullptr, &error), nullptr) << error;
        }
        InterestProbe* probe = InterestProbe::Create();
        gameObject->AddComponentInternal(probe);
        probe->asked = 0;
        ScriptCalls().clear();

        RiziBehaviour* behaviour = AddScript(*gameObject, ScriptClass<api_test::LifecycleScript>());
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(probe->asked, c.asked);
        EXPECT_NE(behaviour->GetInstance(), nullptr);
        EXPECT_EQ(behaviour->GetScript().Get() != nullptr, c.scriptAsset);
        EXPECT_EQ(ScriptCalls(), (CallList{"LifecycleScript.Awake", "LifecycleScript.OnEnable"}));
    }
}

namespace
{
// The script registry comes from the content file.
class LoadedScriptBehaviourTest : public ScriptBehaviourTest
{
protected:
    bool WithRegistry() const override { return false; }
};

// A content file written field by field: the script registry with its script and
// assemblies, the script, and a game object with a transform and the script component.
std::string WriteContentFile(const std::string& path, const char* scriptClass = "LifecycleScript",
                             const std::vector<uint8_t>& scriptFields = {}, int32_t scriptPathID = 2);

// The script component (path id 5) is of FieldsScript, whose reference field names
// the component itself.
std::string WriteSelfReferencingFile(const std::string& path)
{
    serialized::FieldWriter fields;
    fields.Int32(7);         // level
    fields.String("self");   // title
    for (float value : {1.0f, 2.0f, 3.0f})
        fields.Float(value); // offset
    fields.PPtr(0, 5);       // target: the component itself
    return WriteContentFile(path, "FieldsScript", fields.Bytes());
}

std::string WriteContentFile(const std::string& path, const char* scriptClass,
                             const std::vector<uint8_t>& scriptFields, int32_t scriptPathID)
{
    using serialized::FieldWriter;
    serialized::SerializedFileWriter writer;
    FieldWriter registry;
    registry.Int32(1); // m_Scripts
    registry.PPtr(0, 2);
    registry.Int32(static_cast<int32_t>(kBehaviourAssemblies.size()));
    for (const std::string& name : kBehaviourAssemblies)
        registry.String(name);
    writer.AddObject(1, RiziManager::kClassID, registry.Bytes());

    FieldWriter script;
    script.String(scriptClass); // m_Name
    script.String("");          // m_Script
    script.String(std::string("Assets/") + scriptClass + ".cs");
    script.Int32(0); // m_ExecutionOrder
    script.UInt32(0);
    script.String(scriptClass);
    script.String("ApiTests");
    script.String("api-tests.dll");
    script.Bool(false);
    script.Align();
    writer.AddObject(2, RiziScript::kClassID, script.Bytes());

    FieldWriter gameObject;
    gameObject.Int32(2); // m_Component
    gameObject.Int32(kClassTransform);
    gameObject.PPtr(0, 4);
    gameObject.Int32(kClassRiziBehaviour);
    gameObject.PPtr(0, 5);
    gameObject.UInt32(0);
    gameObject.String("loaded");
    gameObject.UInt16(0);
    gameObject.Bool(true);
    writer.AddObject(3, kClassGameObject, gameObject.Bytes());

    FieldWriter transform;
    transform.PPtr(0, 3);
    for (float value : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f})
        transform.Float(value);
    transform.Int32(0);
    transform.PPtr(0, 0);
    writer.AddObject(4, kClassTransform, transform.Bytes());

    FieldWriter behaviour;
    behaviour.PPtr(0, 3);
    behaviour.UInt8(1); // m_Enabled
    behaviour.Align();
    behaviour.PPtr(0, scriptPathID); // m_Script
    behaviour.String("");
    behaviour.Raw(scriptFields.data(), scriptFields.size());
    writer.AddObject(5, kClassRiziBehaviour, behaviour.Bytes());
    EXPECT_TRUE(writer.WriteToFile(path));
    return path;
}
}

TEST_F(LoadedScriptBehaviourTest, ScriptComponentFromAContentFileRuns)
{
    vanta::test::TempDir dir;
    std::string path = WriteContentFile(dir / "mainData");
    PersistentManager& persistent = GetPersistentManager();
    vanta::test::LogCapture log;

    Object* registry = ResolveObjectPPtr(persistent.InstanceIDForPathAndLocalID(path, 1));
    ASSERT_NE(registry, nullptr);
    ASSERT_EQ(GetRiziManagerPtr(), registry);
    auto* gameObject = dynamic_cast<GameObject*>(ResolveObjectPPtr(persistent.InstanceIDForPathAndLocalID(path, 3)));
    ASSERT_NE(gameObject, nullptr);
    m_GameObjects.push_back(gameObject->GetInstanceID());
    auto* behaviour = dynamic_cast<RiziBehaviour*>(ResolveObjectPPtr(persistent.InstanceIDForPathAndLocalID(path, 5)));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetGameObjectPtr(), gameObject);
    EXPECT_EQ(behaviour->GetScriptFullClassName(), "ApiTests.LifecycleScript");
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    // As the level loader does: scene objects leave their file, then the roots activate.
    for (int64_t pathID : {3, 4, 5})
        persistent.MakeObjectNonPersistent(persistent.InstanceIDForPathAndLocalID(path, pathID), 0);
    gameObject->ActivateHierarchy(0);
    ASSERT_TRUE(gameObject->IsActiveInHierarchy());
    Frames(2, 2);
    CallList calls = ScriptCalls();
    EXPECT_EQ(CountOf(calls, "LifecycleScript.Awake"), 1);
    EXPECT_LT(IndexOf(calls, "LifecycleScript.Awake"), IndexOf(calls, "LifecycleScript.OnEnable"));
    EXPECT_LT(IndexOf(calls, "LifecycleScript.OnEnable"), IndexOf(calls, "LifecycleScript.Start"));
    EXPECT_LT(IndexOf(calls, "LifecycleScript.Start"), IndexOf(calls, "LifecycleScript.Update"));
    EXPECT_EQ(CountOf(calls, "LifecycleScript.Update"), 2);
    EXPECT_TRUE(log.Texts(kLogError).empty()) << log.Texts(kLogError).front();
}

TEST_F(LoadedScriptBehaviourTest, UnloadedAssetsComeBackFromTheirFile)
{
    vanta::test::TempDir dir;
    std::string path = WriteContentFile(dir / "mainData");
    PersistentManager& persistent = GetPersistentManager();
    ASSERT_NE(ResolveObjectPPtr(persistent.InstanceIDForPathAndLocalID(path, 1)), nullptr); // the registry
    InstanceID scriptID = persistent.InstanceIDForPathAndLocalID(path, 2);
    auto* script = dynamic_cast<RiziScript*>(ResolveObjectPPtr(scriptID));
    ASSERT_NE(script, nullptr);
    System::Object* wrapper = GetScriptingWrapper(script);
    ASSERT_NE(wrapper, nullptr);

    // Resources.UnloadAsset as script code calls it.
    auto unloadAsset = [](System::Object* asset) {
        VantaEngine::Resources::UnloadAsset(objrt::Ref<VantaEngine::Object>::FromRaw(asset));
    };
    unloadAsset(wrapper);
    EXPECT_EQ(Object::FindByInstanceID(scriptID), nullptr);
    // A later use of the instance id loads it again from its file.
    Object* again = ScriptingObjectToEngineObject(wrapper, kClassObject);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInstanceID(), scriptID);
    EXPECT_EQ(static_cast<RiziScript*>(again)->GetClassName(), "LifecycleScript");
}

// ---------------------------------------------------------------------------
// Wrappers, class ids and the method table

namespace
{
ScriptingObject* RaisedObject(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const objrt::ManagedException& e)
    {
        return e.Object();
    }
    return nullptr;
}

std::string ExceptionText(ScriptingObject* exception)
{
    return std::string(ScriptingClassGetNamespace(ScriptingObjectGetClass(exception))) + "." +
           ScriptingClassGetName(ScriptingObjectGetClass(exception)) + ": " +
           objrt::ToUtf8(static_cast<System::Exception*>(exception)->get_Message());
}
}

TEST_F(ScriptBehaviourTest, OneWrapperPerEngineObjectOfItsNearestScriptClass)
{
    GameObject* gameObject = NewGameObject("wrapped");
    Component* transform = gameObject->GetTransformComponent();
    ScriptingObject* wrapper = GetScriptingWrapper(transform);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(GetScriptingWrapper(transform), wrapper);
    EXPECT_EQ(ScriptingWrapperForInstanceID(transform->GetInstanceID()), wrapper);
    // The class's own script class; without one (the time manager), the nearest base's.
    EXPECT_EQ(ScriptingObjectGetClass(wrapper), ScriptingFindClass("", "VantaEngine", "Transform"));
    EXPECT_EQ(ScriptingObjectGetClass(GetScriptingWrapper(gameObject)),
              ScriptingFindClass("", "VantaEngine", "GameObject"));
    EXPECT_EQ(ScriptingObjectGetClass(GetScriptingWrapper(m_Player->time)), VantaEngine::Object::StaticClass());
    EXPECT_EQ(ScriptingObjectGetInstanceID(ToEngineScriptingObject(wrapper)), transform->GetInstanceID());
    // A bound wrapper converts to its object whatever class is expected.
    EXPECT_EQ(ScriptingObjectToEngineObject(wrapper, kClassGameObject), transform);
    EXPECT_EQ(GetScriptingWrapper(nullptr), nullptr);
    EXPECT_EQ(ScriptingWrapperForInstanceID(0), nullptr);

    // A script component makes its own script object; without one it has no wrapper.
    GameObject* other = NewGameObject("no script");
    Component* bare = AddComponentUnchecked(*other, kClassRiziBehaviour, nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(GetScriptingWrapper(bare), nullptr);

    // Unbound by destruction: no object, and the raising form raises an empty NullReferenceException.
    InstanceID id = gameObject->GetInstanceID();
    DestroyObjectImmediate(gameObject);
    ASSERT_EQ(Object::FindByInstanceID(id), nullptr);
    EXPECT_EQ(ScriptingObjectToEngineObject(wrapper, 0), nullptr);
    ScriptingObject* raised = RaisedObject([&] { ScriptingObjectToEngineObjectOrRaise(wrapper, kClassTransform); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ExceptionText(raised), "System.NullReferenceException: ");
}

TEST_F(ScriptBehaviourTest, WrappersAskedForOnTwoThreadsAtOnceAreOne)
{
    // The loading thread binds wrappers under the registry lock while the main thread
    // asks for them: both get the one wrapper, and the unlocked first look never races
    // the binding (run under the thread sanitizer to see it).
    constexpr int kObjects = 200;
    std::vector<GameObject*> objects;
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(NewGameObject("shared"));
    std::vector<ScriptingObject*> fromLoader(kObjects, nullptr);
    std::atomic<bool> go{false};
    std::thread loader([&] {
        ScriptingObject* thread = ScriptingThreadAttach();
        while (!go.load())
        {
        }
        for (int i = 0; i < kObjects; ++i)
            fromLoader[static_cast<size_t>(i)] = GetScriptingWrapper(objects[static_cast<size_t>(i)]);
        ScriptingThreadDetach(thread);
    });
    go.store(true);
    std::vector<ScriptingObject*> fromMain(kObjects, nullptr);
    for (int i = kObjects - 1; i >= 0; --i)
        fromMain[static_cast<size_t>(i)] = GetScriptingWrapper(objects[static_cast<size_t>(i)]);
    loader.join();
    for (int i = 0; i < kObjects; ++i)
    {
        ASSERT_NE(fromMain[static_cast<size_t>(i)], nullptr);
        EXPECT_EQ(fromMain[static_cast<size_t>(i)], fromLoader[static_cast<size_t>(i)]);
        EXPECT_EQ(objects[static_cast<size_t>(i)]->GetManagedWrapper(),
                  ToEngineScriptingObject(fromMain[static_cast<size_t>(i)]));
    }
}

TEST_F(ScriptBehaviourTest, ScriptClassesMapToTheEngineClassTheyStandFor)
{
    struct Case
    {
        ScriptingClass* klass;
        int classID;
    };
    const Case cases[] = {
        {VantaEngine::ScriptableObject::StaticClass(), kClassRiziBehaviour},
        {api_test::LifecycleScript::StaticClass(), kClassRiziBehaviour},
        {VantaEngine::RiziBehaviour::StaticClass(), kClassRiziBehaviour},
        {VantaEngine::Behaviour::StaticClass(), kClassBehaviour},
        {VantaEngine::Component::StaticClass(), kClassComponent},
        {VantaEngine::Object::StaticClass(), kClassObject},
        {api_test::PlainClass::StaticClass(), -1},
        {nullptr, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.klass ? ScriptingClassGetName(c.klass) : "null");
        EXPECT_EQ(ScriptingClassToClassID(c.klass), c.classID);
    }
    EXPECT_EQ(ScriptingClassToExactClassID(VantaEngine::Component::StaticClass()), kClassComponent);
    EXPECT_EQ(ScriptingClassToExactClassID(api_test::LifecycleScript::StaticClass()), -1);
    // The script side's texture stands for the graphics layer's texture class.
    ScriptingClass* texture = ScriptingFindClass("VantaEngine.dll", "VantaEngine", "Texture");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(ScriptingClassToExactClassID(texture), Texture::kClassID);
}

// What a script class stands for is kept per class: asked again, each class gives the
// answer of the first ask, and the answers follow the script registry leaving its slot
// and coming back, a new registry before and after it loads its common classes, and an
// engine class registered after the first ask under a script class's name.
TEST_F(ScriptBehaviourTest, KeptClassMappingsFollowTheRegistriesTheyComeFrom)
{
    struct Case
    {
        ScriptingClass* klass;
        int classID;
    };
    // Registered below (once per process).
    const int lateBefore = Object::CStringToClassID("LateEngineClass");
    const int late = lateBefore >= 0 ? lateBefore : kClassObject;
    const Case cases[] = {
        // Engine classes.
        {VantaEngine::Object::StaticClass(), kClassObject},
        {VantaEngine::Component::StaticClass(), kClassComponent},
        {VantaEngine::Behaviour::StaticClass(), kClassBehaviour},
        // Script components and scriptable objects, and classes deriving from them.
        {VantaEngine::RiziBehaviour::StaticClass(), kClassRiziBehaviour},
        {api_test::LifecycleScript::StaticClass(), kClassRiziBehaviour},
        {api_test::FastMover::StaticClass(), kClassRiziBehaviour},
        {VantaEngine::ScriptableObject::StaticClass(), kClassRiziBehaviour},
        {api_test::LifecycleAsset::StaticClass(), kClassRiziBehaviour},
        // A script class of an engine class that is not a component: the nearest
        // engine class above it.
        {api_test::LateEngineClass::StaticClass(), late},
        {api_test::LateEngineChild::StaticClass(), late},
        // Outside VantaEngine.Object.
        {api_test::PlainClass::StaticClass(), -1},
    };
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int round = 0; round < 2; ++round)
            for (const Case& c : cases)
                EXPECT_EQ(ScriptingClassToClassID(c.klass), c.classID) << ScriptingClassGetName(c.klass);
    };
    check("first asks");

    SetManagerInSlot(kScriptManagerSlot, nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(ScriptingClassToClassID(c.klass), -1) << "no registry: " << ScriptingClassGetName(c.klass);
    SetManagerInSlot(kScriptManagerSlot, m_Registry);
    check("registry back");
    // A new registry takes the slot: nothing maps before it has loaded its common
    // classes, everything as before once it has.
    auto* fresh = static_cast<RiziManager*>(Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_EQ(GetRiziManagerPtr(), fresh);
    for (const Case& c : cases)
        EXPECT_EQ(ScriptingClassToClassID(c.klass), -1) << "registry not loaded: " << ScriptingClassGetName(c.klass);
    fresh->SetAssemblyNames(kBehaviourAssemblies);
    fresh->PostLoad(0);
    check("new registry loaded");
    SetManagerInSlot(kScriptManagerSlot, m_Registry);
    DestroyObjectNow(fresh);
    check("first registry back");

    // An engine class of the script class's name, registered now (the process keeps
    // it: nothing else names it). A free id below the highest leaves the tables' sizes.
    if (lateBefore < 0)
    {
        int freeID = 1;
        while (freeID < Object::GetHighestRegisteredClassID() && Object::ClassIDToRecord(freeID))
            ++freeID;
        ASSERT_LT(freeID, Object::GetHighestRegisteredClassID());
        Object::RegisterClassRecord(freeID, kClassObject, "LateEngineClass", static_cast<int>(sizeof(Object)), nullptr,
                                    true);
    }
    const int lateID = Object::CStringToClassID("LateEngineClass");
    ASSERT_GT(lateID, 0);
    EXPECT_EQ(ScriptingClassToClassID(api_test::LateEngineClass::StaticClass()), lateID);
    EXPECT_EQ(ScriptingClassToClassID(api_test::LateEngineChild::StaticClass()), lateID);
    EXPECT_EQ(ScriptingClassToClassID(api_test::FastMover::StaticClass()), kClassRiziBehaviour);
}

TEST_F(ScriptBehaviourTest, MethodTableRefusesBadSignaturesOnceWithTheirTexts)
{
    vanta::test::LogCapture log;
    RiziBehaviour* behaviour = ActiveWithScript("signatures", ScriptClass<api_test::SignatureScript>());
    ASSERT_NE(behaviour, nullptr);
    CallList errors = log.Texts(kLogError);
    CallList expected = {
        "Script error (SignatureScript): Update() can not be a coroutine.",
        "Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\nThe message will be "
        "ignored.",
        "Script error: OnBecameVisible\nThe message may not have any parameters.\nThe message will be ignored.",
        "Script error: OnLevelWasLoaded\nThe message must have 0 or 1 parameters.\nThe message will be ignored.",
    };
    for (const std::string& text : expected)
        EXPECT_EQ(CountOf(errors, text), 1) << text;
    EXPECT_EQ(errors.size(), expected.size());
    EXPECT_FALSE(behaviour->GetMethod(kSlotUpdate));
    Frames(2);
    EXPECT_EQ(CountOf(ScriptCalls(), "SignatureScript.Update"), 0);

    // The accepted message is delivered with its argument.
    MessageData paused = MessageData::Bool(true);
    behaviour->GetGameObjectPtr()->BroadcastToComponents(kOnApplicationPause, paused);
    EXPECT_EQ(CountOf(ScriptCalls(), "SignatureScript.paused"), 1);
}

TEST_F(ScriptBehaviourTest, CallsByNameConvertTheirArgument)
{
    vanta::test::LogCapture log;
    RiziBehaviour* behaviour = ActiveWithScript("by name", ScriptClass<api_test::SignatureScript>());
    ASSERT_NE(behaviour, nullptr);
    ScriptingObject* exception = nullptr;
    ScriptCalls().clear();
    // An int reaches a float parameter converted; a string goes to a string parameter.
    behaviour->InvokeWithArgument(behaviour->FindMethod("TakesFloat"), objrt::Box(int32_t(3)).Raw(), &exception);
    EXPECT_EQ(exception, nullptr);
    behaviour->InvokeWithArgument(behaviour->FindMethod("TakesString"), System::String::NewUtf8("hi").Raw(),
                                  &exception);
    EXPECT_EQ(ScriptCalls(), (CallList{"SignatureScript.TakesFloat 3.000000", "SignatureScript.TakesString hi"}));
    // Without the argument the method requires, nothing is called and the error names the count.
    behaviour->InvokeWithArgument(behaviour->FindMethod("TakesFloat"), nullptr, &exception);
    EXPECT_EQ(log.CountMessages("Failed to call function TakesFloat of class SignatureScript\nCalling function "
                                "TakesFloat with no parameters but the function requires 1."),
              1);
    EXPECT_EQ(ScriptCalls().size(), 2u);
    // By name only methods without parameters are invoked.
    EXPECT_FALSE(behaviour->InvokeByName("TakesFloat"));
    EXPECT_FALSE(behaviour->InvokeByName("Missing"));
}

TEST_F(ScriptBehaviourTest, AbstractScriptClassGetsNoScriptObjectAndScriptsShareCaches)
{
    // An interface is abstract too and gets the same kind.
    struct Case
    {
        ScriptingClass* klass;
        const char* fullName;
    };
    const Case cases[] = {{ScriptClass<api_test::AbstractScript>(), "ApiTests.AbstractScript"},
                          {ScriptClass<api_test::IDamageable>(), "ApiTests.IDamageable"}};
    for (const Case& c : cases)
    {
        vanta::test::LogCapture log;
        RiziBehaviour* abstractBehaviour = ActiveWithScript("abstract", c.klass);
        ASSERT_NE(abstractBehaviour, nullptr);
        EXPECT_EQ(log.CountMessages(std::string("The class named '") + c.fullName +
                                    "' is abstract. The script class can't be abstract!"),
                  IsPlayModeActive() ? 1 : 0);
        EXPECT_EQ(abstractBehaviour->GetScriptKind(), kScriptKindAbstract) << c.fullName;
        EXPECT_EQ(abstractBehaviour->GetInstance(), nullptr);
    }

    RiziScript* first = NewScript(ScriptClass<api_test::LifecycleScript>(), 0);
    RiziScript* second = NewScript(ScriptClass<api_test::LifecycleScript>(), 0);
    ASSERT_EQ(first->GetCache(), second->GetCache());
    RiziScriptCache* cache = second->GetCache();
    EXPECT_EQ(cache->kind, kScriptKindBehaviour);
    DestroyObjectNow(first);
    m_Scripts.erase(m_Scripts.begin());
    EXPECT_EQ(second->GetCache(), cache);
    EXPECT_TRUE(cache->Method(kSlotUpdate));
    EXPECT_EQ(RiziScriptCacheStatusMessage(kScriptKindAbstract, ""),
              "The class named 'Unknown' is abstract. The script class can't be abstract!");
}

TEST_F(ScriptBehaviourTest, ScriptsAreFoundByClassByNameAndByFullName)
{
    RiziScript* lifecycle = NewScript(ScriptClass<api_test::LifecycleScript>(), 0);
    ASSERT_EQ(lifecycle->GetAssemblyName(), "api-tests.dll") << "the image's file name, its extension once";
    EXPECT_EQ(FindRiziScriptForClass(ScriptClass<api_test::LifecycleScript>()), lifecycle);
    EXPECT_EQ(FindRiziScriptForClass(nullptr), nullptr);
    EXPECT_EQ(FindRiziScriptByClassName("LifecycleScript"), lifecycle);

    struct Case
    {
        const char* className;
        const char* nameSpace;
        const char* assembly;
        bool found;
    };
    const Case cases[] = {
        {"LifecycleScript", "ApiTests", "api-tests.dll", true},
        // All three must be equal, in length and bytes.
        {"LifecycleScript", "ApiTests", "api-tests.dll.dll", false},
        {"LifecycleScript", "", "api-tests.dll", false},
        {"LifecycleScrip", "ApiTests", "api-tests.dll", false},
        {"lifecyclescript", "ApiTests", "api-tests.dll", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindRiziScriptByFullName(c.className, c.nameSpace, c.assembly) == lifecycle, c.found)
            << c.className << " " << c.nameSpace << " " << c.assembly;

    // A script that no longer exists is dropped from the registry's set on the way.
    InstanceID id = lifecycle->GetInstanceID();
    DestroyObjectNow(lifecycle);
    m_Scripts.clear();
    EXPECT_EQ(FindRiziScriptByFullName("LifecycleScript", "ApiTests", "api-tests.dll"), nullptr);
    EXPECT_EQ(m_Registry->GetScripts().count(PPtr<RiziScriptReference>::FromInstanceID(id)), 0u);
}

// Components added by class find their script through a remembered answer; a script
// made for a class whose image the registry does not list keeps that class (else
// each component added by it made another script, and every lookup walked them all).
TEST_F(ScriptBehaviourTest, AScriptMadeForAClassIsFoundForItUntilItIsGone)
{
    m_Registry->SetAssemblyNames({"VantaEngine.dll"});
    m_Registry->LoadAssemblies();
    ScriptingClass* klass = ScriptClass<api_test::LifecycleScript>();
    EXPECT_EQ(FindRiziScriptForClass(klass), nullptr);
    RiziScript* made = CreateRiziScriptForClass(klass);
    ASSERT_NE(made, nullptr);
    m_Scripts.push_back(made->GetInstanceID());
    EXPECT_EQ(made->GetClass(), klass);
    const size_t scripts = m_Registry->GetScripts().size();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FindRiziScriptForClass(klass), made);
    EXPECT_EQ(m_Registry->GetScripts().size(), scripts);

    // Gone: not answered from memory, and a new one is found in its place.
    DestroyObjectNow(made);
    m_Scripts.clear();
    EXPECT_EQ(FindRiziScriptForClass(klass), nullptr);
    RiziScript* again = CreateRiziScriptForClass(klass);
    ASSERT_NE(again, nullptr);
    m_Scripts.push_back(again->GetInstanceID());
    EXPECT_EQ(FindRiziScriptForClass(klass), again);
}

// Of several scripts of one class, the one found for it is the first in the registry's
// set, also after a script of the class has been found and another one joins the set
// before it.
using ScriptForClassOrderTest = ScriptBehaviourTest;

TEST_F(ScriptForClassOrderTest, TheFirstScriptOfTheClassInSetOrderIsFound)
{
    m_Registry->SetAssemblyNames({"VantaEngine.dll"});
    m_Registry->LoadAssemblies();
    ScriptingClass* klass = ScriptClass<api_test::LifecycleScript>();
    RiziScript* first = CreateRiziScriptForClass(klass);
    ASSERT_NE(first, nullptr);
    m_Scripts.push_back(first->GetInstanceID());
    EXPECT_EQ(FindRiziScriptForClass(klass), first);

    RiziScript* second = CreateRiziScriptForClass(klass);
    ASSERT_NE(second, nullptr);
    m_Scripts.push_back(second->GetInstanceID());
    RiziScript* expected = nullptr;
    for (const auto& entry : m_Registry->GetScripts())
        if (entry.GetInstanceID() == first->GetInstanceID() || entry.GetInstanceID() == second->GetInstanceID())
        {
            expected = entry.GetInstanceID() == first->GetInstanceID() ? first : second;
            break;
        }
    // Objects made later have lower ids here, so the second script comes first.
    ASSERT_EQ(expected, second);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(FindRiziScriptForClass(klass), second);

    // Gone: the next one in set order answers.
    DestroyObjectNow(second);
    m_Scripts.pop_back();
    EXPECT_EQ(FindRiziScriptForClass(klass), first);
}

TEST_F(ScriptBehaviourTest, UnloadAssetDeletesAssetsButNotSceneObjects)
{
    // Resources.UnloadAsset as script code calls it.
    auto unloadAsset = [](System::Object* asset) {
        VantaEngine::Resources::UnloadAsset(objrt::Ref<VantaEngine::Object>::FromRaw(asset));
    };
    unloadAsset(nullptr); // nothing for null

    auto* asset = static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(asset, nullptr);
    InstanceID assetID = asset->GetInstanceID();
    System::Object* assetWrapper = GetScriptingWrapper(asset);
    ASSERT_NE(assetWrapper, nullptr);
    unloadAsset(assetWrapper);
    EXPECT_EQ(Object::FindByInstanceID(assetID), nullptr);
    EXPECT_EQ(ScriptingObjectToEngineObject(assetWrapper, kClassObject), nullptr);

    // A scriptable object is an asset too.
    ScriptingObject* settings =
        CreateScriptableObjectFromType(ScriptingClassGetSystemType(ScriptClass<api_test::LifecycleAsset>()));
    ASSERT_NE(settings, nullptr);
    InstanceID settingsID = ScriptingObjectGetInstanceID(ToEngineScriptingObject(settings));
    unloadAsset(settings);
    EXPECT_EQ(Object::FindByInstanceID(settingsID), nullptr);

    GameObject* gameObject = NewGameObject("kept");
    RiziBehaviour* behaviour = AddScript(*gameObject, ScriptClass<api_test::LifecycleScript>());
    ASSERT_NE(behaviour, nullptr);
    vanta::test::LogCapture log;
    unloadAsset(GetScriptingWrapper(gameObject));
    unloadAsset(GetScriptingWrapper(gameObject->GetTransformComponent()));
    unloadAsset(behaviour->GetInstance());
    // Raised from script code: the message carries the script's stack.
    EXPECT_EQ(log.CountMessages("UnloadAsset can only unload assets, not game objects or components.\n"
                                "VantaEngine.Resources:UnloadAsset(Object)"),
              3);
    EXPECT_EQ(Object::FindByInstanceID(gameObject->GetInstanceID()), gameObject);
    EXPECT_EQ(gameObject->GetComponentCount(), 2);
}

TEST_F(ScriptBehaviourTest, DestroyingAScriptableObjectDisablesItFirst)
{
    ScriptingClass* assetClass = ScriptClass<api_test::LifecycleAsset>();
    auto makeAsset = [&]() {
        ScriptingObject* made = CreateScriptableObjectFromType(ScriptingClassGetSystemType(assetClass));
        return made ? ScriptingObjectToEngineObject<RiziBehaviour>(made) : nullptr;
    };
    // Without a script asset the script is not resolvable: the object destruction's
    // disable calls nothing, while destroying it disables it by its script's kind.
    RiziBehaviour* unscripted = makeAsset();
    ASSERT_NE(unscripted, nullptr);
    ScriptCalls().clear();
    EXPECT_TRUE(unscripted->DisableScriptableObject());
    EXPECT_TRUE(ScriptCalls().empty());
    EXPECT_EQ(unscripted->GetScriptKind(), kScriptKindScriptableObject);
    DestroyObjectImmediate(unscripted);
    EXPECT_EQ(ScriptCalls(),
              (CallList{"LifecycleAsset.OnDisable", "LifecycleAsset.OnDisableINTERNAL", "LifecycleAsset.OnDestroy"}));

    NewScript(assetClass, 0);
    RiziBehaviour* asset = makeAsset();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->GetScriptKind(), kScriptKindScriptableObject);
    ScriptCalls().clear();
    DestroyObjectImmediate(asset);
    EXPECT_EQ(ScriptCalls(),
              (CallList{"LifecycleAsset.OnDisable", "LifecycleAsset.OnDisableINTERNAL", "LifecycleAsset.OnDestroy"}));

    // An OnDisable that destroys the object ends the sequence: nothing more is called.
    RiziBehaviour* selfDestroying = makeAsset();
    ASSERT_NE(selfDestroying, nullptr);
    InstanceID id = selfDestroying->GetInstanceID();
    ScriptCalls().clear();
    api_test::LifecycleAsset::destroyInOnDisable = true;
    EXPECT_FALSE(selfDestroying->DisableScriptableObject());
    api_test::LifecycleAsset::destroyInOnDisable = false;
    EXPECT_EQ(ScriptCalls(), (CallList{"LifecycleAsset.OnDisable"}));
    EXPECT_EQ(Object::FindByInstanceID(id), nullptr);

    // A script component of kind 0 is not a scriptable object.
    RiziBehaviour* component = ActiveWithScript("component", ScriptClass<api_test::LifecycleScript>());
    ASSERT_NE(component, nullptr);
    ScriptCalls().clear();
    EXPECT_TRUE(component->DisableScriptableObject());
    EXPECT_TRUE(ScriptCalls().empty());
}

class ScriptCoroutineHandleStopTest : public ScriptBehaviourTest
{
};

// A coroutine's handle stops it through any behaviour: the owner's pending resumption then
// finds it detached and only drops its reference. Stopping the ended record again, while
// its handle keeps it, changes nothing.
TEST_F(ScriptCoroutineHandleStopTest, AHandleStoppedThroughAnotherBehaviourStops)
{
    RiziBehaviour* a = ActiveWithScript("a", ScriptClass<api_test::LoopingScript>());
    RiziBehaviour* b = ActiveWithScript("b", ScriptClass<api_test::LoopingScript>());
    ASSERT_TRUE(a && b);
    Frames(1);
    a->StopCoroutineByName("Start");
    b->StopCoroutineByName("Start");
    Frames(1);
    const int retiredBefore = GetRetiredCoroutineRecordCount();
    ScriptCalls().clear();
    auto* scriptA = static_cast<VantaEngine::RiziBehaviour*>(a->GetInstance());
    auto* scriptB = static_cast<VantaEngine::RiziBehaviour*>(b->GetInstance());
    objrt::Ref<VantaEngine::Coroutine> handle =
        scriptA->StartCoroutine(api_test::LoggingFlow("x", api_test::StepAction::None, 0, a));
    ASSERT_TRUE(handle);
    EXPECT_EQ(ScriptCalls(), (CallList{"x 1"}));

    vanta::test::LogCapture log;
    scriptB->StopCoroutine(handle);
    Frames(3);
    EXPECT_EQ(ScriptCalls(), (CallList{"x 1", kFrameMark, kFrameMark, kFrameMark}));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Coroutine continue failure"}));
    EXPECT_EQ(GetRetiredCoroutineRecordCount(), retiredBefore + 1);

    scriptA->StopCoroutine(handle);
    scriptB->StopCoroutine(handle);
    EXPECT_EQ(GetRetiredCoroutineRecordCount(), retiredBefore + 1);
    EXPECT_EQ(ScriptCalls().size(), 4u);
}

TEST_F(ScriptBehaviourTest, CoroutineCallsRefuseObjectsThatAreNotScriptComponents)
{
    RiziBehaviour* behaviour = ActiveWithScript("refusing", ScriptClass<api_test::LoopingScript>());
    ASSERT_NE(behaviour, nullptr);
    GameObject* plain = NewGameObject("plain");
    // A script holding a transform where it expects a behaviour calls the behaviour's
    // internal calls with the transform's wrapper.
    System::Object* wrapper = GetScriptingWrapper(plain->GetTransformComponent());
    static auto startCoroutine =
        OBJRT_ICALL(System::Object*(System::Object*, System::Object*),
                    "VantaEngine.RiziBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)");
    static auto stopCoroutine = OBJRT_ICALL(
        void(System::Object*, System::Object*),
        "VantaEngine.RiziBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)");
    auto* script = static_cast<VantaEngine::RiziBehaviour*>(behaviour->GetInstance());
    ScriptingObject* raised = RaisedObject([&] { script->StartCoroutine_Auto(nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ExceptionText(raised), "System.NullReferenceException: (null)");
    objrt::Ref<System::Collections::IEnumerator> routine = static_cast<api_test::LoopingScript*>(script)->Loop();
    raised = RaisedObject([&] { startCoroutine(wrapper, routine.Raw()); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ExceptionText(raised), "System.ArgumentException: Coroutines can only be started from a RiziBehaviour");
    raised = RaisedObject([&] { stopCoroutine(wrapper, routine.Raw()); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ExceptionText(raised), "System.ArgumentException: Coroutines can only be stopped on a RiziBehaviour");
}

// The coroutine calls convert their instance as a script component: a wrapper that names
// another kind of object by its id alone (as one read from a stream does) finds no
// object and raises the empty null reference; only an object the wrapper already holds
// gets as far as the refusal.
using CoroutineInstanceConversionTest = ScriptBehaviourTest;

TEST_F(CoroutineInstanceConversionTest, AWrapperNamingAnotherObjectByIdRaisesTheNullReference)
{
    RiziBehaviour* behaviour = ActiveWithScript("converting", ScriptClass<api_test::LoopingScript>());
    ASSERT_NE(behaviour, nullptr);
    GameObject* plain = NewGameObject("plain");
    System::Object* bound = GetScriptingWrapper(plain->GetTransformComponent());
    ASSERT_NE(bound, nullptr);
    objrt::Ref<System::Object> byId = objrt::Ref<System::Object>::FromRaw(
        reinterpret_cast<System::Object*>(ScriptingInstantiate(ScriptingObjectGetClass(bound))));
    ScriptingObjectSetInstanceID(byId.Raw(), plain->GetTransformComponent()->GetInstanceID());
    static auto startCoroutine =
        OBJRT_ICALL(System::Object*(System::Object*, System::Object*),
                    "VantaEngine.RiziBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)");
    static auto stopCoroutine = OBJRT_ICALL(
        void(System::Object*, System::Object*),
        "VantaEngine.RiziBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)");
    auto* script = static_cast<api_test::LoopingScript*>(behaviour->GetInstance());
    objrt::Ref<System::Collections::IEnumerator> routine = script->Loop();
    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {"start, by id", [&] { startCoroutine(byId.Raw(), routine.Raw()); }, "System.NullReferenceException: "},
        {"stop, by id", [&] { stopCoroutine(byId.Raw(), routine.Raw()); }, "System.NullReferenceException: "},
        {"start, held", [&] { startCoroutine(bound, routine.Raw()); },
         "System.ArgumentException: Coroutines can only be started from a RiziBehaviour"},
        {"stop, held", [&] { stopCoroutine(bound, routine.Raw()); },
         "System.ArgumentException: Coroutines can only be stopped on a RiziBehaviour"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptingObject* raised = RaisedObject(c.call);
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(ExceptionText(raised), c.text);
    }
}

TEST_F(ScriptBehaviourTest, PendingStartIsCancelledByDisableAndRunsOnceAfterALaterEnable)
{
    RiziBehaviour* behaviour = ActiveWithScript("late comer", ScriptClass<api_test::LifecycleScript>());
    ASSERT_NE(behaviour, nullptr);
    behaviour->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(ScriptCalls(), (CallList{"LifecycleScript.Awake", "LifecycleScript.OnEnable", "LifecycleScript.OnDisable",
                                    kFrameMark}));

    // Enabled during another behaviour's Update: Start at that frame's after-Update
    // pass, the first Update in the next frame.
    std::vector<std::string> nativeCalls;
    RecordingBehaviour* enabler = player_test::AddRecordingBehaviour(&nativeCalls, "enabler");
    m_GameObjects.push_back(enabler->GetGameObjectPtr()->GetInstanceID());
    enabler->onUpdate = [behaviour](RecordingBehaviour& self) {
        behaviour->SetEnabled(true);
        self.onUpdate = nullptr;
    };
    ScriptCalls().clear();
    Frames(2);
    CallList calls = ScriptCalls();
    EXPECT_EQ(CountOf(calls, "LifecycleScript.Start"), 1);
    EXPECT_LT(IndexOf(calls, "LifecycleScript.OnEnable"), IndexOf(calls, "LifecycleScript.Start"));
    EXPECT_LT(IndexOf(calls, "LifecycleScript.Start"), IndexOf(calls, kFrameMark));
    EXPECT_GT(IndexOf(calls, "LifecycleScript.Update"), IndexOf(calls, kFrameMark));
    EXPECT_EQ(CountOf(calls, "LifecycleScript.Awake"), 0);
}

TEST_F(ScriptBehaviourTest, MethodThatDestroysItsOwnBehaviourLeavesNothingBehind)
{
    // A method reached by name that destroys its game object and then returns an
    // enumerator or throws: the freed behaviour is never touched again, no coroutine
    // is started on it and the exception is logged once.
    vanta::test::LogCapture log;
    const int recordsBefore = GetLiveCoroutineRecordCount();
    for (const char* method : {"Eager", "Throws"})
    {
        SCOPED_TRACE(method);
        RiziBehaviour* behaviour = ActiveWithScript(method, ScriptClass<api_test::SelfDestroyingScript>());
        ASSERT_NE(behaviour, nullptr);
        const InstanceID id = behaviour->GetInstanceID();
        GameObject* gameObject = behaviour->GetGameObjectPtr();
        ScriptCalls().clear();
        EXPECT_TRUE(SendMessageToGameObject(*gameObject, method, nullptr, 0));
        EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
        EXPECT_EQ(ScriptCalls(), (CallList{std::string("SelfDestroyingScript.") + method}));
        EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore);
        Frames(2);
        EXPECT_EQ(CountOf(ScriptCalls(), "SelfDestroyingScript.Idle resumed"), 0);
    }
    EXPECT_EQ(CountExceptionsContaining(log, "thrown after destroying its game object"), 1);

    // The pending Start: Start destroys the game object and returns an enumerator.
    RiziBehaviour* starter = ActiveWithScript("start destroys", ScriptClass<api_test::StartDestroysScript>());
    ASSERT_NE(starter, nullptr);
    const InstanceID starterID = starter->GetInstanceID();
    ScriptCalls().clear();
    Frames(2);
    EXPECT_EQ(Object::FindByInstanceID(starterID), nullptr);
    EXPECT_EQ(CountOf(ScriptCalls(), "StartDestroysScript.Start"), 1);
    EXPECT_EQ(CountOf(ScriptCalls(), "StartDestroysScript.Idle"), 0);
    EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore);
}

TEST_F(ScriptBehaviourTest, UpdateThatDestroysItsBehaviourAndThrowsIsLoggedOnceWithoutContext)
{
    // The update pass reaches the script's Update; the behaviour is freed inside the
    // call, so the exception is logged with the id taken before it (which now finds
    // nothing) and the freed behaviour is not read again.
    vanta::test::LogCapture log;
    RiziBehaviour* behaviour = ActiveWithScript("update destroys", ScriptClass<api_test::UpdateDestroysScript>());
    ASSERT_NE(behaviour, nullptr);
    const InstanceID id = behaviour->GetInstanceID();
    ScriptCalls().clear();
    Frames(3);
    EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
    EXPECT_EQ(CountOf(ScriptCalls(), "UpdateDestroysScript.Update"), 1);
    EXPECT_EQ(CountExceptionsContaining(log, "Update thrown after destroying its game object"), 1);
    for (const auto& message : log.Messages())
        if (message.mode & kLogScriptingException)
        {
            EXPECT_EQ(message.context, nullptr);
        }
}

TEST_F(ScriptBehaviourTest, UpdateExceptionsAreLoggedPerBehaviourAndAVirtualUpdateRunsTheOverride)
{
    // The update pass calls each script's Update itself: one that throws is logged
    // and the pass goes on with the next behaviour, frame after frame; an Update the
    // script class inherits as a virtual method runs the class's override.
    vanta::test::LogCapture log;
    RiziBehaviour* thrower = ActiveWithScript("thrower", ScriptClass<api_test::ThrowingUpdateScript>());
    ASSERT_NE(thrower, nullptr);
    ASSERT_NE(ActiveWithScript("next", ScriptClass<api_test::LifecycleScript>()), nullptr);
    ASSERT_NE(ActiveWithScript("virtual", ScriptClass<api_test::VirtualUpdateScript>()), nullptr);
    ASSERT_NE(ActiveWithScript("override", ScriptClass<api_test::OverridingUpdateScript>()), nullptr);
    Frames(1);
    const int before = CountExceptionsContaining(log, "Update throws every frame");
    ScriptCalls().clear();
    Frames(3);
    const CallList& calls = ScriptCalls();
    EXPECT_EQ(CountOf(calls, "ThrowingUpdateScript.Update"), 3);
    EXPECT_EQ(CountOf(calls, "LifecycleScript.Update"), 3);
    EXPECT_EQ(CountOf(calls, "VirtualUpdateScript.Update"), 3);
    EXPECT_EQ(CountOf(calls, "OverridingUpdateScript.Override"), 3);
    EXPECT_EQ(CountOf(calls, "OverridingUpdateScript.Update"), 0);
    EXPECT_EQ(CountExceptionsContaining(log, "Update throws every frame") - before, 3);
    // Each is logged with the behaviour that threw as its context.
    for (const auto& message : log.Messages())
        if ((message.mode & kLogScriptingException) && message.text.find("Update throws every frame") != std::string::npos)
        {
            EXPECT_EQ(message.context, static_cast<Object*>(thrower));
        }
}

TEST_F(ScriptBehaviourTest, StartedScriptsAreCalledFromTheUpdateListsInStepWithChangesDuringThePass)
{
    // Once started, a script component's update lists call its script object's methods
    // themselves. What another script does to it while the pass walks the list takes
    // effect at once, and the lists call the script object again once it is back.
    auto callsDirectly = [](RiziBehaviour& behaviour, BehaviourListNode& node) {
        return node.IsInList() &&
               node.list->SlotAt(static_cast<size_t>(node.index)).direct.target == behaviour.GetInstance();
    };
    struct Case
    {
        const char* name;
        std::function<void(RiziBehaviour&)> change;   // made by a script earlier in the pass
        const char* updateAfter;                       // the target's Update in the next frame, if any
        std::function<void(RiziBehaviour&)> undo;
    };
    const Case cases[] = {
        {"disabled", [](RiziBehaviour& b) { b.SetEnabled(false); }, nullptr,
         [](RiziBehaviour& b) { b.SetEnabled(true); }},
        {"game object deactivated", [](RiziBehaviour& b) { b.GetGameObjectPtr()->Deactivate(0); }, nullptr,
         [](RiziBehaviour& b) { b.GetGameObjectPtr()->Activate(); }},
        {"script class changed",
         [](RiziBehaviour& b) { b.AssignScriptClass(ScriptClass<api_test::EarlyScript>()); }, "EarlyScript.Update",
         nullptr},
        // As the object model does when it defers the deletion of the behaviour.
        {"script object let go", [](RiziBehaviour& b) { b.SetManagedWrapper(nullptr); }, nullptr, nullptr},
        {"destroyed", [](RiziBehaviour& b) { DestroyObjectImmediate(b.GetGameObjectPtr()); }, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RiziBehaviour* actor = ActiveWithScript("actor", ScriptClass<api_test::ActingUpdateScript>());
        RiziBehaviour* target = ActiveWithScript("target", ScriptClass<api_test::LifecycleScript>());
        ASSERT_NE(actor, nullptr);
        ASSERT_NE(target, nullptr);
        const InstanceID actorObject = actor->GetGameObjectPtr()->GetInstanceID();
        const InstanceID targetObject = target->GetGameObjectPtr()->GetInstanceID();
        const InstanceID targetID = target->GetInstanceID();
        // Until Start has run, the behaviour's own update runs (and starts it).
        EXPECT_FALSE(callsDirectly(*target, target->GetUpdateNode()));
        Frames(1);
        EXPECT_TRUE(callsDirectly(*actor, actor->GetUpdateNode()));
        EXPECT_TRUE(callsDirectly(*target, target->GetUpdateNode()));
        EXPECT_TRUE(callsDirectly(*target, target->GetFixedUpdateNode()));
        EXPECT_TRUE(callsDirectly(*target, target->GetLateUpdateNode()));

        api_test::ActingUpdateScript::action = [&] { c.change(*target); };
        ScriptCalls().clear();
        Frames(1);
        EXPECT_EQ(CountOf(ScriptCalls(), "ActingUpdateScript.Update"), 1);
        EXPECT_EQ(CountOf(ScriptCalls(), "LifecycleScript.Update"), 0);
        ScriptCalls().clear();
        Frames(1);
        EXPECT_EQ(CountOf(ScriptCalls(), "LifecycleScript.Update"), 0);
        if (c.updateAfter)
        {
            EXPECT_EQ(CountOf(ScriptCalls(), c.updateAfter), 1);
        }
        if (Object::FindByInstanceID(targetID) && target->GetInstance())
        {
            EXPECT_EQ(callsDirectly(*target, target->GetUpdateNode()), c.updateAfter != nullptr);
        }
        if (c.undo)
        {
            c.undo(*target);
            ScriptCalls().clear();
            Frames(1);
            EXPECT_EQ(CountOf(ScriptCalls(), "LifecycleScript.Update"), 1);
            EXPECT_TRUE(callsDirectly(*target, target->GetUpdateNode()));
            EXPECT_TRUE(callsDirectly(*target, target->GetLateUpdateNode()));
        }
        api_test::ActingUpdateScript::action = nullptr;
        for (InstanceID id : {actorObject, targetObject})
            if (Object* gameObject = Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
    }
}

TEST_F(ScriptBehaviourTest, UpdateCalledOutsideThePassesRunsOnlyOnAnActiveGameObject)
{
    // A behaviour the update lists do not hold (here: disabled) still runs Update when
    // called from elsewhere while its game object is active, and not once the game
    // object is inactive; the update passes skip it.
    RiziBehaviour* behaviour = ActiveWithScript("probe", ScriptClass<api_test::LifecycleScript>());
    ASSERT_NE(behaviour, nullptr);
    Frames(1);
    behaviour->SetEnabled(false);
    ASSERT_FALSE(behaviour->IsAddedToManager());
    ScriptCalls().clear();
    Frames(1);
    EXPECT_EQ(CountOf(ScriptCalls(), "LifecycleScript.Update"), 0);
    behaviour->Update();
    behaviour->LateUpdate();
    EXPECT_EQ(CountOf(ScriptCalls(), "LifecycleScript.Update"), 1);
    EXPECT_EQ(CountOf(ScriptCalls(), "LifecycleScript.LateUpdate"), 1);
    behaviour->GetGameObjectPtr()->Deactivate(0);
    ScriptCalls().clear();
    behaviour->Update();
    EXPECT_EQ(CountOf(ScriptCalls(), "LifecycleScript.Update"), 0);
}

TEST_F(ScriptBehaviourTest, DestroyWithoutDelayWhoseOnDisableDestroysAtOnce)
{
    // Destroy(gameObject, 0) disables the behaviours of the game object and of its
    // children first; an OnDisable that destroys the game object at once ends the walk
    // and nothing is queued for the object that is gone.
    for (bool destroyerOnChild : {false, true})
    {
        SCOPED_TRACE(destroyerOnChild ? "OnDisable on the child" : "OnDisable on the game object");
        GameObject* parent = NewGameObject("parent");
        GameObject* child = NewGameObject("child");
        child->GetTransformComponent()->SetParent(parent->GetTransformComponent());
        child->Activate();
        parent->Activate();
        GameObject& withDestroyer = destroyerOnChild ? *child : *parent;
        ASSERT_NE(AddScript(withDestroyer, ScriptClass<api_test::DisableDestroysScript>()), nullptr);
        ASSERT_NE(AddScript(withDestroyer, ScriptClass<api_test::LifecycleScript>()), nullptr);
        ASSERT_NE(AddScript(*child, ScriptClass<api_test::LifecycleScript>()), nullptr);
        const InstanceID parentID = parent->GetInstanceID();
        const InstanceID childID = child->GetInstanceID();
        Frames(1);
        const int queuedBefore = GetDelayedCallManager()->GetQueuedCallCount();
        ScriptCalls().clear();
        ScriptingDestroy(parentID, 0.0f);
        EXPECT_EQ(CountOf(ScriptCalls(), "DisableDestroysScript.OnDisable"), 1);
        EXPECT_EQ(Object::FindByInstanceID(childID), nullptr);
        if (destroyerOnChild)
        {
            // The parent lives until its delayed destruction.
            EXPECT_NE(Object::FindByInstanceID(parentID), nullptr);
            EXPECT_EQ(GetDelayedCallManager()->GetQueuedCallCount(), queuedBefore + 1);
        }
        else
        {
            EXPECT_EQ(Object::FindByInstanceID(parentID), nullptr);
            EXPECT_EQ(GetDelayedCallManager()->GetQueuedCallCount(), queuedBefore);
        }
        Frames(1);
        EXPECT_EQ(Object::FindByInstanceID(parentID), nullptr);
    }
}

TEST_F(ScriptBehaviourTest, ExceptionEndsACoroutineAndItsWaiterIsNeverResumed)
{
    vanta::test::LogCapture log;
    int recordsBefore = GetLiveCoroutineRecordCount();
    RiziBehaviour* behaviour = ActiveWithScript("failing", ScriptClass<api_test::FailingCoroutineScript>());
    ASSERT_NE(behaviour, nullptr);
    Frames(3);
    EXPECT_EQ(ScriptCalls(), (CallList{"FailingCoroutineScript.Start", "FailingCoroutineScript.Fails 1", kFrameMark,
                                    kFrameMark, kFrameMark}));
    EXPECT_EQ(CountExceptionsContaining(log, "coroutine failed on purpose"), 1);
    // The waiter is gone; only the failed one's record stays, for its script handle.
    EXPECT_EQ(GetLiveCoroutineRecordCount(), recordsBefore + 1);
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());
}

namespace
{
// Coroutine handles of stopped coroutines that nothing references afterwards.
[[gnu::noinline]] void StartAndStopHandleLoops(RiziBehaviour* behaviour, int count)
{
    auto* script = static_cast<api_test::LoopingScript*>(behaviour->GetInstance());
    for (int i = 0; i < count; ++i)
    {
        script->StartHandleLoop();
        script->StopHandleLoop();
    }
    script->m_Handle = nullptr;
}

[[gnu::noinline]] void ScrubStack()
{
    volatile char buffer[16384];
    for (auto& b : buffer)
        b = 0;
}
}

TEST_F(ScriptBehaviourTest, EndOfFrameFinalisersFreeTheRecordsOfDroppedCoroutineHandles)
{
    // The script runtime's end-of-frame service, as the scripting layer installs it for the player.
    GetPlayerLoopServices().runScriptFinalizers = &RunScriptFinalizers;
    RiziBehaviour* behaviour = ActiveWithScript("handles", ScriptClass<api_test::LoopingScript>());
    ASSERT_NE(behaviour, nullptr);
    behaviour->StopCoroutineByName("Start");
    int before = GetLiveCoroutineRecordCount();
    StartAndStopHandleLoops(behaviour, 50);
    EXPECT_EQ(GetLiveCoroutineRecordCount(), before + 50); // stopped, but held by their handles
    // Conservative scanning may keep a few handles alive by chance; most are finalised.
    for (int attempt = 0; attempt < 5 && GetLiveCoroutineRecordCount() > before + 25; ++attempt)
    {
        ScrubStack();
        objrt::gc::Collect();
        Frames(1);
    }
    EXPECT_LE(GetLiveCoroutineRecordCount(), before + 25);
}

TEST_F(ScriptBehaviourTest, ScriptFieldsAreStoredWithTheComponentAndReadIntoANewScriptObject)
{
    GameObject* target = NewGameObject("target");
    NewScript(ScriptClass<api_test::FieldsScript>(), 0);
    RiziBehaviour* source = ActiveWithScript("stored", ScriptClass<api_test::FieldsScript>());
    ASSERT_NE(source, nullptr);
    auto* fields = static_cast<api_test::FieldsScript*>(source->GetInstance());
    fields->level = 7;
    fields->title = System::String::NewUtf8("abc");
    fields->offset = VantaEngine::Vector3(1.0f, 2.0f, 3.0f);
    fields->target = static_cast<VantaEngine::Object*>(GetScriptingWrapper(target));
    std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*source);

    // A component read from its stored form makes its script object, then reads the fields into it.
    auto* read = static_cast<RiziBehaviour*>(
        Object::Produce(kClassRiziBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    serialize_test::ReadFromBytes(*read, bytes);
    auto* readFields = static_cast<api_test::FieldsScript*>(read->GetInstance());
    ASSERT_NE(readFields, nullptr);
    EXPECT_EQ(readFields->level, 7);
    EXPECT_EQ(objrt::ToUtf8(readFields->title), "abc");
    EXPECT_EQ(readFields->offset.y, 2.0f);
    EXPECT_EQ(readFields->target.Get(), fields->target.Get());
    EXPECT_EQ(serialize_test::WriteToBytes(*read), bytes);
    DestroyObjectNow(read);
}

TEST_F(ScriptBehaviourTest, CurveFieldsAreStoredThroughTheirNativeValue)
{
    // A curve is stored through the engine curve behind its `m_Ptr`, between the
    // numbers around it; read back, it is a curve of its own with the same keys.
    GameObject* gameObject = NewGameObject("natives");
    gameObject->Activate();
    RiziBehaviour* natives = AddScript(*gameObject, ScriptClass<api_test::NativeFieldsScript>());
    RiziBehaviour* numbers = AddScript(*gameObject, ScriptClass<api_test::TwoNumbersScript>());
    ASSERT_NE(natives, nullptr);
    ASSERT_NE(numbers, nullptr);
    auto* withNatives = static_cast<api_test::NativeFieldsScript*>(natives->GetInstance());
    withNatives->before = 11;
    withNatives->after = 22;
    objrt::Ref<objrt::Array<VantaEngine::Keyframe>> keys = objrt::Array<VantaEngine::Keyframe>::New(2);
    (*keys)[0] = VantaEngine::Keyframe{0.0f, 1.0f, 0.0f, 0.0f};
    (*keys)[1] = VantaEngine::Keyframe{2.0f, 5.0f, 0.0f, 0.0f};
    withNatives->curve = objrt::New<VantaEngine::AnimationCurve>(keys);
    auto* alone = static_cast<api_test::TwoNumbersScript*>(numbers->GetInstance());
    alone->before = 11;
    alone->after = 22;
    std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*natives);
    EXPECT_NE(bytes, serialize_test::WriteToBytes(*numbers));

    auto* read = static_cast<RiziBehaviour*>(
        Object::Produce(kClassRiziBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    read->AssignScriptClass(ScriptClass<api_test::NativeFieldsScript>());
    serialize_test::ReadFromBytes(*read, bytes);
    auto* readFields = static_cast<api_test::NativeFieldsScript*>(read->GetInstance());
    ASSERT_NE(readFields, nullptr);
    EXPECT_EQ(readFields->before, 11);
    EXPECT_EQ(readFields->after, 22);
    ASSERT_NE(readFields->curve.Get(), nullptr);
    EXPECT_NE(readFields->curve.Get(), withNatives->curve.Get());
    EXPECT_EQ(readFields->curve->get_length(), 2);
    EXPECT_EQ(readFields->curve->get_Item(1).m_Value, 5.0f);
    EXPECT_FLOAT_EQ(readFields->curve->Evaluate(2.0f), 5.0f);
    DestroyObjectNow(read);
}

TEST_F(ScriptBehaviourTest, AFieldHoldingASharedCurveIsReadIntoACurveOfItsOwn)
{
    // A curve field is read into the curve it holds, in place; when that curve is a
    // shared one (a default many objects start with), the field gets a new curve and the
    // shared one keeps its keys for its other holders.
    auto keysOf = [](std::initializer_list<std::pair<float, float>> points) {
        auto keys = objrt::Array<VantaEngine::Keyframe>::New(static_cast<int32_t>(points.size()));
        int32_t i = 0;
        for (auto [time, value] : points)
            (*keys)[i++] = VantaEngine::Keyframe{time, value, 0.0f, 0.0f};
        return keys;
    };
    GameObject* gameObject = NewGameObject("curves");
    gameObject->Activate();
    RiziBehaviour* source = AddScript(*gameObject, ScriptClass<api_test::NativeFieldsScript>());
    ASSERT_NE(source, nullptr);
    static_cast<api_test::NativeFieldsScript*>(source->GetInstance())->curve =
        objrt::New<VantaEngine::AnimationCurve>(keysOf({{0.0f, 2.0f}, {1.0f, 4.0f}, {2.0f, 8.0f}}));
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*source);

    objrt::Ref<VantaEngine::AnimationCurve> shared =
        VantaEngine::AnimationCurve::NewShared(keysOf({{0.0f, 0.0f}, {1.0f, 1.0f}}));
    objrt::Ref<VantaEngine::AnimationCurve> own =
        objrt::New<VantaEngine::AnimationCurve>(keysOf({{0.0f, 0.0f}, {1.0f, 1.0f}}));
    ASSERT_TRUE(ScriptingCurveIsShared(shared->m_Ptr));
    EXPECT_FALSE(ScriptingCurveIsShared(own->m_Ptr));
    struct Case
    {
        const char* holding;
        objrt::Ref<VantaEngine::AnimationCurve> curve;
        bool keepsTheObject;
    } cases[] = {{"a shared curve", shared, false}, {"a curve of its own", own, true}, {"no curve", nullptr, false}};
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.holding);
        auto* read = static_cast<RiziBehaviour*>(
            Object::Produce(kClassRiziBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
        read->AssignScriptClass(ScriptClass<api_test::NativeFieldsScript>());
        auto* fields = static_cast<api_test::NativeFieldsScript*>(read->GetInstance());
        ASSERT_NE(fields, nullptr);
        fields->curve = c.curve;
        serialize_test::ReadFromBytes(*read, bytes);
        ASSERT_TRUE(fields->curve);
        EXPECT_EQ(fields->curve.Get() == c.curve.Get(), c.keepsTheObject);
        EXPECT_FALSE(ScriptingCurveIsShared(fields->curve->m_Ptr));
        EXPECT_EQ(fields->curve->get_length(), 3);
        EXPECT_EQ(fields->curve->Evaluate(2.0f), 8.0f);
        DestroyObjectNow(read);
    }
    EXPECT_EQ(shared->get_length(), 2);
    EXPECT_EQ(shared->get_Item(1).m_Value, 1.0f);
    EXPECT_EQ(shared->Evaluate(1.0f), 1.0f);
    EXPECT_TRUE(ScriptingCurveIsShared(shared->m_Ptr));
    // Freed with its script object: the engine curve is no longer a shared one.
    void* engineCurve = shared->m_Ptr;
    shared->Finalize();
    EXPECT_EQ(shared->m_Ptr, nullptr);
    EXPECT_FALSE(ScriptingCurveIsShared(engineCurve));
}

TEST_F(ScriptBehaviourTest, ACurveMadeInTheSlotOfAFinalisedOneHasOnlyItsOwnKeys)
{
    // Curves' engine halves are reused once their script objects are finalised: a new
    // curve has its own keys, never the last user's, whether that one's storage was kept
    // (a few keys) or let go (many).
    objrt::Ref<objrt::Array<VantaEngine::Keyframe>> keys = objrt::Array<VantaEngine::Keyframe>::New(3);
    (*keys)[0] = VantaEngine::Keyframe{0.0f, 1.0f, 0.0f, 0.0f};
    (*keys)[1] = VantaEngine::Keyframe{1.0f, 3.0f, 0.0f, 0.0f};
    (*keys)[2] = VantaEngine::Keyframe{2.0f, 5.0f, 0.0f, 0.0f};
    objrt::Ref<objrt::Array<VantaEngine::Keyframe>> many = objrt::Array<VantaEngine::Keyframe>::New(40);
    for (int k = 0; k < 40; ++k)
        (*many)[k] = VantaEngine::Keyframe{static_cast<float>(k), 1.0f, 0.0f, 0.0f};
    std::vector<objrt::Handle<VantaEngine::AnimationCurve>> held;
    for (int round = 0; round < 300; ++round)
    {
        objrt::Ref<VantaEngine::AnimationCurve> used = objrt::New<VantaEngine::AnimationCurve>(round % 2 ? many : keys);
        EXPECT_EQ(used->get_length(), round % 2 ? 40 : 3);
        used->Finalize();
        objrt::Ref<VantaEngine::AnimationCurve> empty = objrt::New<VantaEngine::AnimationCurve>();
        ASSERT_EQ(empty->get_length(), 0) << "round " << round;
        EXPECT_EQ(empty->Evaluate(1.0f), 0.0f);
        held.emplace_back(empty);
    }
    for (auto& h : held)
    {
        EXPECT_EQ(h.Target()->get_length(), 0);
        h.Target()->Finalize();
    }
}

TEST_F(LoadedScriptBehaviourTest, AnObjectReadEarlyForAScriptFieldIsNotReadAgainWithItsFile)
{
    // The component comes before its game object in the file: its reference field
    // reads the game object at once, and reading the whole file must then take that
    // object instead of making a second one under the same id.
    serialized::FieldWriter fields;
    fields.Int32(1);
    fields.String("");
    for (float value : {0.0f, 0.0f, 0.0f})
        fields.Float(value);
    fields.PPtr(0, 3); // target: the game object
    vanta::test::TempDir dir;
    std::string path = WriteContentFile(dir / "mainData", "FieldsScript", fields.Bytes());
    PersistentManager& persistent = GetPersistentManager();
    ASSERT_NE(ResolveObjectPPtr(persistent.InstanceIDForPathAndLocalID(path, 1)), nullptr);
    const int32_t pathIDs[] = {2, 5, 3, 4};
    InstanceID ids[4] = {};
    std::thread loader([&] {
        ScriptingObject* thread = ScriptingThreadAttach();
        persistent.LoadFileCompletelyThreaded(path, pathIDs, ids, 4, false, nullptr);
        ScriptingThreadDetach(thread);
    });
    loader.join();
    persistent.IntegrateAllThreadedObjects();
    auto* behaviour = dynamic_cast<RiziBehaviour*>(Object::FindByInstanceID(ids[1]));
    auto* gameObject = dynamic_cast<GameObject*>(Object::FindByInstanceID(ids[2]));
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(gameObject, nullptr);
    m_GameObjects.push_back(gameObject->GetInstanceID());
    auto* script = static_cast<api_test::FieldsScript*>(behaviour->GetInstance());
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script->target.Get(), nullptr);
    // The wrapper in the field stands for the game object that was registered.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(ToEngineScriptingObject(script->target.Get())), gameObject);
    EXPECT_EQ(gameObject->GetManagedWrapper(), ToEngineScriptingObject(script->target.Get()));
}

TEST_F(LoadedScriptBehaviourTest, AScriptRefusedOnTheLoadingThreadIsNamedWithoutLoadingOnTheMainThreadsPath)
{
    // The message about a script class that cannot have instances names the script
    // read with the component; it does not resolve the script reference, which on the
    // loading thread would register objects there, outside the integration.
    vanta::test::TempDir dir;
    std::string path = WriteContentFile(dir / "mainData", "AbstractScript");
    PersistentManager& persistent = GetPersistentManager();
    vanta::test::LogCapture log;
    ASSERT_NE(ResolveObjectPPtr(persistent.InstanceIDForPathAndLocalID(path, 1)), nullptr);
    const int32_t pathIDs[] = {2, 5};
    InstanceID ids[2] = {};
    std::thread loader([&] {
        ScriptingObject* thread = ScriptingThreadAttach();
        persistent.LoadFileCompletelyThreaded(path, pathIDs, ids, 2, false, nullptr);
        ScriptingThreadDetach(thread);
    });
    loader.join();
    // Nothing of the file is registered before the main thread integrates it.
    EXPECT_EQ(Object::FindByInstanceID(ids[0]), nullptr);
    EXPECT_EQ(Object::FindByInstanceID(ids[1]), nullptr);
    persistent.IntegrateAllThreadedObjects();
    auto* behaviour = dynamic_cast<RiziBehaviour*>(Object::FindByInstanceID(ids[1]));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(log.CountMessages("The class named 'ApiTests.AbstractScript' is abstract. The script class can't be "
                                "abstract!"),
              IsPlayModeActive() ? 1 : 0);
    if (GameObject* gameObject = behaviour->GetGameObjectPtr())
        m_GameObjects.push_back(gameObject->GetInstanceID());
    else
        DestroyObjectNow(behaviour);
    m_Scripts.push_back(ids[0]);
}

TEST_F(LoadedScriptBehaviourTest, ReferencesBackToAComponentBeingReadNeverReadItAgain)
{
    // Read on a loading thread, as levels are: a script field naming the component
    // itself gets the component's own script object; a script reference naming the
    // component itself names no script. Reading the component again would never end.
    struct Case
    {
        const char* what;
        bool fieldNamesItself;
    };
    for (const Case& c : {Case{"a script field names the component", true},
                          Case{"the script reference names the component", false}})
    {
        SCOPED_TRACE(c.what);
        vanta::test::TempDir dir;
        std::string path = c.fieldNamesItself ? WriteSelfReferencingFile(dir / "mainData")
                                              : WriteContentFile(dir / "mainData", "LifecycleScript", {}, 5);
        PersistentManager& persistent = GetPersistentManager();
        vanta::test::LogCapture log;
        ASSERT_NE(ResolveObjectPPtr(persistent.InstanceIDForPathAndLocalID(path, 1)), nullptr);
        InstanceID behaviourID = persistent.InstanceIDForPathAndLocalID(path, 5);
        std::thread loader([&] {
            ScriptingObject* thread = ScriptingThreadAttach();
            persistent.LoadObjectsThreaded(&behaviourID, 1, nullptr);
            ScriptingThreadDetach(thread);
        });
        loader.join();
        persistent.IntegrateAllThreadedObjects();
        auto* behaviour = dynamic_cast<RiziBehaviour*>(Object::FindByInstanceID(behaviourID));
        ASSERT_NE(behaviour, nullptr);
        if (c.fieldNamesItself)
        {
            auto* fields = static_cast<api_test::FieldsScript*>(behaviour->GetInstance());
            ASSERT_NE(fields, nullptr);
            EXPECT_EQ(fields->level, 7);
            EXPECT_EQ(fields->target.Get(), static_cast<System::Object*>(fields));
        }
        else
            EXPECT_EQ(behaviour->GetInstance(), nullptr);
        if (GameObject* gameObject = behaviour->GetGameObjectPtr())
            DestroyObjectImmediate(gameObject);
        else
            DestroyObjectNow(behaviour);
        if (Object* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        persistent.UnloadStream(path);
    }
}

namespace
{
class ScriptTextAssetTest : public ScriptBehaviourTest
{
};

TEST_F(ScriptTextAssetTest, ToStringIsTheText)
{
    auto* asset = static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(asset, nullptr);
    asset->SetScript("line one\nline two");
    auto wrapper = objrt::Ref<VantaEngine::TextAsset>::FromRaw(GetScriptingWrapper(asset));
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(objrt::ToUtf8(wrapper->ToString()), "line one\nline two");
    EXPECT_EQ(objrt::ToUtf8(wrapper->ToString()), objrt::ToUtf8(wrapper->get_text()));
    // Through the base class's virtual operation as well.
    objrt::Ref<System::Object> asObject = wrapper;
    EXPECT_EQ(objrt::ToUtf8(asObject->ToString()), "line one\nline two");
    DestroyObjectNow(asset);
}

class ScriptTextAssetZeroTest : public ScriptBehaviourTest
{
};

// The text is read as a zero-terminated string; the bytes are the whole contents.
TEST_F(ScriptTextAssetZeroTest, TextEndsAtTheFirstZeroByteAndBytesKeepThemAll)
{
    struct Case
    {
        std::string contents;
        std::string text;
    };
    const Case cases[] = {
        {std::string("ab\0cd", 5), "ab"},
        {std::string("\0ab", 3), ""},
        {std::string("ab\0", 3), "ab"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        auto* asset =
            static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(asset, nullptr);
        asset->SetScript(c.contents);
        auto wrapper = objrt::Ref<VantaEngine::TextAsset>::FromRaw(GetScriptingWrapper(asset));
        ASSERT_TRUE(wrapper);
        EXPECT_EQ(objrt::ToUtf8(wrapper->get_text()), c.text);
        EXPECT_EQ(objrt::ToUtf8(wrapper->ToString()), c.text);
        auto bytes = wrapper->get_bytes();
        ASSERT_TRUE(bytes);
        std::string read;
        for (int32_t i = 0; i < bytes->Length(); ++i)
            read.push_back(static_cast<char>((*bytes)[i]));
        EXPECT_EQ(read, c.contents);
        DestroyObjectNow(asset);
    }
}
} // namespace
