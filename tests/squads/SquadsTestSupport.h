#pragma once
// The squad screens' tests: the unit hub's fixture (a running player on the virtual
// clock, the development server in-process on 127.0.0.1, the shipped seed's master
// data, the player's units made in the test), the player's quest formations set
// slot by slot, and the squad selection layer built in memory as its prefab holds
// it: the carousel on a clipped draggable panel with its squad cell and slot
// templates, the arrows, the two sliding windows and the description labels.
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/Squad.h"
#include "game/screens/party/SquadDraggablePanel.h"
#include "game/screens/party/SquadListHandler.h"
#include "game/screens/party/SquadSelectionHandler.h"
#include "game/screens/party/SquadTabListHandler.h"
#include "game/screens/party/SquadUniItem.h"
#include "game/screens/party/UnitSelectLayerHandler.h"
#include "game/screens/party/UnitSelectListHandler.h"
#include "game/widgets/UIButtonReactions.h"
#include "tests/unithub/UnitHubTestSupport.h"

#include <vector>

namespace squads_test
{
using namespace unithub_test;
using game::SquadListHandler;
using game::SquadSelectionHandler;
using game::SquadUniItem;

class SquadsFixture : public UnitHubFixture
{
protected:
    void SetUp() override
    {
        UnitHubFixture::SetUp();
        ResetStatics();
    }
    void TearDown() override
    {
        ResetStatics();
        UnitHubFixture::TearDown();
    }
    static void ResetStatics()
    {
        SquadSelectionHandler::S().m_isPvp = false;
        SquadSelectionHandler::S().OnSquadMenuClosed = nullptr;
        SquadListHandler::S().CLIP_CELL_NUM = 1;
    }

