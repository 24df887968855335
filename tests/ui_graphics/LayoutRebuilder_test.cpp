// The layout rebuilder in a running player loop: which root a change queues, one
// rebuild per root, the order of the four passes, and the priority rule of the layout
// utility, over small layout classes of the test image.
#include "api/ui/Layout.h"
#include "tests/ui_graphics/UIGraphicsTestSupport.h"

namespace ui_test
{
// A layout element reporting fixed sizes; it records its calculation calls.
class SizeProbe : public VE::EventSystems::UIBehaviour, public VE::UI::ILayoutElement
{
    OBJRT_CLASS(SizeProbe, VE::EventSystems::UIBehaviour)

public:
    void ctor()
    {
        // A size of -1 counts as not set, so a fresh probe takes no part in any size until a test
        // assigns a value.
        m_Min = m_Preferred = m_Flexible = -1.0f;
        m_Priority = 1;
        UIBehaviour::ctor();
    }
    // The entry goes into the log shared by all probes, as object name plus pass, so one vector
    // comparison checks both the order and the number of calls.
    void CalculateLayoutInputHorizontal() override { Seen().push_back(Name() + ":calcH"); }
    void CalculateLayoutInputVertical() override { Seen().push_back(Name() + ":calcV"); }
    // Width and height answer from the same three fields, so one assignment sets both axes.
    float get_minWidth() override { return m_Min; }
    float get_preferredWidth() override { return m_Preferred; }
    float get_flexibleWidth() override { return m_Flexible; }
    float get_minHeight() override { return m_Min; }
    float get_preferredHeight() override { return m_Preferred; }
    float get_flexibleHeight() override { return m_Flexible; }
    int32_t get_layoutPriority() override { return m_Priority; }
    std::string Name() { return get_gameObject()->get_name()->ToUtf8(); }

    float m_Min, m_Preferred, m_Flexible;
    int32_t m_Priority;
};

// A layout group (also an element, as groups are).
class GroupProbe : public SizeProbe, public VE::UI::ILayoutGroup
{
    // A group inherits the element calls, so one GroupProbe logs calcH and calcV as well as setH
    // and setV.
    OBJRT_CLASS(GroupProbe, SizeProbe)

public:
    void ctor() { SizeProbe::ctor(); }
    void SetLayoutHorizontal() override { Seen().push_back(Name() + ":setH"); }
    void SetLayoutVertical() override { Seen().push_back(Name() + ":setV"); }
};

// A self controller (a fitter).
class FitterProbe : public VE::EventSystems::UIBehaviour, public VE::UI::ILayoutSelfController
{
    // This is not a layout element, so it logs no calculation entries; the fit suffix keeps its
    // calls apart from those of a group on the same object.
    OBJRT_CLASS(FitterProbe, VE::EventSystems::UIBehaviour)

public:
    void ctor() { UIBehaviour::ctor(); }
    void SetLayoutHorizontal() override { Seen().push_back(get_gameObject()->get_name()->ToUtf8() + ":fitH"); }
    void SetLayoutVertical() override { Seen().push_back(get_gameObject()->get_name()->ToUtf8() + ":fitV"); }
};
} // namespace ui_test

OBJRT_REGISTER(ui_test::SizeProbe, "UITests", "SizeProbe")
{
    c.Implements<VantaEngine::UI::ILayoutElement>();
    c.Ctor(&ui_test::SizeProbe::ctor);
}
OBJRT_REGISTER(ui_test::GroupProbe, "UITests", "GroupProbe")
{
    // Only the added interface is declared here; ILayoutElement is declared with the base class,
    // and the rebuild test expects calculation calls from groups too.
    c.Implements<VantaEngine::UI::ILayoutGroup>();
    c.Ctor(&ui_test::GroupProbe::ctor);
}
OBJRT_REGISTER(ui_test::FitterProbe, "UITests", "FitterProbe")
{
    c.Implements<VantaEngine::UI::ILayoutSelfController>();
    c.Ctor(&ui_test::FitterProbe::ctor);
}

