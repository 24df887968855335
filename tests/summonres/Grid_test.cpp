// The summon result grid: icons by kind with the sunburst or the shard count, hidden
// and shown one by one with a punch of scale, and a short row centred.
#include "game/screens/gacha/GachaResultList.h"
#include "game/tween/HashTween.h"
#include "runtime/scripting/RiziScript.h"
#include "tests/summonres/ResultsTestSupport.h"

namespace summon_test
{
namespace
{
using game::GachaResultListHandler;
using game::GachaResultListItemHandler;

// Fixture for the grid tests: Grid() builds a handler with its panel and hidden icon template,
// Fill() hands it the results and makes the icons, and Icon() reads one back.
class GridTest : public ResultsFixture
{
protected:
    void SetUp() override
    {
        ResultsFixture::SetUp();
        // The game's data holds the tween's script; the test's object model makes it.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
    }
    // A grid clipped to `clip` wide with its draggable panel and an inactive template
    // named "ItemTemplate".
    Ref<GachaResultListHandler> Grid(int perRow, int gap, float clip)
    {
        Ref<VE::GameObject> root = Make("Grid");
        // The clip range holds a centre and a size: centred on the origin, `clip` wide and 200
        // high. The width is what the centring test measures against.
        root->AddComponent<game::UIPanel>()->set_clipRange(VE::Vector4(0, 0, clip, 200));
        Ref<game::MXDraggablePanel> drag = root->AddComponent<game::MXDraggablePanel>();
        Ref<GachaResultListHandler> grid = root->AddComponent<GachaResultListHandler>();
        grid->m_panel = drag;
        grid->m_menuItemPerRow = perRow;
        grid->m_menuWidthGap = gap;
        grid->m_menuHeightGap = gap;
        Ref<VE::GameObject> icon = Make("ItemTemplate", root);
        Ref<GachaResultListItemHandler> item = icon->AddComponent<GachaResultListItemHandler>();
        item->m_gachaTexture = Make("Icon", icon)->AddComponent<game::UITexture>();
        item->m_shardTexture = Make("Shard", icon)->AddComponent<game::UITexture>();
        item->m_shardValue = Label("ShardValue", icon);
        item->m_sunburstObject = Make("Sunburst", icon);
        // Switched off once it is complete; the tests check that showing icons leaves the template
        // hidden.
        icon->SetActive(false);
        grid->m_listItemTemplate = icon;
        return grid;
    }
    // Slot 0 takes the results and slot 1 the shard counts by unit, which may be null. The data
    // goes in before CreateList(), which is told nothing but the number of icons.
    static void Fill(const Ref<GachaResultListHandler>& grid, Ref<Items> items, Ref<ShardMap> map)
    {
        Ref<game::ListRecycling::Data> data = game::ListRecycling::Data::New(2);
        (*data)[0] = items;
        (*data)[1] = map;
        grid->SetData(data);
        grid->CreateList(items->get_Count());
    }
    // For indices within the list only: past its end GetGachaItemAtIndex() returns no living
    // object to take the component from.
    static Ref<GachaResultListItemHandler> Icon(const Ref<GachaResultListHandler>& grid, int i)
    {
        return grid->GetGachaItemAtIndex(i)->GetComponent<GachaResultListItemHandler>();
    }
};

// A unit counts as owned when the map has an entry for it. Here that is 3915 with 8 shards, the
// icon at index 1, which shows the number; 3913 and 3916 show the sunburst instead.
TEST_F(GridTest, NewUnitsGetTheSunburstAndOwnedOnesTheirShards)
{
    Ref<GachaResultListHandler> grid = Grid(5, 100, 600);
    Fill(grid, ItemsOf({{3913, kUnit, 1}, {3915, kUnit, 1}, {3916, kUnit, 1}}), MapOf({{3915u, 8}}));
    ASSERT_EQ(grid->GetGachaListItem()->get_Count(), 3);
    for (int i = 0; i < 3; ++i)
    {
        Ref<GachaResultListItemHandler> icon = Icon(grid, i);
        const bool owned = i == 1;
        EXPECT_EQ(Shown(icon->m_sunburstObject), !owned) << i;
        EXPECT_EQ(Shown(icon->m_shardValue), owned) << i;
        EXPECT_EQ(Shown(icon->m_shardTexture->get_gameObject()), owned) << i;
        EXPECT_EQ(icon->get_GetItemIndex(), i);
        EXPECT_EQ(objrt::ToUtf8(icon->get_gameObject()->get_name()), std::to_string(i));
    }
    EXPECT_EQ(Text(Icon(grid, 1)->m_shardValue), "8");
    // Opened just before the call past the end, so the one message counted must come from that
    // call.
    vanta::test::LogCapture log;
    EXPECT_FALSE(Alive(grid->GetGachaItemAtIndex(3)));
    EXPECT_EQ(Logged(log, "Index out of bounds!"), 1);
}

// Follows the scale of a shown icon frame by frame: from near zero up to about 1.25, down to about
// 0.75 and to rest at 1.
TEST_F(GridTest, OneIconPopsInFromNothingAndTheTemplateStaysHidden)
{
    Ref<GachaResultListHandler> grid = Grid(5, 100, 600);
    Fill(grid, ItemsOf({{3913, kUnit, 1}, {0, kItem, 2}, {3915, kUnit, 1}}), nullptr);
    // All icons are hidden first, so that the one shown next stands out as false, false, true.
    grid->HideGachaListItem();
    grid->ShowGachaItem(2);
    std::vector<bool> shown;
    for (int i = 0; i < 3; ++i)
        shown.push_back(Shown(grid->GetGachaItemAtIndex(i)));
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true}));
    Ref<VE::Transform> t = grid->GetGachaItemAtIndex(2)->get_transform();
    // Starts above any scale the icon reaches, so the minimum always comes from a measured frame.
    float first = 2;
    for (int frame = 0; frame < 3; ++frame)
    {
        Step(1);
        first = std::min(first, t->get_localScale().x);
    }
    EXPECT_LT(first, 0.5f) << "from nearly nothing";
    float peak = 0, low = 2;
    for (int frame = 0; frame < 24; ++frame)
    {
        Step(1);
        const float x = t->get_localScale().x;
        peak = std::max(peak, x);
        // The low point counts only after the peak has passed 1.2. The icon starts from nearly
        // nothing, and without this condition those first small values would be taken for the dip
        // to 0.75.
        if (peak > 1.2f)
            low = std::min(low, x);
    }
    EXPECT_NEAR(peak, 1.25f, 0.02f);
    EXPECT_NEAR(low, 0.75f, 0.02f);
    EXPECT_NEAR(t->get_localScale().x, 1.0f, 0.001f);
    grid->ShowAllGachaItem();
    EXPECT_FALSE(Shown(grid->m_listItemTemplate)) << "the template is never shown";
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Shown(grid->GetGachaItemAtIndex(i))) << i;
}

