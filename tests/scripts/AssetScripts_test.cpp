// Script code meeting the asset layer: coroutines that yield an asynchronous
// operation of the preload queue, the release of the native operation by its script
// object, and script fields keeping run-time assets alive when unused assets are
// unloaded. Script classes live in the image "asset-script-tests.dll".
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "api/services/Application.h"
#include "api/VantaObject.h"
#include "objrt/coro.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "objrt/object.h"
#include "objrt/reflection.h"
#include "objrt/type.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/assets/UnloadUnusedAssets.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/player/UserAuthorization.h"
#include "runtime/scripting/Coroutine.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "runtime/serialize/ObjectCopy.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace asset_scripts
{
// The shared record of what happened, in order: the scripts add "start" and "resumed", the
// operation adds "integrated", and the tests compare the whole list. It has no lock, so entries
// may come from the main thread only. It outlives a single test, which is why SetUp empties it.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Start waits for the operation in m_Operation.
class WaitForOperationScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(WaitForOperationScript, VantaEngine::RiziBehaviour)

public:
    // Left null until a test assigns it. Start reads it when it runs, so the assignment has to
    // come before the first frame after the component is added.
    objrt::Ref<System::Object> m_Operation;
    // Runs in two parts. The part up to the yield runs when the component starts. The rest runs
    // when the operation completes, or on the next frame when the yield is refused because another
    // coroutine already waits for the same operation.
    objrt::Coro Start()
    {
        Calls().push_back("start");
        co_yield m_Operation;
        Calls().push_back("resumed");
    }
};

// Holds an engine object's script wrapper in a field.
class HolderScript : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HolderScript, VantaEngine::RiziBehaviour)

public:
    // A registered script field, so a reference stored here counts when unused assets are unloaded
    // and is carried along by a copy of the component's state.
    objrt::Ref<VantaEngine::Object> m_Held;
};
} // namespace asset_scripts

using namespace objrt::attrs;
OBJRT_REGISTER(asset_scripts::WaitForOperationScript, "AssetTests", "WaitForOperationScript")
{
    using T = asset_scripts::WaitForOperationScript;
    c.Field("m_Operation", &T::m_Operation, Public);
    // The registered name is how the method is found at run time: StopCoroutineByName("Start")
    // depends on this exact string. The registered access is private although the C++ member is
    // public.
    c.Method("Start", &T::Start, Private);
}
OBJRT_REGISTER(asset_scripts::HolderScript, "AssetTests", "HolderScript")
{
    using T = asset_scripts::HolderScript;
    c.Field("m_Held", &T::m_Held, Public);
}

