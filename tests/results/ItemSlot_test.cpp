// A battle-item slot over the player's battle inventory: the amounts it shows, the
// empty slots and their disabled, grey button, the tap event, and the scale follower.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/battle/hud/BattleItemButtonHandler.h"
#include "game/data/player/PlayerRecords.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "tests/popups/PopupsTestSupport.h"

#include <string>

namespace results_item_slot_test
{
namespace
{
using game::BattleItemButtonHandler;
using namespace popups_test;

// Checks the slot handler on objects built in code, against a player whose battle inventory holds
// one record under key "0". SetUp fills an items table and puts a new player in the game state
// manager; Carry then writes the inventory record, Slot builds the handler, and UpdateItemButton
// brings the two together. The tap delegate, the registered player, the log switch and the time
// scale are shared beyond one test, so each is put back after use. The same fixture also serves
// the scale follower, the memory figure and the boss skill panel.
class ItemSlotTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        m_Tables = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData({}));
        // Item 7 is the table's only row. Its "sc" of 5 is the figure shown when 9 are carried.
        m_Tables.Target()->PopulateTable(
            S("items_data"), UlviBase::Json::Deserialize(std::string_view(
                                 R"({"data": {"7": {"_id": 7, "_nm": "Potion", "t": 1, "r": 3, "sc": 5}}, "key": "7"})"))
                                 .As<UlviBase::Dict>());
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        // The handle lets Carry and the tests reach the same player that the game state manager is
        // given below.
        m_Player = objrt::Handle<game::GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
    }
    void TearDown() override
    {
        // The delegate is reached through S(), not through a slot, so it would outlive the test.
        // The listeners set here capture locals by reference, and a later tap would then write to
        // variables that are gone.
        BattleItemButtonHandler::S().onItemSelected = nullptr;
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_Player.Reset();
        m_Tables.Reset();
        PopupsFixture::TearDown();
    }
    // The slot 0 of the bar, its button with a collider.
    Ref<BattleItemButtonHandler> Slot()
    {
        Ref<VE::GameObject> object = Make("Slot0");
        object->AddComponent<VE::BoxCollider>();
        object->AddComponent<game::UIButton>();
        Ref<BattleItemButtonHandler> slot = object->AddComponent<BattleItemButtonHandler>();
        // No prefab fills the handler's fields, so they are assigned by hand. The label and the
        // texture sit on separate child objects, which lets a test read the active state of each
        // one.
        slot->m_amountLabel = Make("Amount", object)->AddComponent<game::UILabel>();
        slot->m_itemTexture = Make("Icon", object)->AddComponent<game::UITexture>();
        // Index 0 goes with the key "0" that Carry writes; the two have to change together.
        slot->m_index = 0;
        return slot;
    }
    // Writes a new record of item 7 under key "0", replacing that of an earlier call, so a test
    // can change the amount while a slot exists. The tests call UpdateItemButton afterwards to
    // have the slot show it.
    void Carry(int32_t amount)
    {
        Ref<game::Item> item = objrt::New<game::Item>();
        item->itemId = 7;
        item->amount = amount;
        Ref<game::GamePlayer> player = m_Player.Target();
        if (!player->battle_inventory)
            player->battle_inventory = objrt::New<game::GamePlayer::RecordMap<game::Item>>();
        player->battle_inventory->set_Item(S("0"), item);
    }

    objrt::Handle<game::GameMetaManager> m_Tables;
    objrt::Handle<game::GamePlayer> m_Player;
};

// A tap on a slot tells its listeners, and with none writes nothing.
using ItemSlotTapTest = ItemSlotTest;

TEST_F(ItemSlotTapTest, ATapWithNoListenerWritesNoWarning)
{
    Carry(3);
    Ref<BattleItemButtonHandler> slot = Slot();
    BattleItemButtonHandler::S().onItemSelected = nullptr;
    // With the log switch off, a count of 0 could hold merely because nothing was written. The
    // switch is therefore turned on for the test and its former value restored at the end.
    const bool wasOn = ::D::S().s_enabled;
    ::D::S().s_enabled = true;
    vanta::test::LogCapture log;
    slot->onEquipSlotClicked();
    EXPECT_EQ(Logged(log, "Attempt to invoke an event with no subscribers"), 0);
    int heard = 0;
    // Plain assignment leaves this as the single listener. The first tap is not kept for it, so
    // the count ends at 1 and not 2.
    BattleItemButtonHandler::S().onItemSelected =
        objrt::NewDelegate<UlviAction>([&heard](Ref<objrt::Array<Ref<System::Object>>>) { ++heard; });
    slot->onEquipSlotClicked();
    EXPECT_EQ(heard, 1);
    ::D::S().s_enabled = wasOn;
}

