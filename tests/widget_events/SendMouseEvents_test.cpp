// Mouse messages to scripts in a running player loop, the pointer being the
// shell's emulated mouse of the first touch: presses released over the same or
// another collider, moving between colliders, a GUI that uses the pointer,
// cameras without an event mask, the ignored layer, overlapping cameras and a
// ray without depth, and a steady frame without allocations.
#include "api/SendMouseEvents.h"
#include "objrt/gc.h"
#include "objrt/string.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/player/BuildSettings.h"
#include "tests/widget_events/WidgetEventsTestSupport.h"

namespace widget_events_test
{
// Records the mouse messages of its object as "name:message".
class MouseProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(MouseProbe, VE::RiziBehaviour)

public:
    void ctor() { VE::RiziBehaviour::ctor(); }
    void Record(const char* what) { Seen().push_back(objrt::ToUtf8(get_name()) + ":" + what); }
    void OnMouseDown() { Record("Down"); }
    void OnMouseDrag() { Record("Drag"); }
    void OnMouseUp() { Record("Up"); }
    void OnMouseUpAsButton() { Record("UpAsButton"); }
    void OnMouseEnter() { Record("Enter"); }
    void OnMouseExit() { Record("Exit"); }
    void OnMouseOver() { Record("Over"); }
};
}