namespace
{
using asset_scripts::Calls;

// Given to the script registry in SetUp before its PostLoad. The script classes of these tests
// belong to the second image.
const std::vector<std::string> kAssemblies = {"VantaEngine.dll", "asset-script-tests.dll"};

// Performed on the loading thread, finished on the main thread.
class IntegratingOperation : public PreloadManagerOperation
{
public:
    // The flag belongs to the caller and has to outlive the operation, because the destructor
    // writes to it.
    explicit IntegratingOperation(bool* deleted = nullptr) : m_Deleted(deleted) {}
    ~IntegratingOperation() override
    {
        // Lets a test see that the last reference is gone without touching the freed operation.
        if (m_Deleted)
            *m_Deleted = true;
    }
    // Nothing to do on the loading thread. It must stay free of calls to Calls(), which is not
    // locked.
    void Perform() override {}
    void IntegrateMainThread() override
    {
        // Recorded before MarkDone, so that "integrated" stands ahead of the "resumed" of a
        // coroutine that was waiting for completion.
        Calls().push_back("integrated");
        MarkDone();
    }
    bool HasIntegrateMainThread() const override { return true; }

private:
    bool* m_Deleted;
};

// A running player with a script registry and a preload queue that is driven by the player's
// frames. The tests build components and operations with the helpers below, then step frames and
// read Calls(). TearDown removes the game objects first, while the registry their scripts came
// from still exists, then the queue, the registry and finally the player.
class AssetScriptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddClassRegistration(&RegisterAssetClasses);
        // The user authorization test needs these bindings as well: they connect the user's answer
        // to the waiting operation.
        InstallAssetLoadingBindings();
        m_Player = std::make_unique<player_test::PlayerFixture>();
        // Hooks the queue into the player loop, so that each Frame() gives loaded operations their
        // turn on the main thread. Without it FramesUntil would run to its limit.
        GetPlayerLoopServices().preloadQueueUpdate = &UpdatePreloadQueue;
        Calls().clear();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The image names have to be in place before PostLoad, and both before a test asks for a
        // script class.
        m_Registry->SetAssemblyNames(kAssemblies);
        m_Registry->PostLoad(0);
    }
    void TearDown() override
    {
        // Looked up by ID because a test or a level load may have destroyed the object already. A
        // missing one is skipped, where a stored pointer would dangle.
        for (InstanceID id : m_GameObjects)
            if (Object* gameObject = Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
        DestroyPreloadQueue();
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }

    // Makes a game object with a transform, notes it for TearDown, activates it and then adds the
    // script component. Start has not run when this returns, which leaves the caller time to fill
    // the script's fields before the next frame. The result is null if no script component was
    // added, so callers assert on it.
    RiziBehaviour* ActiveWithScript(const char* name, ScriptingClass* klass)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        gameObject->Activate();
        std::string error;
        Component* added = AddComponentWithRequirements(*gameObject, kClassRiziBehaviour,
                                                        reinterpret_cast<ScriptingClassPtr>(klass), &error);
        EXPECT_EQ(error, "");
        // The cast also turns a failed add (null) into a null result.
        return dynamic_cast<RiziBehaviour*>(added);
    }
    // A script VantaEngine.AsyncOperation owning the operation's creation reference.
    static ScriptingObject* Wrap(AsyncOperation* operation)
    {
        ScriptingClass* klass = GetRiziManagerPtr()->GetCommonClasses().asyncOperation;
        ScriptingObject* wrapper = ScriptingInstantiate(klass);
        // The native pointer is the first thing after the object header, the place the script
        // class reads as m_Ptr. No reference is taken here: a new operation has a count of 1 and
        // that one now belongs to the wrapper. The caller must not release it separately.
        std::memcpy(reinterpret_cast<char*>(wrapper) + objrt::kObjectHeaderSize, &operation, sizeof(operation));
        return wrapper;
    }
    static void InternalDestroy(ScriptingObject* wrapper)
    {
        // Looked up by its full name on the first call and kept for later ones. The call drops the
        // wrapper's reference and leaves the wrapper without an operation, so a second call on the
        // same wrapper raises.
        static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.AsyncOperation::InternalDestroy()");
        call(wrapper);
    }
    // Frames with real time between them, for the loading thread.
    void FramesUntil(const std::function<bool()>& done, int limit = 3000)
    {
        // The condition is tested before each frame, so nothing runs if it already holds. With the
        // default limit this waits at least 3000 x 1 ms, about three seconds, and then returns
        // without reporting anything. The expectations after the call have to catch a condition
        // that was never met.
        for (int i = 0; i < limit && !done(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            m_Player->Frame();
        }
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    // IDs of the objects TearDown destroys. Objects made by ActiveWithScript are added there; a
    // test adds the others itself.
    std::vector<InstanceID> m_GameObjects;
};

// Follows one operation from the yield to its deletion, checking the order of events, the number
// of resumes and who holds the last reference.
TEST_F(AssetScriptsTest, ACoroutineYieldingAnOperationResumesOnceAfterIt)
{
    bool deleted = false;
    auto* operation = new IntegratingOperation(&deleted);
    objrt::Ref<System::Object> wrapper = objrt::Ref<System::Object>::FromRaw(Wrap(operation));
    RiziBehaviour* behaviour =
        ActiveWithScript("waiter", asset_scripts::WaitForOperationScript::StaticClass());
    ASSERT_NE(behaviour, nullptr);
    static_cast<asset_scripts::WaitForOperationScript*>(behaviour->GetInstance())->m_Operation = wrapper;
    m_Player->Frame(); // Start runs and yields the operation
    ASSERT_EQ(Calls(), std::vector<std::string>{"start"});
    // Queued only once the coroutine is waiting, so the expected order is fixed: "start" is
    // already recorded, then "integrated", then "resumed".
    GetPreloadQueue().Add(operation);
    // One entry exists already, so this waits for the two that completion brings.
    FramesUntil([] { return Calls().size() >= 3; });
    // Extra frames give a second resume the chance to show up as a fourth entry.
    for (int i = 0; i < 3; ++i)
        m_Player->Frame();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"start", "integrated", "resumed"}));
    // The script object's reference is the last one: releasing it deletes the operation.
    EXPECT_EQ(operation->GetRefCount(), 1);
    InternalDestroy(wrapper.Raw());
    EXPECT_TRUE(deleted);
    // Without an operation the release raises.
    ScriptingObject* raised = nullptr;
    try
    {
        // The call above already took the operation out of this wrapper.
        InternalDestroy(wrapper.Raw());
    }
    catch (const objrt::ManagedException& exception)
    {
        raised = exception.Object();
    }
    // Still null if the call returned normally.
    ASSERT_NE(raised, nullptr);
    EXPECT_NE(std::string(ScriptingClassGetName(ScriptingObjectGetClass(raised))).find("NullReference"),
              std::string::npos);
}

