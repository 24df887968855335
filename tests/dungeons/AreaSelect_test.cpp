// The area strip's numbers (card pitch, selection range, lift and growth, spring
// target) and the area selection scene: list order, the first heroic area, taps,
// the story after a cleared area, the remembered area.
#include "game/data/player/BattleData.h"
#include "game/online/GameStatus.h"
#include "game/widgets/UIPanel.h"
#include "objrt/delegate.h"
#include "game/data/player/WaveData.h"
#include "game/screens/menus/AreaMenuListHandler.h"
#include "game/screens/world/AreaSelectSceneHandler.h"
#include "game/ui/lists/ScrollIndicator.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UITweener.h"
#include "tests/dungeons/DungeonsTestSupport.h"

namespace
{
using namespace dungeons_test;

// Holds the zone tables and hand-wired objects the tests below share. Player state such as the
// remembered area or the last battle has to be set before Scene(), because the scene has already
// acted on it when that helper returns.
class AreaSelectTest : public DungeonsFixture
{
protected:
    void SetUp() override
    {
        DungeonsFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before the player and tables are used.
        if (HasFatalFailure())
            return;
        Prefab("HeaderLayer");
        Prefab("StaminaBarLayer");
        Prefab("StoryTellingLayer");
        // Areas 2, 9, 10 and 11 have ie 0 and end up in the normal strip; 30 has ie 2 and is the
        // only one for the heroic strip.
        Table("parent_zone", R"("2": {"_id": 2, "ie": 0, "_nm": "Plains"}, "9": {"_id": 9, "ie": 0},
            "10": {"_id": 10, "ie": 0}, "11": {"_id": 11, "ie": 0}, "30": {"_id": 30, "ie": 2})");
        // Ties a first level to area 30 through pzid; its id is what the heroic test expects as
        // the current quest.
        Table("level_stats", R"("83000101": {"_id": 83000101, "pzid": 30, "nid": 1})");
        Table("npc_dialog", R"("1": {"_id": 1, "dl": 10002, "dn": "Elder"}, "2": {"_id": 2, "dl": 10002, "dn": "Scout"})");
        // Area 11 is in the table but not unlocked, so a list built from the table alone would
        // show one area too many.
        for (uint32_t zone : {10u, 2u, 9u})
            Player()->NewZoneUnlocked(zone);
    }
    // The rows are pasted between an opening and two closing braces, so they must be
    // comma-separated JSON members without outer braces of their own.
    void Table(const char* name, const std::string& rows)
    {
        game::GameUtility::GetMetaManager()->PopulateTable(
            S(name), UlviBase::Json::Deserialize(std::string_view(R"({"key": "1", "data": {)" + rows + "}}"))
                         .As<UlviBase::Dict>());
    }
    // A strip under its centring panel, with a card template that lifts and grows.
    // The scene's strips keep their marker out of reach, so only the scene moves them.
    Ref<game::AreaMenuListHandler> Strip(const Ref<VE::GameObject>& parent, const char* name, float marker = 0.0f)
    {
        // The nesting matters: panel, then list, then card. Spring() looks for its component on
        // the list's parent, and the marker hangs under the outer parent so that it does not
        // travel with the cards.
        Ref<VE::GameObject> panel = Make(name, parent);
        panel->AddComponent<game::UIPanel>();
        panel->AddComponent<game::AreaMenuDraggablePanel>();
        Ref<VE::GameObject> listObject = Make("List", panel);
        Ref<game::AreaMenuListHandler> list = listObject->AddComponent<game::AreaMenuListHandler>();
        Ref<VE::GameObject> card = Make("Card", listObject);
        Ref<game::AreaMenuItem> item = card->AddComponent<game::AreaMenuItem>();
        item->m_lockObj = Make("Lock", card);
        item->m_selectorObj = Make("Marker", parent);
        item->m_selectorObj->get_transform()->set_localPosition(VE::Vector3(marker, 0, 0));
        item->m_activeBgSpriteObj = Make("Bg", card);
        item->m_activeBgSpriteObj->get_transform()->set_localScale(VE::Vector3(380, 200, 1));
        item->m_tweenPos = card->AddComponent<game::TweenPosition>();
        item->m_tweenScale = card->AddComponent<game::TweenScale>();
        card->SetActive(false);
        list->m_listItemTemplate = card;
        return list;
    }
    // The root stays inactive while the fields are filled, so the handler finds its strips, label
    // and indicator in place once it is activated. The two steps then let it build its lists
    // before a test reads them.
    Ref<game::AreaSelectSceneHandler> Scene()
    {
        Ref<VE::GameObject> root = Make("AreaSelect");
        root->SetActive(false);
        Ref<game::AreaSelectSceneHandler> scene = root->AddComponent<game::AreaSelectSceneHandler>();
        scene->m_areaMenuHandler = Strip(root, "Normal", 1.0e6f);
        scene->m_heroicAreaMenuHandler = Strip(root, "Heroic", 1.0e6f);
        scene->m_areaNameLabel = Label(root, "Name");
        scene->m_scrollIndicator = Make("Dots", root)->AddComponent<game::ScrollIndicator>();
        root->SetActive(true);
        Step(2);
        return scene;
    }
    static std::vector<std::string> Ids(const Ref<game::AreaSelectSceneHandler>& scene)
    {
        return Texts(scene->m_zoneIdList);
    }
    // Strip() adds no SpringPanel, so this finds one only after the list has scrolled; callers
    // check it with Alive before reading it.
    static Ref<game::SpringPanel> Spring(const Ref<game::AreaMenuListHandler>& list)
    {
        return list->get_transform()->get_parent()->get_gameObject()->GetComponent<game::SpringPanel>();
    }
};

TEST_F(AreaSelectTest, TheStripsNumbers)
{
    Ref<VE::GameObject> root = Make("Root");
    Ref<game::AreaMenuListHandler> list = Strip(root, "Strip");
    // The pitch is card width plus gap, and the spring targets below are whole multiples of it.
    EXPECT_EQ(list->m_displayW + list->m_gapW, 402);
    EXPECT_EQ(list->m_displayCount, 5);
    // No cards are created in this test, so the count is set by hand; with five, three steps
    // forward stay inside the list.
    list->m_createdItemCnt = 5;
    list->ScrollByOne(1, false);
    list->ScrollByOne(1, false);
    list->ScrollByOne(1, false);
    ASSERT_TRUE(Alive(Spring(list)));
    // The strip moves left as the index grows: index 3 gives -3 * 402 = -1206.
    EXPECT_FLOAT_EQ(Spring(list)->target.x, -1206.0f);
    EXPECT_FLOAT_EQ(Spring(list)->strength, 13.0f) << "momentum and spring, animated";
    // One step back goes from index 3 to 2, so the target is -2 * 402 = -804. The second argument
    // changes only how stiff the spring is, not where it ends.
    list->ScrollByOne(-1, true);
    EXPECT_FLOAT_EQ(Spring(list)->target.x, -804.0f);
    EXPECT_FLOAT_EQ(Spring(list)->strength, 99.0f) << "instant";

    // A card within 149 of the marker is selected, lifts by half its growth and grows
    // to 1.1; at 150 it drops back.
    Ref<VE::GameObject> card = Make("Card", root);
    // This card belongs to no list and LateUpdate is called by hand, so only the distance to the
    // marker decides the outcome.
    Ref<game::AreaMenuItem> item = card->AddComponent<game::AreaMenuItem>();
    item->m_selectorObj = Make("Marker", root);
    item->m_activeBgSpriteObj = Make("Bg", card);
    item->m_activeBgSpriteObj->get_transform()->set_localScale(VE::Vector3(380, 200, 1));
    item->m_tweenPos = card->AddComponent<game::TweenPosition>();
    item->m_tweenScale = card->AddComponent<game::TweenScale>();
    int raised = 0;
    Ref<UlviAction> count = objrt::NewDelegate<UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>>) { ++raised; });
    objrt::AddHandler(game::AreaMenuItem::S().OnAreaMenuSelected, count);
    card->get_transform()->set_localPosition(VE::Vector3(149, 0, 0));
    item->LateUpdate();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(item->m_selectedIdx, 0);
    // The background is 200 high; growing to 1.1 adds 20, and half of that is the lift of 10.
    EXPECT_FLOAT_EQ(item->m_tweenPos->to.y, 10.0f);
    EXPECT_FLOAT_EQ(item->m_tweenScale->to.x, 1.1f);
    item->LateUpdate();
    EXPECT_EQ(raised, 1) << "once while it stays near";
    card->get_transform()->set_localPosition(VE::Vector3(150, 0, 0));
    item->LateUpdate();
    // An index of -1 means the card is not selected.
    EXPECT_EQ(item->m_selectedIdx, -1);
    // The handler captures the local counter by reference, so it has to leave the shared event
    // before the test ends. That is also why the delegate is kept in a variable.
    objrt::RemoveHandler(game::AreaMenuItem::S().OnAreaMenuSelected, count);
}

