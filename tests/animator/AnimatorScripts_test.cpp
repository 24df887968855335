// The script Animator over the bridge in a running player: names hashed to states and
// parameters, the current state's record, a destroyed Animator, the script callbacks
// of the update (root motion taken over by "OnAnimatorMove", "OnAnimatorIK" per IK layer,
// an event handler disabling its Animator) and a canvas Button's animation transition
// reaching a real Animator.
#include "api/Animator.h"
#include "api/GameObject.h"
#include "api/ui/Button.h"
#include "objrt/exceptions.h"
#include "runtime/animation/Animator.h"
#include "runtime/animation/animator_component_tests/AnimatorComponentTestSupport.h"
#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/objects/AnimationBindings.h"
#include "runtime/player/EngineModules.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace animator_script_test
{
// Runs the script-side Animator and the native one against each other in a live player: what a
// test sets on one side it reads back on the other, and the scripts' callbacks are judged by what
// they record. The receiver scripts append to one shared call list, and the matrix probe also
// reads shared watch lists and updates one running maximum, so a test has to reset what it counts.
// The fixture builds the player, then the script registry, then the Animator manager; its helpers
// turn bundle data and short text descriptions into clips and controllers and note the instance
// IDs for teardown. Most tests advance by whole player frames, while the matrix test updates its
// two Animators directly to fix their order.
std::vector<std::string>& Calls()
{
    // A function-local static is built on first use and outlives the test, so entries of an
    // earlier test stay until SetUp clears them.
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// Takes over the root motion: records the call and leaves the transform where it is.
class MoveReceiver : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MoveReceiver, VantaEngine::RiziBehaviour)

public:
    void OnAnimatorMove() { Calls().push_back("move"); }
};

// Records the layer index with the call, so that a test can check both how many IK passes ran and
// in which order.
class IKReceiver : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(IKReceiver, VantaEngine::RiziBehaviour)

public:
    void OnAnimatorIK(int32_t layer) { Calls().push_back("ik " + std::to_string(layer)); }
};

// Transforms of another Animator that the probe reads from its callbacks, and the
// largest distance it saw between a cached local-to-world matrix and the position the
// local values give. The pose written in the second stage is announced at its end, so
// the IK callback reads only the root, which the first stage moved.
std::vector<::Transform*>& WatchedOnMove()
{
    static std::vector<::Transform*> s_Watched;
    return s_Watched;
}
std::vector<::Transform*>& WatchedOnIK()
{
    static std::vector<::Transform*> s_Watched;
    return s_Watched;
}
// A running maximum: it grows until a test sets it back to 0, so one late reading far off is
// enough to be seen after many good ones.
float& WorstMatrixDrift()
{
    static float s_Drift = 0;
    return s_Drift;
}

// Asking for the matrix also fills the transform's cache. A transform that moves between two calls
// without its cache being marked stale therefore shows up on the second call as a distance between
// the old matrix's position and the current one.
void ReadMatrices(const std::vector<::Transform*>& transforms)
{
    for (::Transform* transform : transforms)
    {
        Matrix4x4f matrix;
        transform->GetLocalToWorldMatrix(matrix);
        WorstMatrixDrift() = std::max(WorstMatrixDrift(), Magnitude(matrix.GetPosition() - transform->GetPosition()));
    }
}

// Reads the watched transforms' matrices (caching them) from its root motion and IK callbacks.
class MatrixProbe : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MatrixProbe, VantaEngine::RiziBehaviour)

public:
    void OnAnimatorMove()
    {
        Calls().push_back("move");
        ReadMatrices(WatchedOnMove());
    }
    // The layer index is dropped because the probe's controller has a single layer: one "ik"
    // stands for one update.
    void OnAnimatorIK(int32_t)
    {
        Calls().push_back("ik");
        ReadMatrices(WatchedOnIK());
    }
};

// A clip event handler that disables its Animator on the first call.
class DisablingHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DisablingHandler, VantaEngine::RiziBehaviour)

public:
    void Hit()
    {
        Calls().push_back("hit");
        // Goes through the script property, so the native Animator is switched off from inside its
        // own event dispatch.
        GetComponent<VantaEngine::Animator>()->set_enabled(false);
    }
};
}

namespace animator_script_test
{
// Fields an animation may drive: a float, a boolean, a reference to an engine class; a
// reference to another script does not bind.
class AnimatedProbe : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AnimatedProbe, VantaEngine::RiziBehaviour)

public:
    float glow;
    bool lit;
    // The plain-value field that is expected to stay unbound: the binding test wants kUnboundCurve
    // for it, although a float and a bool beside it bind.
    int32_t count;
    objrt::Ref<VantaEngine::Transform> target;
    objrt::Ref<MoveReceiver> buddy;
};
} // namespace animator_script_test