// Two scripts yield one operation. The first keeps the wait, the second is refused and goes on by
// itself, and then the waiting one is destroyed before the operation completes.
TEST_F(AssetScriptsTest, YieldedTwiceTheSecondCoroutineContinuesAndADeadBehaviourIsNotResumed)
{
    vanta::test::LogCapture log;
    auto* operation = new IntegratingOperation();
    objrt::Ref<System::Object> wrapper = objrt::Ref<System::Object>::FromRaw(Wrap(operation));
    RiziBehaviour* first = ActiveWithScript("first", asset_scripts::WaitForOperationScript::StaticClass());
    RiziBehaviour* second = ActiveWithScript("second", asset_scripts::WaitForOperationScript::StaticClass());
    ASSERT_TRUE(first && second);
    static_cast<asset_scripts::WaitForOperationScript*>(first->GetInstance())->m_Operation = wrapper;
    static_cast<asset_scripts::WaitForOperationScript*>(second->GetInstance())->m_Operation = wrapper;
    // Counted before either coroutine has started, so at the end a higher number would mean that a
    // record was left behind.
    int recordsBefore = GetLiveCoroutineRecordCount();
    m_Player->Frame(); // both start; the second yield is refused and continues next frame
    m_Player->Frame();
    // Both "start" entries come from the first frame. The single "resumed" is the second script
    // going on after its refused yield; the first is still waiting, as the operation has not been
    // queued yet.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"start", "start", "resumed"}));
    int refused = 0;
    // Each comparison adds 0 or 1, so the sum is the number of log messages with exactly this
    // text.
    for (const auto& message : log.Messages())
        refused += message.text == "This asynchronous operation is already being yielded from another coroutine. An "
                                   "asynchronous operation can only be yielded once.";
    EXPECT_EQ(refused, 1);

    // The waiting behaviour goes: the operation completes, the coroutine is released
    // without being resumed.
    DestroyObjectImmediate(first->GetGameObjectPtr());
    // Emptied after the destruction, so the list below shows only what completing the operation
    // causes.
    Calls().clear();
    GetPreloadQueue().Add(operation);
    // Done alone is not enough: the queue may still hold its reference. A count of 1 means that
    // only the wrapper's is left.
    FramesUntil([&] { return operation->IsDone() && operation->GetRefCount() == 1; });
    // One more frame, in which a coroutine resumed by mistake would add "resumed".
    m_Player->Frame();
    EXPECT_EQ(Calls(), std::vector<std::string>{"integrated"});
    EXPECT_EQ(operation->GetRefCount(), 1);
    EXPECT_LE(GetLiveCoroutineRecordCount(), recordsBefore);
    InternalDestroy(wrapper.Raw());
}

// Declared ahead of its definition because the layout copy test uses it first. It is kept out of
// line so that the wrapper pointer stays in a stack frame of its own.
[[gnu::noinline]] void Hold(RiziBehaviour* holder, InstanceID id);

// Adds nothing to the fixture; the tests get the same SetUp and TearDown under their own suite
// name. The other empty fixtures below do the same.
class CoroutineOperationStopTest : public AssetScriptsTest
{
};

// Stopping a coroutine that waits for an operation ends the wait at once: the
// operation's reference and callback are dropped, so completing it later resumes and
// reports nothing.
TEST_F(CoroutineOperationStopTest, StoppingAWaitingCoroutineDropsTheOperationAndItsCallback)
{
    // Three ways to stop the wait: 0 stops all coroutines of the behaviour, 1 stops this one by
    // name, 2 deactivates its game object. The trace tells which one failed.
    for (int stop = 0; stop < 3; ++stop)
    {
        SCOPED_TRACE(stop);
        // The rounds share one SetUp, so the list has to be emptied here for each of them.
        Calls().clear();
        vanta::test::LogCapture log;
        auto* operation = new IntegratingOperation();
        objrt::Ref<System::Object> wrapper = objrt::Ref<System::Object>::FromRaw(Wrap(operation));
        RiziBehaviour* behaviour = ActiveWithScript("waiter", asset_scripts::WaitForOperationScript::StaticClass());
        ASSERT_NE(behaviour, nullptr);
        static_cast<asset_scripts::WaitForOperationScript*>(behaviour->GetInstance())->m_Operation = wrapper;
        const int recordsBefore = GetLiveCoroutineRecordCount();
        m_Player->Frame(); // Start yields the operation
        ASSERT_EQ(Calls(), std::vector<std::string>{"start"});
        // One reference is the wrapper's, the other was taken by the waiting coroutine.
        EXPECT_EQ(operation->GetRefCount(), 2);
        if (stop == 0)
            behaviour->StopAllCoroutines();
        else if (stop == 1)
            behaviour->StopCoroutineByName("Start");
        else
            behaviour->GetGameObjectPtr()->Deactivate(0);
        // Checked with no frame in between: the stop itself has to drop the reference and the
        // callback.
        EXPECT_EQ(operation->GetRefCount(), 1);
        EXPECT_FALSE(operation->HasCoroutineCallback());
        EXPECT_LE(GetLiveCoroutineRecordCount(), recordsBefore);

        // The operation is still alive through its wrapper and is completed in the usual way,
        // which would reveal a callback that was left behind.
        GetPreloadQueue().Add(operation);
        FramesUntil([&] { return operation->IsDone() && operation->GetRefCount() == 1; });
        m_Player->Frame();
        // "integrated" shows that the operation did complete; the absence of "resumed" shows that
        // the stopped coroutine stayed stopped.
        EXPECT_EQ(Calls(), (std::vector<std::string>{"start", "integrated"}));
        for (const auto& message : log.Messages())
            EXPECT_NE(message.text, "Coroutine continue failure");
        InternalDestroy(wrapper.Raw());
    }
}

class UserAuthorizationReplyTest : public AssetScriptsTest
{
};

