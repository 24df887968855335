// Grid and table layouts of an object's children, and the scale tween that asks its
// table for another layout.
#include "game/widgets/UIGrid.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace widgets_test
{
using game::UIGrid;
using game::UITable;
using VE::Vector3;

class UIGridTest : public WidgetFixture
{
protected:
    Ref<VE::GameObject> Child(const Ref<VE::GameObject>& parent, const char* name, Vector3 scale = Vector3(1, 1, 1))
    {
        Ref<VE::GameObject> go = Make(name, parent);
        go->get_transform()->set_localScale(scale);
        return go;
    }
    static Vector3 At(const Ref<VE::GameObject>& go) { return go->get_transform()->get_localPosition(); }
};

TEST_F(UIGridTest, SevenChildrenThreeALineMakeLinesOfThreeThreeAndOne)
{
    Ref<VE::GameObject> root = Make("Grid");
    Ref<UIGrid> grid = root->AddComponent<UIGrid>();
    grid->maxPerLine = 3;
    grid->cellWidth = 10;
    grid->cellHeight = 20;
    objrt::RootedVector<Ref<VE::GameObject>> kids;
    for (int i = 0; i < 7; ++i)
        kids.push_back(Child(root, ("c" + std::to_string(i)).c_str()));
    // Set before the start: only remembered.
    grid->Reposition();
    EXPECT_TRUE(grid->repositionNow);
    Frames(1);
    const Vector3 expected[] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {0, -20, 0}, {10, -20, 0}, {20, -20, 0}, {0, -40, 0}};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(At(kids[i]), expected[i]) << i;
    // Columns instead of rows; an inactive child keeps its place and takes no cell.
    grid->arrangement = UIGrid::Arrangement::Vertical;
    kids[1]->SetActive(false);
    grid->Reposition();
    EXPECT_EQ(At(kids[1]), Vector3(10, 0, 0));
    EXPECT_EQ(At(kids[2]), Vector3(0, -20, 0));
    EXPECT_EQ(At(kids[6]), Vector3(10, -40, 0));
    // Shown inactive children take their cells; a line bound of 0 or less is one line.
    grid->hideInactive = false;
    grid->maxPerLine = -4;
    grid->Reposition();
    EXPECT_EQ(At(kids[6]), Vector3(0, -120, 0));
}

TEST_F(UIGridTest, BadCellSizesAreLaidOutAsGiven)
{
    Ref<VE::GameObject> root = Make("Grid");
    Ref<UIGrid> grid = root->AddComponent<UIGrid>();
    grid->cellWidth = std::numeric_limits<float>::quiet_NaN();
    grid->maxPerLine = 1;
    [[maybe_unused]] Ref<VE::GameObject> a = Child(root, "a"), b = Child(root, "b");
    Frames(1);
    EXPECT_TRUE(std::isnan(At(b).x) || At(b).x == 0.0f);
    EXPECT_EQ(At(b).y, -200.0f);
}

TEST_F(UIGridTest, ATableOfTwoColumnsPlacesFourSizedChildrenInTwoLinesAndCallsBack)
{
    Ref<game::UIAtlas> atlas =
        MakeAtlas(Make("Atlas"), MakeMaterial("A"), {{"flat", VE::Rect(0, 0, 8, 8), VE::Rect(0, 0, 8, 8)}});
    Ref<VE::GameObject> root = Make("Table");
    Ref<UITable> table = root->AddComponent<UITable>();
    table->columns = 2;
    table->padding = VE::Vector2(1, 2);
    int calls = 0;
    table->onReposition = objrt::NewDelegate<UITable::OnReposition>([&] { ++calls; });
    // Centred widgets of 10 x 10 and 20 x 30, in two lines of two.
    objrt::RootedVector<Ref<VE::GameObject>> kids;
    const Vector3 sizes[] = {{10, 10, 1}, {20, 30, 1}, {20, 30, 1}, {10, 10, 1}};
    for (int i = 0; i < 4; ++i)
    {
        Ref<VE::GameObject> k = Child(root, ("k" + std::to_string(i)).c_str());
        Ref<VE::GameObject> w = Child(k, "w", sizes[i]);
        w->AddComponent<game::UISprite>()->set_atlas(atlas);
        kids.push_back(k);
    }
    Frames(1);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(table->get_children()->get_Count(), 4);
    // Both columns span -10 .. 10 and both lines -15 .. 15. A column's cells share one
    // x: its left edge at the column's start plus the padding; the next column starts
    // after 20 and both paddings.
    EXPECT_EQ(At(kids[0]).x, 11.0f);
    EXPECT_EQ(At(kids[2]).x, 11.0f);
    EXPECT_EQ(At(kids[1]).x, 33.0f);
    // Each cell centred on its line's height, the top of a full-height cell the padding
    // below the line's start; line 1 starts 30 + 4 below line 0.
    EXPECT_EQ(At(kids[0]).y, -17.0f);
    EXPECT_EQ(At(kids[1]).y, -17.0f);
    EXPECT_EQ(At(kids[2]).y, -51.0f);
    // A scale tween with updateTable below the table asks it for another layout.
    Ref<game::TweenScale> tween = game::TweenScale::Begin(kids[3], 1.0f, Vector3(2, 2, 2));
    tween->updateTable = true;
    tween->Sample(0.5f, false);
    EXPECT_TRUE(tween->updateTable);
    EXPECT_TRUE(table->repositionNow);
    Frames(1);
    EXPECT_FALSE(table->repositionNow);
    EXPECT_GE(calls, 2);
}
}
