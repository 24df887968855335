/*
 * Opens the squad-editing popup for a test player and reads its state back. SetUp adds the
 * bundle's prefabs to the battle setup and clears the static state of the screen classes; TearDown
 * clears it again, so no listener passes from one test to the next. A test first gives the player
 * units through Own, edits the formation if it needs to, and only then calls Open, because the
 * popup shows the player data it finds. Cells, Current and Ids read the live popup, and Args packs
 * the arguments its handlers take.
 */
#pragma once
// The squad-editing popup's tests: the battle setup fixture (popups, development server,
// seed master data with the units) with the bundle's squad-editing prefabs, the
// player's units 3901-3903 and helpers to open the popup and read its grid.
#include "game/battle/data/PlayerSquadData.h"
#include "game/screens/battle/SquadListDragHandler.h"
#include "game/screens/party/SortHandler.h"
#include "game/screens/party/UnitSelectListHandler.h"
#include "game/screens/party/UnitSelectPopupHandler.h"
#include "game/screens/units/UnitThumbnailPopupHandler.h"
#include "game/online/GameStatus.h"
#include "game/widgets/UICamera.h"
#include "tests/setup/SetupTestSupport.h"

#include <string>
#include <vector>

namespace unitdetails_test
{
using namespace setup_test;

class UnitDetailsFixture : public SetupFixture
{
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        // A fatal assertion leaves only the function it is in, so a failed base setup has to be
        // noticed here before anything is built on it.
        if (HasFatalFailure())
            return;
        ResetStatics();
        Prefab("ShopConfirmPopup");
        UseBundlePrefabs({"uilayers/unitselectpopup", "uilayers/sortpopup", "uilayers/unitdetailpopup",
                          "atlases/unitselectatlas", "uilayers/unitthumbnailpopup"});
    }
    void TearDown() override
    {
        // The loading flag is global and a test that enters a battle leaves it set, so it is
        // cleared for the tests that follow.
        game::GameStatus::set_LoadingScene(false);
        ResetStatics();
        SetupFixture::TearDown();
    }
    static void ResetStatics()
    {
        // S() gives a reference to a class's static state, and assigning a fresh value drops the
        // listeners and settings stored there, including those a test put in itself. A screen
        // class whose statics these tests touch needs its line here.
        game::UnitSelectListItem::S() = game::UnitSelectListItem::Statics{};
        game::UnitSelectListHandler::S() = game::UnitSelectListHandler::Statics{};
        game::UnitSelectPopupHandler::S() = game::UnitSelectPopupHandler::Statics{};
        game::SortHandler::S() = game::SortHandler::Statics{};
        game::SquadListDragHandler::S() = game::SquadListDragHandler::Statics{};
    }
    // Owns the units (the first leads squad 0 when `inSquad`), returns their owned ids.
    std::vector<int32_t> Own(const std::vector<uint32_t>& units, bool inSquad = true)
    {
        std::vector<int32_t> ids;
        Ref<game::GamePlayer::IntList> formation = Player()->formations->get_Item(0);
        for (size_t i = 0; i < units.size(); ++i)
        {
            // The owned id that AddUnit's unit carries is not the kind passed in. The returned ids
            // keep the order of `units`, and callers index them that way.
            ids.push_back(static_cast<int32_t>(Player()->AddUnit(units[i], true, false)->get_ID()));
            // A formation has six slots; further units are owned but not placed.
            if (inSquad && i < 6)
                formation->set_Item(static_cast<int32_t>(i), ids.back());
        }
        // Runs for either value of `inSquad`: a caller passing false still gets ids[0] as the
        // leader of squad 0, even if no slot holds it.
        if (!ids.empty())
            Player()->curr_leader_unit->set_Item(0, static_cast<uint32_t>(ids[0]));
        return ids;
    }
    Ref<game::UnitSelectPopupHandler> Open(uint32_t dungeon, bool pvp = false)
    {
        // The quest's battle is created before the popup is shown. A dungeon of 0 skips this and
        // opens the popup with a null dungeon.
        if (dungeon)
            Player()->GetBattleForQuest(dungeon, false);
        Popups()->ShowUnitSelectPopup(pvp, dungeon ? Dungeon(dungeon) : nullptr);
        // Looked up before the first step, so that the cameras are switched off before a frame can
        // run them.
        PopupService::GameObjectRef opened = OnlyLayer(Popups(), "UnitSelectPopup");
        // The test player has no touch input for the layer's event camera.
        if (Alive(opened))
            if (auto cameras = opened->GetComponentsInChildren<game::UICamera>(); cameras)
                for (int32_t i = 0; i < cameras->Length(); ++i)
                    (*cameras)[i]->set_enabled(false);
        Step(2);
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), "UnitSelectPopup");
        // Null when no live layer is left after the two frames, which is why callers assert Alive
        // before using the result.
        return Alive(layer) ? layer->GetComponentInChildren<game::UnitSelectPopupHandler>() : nullptr;
    }
    // The grid's cells in data order (active ones of the pool).
    static objrt::RootedVector<Ref<game::UnitSelectListItem>> Cells(const Ref<game::UnitSelectPopupHandler>& popup)
    {
        objrt::RootedVector<Ref<game::UnitSelectListItem>> cells;
        Ref<game::ListRecycling::Items> items = popup->m_unitSelectListHandler->get_createdItems();
        // The pool can hold destroyed or inactive objects, which are not part of the grid as
        // shown.
        for (int32_t i = 0; i < items->get_Count(); ++i)
            if (Alive(items->get_Item(i)) && items->get_Item(i)->get_activeSelf())
                cells.push_back(items->get_Item(i)->GetComponent<game::UnitSelectListItem>());
        return cells;
    }
    static Ref<game::Squad> Current(const Ref<game::UnitSelectPopupHandler>& popup)
    {
        return popup->m_squadData->get_currentPlayerSquad();
    }
    static std::vector<int32_t> Ids(const Ref<game::UnitSelectPopupHandler>& popup)
    {
        // Reads the squad shown at the time of the call, so the result follows paging. Each entry
        // is a unit's owned id, 0 for an empty slot or -1 for the ally.
        std::vector<int32_t> ids;
        Ref<game::Squad> squad = Current(popup);
        for (int32_t i = 0; i < 6; ++i)
            ids.push_back((*squad->m_unitIDs)[i]);
        return ids;
    }
    static Ref<objrt::Array<Ref<System::Object>>> Args(std::initializer_list<Ref<System::Object>> values)
    {
        // Handlers read this array by position and type, so the order of the values and the types
        // they are boxed from both matter.
        auto args = objrt::Array<Ref<System::Object>>::New(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (const Ref<System::Object>& v : values)
            (*args)[i++] = v;
        return args;
    }
    void SetEnergy(int32_t value)
    {
        Energy(value);
        // Energy grows with the time since the last save. Setting that time to now keeps the
        // amount at `value` instead of adding what an older time would have earned.
        Player()->GetTimeBasedResource(S(game::GameConstant::KEY_ENERGY))->last_save_time =
            UlviBase::UlviBaseUtilities::GetCurrentTime();
    }
};
}