using namespace objrt::attrs;

OBJRT_REGISTER(animator_script_test::AnimatedProbe, "", "AnimatedProbe")
{
    using T = animator_script_test::AnimatedProbe;
    // The binding test hashes these same strings to address the fields, so a field renamed here
    // has to be renamed in its rows too.
    c.Field("glow", &T::glow, Public);
    c.Field("lit", &T::lit, Public);
    c.Field("count", &T::count, Public);
    c.Field("target", &T::target, Public);
    c.Field("buddy", &T::buddy, Public);
}

OBJRT_REGISTER(animator_script_test::MoveReceiver, "", "MoveReceiver")
{
    // Registered as private, and the tests still expect the engine to call it: access does not
    // decide whether a callback is found.
    c.Method("OnAnimatorMove", &animator_script_test::MoveReceiver::OnAnimatorMove, Private);
}

OBJRT_REGISTER(animator_script_test::IKReceiver, "", "IKReceiver")
{
    c.Method("OnAnimatorIK", &animator_script_test::IKReceiver::OnAnimatorIK, Private);
}

OBJRT_REGISTER(animator_script_test::MatrixProbe, "", "MatrixProbe")
{
    c.Method("OnAnimatorMove", &animator_script_test::MatrixProbe::OnAnimatorMove, Private);
    c.Method("OnAnimatorIK", &animator_script_test::MatrixProbe::OnAnimatorIK, Private);
}

OBJRT_REGISTER(animator_script_test::DisablingHandler, "", "DisablingHandler")
{
    // The name has to match the functionName that the test writes into its clip events.
    c.Method("Hit", &animator_script_test::DisablingHandler::Hit, Public);
}

namespace
{
using namespace animator_script_test;
using animator_component_test::BundleObject;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// Gives the text of a managed exception, or an empty string if the call raised none; other C++
// exceptions pass through. A null reference with no message reads "System.NullReferenceException:
// " with the trailing space, so it cannot be mistaken for the empty result.
std::string RaisedBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const objrt::ManagedException& e)
    {
        return e.what();
    }
    return "";
}

// Logged messages that begin with the text (the log appends the script stack trace).
int CountStartingWith(const vanta::test::LogCapture& log, const std::string& text)
{
    int count = 0;
    // Each match adds 1. A logged message shorter than the text compares unequal, since compare
    // cuts the range to what is there.
    for (const std::string& logged : log.Texts())
        count += logged.compare(0, text.size(), text) == 0;
    return count;
}

Ref<String> Text(const char* text)
{
    return String::NewUtf8(text);
}

