/*
 * Builds the complete unit hub in memory and gives it a player, master data and units to work on.
 * SetUp prepares the server, the tables and an empty unit map; a test then adds units with Own and
 * calls Hub, which puts the screen together from the Grid, Card and SkillRow templates. Objects
 * are wired while their root is inactive and switched on last, so no wake step meets a half-filled
 * screen. The player and the table manager are shared state that the helpers change in place. The
 * reading helpers turn cards, sprites and popups into plain values that a test can compare.
 */
#pragma once
// The unit hub's tests: a running player on the virtual clock with the popups'
// fixture, the development server in-process on 127.0.0.1 with the shipped seed's
// master data (units 3901-3916), the player's units made in the test, and the hub
// built in memory as its prefab holds it: the two layers with their slides, the
// three pages, the grid on a clipped draggable panel with its card template, the
// skill list with its row template, the buttons and the animation objects.
#include "api/Physics.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UIUnitSkillItem.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/ui/UnitSkillObject.h"
#include "game/screens/units/UnitEvolutionMaterialList.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/tween/HashTween.h"
#include "runtime/scripting/RiziScript.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "tests/popups/PopupsTestSupport.h"

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

namespace unithub_test
{
using namespace popups_test;
using Args = Ref<objrt::Array<Ref<System::Object>>>;
using game::Unit;
using game::UIUnitDragListHandler;
using game::UIUnitDragListItem;
using game::UIUnitSkillItem;
using game::UIUnitSquad;
using Units = UIUnitDragListHandler::Units;

// The hub's button handlers take an argument array; this one has length 0 and is not null.
inline Args NoArgs()
{
    return objrt::Array<Ref<System::Object>>::New(0);
}

// A test that derives from this gets a level-30 player with 50000 gold and no units, and may
// change any of it before it builds the screen.
class UnitHubFixture : public PopupsFixture
{
protected:
    // The base fixture comes first because everything below needs its running player. If the
    // server does not start, the rest is skipped and m_Manager stays without a target.
    void SetUp() override
    {
        PopupsFixture::SetUp();
        // A bundle's script registry names the tween component's class; here it is made.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
        if (!StartServerPastTutorial())
            return;
        // The log switch is shared beyond this fixture, so its old value is kept for TearDown
        // before it is turned on.
        m_LogWasOn = D::S().s_enabled;
        D::S().s_enabled = true;
        // The named tables are read from the seed directory. A screen that needs another table
        // needs its name added to this list.
        m_Manager = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData(
            {"unit_data", "unit_xp_data", "unit_stats", "unit_xp", "game_variables", "promotion_growth",
             "evolution_data", "player_xp_data", "vip_info", "promotion_materials", "promotion_evo_materials",
             "items_data", "equipment_data", "class_type", "class_type_data"},
            VANTA_DEVSERVER_SEEDS "/masterdata"));
        InfoPrefab();
        // A new, empty map replaces whatever units the player came with, so counts and positions
        // depend only on what the test adds through Own.
        Player()->units = objrt::New<game::GamePlayer::RecordMap<Unit>>();
        Player()->exp = 117800; // level 30
        SetGold(50000);
    }
    // Undoes this fixture's own changes first and leaves the base for last, so the manager's
    // handle is released while the base fixture is still up.
    void TearDown() override
    {
        D::S().s_enabled = m_LogWasOn;
        m_Manager.Reset();
        PopupsFixture::TearDown();
    }

