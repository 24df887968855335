// Layout groups in a running player loop: how a row shares its width between the min,
// preferred and flexible sizes of its children, which children take part, how a grid
// counts its cells and fills them from a corner, and what marks a group dirty.
#include "api/ui/Fitters.h"
#include "api/ui/LayoutGroups.h"
#include "tests/ui_text_layout/UITextLayoutTestSupport.h"

namespace ui_test
{
namespace
{
using VE::TextAnchor;
using VE::UI::GridLayoutGroup;
using VE::UI::HorizontalLayoutGroup;
using VE::UI::LayoutElement;
using VE::UI::LayoutRebuilder;
using VE::UI::VerticalLayoutGroup;

// A controller that, in the horizontal placement pass, disables one behaviour and
// destroys one component, once: what the vertical passes of the same rebuild read then.
class BetweenPasses : public VE::EventSystems::UIBehaviour, public VE::UI::ILayoutController
{
    OBJRT_CLASS(BetweenPasses, VE::EventSystems::UIBehaviour)

public:
    void ctor() { UIBehaviour::ctor(); }
    void SetLayoutHorizontal() override
    {
        // Each field is optional: a null one skips its step, so a test can arm the disabling and
        // the destroying separately.
        if (m_Disable)
            m_Disable->set_enabled(false);
        if (m_Destroy)
            VE::Object::DestroyImmediate(m_Destroy);
        // Clearing both references limits the action to one rebuild. The test also reads an empty
        // m_Destroy as the sign that this pass ran.
        m_Disable = nullptr;
        m_Destroy = nullptr;
    }
    void SetLayoutVertical() override {}

