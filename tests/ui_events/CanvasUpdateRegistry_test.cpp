// The rebuild registry in a running player loop: the canvases' will-render step runs
// the queued elements' layout stages, parents first, then their render stages, and
// refuses the registrations and removals a running walk cannot take.
#include "api/ui/CanvasUpdateRegistry.h"
#include "api/ui/eventsystems/UIBehaviour.h"
#include "tests/ui_events/UIEventsTestSupport.h"

namespace ui_test
{
using VE::UI::CanvasUpdate;
using VE::UI::CanvasUpdateRegistry;
using VE::UI::ICanvasElement;

// What a probe does in Rebuild besides recording the call. A probe has one mode, acted on in a
// single stage; in its other stages it only records.
enum RebuildMode
{
    kRecord,
    kThrowInLayout,              // throws in the layout stage
    kGraphicForOtherInPreRender, // registers m_Other for a graphic rebuild in its pre-render stage
    kGraphicForOtherInLayout,    // the same in its layout stage
    kUnregisterOtherInPrelayout, // unregisters m_Other in its pre-layout stage
};

// A canvas element that writes each Rebuild call into the shared Seen() list as "name:stage", so a
// test can compare a whole frame's walk with one list. Stages 0 to 2 are the layout ones and 3 and
// 4 the render ones: a probe called "top" in its pre-render stage leaves "top:3".
class RebuildProbe : public VE::EventSystems::UIBehaviour, public ICanvasElement
{
    OBJRT_CLASS(RebuildProbe, VE::EventSystems::UIBehaviour)

public:
    // The element that the last three modes act on. It must be set before the frame runs, since
    // Rebuild passes it on unchecked.
    Ref<ICanvasElement> m_Other;

    void ctor() { UIBehaviour::ctor(); }
    void Rebuild(CanvasUpdate stage) override
    {
        // Recorded before the mode acts, so a stage that throws still leaves its entry.
        Seen().push_back(std::string(m_Name) + ":" + std::to_string(static_cast<int>(stage)));
        if (m_Mode == kThrowInLayout && stage == CanvasUpdate::Layout)
            objrt::ThrowInvalidOperation("broken layout");
        if (m_Mode == kGraphicForOtherInPreRender && stage == CanvasUpdate::PreRender)
            CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(m_Other);
        if (m_Mode == kGraphicForOtherInLayout && stage == CanvasUpdate::Layout)
            CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(m_Other);
        if (m_Mode == kUnregisterOtherInPrelayout && stage == CanvasUpdate::Prelayout)
            CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(m_Other);
    }
    // The interface's two queries are answered by the component itself, so the registry sees the
    // transform and the destroyed state of the real object.
    Ref<VE::Transform> get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }

    // The constructor sets neither this nor m_Mode: Probe() fills both after adding the component,
    // and must do so before a frame can rebuild it. Names longer than 15 characters are cut.
    char m_Name[16];
    int m_Mode;
};
} // namespace ui_test

OBJRT_REGISTER(ui_test::RebuildProbe, "UITests", "RebuildProbe")
{
    using T = ui_test::RebuildProbe;
    c.Implements<VantaEngine::UI::ICanvasElement>();
    c.Field("m_Other", &T::m_Other, objrt::attrs::Private);
    c.Ctor(&T::ctor);
    c.Method("Rebuild", &T::Rebuild, objrt::attrs::Public | objrt::attrs::Virtual);
}

namespace ui_test
{
namespace
{
class CanvasUpdateRegistryTest : public UIEventsTest
{
protected:
    // Adds a probe but queues it nowhere; each test registers it for the stages it wants. One
    // holder can carry several probes, which then share a transform.
    Ref<RebuildProbe> Probe(::GameObject* holder, const char* name, int mode = kRecord)
    {
        Ref<RebuildProbe> probe = Add<RebuildProbe>(holder);
        std::snprintf(probe->m_Name, sizeof probe->m_Name, "%s", name);
        probe->m_Mode = mode;
        return probe;
    }
    // The entries of exactly one frame: the list is cleared first, and the result is a copy that
    // later frames do not change.
    std::vector<std::string> FrameSeen()
    {
        Seen().clear();
        Frame();
        return Seen();
    }
};

// Registered children first, so the layout order can't come from registration. Each stage finishes
// for the whole queue before the next begins. The render stages keep the registration order
// instead: deep, mid, top.
TEST_F(CanvasUpdateRegistryTest, LayoutStagesRunBeforeRenderStagesAndParentsBeforeChildren)
{
    ::GameObject* root = NewObject("root");
    ::GameObject* child = NewObject("child", root);
    ::GameObject* grandchild = NewObject("grandchild", child);
    Ref<RebuildProbe> deep = Probe(grandchild, "deep");
    Ref<RebuildProbe> mid = Probe(child, "mid");
    Ref<RebuildProbe> top = Probe(root, "top");
    // The second "deep" is a duplicate and must add nothing: 3 probes in 5 stages give 15 entries.
    for (Ref<RebuildProbe> probe : {deep, mid, top, deep})
    {
        CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(probe);
        CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(probe);
    }
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"top:0", "mid:0", "deep:0", "top:1", "mid:1", "deep:1", "top:2",
                                                     "mid:2", "deep:2", "deep:3", "mid:3", "top:3", "deep:4", "mid:4",
                                                     "top:4"}));
    // Both queues are empty afterwards.
    EXPECT_TRUE(FrameSeen().empty());
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingLayout());
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingGraphics());
}

