// The script Animation, AnimationState, AnimationEvent and AnimationCurve over the
// bridge in a running player: the exceptions of the internal calls, a state whose
// component is gone, enumeration, and animation events delivered to script methods.
#include "api/Animation.h"
#include "api/CommonClasses.h"
#include "api/GameObject.h"
#include "objrt/exceptions.h"
#include "runtime/animation/legacy/Animation.h"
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

#include <functional>
#include <string>
#include <vector>

namespace legacy_animation_api_test
{
// One log shared by the handlers of this file: they append what they did, and a test then compares
// the whole sequence. It is static and outlives a test, which is why SetUp clears it.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// An event handler with a signature no event can call.
class TwoParameters : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TwoParameters, VantaEngine::RiziBehaviour)

public:
    // Not expected to run: an entry beginning with "two" would mean that an event was delivered to
    // a signature it can't fill.
    void Ping(int32_t a, int32_t b) { Calls().push_back("two " + std::to_string(a + b)); }
};

class NoParameter : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NoParameter, VantaEngine::RiziBehaviour)

public:
    void Ping() { Calls().push_back("none"); }
};

// Keeps the event it was given.
class EventParameter : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EventParameter, VantaEngine::RiziBehaviour)

public:
    // Holds the event past the handler's return, which lets a test read it once delivery is over.
    objrt::Ref<VantaEngine::AnimationEvent> kept;
    void Ping(objrt::Ref<VantaEngine::AnimationEvent> event)
    {
        kept = event;
        // Reads the event while it is still being delivered. For the clip "Walk" from MakeClip
        // this logs "event hello Walk": the event's data string, then the name of the state it
        // came from.
        Calls().push_back("event " + objrt::ToUtf8(event->get_stringParameter()) + " " +
                          objrt::ToUtf8(event->get_animationState()->get_name()));
    }
};

// Records, at each step, whether immediate destruction is refused.
class FlagProbe : public System::Object, public System::Collections::IEnumerator
{
    OBJRT_CLASS(FlagProbe, System::Object)

public:
    objrt::Ref<System::Object> get_Current() override { return nullptr; }
    // Returning false on the first step ends the coroutine there, so one start of it leaves one
    // entry.
    bool MoveNext() override
    {
        Calls().push_back(std::string("step forbidden ") + std::to_string(IsImmediateDestroyForbidden()));
        return false;
    }
    void Reset() override {}
};

// A handler that is a coroutine: its body is refused immediate destruction, its first
// step is not.
class CoroutineHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CoroutineHandler, VantaEngine::RiziBehaviour)

public:
    // Logs the flag from the handler's own body and then hands back a probe, whose MoveNext logs
    // it again from the coroutine's first step. The two entries show the flag at both moments and
    // in which order they came.
    objrt::Ref<System::Collections::IEnumerator> Ping()
    {
        Calls().push_back(std::string("call forbidden ") + std::to_string(IsImmediateDestroyForbidden()));
        return objrt::New<FlagProbe>();
    }
};
}

using namespace objrt::attrs;

OBJRT_REGISTER(legacy_animation_api_test::FlagProbe, "", "FlagProbe")
{
    using T = legacy_animation_api_test::FlagProbe;
    c.Implements<System::Collections::IEnumerator>();
    c.Method("get_Current", &T::get_Current, Public | Virtual | SpecialName);
    c.Method("MoveNext", &T::MoveNext, Public | Virtual);
    c.Method("Reset", &T::Reset, Public | Virtual);
}

OBJRT_REGISTER(legacy_animation_api_test::CoroutineHandler, "", "CoroutineHandler")
{
    c.Method("Ping", &legacy_animation_api_test::CoroutineHandler::Ping, Public);
}

OBJRT_REGISTER(legacy_animation_api_test::TwoParameters, "", "TwoParameters")
{
    c.Method("Ping", &legacy_animation_api_test::TwoParameters::Ping, Public);
}

OBJRT_REGISTER(legacy_animation_api_test::NoParameter, "", "NoParameter")
{
    c.Method("Ping", &legacy_animation_api_test::NoParameter::Ping, Public);
}

OBJRT_REGISTER(legacy_animation_api_test::EventParameter, "", "EventParameter")
{
    using T = legacy_animation_api_test::EventParameter;
    c.Field("kept", &T::kept, Private | NotSerialized);
    c.Method("Ping", &T::Ping, Public);
}

