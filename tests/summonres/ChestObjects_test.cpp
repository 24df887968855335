// The animated chests, eggs and orbs of a summon result: one container per unit and
// item row of the grid, slid in, shaken while closed, opened on a tap or all in turn
// with the sequence held after each opening until resumed.
#include "api/services/Time.h"
#include "game/base/Task.h"
#include "game/battle/hud/MorvaSpriteAnimationHandler.h"
#include "game/screens/gacha/GachaAnimationObject.h"
#include "game/screens/gacha/GachaResultList.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UITexture.h"
#include "objrt/delegate.h"
#include "tests/summonres/ResultsTestSupport.h"
#include "tests/support/LogCapture.h"

namespace summon_test
{
namespace
{
using game::GachaAnimationListhandler;
using game::GachaAnimationObject;
using game::GachaAnimationType;
using game::GachaType;

// Fixture for the chest tests: List() builds the handler with its container template and row
// objects, the tests step frames, then read the containers made and the two counters. The counters
// are fed through static events, so handlers of every list in a test report to the same vectors.
class ChestObjectsTest : public ResultsFixture
{
protected:
    // The statics are replaced before the handlers are added, so the events begin with none but
    // the two set here. Each handler keeps a raw pointer to a vector of this fixture, which is why
    // TearDown() has to drop them.
    void SetUp() override
    {
        ResultsFixture::SetUp();
        GachaAnimationListhandler::S() = GachaAnimationListhandler::Statics{};
        // Records the first event argument as a number, or -1 when the event comes without
        // arguments. For openings that number is the row's index, so m_Opened gives both how many
        // opened and in which order.
        auto count = [](std::vector<int>* into) {
            return objrt::NewDelegate<UlviAction>([into](Ref<objrt::Array<Ref<System::Object>>> args) {
                into->push_back(args && args->Length() > 0 ? objrt::Unbox<int32_t>((*args)[0]) : -1);
            });
        };
        objrt::AddHandler(GachaAnimationListhandler::S().OnAllChestInitAnimationFinishEvent, count(&m_AllMade));
        objrt::AddHandler(GachaAnimationListhandler::S().OnChestOpenAnimationFinishEvent, count(&m_Opened));
    }
    void TearDown() override
    {
        // Drops the handlers that point into m_AllMade and m_Opened before those vectors die with
        // the fixture; a late event would otherwise write to freed memory.
        GachaAnimationListhandler::S() = GachaAnimationListhandler::Statics{};
        m_Rows = objrt::Handle<GachaAnimationListhandler::Rows>();
        ResultsFixture::TearDown();
    }
    // Frames of every container kind: start sprites, shake frames, opening frames.
    Ref<game::UIAtlas> Atlas()
    {
        Ref<game::UIAtlas> atlas = Make("Atlas")->AddComponent<game::UIAtlas>();
        std::vector<std::string> names;
        for (const char* prefix : {"Honor00", "heroic00", "egg_honor", "egg_heroic", "orb_honor", "orb_heroic"})
        {
            // The start sprite is the prefix with "0001" after it: "egg_honor" gives
            // "egg_honor0001", while "Honor00", which already ends in zeros, gives "Honor000001".
            names.push_back(std::string(prefix) + "0001");
            // The opening frames add a zero and the number, so "heroic00" gets "heroic0001" to
            // "heroic0004". Together with the start sprite, five names begin with that prefix.
            for (int i = 1; i <= 4; ++i)
                names.push_back(std::string(prefix) + "0" + std::to_string(i));
            // Exactly three shake frames per prefix, such as "shakeheroic000001"; a test below
            // relies on that count. They begin with "shake", so they never match an opening
            // prefix.
            for (int i = 1; i <= 3; ++i)
                names.push_back("shake" + std::string(prefix) + "000" + std::to_string(i));
        }
        for (const std::string& name : names)
        {
            Ref<game::UIAtlas::Sprite> s = objrt::New<game::UIAtlas::Sprite>();
            s->name = S(name);
            s->outer = s->inner = VE::Rect(0, 0, 8, 8);
            atlas->sprites->Add(s);
        }
        return atlas;
    }
    // The list with its inactive container template and the grid's rows (kind, index,
    // hero) at x = 100 per row.
    Ref<GachaAnimationListhandler> List(const std::vector<std::tuple<int, int, bool>>& rows)
    {
        // Builds the root, the template below it and then the rows, so that rows and template
        // share a parent and their local positions can be compared directly.
        Ref<VE::GameObject> root = Make("Chests");
        Ref<GachaAnimationListhandler> list = root->AddComponent<GachaAnimationListhandler>();
        Ref<VE::GameObject> container = Make("Container", root);
        // The template is switched off here, and the tests check that it is still off after the
        // containers have been made.
        container->SetActive(false);
        Ref<GachaAnimationObject> object = container->AddComponent<GachaAnimationObject>();
        Ref<VE::GameObject> sprite = Make("Sprite", container);
        object->m_uiSprite = sprite->AddComponent<game::UISprite>();
        object->m_uiSprite->set_atlas(Atlas());
        Ref<game::UISpriteAnimation> animation = sprite->AddComponent<game::UISpriteAnimation>();
        animation->set_loop(false);
        object->m_uiSpriteAnimation = animation;
        object->m_spriteAnimation = container->AddComponent<game::MorvaSpriteAnimationHandler>();
        // The container object and its animation handler are given the same UISpriteAnimation, so
        // the prefix and frame rate the tests read from m_uiSpriteAnimation belong to the
        // animation the handler was given.
        object->m_spriteAnimation->m_spriteAnimationFx = animation;
        object->m_spriteAnimation->m_playAnimationAtStart = false;
        list->m_animationObject = container;
        MakeRows(root, rows);
        return list;
    }
    // Makes a new row list and points m_Rows at it, replacing the one from an earlier call. Rows()
    // therefore belongs to the latest List(), and a test with two lists must start the first
    // before it builds the second.
    void MakeRows(const Ref<VE::GameObject>& root, const std::vector<std::tuple<int, int, bool>>& rows)
    {
        Ref<GachaAnimationListhandler::Rows> list = objrt::New<GachaAnimationListhandler::Rows>();
        m_Rows = objrt::Handle<GachaAnimationListhandler::Rows>(list);
        int x = 0;
        for (auto [kind, index, hero] : rows)
        {
            Ref<VE::GameObject> row = Make(std::to_string(index).c_str(), root);
            // The offset is added before use, so the first row stands at x = 100, the second at
            // 200, all at y = -20. The slide checks below count from these places.
            row->get_transform()->set_localPosition(VE::Vector3(float(x += 100), -20, 0));
            // No grid handler exists here to fill the row, so the fields are set by hand. The kind
            // goes both into the item record and into m_gachaItemType, and the two must agree.
            Ref<game::GachaResultListItemHandler> item = row->AddComponent<game::GachaResultListItemHandler>();
            item->m_gachaItem = ItemsOf({{3900 + index, kind, 1}})->get_Item(0);
            item->m_gachaItemType = kind;
            item->m_dataIndex = index;
            item->m_isHeroUnit = hero;
            list->Add(row);
        }
    }
    // Takes a copy of the container list in the order of making, which is not the row order.
    // Containers made later do not show up in it, so it is called again after more frames have
    // run.
    static objrt::RootedVector<Ref<GachaAnimationObject>> Made(const Ref<GachaAnimationListhandler>& list)
    {
        objrt::RootedVector<Ref<GachaAnimationObject>> made;
        for (int32_t i = 0; i < list->m_totalChestAnimationList->get_Count(); ++i)
            made.push_back(list->m_totalChestAnimationList->get_Item(i));
        return made;
    }
    // The prefix set at this moment: it changes from the shake frames to the opening frames when a
    // chest is opened.
    static std::string Prefix(const Ref<GachaAnimationObject>& c)
    {
        return objrt::ToUtf8(c->m_uiSpriteAnimation->get_namePrefix());
    }
    // Steps whole frames until the game clock has moved on by the given time, so it may run over
    // by part of a frame. It relies on Step() advancing that clock; otherwise the loop would not
    // end.
    void Seconds(float seconds)
    {
        const float end = VE::Time::get_time() + seconds;
        while (VE::Time::get_time() < end)
            Step();
    }
    // The fixture lives outside the collector's view: the rows are held by a handle.
    Ref<GachaAnimationListhandler::Rows> Rows() { return m_Rows.Target(); }
    objrt::Handle<GachaAnimationListhandler::Rows> m_Rows;
    // The first counts the events for a finished set of containers, the second lists the row
    // indices of finished openings in order.
    std::vector<int> m_AllMade, m_Opened;
};

// The kind picks the family (chest for items, egg or orb for units), the gacha picks honor or
// heroic, and the hero flag matters for units alone. A shard, or a unit from the epic gacha, gives
// an empty prefix.
TEST_F(ChestObjectsTest, ThePrefixFollowsTheKindTheGachaAndTheHeroFlag)
{
    Ref<GachaAnimationObject> c = Make("One")->AddComponent<GachaAnimationObject>();
    struct Case
    {
        int kind;
        GachaType gacha;
        bool hero;
        const char* prefix;
    } cases[] = {
        {kItem, GachaType::GachaTypeHonor, false, "Honor00"},     {kItem, GachaType::GachaTypeHonor, true, "Honor00"},
        {kItem, GachaType::GachaTypePremium, true, "heroic00"},   {kUnit, GachaType::GachaTypeHonor, false, "egg_honor"},
        {kUnit, GachaType::GachaTypePremium, false, "egg_heroic"}, {kUnit, GachaType::GachaTypeHonor, true, "orb_honor"},
        {kUnit, GachaType::GachaTypePremium, true, "orb_heroic"}, {kShard, GachaType::GachaTypeHonor, false, ""},
        {kUnit, GachaType::GachaTypeEpic, false, ""},
    };
    for (const Case& k : cases)
    {
        // One object serves all cases, so each round sets all three values; leaving one out would
        // carry over the value of the case before.
        c->SetGachaItemType(static_cast<game::GachaItemType>(k.kind));
        c->SetGachaType(k.gacha);
        c->SetIsHero(k.hero);
        EXPECT_EQ(objrt::ToUtf8(c->GetAnimationPrefixName()), k.prefix) << k.kind << " " << int(k.gacha) << " " << k.hero;
    }
}

// Containers are made for units before items, whatever the row order: rows 0, 1, 2, 3 give
// containers for 0, 2, 1, 3. The later checks use positions in that list, so made[0] is the hero's
// orb, made[1] an egg and made[2] the first chest.
TEST_F(ChestObjectsTest, MultipleMakesUnitsFirstSlidToTheirRowsAndShakesOnlyTheChests)
{
    // Units 0 (hero) and 2, items 1 and 3, a shard 4 (no container).
    Ref<GachaAnimationListhandler> list =
        List({{kUnit, 0, true}, {kItem, 1, false}, {kUnit, 2, false}, {kItem, 3, false}, {kShard, 4, false}});
    list->InitAnimation(GachaType::GachaTypePremium, Rows(), GachaAnimationType::MULTIPLE);
    // A single frame is enough for the first container but not for the second, which shows that
    // they are made in turn.
    Step();
    EXPECT_EQ(Made(list).size(), 1u) << "one at a time: each waits for the one before";
    Seconds(1.0f);
    objrt::RootedVector<Ref<GachaAnimationObject>> made = Made(list);
    ASSERT_EQ(made.size(), 4u) << "no container for the shard";
    EXPECT_EQ(made[0]->m_itemIndex, 0);
    EXPECT_EQ(made[1]->m_itemIndex, 2);
    EXPECT_EQ(made[2]->m_itemIndex, 1);
    EXPECT_EQ(made[3]->m_itemIndex, 3);
    EXPECT_FALSE(list->m_animationObject->get_activeSelf()) << "the template stays hidden";
    EXPECT_TRUE(m_AllMade.empty()) << "a shard row is counted but gets no container";
    // Eggs and orbs settle 50 above their rows; chests on them.
    const VE::Vector3 orb = made[0]->get_transform()->get_localPosition();
    // The orb keeps the x of row 0, which is 100, and ends at -20 + 50 = 30, while the chest of
    // row 1 ends at its row's own -20.
    EXPECT_FLOAT_EQ(orb.x, 100);
    EXPECT_FLOAT_EQ(orb.y, 30);
    EXPECT_FLOAT_EQ(made[2]->get_transform()->get_localPosition().y, -20);
    EXPECT_EQ(objrt::ToUtf8(made[0]->m_uiSprite->get_spriteName()), "orb_heroic0001");
    EXPECT_EQ(objrt::ToUtf8(made[1]->m_uiSprite->get_spriteName()), "egg_heroic0001");
    // The chests shake at 18 frames a second with the "shake" frames; eggs and orbs never.
    EXPECT_EQ(Prefix(made[2]), "shakeheroic00");
    EXPECT_EQ(made[2]->m_uiSpriteAnimation->get_framesPerSecond(), 18);
    EXPECT_TRUE(made[2]->b_isShaking);
    EXPECT_FALSE(made[0]->b_isShaking);
    // Thirty frames a second is the rate of a container that is not shaking; a chest returns to it
    // when it is opened.
    EXPECT_EQ(made[0]->m_uiSpriteAnimation->get_framesPerSecond(), 30);

    // Every row a unit or an item: the event once, after the last container.
    Ref<GachaAnimationListhandler> full = List({{kUnit, 0, false}, {kItem, 1, false}, {kUnit, 2, false}});
    // This second list reports to the same m_AllMade as the first, which is still running. The
    // vector was empty above, and the first list has a shard row, so the one event expected here
    // comes from this list.
    full->InitAnimation(GachaType::GachaTypeHonor, Rows(), GachaAnimationType::MULTIPLE);
    // After 0.15 seconds the three containers are not all finished, so an event raised when making
    // starts, rather than when it ends, would fail here.
    Seconds(0.15f);
    EXPECT_TRUE(m_AllMade.empty());
    Seconds(1.0f);
    EXPECT_EQ(m_AllMade.size(), 1u) << Made(full).size() << " made";
}

// Covers a tap before the sequence, the hold after an opening, and resuming. With units 0 and 2
// and items 1, 3 and 4 the containers are made in the order 0, 2, 1, 3, 4, so made[4] is the chest
// of row 4 and made[0] the egg of row 0.
TEST_F(ChestObjectsTest, OpenAllOpensChestsFirstAndHoldsAfterEachOpeningUntilResumed)
{
    Ref<GachaAnimationListhandler> list = List(
        {{kUnit, 0, false}, {kItem, 1, false}, {kUnit, 2, false}, {kItem, 3, false}, {kItem, 4, false}});
    list->InitAnimation(GachaType::GachaTypeHonor, Rows(), GachaAnimationType::MULTIPLE);
    Seconds(1.0f);
    objrt::RootedVector<Ref<GachaAnimationObject>> made = Made(list);
    ASSERT_EQ(made.size(), 5u);
    // A tap opens the last chest before the sequence: shaking ends, the rate returns.
    Ref<GachaAnimationObject> tapped = made[4];
    ASSERT_TRUE(tapped->b_isShaking);
    // Both taps fall in the same frame, before the first opening has had any time to play, so the
    // second must be turned away by state set at once.
    list->OpenChest(tapped->get_gameObject());
    list->OpenChest(tapped->get_gameObject());
    Step();
    EXPECT_FALSE(tapped->b_isShaking);
    EXPECT_EQ(tapped->m_uiSpriteAnimation->get_framesPerSecond(), 30);
    EXPECT_EQ(Prefix(tapped), "Honor00");
    Seconds(0.5f);
    EXPECT_EQ(m_Opened, std::vector<int>{4}) << "the second tap does nothing";
    EXPECT_FALSE(tapped->get_gameObject()->get_activeSelf()) << "hidden after its opening";

    // Chest 4 is already open and must be passed over; it would otherwise appear twice in
    // m_Opened.
    list->DoOpenAllChest();
    Seconds(1.0f);
    // Chest 1 and chest 3 started without waiting; the first opening that ended holds.
    ASSERT_GE(m_Opened.size(), 2u);
    EXPECT_EQ(m_Opened[1], 1);
    EXPECT_TRUE(list->m_animationOpenChestTask->get_Paused());
    const size_t held = m_Opened.size();
    Seconds(1.0f);
    EXPECT_EQ(m_Opened.size(), held) << "nothing more opens while held";
    // The first egg must not even have begun, as the hold comes before any unit is opened.
    EXPECT_FALSE(made[0]->m_animationStartPlaying);

    // Resume by the card's event: the eggs are awaited one by one, each holding again.
    for (int round = 0; round < 4 && list->m_animationOpenChestTask->get_Running(); ++round)
    {
        VantaExtensions::DelegateExtensions::InvokeEvent(game::GachaUnitPopupHandler::S().OnGachaOpenChestAnimationResumeEvent,
                      objrt::Array<Ref<System::Object>>::New(0));
        Seconds(1.0f);
    }
    // Chest 4 came from the tap, 1 and 3 from the sequence's chests, and 0 and 2 are the eggs in
    // row order.
    EXPECT_EQ(m_Opened, (std::vector<int>{4, 1, 3, 0, 2}));
    EXPECT_FALSE(list->m_animationOpenChestTask->get_Running());
    for (const Ref<GachaAnimationObject>& c : made)
        EXPECT_FALSE(c->get_gameObject()->get_activeSelf());
}

// Checks the sprite names against real atlas cells. The rows are an item, a unit and a hero, so
// the containers come as 1, 2, 0 and made[2] is the chest.
TEST_F(ChestObjectsTest, ContainersPlayTheSummonAtlasFramesOfTheirKind)
{
    Ref<GachaAnimationListhandler> list = List({{kItem, 0, false}, {kUnit, 1, false}, {kUnit, 2, true}});
    ASSERT_TRUE(Alive(list));
    ASSERT_TRUE(Alive(list->m_animationObject));
    EXPECT_FALSE(list->m_animationObject->get_activeSelf());
    list->InitAnimation(GachaType::GachaTypePremium, Rows(), GachaAnimationType::MULTIPLE);
    Seconds(1.0f);
    objrt::RootedVector<Ref<GachaAnimationObject>> made = Made(list);
    ASSERT_EQ(made.size(), 3u);
    // Every start sprite is an atlas cell; the shake and opening prefixes have frames.
    for (const Ref<GachaAnimationObject>& c : made)
        EXPECT_TRUE(c->m_uiSprite->GetAtlasSprite() != nullptr) << objrt::ToUtf8(c->m_uiSprite->get_spriteName());
    EXPECT_EQ(Prefix(made[2]), "shakeheroic00");
    // Three is the number of "shakeheroic00" names in Atlas(); more would mean that the animation
    // had picked up frames of another prefix.
    EXPECT_EQ(made[2]->m_uiSpriteAnimation->get_frames(), 3);
    list->DoOpenAllChest();
    // One frame is enough for the chest to change from shaking to opening.
    Step();
    EXPECT_EQ(Prefix(made[2]), "heroic00");
    EXPECT_GE(made[2]->m_uiSpriteAnimation->get_frames(), 3);
    for (int round = 0; round < 4 && list->m_animationOpenChestTask->get_Running(); ++round)
    {
        Seconds(1.0f);
        // Resumes by calling the handler directly with no arguments instead of raising the event.
        // The second of waiting comes first here, so that an opening can end and the sequence hold
        // before it is resumed.
        list->OnAnimationResume(nullptr);
    }
    // The chest of row 0 opens first and then the units 1 and 2, although the units' containers
    // were made earlier.
    EXPECT_EQ(m_Opened, (std::vector<int>{0, 1, 2}));
}

// The layer shows as many results as it has cards; what lies past them is not shown
// here (no row, no containers, no unit card for a unit past the cards), and the end
// panel follows the last card.
class SummonResultsPastTheCardsTest : public ChestObjectsTest
{
};

TEST_F(SummonResultsPastTheCardsTest, ResultsPastTheCardsAreNotShown)
{
    // Loads the layer from its bundle prefab, so the checks on rows and containers look at the
    // real layout.
    UseBundlePrefabs({"uilayers/gachaunitdetail"});
    struct Case
    {
        const char* what;
        std::vector<std::tuple<int, int, int>> past;
    } cases[] = {{"ten cards, nothing past them", {}},
                 {"a unit, an item and a shard past the cards", {{3913, kUnit, 1}, {2001, kItem, 3}, {3914, kShard, 5}}},
                 {"fifteen gold past the cards", std::vector<std::tuple<int, int, int>>(15, {0, kGold, 10})}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Ten results fill the cards, and the case adds its own after them: 10, 13 and 25 results
        // in all.
        std::vector<std::tuple<int, int, int>> items(10, {0, kGold, 10});
        items.insert(items.end(), c.past.begin(), c.past.end());
        // All rounds share one fixture, so openings counted in an earlier round are cleared.
        m_Opened.clear();
        // Has to start before the layer is opened, since the messages looked for are those logged
        // while its prefab is read.
        vanta::test::LogCapture log;
        Ref<GachaUnitDetailHandler> h = OpenResult(ItemsOf(items));
        ASSERT_TRUE(Alive(h));
        for (const vanta::test::LoggedMessage& m : log.Messages())
            EXPECT_TRUE(m.text.find("is corrupted") == std::string::npos &&
                        m.text.find("different serialization layout") == std::string::npos)
                << "the layer's prefab reads as its classes lay out: " << m.text;
        // The argument includes inactive children, so a hidden grid would be found too. Null and
        // an empty array both count as none.
        auto grids = h->get_gameObject()->GetComponentsInChildren<game::GachaResultListHandler>(true);
        EXPECT_TRUE(!grids || grids->Length() == 0) << "the layer has no row past the cards";
        auto lists = h->get_gameObject()->GetComponentsInChildren<GachaAnimationListhandler>(true);
        EXPECT_TRUE(!lists || lists->Length() == 0) << "nor containers for it";
        bool cardShown = false;
        ASSERT_TRUE(StepUntil([&] {
            // Looked at on each step and kept once true: a unit card could come and go before the
            // end panel is enabled, and a single look at the end would miss it.
            cardShown = cardShown || Top() == "GachaUnitPopup";
            return PanelEnabled(h);
        }, 240));
        EXPECT_FALSE(cardShown) << "a unit past the cards gets no card";
        EXPECT_TRUE(m_Opened.empty());
        EXPECT_EQ(Top(), "GachaUnitDetail");
        // Closes the layer and lets two frames pass, so the next round starts without the old one.
        Popups()->CloseAllPopups();
        Step(2);
    }
}

// In SINGLE mode the container opens where the template stands, with no slide and no tap. The
// template is moved to x = 5 so that its place cannot be mistaken for the row's x = 100.
TEST_F(ChestObjectsTest, SingleOpensAtTheTemplatesPlaceAtOnce)
{
    Ref<GachaAnimationListhandler> list = List({{kUnit, 7, false}});
    list->m_animationObject->get_transform()->set_localPosition(VE::Vector3(5, 6, 0));
    // Runs the opening sequence while there are no containers yet, so that a task exists whose
    // pause state can be read at the end.
    list->DoOpenAllChest();
    Seconds(0.1f);
    list->InitAnimation(GachaType::GachaTypeHonor, Rows(), GachaAnimationType::SINGLE);
    Step();
    objrt::RootedVector<Ref<GachaAnimationObject>> made = Made(list);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->m_animationStartPlaying) << "opens at once";
    EXPECT_FLOAT_EQ(made[0]->get_transform()->get_localPosition().x, 5) << "no slide";
    EXPECT_EQ(Prefix(made[0]), "egg_honor");
    Seconds(0.5f);
    // The event carries the row's own index, 7, and not the container's position in the list,
    // which would be 0.
    EXPECT_EQ(m_Opened, std::vector<int>{7});
    // The event for a finished set stays silent in this mode, even though the one row did get its
    // container.
    EXPECT_TRUE(m_AllMade.empty());
    EXPECT_FALSE(list->m_animationOpenChestTask->get_Paused()) << "a single opening holds no sequence";
}
}
}