class AnimatorScriptTest : public ::testing::Test
{
protected:
    // The player comes first, because everything after it is created inside it. The static call
    // list is emptied here so that a test counts its own calls.
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        Calls().clear();
        m_Registry = static_cast<RiziManager*>(
            ::Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The last name is the assembly that the binding test's script asset names in Init; the
        // two have to stay the same.
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "VantaEngine.UI.dll", "animator-script-tests.dll"});
        m_Registry->PostLoad(0);
        // The loop's hooks were cleared: a fresh manager installs its stages again.
        DestroyAnimatorManager();
        CreateAnimatorManager();
    }
    // Takes things down in dependency order: the noted objects, then remaining script components,
    // then script assets, then the registry, and the player last.
    void TearDown() override
    {
        // Looked up by ID rather than held by pointer, because a test may already have destroyed
        // the object; a lookup that finds nothing is skipped.
        for (InstanceID id : m_Objects)
            if (::Object* object = ::Object::FindByInstanceID(id))
                DestroyObjectImmediate(object);
        // Components go before the script assets, so no component is left pointing at a destroyed
        // asset.
        for (int classID : {int(kClassRiziBehaviour), int(RiziScript::kClassID)})
        {
            std::vector<::Object*> left;
            ::Object::FindObjectsOfClass(classID, &left, 0);
            for (::Object* object : left)
                DestroyObjectNow(object);
        }
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }

    // Notes a new asset for teardown and hands it back, so the call can wrap its creation.
    // Inserting at the front makes the newest asset go first: for two clips and then their
    // controller the list reads controller, second clip, first clip, and the controller is
    // destroyed before the clips it refers to.
    template <class T>
    T* Keep(T* object)
    {
        m_Objects.insert(m_Objects.begin(), object->GetInstanceID());
        return object;
    }
    // Reads the clip's serialized bytes into a fresh object and finishes it with PostLoad. A test
    // that edits the clip afterwards has to call PostLoad again, as the event test does.
    AnimationClip* BundleClip(int64_t pathID)
    {
        auto* clip = Keep(static_cast<AnimationClip*>(
            ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        animator_test::Read(*clip, BundleObject(pathID));
        clip->PostLoad(0);
        return clip;
    }
    // Builds a controller from a text in which "$0", "$1" and so on stand for the given clips.
    // Each mark becomes the clip's instance ID followed by " 0", so "clip $0 1" with ID 57 reads
    // "clip 57 0 1". The text is taken by value because it is edited in place.
    AnimatorController* Controller(std::string text, const std::vector<AnimationClip*>& clips)
    {
        // Counts down so that a longer mark is replaced before its prefix: with eleven clips,
        // replacing "$1" first would also eat the start of "$10" and leave a stray 0 behind the
        // wrong ID.
        for (size_t i = clips.size(); i-- > 0;)
        {
            const std::string key = "$" + std::to_string(i);
            // Replaces every occurrence of the mark; it ends because the inserted text holds no
            // "$".
            for (size_t at; (at = text.find(key)) != std::string::npos;)
                text.replace(at, key.size(), std::to_string(clips[i]->GetInstanceID()) + " 0");
        }
        auto* controller = Keep(static_cast<AnimatorController*>(
            ::Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        const std::vector<uint8_t> stream = animator_test::ControllerStream("Controller", text);
        // A failure prints the text after replacement, with the real IDs in it.
        EXPECT_FALSE(stream.empty()) << text;
        animator_test::Read(*controller, stream);
        controller->PostLoad(0);
        return controller;
    }
    // Idle goes to Attack at once on the "attack" trigger, and Attack returns when its clip has
    // played through. The Upper layer has weight 0, so its Guard state can be entered and read
    // without changing the pose. No transition uses "Pressed" or "Normal": they exist for the
    // Button test, which reads them back unconsumed.
    AnimatorController* Knight()
    {
        return Controller("param attack trigger; param guard bool; param Pressed trigger; param Normal trigger; "
                          "clip $0 1; clip $1 1; layer Base; state Idle clip 0 loop; state Attack clip 1; "
                          "transition Idle Attack duration 0 if attack; transition Attack Idle exit 1.0; "
                          "layer Upper weight 0; state Guard clip 0 loop",
                          {BundleClip(animator_component_test::kKnightIdle),
                           BundleClip(animator_component_test::kKnightAttack)});
    }
    ::GameObject* MakeObject(const char* name = "Animated")
    {
        ::GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        // Added at the back, while assets go to the front, so at teardown the game objects follow
        // the assets.
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->Activate();
        return gameObject;
    }
    ::Animator* AddAnimator(::GameObject& gameObject, RuntimeAnimatorController* controller, Avatar* avatar = nullptr)
    {
        std::string error;
        auto* animator =
            static_cast<::Animator*>(AddComponentWithRequirements(gameObject, ::Animator::kClassID, nullptr, &error));
        // A refused component reports its reason through this text, which the failure then prints.
        EXPECT_EQ(error, "");
        if (avatar)
            animator->SetAvatar(avatar);
        // The controller is assigned last, with the avatar already in place. The walker test
        // relies on the Animator being bound when this returns, without a frame having run.
        animator->SetRuntimeAnimatorController(controller);
        return animator;
    }
    // Adds a script component by its registered class and returns the script instance behind it,
    // not the native component. The result is null if nothing was added or the component is not a
    // RiziBehaviour, so callers that go on to use it should check it.
    template <class Script>
    Ref<Script> AddScript(::GameObject& gameObject)
    {
        std::string error;
        Component* added = AddComponentWithRequirements(
            gameObject, kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(Script::StaticClass()), &error);
        EXPECT_EQ(error, "");
        auto* behaviour = dynamic_cast<RiziBehaviour*>(added);
        return behaviour ? Ref<Script>::FromRaw(behaviour->GetInstance()) : nullptr;
    }
    // The wrapper belongs to this native Animator, so a value set through it can be read on the
    // native side and the other way round.
    static Ref<VE::Animator> Script(::Animator* animator)
    {
        return Ref<VE::Animator>::FromRaw(GetScriptingWrapper(animator));
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Player->Frame(1);
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    // Not owned by this pointer: TearDown asks the engine for the current registry and destroys
    // that.
    RiziManager* m_Registry = nullptr;
    // Instance IDs in the order of destruction, front first.
    std::vector<InstanceID> m_Objects;
};

TEST_F(AnimatorScriptTest, NamesHashToTheStoredIdsAndZeroForNullOrEmpty)
{
    // A literal value rather than a second call to the hash, so a change of the algorithm cannot
    // alter both sides of the comparison together.
    EXPECT_EQ(VE::Animator::StringToHash(Text("Idle")), static_cast<int32_t>(0x7c161a2bu));
    EXPECT_EQ(VE::Animator::StringToHash(nullptr), 0);
    EXPECT_EQ(VE::Animator::StringToHash(Text("")), 0);
    // A C string would end at its first NUL, so this text is made from UTF-16 with an explicit
    // length of 2. The expected 0 shows that a name whose first character is NUL counts as empty,
    // whatever follows.
    const char16_t leadingNul[] = {0, u'I', 0};
    EXPECT_EQ(VE::Animator::StringToHash(String::NewUtf16(leadingNul, 2)), 0);
}

TEST_F(AnimatorScriptTest, ATriggerByNameMovesTheStateAndTheRecordNamesIt)
{
    ::GameObject* gameObject = MakeObject();
    AnimatorController* controller = Knight();
    ::Animator* native = AddAnimator(*gameObject, controller);
    Ref<VE::Animator> animator = Script(native);
    ASSERT_TRUE(animator);
    ASSERT_TRUE(animator->get_runtimeAnimatorController());
    // Compares identity, not content: the property has to return the controller's one wrapper, not
    // a second object for it.
    EXPECT_EQ(animator->get_runtimeAnimatorController().Raw(), GetScriptingWrapper(controller));
    EXPECT_TRUE(animator->get_runtimeAnimatorController().Is<VE::RuntimeAnimatorController>());
    Frames(3);
    VE::AnimatorStateInfo idle = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(idle.IsName(Text("Idle")));
    EXPECT_TRUE(idle.IsName(Text("Base.Idle"))); // the path hash
    EXPECT_EQ(idle.get_nameHash(), idle.m_Path);
    EXPECT_TRUE(idle.get_loop());
    {
        // Nothing changes, nothing is raised or shown; the Animator keeps the text.
        vanta::test::LogCapture quiet;
        // An unknown parameter must neither raise nor log; the only trace is the text kept on the
        // native Animator.
        animator->SetBool(Text("missing"), true);
        EXPECT_EQ(native->GetLastParameterError(), "Parameter 'missing' does not exist.");
        animator->ResetTrigger(Text("guard")); // a bool: written, the text goes
        EXPECT_EQ(native->GetLastParameterError(), "");
        EXPECT_TRUE(quiet.All().empty());
    }
    animator->SetTrigger(Text("attack"));
    Frames(6);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(Text("Attack")));
    // The attack clip moves the object, so this proves that the clip was applied to the transform
    // and not just that the state's name changed.
    EXPECT_GT(gameObject->GetTransformComponent()->GetLocalPosition().x, 0.1f);

    // Play by name, -1 searching the layers in order; the second layer's own state.
    animator->Play(Text("Idle"), -1, 0.0f);
    // No layer is given and Guard exists only in the second layer, so the search has to pass the
    // base layer and leave the Play asked of it alone. With a duration of 0 both states are
    // current after the one frame below.
    animator->CrossFade(Text("Guard"), 0.0f);
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(Text("Idle")));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName(Text("Guard")));

    vanta::test::LogCapture log;
    // The controller has two layers, so 99 is out of range: the answer is a zeroed record and one
    // logged message, not an exception.
    VE::AnimatorStateInfo none = animator->GetCurrentAnimatorStateInfo(99);
    EXPECT_EQ(none.m_Name, 0);
    EXPECT_EQ(none.m_Length, 0.0f);
    EXPECT_EQ(CountStartingWith(log, "Invalid Layer Index"), 1);

    animator->set_runtimeAnimatorController(nullptr);
    EXPECT_FALSE(animator->get_runtimeAnimatorController());
    // Without a controller even layer 0 is gone, and the same empty record comes back.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).m_Name, 0);
}

TEST_F(AnimatorScriptTest, ADestroyedAnimatorRaisesAnEmptyNullReference)
{
    ::GameObject* gameObject = MakeObject();
    ::Animator* native = AddAnimator(*gameObject, Knight());
    Ref<VE::Animator> animator = Script(native);
    // A negative speed has to arrive as given, not clamped to 0.
    animator->set_speed(-1.0f);
    EXPECT_EQ(native->GetSpeed(), -1.0f);
    // Destroys the native Animator while the script reference stays alive, which is the case where
    // a call has to notice that its native side is gone.
    DestroyObjectImmediate(native);
    EXPECT_EQ(RaisedBy([&] { animator->SetTrigger(Text("attack")); }), "System.NullReferenceException: ");
    EXPECT_EQ(RaisedBy([&] { animator->GetCurrentAnimatorStateInfo(0); }), "System.NullReferenceException: ");
}

TEST_F(AnimatorScriptTest, AButtonsAnimationTransitionSetsItsTriggerOnARealAnimator)
{
    ::GameObject* gameObject = MakeObject("Button");
    ::Animator* native = AddAnimator(*gameObject, Knight());
    Ref<VE::UI::Button> button = AddScript<VE::UI::Button>(*gameObject);
    ASSERT_TRUE(button);
    button->set_transition(VE::UI::Selectable::Transition::Animation);
    // A frame before the first transition lets the newly added components start up.
    Frames(1);
    // No frame runs between a transition and the checks after it, so the trigger is read just as
    // the Button left it.
    button->DoStateTransition(VE::UI::Selectable::SelectionState::Pressed, false);
    EXPECT_TRUE(native->GetBoolValue(AnimatorStringToHash("Pressed")));
    // Entering Normal has to clear the trigger of the state it leaves as well as set its own;
    // otherwise both would be pending at once.
    button->DoStateTransition(VE::UI::Selectable::SelectionState::Normal, false);
    EXPECT_FALSE(native->GetBoolValue(AnimatorStringToHash("Pressed")));
    EXPECT_TRUE(native->GetBoolValue(AnimatorStringToHash("Normal")));
}

TEST_F(AnimatorScriptTest, AnEventHandlerDisablingItsAnimatorStopsItsRemainingEvents)
{
    AnimationClip* idle = BundleClip(animator_component_test::kKnightIdle);
    // Two events close together, in a clip that both layers play, give up to four chances for a
    // hit in one loop. The handler disables the Animator on the first, so the expected list holds
    // a single "hit".
    for (float time : {0.05f, 0.06f})
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = "Hit";
        idle->m_Events.push_back(event);
    }
    // The events were added after BundleClip had finished the clip, so it is finished again with
    // them in place.
    idle->PostLoad(0);
    ::GameObject* gameObject = MakeObject();
    ::Animator* native = AddAnimator(
        *gameObject, Controller("clip $0 1; layer Base; state Idle clip 0 loop; layer Second; state Idle2 clip 0 loop",
                                {idle}));
    // Has to sit on the Animator's own object: the handler finds the Animator with GetComponent.
    AddScript<DisablingHandler>(*gameObject);
    Frames(8);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"hit"}));
    EXPECT_FALSE(native->GetEnabled());
}

