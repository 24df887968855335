// The static and From operations: what each launches.
#include "game/tween/TweenTestSupport.h"

#include "api/values/Color.h"

namespace tween_test
{
namespace
{
using System::Collections::Hashtable;
using VE::Color;

class OperationsTest : public TweenFixture
{
protected:
    static bool Has(const Ref<Hashtable>& t, const char* key) { return t->ContainsKey(Str(key)); }
    static Ref<System::Object> At(const Ref<Hashtable>& t, const char* key) { return t->get_Item(Str(key)); }
    static bool TextAt(const Ref<Hashtable>& t, const char* key, std::u16string_view text)
    {
        return SameText(At(t, key).Cast<System::String>(), text);
    }
};

TEST_F(OperationsTest, MoveToSnapshotsATransform)
{
    Ref<VE::GameObject> mark = Make("mark", Vector3(1, 2, 3));
    mark->get_transform()->set_localScale(Vector3(2, 2, 2));
    // The caller's "scale" of 5 must lose to the mark's own scale, and a rotation is added that
    // nobody passed: a transform given as position supplies all three values.
    HashTween::MoveTo(Make("mover"), HashTween::HashOf("position", mark->get_transform(), "scale", 5));
    // Moved after the launch to prove that the entry holds copies. If it kept the transform, the
    // position read below would be (9, 9, 9).
    mark->get_transform()->set_position(Vector3(9, 9, 9));
    Ref<Hashtable> t = Entry(0);
    EXPECT_TRUE(objrt::Unbox<Vector3>(At(t, "position")) == Vector3(1, 2, 3));
    EXPECT_TRUE(objrt::Unbox<Vector3>(At(t, "rotation")) == Vector3(0, 0, 0));
    EXPECT_TRUE(objrt::Unbox<Vector3>(At(t, "scale")) == Vector3(2, 2, 2));
    EXPECT_TRUE(TextAt(t, "type", u"move") && TextAt(t, "method", u"to"));
}

TEST_F(OperationsTest, FamiliesAndMethods)
{
    struct Case
    {
        // This exact signature picks the overload that takes an argument table. Several of these
        // operations also have one with a vector and a time, so a bare address would be ambiguous.
        void (*op)(HashTween::GO, HashTween::Args);
        const char16_t* type;
        const char16_t* method;   // null: none written
    };
    const Case cases[] = {
        {&HashTween::MoveAdd, u"move", u"add"},          {&HashTween::MoveBy, u"move", u"by"},
        {&HashTween::ScaleTo, u"scale", u"to"},          {&HashTween::ScaleAdd, u"scale", u"add"},
        {&HashTween::ScaleBy, u"scale", u"by"},          {&HashTween::RotateTo, u"rotate", u"to"},
        {&HashTween::RotateAdd, u"rotate", u"add"},      {&HashTween::RotateBy, u"rotate", u"by"},
        {&HashTween::ShakePosition, u"shake", u"position"}, {&HashTween::ShakeScale, u"shake", u"scale"},
        {&HashTween::ShakeRotation, u"shake", u"rotation"}, {&HashTween::PunchPosition, u"punch", u"position"},
        {&HashTween::PunchRotation, u"punch", u"rotation"}, {&HashTween::PunchScale, u"punch", u"scale"},
        {&HashTween::LookTo, u"look", u"to"},            {&HashTween::AudioTo, u"audio", u"to"},
        {&HashTween::Stab, u"stab", nullptr},
    };
    for (const Case& c : cases)
    {
        // Each operation gets an object of its own, so none of the launches can replace another as
        // a conflicting tween.
        c.op(Make("op"), HashTween::HashOf("amount", Vector3(1, 1, 1), "easetype", "linear"));
        // New launches go to the front of the registry, so index 0 is the operation just called.
        // The other tests in this fixture rely on the same order.
        Ref<Hashtable> t = Entry(0);
        EXPECT_TRUE(TextAt(t, "type", c.type)) << std::u16string_view(c.type).size();
        if (c.method)
            EXPECT_TRUE(TextAt(t, "method", c.method));
        else
            EXPECT_FALSE(Has(t, "method"));
        const bool punch = std::u16string_view(c.type) == u"punch";
        // The punch operations always write their own ease type.
        if (punch)
            EXPECT_EQ(objrt::Unbox<HashTween::EaseType>(At(t, "easetype")), HashTween::EaseType::punch);
        else
            EXPECT_TRUE(TextAt(t, "easetype", u"linear"));
    }
    // Families without targets yet run their time without applying; the stab,
    // having no audio source, fails its start with the runtime's error and stays.
    Frames(90);
    // Of the 17 launches 16 must have ended and left the registry. The 90 frames therefore have to
    // outlast the default duration, since no "time" was passed.
    ASSERT_EQ(Registry()->get_Count(), 1);
    EXPECT_TRUE(TextAt(Entry(0), "type", u"stab"));
}

// Init readies a tween on its target: a move by nothing, in no time, registered like any.
using TweenInitTest = OperationsTest;

TEST_F(TweenInitTest, InitLaunchesAMoveByNothing)
{
    Ref<VantaEngine::GameObject> target = Make("ready");
    HashTween::Init(target);
    ASSERT_EQ(Registry()->get_Count(), 1);
    Ref<Hashtable> t = Entry(0);
    EXPECT_TRUE(TextAt(t, "type", u"move"));
    EXPECT_TRUE(TextAt(t, "method", u"by"));
    EXPECT_TRUE(objrt::Unbox<Vector3>(At(t, "amount")) == Vector3(0, 0, 0));
    EXPECT_EQ(objrt::Unbox<float>(At(t, "time")), 0.0f);
}

TEST_F(OperationsTest, ColorToReachesEveryChild)
{
    Ref<VE::GameObject> parent = Make("parent");
    for (const char* name : {"left", "right"})
        Make(name)->get_transform()->set_parent(parent->get_transform());
    HashTween::ColorTo(parent, Color(1, 0, 0, 1), 1.0f);
    // One entry for the parent and one for each of the two children.
    ASSERT_EQ(Registry()->get_Count(), 3);
    int children = 0;
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<Hashtable> t = Entry(i);
        EXPECT_TRUE(TextAt(t, "type", u"color") && TextAt(t, "method", u"to"));
        EXPECT_EQ(objrt::Unbox<HashTween::EaseType>(At(t, "easetype")), HashTween::EaseType::linear);
        // The target decides which entry belongs to a child, so the test does not depend on the
        // order in which parent and children are launched.
        const bool child = !VE::Object::op_Equality(At(t, "target").Cast<VE::GameObject>(), parent);
        children += child;
        // The "ischild" key is written for children only. The parent's entry must lack it
        // altogether, not hold a false.
        EXPECT_EQ(Has(t, "ischild"), child);
    }
    EXPECT_EQ(children, 2);

