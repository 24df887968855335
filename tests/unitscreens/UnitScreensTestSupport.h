#pragma once
// The unit screens' tests: the unit hub's fixture (a running player on the virtual
// clock, the development server in-process on 127.0.0.1, master data of the shipped
// seed, the player's units made in the test), the shared unit selection and the
// viewer's unit reset, and the unit grid built in memory as its layout holds it: the
// list with its "Target" marker and start point, a column template with its draggable
// panel and column list, and a cell template with its thumbnail, frame, number label
// and draggable content.
#include "game/screens/shop/MasterScrollList.h"
#include "game/screens/units/UnitMasterScrollList.h"
#include "game/screens/units/UnitPanelControl.h"
#include "game/screens/units/UnitSelectedList.h"
#include "game/ui/lists/DList.h"
#include "tests/unithub/UnitHubTestSupport.h"

namespace unitscreens_test
{
using namespace unithub_test;
using game::UnitMasterScrollList;
using game::UnitSelectedList;

class UnitScreensFixture : public UnitHubFixture
{
protected:
    void SetUp() override
    {
        UnitHubFixture::SetUp();
        // Kind 3901 stands for a unit without a master unit record here, so the
        // screens rate it by the rarity each test gives it.
        DropMasterUnitRecord(3901);
        UnitSelectedList::ClearList();
        game::UnitSoloDisplay::S().m_unitData = nullptr;
        game::UnitDragContent::S().m_bFirstItemSelected = false;
    }
    void TearDown() override
    {
        UnitSelectedList::ClearList();
        game::UnitSoloDisplay::S().m_unitData = nullptr;
        UnitHubFixture::TearDown();
    }

    // A unit of kind 3901 at the level, with the rarity (its "unit_stats" record is
    // taken out, so the rarity is its tier).
    Ref<Unit> OwnAt(int32_t level, int32_t rarity = 3)
    {
        Ref<Unit> unit = Own(3901, true, ExpOfLevel(level));
        unit->rarity = rarity;
        return unit;
    }

    // The cell template: thumbnail, frame sprite, greyed label, number label.
    Ref<VE::GameObject> CellTemplate(const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> cell = Make("CellTemplate", parent);
        cell->SetActive(false);
        cell->AddComponent<VE::BoxCollider>();
        Ref<game::UnitScrollListItem> item = cell->AddComponent<game::UnitScrollListItem>();
        item->m_unitTexture = Make("Thumb", cell)->AddComponent<game::UITexture>();
        item->m_sprite = Make("Frame", cell)->AddComponent<game::UISprite>();
        item->m_label = Make("InSquad", cell);
        Ref<game::UnitSellDragContent> content = cell->AddComponent<game::UnitSellDragContent>();
        content->m_sprite = item->m_sprite;
        content->m_label = Label("Number", cell);
        return cell;
    }
    // The column template: a clipped draggable panel with its column list.
    Ref<VE::GameObject> ColumnTemplate(const Ref<VE::GameObject>& parent, const Ref<VE::GameObject>& cell)
    {
        Ref<VE::GameObject> column = Make("ColumnTemplate", parent);
        column->SetActive(false);
        Ref<game::UIPanel> panel = column->AddComponent<game::UIPanel>();
        panel->set_clipping(game::UIDrawCall::Clipping::SoftClip);
        panel->set_clipRange(VE::Vector4(0, -165, 120, 440));
        column->AddComponent<game::UnitScrollDraggableMenu>();
        Ref<game::UnitListControl> list = column->AddComponent<game::UnitListControl>();
        list->m_listItemTemplate = cell;
        return column;
    }
    // A grid of the class with five columns 120 apart from the start point (-240, 100).
    template <class List> Ref<List> Grid(bool enable = true)
    {
        Ref<VE::GameObject> templates = Make("Templates");
        Ref<VE::GameObject> root = Make("UnitGrid");
        root->SetActive(false);
        Ref<List> grid = root->AddComponent<List>();
        Ref<VE::GameObject> cell = CellTemplate(templates);
        grid->m_colList = ColumnTemplate(templates, cell);
        grid->m_startPoint = Make("StartPoint", root);
        grid->m_startPoint->get_transform()->set_localPosition(VE::Vector3(-240, 100, 0));
        Make("Target", root)->get_transform()->set_localPosition(VE::Vector3(0, 100, 0));
        grid->m_maxCols = 5;
        grid->m_maxVisibleRows = 3;
        if (enable)
            root->SetActive(true);
        return grid;
    }
    // The names, slot counts and cell counts of the built columns.
    static std::vector<std::string> Columns(const Ref<game::MasterScrollListImpl>& grid)
    {
        std::vector<std::string> out;
        Ref<game::MasterScrollListImpl::Columns> columns = grid->m_displayList;
        for (int32_t i = 0; i < columns->get_Count(); ++i)
        {
            Ref<game::DList> c = columns->get_Item(i);
            out.push_back(objrt::ToUtf8(c->get_gameObject()->get_name()) + ":" + std::to_string(c->m_count) + "/" +
                          std::to_string(c->m_realCount));
        }
        return out;
    }
    // The unit shown by the cell of a column's row.
    static Ref<Unit> CellUnit(const Ref<game::MasterScrollListImpl>& grid, int32_t column, int32_t row)
    {
        Ref<game::DList> c = grid->m_displayList->get_Item(column);
        Ref<VE::GameObject> go = c->m_createdItems->get_Item(row);
        return go->GetComponent<game::UnitScrollListItem>()->m_Unit;
    }
    static Ref<game::UnitSellDragContent> Cell(const Ref<game::MasterScrollListImpl>& grid, int32_t column,
                                               int32_t row)
    {
        Ref<game::DList> c = grid->m_displayList->get_Item(column);
        return c->m_createdItems->get_Item(row)->GetComponent<game::UnitSellDragContent>();
    }
    Ref<game::GamePlayer::RecordMap<Unit>> Units() { return Player()->GetAllUnits(); }
    void PutInSquad(const Ref<Unit>& unit, int32_t slot = 0)
    {
        Player()->formations->get_Item(0)->set_Item(slot, static_cast<int32_t>(unit->get_ID()));
    }
};
}