    // Sets the amount outright and does not add to it. The resource table is created when the
    // player has none, so this also works on a bare player.
    void SetGold(uint32_t gold)
    {
        if (!Player()->resources)
            Player()->resources = objrt::New<UlviBase::ResourceTable>();
        Player()->resources->set_Item(S("resource1"), gold);
    }
    // A player unit of the kind under the next database id.
    // Takes the kind's master unit record out of "unit_stats": the screens then rate
    // a unit of the kind by its own rarity.
    void DropMasterUnitRecord(uint32_t kind)
    {
        // Does nothing when the manager, the table or its data is absent. Records are keyed by the
        // kind as decimal text, so kind 3905 is removed under "3905".
        if (m_Manager.Target())
            if (auto stats = m_Manager.Target()->GetMetaTable<UlviBase::MetaTable<game::MUnit>>("unit_stats");
                stats && stats->data)
                stats->data->Remove(S(std::to_string(kind)));
    }
    // Adds a unit to the player and returns it, so the caller can go on to set its rank or skill
    // levels.
    Ref<Unit> Own(uint32_t kind, bool acquired = true, int32_t exp = 0, int32_t shards = 0)
    {
        Ref<Unit> unit = objrt::New<Unit>(kind);
        unit->is_aquired = acquired;
        unit->exp = exp;
        unit->shard_count = shards;
        // The counter is raised before use, so the first unit gets 101. The same number, as text,
        // is the map key below; the two have to agree.
        unit->set_ID(++m_NextDbId);
        Player()->units->set_Item(S(std::to_string(m_NextDbId)), unit);
        return unit;
    }
    // The experience that starts the level: the level table's entry of the level below
    // (each entry, 100 n^2, is where its level ends; no experience is level 1).
    static int32_t ExpOfLevel(int32_t level)
    {
        // Level 2 starts at 100 and level 25 at 57600; level 1 and anything lower give 0. The
        // product fits in 32 bits up to level 4635.
        return level <= 1 ? 0 : (level - 1) * (level - 1) * 100;
    }