    Ref<VE::GameObject> alone = Make("alone");
    Make("kid")->get_transform()->set_parent(alone->get_transform());
    HashTween::ColorTo(alone, HashTween::HashOf("color", Color(1, 1, 1, 1), "includechildren", false));
    // Only one entry joins the three from above: "kid" is skipped because "includechildren" is
    // false.
    EXPECT_EQ(Registry()->get_Count(), 4);
}

TEST_F(OperationsTest, ValueToChecksItsArguments)
{
    Ref<VE::GameObject> go = Make("value");
    HashTween::ValueTo(go, HashTween::HashOf("from", 0, "to", 10, "onupdate", "Stepped"));
    ASSERT_EQ(Registry()->get_Count(), 1);
    Ref<Hashtable> t = Entry(0);
    EXPECT_TRUE(TextAt(t, "type", u"value") && TextAt(t, "method", u"float"));
    // The ints 0 and 10 are stored as floats and the method becomes "float", so later steps need
    // no separate case for ints.
    EXPECT_EQ(objrt::Unbox<float>(At(t, "from")), 0.0f);
    EXPECT_EQ(objrt::Unbox<float>(At(t, "to")), 10.0f);

    // Without "onupdate" the call is refused. The error is logged and no exception is thrown, so
    // the test can go on.
    HashTween::ValueTo(go, HashTween::HashOf("from", 0, "to", 10));
    EXPECT_EQ(Logged("HashTween Error: ValueTo() requires an 'onupdate' callback function and a 'from' and 'to' "
                     "property.  The supplied 'onupdate' callback must accept a single argument that is the same "
                     "type as the supplied 'from' and 'to' properties!"),
              1);
    // All three keys are present here, so this call passes the first check and fails on the
    // second, as strings cannot be interpolated.
    HashTween::ValueTo(go, HashTween::HashOf("from", "a", "to", "b", "onupdate", "Stepped"));
    EXPECT_EQ(Logged("HashTween Error: ValueTo() only works with interpolating Vector3s, Vector2s, floats, ints, "
                     "Rects and Colors!"),
              1);
    // The single entry is the one from the first call; neither refused call left anything behind.
    EXPECT_EQ(Registry()->get_Count(), 1);
}

TEST_F(OperationsTest, CameraFadeNeedsItsOverlay)
{
    HashTween::CameraFadeTo(0.5f, 1.0f);
    HashTween::CameraFadeTo(HashTween::HashOf("amount", 1));
    HashTween::CameraFadeFrom(0.5f, 1.0f);
    // Each of the three calls logs the same message, whichever overload or direction was used, and
    // none of them reaches the registry.
    EXPECT_EQ(Logged("HashTween Error: You must first add a camera fade object with CameraFadeAdd() before "
                     "atttempting to use camera fading."),
              3);
    EXPECT_EQ(Registry()->get_Count(), 0);
}

TEST_F(OperationsTest, ColorFromTakesAmountBeforeAlpha)
{
    Ref<VE::GameObject> go = Make("plain");
    Ref<Hashtable> args = HashTween::HashOf("amount", 0.2, "alpha", 0.7);
    HashTween::ColorFrom(go, args);
    Ref<Hashtable> t = Entry(0);
    // With both keys given, "amount" is used up and removed while "alpha" stays in the entry
    // untouched at 0.7.
    EXPECT_FALSE(Has(t, "amount"));
    EXPECT_EQ(objrt::Unbox<float>(At(t, "alpha")), 0.7f);
    // A From operation changes the object at once and stores the earlier state as the goal, so
    // this colour is what the tween returns to and not the one asked for.
    const Color c = objrt::Unbox<Color>(At(t, "color"));
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_EQ(c.a, 0.0f);
    EXPECT_TRUE(TextAt(t, "type", u"color") && TextAt(t, "method", u"to"));
}

TEST_F(OperationsTest, MoveFromPutsTheObjectOnThePathStart)
{
    Ref<VE::GameObject> go = Make("from", Vector3(7, 0, 0));
    HashTween::MoveFrom(go, HashTween::HashOf("path", Points({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0)})));
    Ref<objrt::Array<Vector3>> path = At(Entry(0), "path").Cast<objrt::Array<Vector3>>();
    // The three given points grow by one: the object's own position (7, 0, 0) is appended as the
    // end, so that the path leads back to where the object was. The assertion also protects the
    // access to index 3.
    ASSERT_EQ(path->Length(), 4);
    EXPECT_TRUE((*path)[3] == Vector3(7, 0, 0));
    // The object is already on the first point, before any frame has run.
    EXPECT_TRUE(Pos(go) == Vector3(0, 0, 0));

