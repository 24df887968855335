// The game bundle's combo popup opened by the popup service: the squad's combos as
// striped rows with their element icons, dragging only past three rows, a row past the
// list logged, and the close button heard once by the battle menu.
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/data/records/ComboRecords.h"
#include "game/screens/menus/ComboListHandler.h"
#include "game/screens/menus/ComboSettingsPopupHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UISprite.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using game::ComboListHandler;
using game::ComboListMenuItemHandler;
using game::ComboSettingsPopupHandler;
using game::MComboData;

// Opens the combo popup from its bundle prefab and checks what its rows, icons, drag panel and
// close button end up showing. The fixture's Open shows the popup, steps the player, hands the
// combos to the popup's list and returns the popup, or null when a stage fails, so a test asserts
// that result before using it. Row then finds a row by its object name and Sprite reads an icon's
// name. The close count lives at file scope because its delegate is built from a plain function,
// so the test that reads it zeroes it first.
int g_closed = 0;
void CountClose(Ref<objrt::Array<Ref<System::Object>>>)
{
    ++g_closed;
}

class ComboPopupTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        UseBundlePrefabs({"uilayers/combosettingspopup"});
        // The flag is static and outlives the test, so its old value is kept before logging is
        // forced on. One test below counts a logged line.
        m_LogWasOn = D::S().s_enabled;
        D::S().s_enabled = true;
    }
    void TearDown() override
    {
        // Without this, tests that run later would inherit logging switched on.
        D::S().s_enabled = m_LogWasOn;
        PopupsFixture::TearDown();
    }
    // Combo master records of these element triples, ids from 1.
    static Ref<ComboListHandler::Combos> Combos(const std::vector<std::array<int32_t, 3>>& triples)
    {
        auto list = objrt::New<ComboListHandler::Combos>();
        uint32_t id = 1;
        for (const auto& t : triples)
        {
            Ref<MComboData> combo = objrt::New<MComboData>();
            combo->_id = id++;
            // The three elements map in order to the row's three icons: {6, 4, 7} shows water, air
            // and dark from left to right.
            combo->ce1 = t[0];
            combo->ce2 = t[1];
            combo->ce3 = t[2];
            list->Add(combo);
        }
        return list;
    }
    // Reports failure by returning null, since the fatal ASSERT macros only work in functions that
    // return void. Null means the layer did not open, the popup or its list is absent, or a row
    // was already there before the list was given its combos.
    Ref<ComboSettingsPopupHandler> Open(const Ref<ComboListHandler::Combos>& combos)
    {
        Ref<VE::GameObject> layer = Popups()->ShowComboListPopup(combos);
        if (!Alive(layer))
            return nullptr;
        Step(2);
        Ref<ComboSettingsPopupHandler> popup = layer->GetComponent<ComboSettingsPopupHandler>();
        if (!Alive(popup) || !Alive(popup->m_comboListHandler))
            return nullptr;
        // The opener does not use the list: the popup shows no rows until its list is given them.
        if (Row(popup->m_comboListHandler, "0"))
            return nullptr;
        popup->m_comboListHandler->ShowCombos(combos);
        Step(2);
        return popup;
    }
    // The pooled row named `name` ("0", "1", ...).
    static Ref<ComboListMenuItemHandler> Row(const Ref<ComboListHandler>& list, const std::string& name)
    {
        // Passing false asks for active children only, so a pooled row that is switched off counts
        // as absent. The checks for "no rows" rely on that.
        auto rows = list->GetComponentsInChildren<ComboListMenuItemHandler>(false);
        for (int32_t i = 0; i < rows->Length(); ++i)
            if (objrt::ToUtf8((*rows)[i]->get_gameObject()->get_name()) == name)
                return (*rows)[i];
        return nullptr;
    }
    static std::string Sprite(const Ref<game::UISprite>& sprite) { return objrt::ToUtf8(sprite->get_spriteName()); }

    bool m_LogWasOn = false;
};