namespace
{
using namespace legacy_animation_api_test;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// Gives the text of the managed exception the call raised, type name first, as in
// "System.NullReferenceException: GetRef", or an empty string when nothing was raised. Exceptions
// of other types pass through to the test.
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
    // Only the first text.size() characters are compared, so whatever follows them is ignored. A
    // logged message shorter than the text compares unequal and adds 0.
    for (const std::string& logged : log.Texts())
        count += logged.compare(0, text.size(), text) == 0;
    return count;
}

class LegacyAnimationApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        Calls().clear();
        m_Registry = static_cast<RiziManager*>(
            ::Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "legacy-animation-api-tests.dll"});
        m_Registry->PostLoad(0);
        // The loop's hooks were cleared: a fresh manager installs its update again.
        DestroyAnimationManager();
        CreateAnimationManager();
    }
    void TearDown() override
    {
        // Ids are kept instead of pointers, so an object that is already gone is passed over.
        for (InstanceID id : m_Objects)
            if (::Object* object = ::Object::FindByInstanceID(id))
                DestroyObjectImmediate(object);
        // Sweeps up behaviours first and then scripts that outlived the listed objects. They are
        // gathered into a vector before the first is destroyed, so destroying them doesn't disturb
        // the search.
        for (int classID : {int(kClassRiziBehaviour), int(RiziScript::kClassID)})
        {
            std::vector<::Object*> left;
            ::Object::FindObjectsOfClass(classID, &left, 0);
            for (::Object* object : left)
                DestroyObjectNow(object);
        }
        // The manager goes after the behaviours and scripts, and before the player fixture.
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }

    // A looping one-second clip moving the local x, with an event "Ping" at 0.1 s.
    AnimationClip* MakeClip(const char* name)
    {
        auto* clip = static_cast<AnimationClip*>(
            ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_WrapMode = kWrapLoop;
        FloatCurve record;
        record.classID = 4;
        record.attribute = "m_LocalPosition.x";
        Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
        // The end of the range is one past the last key, so both keys are taken: value 0 at 0 s
        // and value 1 at 1 s.
        record.curve.Assign(keys, keys + 2);
        clip->m_FloatCurves.push_back(record);
        AnimationEvent event;
        event.time = 0.1f;
        event.functionName = "Ping";
        event.data = "hello";
        clip->m_Events.push_back(event);
        // The curve and the event are filled in first, so that PostLoad works on the finished
        // clip.
        clip->PostLoad(0);
        // Clips go to the front of the list and game objects to the back, so TearDown destroys the
        // clips first, whichever was made first.
        m_Objects.insert(m_Objects.begin(), clip->GetInstanceID());
        return clip;
    }
    ::GameObject* MakeObject()
    {
        ::GameObject* gameObject = objects_test::NewGameObjectWithTransform("Animated");
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->Activate();
        return gameObject;
    }
    ::Animation* AddAnimation(::GameObject& gameObject, std::vector<AnimationClip*> clips)
    {
        std::string error;
        auto* animation =
            static_cast<::Animation*>(AddComponentWithRequirements(gameObject, ::Animation::kClassID, nullptr, &error));
        EXPECT_EQ(error, "");
        // Automatic play is switched off before the clips are set, so a test decides itself when
        // playback starts.
        animation->SetPlayAutomatically(false);
        animation->SetClips(clips);
        return animation;
    }
    // Adds a behaviour of the given script class and returns its script object. dynamic_cast gives
    // null both for a failed add and for a component of another type, and the result is then a
    // null Ref. FromRaw is told the type, so Script must be the class that was added.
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
    static Ref<VE::Animation> Script(::Animation* animation)
    {
        return Ref<VE::Animation>::FromRaw(GetScriptingWrapper(animation));
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Player->Frame(1);
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    std::vector<InstanceID> m_Objects;
};

TEST_F(LegacyAnimationApiTest, TheShortcutIsTypedAndStatesAreFoundByNameIndexAndEnumeration)
{
    ::GameObject* gameObject = MakeObject();
    ::Animation* animation = AddAnimation(*gameObject, {MakeClip("Walk"), MakeClip("Run")});
    Ref<VE::Animation> script = Script(animation);
    ASSERT_TRUE(script);
    // Raw pointers are compared because the shortcut must return the very same script object, not
    // another one for the same component.
    EXPECT_EQ(Ref<VE::GameObject>::FromRaw(GetScriptingWrapper(gameObject))->get_animation().Raw(), script.Raw());
    EXPECT_EQ(script->GetStateCount(), 2);
    EXPECT_EQ(objrt::ToUtf8(script->get_Item(String::NewUtf8("Run"))->get_name()), "Run");
    // An unknown name answers with a null state, whereas an index out of range raises, as the last
    // two checks show.
    EXPECT_FALSE(script->get_Item(String::NewUtf8("Fly")));
    std::vector<std::string> names;
    Ref<System::Collections::IEnumerator> states = script->GetEnumerator();
    // MoveNext comes before the first get_Current, since an enumerator starts ahead of its first
    // element. The states come out in the order the clips were set.
    while (states->MoveNext())
        names.push_back(objrt::ToUtf8(states->get_Current().Cast<VE::AnimationState>()->get_name()));
    EXPECT_EQ(names, (std::vector<std::string>{"Walk", "Run"}));
    // With two states the valid indices are 0 and 1, so 2 and -1 are the nearest wrong ones on
    // either side.
    EXPECT_EQ(RaisedBy([&] { script->GetStateAtIndex(2); }), "VantaEngine.VantaException: Animation State out of bounds!");
    EXPECT_EQ(RaisedBy([&] { script->GetStateAtIndex(-1); }), "VantaEngine.VantaException: Animation State out of bounds!");
}

TEST_F(LegacyAnimationApiTest, PlayOfAnUnknownNameAnswersTrueAndPlayingNamesReportTrue)
{
    vanta::test::LogCapture log;
    ::GameObject* gameObject = MakeObject();
    Ref<VE::Animation> script = Script(AddAnimation(*gameObject, {MakeClip("Walk")}));
    // The return value doesn't tell a script that the name is unknown; the miss shows in the
    // logged message and in get_isPlaying staying false.
    EXPECT_TRUE(script->Play(String::NewUtf8("Fly")));
    EXPECT_FALSE(script->get_isPlaying());
    EXPECT_EQ(CountStartingWith(log, "The animation state Fly could not be played because it couldn't be found!\nPlease attach "
                                "an animation clip with the name 'Fly' or call this function only for existing animations."),
              1);
    EXPECT_FALSE(script->Play()); // no default clip
    EXPECT_TRUE(script->Play(String::NewUtf8("Walk")));
    EXPECT_TRUE(script->IsPlaying(String::NewUtf8("Walk")));
    script->CrossFade(String::NewUtf8("Walk"), 0.5f);
    // No frame has run since CrossFade, so the 0.5 s fade is still ahead, yet Stop has to end
    // playback at once.
    script->Stop();
    EXPECT_FALSE(script->get_isPlaying());
}

TEST_F(LegacyAnimationApiTest, ADestroyedComponentAndADeadStateRaiseNullReferences)
{
    ::GameObject* gameObject = MakeObject();
    ::Animation* animation = AddAnimation(*gameObject, {MakeClip("Walk")});
    Ref<VE::Animation> script = Script(animation);
    Ref<VE::AnimationState> state = script->GetState(String::NewUtf8("Walk"));
    ASSERT_TRUE(state);
    // The state is shown to work while the component lives, so that the exceptions further down
    // can only come from the destruction.
    state->set_speed(2.0f);
    EXPECT_EQ(state->get_speed(), 2.0f);
    EXPECT_EQ(script->GetState(String::NewUtf8("Walk")).Raw(), state.Raw()); // one wrapper per state
    // The script objects stay alive through their Refs, but their engine side is gone. Calls on
    // the component then raise with an empty message and calls on the state with "GetRef", for a
    // getter and a setter alike.
    DestroyObjectImmediate(animation);
    EXPECT_EQ(RaisedBy([&] { script->Play(String::NewUtf8("Walk")); }), "System.NullReferenceException: ");
    EXPECT_EQ(RaisedBy([&] { script->GetStateCount(); }), "System.NullReferenceException: ");
    EXPECT_EQ(RaisedBy([&] { state->get_time(); }), "System.NullReferenceException: GetRef");
    EXPECT_EQ(RaisedBy([&] { state->set_layer(1); }), "System.NullReferenceException: GetRef");
}

TEST_F(LegacyAnimationApiTest, GetKeyRefusesANegativeIndexBeforeLookingAtTheCurve)
{
    // One key makes 0 the only valid index and 1 the first past the end.
    auto array = objrt::Array<VE::Keyframe>::New(1);
    (*array)[0] = VE::Keyframe{0.0f, 1.0f, 0.0f, 0.0f};
    auto curve = objrt::New<VE::AnimationCurve>(array);
    EXPECT_EQ(RaisedBy([&] { curve->get_Item(1); }), "System.IndexOutOfRangeException: GetKey");
    EXPECT_EQ(curve->get_Item(0).m_Value, 1.0f);
    // Without its engine curve (as after Cleanup) a negative index is still the index error.
    using Cleanup = void (*)(System::Object*);
    // Cleanup is resolved by name and called directly, which takes the engine curve away while the
    // script object stays usable. The compiler can't check the cast, so the function type has to
    // match the internal call.
    reinterpret_cast<Cleanup>(ResolveInternalCall("VantaEngine.AnimationCurve::Cleanup"))(curve.Get());
    // The index is checked first: -1 is refused before the missing curve is noticed, while 0
    // passes that check and then fails on the curve.
    EXPECT_EQ(RaisedBy([&] { curve->get_Item(-1); }), "System.IndexOutOfRangeException: GetKey");
    EXPECT_EQ(RaisedBy([&] { curve->get_Item(0); }), "System.NullReferenceException: GetRef");
}

TEST_F(LegacyAnimationApiTest, AnEventSkipsAHandlerOfTwoParametersWithAnErrorAndReachesTheOthers)
{
    vanta::test::LogCapture log;
    ::GameObject* gameObject = MakeObject();
    ::Animation* animation = AddAnimation(*gameObject, {MakeClip("Walk")});
    // The script with the unusable handler is added first, so its failure comes before the others
    // have had their turn and must not stop them. The expected log follows the order of adding.
    AddScript<TwoParameters>(*gameObject);
    AddScript<NoParameter>(*gameObject);
    Ref<EventParameter> keeper = AddScript<EventParameter>(*gameObject);
    Script(animation)->Play(String::NewUtf8("Walk"));
    Frames(12); // past 0.1 s
    // TwoParameters leaves no entry and the other two leave one each, so within these 12 frames
    // the event fired a single time, although the clip loops.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"none", "event hello Walk"}));
    // The error names the handler's class and must be logged once.
    EXPECT_EQ(CountStartingWith(log, "Failed to call AnimationEvent Ping of class TwoParameters.\nThe function must have either "
                                "0 or 1 parameters and the parameter can only be: string, float, int, enum, Object and "
                                "AnimationEvent."),
              1);
    // The event given to the handler no longer reaches the clip's event.
    ASSERT_TRUE(keeper->kept);
    EXPECT_EQ(RaisedBy([&] { keeper->kept->get_time(); }), "System.NullReferenceException: Animation Event is out of scope");
}

TEST_F(LegacyAnimationApiTest, ANewAnimationEventIsEmptyAndItsTwoStringNamesShareOneField)
{
    // This event is made by the script and not taken from a delivery, so its getters answer with
    // empty values where the kept event of the test above raises.
    auto event = objrt::New<VE::AnimationEvent>();
    EXPECT_EQ(event->get_time(), 0.0f);
    EXPECT_EQ(objrt::ToUtf8(event->get_functionName()), "");
    EXPECT_FALSE(event->get_objectReferenceParameter());
    EXPECT_FALSE(event->get_animationState());
    // Each value is written under one name and read back under the other, once in each direction.
    event->set_data(String::NewUtf8("a"));
    EXPECT_EQ(objrt::ToUtf8(event->get_stringParameter()), "a");
    // Writing null through this name has to clear the "a" that was written through the other.
    event->set_stringParameter(nullptr);
    EXPECT_EQ(objrt::ToUtf8(event->get_data()), "");
    event->set_messageOptions(VE::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(event->get_messageOptions(), VE::SendMessageOptions::DontRequireReceiver);
}
}

namespace
{
using AnimationEventCoroutineTest = LegacyAnimationApiTest;

// A handler's own call runs with immediate destruction refused; the coroutine it returns
// starts after the flag is restored, so its first step may destroy at once.
TEST_F(AnimationEventCoroutineTest, ACoroutineHandlerStartsOnceImmediateDestructionIsAllowedAgain)
{
    ::GameObject* gameObject = MakeObject();
    ::Animation* animation = AddAnimation(*gameObject, {MakeClip("Walk")});
    AddScript<CoroutineHandler>(*gameObject);
    Script(animation)->Play(String::NewUtf8("Walk"));
    Frames(12); // past 0.1 s
    // The handler's body sees the flag at 1 and the first MoveNext sees it at 0. Were the
    // coroutine started from within the handler call, the second entry would read 1 as well.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"call forbidden 1", "step forbidden 0"}));
    // Delivery must leave the flag at 0, as TearDown itself destroys objects immediately.
    EXPECT_EQ(IsImmediateDestroyForbidden(), 0);
}
}