    // A path that already ends at the object is taken as it is.
    Ref<VE::GameObject> there = Make("there", Vector3(2, 0, 0));
    HashTween::MoveFrom(there, HashTween::HashOf("path", Points({Vector3(0, 0, 0), Vector3(2, 0, 0)})));
    EXPECT_EQ(At(Entry(0), "path").Cast<objrt::Array<Vector3>>()->Length(), 2);

    Ref<VE::GameObject> plain = Make("plain", Vector3(1, 1, 1));
    HashTween::MoveFrom(plain, Vector3(5, 5, 5), 1.0f);
    EXPECT_TRUE(Pos(plain) == Vector3(5, 5, 5));
    // Start and goal are swapped: the object jumps to the given (5, 5, 5) and the entry aims at
    // its old place (1, 1, 1). The rest is an ordinary "move" "to", with no trace of the From
    // call.
    EXPECT_TRUE(objrt::Unbox<Vector3>(At(Entry(0), "position")) == Vector3(1, 1, 1));
    EXPECT_TRUE(TextAt(Entry(0), "type", u"move") && TextAt(Entry(0), "method", u"to"));
}

TEST_F(OperationsTest, LookFromKeepsOnlyTheNamedAxis)
{
    Ref<VE::GameObject> go = Make("look");
    HashTween::LookFrom(go, HashTween::HashOf("looktarget", Vector3(5, 5, 5), "axis", "y"));
    const Vector3 e = go->get_transform()->get_eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    // From the origin, (5, 5, 5) lies at a yaw of 45 degrees and also about 35 degrees up. With
    // the axis set to "y" the upward part must be dropped, so x stays 0.
    EXPECT_NEAR(e.y, 45.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    Ref<Hashtable> t = Entry(0);
    // The goal is the rotation from before the jump, so the tween turns the object back.
    EXPECT_TRUE(objrt::Unbox<Vector3>(At(t, "rotation")) == Vector3(0, 0, 0));
    EXPECT_TRUE(TextAt(t, "type", u"rotate") && TextAt(t, "method", u"to"));
    // Without a look target nothing changes and nothing launches.
    EXPECT_THROW(HashTween::LookFrom(Make("blind"), HashTween::HashOf("time", 1)), objrt::ManagedException);
    // The one entry is from the first call; the call that threw registered nothing.
    EXPECT_EQ(Registry()->get_Count(), 1);
}

TEST_F(OperationsTest, AudioFromNeedsASource)
{
    HashTween::AudioFrom(Make("silent"), HashTween::HashOf("pitch", 2));
    EXPECT_EQ(Logged("HashTween Error: AudioFrom requires an AudioSource."), 1);
    EXPECT_EQ(Registry()->get_Count(), 0);
}
}
}

