// The battle-item slot's widgets as it is filled and emptied, the ids it takes for an
// icon, and the list contents' forwarding to the draggable panel.
#include "game/ui/lists/DraggablePanel.h"
#include "game/ui/lists/ItemSlot.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "tests/lists/ListsTestSupport.h"

namespace
{
using namespace lists_test;
using game::DraggableContents;
using game::DraggablePanel;
using game::DragPanelContents;
using game::ItemSlot;

class ItemSlotTest : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        // The panel object has to exist first, because the slot's widgets are made as its children
        // and Shown looks them up there by name.
        BuildPanel(Vector3(0, 0, 0));
        // The slot is a plain object, not a component on a game object, so its widgets are
        // assigned by hand.
        m_Slot = objrt::New<ItemSlot>();
        m_Slot->m_valueCount = Add<game::UILabel>(NewObject("count", m_PanelObject));
        m_Slot->m_imgTexture = Add<game::UITexture>(NewObject("icon", m_PanelObject));
        m_Slot->m_arrowIndicator = Script(NewObject("arrow", m_PanelObject));
        m_Slot->m_closeButtonIcon = Script(NewObject("close", m_PanelObject));
    }
    bool Shown(const char* name) { return Child(name)->get_activeSelf(); }
    std::string Count() { return objrt::ToUtf8(m_Slot->m_valueCount->get_text()); }
    Ref<ItemSlot> m_Slot;
};

TEST_F(ItemSlotTest, AnEmptyInactiveSlotShowsNothingButZero)
{
    // The arrow is switched on first, so that finding it hidden below is the work of setItemSlot.
    m_Slot->ShowArrowIndicator();
    m_Slot->setItemSlot(System::String::NewUtf8(""), System::String::NewUtf8(""), 3, false);
    EXPECT_TRUE(m_Slot->IsEmpty());
    // The label and the stored count differ here: the text is reset to 0 while the slot still
    // holds the 3 it was given.
    EXPECT_EQ(Count(), "0");
    for (const char* name : {"count", "icon", "arrow", "close"})
        EXPECT_FALSE(Shown(name)) << name;
    EXPECT_EQ(m_Slot->get_getItemSlotCount(), 3) << "emptying keeps the count";
}

TEST_F(ItemSlotTest, AnActiveSlotWithoutAnIdShowsItsCountAndCloseButtonButNoIcon)
{
    // The active flag, not the id, decides whether the count and the close button show: the ids
    // are as empty as in the previous test.
    m_Slot->setItemSlot(System::String::NewUtf8(""), System::String::NewUtf8(""), 4, true);
    EXPECT_EQ(Count(), "4");
    EXPECT_TRUE(Shown("count"));
    EXPECT_TRUE(Shown("close"));
    EXPECT_FALSE(m_Slot->m_imgTexture->get_mainTexture());
    // Emptying by this call keeps the stored 4, just as emptying through setItemSlot kept the 3.
    m_Slot->SetEmptySlot();
    EXPECT_TRUE(m_Slot->IsEmpty());
    EXPECT_EQ(m_Slot->get_getItemSlotCount(), 4);
}

TEST_F(ItemSlotTest, OnlyUnsignedDecimalMasterDataIdsAskForAnIcon)
{
    struct Case
    {
        const char* text;
        bool valid;
        uint32_t id;
    };
    // 4294967295 is the largest 32-bit unsigned value, so the next number up must be refused
    // rather than wrap to 0; the twenty nines overflow 64 bits too. The sign, the leading space
    // and the trailing letter are forms that strtoul would let through, so the whole text has to
    // be digits. 0 is well formed but is no id.
    const Case cases[] = {{"1201", true, 1201},     {"4294967295", true, 4294967295u},
                          {"4294967296", false, 0}, {"0", false, 0},
                          {"-5", false, 0},         {"12a", false, 0},
                          {" 12", false, 0},        {"99999999999999999999", false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::optional<uint32_t> id = ItemSlot::ParseItemId(c.text);
        EXPECT_EQ(id.has_value(), c.valid);
        if (id)
        {
            EXPECT_EQ(*id, c.id);
        }
    }
    // A bad id fills the slot without an icon and without throwing.
    m_Slot->setItemSlot(System::String::NewUtf8("12a"), System::String::NewUtf8("12a"), 2, true);
    // The slot counts as filled although ParseItemId refuses "12a": being empty doesn't depend on
    // whether the id can be read.
    EXPECT_FALSE(m_Slot->IsEmpty());
    EXPECT_FALSE(m_Slot->m_imgTexture->get_mainTexture());
    EXPECT_EQ(objrt::ToUtf8(ItemSlot::IconUrl(1201)), "/Items/1201.png");
}

TEST_F(ItemSlotTest, ContentsForwardOnlyWhileEnabledAndActive)
{
    // The panel component sits on the parent of the row, so the two contents components have to
    // search upwards to find it.
    Ref<DraggablePanel> drag = Add<DraggablePanel>(m_PanelObject);
    ::GameObject* row = NewObject("row", m_PanelObject);
    Ref<DraggableContents> contents = Add<DraggableContents>(row);
    Ref<DragPanelContents> legacy = Add<DragPanelContents>(row);
    Frame();
    ASSERT_EQ(contents->draggablePanel, drag) << "found among the parents";
    ASSERT_EQ(legacy->draggablePanel, drag);
    // With a factor of 1 each forwarded scroll adds exactly 1, and no frame runs between the
    // scrolls and the checks, so m_Scroll is the plain sum of what got through.
    drag->scrollWheelFactor = 1.0f;
    contents->OnScroll(1.0f);
    legacy->OnScroll(1.0f);
    // 1 from each of the two components.
    EXPECT_EQ(drag->m_Scroll, 2.0f);
    Script(row)->SetActive(false);
    contents->OnScroll(1.0f);
    contents->OnPress(true);
    legacy->OnScroll(1.0f);
    EXPECT_EQ(drag->m_Scroll, 2.0f);
    // The press must be held back as well: a panel that took it from an inactive row would believe
    // itself held.
    EXPECT_FALSE(drag->m_Pressed);
    // The row is made active again, so that the disabled component is the one reason left for the
    // next scroll to be dropped.
    Script(row)->SetActive(true);
    contents->set_enabled(false);
    contents->OnScroll(1.0f);
    EXPECT_EQ(drag->m_Scroll, 2.0f);
}
}