TEST_F(AreaSelectTest, AreasAreListedAsTextAndAnEmptyRememberedAreaEndsOnTheLast)
{
    Player()->set_CurrentParentZoneID(S(""));
    Ref<game::AreaSelectSceneHandler> scene = Scene();
    // Ids compare as text, so "10" comes before "2" because '1' sorts before '2'; by number the
    // order would be 2, 9, 10.
    EXPECT_EQ(Ids(scene), (std::vector<std::string>{"10", "2", "9"})) << "11 is not the player's";
    // Three areas have indexes 0 to 2, so 2 is the last one.
    EXPECT_EQ(scene->m_areaMenuHandler->m_selectedIdx, 2);
    EXPECT_FALSE(scene->m_heroicAreaMenuHandler->get_gameObject()->get_activeSelf());
}

TEST_F(AreaSelectTest, ARememberedAreaIsMovedTo)
{
    Player()->set_CurrentParentZoneID(S("2"));
    // In the text order 10, 2, 9 the area "2" sits at index 1; by number it would be 0.
    EXPECT_EQ(Scene()->m_areaMenuHandler->m_selectedIdx, 1);
}

TEST_F(AreaSelectTest, WithoutHeroicAreaTheFirstIsOpened)
{
    Ref<game::AreaSelectSceneHandler> scene = Scene();
    // Checked before the click, so that finding area 30 afterwards proves that the click itself
    // gave it to the player.
    EXPECT_FALSE(Player()->GetParentZone(30));
    scene->OnHeroicClicked();
    EXPECT_EQ(Ids(scene), (std::vector<std::string>{"30"}));
    ASSERT_TRUE(Player()->GetParentZone(30));
    EXPECT_EQ(Player()->GetParentZone(30)->curr_quest_id, 83000101u);
    // The strips take turns: showing the heroic one hides the normal one.
    EXPECT_TRUE(scene->m_heroicAreaMenuHandler->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(scene->m_areaMenuHandler->get_gameObject()->get_activeSelf());
}

TEST_F(AreaSelectTest, SelectionNamesTheAreaAndATapOnALockedCardMovesOn)
{
    Player()->set_CurrentParentZoneID(S("10"));
    Ref<game::AreaSelectSceneHandler> scene = Scene();
    // The event passes its values by position: the sender, whether the area can be entered, its id
    // as text and its index. The array holds objects, so the flag and the index have to be boxed.
    auto args = objrt::Array<Ref<System::Object>>::New(4);
    (*args)[0] = scene->get_gameObject();
    (*args)[1] = objrt::Box(false);
    (*args)[2] = S("2");
    (*args)[3] = objrt::Box(1);
    scene->OnAreaSelected(args);
    EXPECT_EQ(scene->m_selectedZoneIndex, 1);
    EXPECT_FALSE(scene->m_isSelectedValidZone);
    EXPECT_EQ(objrt::ToUtf8(Player()->get_CurrentParentZoneID()), "2");
    // The label shows a key made from the id, not the name "Plains" from the zone table.
    EXPECT_EQ(Text(scene->m_areaNameLabel), "AREA_2");
    // The selected card is locked: a tap moves on instead of entering.
    Ref<VE::GameObject> card = scene->m_areaMenuHandler->m_createdItems->get_Item(1);
    // Read before the tap, so the check is for exactly one step from wherever the strip stands.
    const int32_t before = scene->m_areaMenuHandler->m_selectedIdx;
    scene->OnAreaClicked(card);
    EXPECT_EQ(scene->m_areaMenuHandler->m_selectedIdx, before + 1);
    EXPECT_FALSE(game::GameStatus::get_LoadingScene());
    scene->OnAreaSelectButtonClicked();
    EXPECT_FALSE(game::GameStatus::get_LoadingScene()) << "the enter button on a locked area does nothing";
}

TEST_F(AreaSelectTest, TheNextLocationsStoryShowsOnceAfterAClearedArea)
{
    Ref<game::BattleData> battle = objrt::New<game::BattleData>();
    Ref<game::StageResult> result = objrt::New<game::StageResult>();
    result->m_zoneCompleted = true;
    // The cleared dungeon is 10001, while the dialogue rows in SetUp carry 10002, the next
    // location.
    result->m_dungeonData = Dungeon(10001);
    battle->m_lastStageResult = result;
    Player()->battleData = battle;
    Ref<game::AreaSelectSceneHandler> first = Scene();
    EXPECT_TRUE(Alive(Popups()->m_storyTellingObj));
    // The scene resets the flag on the stored battle result itself, which is what keeps a later
    // scene from telling the story again.
    EXPECT_FALSE(battle->GetLastStageResult()->m_zoneCompleted) << "the result is cleared";
    // The first popup and scene must be gone before the second scene opens; otherwise a leftover
    // popup would look like a repeated story.
    VE::Object::DestroyObject(Popups()->m_storyTellingObj);
    VE::Object::DestroyObject(first->get_gameObject());
    Step();
    Scene();
    EXPECT_FALSE(Alive(Popups()->m_storyTellingObj));
}
}