#include "runtime/audio/AudioManager.h"
#include "runtime/audio/AudioModule.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/scripting/ScriptingWrappers.h"

namespace tween_test
{
namespace
{
// A running audio manager and a source on a game object.
class AudioFromTest : public TweenFixture
{
protected:
    // GoogleTest runs this once, before the first SetUp of the suite, so the registration is in
    // place before any audio object is produced.
    static void SetUpTestSuite() { AddClassRegistration(&RegisterAudioClasses); }
    void SetUp() override
    {
        // The base fixture comes first, because the manager is produced on top of what it sets up.
        // TearDown goes the other way round and calls the base last.
        TweenFixture::SetUp();
        m_Manager = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
        m_Manager->PostLoad(0);
    }
    void TearDown() override
    {
        // The sources go before the manager they play through.
        std::vector<Object*> gameObjects;
        Object::FindObjectsOfClass(GameObject::kClassID, &gameObjects, 0);
        // IDs are collected instead of pointers because destroying one object can take others with
        // it, for instance its children. A stored pointer could then dangle, while looking up the
        // ID of a destroyed object gives null and the loop skips it.
        std::vector<InstanceID> ids;
        for (Object* gameObject : gameObjects)
            ids.push_back(gameObject->GetInstanceID());
        for (InstanceID id : ids)
            if (Object* gameObject = Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
        DestroyObjectNow(m_Manager);
        // The slot is cleared right after the manager is gone, so nothing in the base teardown can
        // find the old pointer there.
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        TweenFixture::TearDown();
    }
    // Builds the object from native parts and hands out its scripting wrapper, which is what the
    // tween operations take.
    Ref<VE::GameObject> Speaker()
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("speaker");
        // The leading colons select the native class; VE::AudioSource, used in the test below, is
        // its scripting counterpart.
        auto* source = static_cast<::AudioSource*>(
            Object::Produce(::AudioSource::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        source->Reset();
        // Has to be set before Activate, otherwise the source could start playing as soon as its
        // object becomes active.
        source->m_PlayOnAwake = false;
        gameObject->AddComponentInternal(source);
        gameObject->Activate();
        return Ref<VE::GameObject>(static_cast<VE::GameObject*>(GetScriptingWrapper(gameObject)));
    }
    // Produced in SetUp and destroyed in TearDown, so it is valid only while a test runs.
    AudioManager* m_Manager = nullptr;
};

TEST_F(AudioFromTest, OnlyThePitchJumpsAndTweensBack)
{
    Ref<VE::GameObject> go = Speaker();
    Ref<VE::AudioSource> source = go->GetComponent<VE::AudioSource>();
    ASSERT_TRUE(source);
    source->set_volume(0.5f);
    source->set_pitch(1.0f);
    HashTween::AudioFrom(go, HashTween::HashOf("pitch", 2));
    // Only the pitch was passed, so the volume keeps its 0.5. The pitch jumps to 2 at once,
    // without waiting for a frame.
    EXPECT_EQ(source->get_volume(), 0.5f);
    EXPECT_EQ(source->get_pitch(), 2.0f);
    Ref<System::Collections::Hashtable> t = Entry(0);
    // Both values are stored as goals, taken before the jump: volume 0.5, which leads nowhere, and
    // pitch 1, to which the source returns from 2.
    EXPECT_EQ(objrt::Unbox<float>(t->get_Item(Str("volume"))), 0.5f);
    EXPECT_EQ(objrt::Unbox<float>(t->get_Item(Str("pitch"))), 1.0f);
    // No ease type was passed, so the operation writes linear itself.
    EXPECT_EQ(objrt::Unbox<HashTween::EaseType>(t->get_Item(Str("easetype"))), HashTween::EaseType::linear);
    EXPECT_TRUE(SameText(t->get_Item(Str("type")).Cast<System::String>(), u"audio"));
}
}
}