// Five icons at four a row leave one in the last row; twelve fill three rows. Every icon must move
// by the same offset, so the full rows shift along with the last one and the columns stay aligned.
TEST_F(GridTest, AShortRowIsCentredAndNoLongerDragged)
{
    struct Case
    {
        int icons, perRow;
        float offset;
    };
    for (const Case& c : {Case{5, 4, 275.0f}, Case{12, 4, 125.0f}})
    {
        Ref<GachaResultListHandler> grid = Grid(c.perRow, 100, 600);
        std::vector<std::tuple<int, int, int>> items(c.icons, {0, kItem, 1});
        Fill(grid, ItemsOf(items), nullptr);
        ASSERT_EQ(grid->GetGachaListItem()->get_Count(), c.icons);
        // The positions are noted first because CenterList() moves the icons in place, and the
        // offset can be checked only against where they stood.
        std::vector<float> before;
        for (int i = 0; i < c.icons; ++i)
            before.push_back(grid->GetGachaItemAtIndex(i)->get_transform()->get_localPosition().x);
        grid->CenterList();
        for (int i = 0; i < c.icons; ++i)
            EXPECT_EQ(grid->GetGachaItemAtIndex(i)->get_transform()->get_localPosition().x, before[i] + c.offset)
                << c.icons << " icons, " << i;
        // Centring also switches the draggable panel off.
        EXPECT_FALSE(grid->m_panel->get_enabled()) << c.icons;
        grid->ClearAllItems();
        EXPECT_EQ(grid->GetGachaListItem()->get_Count(), 0);
    }
}
}
}