    // Armed by the test once the components exist and before the frame whose rebuild is to be
    // disturbed.
    Ref<VE::Behaviour> m_Disable;
    Ref<VE::Object> m_Destroy;
};

// Both helpers create their objects at 10 × 10. The tests expect other sizes from a group that has
// placed a child, so a width still at 10 means that the child was left alone.
class LayoutGroupsTest : public UITextLayoutTest
{
protected:
    // A child of min 50 and preferred 100 on both axes.
    Ref<VE::RectTransform> SizedChild(const char* name, ::GameObject* parent, Ref<LayoutElement>* added = nullptr)
    {
        ::GameObject* child = UI(name, parent, 10.0f, 10.0f);
        Ref<LayoutElement> element = Add<LayoutElement>(child);
        // No flexible size is set, so a surplus reaches this child only when the group forces
        // expansion.
        element->set_minWidth(50.0f);
        element->set_preferredWidth(100.0f);
        element->set_minHeight(50.0f);
        element->set_preferredHeight(100.0f);
        // Only tests that later disable or reconfigure the element ask for it.
        if (added)
            *added = element;
        return Rect(child);
    }
    // Cells of 100 × 100 under a grid of that size.
    objrt::RootedVector<Ref<VE::RectTransform>> Cells(::GameObject* grid, int count)
    {
        objrt::RootedVector<Ref<VE::RectTransform>> cells;
        // The cells carry no LayoutElement: their 10 × 10 is replaced by the grid's own cell size,
        // which the tests leave at its default. Creation order is the fill order, so cells[i] is
        // the i-th cell placed.
        for (int i = 0; i < count; ++i)
            cells.push_back(Rect(UI(("cell" + std::to_string(i)).c_str(), grid, 10.0f, 10.0f)));
        return cells;
    }
};

TEST_F(LayoutGroupsTest, ARowWithoutForceExpandAlignsItsPreferredBlockAndShrinksTowardsMin)
{
    // The preferred block is 210 wide in a row of 300, which leaves 90 free: all of it to the
    // right of the block, half on each side (45), or all to the left.
    const struct
    {
        TextAnchor alignment;
        float firstInset;
    } cases[] = {{TextAnchor::UpperLeft, 0.0f}, {TextAnchor::UpperCenter, 45.0f}, {TextAnchor::UpperRight, 90.0f}};
    for (const auto& c : cases)
    {
        ::GameObject* canvas = CanvasRoot();
        ::GameObject* row = UI("row", canvas, 300.0f, 100.0f);
        Ref<HorizontalLayoutGroup> group = Add<HorizontalLayoutGroup>(row);
        group->set_spacing(10.0f);
        group->set_childForceExpandWidth(false);
        group->set_childAlignment(c.alignment);
        Ref<VE::RectTransform> a = SizedChild("a", row);
        Ref<VE::RectTransform> b = SizedChild("b", row);
        Frame();

        // Two children and one gap: 50 + 10 + 50 = 110 at the least, 100 + 10 + 100 = 210
        // preferred. The gap counts in full in both totals and does not shrink.
        EXPECT_FLOAT_EQ(group->get_minWidth(), 110.0f);
        EXPECT_FLOAT_EQ(group->get_preferredWidth(), 210.0f);
        EXPECT_FLOAT_EQ(group->get_flexibleWidth(), 0.0f);
        EXPECT_FLOAT_EQ(Width(a), 100.0f);
        EXPECT_FLOAT_EQ(Width(b), 100.0f);
        EXPECT_FLOAT_EQ(LeftInset(a), c.firstInset) << static_cast<int>(c.alignment);
        // The second child starts after the first one's 100 and the gap of 10.
        EXPECT_FLOAT_EQ(LeftInset(b), c.firstInset + 110.0f);

        // 160 wide: halfway between the min total (110) and the preferred (210).
        Rect(row)->set_sizeDelta(VE::Vector2{160.0f, 100.0f});
        Frame();
        // (160 - 110) / (210 - 110) = 0.5, so each child gets 50 + 0.5 × (100 - 50) = 75. With the
        // gap that fills the 160 exactly, which is why the insets no longer depend on the
        // alignment of the case.
        EXPECT_FLOAT_EQ(Width(a), 75.0f);
        EXPECT_FLOAT_EQ(Width(b), 75.0f);
        EXPECT_FLOAT_EQ(LeftInset(b), 85.0f);
        // Each case builds its own canvas, so the previous one has to go before the next begins.
        DestroyObjectImmediate(canvas);
    }
}

TEST_F(LayoutGroupsTest, ForceExpandSharesTheSurplusAndAcrossTheRowChildrenFillTheHeight)
{
    ::GameObject* canvas = CanvasRoot();
    ::GameObject* row = UI("row", canvas, 300.0f, 120.0f);
    Ref<HorizontalLayoutGroup> group = Add<HorizontalLayoutGroup>(row);
    group->set_spacing(10.0f);
    // The anchor is chosen to tell the axes apart: its right half must show no effect while the
    // row stretches, and its middle half decides the top inset once the height is no longer
    // forced.
    group->set_childAlignment(TextAnchor::MiddleRight);
    Ref<VE::RectTransform> a = SizedChild("a", row);
    Ref<VE::RectTransform> b = SizedChild("b", row);
    Frame();

    // Force-expand is on by default and counts each child as at least 1 flexible, although neither
    // element sets a flexible width.
    EXPECT_FLOAT_EQ(group->get_flexibleWidth(), 2.0f);
    // The surplus is 300 - 210 = 90, split 1 : 1, so each child gets 100 + 45 = 145. The second
    // then starts at 145 + 10 = 155.
    EXPECT_FLOAT_EQ(Width(a), 145.0f);
    EXPECT_FLOAT_EQ(Width(b), 145.0f);
    EXPECT_FLOAT_EQ(LeftInset(a), 0.0f) << "alignment has no effect along a row that stretches";
    EXPECT_FLOAT_EQ(LeftInset(b), 155.0f);
    // Across the row a flexible child takes the whole height.
    EXPECT_FLOAT_EQ(Height(a), 120.0f);
    EXPECT_FLOAT_EQ(TopInset(a), 0.0f);

    // Without force-expand a child keeps its preferred height, centred.
    group->set_childForceExpandHeight(false);
    Frame();
    // The free height is 120 - 100 = 20, and the middle anchor puts half of it above the child.
    EXPECT_FLOAT_EQ(Height(a), 100.0f);
    EXPECT_FLOAT_EQ(TopInset(a), 10.0f);
}

TEST_F(LayoutGroupsTest, AnEmptyColumnReportsItsPaddingAndAColumnStacksFromTheTop)
{
    ::GameObject* canvas = CanvasRoot();
    ::GameObject* column = UI("column", canvas, 200.0f, 400.0f);
    Ref<VerticalLayoutGroup> group = Add<VerticalLayoutGroup>(column);
    // Four different values in the order left, right, top, bottom, so that a swapped side changes
    // a result: 1 + 2 = 3 across and 3 + 4 = 7 down.
    group->set_padding(objrt::New<VE::RectOffset>(1, 2, 3, 4));
    Frame();
    EXPECT_FLOAT_EQ(group->get_minWidth(), 3.0f);
    EXPECT_FLOAT_EQ(group->get_preferredWidth(), 3.0f);
    EXPECT_FLOAT_EQ(group->get_flexibleWidth(), 0.0f);
    EXPECT_FLOAT_EQ(group->get_minHeight(), 7.0f);
    EXPECT_FLOAT_EQ(group->get_preferredHeight(), 7.0f);

    group->set_childForceExpandHeight(false);
    group->set_spacing(5.0f);
    Ref<VE::RectTransform> a = SizedChild("a", column);
    Ref<VE::RectTransform> b = SizedChild("b", column);
    Frame();
    // The children and their gap take 100 + 5 + 100 = 205, and the padding adds 7. In a column of
    // 400 the rest stays empty below, as the height is not force-expanded.
    EXPECT_FLOAT_EQ(group->get_preferredHeight(), 7.0f + 205.0f);
    EXPECT_FLOAT_EQ(TopInset(a), 3.0f);
    // Top padding 3, the first child's 100 and the gap of 5.
    EXPECT_FLOAT_EQ(TopInset(b), 108.0f);
    EXPECT_FLOAT_EQ(LeftInset(a), 1.0f);
    // 200 less the left padding of 1 and the right padding of 2.
    EXPECT_FLOAT_EQ(Width(a), 197.0f) << "force-expanded width: the inner width";
}

// A rebuild reads each child's components once for its four passes: an element disabled
// or destroyed by an earlier pass drops out of the later ones, and an element added
// after a rebuild takes part in the next.
TEST_F(LayoutGroupsTest, ElementsChangedDuringOrBetweenRebuildsAreReadAsTheyStand)
{
    ::GameObject* canvas = CanvasRoot();
    ::GameObject* column = UI("column", canvas, 200.0f, 400.0f);
    Ref<VerticalLayoutGroup> group = Add<VerticalLayoutGroup>(column);
    group->set_childForceExpandHeight(false);
    // The hook sits on the column itself, so its horizontal pass belongs to the same rebuild that
    // lays out the three children.
    Ref<BetweenPasses> hook = Add<BetweenPasses>(column);
    Ref<LayoutElement> disabled, destroyed;
    Ref<VE::RectTransform> a = SizedChild("a", column);
    Ref<VE::RectTransform> b = SizedChild("b", column, &disabled);
    ::GameObject* third = UI("c", column, 10.0f, 10.0f);
    destroyed = Add<LayoutElement>(third);
    // Only the preferred height is set; without this element the third child has nothing that asks
    // for height.
    destroyed->set_preferredHeight(100.0f);
    Ref<VE::RectTransform> c = Rect(third);
    hook->m_Disable = disabled;
    hook->m_Destroy = destroyed;
    Frame();
    EXPECT_FALSE(hook->m_Destroy) << "the hook ran";
    EXPECT_FLOAT_EQ(Width(b), 200.0f) << "placed across while its element was enabled";
    EXPECT_FLOAT_EQ(Width(c), 200.0f);
    EXPECT_FLOAT_EQ(Height(a), 100.0f);
    // The heights are worked out after the hook has run. With no element left to report a size and
    // no forced expansion, the child's preferred height is 0, not the 10 it was created with.
    EXPECT_FLOAT_EQ(Height(b), 0.0f) << "disabled before the vertical passes";
    EXPECT_FLOAT_EQ(Height(c), 0.0f) << "destroyed before the vertical passes";
    // Only the first child still contributes: 100 + 0 + 0, with the default spacing of 0.
    EXPECT_FLOAT_EQ(group->get_preferredHeight(), 100.0f);

    Ref<LayoutElement> added = Add<LayoutElement>(third);
    added->set_preferredHeight(30.0f);
    // The column is queued explicitly, so that the next frame rebuilds it whatever the setters
    // above have queued.
    LayoutRebuilder::MarkLayoutForRebuild(Rect(column));
    Frame();
    EXPECT_FLOAT_EQ(Height(c), 30.0f);
    // The first child covers 0 to 100 and the second has no height, so the third starts at 100 and
    // the total becomes 100 + 0 + 30.
    EXPECT_FLOAT_EQ(TopInset(c), 100.0f);
    EXPECT_FLOAT_EQ(group->get_preferredHeight(), 130.0f);
}

TEST_F(LayoutGroupsTest, InactiveAndIgnoredChildrenAreNeitherCountedNorMoved)
{
    ::GameObject* canvas = CanvasRoot();
    ::GameObject* row = UI("row", canvas, 300.0f, 100.0f);
    Ref<HorizontalLayoutGroup> group = Add<HorizontalLayoutGroup>(row);
    group->set_childForceExpandWidth(false);
    Ref<VE::RectTransform> a = SizedChild("a", row);
    Ref<VE::RectTransform> inactive = SizedChild("inactive", row);
    Ref<LayoutElement> ignorer;
    Ref<VE::RectTransform> ignored = SizedChild("ignored", row, &ignorer);
    Ref<VE::RectTransform> b = SizedChild("b", row);
    inactive->get_gameObject()->SetActive(false);
    // A disabled element still takes its child out.
    ignorer->set_ignoreLayout(true);
    ignorer->set_enabled(false);
    // Taken after the setup and before the first layout, so that a move made by the group would
    // show as a difference.
    const VE::Vector2 ignoredBefore = ignored->get_anchoredPosition();
    const VE::Vector2 inactiveBefore = inactive->get_anchoredPosition();
    Frame();

    EXPECT_EQ(group->get_rectChildren()->get_Count(), 2);
    // Two children of 100 with no spacing. Counting either of the other two would give 300 and
    // push the last child to 200.
    EXPECT_FLOAT_EQ(group->get_preferredWidth(), 200.0f);
    EXPECT_FLOAT_EQ(LeftInset(a), 0.0f);
    EXPECT_FLOAT_EQ(LeftInset(b), 100.0f);
    EXPECT_EQ(ignored->get_anchoredPosition(), ignoredBefore);
    // Still the width it was created with, although its element prefers 100.
    EXPECT_FLOAT_EQ(Width(ignored), 10.0f);
    EXPECT_EQ(inactive->get_anchoredPosition(), inactiveBefore);
}

TEST_F(LayoutGroupsTest, AGridCountsItsColumnsAndRows)
{
    ::GameObject* canvas = CanvasRoot();
    // Flexible: 10 cells prefer ceil(sqrt(10)) = 4 columns; 250 wide fits 2.
    ::GameObject* flexible = UI("flexible", canvas, 250.0f, 600.0f);
    Ref<GridLayoutGroup> grid = Add<GridLayoutGroup>(flexible);
    objrt::RootedVector<Ref<VE::RectTransform>> cells = Cells(flexible, 10);
    Frame();
    // A flexible grid can shrink to a single column, so its minimum is one cell.
    EXPECT_FLOAT_EQ(grid->get_minWidth(), 100.0f);
    EXPECT_FLOAT_EQ(grid->get_preferredWidth(), 400.0f);
    EXPECT_FLOAT_EQ(grid->get_flexibleWidth(), -1.0f);
    // Rows are counted from the columns that fit the actual width, not from the 4 preferred ones:
    // 250 holds 2 cells of 100, and 10 / 2 gives 5 rows of 100.
    EXPECT_FLOAT_EQ(grid->get_preferredHeight(), 500.0f) << "5 rows of 2";
    EXPECT_FLOAT_EQ(Width(cells[0]), 100.0f);
    // With 2 columns, cell i stands in column i % 2 and row i / 2: cell 1 at (1, 0), cell 2 at (0,
    // 1) and cell 9 at (1, 4), hence its top inset of 400.
    EXPECT_FLOAT_EQ(LeftInset(cells[1]), 100.0f);
    EXPECT_FLOAT_EQ(LeftInset(cells[2]), 0.0f);
    EXPECT_FLOAT_EQ(TopInset(cells[2]), 100.0f);
    EXPECT_FLOAT_EQ(TopInset(cells[9]), 400.0f);

    // Three fixed columns of 7 cells make 3 rows.
    ::GameObject* fixed = UI("fixed", canvas, 300.0f, 300.0f);
    Ref<GridLayoutGroup> columns = Add<GridLayoutGroup>(fixed);
    columns->set_constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    columns->set_constraintCount(3);
    objrt::RootedVector<Ref<VE::RectTransform>> seven = Cells(fixed, 7);
    Frame();
    EXPECT_FLOAT_EQ(columns->get_preferredWidth(), 300.0f);
    EXPECT_FLOAT_EQ(columns->get_preferredHeight(), 300.0f);
    // The last cell has index 6: column 6 % 3 = 0 and row 6 / 3 = 2, alone in the third row.
    EXPECT_FLOAT_EQ(TopInset(seven[6]), 200.0f);
    EXPECT_FLOAT_EQ(LeftInset(seven[6]), 0.0f);

    // A count of 0 or below is stored as 1.
    for (int32_t count : {0, -5})
    {
        // The setter itself corrects the value, so it can be read back without a frame in between.
        columns->set_constraintCount(count);
        EXPECT_EQ(columns->get_constraintCount(), 1);
    }
}

TEST_F(LayoutGroupsTest, ALowerRightStartFillsRowsFromTheBottomRightLeftwards)
{
    ::GameObject* canvas = CanvasRoot();
    ::GameObject* gridObject = UI("grid", canvas, 300.0f, 200.0f);
    Ref<GridLayoutGroup> grid = Add<GridLayoutGroup>(gridObject);
    grid->set_startCorner(GridLayoutGroup::Corner::LowerRight);
    objrt::RootedVector<Ref<VE::RectTransform>> cells = Cells(gridObject, 4);
    Frame();
    // 3 columns, 2 rows: cell 0 bottom right, 1 and 2 leftwards, 3 at the top right.
    const float expected[][2] = {{200.0f, 100.0f}, {100.0f, 100.0f}, {0.0f, 100.0f}, {200.0f, 0.0f}};
    // Both axes are mirrored. Cell 1 is column 1 of 3 counted from the right, so (3 - 1 - 1) × 100
    // = 100 from the left; cell 3 is column 0 of row 1, so 200 from the left and, as the upper of
    // 2 rows, 0 from the top.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(LeftInset(cells[i]), expected[i][0]) << i;
        EXPECT_FLOAT_EQ(TopInset(cells[i]), expected[i][1]) << i;
    }
}

TEST_F(LayoutGroupsTest, ANewEqualPaddingMarksDirtyAnUnchangedSpacingDoesNot)
{
    ::GameObject* canvas = CanvasRoot();
    ::GameObject* row = UI("row", canvas, 300.0f, 100.0f);
    Ref<HorizontalLayoutGroup> group = Add<HorizontalLayoutGroup>(row);
    group->set_spacing(4.0f);
    Frame();

    // The setup queues layouts of its own; emptying the queue makes the counts below reflect the
    // setters alone.
    ClearLayoutQueue();
    group->set_spacing(4.0f);
    // UpperLeft is the alignment the group already has, so this too is a set without a change.
    group->set_childAlignment(TextAnchor::UpperLeft);
    EXPECT_EQ(QueuedLayouts(), 0);
    group->set_padding(objrt::New<VE::RectOffset>(0, 0, 0, 0));
    EXPECT_EQ(QueuedLayouts(), 1) << "offsets compare by identity";
    ClearLayoutQueue();
    // Handing back the very object the group holds is no change, whereas the new object above
    // counted as one despite its equal zeros.
    group->set_padding(group->get_padding());
    EXPECT_EQ(QueuedLayouts(), 0);
}

TEST_F(LayoutGroupsTest, ResizingANestedGroupAloneDoesNotMarkItResizingTheRootDoes)
{
    ::GameObject* canvas = CanvasRoot();
    ::GameObject* outer = UI("outer", canvas, 300.0f, 300.0f);
    Ref<VerticalLayoutGroup> outerGroup = Add<VerticalLayoutGroup>(outer);
    ::GameObject* inner = UI("inner", outer, 100.0f, 100.0f);
    Ref<HorizontalLayoutGroup> innerGroup = Add<HorizontalLayoutGroup>(inner);
    Frame();

    ClearLayoutQueue();
    // The message is sent by hand with no size changed, so the only difference between the two
    // calls is whether the group's parent is itself a layout group.
    innerGroup->OnRectTransformDimensionsChange();
    EXPECT_EQ(QueuedLayouts(), 0);
    outerGroup->OnRectTransformDimensionsChange();
    EXPECT_EQ(QueuedLayouts(), 1);
    ClearLayoutQueue();
    Rect(outer)->set_sizeDelta(VE::Vector2{280.0f, 300.0f});
    EXPECT_EQ(QueuedLayouts(), 1) << "a real resize of the root sends the message";
}
} // namespace
} // namespace ui_test

OBJRT_REGISTER(ui_test::BetweenPasses, "UITextLayoutTests", "BetweenPasses")
{
    // Names the same interface as the C++ base list of the class; the two have to be kept in step.
    c.Implements<VantaEngine::UI::ILayoutController>();
    c.Ctor(&ui_test::BetweenPasses::ctor);
}
