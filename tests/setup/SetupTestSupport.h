/*
 * Builds battle setup squad rows in memory and records the events their slots raise. A test makes
 * units with NewUnit, puts them into player data with Squads, and hands that data to a Row or to a
 * list of its own. It then subscribes a Recorder through Record or RecordTyped and reads the
 * payloads back by call number and argument position. The slot events live in static storage
 * shared by all tests, so they are reset on both sides of each test. A squad with an ally takes
 * two calls, since Squads marks the position and Ally stores the helper.
 */
#pragma once
// The battle setup screens' tests: the dungeon fixture (popups, development server,
// seed master data) with the seed's units, and a squad row of six slots built in
// memory with every widget a slot writes.
#include "api/Physics.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/screens/battle/BattleConfirmSquadUnitItem.h"
#include "game/screens/battle/BattleSetupSquadListHandler.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "tests/dungeons/DungeonsTestSupport.h"

#include <vector>

namespace setup_test
{
using namespace dungeons_test;

class SetupFixture : public DungeonsFixture
{
protected:
    void SetUp() override
    {
        DungeonsFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so this one has to look
        // at the result itself before it builds on the tables.
        if (HasFatalFailure())
            return;
        // The dungeon fixture's tables and the units'.
        game_test::InstallMasterData({"dungeon_stats", "dungeon_battle_group", "mob_group_data", "mob_group", "loot_data",
                                      "monster_data", "items_data", "equipment_data", "game_variables", "vip_info",
                                      "elite_refresh_cost", "boss_group", "master_loot_list", "level_stats",
                                      "unit_data", "unit_stats", "unit_xp", "unit_xp_data", "promotion_growth"},
                                     VANTA_DEVSERVER_SEEDS "/masterdata");
        ResetEvents();
    }
    void TearDown() override
    {
        ResetEvents();
        DungeonsFixture::TearDown();
    }
    // Assigning a fresh Statics drops the subscribed handlers in one go. A handler from Record
    // points at a Recorder that is local to its test, so none may stay subscribed into the next
    // one.
    static void ResetEvents()
    {
        game::BattleConfirmSquadUnitItem::S() = game::BattleConfirmSquadUnitItem::Statics{};
    }
    // One slot with all its widgets; inactive parts as a fresh prefab has them.
    static Ref<VE::GameObject> Slot(const Ref<VE::GameObject>& row, int index)
    {
        Ref<VE::GameObject> root = Make(std::to_string(index).c_str(), row);
        root->AddComponent<VE::BoxCollider>();
        root->AddComponent<game::UISprite>();
        root->AddComponent<game::UIButton>();
        Ref<game::BattleConfirmSquadUnitItem> slot = root->AddComponent<game::BattleConfirmSquadUnitItem>();
        slot->m_unitObj = Make("Unit", root);
        slot->m_emptyFrameObj = Make("Empty", root);
        slot->m_arrowIconObj = Make("Arrow", root);
        slot->m_plusButton = Make("Plus", slot->m_emptyFrameObj);
        slot->m_maxedUnitLabel = Label(slot->m_emptyFrameObj, "Maxed");
        slot->m_friendIcon = Make("Friend", slot->m_unitObj)->AddComponent<game::UISprite>();
        slot->m_leaderIcon = Make("Leader", slot->m_unitObj)->AddComponent<game::UISprite>();
        slot->m_unitIcon = Make("Icon", slot->m_unitObj)->AddComponent<game::UITexture>();
        slot->m_lvlLabel = Label(slot->m_unitObj, "Level");
        slot->m_promotionLabel = Label(slot->m_unitObj, "Promotion");
        slot->m_promotionBG = Make("PromotionBG", slot->m_unitObj);
        slot->m_levelThumbnail = Make("Frame", slot->m_unitObj)->AddComponent<game::UISprite>();
        // Called by hand after the widget fields are filled, so this call finds them set. Keep it
        // last when adding a widget.
        slot->Awake();
        return root;
    }
    Ref<game::BattleSetupSquadListHandler> Row(const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> root = Make("SquadRow", parent);
        Ref<game::BattleSetupSquadListHandler> row = root->AddComponent<game::BattleSetupSquadListHandler>();
        // Slots are added in index order, so the object's name, its place in the list and the
        // index given to SlotOf agree.
        for (int i = 0; i < 6; ++i)
            row->m_squadUnitList->Add(Slot(root, i));
        return row;
    }
    static Ref<game::Unit> NewUnit(uint32_t id, int32_t rank = 1)
    {
        // The counter is shared by the whole test process and raised before use, so the first unit
        // gets 501. An ID therefore never equals 0 or -1, which Squads writes for an empty slot
        // and for the ally's.
        static uint32_t next = 500;
        Ref<game::Unit> unit = objrt::New<game::Unit>(id);
        unit->rank = rank;
        unit->set_ID(++next);
        return unit;
    }
    // The player's current squad of these units (null for an empty slot, the ally's
    // slot given by index), as the squad data of a host.
    Ref<game::PlayerSquadData> Squads(const objrt::RootedVector<Ref<game::Unit>>& units, int32_t allyPos = -1,
                                      int32_t leader = 0)
    {
        // Two arrays run in parallel over the six slots. With units {own, helper} and allyPos 1,
        // the ids begin with own's ID and -1, while the units array still holds both units, the
        // helper included.
        auto ids = game::Squad::Ids::New(6);
        auto slots = game::Squad::Units::New(6);
        // Fewer than six units leave the remaining slots empty, and units past the sixth are
        // ignored.
        for (size_t i = 0; i < units.size() && i < 6; ++i)
        {
            (*slots)[i] = units[i];
            (*ids)[i] = static_cast<int>(i) == allyPos ? -1 : units[i] ? static_cast<int32_t>(units[i]->get_ID()) : 0;
        }
        Ref<game::Squad> squad = objrt::New<game::Squad>(ids, leader, allyPos, slots);
        Ref<game::PlayerSquadData> data = Make("SquadData")->AddComponent<game::PlayerSquadData>();
        auto list = objrt::New<game::PlayerSquadData::Squads>();
        list->Add(squad);
        data->UpdateSquadList(list);
        // Index 0 is the one squad in the list just handed over, so the update comes first.
        data->setCurrentPlayerSquad(0);
        return data;
    }
    // The helper whose leader is the unit, as the player's chosen ally.
    void Ally(const Ref<game::Unit>& leader)
    {
        // Squads records an ally only as a position with id -1. Pass the same unit to both
        // helpers, so that the chosen ally and the unit in the slot agree.
        Ref<game::SocialPlayer> ally = objrt::New<game::SocialPlayer>(S("friend-1"));
        ally->leaderCard = leader;
        Player()->SetOtherData(S("SelectedAlly"), ally);
    }
    static Ref<game::BattleConfirmSquadUnitItem> SlotOf(const Ref<game::BattleSetupSquadListHandler>& row, int i)
    {
        return row->m_squadUnitList->get_Item(i)->GetComponent<game::BattleConfirmSquadUnitItem>();
    }
    // Every payload an event carried, in order.
    struct Recorder
    {
        // The index operator does no bounds check, so assert the size before reading a call.
        std::vector<objrt::Handle<objrt::Array<Ref<System::Object>>>> calls;
        objrt::Handle<UlviAction> action;
        objrt::Handle<System::Delegate> typed;
        Ref<objrt::Array<Ref<System::Object>>> operator[](size_t i) { return calls[i].Target(); }
        size_t size() const { return calls.size(); }
    };
    static Ref<UlviAction> Record(Recorder* recorder)
    {
        // The delegate keeps a plain pointer to the recorder, which must therefore outlive every
        // raise of the event it is subscribed to.
        Ref<UlviAction> action = objrt::NewDelegate<UlviAction>([recorder](Ref<objrt::Array<Ref<System::Object>>> args) {
            recorder->calls.emplace_back(args);
        });
        recorder->action = objrt::Handle<UlviAction>(action);
        return action;
    }
    // The same for an event of typed arguments: each call kept as the array of its
    // arguments, boxed.
    template <class Event, class... A> static Ref<Event> RecordTyped(Recorder* recorder)
    {
        // The argument types cannot be deduced from the recorder, so the caller spells them out
        // after the event type. Left out, the pack is empty and the lambda takes no arguments.
        Ref<Event> action = objrt::NewDelegate<Event>([recorder](A... args) {
            // The array has one place per argument, and the comma fold below runs left to right,
            // so places follow argument order. For an event of (int32_t, bool), place 0 holds the
            // boxed number and place 1 the boxed flag.
            auto array = objrt::Array<Ref<System::Object>>::New(static_cast<int32_t>(sizeof...(A)));
            int32_t i = 0;
            (((*array)[i++] = Ref<System::Object>::FromRaw(objrt::detail::BoxArgument(args))), ...);
            recorder->calls.emplace_back(array);
        });
        recorder->typed = objrt::Handle<System::Delegate>(action);
        return action;
    }
};
}