TEST_F(ItemSlotTest, ASlotShowsItsAmountHeldToTheStackOrIsEmpty)
{
    // An amount above the item's "sc" of 5 is held to it, so 9 shows as "5"; 0 and -1 both count
    // as empty. A null text marks the empty cases, where the loop checks that the button is
    // disabled instead of reading the label.
    struct Case
    {
        int32_t amount;
        bool empty;
        const char* shown;
    } cases[] = {{3, false, "3"}, {9, false, "5"}, {0, true, nullptr}, {-1, true, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.amount);
        Carry(c.amount);
        // Each case builds a new slot, so icon or label states left by the case before cannot
        // decide the result.
        Ref<BattleItemButtonHandler> slot = Slot();
        slot->UpdateItemButton();
        EXPECT_EQ(static_cast<bool>(slot->get_isEmpty()), c.empty);
        EXPECT_EQ(static_cast<bool>(slot->m_itemTexture->get_gameObject()->get_activeSelf()), !c.empty);
        EXPECT_EQ(static_cast<bool>(slot->m_amountLabel->get_gameObject()->get_activeSelf()), !c.empty);
        if (c.shown)
            EXPECT_EQ(objrt::ToUtf8(slot->m_amountLabel->get_text()), c.shown);
        else
            EXPECT_FALSE(slot->GetComponent<game::UIButton>()->get_isEnabled());
    }
    // No item at the slot at all.
    m_Player.Target()->battle_inventory->Clear();
    // Clear empties the map but leaves it on the player, so this covers a missing key, not a
    // missing inventory.
    Ref<BattleItemButtonHandler> slot = Slot();
    slot->UpdateItemButton();
    EXPECT_TRUE(slot->get_isEmpty());
}

TEST_F(ItemSlotTest, AnEmptySlotStaysDisabledAndGreyWhenEnabled)
{
    Carry(0);
    Ref<BattleItemButtonHandler> slot = Slot();
    slot->UpdateItemButton();
    // The update has already found the slot empty, and a later request to enable it must not win
    // over that.
    slot->enableButton(true);
    EXPECT_FALSE(slot->GetComponent<game::UIButton>()->get_isEnabled());
    // Each channel is 100 of 255, about 0.392, with full alpha.
    const VE::Color grey(100.0f / 255.0f, 100.0f / 255.0f, 100.0f / 255.0f, 1.0f);
    EXPECT_EQ(slot->m_itemTexture->get_color(), grey);

    // The same slot is refilled, so it has to recover from the disabled, grey state: the button
    // works again and the icon returns to white.
    Carry(2);
    slot->UpdateItemButton();
    slot->enableButton(true);
    EXPECT_TRUE(slot->GetComponent<game::UIButton>()->get_isEnabled());
    EXPECT_EQ(slot->m_itemTexture->get_color(), VE::Color(1, 1, 1, 1));
}

TEST_F(ItemSlotTest, ATapAnnouncesTheSlotsObject)
{
    Ref<BattleItemButtonHandler> slot = Slot();
    Ref<VE::GameObject> tapped = nullptr;
    // The first element of the event's argument array is the slot's game object. Nothing is
    // carried and UpdateItemButton has not run, so the announcement does not depend on an item
    // being there.
    BattleItemButtonHandler::add_onItemSelected(objrt::NewDelegate<UlviAction>(
        [&](Ref<objrt::Array<Ref<System::Object>>> args) { tapped = (*args)[0].As<VE::GameObject>(); }));
    slot->onEquipSlotClicked();
    EXPECT_TRUE(objrt::ReferenceEquals(tapped, slot->get_gameObject()));
}

