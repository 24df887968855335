// The game bundle's squad selection layer, opened by the popup service as the team
// information's edit-squad button opens it, driven through its own buttons: a slot
// picked, the leader set, the swap answered by the unit selection with a squad unit,
// and the right arrow to the second squad. The bundle's popups read with the fields
// of their handlers.
#include "api/Transform.h"
#include "game/ui/Extensions.h"
#include "game/screens/party/PartysetupLayerHandler.h"
#include "game/screens/party/UnitEvolvePopupHandler.h"
#include "game/screens/party/UnitHowToGetPopupHandler.h"
#include "game/screens/party/UnitPromotionDetailsHandler.h"
#include "game/screens/party/UnitSelectLayerHandler.h"
#include "tests/squads/SquadsTestSupport.h"

namespace
{
using namespace squads_test;

// Adds to the squads fixture the means to find a widget in a bundle prefab by its name and to
// click it as the interface would.
class SquadBundleTest : public SquadsFixture
{
protected:
    // A descendant by name, searched depth first.
    static Ref<VE::GameObject> Find(const Ref<VE::GameObject>& root, const std::string& name)
    {
        // The argument asks for inactive objects as well, so hidden widgets are found too. The
        // first match wins when a name occurs more than once, and a missing name gives null.
        auto all = root->GetComponentsInChildren<VE::Transform>(true);
        for (int32_t i = 0; i < all->Length(); ++i)
            if (objrt::ToUtf8((*all)[i]->get_gameObject()->get_name()) == name)
                return (*all)[i]->get_gameObject();
        return nullptr;
    }
    static void Click(const Ref<VE::GameObject>& root, const std::string& button)
    {
        Ref<VE::GameObject> go = Find(root, button);
        // A failed assertion here leaves Click alone, not the test that called it, so a missing
        // button is reported and the test runs on.
        ASSERT_TRUE(Alive(go)) << button;
        // A button without an OnClick receiver raises no complaint, so the checks that follow a
        // click are what prove it was heard.
        go->SendMessage(S("OnClick"), VE::SendMessageOptions::DontRequireReceiver);
    }
};

TEST_F(SquadBundleTest, TheBundlesLayerEditsTheSquadThroughItsButtons)
{
    UseBundlePrefabs({"uilayers/squadselectionlayer"});
    Ref<Unit> a = Own(3905), b = Own(3906), c = Own(3907), d = Own(3908);
    // Two squads of six slots, where 0 is an empty slot. Slots are written with Id() and leaders
    // with get_ID(), two forms of id that must not be mixed; the checks below keep to the same
    // split.
    Formations({{Id(a), Id(b), Id(c), 0, 0, 0}, {Id(d), 0, 0, 0, 0, 0}}, {a->get_ID(), d->get_ID()});
    UnitSelectPrefab();
    Ref<VE::GameObject> layer = Popups()->ShowSquadSelectionLayer(false, true);
    ASSERT_TRUE(Alive(layer));
    Step(30);
    Ref<SquadSelectionHandler> handler = layer->GetComponent<SquadSelectionHandler>();
    ASSERT_TRUE(Alive(handler));
    // The bundle's windows sit above their places until opened from the battle confirmation.
    EXPECT_FLOAT_EQ(handler->m_leftWindow->get_transform()->get_localPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(handler->m_unitDescWindow->get_transform()->get_localPosition().y, 0.0f);
    objrt::RootedVector<Ref<SquadUniItem>> slots = Slots(handler, 0);
    ASSERT_EQ(slots.size(), 6u);
    EXPECT_EQ(slots[0]->get_UnitID(), Id(a));
    EXPECT_TRUE(slots[0]->m_isLeader) << "the leader's slot";
    EXPECT_FALSE(slots[0]->m_leaderIndicator->get_activeSelf()) << "whose mark stays hidden";
    EXPECT_EQ(handler->m_selectedUnit, a) << "the leader's slot picked on opening";
    // Opening slides the description window in, and touches during a slide are ignored, so the
    // slide has to end before the next pick.
    Step(30);

    // The second slot, released: picked and described.
    slots[1]->OnPress(true);
    slots[1]->OnPress(false);
    EXPECT_EQ(handler->m_selectedUnitFormationPos, 1);
    // The picked unit changes at once, while the described one, m_currentUnit, follows with the
    // window; hence the wait before it is read.
    Step(60);
    EXPECT_EQ(handler->m_currentUnit, b);
    EXPECT_EQ(Text(handler->m_valueHp), std::to_string(b->GetTotalHP()));

    Click(layer, "SetLeaderButton");
    // The leader has changed in the squad the layer holds. The saved formation gets it with the
    // swap below.
    EXPECT_EQ(handler->CurrentSquad()->m_leadeId, Id(b));
    Click(layer, "SwapButton");
    auto selection = VE::Object::FindObjectsOfType<game::UnitSelectListHandler>();
    ASSERT_EQ(selection->Length(), 1) << "the unit selection opened";
    // The selection is told which unit is being replaced: b, from the slot picked above.
    EXPECT_EQ((*selection)[0]->m_selectedUnitId, Id(b));
    // The selection answers with the third unit of the squad.
    auto answer = objrt::Array<Ref<System::Object>>::New(2);
    (*answer)[0] = c;
    (*answer)[1] = objrt::Box(true);
    // The event carries the chosen unit and whether it is already in the squad, the same pair that
    // the layer's onUnitSelected receives.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::UnitSelectLayerHandler::S().onUnitSelected, answer);
    // Slot 1 was picked and c stood in slot 2, so a, b, c becomes a, c, b: the two change places
    // and no unit is lost or doubled.
    EXPECT_EQ(SavedFormation(0), (std::vector<int32_t>{Id(a), Id(c), Id(b), 0, 0, 0}));
    EXPECT_EQ(Player()->GetLeaderIDForFormation(0), b->get_ID()) << "saved with the squad change";
    Step(60);

    Ref<game::SquadListHandler> carousel = layer->GetComponentInChildren<game::SquadListHandler>();
    ASSERT_TRUE(Alive(carousel));
    // Taken before the click, so the check measures the step itself and not the prefab's own
    // starting position.
    const float before = carousel->m_panel->get_transform()->get_localPosition().x;
    Click(layer, "RightArrow");
    Step(60);
    EXPECT_EQ(Player()->curr_formation_id, 1);
    EXPECT_NEAR(carousel->m_panel->get_transform()->get_localPosition().x, before - 600.0f, 0.5f)
        << "one cell's step: the second squad centred";
    objrt::RootedVector<Ref<SquadUniItem>> second = Slots(handler, 1);
    ASSERT_EQ(second.size(), 6u);
    // The second squad's first slot holds d, which shows that each carousel cell was filled from
    // its own formation.
    EXPECT_EQ(second[0]->get_UnitID(), Id(d));
}

// The swap through the bundle's unit selection layer: its grid offers the squad's other
// units without saying they are in the squad; the one tapped is moved, not placed twice,
// and the leader stays.
TEST_F(SquadBundleTest, TheBundlesUnitSelectionLayerMovesASquadUnitIntoThePickedSlot)
{
    // Both layers come from the bundle here, so the pick below passes through the real grid and
    // not through an event raised by the test.
    UseBundlePrefabs({"uilayers/squadselectionlayer", "uilayers/unitselectlayer"});
    Ref<Unit> a = Own(3905), b = Own(3906), c = Own(3907), d = Own(3908);
    Formations({{Id(a), Id(b), Id(c), 0, 0, 0}, {Id(d), 0, 0, 0, 0, 0}}, {a->get_ID(), d->get_ID()});
    Ref<VE::GameObject> layer = Popups()->ShowSquadSelectionLayer(false, true);
    ASSERT_TRUE(Alive(layer));
    Step(30);
    Ref<SquadSelectionHandler> handler = layer->GetComponent<SquadSelectionHandler>();
    objrt::RootedVector<Ref<SquadUniItem>> slots = Slots(handler, 0);
    ASSERT_EQ(slots.size(), 6u);
    // The opened squad's caption and arrows, before any change.
    EXPECT_EQ(Text(handler->m_labelParty).back(), '1');
    // The first of two squads is showing, so there is nothing to the left and one squad to the
    // right.
    EXPECT_FALSE(handler->m_btnLeftArrow->get_activeSelf());
    EXPECT_TRUE(handler->m_btnRightArrow->get_activeSelf());
    slots[1]->OnPress(true);
    slots[1]->OnPress(false);
    Step(60);
    // Makes b the leader before it is swapped, so the test can follow the leadership to the slot b
    // ends in.
    Click(layer, "SetLeaderButton");
    Click(layer, "SwapButton");
    Step(5);
    auto selection = VE::Object::FindObjectsOfType<game::UnitSelectLayerHandler>();
    ASSERT_EQ(selection->Length(), 1) << "the unit selection layer opened";
    Ref<game::UnitSelectLayerHandler> select = (*selection)[0];
    ASSERT_TRUE(Alive(select->m_unitSelectListHandler)) << "the grid found on its template";
    EXPECT_TRUE(select->m_btnClose->get_activeSelf());
    EXPECT_FALSE(select->m_button->get_activeSelf()) << "no confirm group for a single pick";
    Ref<game::UnitSelectListItem> item;
    auto items = select->m_unitSelectListHandler->GetUnitListItems();
    // Runs through the whole grid without stopping at the match, because each candidate must also
    // be checked against the slot's own unit.
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        Ref<game::UnitSelectListItem> candidate = items->get_Item(i);
        EXPECT_NE(candidate->GetUnitData(), b) << "the slot's own unit is not offered";
        if (candidate->GetUnitData() == c)
            item = candidate;
    }
    ASSERT_TRUE(Alive(item)) << "the squad's third unit offered";
    // This one tap chooses the unit, since a single pick has no confirm step, and it closes the
    // layer as well.
    item->OnClick();
    Step(5);
    EXPECT_EQ(VE::Object::FindObjectsOfType<game::UnitSelectLayerHandler>()->Length(), 0) << "closed by the pick";
    EXPECT_EQ(SavedFormation(0), (std::vector<int32_t>{Id(a), Id(c), Id(b), 0, 0, 0}));
    EXPECT_EQ(Player()->GetLeaderIDForFormation(0), b->get_ID());
    // The carousel redraws the squad at the first change.
    slots = Slots(handler, 0);
    ASSERT_EQ(slots.size(), 6u);
    EXPECT_EQ(slots[1]->get_UnitID(), Id(c));
    // Slots 1 and 2 have changed places on screen just as in the saved formation. The items are
    // fetched anew, as the earlier references were taken before the redraw.
    EXPECT_EQ(slots[2]->get_UnitID(), Id(b));
    EXPECT_TRUE(slots[2]->m_isLeader) << "the leader moved with its unit";
}

TEST_F(SquadBundleTest, TheBundlesUnitPopupsAndPartyLayerFillTheirWidgets)
{
    UseBundlePrefabs({"uilayers/unitevolvedetailspopup", "uilayers/unitpromotiondetailspopup",
                      "uilayers/unithowtogetpopup", "uilayers/partysetuplayer"});
    MaxEvolve(6);
    // Owned with the experience of level 10 and 12 shards; the shard count comes back in the
    // how-to-get popup as "12 / 30".
    Ref<Unit> unit = Own(3905, true, ExpOfLevel(10), 12);
    // Sets the starting point for the evolve popup, which shows the next rarity: 2 becomes 3.
    unit->rarity = 2;
    Formations({{Id(unit), 0, 0, 0, 0, 0}}, {unit->get_ID()});
    Popups()->ShowUnitEvolveDetailLayer(unit);
    Step(2);
    auto evolve = VE::Object::FindObjectsOfType<game::UnitEvolvePopupHandler>();
    ASSERT_EQ(evolve->Length(), 1);
    // The label has its colour written into the text, so the test looks for the colour code and
    // not for the whole localised sentence.
    EXPECT_NE(Text((*evolve)[0]->m_promoUnitLabel).find("[BF9000]"), std::string::npos);
    EXPECT_EQ((*evolve)[0]->m_evolveToRarity->m_rarity, 3);
    Popups()->ShowUnitPromotionDetailLayer(unit, nullptr);
    Step(2);
    auto promo = VE::Object::FindObjectsOfType<game::UnitPromotionDetailsHandler>();
    ASSERT_EQ(promo->Length(), 1);
    // The number shown is the rank less one, so this unit at rank 1 reads "+0".
    EXPECT_EQ(Text((*promo)[0]->m_promoteFromLabel), "+0");
    Popups()->ShowUnitHowToGetLayer(unit);
    Step(2);
    auto howto = VE::Object::FindObjectsOfType<game::UnitHowToGetPopupHandler>();
    ASSERT_EQ(howto->Length(), 1);
    EXPECT_EQ(Text((*howto)[0]->m_shardCountLabel), "12 / 30");
    Popups()->ShowPartyLayer();
    Step(5);
    // The earlier popups have not been closed. Searching by handler type picks out the one just
    // opened, and the length check shows it was opened once.
    auto party = VE::Object::FindObjectsOfType<game::PartysetupLayerHandler>();
    ASSERT_EQ(party->Length(), 1);
    EXPECT_EQ((*party)[0]->m_itemSlotlist->get_Count(), 4);
}
}