TEST_F(AnimatorScriptTest, AMoveReceiverOwnsTheRootMotionAndIKLayersCallBackInOrder)
{
    auto* avatar = Keep(static_cast<Avatar*>(::Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    animator_test::Read(*avatar, animator_test::HumanoidAvatarStream("HumanoidAvatar"));
    AnimationClip* walk = BundleClip(302);
    AnimatorController* controller =
        Controller("clip $0 1; layer Base; state Walk clip 0 loop; layer Upper; state Wave clip 0 loop", {walk});
    ::GameObject* gameObject = MakeObject("Humanoid");
    ::Animator* native = AddAnimator(*gameObject, controller, avatar);
    AddScript<MoveReceiver>(*gameObject);
    AddScript<IKReceiver>(*gameObject);
    // Starts away from the origin, so a root reset to zero would be noticed as well as one moved
    // by the walk.
    gameObject->GetTransformComponent()->SetPosition(Vector3f(5, 0, 0));
    Frames(3);
    ASSERT_TRUE(native->HasBoundData());
    // The last three calls are those of the final frame: one root motion call, then one IK call
    // for each of the two layers, in layer order.
    std::vector<std::string> oneFrame(Calls().end() - 3, Calls().end());
    EXPECT_EQ(oneFrame, (std::vector<std::string>{"move", "ik 0", "ik 1"}));
    const Vector3f position = gameObject->GetTransformComponent()->GetPosition();
    // Exact equality is right here: the receiver leaves the transform alone, so not even a
    // rounding step may touch the position.
    EXPECT_EQ(position.x, 5.0f);
    EXPECT_EQ(position.z, 0.0f);
}
}

namespace
{
// One update of both stages for two walkers: a script of one reads the other's cached
// matrices from its root motion and IK callbacks, before and after the other walker's
// root has moved in that update, and never sees a matrix behind the walker's position.
TEST_F(AnimatorScriptTest, AWalkersMatricesAreCurrentInAnotherAnimatorsCallbacksOfTheSameUpdate)
{
    auto* avatar = Keep(static_cast<Avatar*>(::Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    animator_test::Read(*avatar, animator_test::HumanoidAvatarStream("HumanoidAvatar"));
    AnimationClip* walk = BundleClip(1048);
    // The clip is picked by a bare ID, so its name is checked before the distances below are
    // trusted.
    ASSERT_STREQ(walk->GetName(), "HumanWalk");
    AnimatorController* controller = Controller("clip $0 1; layer Base; state Walk clip 0 ikonfeet loop", {walk});
    // The order of the two Animators decides whether the probe reads the walker before or after
    // its root has moved in that update, so both orders are run.
    for (const bool probeFirst : {false, true})
    {
        SCOPED_TRACE(probeFirst ? "the probe's Animator first" : "the walker first");
        ::GameObject* walker = MakeObject("Humanoid");
        std::vector<::GameObject*> bones;
        // A parent index below 0 hangs the bone on the walker itself. Otherwise the parent is
        // looked up among the bones already made, so the table has to list parents before their
        // children.
        for (const serialized::HumanoidBone& bone : serialized::HumanoidRigBones())
        {
            ::GameObject* parent = bone.parent < 0 ? walker : bones[static_cast<size_t>(bone.parent)];
            ::GameObject* object = objects_test::NewGameObjectWithTransform(bone.name, parent);
            object->GetTransformComponent()->SetLocalPosition(
                Vector3f(bone.position[0], bone.position[1], bone.position[2]));
            bones.push_back(object);
        }
        // The bones were attached after MakeObject had activated the walker, hence a second
        // activation before the Animator is added.
        walker->Activate();
        ::Animator* walking = AddAnimator(*walker, controller, avatar);
        ::GameObject* prober = MakeObject("Humanoid");
        ::Animator* probing = AddAnimator(*prober, controller, avatar);
        AddScript<MatrixProbe>(*prober);
        ASSERT_TRUE(walking->IsBound());
        ASSERT_TRUE(probing->IsBound());
        Calls().clear();
        // Raw pointers into this round's walker; they are cleared again before it is destroyed.
        WatchedOnMove() = {walker->GetTransformComponent(), bones[0]->GetTransformComponent(),
                           bones[3]->GetTransformComponent()};
        WatchedOnIK() = {walker->GetTransformComponent()};
        WorstMatrixDrift() = 0;
        ::Animator* animators[2] = {probeFirst ? probing : walking, probeFirst ? walking : probing};
        // Calls the update directly, in the order of the array, with a fixed step: 20 steps of
        // 1/30 s make about 0.67 s of walking.
        for (int frame = 0; frame < 20; ++frame)
            UpdateAnimators(animators, 2, 1.0f / 30.0f, 1, 1, 0.0f);
        // One root motion call and one IK call per update, so 20 of each; fewer would mean that
        // the drift was measured on fewer readings than intended.
        EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "move"), 20);
        EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "ik"), 20);
        // The walker has to have really moved, or a drift near 0 would prove nothing.
        EXPECT_GT(walker->GetTransformComponent()->GetPosition().x, 0.4f);
        EXPECT_LT(WorstMatrixDrift(), 1e-4f);
        // After the update every matrix is current.
        std::vector<::Transform*> all{walker->GetTransformComponent()};
        for (::GameObject* bone : bones)
            all.push_back(bone->GetTransformComponent());
        // Fills the cache of every bone. The next update then moves them, and after the reset to 0
        // the second reading shows whether any of those caches was left stale.
        ReadMatrices(all);
        UpdateAnimators(animators, 2, 1.0f / 30.0f, 1, 1, 0.0f);
        WorstMatrixDrift() = 0;
        ReadMatrices(all);
        EXPECT_LT(WorstMatrixDrift(), 1e-4f);
        WatchedOnMove().clear();
        WatchedOnIK().clear();
        DestroyObjectImmediate(walker);
        DestroyObjectImmediate(prober);
    }
}
// Adds nothing to the fixture; the type gives the binding test a suite name of its own.
class AnimatorPropertyScriptTest : public AnimatorScriptTest
{
};