    // The equipment table: id, type and each record's extra keys.
    void EquipmentRows(std::initializer_list<std::tuple<int, int, std::string>> rows)
    {
        // The table is written as JSON text and then parsed. Each extra string is pasted in
        // unescaped after the type, so it has to be empty or start with a comma: id 7, type 2 and
        // extra ,"x":1 give "7":{"_id":7,"t":2,"x":1}. With no rows the data object is empty.
        std::string json = "{\"data\":{";
        bool first = true;
        for (const auto& [id, type, extra] : rows)
        {
            json += std::string(first ? "" : ",") + "\"" + std::to_string(id) + "\":{\"_id\":" + std::to_string(id) +
                    ",\"t\":" + std::to_string(type) + extra + "}";
            first = false;
        }
        json += "},\"key\":\"1\"}";
        // Needs the manager that SetUp installed; unlike DropMasterUnitRecord, nothing here tests
        // for it.
        m_Manager.Target()->PopulateTable(S("equipment_data"),
                                          UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
    }
    // The collider sits on the button's own object, where ColliderOn looks for it, while the
    // sprite sits on a child, where FirstSprite and SkillRow find it by searching downwards.
    static Ref<VE::GameObject> Button(const char* name, const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> b = Make(name, parent);
        b->AddComponent<VE::BoxCollider>();
        Make("Background", b)->AddComponent<game::UISprite>();
        b->AddComponent<game::UIButton>();
        return b;
    }
    static Ref<game::UILabel> Label(const char* name, const Ref<VE::GameObject>& parent)
    {
        return Make(name, parent)->AddComponent<game::UILabel>();
    }
    // Sets the slide that the layer plays when it starts; NONE leaves it where it is.
    static void Slide(const Ref<VE::GameObject>& go, game::GUIMenuSlide::SlideType start)
    {
        go->AddComponent<game::GUIMenuSlide>()->m_slideOnStart = start;
    }
    // The card template with every widget the card fills.
    static Ref<VE::GameObject> Card(const Ref<VE::GameObject>& parent)
    {
        // The card is built under the given parent and stays there as the template that the grid's
        // m_listItemTemplate points to.
        Ref<VE::GameObject> card = Make("Card", parent);
        card->AddComponent<VE::BoxCollider>();
        Ref<UIUnitDragListItem> item = card->AddComponent<UIUnitDragListItem>();
        item->m_unitHoldEnable = true;
        item->m_imgIcon = Make("Icon", card)->AddComponent<game::UITexture>();
        item->m_labelLevel = Label("Level", card);
        item->m_levelThumbnail = Make("Plate", card)->AddComponent<game::UISprite>();
        item->m_unitRarityControl = Make("Stars", card)->AddComponent<game::UnitRarityControlNew>();
        item->m_objUnitCost = Make("Cost", card);
        Ref<VE::GameObject> slider = Make("Shards", card);
        item->m_shardCountSlider = slider->AddComponent<game::UISlider>();
        // A child of the slider, so hiding the slider hides the count with it.
        item->m_labelShardCount = Label("ShardCount", slider);
        item->m_notificationIcon = Make("Notif", card)->AddComponent<game::UISprite>();
        item->m_promotionLevelLabel = Label("Promotion", card);
        item->m_promotionLevelBG = Make("PromotionBG", card)->AddComponent<game::UISprite>();
        item->m_TTSanimation = Make("TapToSummon", card);
        // The text and the tint below hang under the animation object, so switching that one
        // object shows or hides both.
        item->m_animationLabel = Label("TapText", item->m_TTSanimation);
        item->m_animationTexture = Make("TapTint", item->m_TTSanimation)->AddComponent<game::UITexture>();
        // No field of the card refers to this object; it can be reached only through the
        // hierarchy, so its name matters.
        Make("ImgHighlight", card);
        return card;
    }
    // The grid on its own: a clipped draggable panel 625 x 600 over four rows.
    Ref<UIUnitDragListHandler> Grid(const Ref<VE::GameObject>& parent = nullptr)
    {
        Ref<VE::GameObject> list = Make("UnitGrid", parent);
        // Kept inactive until the template and labels are assigned, so that the handler does not
        // wake without them.
        list->SetActive(false);
        Ref<game::UIPanel> panel = list->AddComponent<game::UIPanel>();
        panel->set_clipping(game::UIDrawCall::Clipping::SoftClip);
        // The centre is (250, -225) and the size 625 x 600, so the visible part runs from -62.5 to
        // 562.5 across and from -525 to 75 down the list.
        panel->set_clipRange(VE::Vector4(250, -225, 625, 600));
        list->AddComponent<game::MXDraggablePanel>();
        Ref<UIUnitDragListHandler> grid = list->AddComponent<UIUnitDragListHandler>();
        grid->m_listItemTemplate = Card(list);
        // With a parent the two labels sit beside the list and not inside its clipped panel; a
        // grid made on its own has to hold them itself.
        grid->m_labelSort = Label("Sort", parent ? parent : list);
        grid->m_labelUnitCount = Label("Count", parent ? parent : list);
        grid->m_UnObtainedUnitsLabel = Make("NotYetSummonable", list);
        grid->m_ItemSizeAfterSplit = 40;
        // Under an inactive parent, as in Hub, this sets only the grid's own flag, and the grid
        // wakes later together with the root.
        list->SetActive(true);
        return grid;
    }
    // The skill row template: labels, icon, plus button, lock overlay and panels.
    static Ref<VE::GameObject> SkillRow(const Ref<VE::GameObject>& parent)
    {
        // Fills the widget fields that the row writes to, so a test can read the texts, the icon
        // and the lock back through the same fields.
        Ref<VE::GameObject> row = Make("SkillRow", parent);
        Ref<UIUnitSkillItem> item = row->AddComponent<UIUnitSkillItem>();
        item->m_LabelSkillTitle = Label("Title", row);
        item->m_LabelSkillLevel = Label("Level", row);
        item->m_LabelSkillGold = Label("Gold", row);
        item->m_LabelSkillType = Label("Type", row);
        item->m_LabelSkillDescription = Label("Description", row);
        item->m_LabelCost = Label("CostCaption", row);
        item->m_SkillIcon = Make("Icon", row)->AddComponent<game::UISprite>();
        item->m_PlusObj = Button("Plus", row);
        // Taken from the button just made, whose only sprite is its Background child. The search
        // includes inactive objects, so the row need not be visible yet.
        item->m_PlusSprite = (*item->m_PlusObj->GetComponentsInChildren<game::UISprite>(true))[0];
        item->m_lockOverlay = Make("Lock", row);
        item->m_expandedPanel = Make("Expanded", row);
        return row;
    }
    // The hub as its prefab holds it; the root is enabled last, so its wake and enable
    // steps run on the complete screen.
    Ref<UIUnitSquad> Hub()
    {
        // Each call builds a separate hub and points m_Grid at the new one's grid. A test that
        // wants several hubs has to remove the earlier ones itself.
        Ref<VE::GameObject> root = Make("UiUnitSquadNew");
        root->SetActive(false);
        Ref<UIUnitSquad> hub = root->AddComponent<UIUnitSquad>();
        root->AddComponent<game::UnitSoloDisplay>();
        hub->m_layerUnitList = Make("LayerUnitList", root);
        // The list layer is the one that slides in at the start; the main layer and the preview
        // have slides too, but do not move by themselves.
        Slide(hub->m_layerUnitList, game::GUIMenuSlide::SlideType::SLIDE_IN);
        hub->m_layerUnitMain = Make("LayerUnitMain", root);
        Slide(hub->m_layerUnitMain, game::GUIMenuSlide::SlideType::NONE);
        hub->m_unitpreview = Make("UnitPreview", root);
        Slide(hub->m_unitpreview, game::GUIMenuSlide::SlideType::NONE);
        // The three pages are children of the main layer, as are the tabs and the next and
        // previous buttons, so they move and hide with it.
        hub->m_layerUnitDetail = Make("PageDetail", hub->m_layerUnitMain);
        hub->m_layerUnitSkill = Make("PageSkills", hub->m_layerUnitMain);
        hub->m_layerUnitStats = Make("PageStats", hub->m_layerUnitMain);
        hub->m_layerLevelUpPage = Make("LevelUpPage", root);
        hub->m_layerUnitListBackButton = Button("BtnListBack", hub->m_layerUnitList);
        hub->m_layerDetailBackButton = Button("BtnDetailBack", hub->m_layerUnitMain);
        Ref<VE::GameObject> main = hub->m_layerUnitMain;
        hub->m_btnDetailTab = Button("BtnDetailTab", main);
        hub->m_btnSkillTab = Button("BtnSkillTab", main);
        hub->m_btnStatsTab = Button("BtnStatsTab", main);
        hub->m_btnNextUnit = Button("BtnNext", main);
        hub->m_btnPreviousUnit = Button("BtnPrevious", main);
        hub->m_btnClose = Button("BtnClose", root);
        hub->m_btnEnhanceTab = Button("BtnEnhance", hub->m_layerUnitDetail);
        hub->m_btnEvolveTab = Button("BtnEvolve", hub->m_layerUnitDetail);
        hub->m_btnShardlvlup = Button("BtnShard", hub->m_layerUnitDetail);
        hub->m_btnExplvlup = Button("BtnExp", hub->m_layerUnitDetail);
        hub->m_btnWeapon = Button("Eq1", hub->m_layerUnitDetail);
        hub->m_btnArmor = Button("Eq2", hub->m_layerUnitDetail);
        hub->m_btnAcces = Button("Eq3", hub->m_layerUnitDetail);
        // Kept in a member as well, so that tests can reach the cards without going through the
        // hub; the hub itself gets only the grid's object.
        m_Grid = Grid(hub->m_layerUnitList);
        hub->m_templateListUnit = m_Grid->get_gameObject();
        hub->m_panelAllUnitsLabel = Label("AllUnits", hub->m_layerUnitList);
        hub->m_inSquadLabel = Label("InSquad", hub->m_layerUnitList);
        hub->m_notAcquiredLabel = Label("NotAcquired", hub->m_layerUnitList);
        hub->m_labelMaxEvolve = Label("MaxRank", hub->m_layerUnitDetail);
        hub->m_EvolveMaterial = Make("EvolveMaterial", hub->m_layerUnitDetail);
        // The list component lives on the material object itself, so switching that object off
        // takes the list with it.
        hub->m_materialList = hub->m_EvolveMaterial->AddComponent<game::UnitEvolutionMaterialList>();
        hub->m_divider = Make("Divider", hub->m_layerUnitDetail);
        hub->m_levelUpAnimationObject = Make("LevelUpAnimation", root);
        // The hub wants the object and not its label, so the label is made first and its object is
        // passed on.
        hub->m_promotePopMessageClone = Label("StatMessage", root)->get_gameObject();
        Ref<VE::GameObject> skills = Make("SkillList", hub->m_layerUnitSkill);
        Ref<game::UIUnitSkillListHandler> list = skills->AddComponent<game::UIUnitSkillListHandler>();
        // The row template is a child of the list object. It is not among the list's created items
        // unless the handler adds it, and Rows reads only those.
        list->m_listItemTemplate = SkillRow(skills);
        hub->m_unitSkillListHandler = list;
        hub->m_skillUnitDetails = Label("SkillUnitName", hub->m_layerUnitSkill);
        hub->m_unitSkillLabel = Label("SkillCaption", hub->m_layerUnitSkill);
        hub->m_skillGemDisplay = Label("Gems", hub->m_layerUnitSkill);
        hub->m_skillGoldDisplay = Label("Gold", hub->m_layerUnitSkill);
        root->SetActive(true);
        return hub;
    }
    // A null list gives an empty result. A null entry gives 0 and is not skipped, so the positions
    // still match the list.
    static std::vector<uint32_t> Ids(const Ref<Units>& list)
    {
        std::vector<uint32_t> ids;
        for (int32_t i = 0; list && i < list->get_Count(); ++i)
            ids.push_back(list->get_Item(i) ? list->get_Item(i)->unit_id : 0u);
        return ids;
    }
    // There is no range check: the index has to be that of a card the grid has already created.
    static Ref<UIUnitDragListItem> CardAt(const Ref<UIUnitDragListHandler>& grid, int32_t i)
    {
        return grid->m_createdItems->get_Item(i)->GetComponent<UIUnitDragListItem>();
    }
    // Asks for the base collider type, which also finds the box colliders that Button adds. The
    // object must have one.
    static bool ColliderOn(const Ref<VE::GameObject>& go) { return go->GetComponent<VE::Collider>()->get_enabled(); }
    // Reads the first sprite on the object or below it, inactive ones included, so there has to be
    // at least one.
    static std::string FirstSprite(const Ref<VE::GameObject>& go)
    {
        return objrt::ToUtf8((*go->GetComponentsInChildren<game::UISprite>(true))[0]->get_spriteName());
    }
    // The titles of the information popups on the popup stack, bottom first.
    std::vector<std::string> InfoTitles()
    {
        std::vector<std::string> titles;
        auto stack = Popups()->m_popupStack->ToArray();
        // ToArray puts the top of the stack first, so walking from the end gives the order in
        // which the popups were opened.
        for (int32_t i = stack->Length() - 1; i >= 0; --i)
        {
            std::vector<std::string> texts = InfoTexts((*stack)[i]);
            // A popup without information texts is left out, so the result can be shorter than the
            // stack. The first text is the title.
            if (!texts.empty())
                titles.push_back(texts[0]);
        }
        return titles;
    }

    // Holds the table manager for the length of one test; empty before SetUp has installed the
    // tables and after TearDown.
    objrt::Handle<game::GameMetaManager> m_Manager;
    Ref<UIUnitDragListHandler> m_Grid;
    // The last id given out, not the next one: Own raises it before using it.
    uint32_t m_NextDbId = 100;
    bool m_LogWasOn = false;
};
}