// The asset bindings installed at start-up let the user's answer complete the request's
// operation (its waiting coroutine resumes) and drop the request's reference.
TEST_F(UserAuthorizationReplyTest, TheAnswerCompletesAndReleasesTheOperation)
{
    bool deleted = false;
    // This operation is not put in the preload queue. The user's answer alone completes it, which
    // is why "integrated" is missing from the expected calls.
    auto* operation = new IntegratingOperation(&deleted);
    objrt::Ref<System::Object> wrapper = objrt::Ref<System::Object>::FromRaw(Wrap(operation));
    RiziBehaviour* behaviour = ActiveWithScript("waiter", asset_scripts::WaitForOperationScript::StaticClass());
    ASSERT_NE(behaviour, nullptr);
    static_cast<asset_scripts::WaitForOperationScript*>(behaviour->GetInstance())->m_Operation = wrapper;
    m_Player->Frame(); // Start yields the operation
    ASSERT_EQ(Calls(), std::vector<std::string>{"start"});
    operation->Retain(); // the request's reference
    UserAuthorizationState& state = GetUserAuthorizationState();
    ASSERT_TRUE(state.RegisterRequest(kUserAuthorizationWebCam, operation));
    // The count is 3 here: the wrapper's, the waiting coroutine's and the request's. The answer
    // drops the last two, which leaves 1 for the wrapper to release at the end.
    const int before = operation->GetRefCount();
    state.ReplyToRequest(true, false);
    EXPECT_FALSE(state.HasPendingOperation());
    // No frame has run since the answer, so the coroutine was resumed within ReplyToRequest
    // itself.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"start", "resumed"}));
    EXPECT_EQ(operation->GetRefCount(), before - 2) << "the request's and the coroutine's wait";
    InternalDestroy(wrapper.Raw());
    EXPECT_TRUE(deleted);
}

class ScriptLayoutCopyTest : public AssetScriptsTest
{
};

// Script components take their layout from their scripts: a copy between two of
// them is refused when the scripts' fields differ, and made when they match.
TEST_F(ScriptLayoutCopyTest, CopiesBetweenScriptsOfDifferentFieldsAreRefused)
{
    RiziBehaviour* holder = ActiveWithScript("holder", asset_scripts::HolderScript::StaticClass());
    RiziBehaviour* other = ActiveWithScript("other", asset_scripts::HolderScript::StaticClass());
    RiziBehaviour* waiter = ActiveWithScript("waiter", asset_scripts::WaitForOperationScript::StaticClass());
    ASSERT_TRUE(holder && other && waiter);
    Object* held = Object::Produce(21, 0, kMemBaseObject, kCreateObjectDefault);
    // The source needs a value in its field; otherwise the successful copy further down could not
    // be told from one that did nothing.
    Hold(holder, held->GetInstanceID());
    {
        vanta::test::LogCapture log;
        // Source first, destination second. One script has m_Held and the other m_Operation, so
        // the layouts differ: exactly one message is logged and the destination's field stays
        // null.
        CloneSerializedState(*holder, *waiter);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].text, "Source and Destination Types do not match");
        EXPECT_EQ(static_cast<asset_scripts::WaitForOperationScript*>(waiter->GetInstance())->m_Operation.Get(),
                  nullptr);
    }
    {
        vanta::test::LogCapture log;
        CloneSerializedState(*holder, *other);
        EXPECT_TRUE(log.Messages().empty());
        auto* copied = static_cast<asset_scripts::HolderScript*>(other->GetInstance());
        ASSERT_NE(copied->m_Held.Get(), nullptr);
        // The copied reference is compared by instance ID, which shows that it points at the same
        // engine object and not at a duplicate of it.
        EXPECT_EQ(ScriptingWrapperGetInstanceID(reinterpret_cast<const ScriptingObject*>(copied->m_Held.Get())),
                  held->GetInstanceID());
    }
    Hold(holder, 0);
    DestroyObjectNow(held);
}

// The collector also scans the stack: wrappers are made and handed over in frames of
// their own, which are overwritten before the pass.
[[gnu::noinline]] InstanceID MakeAssetWithWrapper()
{
    Object* asset = Object::Produce(21, 0, kMemBaseObject, kCreateObjectDefault);
    // Only the ID leaves this frame. A returned pointer could stay in the caller's frame and keep
    // the asset alive. The result is 0 if no wrapper was made.
    return GetScriptingWrapper(asset) ? asset->GetInstanceID() : 0;
}
[[gnu::noinline]] void Hold(RiziBehaviour* holder, InstanceID id)
{
    // An ID of 0 empties the field, which is how the tests let go of the object again.
    static_cast<asset_scripts::HolderScript*>(holder->GetInstance())->m_Held =
        objrt::Ref<VantaEngine::Object>::FromRaw(id ? ScriptingWrapperForInstanceID(id) : nullptr);
}
[[gnu::noinline]] void ClearStack()
{
    // 16384 bytes written over the stack area that the calls just before have used, so wrapper
    // pointers left there are gone. The array is volatile because the compiler could otherwise
    // drop writes that nobody reads.
    volatile char block[16384];
    for (size_t i = 0; i < sizeof(block); ++i)
        block[i] = 0;
}