namespace
{
using namespace dungeons_test;

// The effects of the area cards come with the scene: a copy of the scene object keeps them.
class AreaSelectStoredTest : public AreaSelectTest
{
};

TEST_F(AreaSelectStoredTest, TheCardEffectsAreStoredWithTheScene)
{
    Ref<VE::GameObject> root = Make("AreaSelect");
    // The root is never activated, so the handler can do without strips and a label here.
    root->SetActive(false);
    Ref<game::AreaSelectSceneHandler> scene = root->AddComponent<game::AreaSelectSceneHandler>();
    Ref<game::AreaFx> fx = objrt::New<game::AreaFx>();
    fx->m_selectedIndex = 1;
    fx->m_fxLocation = VE::Vector3(4, 5, 6);
    // The list is filled without being created here, so a new handler already has to own one.
    scene->m_areaFxList->Add(fx);
    Ref<VE::GameObject> copy = VE::Object::Instantiate(root).As<VE::GameObject>();
    ASSERT_TRUE(copy);
    Ref<game::AreaSelectSceneHandler> kept = copy->GetComponent<game::AreaSelectSceneHandler>();
    ASSERT_TRUE(kept && kept->m_areaFxList);
    ASSERT_EQ(kept->m_areaFxList->get_Count(), 1);
    Ref<game::AreaFx> copied = kept->m_areaFxList->get_Item(0);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->get_SelectedIndex(), 1);
    // Three different components show that the values were carried over, not replaced by a fresh
    // entry or mixed up.
    EXPECT_EQ(copied->get_FxLocation(), VE::Vector3(4, 5, 6));
}
}