TEST_F(ComboPopupTest, TheSquadsCombosShowAsStripedRowsOfTheirElements)
{
    // Fire ×3; none, all, earth; water, air, dark; light ×3.
    vanta::test::LogCapture log;
    Ref<ComboSettingsPopupHandler> popup = Open(Combos({{5, 5, 5}, {0, 99, 3}, {6, 4, 7}, {8, 8, 8}}));
    ASSERT_TRUE(Alive(popup));
    // The capture began before Open, so whatever was logged while the prefab was loaded is
    // searched too.
    for (const vanta::test::LoggedMessage& m : log.Messages())
        EXPECT_TRUE(m.text.find("is corrupted") == std::string::npos &&
                    m.text.find("different serialization layout") == std::string::npos)
            << "the popup's prefab reads as its classes lay out: " << m.text;
    ASSERT_TRUE(Alive(popup->m_comboListHandler));
    ASSERT_TRUE(Alive(popup->get_GetComboCloseButton()));
    for (const Ref<game::UILabel>& label : {popup->m_comboListLabel, popup->m_fireLabel, popup->m_elementType2Label})
        ASSERT_TRUE(Alive(label));
    Ref<ComboListHandler> list = popup->m_comboListHandler;
    // The row string serves twice: as the object name to look up and, parsed as a number, as the
    // data index the row should hold.
    struct Case
    {
        const char* row;
        bool striped;
        const char* icons[3];
    };
    // Elements 3 to 8 read as nature, air, fire, water, dark and light. The values 0 and 99 have
    // no icon of their own and give the bare prefix, as in row 1, whose triple is {0, 99, 3}.
    const Case cases[] = {{"0", true, {"element_fire", "element_fire", "element_fire"}},
                          {"1", false, {"element_", "element_", "element_nature"}},
                          {"2", true, {"element_water", "element_air", "element_dark"}},
                          {"3", false, {"element_light", "element_light", "element_light"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        Ref<ComboListMenuItemHandler> row = Row(list, c.row);
        ASSERT_TRUE(Alive(row));
        EXPECT_EQ(row->get_gameObject()->get_activeSelf(), true);
        // The stripe is the background object switched on or off: on for rows 0 and 2, off for
        // rows 1 and 3.
        EXPECT_EQ(row->m_bgSprite->get_gameObject()->get_activeSelf(), c.striped);
        EXPECT_EQ(Sprite(row->m_ElementSprite_1), c.icons[0]);
        EXPECT_EQ(Sprite(row->m_ElementSprite_2), c.icons[1]);
        EXPECT_EQ(Sprite(row->m_ElementSprite_3), c.icons[2]);
        EXPECT_EQ(row->m_dataIndex, std::stoi(c.row));
    }
    // Rows one pitch (a row and its gap) apart, down from the first.
    EXPECT_FLOAT_EQ(Row(list, "1")->get_transform()->get_localPosition().y -
                        Row(list, "0")->get_transform()->get_localPosition().y,
                    -static_cast<float>(list->m_displaySizeHeight + list->m_displayGapHeight));
    ASSERT_TRUE(Alive(list->m_draggablePanel));
    EXPECT_TRUE(list->m_draggablePanel->get_enabled()) << "four combos can be dragged";
    // The same list is refilled with fewer combos, so a panel that was enabled for four has to be
    // switched off again for three.
    list->ShowCombos(Combos({{5, 5, 5}, {3, 3, 5}, {4, 4, 4}}));
    EXPECT_FALSE(list->m_draggablePanel->get_enabled()) << "three fit";
    // Null is accepted in place of a list, and dragging stays off.
    list->ShowCombos(nullptr);
    EXPECT_FALSE(list->m_draggablePanel->get_enabled());
}

TEST_F(ComboPopupTest, ARowPastTheListIsLoggedAndLeftAsItIs)
{
    Ref<ComboSettingsPopupHandler> popup = Open(Combos({{5, 5, 5}}));
    ASSERT_TRUE(Alive(popup));
    Ref<ComboListMenuItemHandler> row = Row(popup->m_comboListHandler, "0");
    ASSERT_TRUE(Alive(row));
    const std::string before = Sprite(row->m_ElementSprite_1);
    // With one combo the only valid index is 0, so 1 is just past the end and -1 just before the
    // start.
    for (int32_t index : {1, -1})
    {
        // A new capture for each index keeps the expected count at 1 instead of adding up over the
        // passes.
        vanta::test::LogCapture log;
        row->PopulateData(index);
        EXPECT_EQ(Logged(log, "M Combo Data is null~!!!"), 1) << index;
    }
    EXPECT_EQ(Sprite(row->m_ElementSprite_1), before);
    // Without an argument the popup opens with no rows and cannot be dragged.
    Popups()->CloseAllPopups();
    Step(2);
    // Open is bypassed here because it would fill the list itself through ShowCombos.
    Ref<VE::GameObject> plain = Popups()->ShowComboListPopup();
    ASSERT_TRUE(Alive(plain));
    Step(2);
    Ref<ComboListHandler> list = plain->GetComponent<ComboSettingsPopupHandler>()->m_comboListHandler;
    EXPECT_FALSE(Alive(Row(list, "0")));
}

TEST_F(ComboPopupTest, TheCloseButtonClosesThePopupAndTheBattleMenuHearsItOnce)
{
    Ref<VE::GameObject> hud = Make("BattleMenu");
    Ref<game::BattleMenuHandler> menu = hud->AddComponent<game::BattleMenuHandler>();
    // A reference to the static field, not a copy, so later reads see handlers being added and
    // removed, including the field turning null once the last one goes.
    Ref<UlviAction>& closed = ComboSettingsPopupHandler::S().onComboSettingPopupClosed;
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->GetInvocationList()->Length(), 1) << "the battle menu listens while enabled";
    g_closed = 0;
    // Kept in a variable because the same delegate is needed again to remove it.
    Ref<UlviAction> counter = objrt::NewDelegate<UlviAction>(&CountClose);
    objrt::AddHandler(closed, counter);
    // Paused beforehand, so that the close event clearing the flag can be seen.
    menu->m_isPause = true;
    Ref<ComboSettingsPopupHandler> popup = Open(Combos({{5, 5, 5}}));
    ASSERT_TRUE(Alive(popup));
    ASSERT_EQ(Popups()->m_popupStack->get_Count(), 1);
    popup->get_GetComboCloseButton()->SendMessage(S("OnClick"), VE::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(g_closed, 1);
    EXPECT_FALSE(menu->m_isPause) << "the battle goes on";
    // The close runs on over later frames. The count is read again afterwards to show that its end
    // does not raise the event a second time.
    Step(60);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 0);
    EXPECT_EQ(g_closed, 1);
    // The test's own handler goes first, so anything left after the menu is disabled would be the
    // menu's.
    objrt::RemoveHandler(closed, counter);
    hud->SetActive(false);
    EXPECT_FALSE(closed && closed->GetInvocationList()->Length() > 0) << "and stops when disabled";
}

TEST_F(ComboPopupTest, EachElementsNameSitsBesideItsIconAndTheButtonsAndRowsCarryTheirParts)
{
    Ref<ComboSettingsPopupHandler> popup = Open(Combos({{5, 5, 5}}));
    ASSERT_TRUE(Alive(popup));
    // The label named ElementN stands beside IconN.
    const std::pair<Ref<game::UILabel>, const char*> elements[] = {
        {popup->m_fireLabel, "element_fire"},   {popup->m_waterLabel, "element_water"},
        {popup->m_earthLabel, "element_nature"}, {popup->m_airLabel, "element_air"},
        {popup->m_lightLabel, "element_light"},  {popup->m_darkLabel, "element_dark"}};
    for (const auto& [label, icon] : elements)
    {
        SCOPED_TRACE(icon);
        ASSERT_TRUE(Alive(label));
        const std::string name = objrt::ToUtf8(label->get_gameObject()->get_name());
        // A starts-with test that must hold before the cut below: "Element" has seven letters, so
        // a label named "Element3" leads to "Icon3".
        ASSERT_EQ(name.rfind("Element", 0), 0u) << name;
        Ref<VE::Transform> beside = label->get_transform()->get_parent()->Find(S("Icon" + name.substr(7)));
        ASSERT_TRUE(Alive(beside));
        Ref<game::UISprite> sprite = beside->GetComponentInChildren<game::UISprite>();
        ASSERT_TRUE(Alive(sprite));
        EXPECT_EQ(Sprite(sprite), icon);
    }
    // The close button holds its face, a row its background, icons and texts.
    Ref<VE::Transform> close = popup->get_GetComboCloseButton()->get_transform();
    EXPECT_EQ(close->get_childCount(), 2);
    EXPECT_TRUE(Alive(close->Find(S("Label"))));
    Ref<ComboListMenuItemHandler> row = Row(popup->m_comboListHandler, "0");
    ASSERT_TRUE(Alive(row));
    // Comparing the raw objects shows that the icon is a direct child of the row and not nested
    // deeper.
    EXPECT_EQ(row->m_ElementSprite_1->get_transform()->get_parent().Raw(), row->get_transform().Raw());
    EXPECT_EQ(row->m_comboNameLabel->get_transform()->get_parent().Raw(), row->get_transform().Raw());
}
}
