// Party setup (the ally's slot, the leader, the battle item slots, the details panel),
// the evolution, promotion and how-to-get popups, the squad panel's restriction and
// glides, the skill texts and the unit prefab viewer.
#include "api/Resources.h"
#include "game/base/Json.h"
#include "api/services/Time.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/SocialData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/SkillRecords.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/UnitAssetService.h"
#include "game/screens/battle/ManageItemEquipSlot.h"
#include "game/screens/party/PartysetupLayerHandler.h"
#include "game/screens/party/UnitDetailsLayerHandler.h"
#include "game/screens/party/UnitEvolvePopupHandler.h"
#include "game/screens/party/UnitHowToGetPopupHandler.h"
#include "game/screens/party/UnitPrefabTestHandler.h"
#include "game/screens/party/UnitPromotionDetailsHandler.h"
#include "game/screens/party/UnitSkillsDisplay.h"
#include "game/screens/party/UnitStepPopupText.h"
#include "game/ui/lists/ItemSlot.h"
#include "tests/squads/SquadsTestSupport.h"

namespace
{
using namespace squads_test;
using game::PartysetupLayerHandler;

// Each test writes its formations, and the ally or inventory if it needs one, before it calls the
// layer. The helpers replace scene data with bare objects, so only the fields that Party fills can
// be relied on.
class PartySetupTest : public SquadsFixture
{
protected:
    // Builds a party layer with a squad, a details panel and a chosen number of item slots. It
    // does not call InitPartySetup, so a test that needs the set-up layer calls that itself and
    // then runs some frames.
    Ref<PartysetupLayerHandler> Party(int32_t itemSlots = 3)
    {
        Ref<VE::GameObject> root = Make("PartysetupLayer");
        // The root stays inactive until the squad data, details handler and slots are in place.
        // Whatever the components run on activation then finds a complete layer. Activating
        // earlier would let them see an empty slot list.
        root->SetActive(false);
        Ref<PartysetupLayerHandler> party = root->AddComponent<PartysetupLayerHandler>();
        party->m_squadData = root->AddComponent<game::PlayerSquadData>();
        party->m_unitDetailsHandler = Make("Details", root)->AddComponent<game::UnitDetailsLayerHandler>();
        for (int32_t i = 0; i < itemSlots; ++i)
        {
            Ref<game::ManageItemEquipSlot> slot = Make("ItemSlot", root)->AddComponent<game::ManageItemEquipSlot>();
            // The slot's index equals its position in m_itemSlotlist. The inventory test depends
            // on this, because it files items under the same numbers and reads the slots back by
            // position.
            slot->slotIndex = i;
            party->m_itemSlotlist->Add(slot);
        }
        root->SetActive(true);
        return party;
    }
    // Makes a unit the selected ally by wrapping it as the leader card of a social player, stored
    // under the key for the selected ally. Call it before AddFriendToSquad, which takes no
    // argument and so has to find the friend in the player's data.
    void Friend(const Ref<Unit>& leader)
    {
        Ref<game::SocialPlayer> helper = objrt::New<game::SocialPlayer>(S("helper-1"));
        helper->leaderCard = leader;
        Player()->SetOtherData(S(game::GameConstant::KEY_SELECTED_ALLY), helper);
    }
};

TEST_F(PartySetupTest, TheFriendTakesTheFirstFreeSlotAndAFullSquadKeepsItsSlots)
{
    // The lent unit is created directly, not through Own, so it can enter the squad only by way of
    // Friend.
    Ref<Unit> a = Own(3901), b = Own(3902), lent = objrt::New<Unit>(3903u);
    // A zero marks a free place. With units in places 0 and 1, the first free index is 2, which is
    // the number all three checks below use.
    Formations({{Id(a), Id(b), 0, 0, 0, 0}}, {a->get_ID()});
    Friend(lent);
    Ref<PartysetupLayerHandler> party = Party();
    party->AddFriendToSquad();
    // The ally is kept in three forms that must agree: the recorded location is 2, the live squad
    // holds the very same unit object at 2, and the saved formation holds -1 there instead of a
    // unit id.
    EXPECT_EQ(Player()->GetAllyLocation(0), 2);
    EXPECT_EQ((*party->m_squadData->get_currentPlayerSquad()->m_units)[2], lent);
    EXPECT_EQ(SavedFormation(0)[2], -1) << "the ally's slot is saved as the ally's";

    std::vector<int32_t> full;
    for (int i = 0; i < 6; ++i)
        full.push_back(Id(Own(3901)));
    // The formation is replaced under the same party, so the second call has to judge the squad as
    // it is now. All six places hold owned units and none is zero, so there is nowhere for the
    // friend to go.
    Formations({full}, {static_cast<uint32_t>(full[0])});
    vanta::test::LogCapture log;
    party->AddFriendToSquad();
    EXPECT_EQ(Logged(log, "[PartySetupLayerHandler] No available slot for friend!"), 1);
    // The earlier call had recorded location 2. It must not survive here, since place 2 now
    // belongs to one of the player's own units.
    EXPECT_EQ(Player()->GetAllyLocation(0), -1);
    EXPECT_EQ(SavedFormation(0), full) << "nothing saved";
}

TEST_F(PartySetupTest, ChoosingTheLeaderAgainChangesNothingAndAnotherUnitLeads)
{
    Ref<Unit> a = Own(3901), b = Own(3902);
    Formations({{Id(a), Id(b), 0, 0, 0, 0}}, {a->get_ID()});
    Ref<PartysetupLayerHandler> party = Party();
    party->InitPartySetup();
    // The frames let the work begun by InitPartySetup settle before the counter is attached, so
    // the count covers only the two leader choices below.
    Frames(5);
    int updates = 0;
    auto counter = objrt::NewDelegate<System::Action<>>([&] { ++updates; });
    objrt::AddHandler(game::PlayerSquadData::S().onSquadDataUpdate, counter);
    // Unit a already leads through the formation above, so choosing it must raise no update.
    // Choosing b must raise exactly one, which takes the count from 0 to 1.
    party->OnPartySetLeader(Payload({a}));
    EXPECT_EQ(updates, 0);
    party->OnPartySetLeader(Payload({b}));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(Player()->GetLeaderIDForFormation(0), b->get_ID());
    // The event is reached through the class and not through this party, so it can outlive the
    // test. The handler captures a local counter by reference, and leaving it attached would let a
    // later update write to a variable that is gone.
    objrt::RemoveHandler(game::PlayerSquadData::S().onSquadDataUpdate, counter);
}

TEST_F(PartySetupTest, ItemSlotsShowTheInventoryClampedAndEmptyTheRest)
{
    Ref<Unit> a = Own(3901);
    Formations({{Id(a), 0, 0, 0, 0, 0}}, {a->get_ID()});
    game::GameUtility::GetItemData(4801)->sc = 10;
    // A fresh inventory map makes the entries added below the only ones. Slot 2 is therefore known
    // to have no item.
    Player()->battle_inventory = objrt::New<game::GamePlayer::RecordMap<game::Item>>();
    // The inventory is keyed by the slot index as decimal text, so index 1 is stored under "1".
    // The item record itself does not carry the slot.
    auto put = [&](int32_t index, uint32_t id, int32_t amount) {
        Ref<game::Item> item = objrt::New<game::Item>();
        item->itemId = id;
        item->amount = amount;
        Player()->battle_inventory->Add(S(std::to_string(index)), item);
    };
    // The two amounts fall outside the range on either side: 25 is shown as 10 and -4 as 0. Slot 1
    // keeps its entry with a count of zero, while slot 2 has no entry and must end with an empty
    // id and be inactive.
    put(0, 4801, 25);
    put(1, 4801, -4);
    Ref<PartysetupLayerHandler> party = Party(3);
    party->AutoFillAllSlotItem();
    auto slot = [&](int32_t i) { return party->m_itemSlotlist->get_Item(i)->m_itemSlot; };
    EXPECT_EQ(objrt::ToUtf8(slot(0)->get_getItemID()), "4801");
    EXPECT_EQ(slot(0)->get_getItemSlotCount(), 10) << "held to the stack";
    EXPECT_EQ(slot(1)->get_getItemSlotCount(), 0) << "no negative amount";
    EXPECT_EQ(objrt::ToUtf8(slot(2)->get_getItemID()), "") << "no item: emptied";
    EXPECT_FALSE(slot(2)->m_isItemSlotActive);
}

TEST_F(PartySetupTest, AnEmptySquadHidesTheDetailsPanel)
{
    // Six zeros and leader 0 describe a formation without a unit. Party does not hide the details
    // panel, so a hidden panel at the end comes from the set-up.
    Formations({{0, 0, 0, 0, 0, 0}}, {0});
    Ref<PartysetupLayerHandler> party = Party();
    party->InitPartySetup();
    Frames(5);
    EXPECT_FALSE(party->m_unitDetailsHandler->get_gameObject()->get_activeSelf());
}

class UnitPopupsTest : public SquadsFixture
{
protected:
    // Adds a popup component to an object of its own. The type is deduced from the variable passed
    // in, which is also assigned. Labels and controls are left for the test to fill before it
    // calls Init.
    template <class T> Ref<T> Popup(Ref<T>& out)
    {
        Ref<VE::GameObject> root = Make("Popup");
        out = root->AddComponent<T>();
        return out;
    }
};

TEST_F(UnitPopupsTest, ThePriceIsGoldColouredWhenPayableAndRedOneAbove)
{
    // The first argument is the price and the second the gold held. Equal amounts count as
    // payable, so 500 of 500 is gold and 501 of 500 is red.
    EXPECT_EQ(game::UnitStepPopupText::Price(500, 500), "[BF9000]500[-]");
    EXPECT_EQ(game::UnitStepPopupText::Price(501, 500), "[FF0000]501[-]");
    EXPECT_EQ(game::UnitStepPopupText::Stat(1200, 1200), "1200") << "no gain: the bare number";
    // A gain is written as the old value followed by the difference, 1350 - 1200 = 150, and not by
    // the new value.
    EXPECT_EQ(game::UnitStepPopupText::Stat(1200, 1350), "1200[57FF03] +150[-]");

    MaxEvolve(6);
    Ref<Unit> unit = Own(3901, true, ExpOfLevel(10));
    unit->rarity = 2;
    const int32_t price = unit->get_GoldNeededForNextEvolve();
    // The rest of the test needs a positive price. With a price of 0, the later price - 1 would
    // turn into the largest unsigned value and the player would be rich instead of one short.
    ASSERT_GT(price, 0);
    // Holding exactly the price tests the boundary: it must count as enough, and paying must leave
    // 0.
    SetGold(static_cast<uint32_t>(price));
    Ref<game::UnitEvolvePopupHandler> evolve;
    Popup(evolve);
    evolve->m_promoUnitLabel = Label("Price", evolve->get_gameObject());
    evolve->m_evolveFromRarity = Make("From", evolve->get_gameObject())->AddComponent<game::UnitRarityControlNew>();
    evolve->m_evolveToRarity = Make("To", evolve->get_gameObject())->AddComponent<game::UnitRarityControlNew>();
    // Gold, label and star controls are set before Init, because Init judges whether the gold
    // suffices and writes the price. After the gold changes further down, Init is called again for
    // the same reason.
    evolve->Init(unit);
    EXPECT_TRUE(evolve->m_isEnoughGoldForEvolve);
    EXPECT_NE(Text(evolve->m_promoUnitLabel).find("[BF9000]" + std::to_string(price)), std::string::npos);
    EXPECT_EQ(evolve->m_evolveToRarity->m_rarity, evolve->m_evolveFromRarity->m_rarity + 1) << "one more star";
    objrt::RootedVector<Ref<System::Object>> paid;
    auto onPaid = objrt::NewDelegate<::UlviAction>([&](Args a) { paid.push_back((*a)[0]); });
    objrt::AddHandler(game::UnitEvolvePopupHandler::S().OnEvolvePopupClickedEvent, onPaid);
    evolve->OnYesButtonClicked();
    ASSERT_EQ(paid.size(), 1u);
    // The event must carry the same unit object that was given to Init, not just an equal one.
    EXPECT_EQ(paid[0], unit.As<System::Object>());
    EXPECT_EQ(Player()->GetGold(), 0u);

    // One gold short: red, the information popup, nothing paid.
    SetGold(static_cast<uint32_t>(price - 1));
    evolve->Init(unit);
    EXPECT_FALSE(evolve->m_isEnoughGoldForEvolve);
    EXPECT_NE(Text(evolve->m_promoUnitLabel).find("[FF0000]"), std::string::npos);
    int short_ = 0;
    auto onShort = objrt::NewDelegate<::UlviAction>([&](Args) { ++short_; });
    objrt::AddHandler(game::UnitEvolvePopupHandler::S().OnInsufficientGoldEvent, onShort);
    evolve->OnYesButtonClicked();
    EXPECT_EQ(short_, 1);
    // The one entry is the earlier successful payment. A second entry would mean that the refused
    // press also announced an evolution.
    EXPECT_EQ(paid.size(), 1u);
    EXPECT_EQ(Player()->GetGold(), static_cast<uint32_t>(price - 1));
    objrt::RemoveHandler(game::UnitEvolvePopupHandler::S().OnEvolvePopupClickedEvent, onPaid);
    objrt::RemoveHandler(game::UnitEvolvePopupHandler::S().OnInsufficientGoldEvent, onShort);
}

TEST_F(UnitPopupsTest, ThePromotionShowsTheRanksAndRaisesTheUnitWhenPaid)
{
    Ref<Unit> unit = Own(3901, true, ExpOfLevel(10));
    unit->rank = 1;
    Ref<game::UnitPromotionDetailsHandler> promo;
    Popup(promo);
    // The two groups are not assigned to the handler; only the labels inside them are. The checks
    // on which group is shown therefore look at the parents of those labels.
    Ref<VE::GameObject> promoteGroup = Make("PromoteGroup", promo->get_gameObject());
    promo->m_promoteFromLabel = Label("From", promoteGroup);
    promo->m_promoteToLabel = Label("To", promoteGroup);
    Ref<VE::GameObject> evolveGroup = Make("EvolveGroup", promo->get_gameObject());
    promo->m_evolveFromLabel = Label("EvoFrom", evolveGroup);
    promo->m_evolveToLabel = Label("EvoTo", evolveGroup);
    promo->m_framePromotionLabel = Label("Badge", promo->get_gameObject());
    promo->m_promotionBackground = Make("BadgeBg", promo->get_gameObject());
    int actions = 0, refreshes = 0;
    auto yes = objrt::NewDelegate<::UlviAction>([&](Args) { ++actions; });
    auto refresh = objrt::NewDelegate<::UlviAction>([&](Args) { ++refreshes; });
    objrt::AddHandler(game::UnitPromotionDetailsHandler::S().RefreshListAction, refresh);
    promo->Init(unit, true, yes);
    // Ranks start at 1 but are displayed one lower: rank 1 reads "+0", the next rank 2 reads "+1",
    // and rank 3 later shows "+2" on the badge.
    ASSERT_EQ(unit->get_GetNextPromoteRank(), 2);
    EXPECT_EQ(Text(promo->m_promoteFromLabel), "+0");
    EXPECT_EQ(Text(promo->m_promoteToLabel), objrt::ToUtf8(game::GameUtility::GetUnitColorForPromotionLevel(1)) + "+1[-]");
    EXPECT_TRUE(promoteGroup->get_activeSelf());
    EXPECT_FALSE(evolveGroup->get_activeSelf());
    EXPECT_FALSE(promo->m_promotionBackground->get_activeSelf()) << "rank 1: no badge";
    // The price is asked for after Init has supplied the unit. With exactly that much gold, one
    // press must raise the rank from 1 to 2, run the callback given to Init once and raise the
    // list refresh once.
    SetGold(static_cast<uint32_t>(promo->Price()));
    promo->OnYesButtonCliked();
    EXPECT_EQ(unit->rank, 2);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(refreshes, 1);
    unit->rank = 3;
    // The rank was changed directly on the unit, so Init has to run again for the badge and the
    // price to follow it.
    promo->Init(unit, true, yes);
    EXPECT_TRUE(promo->m_promotionBackground->get_activeSelf());
    EXPECT_EQ(Text(promo->m_framePromotionLabel), objrt::ToUtf8(unit->GetPromoRankColor()) + "+2");
    SetGold(0);
    int short_ = 0;
    auto onShort = objrt::NewDelegate<::UlviAction>([&](Args) { ++short_; });
    objrt::AddHandler(game::UnitPromotionDetailsHandler::S().OnTutorialInsufficientGoldPromote, onShort);
    // If rank 3 has no positive price, zero gold is enough and no shortage can arise, so these
    // checks apply only when there is something to pay.
    if (promo->Price() > 0)
    {
        promo->OnYesButtonCliked();
        EXPECT_EQ(short_, 1);
        EXPECT_EQ(unit->rank, 3) << "not paid: not raised";
    }
    // Both class-wide events are released because their handlers refer to local counters. The yes
    // delegate needs no removal here, as it was handed to Init and not added to such an event.
    objrt::RemoveHandler(game::UnitPromotionDetailsHandler::S().RefreshListAction, refresh);
    objrt::RemoveHandler(game::UnitPromotionDetailsHandler::S().OnTutorialInsufficientGoldPromote, onShort);
}

// A negative evolution price (bad master data) goes to the deduction, which refuses it
// and offers the gold conversion: the unit is not evolved for free, the gold stays and
// the shortage is raised.
class NegativePriceTest : public UnitPopupsTest
{
};

TEST_F(NegativePriceTest, ANegativeEvolutionPriceIsRefusedByTheDeduction)
{
    MaxEvolve(6);
    Ref<Unit> unit = Own(3901, true, ExpOfLevel(10));
    unit->rarity = 2;
    SetGold(1000);
    Prefab("ConvertGoldUi");
    Ref<game::UnitEvolvePopupHandler> evolve;
    Popup(evolve);
    // The two star controls used in the price test are left unset here, so Init also has to work
    // without them.
    evolve->m_promoUnitLabel = Label("Price", evolve->get_gameObject());
    evolve->Init(unit);
    // The value is written after Init so that the press works with -5 whatever price Init found. A
    // plain comparison would accept it, since 1000 covers -5, and subtracting it would give 1005.
    // The checks demand exactly 1000 and no evolution event.
    evolve->m_priceForEvolve = -5;
    int paid = 0, short_ = 0;
    auto onPaid = objrt::NewDelegate<::UlviAction>([&](Args) { ++paid; });
    auto onShort = objrt::NewDelegate<::UlviAction>([&](Args) { ++short_; });
    objrt::AddHandler(game::UnitEvolvePopupHandler::S().OnEvolvePopupClickedEvent, onPaid);
    objrt::AddHandler(game::UnitEvolvePopupHandler::S().OnInsufficientGoldEvent, onShort);
    evolve->OnYesButtonClicked();
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(short_, 1);
    EXPECT_EQ(Player()->GetGold(), 1000u);
    EXPECT_TRUE(Popups()->IsExist(S("ConvertGoldUi"))) << "the refused deduction offers the conversion";
    objrt::RemoveHandler(game::UnitEvolvePopupHandler::S().OnEvolvePopupClickedEvent, onPaid);
    objrt::RemoveHandler(game::UnitEvolvePopupHandler::S().OnInsufficientGoldEvent, onShort);
}

TEST_F(UnitPopupsTest, TheHowToGetPopupCountsShardsAndNamesTheSource)
{
    Ref<game::UnitHowToGetPopupHandler> popup;
    Popup(popup);
    Ref<VE::GameObject> go = popup->get_gameObject();
    popup->m_shardCountLabel = Label("Count", go);
    popup->m_shardCountProgress = Make("Bar", go)->AddComponent<game::UISlider>();
    popup->m_otherPlaceObtainableLabel = Label("Source", go);
    popup->m_howToGetList = Make("List", go)->AddComponent<game::HowToGetListMenu>();
    // Edits the shared record of the given unit, so it has to run before InitUnitHowToGet reads
    // the record. A failed ASSERT_TRUE leaves only this lambda, not the whole test.
    auto location = [&](uint32_t kind, const char* value) {
        Ref<game::MPlayerUnitData> data = game::GameUtility::GetMetaManager()
                                              ->GetMetaObject(kind, S("unit_data"))
                                              .As<game::MPlayerUnitData>();
        ASSERT_TRUE(data);
        data->sl = S(value);
    };
    // Renders a localized text on a spare label, so the expected wording follows the loaded tables
    // and is not fixed in the test.
    auto text = [&](const char* key, Args args = nullptr) {
        Ref<game::UILabel> probe = Label("Probe", go);
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(probe, S(key), false, args);
        return Text(probe);
    };

    MaxEvolve(6);
    Ref<Unit> owned = Own(3901, true, 0, 12);
    owned->rarity = 2;
    location(3901, "1");
    popup->InitUnitHowToGet(owned);
    // The unit holds 12 shards and needs 30 at rarity 2, so the bar stands at 12 / 30 = 0.4.
    EXPECT_EQ(Text(popup->m_shardCountLabel), "12 / 30");
    EXPECT_NEAR(popup->m_shardCountProgress->get_sliderValue(), 0.4f, 0.001f);
    EXPECT_EQ(Text(popup->m_otherPlaceObtainableLabel), text("SHARD_LOCATION_NONE")) << "no dungeon drops it";
    EXPECT_FALSE(popup->m_howToGetList->get_gameObject()->get_activeSelf());

    // This unit is not owned, so the target is the number of shards needed to summon it and not an
    // evolution cost. The 999 shards exceed it, which caps the bar at 1 while the label still
    // shows 999.
    Ref<Unit> stranger = Own(3902, false, 0, 999);
    location(3902, "2");
    popup->InitUnitHowToGet(stranger);
    EXPECT_EQ(Text(popup->m_shardCountLabel), "999 / " + std::to_string(stranger->get_ShardToSummon()));
    EXPECT_FLOAT_EQ(popup->m_shardCountProgress->get_sliderValue(), 1.0f) << "full, the count kept";
    // The source text takes one argument, the arena's name, which is itself localized first.
    auto arena = objrt::Array<Ref<System::Object>>::New(1);
    (*arena)[0] = VantaExtensions::MorvaExtensions::LoadSqlText(S("ARENA_TEXT"), go);
    EXPECT_EQ(Text(popup->m_otherPlaceObtainableLabel), text("UNIT_REDEEMABLE_AT_TEXT", arena));
}

class SquadPanelFrameTest : public SquadsFixture
{
protected:
    // Makes a draggable panel with a UIPanel on the same object, added first. The single frame
    // lets the components start before a test calls into them.
    Ref<game::SquadDraggablePanel> Panel()
    {
        Ref<VE::GameObject> go = Make("SquadPanel");
        go->AddComponent<game::UIPanel>();
        Ref<game::SquadDraggablePanel> panel = go->AddComponent<game::SquadDraggablePanel>();
        panel->dragEffect = game::MXDraggablePanel::DragEffect::Momentum;
        Frames(1);
        return panel;
    }
};

TEST_F(SquadPanelFrameTest, ATinyOffsetIsRefusedAndAZeroOffsetApplied)
{
    Ref<game::SquadDraggablePanel> panel = Panel();
    // Zero is not simply the smallest refused offset. An offset of 0.0005 is turned down and
    // returns false, whereas exactly zero is accepted, returns true and clears the momentum of 3.
    panel->m_constraint = VE::Vector3(0.0005f, 0, 0);
    EXPECT_FALSE(panel->RestrictWithinBounds(true));
    panel->m_constraint = VE::Vector3(0, 0, 0);
    panel->m_Momentum = VE::Vector3(3, 0, 0);
    EXPECT_TRUE(panel->RestrictWithinBounds(true));
    EXPECT_FLOAT_EQ(panel->m_Momentum.x, 0.0f) << "applied: the momentum stops";
    Ref<VE::GameObject> chosen = Make("Chosen", panel->get_gameObject());
    chosen->get_transform()->set_localPosition(VE::Vector3(240, 0, 0));
    // The constraint is the move that brings the chosen child to the panel's origin, so a child at
    // 240 gives -240. The call below then shifts the panel by that amount at once, with no frame
    // in between.
    panel->CalculateConstrain(chosen);
    EXPECT_FLOAT_EQ(panel->m_constraint.x, -240.0f);
    const float before = panel->get_transform()->get_localPosition().x;
    EXPECT_TRUE(panel->RestrictWithinBounds(true));
    EXPECT_FLOAT_EQ(panel->get_transform()->get_localPosition().x, before - 240.0f);
}

TEST_F(SquadPanelFrameTest, AGlideOfNoTimeLastsATenthAndTwoQueuedGlidesAddUp)
{
    Ref<game::SquadDraggablePanel> panel = Panel();
    const float start = panel->get_transform()->get_localPosition().x;
    // The clock is read before the glide is queued, so the measured time includes all of it.
    const float t0 = VE::Time::get_time();
    panel->MoveRelativeOverTime(VE::Vector3(100, 0, 0), 0.0f);
    int frames = 0;
    // Waits for the queue to drain but runs at least one frame, so the glide gets a chance to
    // begin even if the queue is already empty at the first look.
    while (panel->m_moveRelativeTaskQue->get_Count() > 0 || frames < 1)
    {
        Frames(1);
        ++frames;
    }
    // The glide runs while its task runs: until a tenth of a second has passed.
    StepUntil([&] { return VE::Time::get_time() - t0 > 0.12f; });
    const float first = panel->get_transform()->get_localPosition().x - start;
    EXPECT_GT(first, 90.0f);
    EXPECT_GT(VE::Time::get_time() - t0, 0.099f);
    // The second glide is queued while the first has had no frame to run. If it replaced the
    // first, or both started from the same position, the panel would move about 50 and not 100.
    // The distance of the earlier glide is subtracted, so its own rounding does not count.
    panel->MoveRelativeOverTime(VE::Vector3(50, 0, 0), 0.2f);
    panel->MoveRelativeOverTime(VE::Vector3(50, 0, 0), 0.2f);
    Frames(60);
    EXPECT_NEAR(panel->get_transform()->get_localPosition().x - start - first, 100.0f, 15.0f) << "both glides add up";
}

class SkillTextsTest : public SquadsFixture
{
};

TEST_F(SkillTextsTest, PassivesAppendInOrderAndUnknownIdsLeaveTheLabel)
{
    Ref<game::GameMetaManager> manager = game::GameUtility::GetMetaManager();
    // Adds two records in the table's own form: entries under "data" keyed by id as text, each
    // repeating its id next to the description.
    manager->PopulateTable(S("unit_master_skills"),
                           UlviBase::Json::Deserialize(std::string_view(
                                                           "{\"data\":{\"12\":{\"_id\":12,\"_desc\":\"Twelve.\"},"
                                                           "\"15\":{\"_id\":15,\"_desc\":\"Fifteen.\"}},\"key\":\"1\"}"))
                               .As<UlviBase::Dict>());
    ASSERT_TRUE(manager->GetMetaObject(12, S("unit_master_skills")).As<game::MUnitMasterSkill>());
    Ref<VE::GameObject> go = Make("Skills");
    Ref<game::UnitSkillsDisplay> display = go->AddComponent<game::UnitSkillsDisplay>();
    display->textlabel = Label("Text", go);
    // The 0 in the middle has no record and must add nothing, not even a separator. The texts of
    // 12 and 15 are joined in array order.
    auto ids = objrt::Array<int32_t>::New(3);
    (*ids)[0] = 12;
    (*ids)[1] = 0;
    (*ids)[2] = 15;
    display->SetPassiveText(ids);
    EXPECT_EQ(Text(display->textlabel), "Twelve.Fifteen.");
    display->SetLeaderText(999);
    EXPECT_EQ(Text(display->textlabel), "Twelve.Fifteen.") << "no record: the text stays";
    // Leader text replaces the label while passive text builds up a list, so only "Twelve."
    // remains.
    display->SetLeaderText(12);
    EXPECT_EQ(Text(display->textlabel), "Twelve.");
    Ref<VE::GameObject> panel = Make("Panel");
    // The same object is passed as the panel to leave and the panel to show. Hiding the first
    // after showing the second would leave it hidden.
    game::UnitUINavigation::ChangeLayer(panel, panel);
    EXPECT_TRUE(panel->get_activeSelf()) << "the same panel stays shown";
}

class PrefabViewerTest : public SquadsFixture
{
protected:
    // The asset service comes from the global registry and can outlast a test. Its models are
    // cleared before the base tear-down, so the model placed here does not reach a later test.
    void TearDown() override
    {
        if (Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
            assets && assets->m_battleUnitAssets)
            assets->m_battleUnitAssets->clear();
        SquadsFixture::TearDown();
    }
};

TEST_F(PrefabViewerTest, TheTypedUnitsModelIsLookedUpByItsProjectPathAndOnlyDigitsAreTaken)
{
    // The battle's downloaded model of display 211 (unit 3901 of the seed) is not where the
    // viewer looks: it asks for the project's asset path, which answers nothing here.
    Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
    ASSERT_TRUE(assets);
    // An existing collection is kept; one is created only if the service has none yet.
    if (!assets->m_battleUnitAssets)
        assets->m_battleUnitAssets = objrt::New<game::UnitAssetCollection>();
    Ref<VE::GameObject> model = Make("p211");
    model->SetActive(false);
    assets->m_battleUnitAssets->setAsset(211, game::UNIT_ASSET_TYPE::PREFAB, model);
    // The viewer's start loads the tables from disk into a manager of its own; the
    // test's seeded tables are put back once that has ended.
    Ref<game::GameMetaManager> seeded = game::GameUtility::GetMetaManager();
    // The seeded manager has to be fetched before the viewer exists, since afterwards the current
    // manager may already be the viewer's own.
    Ref<VE::GameObject> go = Make("Viewer");
    Ref<game::UnitPrefabTestHandler> viewer = go->AddComponent<game::UnitPrefabTestHandler>();
    // The load handle may still be null in the first steps, so both a missing and a running load
    // keep the loop going. The limit of 600 steps stops a load that never ends from hanging the
    // test; the assertion after it then fails.
    for (int i = 0; i < 600 && (!viewer->m_metaLoad || viewer->m_metaLoad->get_Running()); ++i)
        Step();
    ASSERT_TRUE(viewer->m_metaLoad && !viewer->m_metaLoad->get_Running());
    UlviBase::GameLoader::get_Instance()->set_MetaDataManager(seeded);
    vanta::test::LogCapture log;
    // A model shown before stays through every load that finds nothing.
    Ref<VE::GameObject> shown = Make("shown");
    viewer->m_unitObj = shown;
    // Ids, a record's id, texts that are no id: each logs its path, and no model replaces
    // the one shown.
    for (const char* typed : {"3901", "12", "999999", "../1", "1/../12", "3901a"})
    {
        viewer->LoadUnit(S(typed));
        for (int i = 0; i < 10; ++i)
            Step();
        EXPECT_EQ(viewer->m_unitObj, shown) << typed << ": the model stays";
        // The typed text goes into the path unchanged: "3901" asks for p3901 and not for display
        // 211. The log is kept across the loop, but each message contains its own text up to
        // ".prefab", so "3901" and "3901a" are counted apart and each appears once.
        EXPECT_EQ(Logged(log, std::string("Unit prefab not found at path = Assets/ToBundle/Units/prefabs/p") + typed +
                                  ".prefab"),
                  1)
            << typed;
    }
    // The last text was "3901a", which is no id. A record left selected from the earlier "3901"
    // would fail here.
    EXPECT_EQ(viewer->m_metaUnit, nullptr);
    // An empty text does nothing.
    viewer->LoadUnit(S(""));
    Step();
    EXPECT_EQ(Logged(log, "Unit prefab not found at path = Assets/ToBundle/Units/prefabs/p.prefab"), 0);
    EXPECT_EQ(game::UnitPrefabTestHandler::UnitId(S("../1")), -1);
    // The number would fit in a signed 32-bit integer, whose largest value is 2147483647, so it is
    // refused for its ten digits and not for overflow.
    EXPECT_EQ(game::UnitPrefabTestHandler::UnitId(S("1234567890")), -1) << "longer than an id";
    viewer->onIdleClick();
    EXPECT_EQ(Logged(log, "=====on idle click======"), 1);
}
}