    // The player's quest formations: slot ids (-1 the ally's slot), each one's
    // leader and ally position; formation 0 current.
    void Formations(const std::vector<std::vector<int32_t>>& slots, const std::vector<uint32_t>& leaders,
                    const std::vector<int32_t>& allies = {})
    {
        Ref<game::GamePlayer> player = Player();
        player->formations = objrt::New<game::GamePlayer::Formations>();
        player->curr_leader_unit = objrt::New<game::GamePlayer::UIntList>();
        player->allies_positions = objrt::New<game::GamePlayer::IntList>();
        for (size_t f = 0; f < slots.size(); ++f)
        {
            Ref<game::GamePlayer::IntList> ids = objrt::New<game::GamePlayer::IntList>();
            for (int32_t id : slots[f])
                ids->Add(id);
            player->formations->Add(ids);
            player->curr_leader_unit->Add(f < leaders.size() ? leaders[f] : 0);
            player->allies_positions->Add(f < allies.size() ? allies[f] : -1);
        }
        player->curr_formation_id = 0;
    }
    std::vector<int32_t> SavedFormation(int32_t f)
    {
        std::vector<int32_t> out;
        Ref<game::GamePlayer::IntList> ids = Player()->formations->get_Item(f);
        for (int32_t i = 0; i < ids->get_Count(); ++i)
            out.push_back(ids->get_Item(i));
        return out;
    }
    // The highest rarity a unit evolves to (the seed leaves it out).
    void MaxEvolve(int32_t rarity)
    {
        std::string json = game_test::ReadMasterDataFixture("game_variables", VANTA_DEVSERVER_SEEDS "/masterdata");
        const size_t data = json.find('{', json.find("\"data\""));
        ASSERT_NE(data, std::string::npos);
        json.insert(data + 1, "\"53\":{\"_id\":53,\"v\":\"" + std::to_string(rarity) + "\"},");
        game::GameUtility::GetMetaManager()->PopulateTable(
            S("game_variables"), UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
    }
    static int32_t Id(const Ref<Unit>& unit) { return static_cast<int32_t>(unit->get_ID()); }

    // A unit slot as the slot template holds it.
    static Ref<VE::GameObject> SlotTemplate(const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> slot = Make("Slot", parent);
        slot->AddComponent<VE::BoxCollider>();
        slot->AddComponent<game::UIButtonScale>();
        Ref<SquadUniItem> item = slot->AddComponent<SquadUniItem>();
        item->m_labelSlotPos = Label("SlotNumber", slot);
        item->m_valueLabelLevel = Label("Level", slot);
        item->m_valueLabelPromoteRank = Label("Rank", slot);
        item->m_imageLevelBg = Make("LevelBg", slot);
        item->m_imageLevelBg->AddComponent<game::UISprite>();
        item->m_imagePromoteBg = Make("RankBg", slot);
        item->m_unitIcon = Make("Icon", slot);
        item->m_textureUnitIcon = Make("IconTexture", item->m_unitIcon)->AddComponent<game::UITexture>();
        item->m_unitRarityControlNew = Make("Stars", slot)->AddComponent<game::UnitRarityControlNew>();
        item->m_leaderIndicator = Make("Mark", slot);
        Label("MarkText", item->m_leaderIndicator);
        item->m_selecteEffectRoot = Make("Effects", slot);
        for (const char* name : {"Earth", "Air", "Fire", "Water", "Dark", "Light"})
            item->m_selectedEffectList->Add(Make(name, item->m_selecteEffectRoot));
        return slot;
    }
    // A squad cell: its unit list of six slots, three to a row.
    static Ref<VE::GameObject> CellTemplate(const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> cell = Make("SquadCell", parent);
        cell->AddComponent<game::SquadItem>();
        Ref<VE::GameObject> units = Make("Units", cell);
        Ref<game::UnitListHandler> list = units->AddComponent<game::UnitListHandler>();
        list->displayCellW = 80;
        list->m_gapWidth = 0;
        list->m_itemPerRow = 3;
        list->m_listItemTemplate = SlotTemplate(units);
        return cell;
    }
    // The layer as its prefab holds it; enabled last, so its enable step runs on the
    // complete screen.
    Ref<SquadSelectionHandler> Layer(bool enable = true, Ref<VE::GameObject> root = nullptr)
    {
        if (!root)
            root = Make("SquadSelectionLayer");
        root->SetActive(false);
        Ref<SquadSelectionHandler> layer = root->AddComponent<SquadSelectionHandler>();
        layer->m_mainLayerRoot = Make("Main", root);
        layer->m_mainLayerRoot->SetActive(false);
        layer->m_leftWindow = Make("LeftWindow", layer->m_mainLayerRoot);
        Slide(layer->m_leftWindow, game::GUIMenuSlide::SlideType::NONE);
        layer->m_unitDescWindow = Make("DescWindow", layer->m_mainLayerRoot);
        Slide(layer->m_unitDescWindow, game::GUIMenuSlide::SlideType::NONE);
        Ref<VE::GameObject> carousel = Make("Carousel", layer->m_leftWindow);
        Ref<game::UIPanel> panel = carousel->AddComponent<game::UIPanel>();
        panel->set_clipping(game::UIDrawCall::Clipping::SoftClip);
        panel->set_clipRange(VE::Vector4(0, 0, 480, 200));
        carousel->AddComponent<game::SquadDraggablePanel>();
        layer->m_squadData = carousel->AddComponent<game::PlayerSquadData>();
        Ref<SquadListHandler> list = carousel->AddComponent<SquadListHandler>();
        list->m_displayCellW = 480;
        list->m_gapWidth = 20;
        list->m_listItemTemplate = CellTemplate(carousel);
        layer->m_squadListHandelr = list;
        layer->m_squadRootObj = carousel;
        layer->m_btnLeftArrow = Button("BtnLeft", layer->m_leftWindow);
        layer->m_btnRightArrow = Button("BtnRight", layer->m_leftWindow);
        layer->m_btnSwapUnit = Button("BtnSwap", layer->m_leftWindow);
        layer->m_btnSetLeader = Button("BtnLeader", layer->m_leftWindow);
        layer->m_labelParty = Label("Caption", layer->m_leftWindow);
        layer->m_labelSquadLeaderSkillName = Label("LeaderSkill", layer->m_leftWindow);
        layer->m_labelSquadLeaderDesc = Label("LeaderDesc", layer->m_leftWindow);
        Ref<VE::GameObject> desc = layer->m_unitDescWindow;
        layer->m_labelUnitName = Label("Name", desc);
        layer->m_labelUnitClass = Label("Class", desc);
        layer->m_valueHp = Label("Hp", desc);
        layer->m_valueAtk = Label("Atk", desc);
        layer->m_valueDef = Label("Def", desc);
        layer->m_valueRec = Label("Rec", desc);
        layer->m_valueUnitCost = Label("Cost", desc);
        layer->m_valueSpecial = Label("Passives", desc);
        layer->m_labelUnitSkillName = Label("SkillName", desc);
        layer->m_labelUnitSkillDesc = Label("SkillDesc", desc);
        layer->m_textureUnitIcon = Make("Icon", desc)->AddComponent<game::UITexture>();
        layer->m_unitRarityControl = Make("Stars", desc)->AddComponent<game::UnitRarityControlNew>();
        if (enable)
            root->SetActive(true);
        return layer;
    }
    // The layer opened as the popup service would: the squads loaded, then prepared.
    Ref<SquadSelectionHandler> Open(bool fromBattleConfirm = false)
    {
        Ref<SquadSelectionHandler> layer = Layer();
        layer->getFormation(false);
        layer->init(fromBattleConfirm);
        Frames(2);
        return layer;
    }
    // The slot items of the carousel cell of the squad.
    static objrt::RootedVector<Ref<SquadUniItem>> Slots(const Ref<SquadSelectionHandler>& layer, int32_t squad)
    {
        objrt::RootedVector<Ref<SquadUniItem>> out;
        Ref<game::SquadItem> cell = layer->m_squadListHandelr->ItemAt(squad);
        if (!Alive(cell))
            return out;
        auto slots = cell->Slots();
        for (int32_t i = 0; i < slots->Length(); ++i)
            out.push_back((*slots)[i]);
        return out;
    }
    static Args Payload(std::initializer_list<Ref<System::Object>> values)
    {
        auto args = objrt::Array<Ref<System::Object>>::New(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (const Ref<System::Object>& v : values)
            (*args)[i++] = v;
        return args;
    }
    // The unit selection layer's prefab: its handler and the list that keeps the slot's id.
    Ref<VE::GameObject> UnitSelectPrefab()
    {
        Ref<VE::GameObject> root = Prefab("UnitSelectLayer");
        Ref<VE::GameObject> list = Make("List", root);
        list->AddComponent<game::UnitSelectListHandler>();
        root->AddComponent<game::UnitSelectLayerHandler>()->m_templateList = list;
        return root;
    }
};
}
