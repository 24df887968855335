/*
 * Gives the dungeon, map and event scene tests a common fixture with a player past the tutorial,
 * loaded master data and prefabs that the popup service can open by name. SetUp has to finish
 * before anything else is used, because the helpers work on the player and the popup service it
 * prepares. Tests set up the player with Stars, Energy and Tickets, then open a screen and read it
 * back through small helpers for widget state. Those readers rely on the components that Button
 * and Label put on each widget, so both sides have to change together.
 */
#pragma once
// The dungeon screens' tests: the popups' running player against the development
// server, the seed's master data, and the dungeon confirmation layer built in
// memory with every widget it writes.
#include "api/Physics.h"
#include "game/battle/hud/BossUnitAppearListHandler.h"
#include "game/battle/hud/MayDropListHandler.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/screens/battle/MorvaPassBattleResultHandler.h"
#include "game/screens/world/DungeonConfirmLayerHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/popups/PopupsTestSupport.h"

#include <fstream>
#include "tests/support/Regex.h"
#include <set>

namespace dungeons_test
{
using namespace popups_test;

// Derived fixtures call this SetUp first and check HasFatalFailure before going on, since a return
// from here does not stop the SetUp that called it.
class DungeonsFixture : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        // Without a running server there is no player to work with, so neither tables nor prefabs
        // are installed.
        if (!StartServerPastTutorial())
            return;
        // Only the tables named here are loaded from the seed directory. The directory macro has
        // to be a string literal, because it is joined to "/masterdata" at compile time.
        game_test::InstallMasterData({"dungeon_stats", "dungeon_battle_group", "mob_group_data", "mob_group", "loot_data",
                                      "monster_data", "items_data", "equipment_data", "game_variables", "vip_info",
                                      "elite_refresh_cost", "boss_group", "master_loot_list", "level_stats"},
                                     VANTA_DEVSERVER_SEEDS "/masterdata");
        InfoPrefab();
        BlockingPrefab();
        Prefab("ShopConfirmPopup");
        Prefab("VipBenefitLayer");
        Prefab("UnitSelectPopup");
        Prefab("MorvaPassBattleResult")->AddComponent<game::MorvaPassBattleResultHandler>();
        BuildConfirmPrefab();
    }
    static Ref<game::UILabel> Label(const Ref<VE::GameObject>& root, const char* name)
    {
        return Make(name, root)->AddComponent<game::UILabel>();
    }
    // Builds a button with the parts the readers below look for: the collider for On, the sprite
    // for SpriteOf and the child label for ButtonText.
    static Ref<VE::GameObject> Button(const Ref<VE::GameObject>& root, const char* name)
    {
        Ref<VE::GameObject> button = Make(name, root);
        button->AddComponent<VE::BoxCollider>();
        button->AddComponent<game::UISprite>()->set_spriteName(S("btn_common_green_3Parts"));
        button->AddComponent<game::UIButton>();
        Label(button, "Label");
        return button;
    }
    // Fills the handler's widget fields by hand, as there is no loaded prefab to supply them. A
    // widget that the handler starts to write needs its field set here too.
    void BuildConfirmPrefab()
    {
        Ref<VE::GameObject> root = Prefab("DungeonConfirmLayer");
        Ref<game::DungeonConfirmLayerHandler> h = root->AddComponent<game::DungeonConfirmLayerHandler>();
        h->m_labelDungeonTitle = Label(root, "Title");
        h->m_headerTitle = Label(root, "Header");
        h->m_labelDugeonDesc = Label(root, "Description");
        h->m_labelWaveValue = Label(root, "Waves");
        h->m_labelEnergyValue = Label(root, "Energy");
        h->m_closeBtnObj = Button(root, "Close");
        h->m_passTicketBtn = Button(root, "PassOne");
        h->m_passTenTicketBtn = Button(root, "PassTen");
        h->m_normalBtn = Button(root, "Normal");
        h->m_eliteBtn = Button(root, "Elite");
        h->m_raidBtn = Button(root, "Raid");
        h->m_rightArrowBtn = Button(root, "Right");
        h->m_leftArrowBtn = Button(root, "Left");
        h->m_refreshBtn = Button(root, "Refresh");
        h->m_dungeonConfirmNextButton = Button(root, "Battle");
        h->m_nonVortex = Make("NonVortex", root);
        h->m_starPanel = Make("Stars", root);
        // The sprites are added to a list the handler already owns, so their order here is the
        // order of the stars.
        for (int i = 0; i < 3; ++i)
            h->m_starSprites->Add(Make("Star", h->m_starPanel)->AddComponent<game::UISprite>());
        h->m_enemiesLabel = Label(root, "Enemies");
        h->m_mayDropLabel = Label(root, "MayDrop");
        h->m_labelPassTicketLeft = Label(root, "Tickets");
        h->m_labelRetries = Label(root, "Retries");
        h->m_nextLabel = Label(root, "Next");
        Ref<VE::GameObject> monsters = Make("Monsters", root);
        h->m_bossUnitAppearListHandler = monsters->AddComponent<game::BossUnitAppearListHandler>();
        Ref<VE::GameObject> monster = Make("MonsterItem", monsters);
        Ref<game::BossUnitAppearItemHandler> item = monster->AddComponent<game::BossUnitAppearItemHandler>();
        item->m_textureObj = Make("Portrait", monster)->AddComponent<game::UITexture>();
        item->m_textureObj->get_transform()->set_localScale(VE::Vector3(60, 60, 1));
        // The row is only a pattern for the list's items. It is switched off so that it does not
        // show as an item itself, and the drop row below is treated the same way.
        monster->SetActive(false);
        h->m_bossUnitAppearListHandler->m_listItemTemplate = monster;
        Ref<VE::GameObject> drops = Make("Drops", root);
        h->m_mayDropListHandler = drops->AddComponent<game::MayDropListHandler>();
        Ref<VE::GameObject> drop = Make("DropItem", drops);
        Ref<game::MayDropItem> dropItem = drop->AddComponent<game::MayDropItem>();
        dropItem->m_textureObj = Make("Icon", drop)->AddComponent<game::UITexture>();
        dropItem->m_shardIcon = Make("Shard", drop);
        drop->SetActive(false);
        h->m_mayDropListHandler->m_listItemTemplate = drop;
    }
    Ref<game::MDungeonData> Dungeon(uint32_t id) { return game::GameUtility::GetDungeonData(id); }
    // Shows the layer, lets one step pass and returns the handler of the single layer with that
    // name. The result is null when no layer is alive, so callers check it first.
    Ref<game::DungeonConfirmLayerHandler> Open(uint32_t id)
    {
        Popups()->ShowDungeonConfirmLayer(Dungeon(id));
        Step();
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), "DungeonConfirmLayer");
        return Alive(layer) ? layer->GetComponentInChildren<game::DungeonConfirmLayerHandler>() : nullptr;
    }
    // A button counts as on while its collider is enabled, as the collider is what receives
    // presses.
    static bool On(const Ref<VE::GameObject>& button) { return button->GetComponent<VE::BoxCollider>()->get_enabled(); }
    static std::string SpriteOf(const Ref<VE::GameObject>& button)
    {
        return objrt::ToUtf8(button->GetComponent<game::UISprite>()->get_spriteName());
    }
    static std::string Text(const Ref<game::UILabel>& label) { return objrt::ToUtf8(label->get_text()); }
    static std::string ButtonText(const Ref<VE::GameObject>& button)
    {
        return Text(button->GetComponentInChildren<game::UILabel>());
    }
    // Saves a history record holding nothing but the star count. A count of 0 still creates a
    // record, which is not the same as never calling this: the map shows empty stars for the one
    // and hides them for the other.
    void Stars(uint32_t dungeon, int32_t stars)
    {
        Ref<UlviBase::Dict> record = objrt::New<UlviBase::Dict>();
        record->set_Item(S("stars"), objrt::Box(stars));
        Player()->SavePlayerHistory(S("level_stats"), dungeon, record);
    }
    // Writes the stored value directly, without going through any spending or refilling.
    void Energy(int32_t value)
    {
        Player()->GetTimeBasedResource(S(game::GameConstant::KEY_ENERGY))->value = value;
    }
    // Brings the number of passes to exactly the given count by adding or deducting the
    // difference. With 3 held, a count of 5 adds 2, a count of 1 deducts 2 and a count of 3 does
    // nothing. The branch keeps the difference positive before it is cast to unsigned.
    void Tickets(int32_t count)
    {
        int32_t held = static_cast<int32_t>(Player()->GetPass());
        if (count > held)
            Player()->AddItem(game::GameConstant::ITEM_MORVA_PASS_ID, count - held);
        else if (count < held)
            Player()->DeductPass(static_cast<uint32_t>(held - count));
    }
    // Peek leaves the popup on the stack, so this can be called between steps without changing
    // what is open.
    std::string Top() { return objrt::ToUtf8(Popups()->m_popupStack->Peek()->get_name()); }

};
}