// Unloads twice. The first pass takes the asset that nothing holds and keeps the one in the script
// field; the second, after the field is emptied, takes that one too. This shows that the field was
// what kept it.
TEST_F(AssetScriptsTest, AnAssetHeldByAScriptFieldSurvivesUnloading)
{
    vanta::test::LogCapture log;
    // Two run-time assets with script wrappers; one is held by a script component's field.
    const InstanceID heldID = MakeAssetWithWrapper();
    const InstanceID looseID = MakeAssetWithWrapper();
    ASSERT_TRUE(heldID && looseID);
    RiziBehaviour* holder = ActiveWithScript("holder", asset_scripts::HolderScript::StaticClass());
    ASSERT_NE(holder, nullptr);
    Hold(holder, heldID);
    // Has to come after Hold and directly before the pass, since Hold itself had the wrapper
    // pointer in its frame.
    ClearStack();
    UnloadUnusedAssets(true);
    EXPECT_NE(Object::FindByInstanceID(heldID), nullptr);
    EXPECT_EQ(Object::FindByInstanceID(looseID), nullptr);
    Hold(holder, 0);
    // Again needed: the field is empty now, but the stack may still contain the pointer from the
    // calls above.
    ClearStack();
    UnloadUnusedAssets(true);
    EXPECT_EQ(Object::FindByInstanceID(heldID), nullptr);
}

// The level of a data folder without build levels: level 0 is "mainData".
constexpr const char* kScriptLevelText = R"(version 9
engine "4.6.4p4"
object 1 GameObject
  int32 m_Component 1
  int32 first 4
  pptr second 0 2
  uint32 m_Layer 0
  string m_Name "LevelRoot"
  uint16 m_Tag 0
  bool m_IsActive 1
object 2 Transform
  pptr m_GameObject 0 1
  quaternion m_LocalRotation 0 0 0 1
  vector3 m_LocalPosition 0 0 0
  vector3 m_LocalScale 1 1 1
  int32 m_Children 0
  pptr m_Father 0 0
)";

// Loads a real level file through the script API and checks which objects survive: the one marked
// with DontDestroyOnLoad stays, the other goes, and the level's own root appears.
TEST_F(AssetScriptsTest, ScriptCallsLoadLevelsAndKeepObjects)
{
    vanta::test::TempDir dir;
    serialized::SerializedFileWriter writer;
    std::string error;
    // The text above is turned into a serialized file, so the load goes through the ordinary file
    // reading.
    ASSERT_TRUE(serialized::ParseContentText(kScriptLevelText, writer, error)) << error;
    ASSERT_TRUE(writer.WriteToFile(dir / "mainData"));
    SetDataFolderForLevelLoading(dir.Path());
    // This state is reached through a global accessor and would carry over between tests, so it is
    // reset here and again at the end.
    GetLoadedLevelState().Reset(-1);
    // Build settings without levels: level 0 is "mainData".
    Object* previousSettings = GetManagerInSlot(kBuildSettingsSlot);
    Object* settings = Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    settings->PostLoad(0);
    // Kept so that the end of the test can ask whether the settings object still exists before
    // destroying it.
    const InstanceID settingsID = settings->GetInstanceID();
    SetManagerInSlot(kBuildSettingsSlot, settings);

    GameObject* kept = objects_test::NewGameObjectWithTransform("kept");
    GameObject* dropped = objects_test::NewGameObjectWithTransform("dropped");
    // Both IDs are taken before the load: afterwards the pointer to the dropped object is no
    // longer valid.
    const InstanceID keptID = kept->GetInstanceID();
    const InstanceID droppedID = dropped->GetInstanceID();
    VantaEngine::Object::DontDestroyOnLoad(
        objrt::Ref<VantaEngine::Object>::FromRaw(reinterpret_cast<VantaEngine::Object*>(GetScriptingWrapper(kept))));
    ASSERT_EQ(GetLoadedLevelState().m_KeptObjects.Size(), 1u);

    {
        vanta::test::LogCapture log;
        // A level name that does not exist gives a null operation and one log message, with no
        // exception.
        EXPECT_EQ(VantaEngine::Application::LoadLevelAsync(System::String::NewUtf8("Nowhere")).Get(), nullptr);
        EXPECT_EQ(log.Messages().size(), 1u);
    }

    objrt::Ref<VantaEngine::AsyncOperation> operation =
        VantaEngine::Application::LoadLevelAsync(System::String::NewUtf8(""), 0, false, false);
    ASSERT_NE(operation.Get(), nullptr);
    // m_Ptr is the native operation. The script object in the variable above keeps it alive, so
    // the pointer can be polled until InternalDestroy is called.
    auto* native = static_cast<AsyncOperation*>(operation->m_Ptr);
    ASSERT_NE(native, nullptr);
    FramesUntil([native] { return native->IsDone(); });
    EXPECT_TRUE(native->IsDone());
    EXPECT_EQ(GetLoadedLevelState().m_LevelIndex, 0);
    EXPECT_NE(Object::FindByInstanceID(keptID), nullptr);
    EXPECT_EQ(Object::FindByInstanceID(droppedID), nullptr);
    GameObject* root = objects_test::FindGameObjectNamed("LevelRoot");
    ASSERT_NE(root, nullptr);
    // The loaded root and the kept object exist past the load and are left to TearDown. The
    // dropped one needs no entry, as the load destroyed it.
    m_GameObjects.push_back(root->GetInstanceID());
    m_GameObjects.push_back(keptID);
    InternalDestroy(reinterpret_cast<ScriptingObject*>(operation.Get()));
    GetLoadedLevelState().Reset(-1);
    SetDataFolderForLevelLoading("");
    // The earlier manager goes back into the slot before the temporary settings are destroyed, so
    // the slot does not point at a dead object.
    SetManagerInSlot(kBuildSettingsSlot, previousSettings);
    if (Object* left = Object::FindByInstanceID(settingsID))
        DestroyObjectNow(left);
}

