// Points on paths, named paths, the per-frame update operations, debug drawing
// through the script Gizmos.
#include "game/tween/TweenTestSupport.h"

#include "api/Gizmos.h"
#include "game/tween/HashTweenPath.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Vector.h"

#include <cmath>
#include <functional>

namespace tween_test
{
// Runs the step a test installed in its Update.
class FrameStep : public VE::RiziBehaviour
{
    OBJRT_CLASS(FrameStep, VE::RiziBehaviour)

public:
    static std::function<void()>& Step()
    {
        static std::function<void()> s_Step;
        return s_Step;
    }
    void ctor() { VE::RiziBehaviour::ctor(); }
    void Update()
    {
        if (Step())
            Step()();
    }
};

namespace
{
using System::Collections::Hashtable;
using game::HashTweenPath;

class PathsTest : public TweenFixture
{
};

TEST_F(PathsTest, PointsOnPathsPassThroughTheGivenPoints)
{
    // Three points: halfway is the middle one exactly; the ends are the ends.
    Ref<objrt::Array<Vector3>> three = Points({{0, 0, 0}, {1, 2, 0}, {4, 0, 1}});
    EXPECT_TRUE(HashTween::PointOnPath(three, 0.5f) == Vector3(1, 2, 0));
    EXPECT_TRUE(HashTween::PointOnPath(three, 0.0f) == Vector3(0, 0, 0));
    Ref<VE::GameObject> go = Make("placed");
    HashTween::PutOnPath(go, three, 1.0f);
    EXPECT_TRUE(Pos(go) == Vector3(4, 0, 1));

    // Two points: a straight line at constant speed, and its length.
    Ref<objrt::Array<Vector3>> two = Points({{0, 0, 0}, {3, 4, 0}});
    EXPECT_NEAR(HashTween::PathLength(two), 5.0f, 1e-4f);
    for (float t : {0.1f, 0.25f, 0.7f})
        EXPECT_NEAR(Vector3::Distance(HashTween::PointOnPath(two, t), Vector3(3 * t, 4 * t, 0)), 0.0f, 1e-5f);

    // A closed loop leaves and re-enters the origin along the same tangent.
    Ref<objrt::Array<Vector3>> loop = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
    auto at = [&](float t) { return HashTween::PointOnPath(loop, t); };
    const float e = 1e-2f;   // one-sided differences of second order
    const Vector3 leaving = (at(0) * -3.0f + at(e) * 4.0f - at(2 * e)) * (0.5f / e);
    const Vector3 entering = (at(1) * 3.0f - at(1 - e) * 4.0f + at(1 - 2 * e)) * (0.5f / e);
    EXPECT_NEAR(Vector3::Distance(leaving, entering), 0.0f, 0.02f * leaving.get_magnitude());
    EXPECT_GT(leaving.get_magnitude(), 1.0f);

    // Transforms stand for their world positions at the call.
    Ref<VE::GameObject> a = Make("a", Vector3(0, 0, 0)), b = Make("b", Vector3(0, 0, 2));
    Ref<objrt::Array<Ref<VE::Transform>>> marks = objrt::Array<Ref<VE::Transform>>::New(2);
    (*marks)[0] = a->get_transform();
    (*marks)[1] = b->get_transform();
    EXPECT_NEAR(HashTween::PathLength(marks), 2.0f, 1e-4f);
    b->get_transform()->set_position(Vector3(0, 0, 6));
    HashTween::PutOnPath(go->get_transform(), marks, 0.5f);
    EXPECT_NEAR(Vector3::Distance(Pos(go), Vector3(0, 0, 3)), 0.0f, 1e-5f);
}

Ref<HashTweenPath> NamedPath(const char* name, std::initializer_list<Vector3> nodes)
{
    Ref<VE::GameObject> holder = objrt::New<VE::GameObject>(Str(name));
    holder->SetActive(false);
    Ref<HashTweenPath> path = holder->AddComponent<HashTweenPath>();
    path->pathName = Str(name);
    path->nodes->Clear();
    for (Vector3 n : nodes)
        path->nodes->Add(n);
    holder->SetActive(true);
    return path;
}

TEST_F(PathsTest, NamedPathsAreFoundByLowerCasedName)
{
    Ref<HashTweenPath> first = NamedPath("mypath", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    // A second name differing only in case does not take the first one's place.
    NamedPath("MYPATH", {{9, 9, 9}, {8, 8, 8}});
    Ref<objrt::Array<Vector3>> points = HashTweenPath::GetPath(Str("MyPath"));
    ASSERT_TRUE(points);
    ASSERT_EQ(points->Length(), 3);
    EXPECT_TRUE((*points)[2] == Vector3(2, 1, 0));
    // The array is the caller's own.
    (*points)[0] = Vector3(5, 5, 5);
    EXPECT_TRUE(first->nodes->get_Item(0) == Vector3(0, 0, 0));
    Ref<objrt::Array<Vector3>> reversed = HashTweenPath::GetPathReversed(Str("mypath"));
    EXPECT_TRUE((*reversed)[0] == Vector3(2, 1, 0));
    EXPECT_TRUE(first->nodes->get_Item(0) == Vector3(0, 0, 0));

    EXPECT_FALSE(HashTweenPath::GetPath(Str("Nowhere")));
    EXPECT_EQ(Logged("No path with that name (nowhere) exists! Are you sure you wrote it correctly?"), 1);

    // Disabled, the path is gone.
    first->get_gameObject()->SetActive(false);
    EXPECT_FALSE(HashTweenPath::GetPath(Str("mypath")));
}

class UpdatesTest : public TweenFixture
{
protected:
    // One frame of 0.1 s, in whose script update the step runs.
    template <class F> void InFrame(F&& step)
    {
        if (!m_HasStepper)
        {
            // The scene keeps it: the fixture is memory the collector does not scan.
            Make("stepper")->AddComponent<FrameStep>();
            m_HasStepper = true;
            // The first frame after a reset takes the nominal step.
            Frames(2, 6);
        }
        float delta = 0.0f;
        FrameStep::Step() = [&] {
            delta = VE::Time::get_deltaTime();
            step();
        };
        Frames(1, 6);
        FrameStep::Step() = nullptr;
        ASSERT_NEAR(delta, 0.1f, 1e-6f);
    }
    void TearDown() override
    {
        FrameStep::Step() = nullptr;
        TweenFixture::TearDown();
    }
    bool m_HasStepper = false;
};

TEST_F(UpdatesTest, FloatUpdateStepsByTheFrameTime)
{
    InFrame([] {
        const float first = HashTween::FloatUpdate(0, 10, 2);
        EXPECT_FLOAT_EQ(first, 2.0f);
        EXPECT_FLOAT_EQ(HashTween::FloatUpdate(first, 10, 2), 3.6f);
        const VE::Rect r = HashTween::RectUpdate(VE::Rect(0, 0, 10, 10), VE::Rect(10, 10, 0, 0), 5);
        EXPECT_TRUE(r.get_x() == 5 && r.get_width() == 5);
    });
}

TEST_F(UpdatesTest, ObjectUpdatesUseTheKeysAsWritten)
{
    Ref<VE::GameObject> mover = Make("mover");
    Ref<VE::GameObject> capital = Make("capital");
    Ref<Hashtable> orient = HashTween::HashOf("position", Vector3(10, 0, 0), "time", 1, "orienttopath", true);
    InFrame([&] {
        HashTween::MoveUpdate(mover, orient);
        HashTween::MoveUpdate(capital, HashTween::HashOf("Position", Vector3(10, 0, 0)));
    });
    // A smoothing time of 0.05 s: most of the way in one frame of 0.1 s.
    EXPECT_GT(Pos(mover).x, 5.0f);
    EXPECT_LT(Pos(mover).x, 10.0f);
    EXPECT_TRUE(orient->ContainsKey(Str("looktarget")));
    EXPECT_TRUE(Pos(capital) == Vector3(0, 0, 0));

    // Without "rotation" the goal is no turn at all.
    Ref<VE::GameObject> turned = Make("turned");
    turned->get_transform()->set_eulerAngles(Vector3(0, 40, 0));
    InFrame([&] { HashTween::RotateUpdate(turned, HashTween::HashOf("time", 1)); });
    const float y = turned->get_transform()->get_eulerAngles().y;
    EXPECT_LT(y, 40.0f);
    EXPECT_GE(y, 0.0f);

    // The velocity starts at 0 every call: two calls in one frame go the same way
    // as one call from where the first left.
    Ref<VE::GameObject> scaled = Make("scaled");
    InFrame([&] {
        HashTween::ScaleUpdate(scaled, Vector3(3, 1, 1), 1);
        const float once = scaled->get_transform()->get_localScale().x;
        HashTween::ScaleUpdate(scaled, Vector3(3, 1, 1), 1);
        const float twice = scaled->get_transform()->get_localScale().x;
        float v = 0;
        EXPECT_FLOAT_EQ(twice, VE::Mathf::SmoothDamp(once, 3.0f, v, 0.05f));
    });

    // A look about one axis turns only about it.
    Ref<VE::GameObject> looker = Make("looker");
    InFrame([&] {
        HashTween::LookUpdate(looker, HashTween::HashOf("looktarget", Vector3(1, 1, 0), "axis", "y"));
    });
    const Vector3 angles = looker->get_transform()->get_eulerAngles();
    EXPECT_GT(angles.y, 1.0f);
    EXPECT_NEAR(angles.x, 0.0f, 1e-4f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-4f);

    // The fade keeps its "a" in the caller's table.
    Ref<Hashtable> fade = HashTween::HashOf("alpha", 0.5);
    InFrame([&] { HashTween::FadeUpdate(Make("plain"), fade); });
    ASSERT_TRUE(fade->ContainsKey(Str("a")));
    EXPECT_EQ(objrt::Unbox<float>(fade->get_Item(Str("a"))), 0.5f);

    InFrame([&] { HashTween::AudioUpdate(Make("mute"), HashTween::HashOf("volume", 0.5)); });
    EXPECT_EQ(Logged("HashTween Error: AudioUpdate requires an AudioSource."), 1);
}

// Counts the gizmo lines the script Gizmos hands its internal call.
int& GizmoLines()
{
    static int s_Lines = 0;
    return s_Lines;
}
void CountLine(const Vector3f*, const Vector3f*)
{
    ++GizmoLines();
}
constexpr const char* kDrawLine = "VantaEngine.Gizmos::INTERNAL_CALL_DrawLine";

class DrawingTest : public TweenFixture
{
protected:
    void SetUp() override
    {
        TweenFixture::SetUp();
        m_Original = objrt::icalls::Resolve(kDrawLine);
        objrt::icalls::Add(kDrawLine, &CountLine);
        // The gizmo calls keep what they resolved: the counting call is looked up anew.
        VantaEngine::ResetGizmoInternalCalls();
        GizmoLines() = 0;
    }
    void TearDown() override
    {
        using Fn = void (*)(const Vector3f*, const Vector3f*);
        objrt::icalls::Add(kDrawLine, reinterpret_cast<Fn>(m_Original));
        VantaEngine::ResetGizmoInternalCalls();
        TweenFixture::TearDown();
    }
    objrt::icalls::Fn m_Original = nullptr;
};

TEST_F(DrawingTest, LinesAndPathsDrawTheirSegments)
{
    Ref<objrt::Array<Vector3>> three = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    HashTween::DrawLine(three);
    EXPECT_EQ(GizmoLines(), 2);
    GizmoLines() = 0;
    HashTween::DrawLine(Points({{1, 1, 1}}), VE::Color(1, 0, 0, 1));
    HashTween::DrawPath(Points({}));
    EXPECT_EQ(GizmoLines(), 0);
    HashTween::DrawPath(three);
    EXPECT_EQ(GizmoLines(), 60);
    GizmoLines() = 0;

    // The handles forms only log, once a segment.
    HashTween::DrawPathHandles(three);
    HashTween::DrawLineHandles(three, VE::Color(0, 1, 0, 1));
    EXPECT_EQ(GizmoLines(), 0);
    EXPECT_EQ(Logged("HashTween Error: Drawing a path with Handles is temporarily disabled because of compatability "
                     "issues with Vanta 2.6!"),
              60);
    EXPECT_EQ(Logged("HashTween Error: Drawing a line with Handles is temporarily disabled because of compatability "
                     "issues with Vanta 2.6!"),
              2);

    // A selected named path draws itself through the same calls.
    Ref<VE::GameObject> holder = Make("path");
    Ref<HashTweenPath> path = holder->AddComponent<HashTweenPath>();
    path->OnDrawGizmosSelected();
    EXPECT_EQ(GizmoLines(), 40);
}

}
}

OBJRT_REGISTER(tween_test::FrameStep, "", "FrameStep")
{
    using T = tween_test::FrameStep;
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, objrt::attrs::Private);
}