namespace ui_test
{
namespace
{
using VE::UI::CanvasUpdateRegistry;
using VE::UI::LayoutRebuilder;
using VE::UI::LayoutUtility;

class LayoutRebuilderTest : public UIGraphicsTest
{
protected:
    // The roots of the queued layout rebuilds.
    std::vector<::GameObject*> Queued()
    {
        // Each entry is mapped back to its native object through the instance ID, so tests can
        // compare it with the pointers UI() returned. Queue order is kept and duplicates would
        // show, which makes a comparison with one element also a check of the count.
        std::vector<::GameObject*> roots;
        auto queue = CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue;
        for (int32_t i = 0; i < queue->get_Count(); ++i)
            roots.push_back(static_cast<::GameObject*>(
                Object::FindByInstanceID(queue->get_Item(i)->get_transform()->get_gameObject()->GetInstanceID())));
        return roots;
    }
    // Pending rebuilds are dropped without being run.
    void ClearQueue() { CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue->Clear(); }
};

TEST_F(LayoutRebuilderTest, AChangeQueuesTheTopmostRootOfAnUnbrokenChainOfEnabledGroups)
{
    ::GameObject* top = UI("top");
    ::GameObject* middle = UI("middle", top);
    ::GameObject* leaf = UI("leaf", middle);
    Add<GroupProbe>(top);
    Ref<GroupProbe> middleGroup = Add<GroupProbe>(middle);
    // Whatever the setup queued is dropped, so the comparison below sees only the three marks.
    ClearQueue();

    // The walk goes from leaf to middle to top, since both parents carry an enabled group. All
    // three marks end at top, and the queue keeps a single entry for it.
    LayoutRebuilder::MarkLayoutForRebuild(Rect(leaf));
    LayoutRebuilder::MarkLayoutForRebuild(Rect(leaf));
    LayoutRebuilder::MarkLayoutForRebuild(Rect(middle));
    EXPECT_EQ(Queued(), std::vector<::GameObject*>{top}) << "one rebuild per root";

    // A disabled group breaks the chain; the leaf without a controller queues nothing.
    ClearQueue();
    // The walk now stops at middle, although top still has an enabled group further up.
    middleGroup->set_enabled(false);
    LayoutRebuilder::MarkLayoutForRebuild(Rect(leaf));
    EXPECT_TRUE(Queued().empty());

    // A fitter on the leaf makes it a root of its own.
    Add<FitterProbe>(leaf);
    // Clearing after the fitter is added leaves the explicit mark as the only source of the entry.
    ClearQueue();
    LayoutRebuilder::MarkLayoutForRebuild(Rect(leaf));
    EXPECT_EQ(Queued(), std::vector<::GameObject*>{leaf});

    // The driven-properties callback marks the same way.
    ClearQueue();
    // The queue is cleared first, otherwise the entry from the mark above would satisfy this check
    // by itself.
    VE::RectTransform::SendReapplyDrivenProperties(Rect(leaf));
    EXPECT_EQ(Queued(), std::vector<::GameObject*>{leaf});
    // rfind limited to position 0 returns 0 only when the text starts with the prefix; whatever
    // follows the object name is left open.
    EXPECT_EQ(CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue->get_Item(0).As<System::Object>()
                  ->ToString()->ToUtf8()
                  .rfind("(Layout Rebuilder for) leaf", 0),
              0u);
}

TEST_F(LayoutRebuilderTest, TheRebuildComputesHorizontalThenPlacesThenVerticalChildrenFirstForInputs)
{
    ::GameObject* root = UI("root");
    ::GameObject* child = UI("child", root);
    ::GameObject* bare = UI("bare", root);
    UI("hidden", bare); // under an object with no element: never visited
    // The chain is bare, skipped, deep. The element on deep is not reached because the descent
    // ends at bare, so no deep entry appears in the expected log.
    Add<SizeProbe>(UI("deep", UI("skipped", bare)));
    Add<FitterProbe>(root);
    Add<GroupProbe>(root);
    // Child gets two elements, the plain probe and the group, which is why each of its calculation
    // entries is expected twice but its set entries once.
    Add<SizeProbe>(child);
    Add<GroupProbe>(child);
    // This frame uses up the rebuilds queued by the setup; the log is then cleared so it holds one
    // rebuild only.
    Frame();
    Seen().clear();

    LayoutRebuilder::MarkLayoutForRebuild(Rect(child));
    Frame();
    // Calculation runs from the children up, because a group's own size depends on theirs; placing
    // runs from the root down, because a child's rect is set by its parent. The horizontal axis is
    // finished before the vertical calculation starts, so heights can depend on final widths.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"child:calcH", "child:calcH", "root:calcH", "root:fitH", "root:setH",
                                                "child:setH", "child:calcV", "child:calcV", "root:calcV", "root:fitV",
                                                "root:setV", "child:setV"}));
    // Another stage does nothing.
    Seen().clear();
    // Rebuild is called directly, without the queue, to show that the stage argument alone decides
    // whether the passes run.
    objrt::New<LayoutRebuilder>(Rect(root))->Rebuild(VE::UI::CanvasUpdate::PostLayout);
    EXPECT_TRUE(Seen().empty());
}

TEST_F(LayoutRebuilderTest, TheUtilitySettlesSizesByPriorityThenByTheLargestValue)
{
    struct Case
    {
        const char* name;
        float minA, prefA;
        int priorityA;
        float minB, prefB;
        int priorityB;
        float preferred;
    };
    // In the first row priority 1 gives 10 and the 50 at priority 0 is ignored. In the third, the
    // minimum of 80 lifts the preferred 30. In the fourth, priority 5 does not help an element
    // whose value is -1: it is skipped and 30 stays.
    const Case cases[] = {
        {"higher priority wins though smaller", -1, 10, 1, -1, 50, 0, 10},
        {"equal priorities: the largest", -1, 10, 1, -1, 50, 1, 50},
        {"preferred never below min", 80, 30, 1, -1, -1, 1, 80},
        {"unset element changes nothing", -1, 30, 1, -1, -1, 5, 30},
    };
    for (const Case& c : cases)
    {
        ::GameObject* holder = UI(c.name);
        Ref<SizeProbe> a = Add<SizeProbe>(holder);
        Ref<SizeProbe> b = Add<SizeProbe>(holder);
        a->m_Min = c.minA, a->m_Preferred = c.prefA, a->m_Priority = c.priorityA;
        b->m_Min = c.minB, b->m_Preferred = c.prefB, b->m_Priority = c.priorityB;
        EXPECT_EQ(LayoutUtility::GetPreferredWidth(Rect(holder)), c.preferred) << c.name;
        // Axis 1 is the vertical one; the probe reports the same fields there, so the same number
        // is expected.
        EXPECT_EQ(LayoutUtility::GetPreferredSize(Rect(holder), 1), c.preferred) << c.name;
    }
    // A disabled element gives nothing; none gives 0.
    ::GameObject* holder = UI("disabled");
    Ref<SizeProbe> off = Add<SizeProbe>(holder);
    off->m_Flexible = 7;
    EXPECT_EQ(LayoutUtility::GetFlexibleWidth(Rect(holder)), 7.0f);
    off->set_enabled(false);
    EXPECT_EQ(LayoutUtility::GetFlexibleWidth(Rect(holder)), 0.0f);
    // A null rect is accepted and gives 0.
    EXPECT_EQ(LayoutUtility::GetMinHeight(nullptr), 0.0f);
}
} // namespace
} // namespace ui_test