// Fills a resource manager by hand with two entries under one path and one under a similar folder
// name, then checks the path and type rules of Load and LoadAll against it.
TEST_F(AssetScriptsTest, ResourcesLoadPicksTheFirstEntryOfTheTypeAndLoadAllWalksTheFolder)
{
    RiziBehaviour* scripted = ActiveWithScript("scripted", asset_scripts::HolderScript::StaticClass());
    ASSERT_NE(scripted, nullptr);
    GameObject* plain = objects_test::NewGameObjectWithTransform("plain");
    m_GameObjects.push_back(plain->GetInstanceID());
    GameObject* holderObject = scripted->GetGameObjectPtr();

    Object* previous = GetManagerInSlot(kResourceManagerSlot);
    auto* resources = static_cast<ResourceManager*>(
        Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    resources->m_Container.emplace("prefabs/dup", PPtr<Object>(plain));
    // The container accepts the same path twice and the order of insertion matters: the plain
    // object comes first and is the one a load by game object type returns.
    resources->m_Container.emplace("prefabs/dup", PPtr<Object>(holderObject));
    // Begins with the same letters as the folder "prefabs" but lies outside it. LoadAll on
    // "prefabs" must therefore give 2 entries, not 3.
    resources->m_Container.emplace("prefabsx/other", PPtr<Object>(plain));
    SetManagerInSlot(kResourceManagerSlot, resources);

    using VantaEngine::Resources;
    // Entries are stored in lower case and the requested path is lowered before the search, so
    // this finds "prefabs/dup".
    auto path = System::String::NewUtf8("Prefabs/Dup");
    objrt::Ref<VantaEngine::Object> byObject = Resources::Load(path, objrt::TypeOf<VantaEngine::GameObject>());
    ASSERT_NE(byObject.Get(), nullptr);
    EXPECT_EQ(ScriptingObjectGetInstanceID(ToEngineScriptingObject(byObject.Get())),
              plain->GetInstanceID());
    // The first game object has no such component: the second one's is taken.
    objrt::Ref<VantaEngine::Object> byScript = Resources::Load(path, objrt::TypeOf<asset_scripts::HolderScript>());
    ASSERT_NE(byScript.Get(), nullptr);
    // What comes back for a component type is the component itself, not the game object that the
    // entry names.
    EXPECT_EQ(ScriptingObjectGetInstanceID(ToEngineScriptingObject(byScript.Get())),
              scripted->GetInstanceID());
    // A null type raises before anything is looked up.
    try
    {
        Resources::Load(path, nullptr);
        // Reached only if the call returned normally.
        ADD_FAILURE() << "no exception";
    }
    catch (const objrt::ManagedException& e)
    {
        EXPECT_STREQ(e.what(), "System.NullReferenceException: (null)");
    }
    // The generic form lowers the path the same way.
    objrt::Ref<asset_scripts::HolderScript> typed =
        Resources::Load<asset_scripts::HolderScript>(System::String::NewUtf8("PREFABS/dup"));
    ASSERT_NE(typed.Get(), nullptr);
    // The very same script object, not merely another wrapper for the same component.
    EXPECT_EQ(typed.Get(), byScript.Get());
    // Extensions are not stripped: "prefabs/dup.prefab" is a different path from "prefabs/dup" and
    // finds nothing.
    EXPECT_EQ(Resources::Load(System::String::NewUtf8("prefabs/dup.prefab"), objrt::TypeOf<VantaEngine::GameObject>())
                  .Get(),
              nullptr);

    EXPECT_EQ(Resources::LoadAll(System::String::NewUtf8("prefabs"), objrt::TypeOf<VantaEngine::GameObject>())
                  ->Length(),
              2);
    EXPECT_EQ(Resources::LoadAll(System::String::NewUtf8(""), objrt::TypeOf<VantaEngine::GameObject>())->Length(), 3);
    // A slash at the end is accepted. Of the two entries in the folder only one has the script, so
    // the type filter leaves 1.
    EXPECT_EQ(Resources::LoadAll(System::String::NewUtf8("prefabs/"), objrt::TypeOf<asset_scripts::HolderScript>())
                  ->Length(),
              1);

    // The slot is restored first and the temporary manager destroyed after, so no lookup can reach
    // a destroyed manager. The later resource tests end the same way.
    SetManagerInSlot(kResourceManagerSlot, previous);
    DestroyObjectNow(resources);
}

// Two different answers to a name that cannot be served: an unknown one gives null, a refused one
// raises.
TEST_F(AssetScriptsTest, GetBuiltinResourceRefusesAnEmptyNameAndAnswersNullForAnUnknownOne)
{
    using VantaEngine::Resources;
    EXPECT_EQ(Resources::GetBuiltinResource(objrt::TypeOf<VantaEngine::GameObject>(), System::String::NewUtf8("nothing"))
                  .Get(),
              nullptr);
    ScriptingObject* raised = nullptr;
    try
    {
        Resources::GetBuiltinResource(objrt::TypeOf<VantaEngine::GameObject>(), System::String::NewUtf8(""));
    }
    catch (const objrt::ManagedException& exception)
    {
        raised = exception.Object();
    }
    ASSERT_NE(raised, nullptr);
    // Matches on part of the class name. ArgumentNullException does not contain this text, so it
    // would not pass for it.
    EXPECT_NE(std::string(ScriptingClassGetName(ScriptingObjectGetClass(raised))).find("ArgumentException"),
              std::string::npos);
}

class ResourceNullTypeTest : public AssetScriptsTest
{
};

TEST_F(ResourceNullTypeTest, LoadAllAndGetBuiltinResourceRaiseForANullTypeFirst)
{
    using VantaEngine::Resources;
    // Kept as callables so that one loop can expect the same exception from each. In the last two
    // the type is null while the names differ, so the outcome must not depend on the name.
    const std::function<void()> calls[] = {
        [] { Resources::LoadAll(System::String::NewUtf8("prefabs"), nullptr); },
        // Before the empty path is looked at.
        [] { Resources::GetBuiltinResource(nullptr, System::String::NewUtf8("")); },
        [] { Resources::GetBuiltinResource(nullptr, System::String::NewUtf8("nothing")); },
    };
    for (size_t i = 0; i < std::size(calls); ++i)
    {
        SCOPED_TRACE(i);
        try
        {
            calls[i]();
            ADD_FAILURE() << "no exception";
        }
        catch (const objrt::ManagedException& e)
        {
            // The text consists of the exception's class and its message, which is null here.
            EXPECT_STREQ(e.what(), "System.NullReferenceException: (null)");
        }
    }
}

class ResourceLoadAnyTypeTest : public AssetScriptsTest
{
};

// Load with a path alone takes the first entry of any class (a game object as itself),
// and is a script member like the typed form; so is the private internal call behind
// ScriptableObject.CreateInstance (type).
TEST_F(ResourceLoadAnyTypeTest, LoadWithAPathAloneTakesTheFirstEntryOfAnyClass)
{
    RiziBehaviour* scripted = ActiveWithScript("scripted", asset_scripts::HolderScript::StaticClass());
    ASSERT_NE(scripted, nullptr);
    GameObject* plain = objects_test::NewGameObjectWithTransform("plain");
    m_GameObjects.push_back(plain->GetInstanceID());
    GameObject* holderObject = scripted->GetGameObjectPtr();

    Object* previous = GetManagerInSlot(kResourceManagerSlot);
    auto* resources = static_cast<ResourceManager*>(
        Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The object with the script goes in first, so an untyped load of this path must give that
    // game object itself and not its script component.
    resources->m_Container.emplace("any/first", PPtr<Object>(holderObject));
    resources->m_Container.emplace("any/first", PPtr<Object>(plain));
    resources->m_Container.emplace("any/second", PPtr<Object>(plain));
    SetManagerInSlot(kResourceManagerSlot, resources);

    using VantaEngine::Resources;
    const struct
    {
        const char* path;
        // Null stands for a path that must find nothing. "any" is such a case: it is only the
        // folder part of stored paths and no entry of its own.
        Object* expected;
    } cases[] = {{"Any/First", holderObject}, {"any/second", plain}, {"any/third", nullptr}, {"any", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        objrt::Ref<VantaEngine::Object> loaded = Resources::Load(System::String::NewUtf8(c.path));
        if (!c.expected)
        {
            EXPECT_EQ(loaded.Get(), nullptr);
            continue;
        }
        ASSERT_NE(loaded.Get(), nullptr);
        EXPECT_EQ(ScriptingObjectGetInstanceID(ToEngineScriptingObject(loaded.Get())), c.expected->GetInstanceID());
        // All entries here are game objects, so the typed load has to return the identical script
        // object.
        EXPECT_EQ(loaded.Get(), Resources::Load(System::String::NewUtf8(c.path),
                                                objrt::TypeOf<VantaEngine::GameObject>())
                                    .Get());
    }

    // Searches static methods named "Load" with one parameter. The typed form takes two, so the
    // count separates them, and the string parameter checked below confirms that it is the form
    // taking a path.
    const objrt::MethodInfo* load =
        objrt::reflection::FindMethod(Resources::StaticClass(), "Load", 1, objrt::reflection::kStaticOnly);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->params[0].type.kind, objrt::ElementType::String);
    const objrt::MethodInfo* fromType = objrt::reflection::FindMethod(
        VantaEngine::ScriptableObject::StaticClass(), "CreateInstanceFromType", 1, objrt::reflection::kStaticOnly);
    ASSERT_NE(fromType, nullptr);
    // The attributes hold more than the access level, so the mask is applied before comparing.
    EXPECT_EQ(fromType->attrs & objrt::attrs::AccessMask, objrt::attrs::Private);

    SetManagerInSlot(kResourceManagerSlot, previous);
    DestroyObjectNow(resources);
}

// A resource request as the engine makes it (no constructor run, path and type filled
// in): its asset is what Resources.Load gives for the same path and type, read anew
// each time.
class ResourceRequestTest : public AssetScriptsTest
{
};

// Compares the request's asset with a direct load for several paths and types, through the C++
// getter and through reflection, then checks the null type and a request made by its constructor.
TEST_F(ResourceRequestTest, TheRequestsAssetLoadsWhatResourcesLoadLoads)
{
    GameObject* first = objects_test::NewGameObjectWithTransform("first");
    GameObject* second = objects_test::NewGameObjectWithTransform("second");
    m_GameObjects.push_back(first->GetInstanceID());
    m_GameObjects.push_back(second->GetInstanceID());
    Object* previous = GetManagerInSlot(kResourceManagerSlot);
    auto* resources = static_cast<ResourceManager*>(
        Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    resources->m_Container.emplace("units/hero", PPtr<Object>(first));
    resources->m_Container.emplace("units/other", PPtr<Object>(second));
    SetManagerInSlot(kResourceManagerSlot, resources);

    using VantaEngine::ResourceRequest;
    using VantaEngine::Resources;
    // NewRaw creates the object without running a constructor, so the path and type have to be set
    // by hand before the asset is read.
    auto* made = reinterpret_cast<ResourceRequest*>(ResourceRequest::StaticClass()->NewRaw());
    objrt::Ref<ResourceRequest> request = objrt::Ref<ResourceRequest>::FromRaw(made);
    EXPECT_TRUE(ResourceRequest::StaticClass()->IsSubclassOf(VantaEngine::AsyncOperation::StaticClass()));
    EXPECT_TRUE(ResourceRequest::StaticClass()->hasFinalizer);
    struct Case
    {
        const char* path;
        objrt::Ref<System::Type> type;
        // 0 means that nothing should be found.
        InstanceID expected;
    };
    // Besides the plain match, the cases cover a base type that accepts a game object, a missing
    // path, and a component type. For the last, "units/hero" asked for as a Transform gives the ID
    // of the first object's transform, not of the object.
    const Case cases[] = {
        {"Units/Hero", objrt::TypeOf<VantaEngine::GameObject>(), first->GetInstanceID()},
        {"units/other", objrt::TypeOf<VantaEngine::Object>(), second->GetInstanceID()},
        {"units/none", objrt::TypeOf<VantaEngine::GameObject>(), 0},
        {"units/hero", objrt::TypeOf<VantaEngine::Transform>(), reinterpret_cast<Object*>(first->GetTransformComponent())->GetInstanceID()},
    };
    for (const Case& c : cases)
    {
        // One request serves all cases. A result remembered from the previous round would show up
        // here as the wrong object.
        request->m_Path = System::String::NewUtf8(c.path);
        request->m_Type = c.type;
        objrt::Ref<VantaEngine::Object> loaded = Resources::Load(request->m_Path, request->m_Type);
        objrt::Ref<VantaEngine::Object> asset = request->get_asset();
        EXPECT_EQ(asset.Get(), loaded.Get()) << c.path;
        EXPECT_EQ(asset.Get() ? ScriptingObjectGetInstanceID(ToEngineScriptingObject(asset.Get())) : 0, c.expected)
            << c.path;
        // Read again: loaded again, the same object.
        EXPECT_EQ(request->get_asset().Get(), asset.Get()) << c.path;
        // The property as reflection reads it.
        const objrt::PropertyInfo* property =
            objrt::reflection::FindPropertyInHierarchy(ResourceRequest::StaticClass(), "asset");
        ASSERT_NE(property, nullptr);
        ASSERT_NE(property->getter, nullptr);
        System::Object* exception = nullptr;
        // Invoke hands an exception back through its last argument, so that is checked as well as
        // the value.
        EXPECT_EQ(property->getter->Invoke(request.Get(), nullptr, &exception), loaded.Get()) << c.path;
        EXPECT_EQ(exception, nullptr);
    }
    // Finding the fields by name shows that they are registered and not just C++ members.
    for (const char* field : {"m_Path", "m_Type"})
        EXPECT_NE(objrt::reflection::FindFieldInHierarchy(ResourceRequest::StaticClass(), field), nullptr) << field;

    // A null type raises as Resources.Load does.
    request->m_Type = nullptr;
    try
    {
        // The path is still "units/hero" from the last case, an entry that exists, so the
        // exception comes from the null type.
        request->get_asset();
        ADD_FAILURE() << "no exception";
    }
    catch (const objrt::ManagedException& e)
    {
        EXPECT_STREQ(e.what(), "System.NullReferenceException: (null)");
    }
    // Made through its public constructor, its fields start empty.
    objrt::Ref<ResourceRequest> constructed = objrt::New<ResourceRequest>();
    EXPECT_FALSE(constructed->m_Path.Get());
    EXPECT_FALSE(constructed->m_Type.Get());

    SetManagerInSlot(kResourceManagerSlot, previous);
    DestroyObjectNow(resources);
}
} // namespace
