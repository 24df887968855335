// Three operations that were left without their steps: the status bar follows every gold
// change the player's state makes in the same frame, the crafting screen's sort buttons
// are made pixel-perfect, and the unit hub's editor guides draw its four way-point paths.
// On the game bundle's status bar in a running player against the development server on
// 127.0.0.1, and on screens made in code.
#include "api/Gizmos.h"
#include "api/Transform.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/screens/village/CraftBuildingLayerHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Vector.h"
#include "tests/parts8/Parts8TestSupport.h"

#include <string>
#include <vector>

namespace
{
using namespace parts8_test;

// Writes the number the way the bar is expected to show it, with a comma wherever the digits still
// to come are a multiple of three. For 1234567 that is before index 1, with six left, and index 4,
// with three left, giving 1,234,567. The i > 0 test keeps 123 from becoming ",123".
std::string Grouped(uint32_t value)
{
    std::string digits = std::to_string(value), out;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

class StatusGoldTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        if (!StartServerWithTexts())
            return;
        InfoPrefab();
        UseBundlePrefabs({Key("StatusLayer"), Key("ConvertGoldUi")});
        game_test::InstallMasterData({"items_data", "equipment_data", "player_xp", "game_variables"},
                                     VANTA_DEVSERVER_SEEDS "/masterdata");
    }
    // Looks the bar and its label up again on each call, so it returns what is on screen now. The
    // status layer must have been shown before.
    std::string ShownGold()
    {
        Ref<game::StatusLayerHandler> bar =
            Popups()->GetShowStatusLayerObj()->GetComponentInChildren<game::StatusLayerHandler>();
        return Text(bar->m_goldBarObj->GetComponentInChildren<game::UILabel>());
    }
};

TEST_F(StatusGoldTest, EveryGoldChangeShowsOnTheBarInTheSameFrame)
{
    Popups()->ShowStatusLayer(true, true, true, game::MorvaLayer::Popup4);
    Step(2);
    // The bar must agree with the player before anything changes; otherwise a later mismatch could
    // not be blamed on the change.
    ASSERT_EQ(ShownGold(), Grouped(Player()->GetGold()));
    Ref<game::MItemRecipe> recipe = objrt::New<game::MItemRecipe>();
    recipe->FromDict(record_test::Info(R"({"ii": 201, "ig": 700, "mr": {}})"));
    // The steps are plain function pointers, which a lambda converts to only when it captures
    // nothing. That is why the player and the recipe are passed in.
    struct Change
    {
        const char* what;
        void (*make)(const Ref<game::GamePlayer>&, const Ref<game::MItemRecipe>&);
    };
    // The rows run in order on one player and each starts from the gold the previous one left. The
    // last row takes the exact balance, which is what makes the final check for 0 hold.
    const Change changes[] = {
        {"gold added", [](const Ref<game::GamePlayer>& p, const Ref<game::MItemRecipe>&) { p->AddGold(1234); }},
        {"gold taken", [](const Ref<game::GamePlayer>& p, const Ref<game::MItemRecipe>&) { p->DeductGold(567); }},
        {"more taken than held",
         [](const Ref<game::GamePlayer>& p, const Ref<game::MItemRecipe>&) { p->DeductGold(p->GetGold() + 1); }},
        {"a recipe crafted",
         [](const Ref<game::GamePlayer>& p, const Ref<game::MItemRecipe>& r) { p->CreateEquipmentFromRecipe(r); }},
        {"past the ceiling", [](const Ref<game::GamePlayer>& p, const Ref<game::MItemRecipe>&) { p->AddGold(999999999u); }},
        {"all taken", [](const Ref<game::GamePlayer>& p, const Ref<game::MItemRecipe>&) { p->DeductGold(p->GetGold()); }},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        const uint32_t before = Player()->GetGold();
        change.make(Player(), recipe);
        // No frame stepped: the bar shows the new amount at once.
        EXPECT_EQ(ShownGold(), Grouped(Player()->GetGold())) << "from " << before;
        // Whatever a change opened is closed before the next row. The bar has to survive this,
        // since the next round reads it again.
        Popups()->CloseAllPopups();
    }
    EXPECT_EQ(Player()->GetGold(), 0u);
}

// ShowStatusLayer is never called here, so both operations must succeed with no bar to update. The
// balance ends 10 - 4 = 6 higher.
TEST_F(StatusGoldTest, WithoutAStatusBarAGoldChangeOnlyChangesTheGold)
{
    const uint32_t before = Player()->GetGold();
    EXPECT_TRUE(Player()->AddGold(10));
    EXPECT_TRUE(Player()->DeductGold(4));
    EXPECT_EQ(Player()->GetGold(), before + 6);
}

// ---- the crafting screen's sort buttons

class ScreensInCodeTest : public widgets_test::WidgetFixture
{
};

