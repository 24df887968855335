// The scale, rotate, look, value, shake and punch families run in the player on
// the virtual clock: what generation takes as the ends and what the object (or the
// "onupdate" receiver) shows on the way and at the end.
#include "game/tween/TweenTestSupport.h"

#include "api/values/Quaternion.h"
#include "api/values/Mathf.h"
#include "api/services/Random.h"

#include <cmath>
#include <cstring>

namespace tween_test
{
// Keeps every value a tween delivers to it, in a list the collector sees.
class ValueProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(ValueProbe, VE::RiziBehaviour)

public:
    struct Statics
    {
        Ref<System::Collections::ArrayList> values;
        static void Init(Statics& s) { s.values = objrt::New<System::Collections::ArrayList>(); }
    };
    static Statics& S() { return objrt::StaticsOf<ValueProbe>(); }
    static Ref<System::Collections::ArrayList> Values() { return S().values; }
    static Ref<System::Object> At(int32_t i) { return Values()->get_Item(i); }
    static Ref<System::Object> Last() { return At(Values()->get_Count() - 1); }
    void ctor() { VE::RiziBehaviour::ctor(); }
    void Took(Ref<System::Object> value) { Values()->Add(value); }
};

namespace
{
using System::Collections::Hashtable;

class FamiliesTest : public TweenFixture
{
protected:
    void TearDown() override
    {
        ValueProbe::Values()->Clear();
        TweenFixture::TearDown();
    }
    // Launched tweens start in the next frame.
    Ref<HashTween> Started(const Ref<VE::GameObject>& go)
    {
        Frames(1);
        Ref<HashTween> t = FirstTween(go);
        EXPECT_TRUE(t && t->isRunning);
        return t;
    }
    // Frames until the object carries no tween (at most `seconds` of them).
    void RunOut(const Ref<VE::GameObject>& go, float seconds)
    {
        const float end = VE::Time::get_time() + seconds;
        while (TweenCount(go) > 0 && VE::Time::get_time() < end)
            Frames(1);
        EXPECT_EQ(TweenCount(go), 0) << "still running";
    }
    static Vector3 Slot(const Ref<HashTween>& t, int32_t i) { return (*t->vector3s)[i]; }
    static Vector3 Scale(const Ref<VE::GameObject>& go) { return go->get_transform()->get_localScale(); }
    static Vector3 Angles(const Ref<VE::GameObject>& go) { return go->get_transform()->get_eulerAngles(); }
};

// A wrapped angle's distance from `degrees`, in (-180, 180].
float AngleOff(float angle, float degrees)
{
    return VE::Mathf::DeltaAngle(degrees, angle);
}

TEST_F(FamiliesTest, ScaleToByAndAddEndExactlyAtTheirEnds)
{
    using Op = void (*)(HashTween::GO, HashTween::Args);
    struct Case
    {
        const char* name;
        Op op;
        Vector3 start;
        Ref<Hashtable> args;
        Vector3 end;
    };
    const Case cases[] = {
        {"to", &HashTween::ScaleTo, Vector3(1, 1, 1), HashTween::HashOf("scale", Vector3(3, 2, 0.5f)), Vector3(3, 2, 0.5f)},
        {"to z", &HashTween::ScaleTo, Vector3(1, 1, 1), HashTween::HashOf("z", 3), Vector3(1, 1, 3)},
        {"by amount", &HashTween::ScaleBy, Vector3(1, 1, 1), HashTween::HashOf("amount", Vector3(2, 2, 2)),
         Vector3(2, 2, 2)},
        {"by y", &HashTween::ScaleBy, Vector3(2, 4, 2), HashTween::HashOf("y", 0.5), Vector3(2, 2, 2)},
        {"by zero flattens", &HashTween::ScaleBy, Vector3(1, 1, 1), HashTween::HashOf("amount", Vector3(1, 0, 1)),
         Vector3(1, 0, 1)},
        {"add", &HashTween::ScaleAdd, Vector3(1, 1, 1), HashTween::HashOf("amount", Vector3(1, 0, 0)), Vector3(2, 1, 1)},
        {"add x", &HashTween::ScaleAdd, Vector3(1, 1, 1), HashTween::HashOf("x", -0.5), Vector3(0.5f, 1, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<VE::GameObject> go = Make(c.name);
        go->get_transform()->set_localScale(c.start);
        c.args->set_Item(Str("time"), objrt::Box(0.25f));
        c.op(go, c.args);
        Ref<HashTween> t = Started(go);
        EXPECT_TRUE(Slot(t, 1) == c.end);
        RunOut(go, 1.0f);
        // The default curve falls short at 1: the end is written as it stands.
        EXPECT_EQ(Scale(go).x, c.end.x);
        EXPECT_EQ(Scale(go).y, c.end.y);
        EXPECT_EQ(Scale(go).z, c.end.z);
    }

    // "speed" in scale units a second replaces the time.
    Ref<VE::GameObject> fast = Make("fast");
    HashTween::ScaleTo(fast, HashTween::HashOf("z", 3, "speed", 1, "time", 9));
    EXPECT_FLOAT_EQ(Started(fast)->time, 2.0f);
}

TEST_F(FamiliesTest, RotateToTakesTheShortWayAndByCountsTurns)
{
    // From 350 to 10 the object turns +20, through 0, not -340.
    Ref<VE::GameObject> go = Make("turner");
    go->get_transform()->set_eulerAngles(Vector3(0, 350, 0));
    HashTween::RotateTo(go, HashTween::HashOf("y", 10, "time", 1, "easetype", "linear"));
    Ref<HashTween> t = Started(go);
    EXPECT_NEAR(Slot(t, 1).y, 370.0f, 1e-3f);
    RunUntil(0.5f + 1.0f / 60.0f);
    EXPECT_NEAR(AngleOff(Angles(go).y, 0.0f), 0.0f, 1.0f);
    RunOut(go, 2.0f);
    EXPECT_NEAR(AngleOff(Angles(go).y, 10.0f), 0.0f, 1e-3f);

    // The other way round, the end is moved down a turn; exactly 180 stays.
    struct Case
    {
        float from, to, end;
    };
    for (Case c : {Case{10, 350, -10}, Case{0, 180, 180}, Case{0, 720, 360}})
    {
        Ref<VE::GameObject> other = Make("other");
        other->get_transform()->set_eulerAngles(Vector3(0, c.from, 0));
        HashTween::RotateTo(other, HashTween::HashOf("y", c.to));
        EXPECT_NEAR(Slot(Started(other), 1).y, c.end, 1e-3f) << c.from << " to " << c.to;
    }

    // By: whole turns; a quarter about x ends edge-on to the camera's axis.
    Ref<VE::GameObject> by = Make("by");
    HashTween::RotateBy(by, HashTween::HashOf("x", 0.25, "time", 0.5, "easetype", "easeInOutBack"));
    EXPECT_NEAR(Slot(Started(by), 1).x, 90.0f, 1e-3f);
    RunOut(by, 1.0f);
    const Vector3 up = by->get_transform()->get_up();
    EXPECT_NEAR(up.y, 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(up.z), 1.0f, 1e-4f);

    // Add in the object's own axes: a quarter about its own up on a tilted object.
    Ref<VE::GameObject> tilted = Make("tilted");
    tilted->get_transform()->set_rotation(VE::Quaternion::Euler(0, 0, 90));
    const Vector3 ownUp = tilted->get_transform()->get_up();
    HashTween::RotateAdd(tilted, HashTween::HashOf("amount", Vector3(0, 90, 0), "time", 0.25, "space", "self"));
    Started(tilted);
    RunOut(tilted, 1.0f);
    const Vector3 upAfter = tilted->get_transform()->get_up();
    EXPECT_NEAR(Vector3::Distance(upAfter, ownUp), 0.0f, 1e-4f) << "turned about its own up";
}

TEST_F(FamiliesTest, LookToWithAnAxisTurnsOnlyAboutIt)
{
    // The point is up and to the right: a free look also pitches up.
    const Vector3 point(1, 1, 0);
    Ref<VE::GameObject> free = Make("free");
    HashTween::LookTo(free, HashTween::HashOf("looktarget", point, "time", 0.25));
    Ref<HashTween> t = Started(free);
    EXPECT_NEAR(Slot(t, 1).y, 90.0f, 1e-3f);
    EXPECT_GT(std::fabs(AngleOff(Slot(t, 1).x, 0.0f)), 10.0f);

    Ref<VE::GameObject> yOnly = Make("yOnly");
    // No dial-in for looks: a linear curve ends on the angles.
    HashTween::LookTo(yOnly, HashTween::HashOf("looktarget", point, "time", 0.25, "axis", "y", "easetype", "linear"));
    t = Started(yOnly);
    EXPECT_NEAR(Slot(t, 1).x, 0.0f, 1e-4f);
    EXPECT_NEAR(Slot(t, 1).z, 0.0f, 1e-4f);
    RunOut(yOnly, 1.0f);
    const Vector3 angles = Angles(yOnly);
    EXPECT_NEAR(AngleOff(angles.x, 0.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(AngleOff(angles.y, 90.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(AngleOff(angles.z, 0.0f), 0.0f, 1e-3f);

    // Without a target: the error, and the tween is gone before it applies.
    Ref<VE::GameObject> blind = Make("blind");
    HashTween::LookTo(blind, HashTween::HashOf("time", 0.25));
    Frames(2);
    EXPECT_EQ(Logged("HashTween Error: LookTo needs a 'looktarget' property!"), 1);
    EXPECT_EQ(TweenCount(blind), 0);
    EXPECT_EQ(Registry()->get_Count(), 0);
}

TEST_F(FamiliesTest, ValueTweensDeliverEveryFrameAndTheExactEnd)
{
    struct Case
    {
        const char* name;
        Ref<System::Object> from, to;
        bool (*atEnd)(const Ref<System::Object>& got, const Ref<System::Object>& to);
    };
    auto same = [](const Ref<System::Object>& got, const Ref<System::Object>& to) { return got->Equals(to); };
    const Case cases[] = {
        {"float", objrt::Box(0.0f), objrt::Box(10.0f), same},
        {"vector2", objrt::Box(VE::Vector2(0, 0)), objrt::Box(VE::Vector2(3, 4)), same},
        {"vector3", objrt::Box(Vector3(0, 0, 0)), objrt::Box(Vector3(1, 2, 3)), same},
        {"color", objrt::Box(VE::Color(0, 0, 0, 0)), objrt::Box(VE::Color(1, 0.5f, 0.25f, 1)), same},
        {"rect", objrt::Box(VE::Rect(0, 0, 10, 10)), objrt::Box(VE::Rect(10, 10, 0, 0)), same},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ValueProbe::Values()->Clear();
        Ref<VE::GameObject> go = Make(c.name);
        go->AddComponent<ValueProbe>();
        // easeOutExpo stops short of the end at 1: the end comes from the dial-in.
        HashTween::ValueTo(go, HashTween::HashOf("from", c.from, "to", c.to, "time", 0.25, "onupdate", "Took",
                                                 "easetype", "easeOutExpo"));
        Ref<HashTween> t = Started(go);
        EXPECT_TRUE(SameText(t->method, std::u16string(c.name, c.name + std::strlen(c.name))));
        RunOut(go, 1.0f);
        // Fifteen frames of a quarter second and the final one, one value each, and
        // the completion's own.
        ASSERT_GE(ValueProbe::Values()->get_Count(), 16);
        EXPECT_TRUE(c.atEnd(ValueProbe::Last(), c.to)) << ValueProbe::Last()->ToString()->ToUtf8();
        EXPECT_FALSE(c.atEnd(ValueProbe::At(0), c.to));
    }

    // Halfway on a line: rects ease position and size on their own.
    ValueProbe::Values()->Clear();
    Ref<VE::GameObject> go = Make("half");
    go->AddComponent<ValueProbe>();
    HashTween::ValueTo(go, HashTween::HashOf("from", VE::Rect(0, 0, 10, 10), "to", VE::Rect(10, 10, 0, 0), "time", 1,
                                             "onupdate", "Took", "easetype", "linear"));
    Ref<HashTween> t = Started(go);
    t->percentage = 0.5f;
    (t.Get()->*(t->apply))();
    const VE::Rect half = objrt::Unbox<VE::Rect>(t->tweenArguments->get_Item(Str("onupdateparams")));
    EXPECT_TRUE(half.get_x() == 5 && half.get_y() == 5 && half.get_width() == 5 && half.get_height() == 5);

    // "speed" sets the time of the three point kinds: 5 units at 1 a second.
    Ref<VE::GameObject> slow = Make("slow");
    HashTween::ValueTo(slow, HashTween::HashOf("from", VE::Vector2(0, 0), "to", VE::Vector2(3, 4), "speed", 1,
                                               "onupdate", "Took"));
    EXPECT_FLOAT_EQ(Started(slow)->time, 5.0f);

    // A "to" of another kind than "from" is the runtime's cast error: it never runs.
    Ref<VE::GameObject> wrong = Make("wrong");
    HashTween::ValueTo(wrong, HashTween::HashOf("from", 0.0f, "to", VE::Vector2(1, 1), "onupdate", "Took"));
    Frames(2);
    ASSERT_EQ(TweenCount(wrong), 1);
    EXPECT_FALSE(FirstTween(wrong)->isRunning);
}

TEST_F(FamiliesTest, ShakesReturnToTheirStartAndStayWithinTheirAmount)
{
    Ref<VE::GameObject> moved = Make("moved", Vector3(1, 2, 3));
    Ref<VE::GameObject> scaled = Make("scaled");
    Ref<VE::GameObject> turned = Make("turned");
    turned->get_transform()->set_eulerAngles(Vector3(0, 30, 0));
    HashTween::ShakePosition(moved, HashTween::HashOf("amount", Vector3(1, 0, 0), "x", 5, "time", 0.5));
    HashTween::ShakeScale(scaled, HashTween::HashOf("y", 0.5, "time", 0.5));
    HashTween::ShakeRotation(turned, HashTween::HashOf("z", 10, "time", 0.5));
    Frames(1);
    bool movedAtAll = false;
    for (int frame = 0; frame < 20; ++frame)
    {
        Frames(1);
        const float impact = 1.0f - FirstTween(moved)->percentage;
        const Vector3 p = Pos(moved);
        // "amount" wins over "x": only x moves, within the amount left.
        EXPECT_LE(std::fabs(p.x - 1.0f), 1.0f);
        EXPECT_EQ(p.y, 2.0f);
        EXPECT_EQ(p.z, 3.0f);
        EXPECT_EQ(Scale(scaled).x, 1.0f);
        EXPECT_LE(std::fabs(Scale(scaled).y - 1.0f), 0.5f);
        movedAtAll |= p.x != 1.0f;
        (void)impact;
    }
    EXPECT_TRUE(movedAtAll);
    for (const auto& go : {moved, scaled, turned})
        RunOut(go, 1.0f);
    EXPECT_TRUE(Pos(moved) == Vector3(1, 2, 3));
    EXPECT_TRUE(Scale(scaled) == Vector3(1, 1, 1));
    EXPECT_NEAR(AngleOff(Angles(turned).y, 30.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(AngleOff(Angles(turned).z, 0.0f), 0.0f, 1e-3f);

    // The offsets shrink with the time left: at 0.75 within a quarter.
    Ref<VE::GameObject> late = Make("late");
    HashTween::ShakePosition(late, HashTween::HashOf("amount", Vector3(4, 4, 4), "time", 1));
    Ref<HashTween> t = Started(late);
    for (int i = 0; i < 50; ++i)
    {
        t->percentage = 0.75f;
        (t.Get()->*(t->apply))();
        const Vector3 off = Slot(t, 2);
        EXPECT_LE(std::fabs(off.x), 1.0f);
        EXPECT_LE(std::fabs(off.y), 1.0f);
        EXPECT_LE(std::fabs(off.z), 1.0f);
    }
}

TEST_F(FamiliesTest, ShakesDrawFromTheSeededRandom)
{
    // The same seed gives the same offsets, one draw an axis a frame.
    Ref<VE::GameObject> go = Make("seeded");
    HashTween::ShakePosition(go, HashTween::HashOf("amount", Vector3(1, 1, 1), "time", 10));
    Ref<HashTween> t = Started(go);
    std::vector<float> runs[2];
    for (auto& offsets : runs)
    {
        ::ReseedScriptRandomForTests(7);
        for (int frame = 0; frame < 10; ++frame)
        {
            t->percentage = 0.5f;
            (t.Get()->*(t->apply))();
            offsets.push_back(Slot(t, 2).x);
            offsets.push_back(Slot(t, 2).z);
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
    ::ReseedScriptRandomForTests(7);
    const float first = VE::Random::Range(-0.5f, 0.5f);
    EXPECT_EQ(runs[0][0], first);
}

TEST_F(FamiliesTest, PunchSwingsAndEndsAtRest)
{
    Ref<VE::GameObject> probe = Make("curve");
    HashTween::PunchScale(probe, HashTween::HashOf("amount", Vector3(1, 0, 0), "time", 1));
    Ref<HashTween> t = Started(probe);
    EXPECT_EQ(t->punch(1, 0), 0.0f);
    EXPECT_EQ(t->punch(1, 1), 0.0f);
    EXPECT_NEAR(t->punch(1, 0.1f), 0.433f, 1e-3f);
    EXPECT_NEAR(t->punch(1, 0.25f), -0.153f, 1e-3f);
    EXPECT_FLOAT_EQ(t->punch(2, 0.1f), 2 * t->punch(1, 0.1f));
    // A negative amount mirrors the curve; a zero axis stays still.
    Ref<VE::GameObject> mirrored = Make("mirrored");
    HashTween::PunchScale(mirrored, HashTween::HashOf("amount", Vector3(-2, 0, 0), "time", 1));
    Ref<HashTween> m = Started(mirrored);
    m->percentage = 0.1f;
    (m.Get()->*(m->apply))();
    EXPECT_FLOAT_EQ(Scale(mirrored).x, 1.0f - t->punch(2, 0.1f));
    EXPECT_EQ(Scale(mirrored).y, 1.0f);

    // Position and rotation punches add only their change: another motion of the
    // object during the punch stays.
    Ref<VE::GameObject> hit = Make("hit", Vector3(1, 0, 0));
    Ref<VE::GameObject> spun = Make("spun");
    HashTween::PunchPosition(hit, HashTween::HashOf("z", 1, "time", 0.5, "space", "world"));
    HashTween::PunchRotation(spun, HashTween::HashOf("amount", Vector3(0, 45, 0), "time", 0.5));
    Frames(1);
    bool swung = false;
    for (int frame = 0; frame < 10; ++frame)
    {
        Frames(1);
        swung |= Pos(hit).z != 0.0f;
        EXPECT_EQ(Pos(hit).y, 0.0f);
        hit->get_transform()->Translate(Vector3(0.1f, 0, 0), VE::Space::World);
    }
    EXPECT_TRUE(swung);
    RunOut(hit, 1.0f);
    RunOut(spun, 1.0f);
    EXPECT_NEAR(Pos(hit).x, 2.0f, 1e-4f);
    EXPECT_NEAR(Pos(hit).z, 0.0f, 1e-5f);
    EXPECT_NEAR(AngleOff(Angles(spun).y, 0.0f), 0.0f, 1e-3f);
    RunOut(probe, 1.0f);
    EXPECT_TRUE(Scale(probe) == Vector3(1, 1, 1));
}

TEST_F(FamiliesTest, EachPunchedAxisTakesTheCurveOfItsOwnAmplitudeExactly)
{
    Ref<VE::GameObject> go = Make("axes");
    go->get_transform()->set_localScale(Vector3(1, 2, 3));
    HashTween::PunchScale(go, HashTween::HashOf("amount", Vector3(2.3f, -0.7f, 0), "time", 1));
    Ref<HashTween> t = Started(go);
    for (int step = 0; step <= 400; ++step)
    {
        const float p = static_cast<float>(step) / 400.0f;
        t->percentage = p;
        (t.Get()->*(t->apply))();
        const Vector3 s = Scale(go);
        EXPECT_EQ(s.x, 1.0f + t->punch(2.3f, p)) << p;
        EXPECT_EQ(s.y, 2.0f + -t->punch(0.7f, p)) << p;
        EXPECT_EQ(s.z, 3.0f) << p;
    }
}
}
}

OBJRT_REGISTER(tween_test::ValueProbe, "", "ValueProbe")
{
    using T = tween_test::ValueProbe;
    c.Ctor(&T::ctor);
    c.Method("Took", &T::Took, objrt::attrs::Public);
    c.StaticField("values", &T::Statics::values, objrt::attrs::Private);
}
