#pragma once
// The unit upgrade screens' tests: the unit hub's fixture (a running player on the
// virtual clock, the development server's master data, the player's units made in
// the test) with the hub's level-up page built in memory as its prefab holds it: the
// grid with its cell template (experience bar with its fill sprite, cap text,
// highlight, level-up display), the potion column with its item template, OK.
#include "game/data/player/PlayerRecords.h"
#include "game/screens/units/UILevelUpPageHandler.h"
#include "game/screens/units/UIPotionListHandler.h"
#include "tests/unithub/UnitHubTestSupport.h"

namespace unitupgrade_test
{
using namespace unithub_test;
using game::UILevelUpPageHandler;
using game::UIPotionItemHandler;
using game::UIPotionListHandler;
using game::UIUnitDragLevelUpListItem;

class UnitUpgradeFixture : public UnitHubFixture
{
protected:
    // A cell template with every widget the cell fills.
    static Ref<VE::GameObject> LevelCell(const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> cell = Make("LevelCell", parent);
        cell->AddComponent<VE::BoxCollider>();
        Ref<UIUnitDragLevelUpListItem> item = cell->AddComponent<UIUnitDragLevelUpListItem>();
        item->m_imgIcon = Make("Icon", cell)->AddComponent<game::UITexture>();
        item->m_labelLevel = Label("Level", cell);
        item->m_levelThumbnail = Make("Plate", cell)->AddComponent<game::UISprite>();
        item->m_unitRarityControl = Make("Stars", cell)->AddComponent<game::UnitRarityControlNew>();
        Ref<VE::GameObject> shards = Make("Shards", cell);
        item->m_shardCountSlider = shards->AddComponent<game::UISlider>();
        Ref<VE::GameObject> bar = Make("ExpBar", cell);
        Ref<game::UISprite> fill = Make("Fill", bar)->AddComponent<game::UISprite>();
        fill->set_spriteName(S("bar_fill_blue_small_3Parts"));
        item->m_levelSlider = bar->AddComponent<game::UISlider>();
        item->m_levelSlider->foreground = fill->get_transform();
        item->m_levelLabel = Label("Cap", cell);
        item->m_levelupIndicator = Label("LevelUpDisplay", cell)->get_gameObject();
        item->m_levelupIndicator->SetActive(false);
        item->m_HighlightFx = Make("Highlight", cell);
        return cell;
    }
    static Ref<VE::GameObject> PotionItem(const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> go = Make("Potion", parent);
        go->AddComponent<VE::BoxCollider>();
        Ref<UIPotionItemHandler> item = go->AddComponent<UIPotionItemHandler>();
        item->m_potionTexture = Make("Icon", go)->AddComponent<game::UITexture>();
        item->m_potionQuantityTexture = Label("Quantity", go);
        return go;
    }
    // The hub, then its page: the page layer holds the grid (the page itself), the
    // potion column and OK. The page stays hidden until the hub's page button.
    Ref<UILevelUpPageHandler> Page(const Ref<UIUnitSquad>& hub)
    {
        Ref<VE::GameObject> layer = hub->m_layerLevelUpPage;
        layer->SetActive(false);
        Ref<VE::GameObject> gridGo = Make("LevelGrid", layer);
        Ref<game::UIPanel> panel = gridGo->AddComponent<game::UIPanel>();
        panel->set_clipping(game::UIDrawCall::Clipping::SoftClip);
        panel->set_clipRange(VE::Vector4(0, 0, 400, 300));
        gridGo->AddComponent<game::MXDraggablePanel>();
        Ref<UILevelUpPageHandler> page = gridGo->AddComponent<UILevelUpPageHandler>();
        page->m_listItemTemplate = LevelCell(gridGo);
        page->m_numItemPerRow = 3;
        page->m_rootPanel = layer;
        page->m_levelUpTemplateListUnit = gridGo;
        page->m_uiUnitSquad = hub;
        page->m_okButton = Button("BtnOk", layer);
        Label("Caption", page->m_okButton);
        page->m_totalUnits = Label("Total", layer);
        page->m_titleLabel = Label("Title", layer);
        Ref<VE::GameObject> column = Make("Potions", layer);
        column->AddComponent<game::UIPanel>();
        column->AddComponent<game::MXDraggablePanel>();
        Ref<UIPotionListHandler> potions = column->AddComponent<UIPotionListHandler>();
        potions->m_listItemTemplate = PotionItem(column);
        potions->m_levelupPageHandler = page;
        potions->m_displaySizeHeight = 60;
        potions->m_gapSizeHeight = 5;
        page->m_potionListHandler = potions;
        return page;
    }
    static Ref<UIPotionItemHandler> PotionAt(const Ref<UILevelUpPageHandler>& page, int32_t i)
    {
        return page->m_potionListHandler->GetPotionItemByIndex(i);
    }
    static objrt::RootedVector<Ref<UIUnitDragLevelUpListItem>> Cells(const Ref<UILevelUpPageHandler>& page)
    {
        objrt::RootedVector<Ref<UIUnitDragLevelUpListItem>> cells;
        for (int32_t i = 0; page->m_createdItems && i < page->m_createdItems->get_Count(); ++i)
            cells.push_back(page->m_createdItems->get_Item(i)->GetComponent<UIUnitDragLevelUpListItem>());
        return cells;
    }
    int32_t Held(uint32_t id)
    {
        Ref<game::Item> item = Player()->GetItemFromInventory(id);
        return item ? item->amount : 0;
    }
    // Level-up displays alive under the cell (the template stays inactive).
    static int LevelDisplays(const Ref<UIUnitDragLevelUpListItem>& cell)
    {
        int n = 0;
        auto labels = cell->GetComponentsInChildren<game::UILabel>(false);
        for (int32_t i = 0; i < labels->Length(); ++i)
            n += objrt::ToUtf8((*labels)[i]->get_gameObject()->get_name()).rfind("LevelUpDisplay", 0) == 0;
        return n;
    }
    static std::string FillSprite(const Ref<UIUnitDragLevelUpListItem>& cell)
    {
        return objrt::ToUtf8(cell->m_levelSlider->foreground->GetComponent<game::UISprite>()->get_spriteName());
    }
};
}