TEST_F(CanvasUpdateRegistryTest, AThrowingRebuildIsLoggedWithItsTransformAndTheOthersRun)
{
    ::GameObject* a = NewObject("a");
    ::GameObject* b = NewObject("b");
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(Probe(a, "bad", kThrowInLayout));
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(Probe(b, "good"));
    LogCapture log;
    std::vector<std::string> seen = FrameSeen();
    // "bad" throws in stage 1, yet "good" still gets that stage and "bad" itself still gets stage
    // 2. The holders are equally deep, so registration order decides.
    EXPECT_EQ(seen, (std::vector<std::string>{"bad:0", "good:0", "bad:1", "good:1", "bad:2", "good:2"}));
    ASSERT_EQ(Logged(log).size(), 1u);
    EXPECT_NE(Logged(log)[0].find("broken layout"), std::string::npos) << Logged(log)[0];
    EXPECT_EQ(log.All()[0].context, a->GetTransformComponent());
}

TEST_F(CanvasUpdateRegistryTest, RegistrationsAndRemovalsDuringAWalk)
{
    ::GameObject* holder = NewObject("holder");
    Ref<RebuildProbe> other = Probe(holder, "other");
    // The expected messages contain the element's own text, so it is read from the object rather
    // than written out.
    const std::string otherText = other->ToString()->ToUtf8();

    // Registered for a graphic rebuild inside a render stage: refused and dropped.
    Ref<RebuildProbe> lateGraphic = Probe(holder, "late", kGraphicForOtherInPreRender);
    lateGraphic->m_Other = other;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(lateGraphic);
    {
        LogCapture log;
        EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"late:3", "late:4"}));
        EXPECT_EQ(Logged(log), (std::vector<std::string>{"Trying to add " + otherText +
                                                          " for graphic rebuild while we are already inside a graphic "
                                                          "rebuild loop. This is not supported."}));
        // A second frame shows that the refused registration was not put off until later.
        EXPECT_TRUE(FrameSeen().empty());
    }

    // Registered inside a layout stage: rebuilt in the same frame's render stages.
    Ref<RebuildProbe> layoutGraphic = Probe(holder, "layout", kGraphicForOtherInLayout);
    layoutGraphic->m_Other = other;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(layoutGraphic);
    // "other" is in the graphic queue only, so it gets stages 3 and 4; "layout" is in the layout
    // queue only and gets none of them.
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"layout:0", "layout:1", "layout:2", "other:3", "other:4"}));

    // Unregistered inside a layout stage: refused for the layout queue, which keeps it,
    // and still taken out of the graphic queue.
    Ref<RebuildProbe> remover = Probe(holder, "remover", kUnregisterOtherInPrelayout);
    remover->m_Other = other;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(remover);
    // Queued after "remover" and at the same depth, so the removal comes before the first stage of
    // "other". That "other:0" to "other:2" still appear proves the layout queue kept it; the lack
    // of "other:3" and "other:4" proves the graphic queue did not.
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(other);
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(other);
    LogCapture log;
    EXPECT_EQ(FrameSeen(),
              (std::vector<std::string>{"remover:0", "other:0", "remover:1", "other:1", "remover:2", "other:2"}));
    EXPECT_EQ(Logged(log), (std::vector<std::string>{"Trying to remove " + otherText +
                                                      " from rebuild list while we are already inside a rebuild loop. "
                                                      "This is not supported."}));
}

TEST_F(CanvasUpdateRegistryTest, DestroyedElementsAreDroppedBeforeTheStages)
{
    ::GameObject* holder = NewObject("holder");
    Ref<RebuildProbe> gone = Probe(holder, "gone");
    Ref<RebuildProbe> kept = Probe(holder, "kept");
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(gone);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(kept);
    // Destroyed while still queued, and the test never unregisters it. Its holder lives on, so
    // "kept" runs all three layout stages while "gone" does not even get stage 0.
    VE::Object::DestroyImmediate(gone);
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"kept:0", "kept:1", "kept:2"}));
}
} // namespace
} // namespace ui_test