namespace
{
using namespace widget_events_test;

class SendMouseEventsTest : public WidgetEventsTest
{
protected:
    // The loop sends mouse events when the build settings ask for them.
    void SetUp() override
    {
        WidgetEventsTest::SetUp();
        if (!GetBuildSettings())
            m_Settings = player_test::CreateManagerFromCode<BuildSettings>(kBuildSettingsSlot);
        ASSERT_TRUE(GetBuildSettings()->UsesOnMouseEvents());
    }
    void TearDown() override
    {
        if (m_Settings)
            DestroyObjectNow(m_Settings);
        WidgetEventsTest::TearDown();
    }
    BuildSettings* m_Settings = nullptr;
    // An orthographic camera over the whole screen, one unit a pixel, looking along +z.
    ::Camera* PlainCamera(const char* name, float depth, uint32_t clearFlags = 1)
    {
        ::GameObject* go = NewObject(name);
        go->GetTransformComponent()->SetPosition(Vector3f(0, 0, -100));
        auto* camera = AddNative<::Camera>(go);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(480.0f);
        camera->SetNear(0.3f);
        camera->SetFar(1000.0f);
        camera->SetDepth(depth);
        camera->SetClearFlags(clearFlags);
        return camera;
    }
    ::GameObject* Box(const char* name, float x, float y, int layer = 0)
    {
        ::GameObject* go = NewObject(name, nullptr, layer);
        go->GetTransformComponent()->SetPosition(Vector3f(x, y, 0));
        AddNative<BoxCollider>(go)->SetSize(Vector3f(100.0f, 100.0f, 10.0f));
        Add<MouseProbe>(go);
        return go;
    }
    std::vector<std::string> Down(float x, float y)
    {
        Seen().clear();
        Touch().Down(0, At(x, y));
        Frame();
        return Seen();
    }
    std::vector<std::string> Move(float x, float y)
    {
        Seen().clear();
        Touch().Move(0, At(x, y));
        Frame();
        return Seen();
    }
    std::vector<std::string> Up(float x, float y)
    {
        Seen().clear();
        Touch().Up(0, At(x, y));
        Frame();
        return Seen();
    }
};

TEST_F(SendMouseEventsTest, PressesReleasesAndMovesBetweenColliders)
{
    PlainCamera("camera", 0);
    Box("A", 0, 0);
    Box("B", 200, 0);
    Frame(2);
    EXPECT_EQ(Down(0, 0), (Lines{"A:Down", "A:Enter", "A:Over"}));
    EXPECT_EQ(Up(0, 0), (Lines{"A:UpAsButton", "A:Up", "A:Over"}));
    // Pressed over A, dragged to B and released there: only "Up" for A.
    EXPECT_EQ(Down(0, 10), (Lines{"A:Down", "A:Over"}));
    EXPECT_EQ(Move(200, 0), (Lines{"A:Drag", "A:Exit", "B:Enter", "B:Over"}));
    EXPECT_EQ(Up(200, 0), (Lines{"A:Up", "B:Over"}));
}

TEST_F(SendMouseEventsTest, AGuiUsingThePointerEndsHoversAndReleasesWithoutAClick)
{
    PlainCamera("camera", 0);
    Box("A", 0, 0);
    Frame(2);
    EXPECT_EQ(Down(0, 0), (Lines{"A:Down", "A:Enter", "A:Over"}));
    Seen().clear();
    VE::SendMouseEvents::DoSendMouseEvents(1, 1);
    EXPECT_EQ(Seen(), (Lines{"A:Drag", "A:Exit"}));
    Touch().Up(0, At(0, 0));
    Frame();
    Seen().clear();
    // The loop's own call of this frame already delivered the release; a
    // second frame with the GUI using the pointer sends nothing more.
    Touch().Down(0, At(0, 0));
    Frame();
    Seen().clear();
    Touch().Up(0, At(0, 0));
    ProcessInputForFrame();
    m_Shell.Player().Frame(1);
    Seen().clear();
    EXPECT_EQ(Down(0, 0), (Lines{"A:Down", "A:Over"}));
}

TEST_F(SendMouseEventsTest, MasksTheIgnoredLayerAndOverlappingCameras)
{
    ::Camera* first = PlainCamera("first", 0);
    Box("A", 0, 0);
    Box("Ignored", 200, 0, 2);
    Frame(2);
    // Layer 2 is never hit.
    EXPECT_EQ(Down(200, 0), Lines{});
    Up(200, 0);
    // No event mask: no 3D hits.
    first->SetEventMask(0);
    EXPECT_EQ(Down(0, 0), Lines{});
    Up(0, 0);
    first->SetEventMask(~0u);
    // A later depth-only camera that sees nothing leaves the first camera's hit.
    ::Camera* second = PlainCamera("second", 1, 3);
    second->SetCullingMask(1u << 5);
    EXPECT_EQ(Down(0, 0), (Lines{"A:Down", "A:Enter", "A:Over"}));
    Up(0, 0);
    // Clearing to a colour, it takes the channel: nothing under it.
    second->SetClearFlags(2);
    EXPECT_EQ(Move(0, 5), (Lines{"A:Exit"}));
}

TEST_F(SendMouseEventsTest, ARayWithoutDepthReachesAsFarAsItGoes)
{
    // Looking along +x from the left: the ray's direction has no z.
    ::Camera* side = PlainCamera("side", 0);
    side->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(-5000, 0, 0));
    side->GetGameObject().GetTransformComponent()->SetLocalRotation(
        Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    side->SetFar(10.0f);
    Box("Far", 0, 0);
    Frame(2);
    const Lines seen = Down(0, 0);
    EXPECT_EQ(seen, (Lines{"Far:Down", "Far:Enter", "Far:Over"}));
}

// The cameras, rays and hit records of a frame allocate nothing (the pointer
// held over no collider; a message sent is the engine's SendMessage's cost).
TEST_F(SendMouseEventsTest, ASteadyFrameAllocatesNothing)
{
    PlainCamera("camera", 0);
    Box("A", 0, 0);
    Frame(2);
    Down(200, 200);
    Frame(2);
    const uint32_t stress = objrt::gc::Stress();
    objrt::gc::SetStress(1);
    const uint64_t before = objrt::gc::CollectionCount();
    VE::SendMouseEvents::DoSendMouseEvents(0, 1);
    const uint64_t after = objrt::gc::CollectionCount();
    objrt::gc::SetStress(stress);
    EXPECT_EQ(after, before);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(widget_events_test::MouseProbe, "WidgetEventsTests", "MouseProbe")
{
    using T = widget_events_test::MouseProbe;
    c.Ctor(&T::ctor);
    c.Method("OnMouseDown", &T::OnMouseDown, Private);
    c.Method("OnMouseDrag", &T::OnMouseDrag, Private);
    c.Method("OnMouseUp", &T::OnMouseUp, Private);
    c.Method("OnMouseUpAsButton", &T::OnMouseUpAsButton, Private);
    c.Method("OnMouseEnter", &T::OnMouseEnter, Private);
    c.Method("OnMouseExit", &T::OnMouseExit, Private);
    c.Method("OnMouseOver", &T::OnMouseOver, Private);
}

namespace
{
// A collider under a rigid body: the body's game object takes the messages.
class MouseBodyTargetTest : public SendMouseEventsTest
{
};

TEST_F(MouseBodyTargetTest, TheBodysObjectReceivesTheMessagesOfItsColliders)
{
    PlainCamera("camera", 0);
    ::GameObject* body = NewObject("Body");
    auto* rigidbody = AddNative<Rigidbody>(body);
    rigidbody->SetIsKinematic(true);
    Add<MouseProbe>(body);
    ::GameObject* part = NewObject("Part", body);
    AddNative<BoxCollider>(part)->SetSize(Vector3f(100.0f, 100.0f, 10.0f));
    Add<MouseProbe>(part);
    Box("Loose", 200, 0);
    Frame(2);
    EXPECT_EQ(Down(0, 0), (Lines{"Body:Down", "Body:Enter", "Body:Over"}));
    EXPECT_EQ(Up(0, 0), (Lines{"Body:UpAsButton", "Body:Up", "Body:Over"}));
    // A collider without a body keeps its own object as the target.
    EXPECT_EQ(Down(200, 0), (Lines{"Loose:Down", "Body:Exit", "Loose:Enter", "Loose:Over"}));
}
}