TEST_F(ItemSlotTest, TheFollowerTakesItsMastersScaleEveryFrame)
{
    Ref<game::AnimateObjectOutsideParent> follower = Make("Follower")->AddComponent<game::AnimateObjectOutsideParent>();
    // Neither object is the parent of the other, so the scale can only arrive by being copied.
    follower->Master1 = Make("Inside");
    follower->Slave1 = Make("Outside");
    follower->Master1->get_transform()->set_localScale(VE::Vector3(2, 3, 1));
    Frames(1);
    EXPECT_EQ(follower->Slave1->get_transform()->get_localScale(), VE::Vector3(2, 3, 1));
    // A second, different scale shows that the copying goes on; a copy made just once would leave
    // (2, 3, 1).
    follower->Master1->get_transform()->set_localScale(VE::Vector3(0.5f, 0.5f, 1));
    Frames(1);
    EXPECT_EQ(follower->Slave1->get_transform()->get_localScale(), VE::Vector3(0.5f, 0.5f, 1));
}
}
}

#include "game/battle/control/BossSkillControl.h"
#include "game/battle/hud/BossSkillMenuHandler.h"
#include "game/battle/hud/NativePlugin.h"
#include "api/services/Time.h"
#include "Classes/Plugins/PluginNatives.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "tests/support/LogCapture.h"

#include <vector>

namespace results_item_slot_test
{
namespace
{
TEST_F(ItemSlotTest, TheMemoryFigureIsTheProcesssResidentSize)
{
    // The player registers the native calls at start-up.
    RegisterPluginNatives();
    // The bound, 1 << 20 or 1,048,576, rules out zero, negative and very small figures without
    // tying the test to one machine's memory use.
    EXPECT_GT(game::NativePlugin::GetUsedMemorySize(), 1 << 20);
    ResetPluginNativesForTesting();
}

// Stands for the showcase's action that plays: the requests queue behind it.
objrt::Coro HoldFlow()
{
    // The coroutine never ends, so its task stays the current one until the list is killed.
    for (;;)
        co_yield nullptr;
}

TEST_F(ItemSlotTest, TheBossSkillPanelAsksTheControllerAndSetsTheSpeed)
{
    Ref<VE::GameObject> manager = Make("BattleManager");
    Ref<game::BossSkillControl> control = manager->AddComponent<game::BossSkillControl>();
    control->set_enabled(false);
    Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(UlviBase::Task::Host(control));
    control->set_battleTask(list);
    // The holding task is added before Start, so it is already current when the panel's requests
    // arrive and they have to line up behind it.
    list->addTask(UlviBase::Task::Enumerator(HoldFlow()));
    list->Start();
    Ref<game::BossSkillMenuHandler> panel = Make("Panel")->AddComponent<game::BossSkillMenuHandler>();
    // The panel is given the manager object, on which the controller is a component, and not the
    // controller itself.
    panel->m_battleManager = manager;
    vanta::test::LogCapture log;
    const bool logging = D::S().s_enabled;
    D::S().s_enabled = true;
    // Without a boss every passive press is refused with its own line, in press order.
    panel->onPassive1Click();
    panel->onPassive5Click();
    panel->onPassive3Click();
    panel->onPassive3Click();
    std::vector<std::string> refused;
    for (const auto& message : log.Messages())
        if (message.text.find("don't have passive skill ") != std::string::npos)
        {
            // Keeps what stands between "skill " (6 characters) and the end of that line. If no
            // line break follows, find returns npos and substr takes the whole rest.
            const std::string rest = message.text.substr(message.text.find("skill ") + 6);
            refused.push_back(rest.substr(0, rest.find('\n')));
        }
    D::S().s_enabled = logging;
    // The refused numbers count from zero: presses on 1, 5, 3 and 3 give 0, 4, 2 and 2. The
    // repeated 2 shows that a refusal is not remembered.
    EXPECT_EQ(refused, (std::vector<std::string>{"0", "4", "2", "2"})) << "every press asks again";
    // Attacks and the death queue behind the action that plays, one task a press.
    panel->onAttackClick();
    panel->onAttackClick();
    panel->onDeathClick();
    int32_t queued = 0;
    // The walk starts at the current link, so the holding task is counted too: 1 plus two attacks
    // and one death makes 4.
    for (Ref<UlviBase::LinkTask> link = list->get_current(); link; link = link->get_next())
        ++queued;
    EXPECT_EQ(queued, 1 + 3);
    list->Kill();
    panel->onX2Click();
    EXPECT_FLOAT_EQ(VE::Time::get_timeScale(), 2.0f);
    // Pressing X1 last also leaves the shared time scale at 1 for the tests that follow.
    panel->onX1Click();
    EXPECT_FLOAT_EQ(VE::Time::get_timeScale(), 1.0f);
}
}
}