TEST_F(ScreensInCodeTest, TheFourSortButtonsSpritesSnapToWholePoints)
{
    Ref<VE::GameObject> screen = Make("BlackSmithLayerNew");
    // The screen stays inactive for the whole test, so SetPixelPerfect has to reach sprites under
    // inactive objects.
    screen->SetActive(false);
    Ref<game::CraftBuildingLayerHandler> handler = screen->AddComponent<game::CraftBuildingLayerHandler>();
    objrt::RootedVector<Ref<game::UISlicedSprite>> sprites;
    // Pointers to the handler's own fields let one loop fill the four buttons and a later one set
    // them to null.
    Ref<VE::GameObject>* buttons[] = {&handler->m_btnAllsort, &handler->m_btnWeaponsort, &handler->m_btnArmorsort,
                                      &handler->m_btnAccessorysort};
    for (int i = 0; i < 4; ++i)
    {
        *buttons[i] = Make("Sort", screen);
        Ref<VE::GameObject> background = Make("Background", *buttons[i]);
        // Each button gets a different x, so a result written to the wrong sprite would show.
        background->get_transform()->set_localPosition(VE::Vector3(10.4f + i, -3.6f, 2.2f));
        background->get_transform()->set_localScale(VE::Vector3(65.3f, 21.2f, 1.0f));
        sprites.push_back(background->AddComponent<game::UISlicedSprite>());
    }
    // Another button's sprite is left alone.
    Ref<VE::GameObject> other = Make("Other", screen);
    other->get_transform()->set_localPosition(VE::Vector3(1.5f, 1.5f, 0));
    other->AddComponent<game::UISlicedSprite>();
    handler->SetPixelPerfect();
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const VE::Vector3 at = sprites[i]->get_transform()->get_localPosition();
        const VE::Vector3 size = sprites[i]->get_transform()->get_localScale();
        // Positions go to the nearest whole number: 10.4 to 10, -3.6 to -4 and 2.2 to 2. Sizes do
        // not: 65.3 becomes 66 and 21.2 becomes 22, where the nearest would be 65 and 21.
        EXPECT_EQ(at.x, static_cast<float>(10 + i));
        EXPECT_EQ(at.y, -4.0f);
        EXPECT_EQ(at.z, 2.0f);
        EXPECT_EQ(size.x, 66.0f);
        EXPECT_EQ(size.y, 22.0f);
    }
    EXPECT_EQ(other->get_transform()->get_localPosition().x, 1.5f);
    // A screen without its buttons does nothing.
    for (Ref<VE::GameObject>* b : buttons)
        *b = nullptr;
    handler->SetPixelPerfect();
}

// ---- the unit hub's editor guides

int& Lines()
{
    static int s_lines = 0;
    return s_lines;
}
// It replaces a native call, so it must be a plain function with that call's signature. It cannot
// capture anything, which is why the count lives in a static.
void CountLine(const Vector3f*, const Vector3f*)
{
    ++Lines();
}

TEST_F(ScreensInCodeTest, TheUnitHubsGuidesDrawItsFourWayPointPaths)
{
    constexpr const char* kDrawLine = "VantaEngine.Gizmos::INTERNAL_CALL_DrawLine";
    // The original is fetched before the name is given the counting function, as it could not be
    // looked up by that name afterwards.
    const objrt::icalls::Fn original = objrt::icalls::Resolve(kDrawLine);
    objrt::icalls::Add(kDrawLine, &CountLine);
    // The gizmo calls keep what they resolved: the counting call is looked up anew.
    VE::ResetGizmoInternalCalls();
    Ref<VE::GameObject> hub = Make("UIUnitSquadNew");
    hub->SetActive(false);
    Ref<game::UIUnitSquad> squad = hub->AddComponent<game::UIUnitSquad>();
    Lines() = 0;
    squad->OnDrawGizmos();
    EXPECT_EQ(Lines(), 0) << "no way points";
    using Transforms = game::UIUnitSquad::Transforms;
    auto path = [&](int points) {
        // Point i lies at (i, i * i), so the points are all distinct and do not fall on one
        // straight line.
        Ref<Transforms> p = Transforms::New(points);
        for (int i = 0; i < points; ++i)
        {
            (*p)[i] = Make("WayPoint", hub)->get_transform();
            (*p)[i]->set_position(VE::Vector3(static_cast<float>(i), static_cast<float>(i * i), 0));
        }
        return p;
    };
    // A path of n points draws 20 n segments; an empty path draws none.
    squad->m_wayPoints1 = path(2);
    squad->m_wayPoints2 = path(3);
    squad->m_wayPoints3 = path(4);
    squad->m_wayPoints4 = path(0);
    squad->OnDrawGizmos();
    // Paths of two, three and four points give 40, 60 and 80 lines, and the empty fourth adds
    // none.
    EXPECT_EQ(Lines(), 40 + 60 + 80);
    // Each call draws all the paths again, so the count starts over instead of adding to the last
    // one.
    Lines() = 0;
    squad->m_wayPoints4 = path(2);
    squad->OnDrawGizmos();
    EXPECT_EQ(Lines(), 40 + 60 + 80 + 40);
    using Fn = void (*)(const Vector3f*, const Vector3f*);
    // The call table is shared by the whole process, so the original goes back in. The reset after
    // it is needed too, or the gizmos would keep calling the counter they resolved.
    objrt::icalls::Add(kDrawLine, reinterpret_cast<Fn>(original));
    VE::ResetGizmoInternalCalls();
}
}