TEST_F(AnimatorPropertyScriptTest, AScriptsFloatBoolAndEngineReferenceFieldsBindAndOthersDoNot)
{
    // A script component running its script asset, as loaded content has it.
    ::GameObject* gameObject = MakeObject();
    auto* script = static_cast<RiziScript*>(
        ::Object::Produce(RiziScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Class and assembly name have to match the registration of AnimatedProbe and the list given
    // to the registry in SetUp.
    script->Init("", "AnimatedProbe", "", "animator-script-tests.dll", false);
    // Appended behind the game object, so at teardown the component goes before the script asset
    // it runs.
    m_Objects.push_back(script->GetInstanceID());
    Ref<AnimatedProbe> probe = AddScript<AnimatedProbe>(*gameObject);
    ASSERT_NE(probe.Get(), nullptr);
    // Index 0 is the Transform the object was made with; the script is the second component.
    auto* behaviour = dynamic_cast<RiziBehaviour*>(gameObject->GetComponentAtIndex(1));
    ASSERT_NE(behaviour, nullptr);
    // Joins the asset to the instance that already exists. The check that follows makes sure no
    // new instance took its place, since the test goes on reading the fields through probe.
    behaviour->AssignScript(PPtr<RiziScript>(script), reinterpret_cast<ScriptingObject*>(probe.Get()));
    ASSERT_EQ(behaviour->GetInstance(), reinterpret_cast<ScriptingObject*>(probe.Get()));
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    // Starts from an empty cache, so that the count of 1 checked after the rows belongs to this
    // test alone.
    registry.ClearScriptBindingCaches();
    ::Transform& transform = *gameObject->GetTransformComponent();
    // Describes a curve on one field: the name as a hash, the script asset, and whether the curve
    // carries object references. It reads the behaviour's script, so it is of use only after
    // AssignScript.
    auto binding = [&](const char* field, bool reference) {
        GenericBinding b;
        b.attribute = kinetra::HashName(field);
        b.classID = kClassRiziBehaviour;
        b.script = behaviour->GetScript();
        b.isPPtrCurve = reference ? 1 : 0;
        return b;
    };
    struct Row
    {
        const char* field;
        bool reference;
        // The kind of value for a plain field, or the class ID of the referenced type for a
        // reference, or kUnboundCurve.
        int result;
    };
    // The curve's kind has to fit the field as well as its name: "glow" binds as a value but not
    // as a reference, and "target" the other way round.
    const Row rows[] = {
        {"glow", false, kBindFloatValue},   {"lit", false, kBindBoolValue},
        {"count", false, kUnboundCurve},    {"target", true, ::Transform::kClassID},
        {"buddy", true, kUnboundCurve},     {"glow", true, kUnboundCurve},
        {"target", false, kUnboundCurve},   {"missing", false, kUnboundCurve},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.field);
        BoundCurve bound;
        EXPECT_EQ(registry.BindGenericBinding(binding(row.field, row.reference), transform, bound), row.result);
        EXPECT_EQ(bound.IsBound(), row.result != kUnboundCurve);
        if (row.reference)
        {
            // For references the narrower entry point has to give the same answer as the general
            // one.
            BoundCurve again;
            EXPECT_EQ(registry.BindCustomOrScriptBinding(binding(row.field, true), transform, again), row.result);
        }
    }
    // One analysis for the script class.
    EXPECT_EQ(registry.GetScriptCacheCount(), 1u);

    BoundCurve glow, lit, target;
    ASSERT_EQ(registry.BindGenericBinding(binding("glow", false), transform, glow), kBindFloatValue);
    EXPECT_EQ(glow.targetObject, behaviour);
    // The setter returns 1 when it changed the field, and the value is then checked both in the
    // script and through the bound curve.
    EXPECT_EQ(SetBoundFloatValue(glow, 2.5f), 1);
    EXPECT_EQ(probe->glow, 2.5f);
    EXPECT_EQ(GetBoundFloatValue(glow), 2.5f);
    ASSERT_EQ(registry.BindGenericBinding(binding("lit", false), transform, lit), kBindBoolValue);
    // A bool field is driven through a float curve: 1.0 arrives as true.
    EXPECT_EQ(SetBoundFloatValue(lit, 1.0f), 1);
    EXPECT_TRUE(probe->lit);
    ASSERT_EQ(registry.BindCustomOrScriptBinding(binding("target", true), transform, target), ::Transform::kClassID);
    EXPECT_EQ(SetBoundObjectValue(target, transform.GetInstanceID()), 1);
    // Setting the same object a second time returns 0, as nothing changes.
    EXPECT_EQ(SetBoundObjectValue(target, transform.GetInstanceID()), 0);
    ASSERT_NE(probe->target.Get(), nullptr);
    EXPECT_EQ(probe->target->GetInstanceID(), transform.GetInstanceID());
    EXPECT_EQ(GetBoundObjectValue(target), transform.GetInstanceID());
    // Instance ID 0 stands for no object and sets the script's field to null, which counts as a
    // change.
    EXPECT_EQ(SetBoundObjectValue(target, 0), 1);
    EXPECT_EQ(probe->target.Get(), nullptr);

    // The animation module's engine callback list clears the script classes' analyses.
    GetEngineCallbackTable()[kUnusedCallbacks].InvokeAll();
    EXPECT_EQ(registry.GetScriptCacheCount(), 0u);
}

// The humanoid mapping records: the engine looks them up by name, their fields sit where
// the engine's copies have them, and a crossing to the engine copies every string as
// UTF-8 text owned by the crossing while the other fields pass bit for bit.
class HumanBoneScriptTest : public AnimatorScriptTest
{
};

TEST_F(HumanBoneScriptTest, HumanAndSkeletonBonesCrossToTheEngineWithTheirStringsCopied)
{
    const CommonScriptingClasses& classes = m_Registry->GetCommonClasses();
    ASSERT_EQ(classes.humanBone, objrt::ClassOf<VE::HumanBone>());
    ASSERT_EQ(classes.skeletonBone, objrt::ClassOf<VE::SkeletonBone>());
    // The script record and the engine's copy have to be of equal size, because the fields other
    // than strings cross as raw bytes.
    EXPECT_EQ(objrt::ClassOf<VE::HumanBone>()->valueSize, static_cast<int32_t>(sizeof(NativeHumanBone)));
    EXPECT_EQ(objrt::ClassOf<VE::SkeletonBone>()->valueSize, static_cast<int32_t>(sizeof(NativeSkeletonBone)));
    // Three vectors of 12 bytes, a float and a 4-byte flag: 36 + 4 + 4 = 44, with no padding.
    EXPECT_EQ(objrt::ClassOf<VE::HumanLimit>()->valueSize, 44);

    VE::HumanBone head{};
    // The last letter takes two bytes in UTF-8, so a conversion that treats bytes as characters
    // would be caught.
    head.set_boneName(Text("Kopf \xc3\xbc"));
    head.set_humanName(Text("Head"));
    EXPECT_EQ(objrt::ToUtf8(head.m_HumanName), "Head");
    EXPECT_EQ(objrt::ToUtf8(head.get_boneName()), "Kopf \xc3\xbc");
    head.limit.m_Min = VE::Vector3(-40, -30, -20);
    head.limit.m_Max = VE::Vector3(40, 30, 20);
    // The negative zero equals 0 in a float comparison but differs in its bits, so the memcmp
    // below notices a limit that was rebuilt instead of copied.
    head.limit.m_Center = VE::Vector3(0, 5, -0.0f);
    head.limit.m_AxisLength = 0.25f;
    head.limit.m_UseDefaultValues = 1;
    VE::HumanBone jaw{};
    jaw.set_humanName(Text("Jaw")); // no skeleton bone yet: a null name

    VE::SkeletonBone hips{};
    hips.name = Text("Hips");
    hips.position = VE::Vector3(0, 1.05f, 0.01f);
    hips.rotation = VE::Quaternion(0, 0.7071068f, 0, 0.7071068f);
    hips.scale = VE::Vector3(1, 1, 1);
    hips.transformModified = 1;

    objrt::Ref<objrt::Array<VE::HumanBone>> humans = objrt::Array<VE::HumanBone>::New(2);
    (*humans)[0] = head;
    (*humans)[1] = jaw;
    objrt::Ref<objrt::Array<VE::SkeletonBone>> skeleton = objrt::Array<VE::SkeletonBone>::New(1);
    (*skeleton)[0] = hips;

    // Declared outside the block because the native texts belong to the records object and end
    // with it; these strings take their own copies while it is alive.
    std::string boneName, humanName, hipsName;
    {
        VE::NativeBoneRecords records;
        const std::vector<NativeHumanBone>& native = records.ConvertHumanBones(humans);
        ASSERT_EQ(native.size(), 2u);
        ASSERT_NE(native[0].m_BoneName, nullptr);
        boneName = native[0].m_BoneName;
        humanName = native[0].m_HumanName;
        EXPECT_EQ(std::memcmp(&native[0].limit, &head.limit, sizeof head.limit), 0);
        // A null name has to cross as a null pointer, not as an empty text, and come back as null
        // too.
        EXPECT_EQ(native[1].m_BoneName, nullptr);
        EXPECT_STREQ(native[1].m_HumanName, "Jaw");
        const std::vector<NativeSkeletonBone>& bones = records.ConvertSkeletonBones(skeleton);
        ASSERT_EQ(bones.size(), 1u);
        hipsName = bones[0].name;
        EXPECT_EQ(bones[0].position.y, 1.05f);
        EXPECT_EQ(bones[0].rotation.w, 0.7071068f);
        EXPECT_EQ(bones[0].scale.z, 1.0f);
        EXPECT_EQ(bones[0].transformModified, 1);
        // A null array converts to an empty list instead of raising.
        EXPECT_TRUE(records.ConvertHumanBones(nullptr).empty());

        // Back: new strings from the text, the limit as it went.
        VE::HumanBone back = VE::HumanBoneFromNative(native[0]);
        EXPECT_EQ(objrt::ToUtf8(back.get_boneName()), "Kopf \xc3\xbc");
        // The text is equal but the string object is a new one: the way back builds from the
        // native text and does not find the original again.
        EXPECT_NE(back.m_BoneName.Get(), head.m_BoneName.Get());
        EXPECT_EQ(std::memcmp(&back.limit, &head.limit, sizeof head.limit), 0);
        EXPECT_FALSE(VE::HumanBoneFromNative(native[1]).get_boneName());
        VE::SkeletonBone hipsBack = VE::SkeletonBoneFromNative(bones[0]);
        EXPECT_EQ(objrt::ToUtf8(hipsBack.name), "Hips");
        EXPECT_EQ(hipsBack.rotation.y, 0.7071068f);
        EXPECT_EQ(hipsBack.position.z, 0.01f);
        EXPECT_EQ(hipsBack.transformModified, 1);
    }
    EXPECT_EQ(boneName, "Kopf \xc3\xbc");
    EXPECT_EQ(humanName, "Head");
    EXPECT_EQ(hipsName, "Hips");
}
}
