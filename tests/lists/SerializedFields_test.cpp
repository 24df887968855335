// The draggable panels and the ring lists take part of their fields from plain C++ bases
// they share: each class still registers, as its own and in its own order, the fields a
// stored object of it holds, and its enumerations are its own nested types.
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/lists/BaseDynamicSizeList.h"
#include "game/ui/lists/BaseUIList.h"
#include "game/ui/lists/DialDraggablePanel.h"
#include "game/ui/lists/DraggablePanel.h"
#include "game/widgets/UIDraggablePanel.h"
#include "objrt/class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The instance fields a stored object holds (those not marked not serialized), in order.
std::vector<std::string> StoredFields(const objrt::ClassInfo* k)
{
    std::vector<std::string> names;
    for (const objrt::FieldInfo* f : k->fields)
        if (!f->IsStatic() && (f->attrs & objrt::attrs::NotSerialized) == 0)
            names.push_back(f->name);
    return names;
}

// Every instance field lies after the one registered before it.
bool InOffsetOrder(const objrt::ClassInfo* k)
{
    int32_t last = -1;
    for (const objrt::FieldInfo* f : k->fields)
    {
        if (f->IsStatic())
            continue;
        if (f->offset <= last)
            return false;
        last = f->offset;
    }
    return true;
}

std::string TypeOf(const objrt::ClassInfo* k, const char* field)
{
    for (const objrt::FieldInfo* f : k->fields)
        if (f->name == field)
            return f->type.klass ? f->type.klass->FullName() : "";
    return "";
}

const std::vector<std::string> kSettings = {
    "restrictWithinPanel", "disableDragIfFits", "dragEffect",        "smoothDragStart",
    "scale",               "scrollWheelFactor", "momentumAmount",    "relativePositionOnReset",
    "repositionClipping",  "horizontalScrollBar", "verticalScrollBar", "showScrollBars"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SerializedFieldsTest, EachPanelAndRingListStoresItsOwnFieldsInItsOwnOrder)
{
    struct Case
    {
        const objrt::ClassInfo* klass;
        std::vector<std::string> stored;
        const char* dragEffect;  // the class of its dragEffect field, or none
    };
    const std::vector<std::string> ring = {"m_listItemTemplate", "m_panel",   "m_listType", "m_size",
                                           "m_createdItemCnt",   "m_dataCount", "m_loop"};
    const Case cases[] = {
        {game::MXDraggablePanel::StaticClass(), Join({"m_centerOnChild"}, kSettings), "MXDraggablePanel+DragEffect"},
        {game::DraggablePanel::StaticClass(), kSettings, "DraggablePanel+DragEffect"},
        {game::DialDraggablePanel::StaticClass(), Join(kSettings, {"scrollIndicator"}), "DialDraggablePanel+DragEffect"},
        {game::UIDraggablePanel::StaticClass(), kSettings, "UIDraggablePanel+DragEffect"},
        {game::BaseUIList::StaticClass(), ring, nullptr},
        {game::BaseDynamicSizeList::StaticClass(), ring, nullptr},
        {game::BaseUIListItem::StaticClass(), {"m_List", "m_dataIndex"}, nullptr},
        {game::BaseDynamicSizeListItem::StaticClass(), {"m_List", "m_dataIndex"}, nullptr},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.klass, nullptr);
        SCOPED_TRACE(c.klass->name);
        EXPECT_EQ(StoredFields(c.klass), c.stored);
        EXPECT_TRUE(InOffsetOrder(c.klass));
        if (c.dragEffect)
        {
            EXPECT_EQ(TypeOf(c.klass, "dragEffect"), c.dragEffect);
            EXPECT_EQ(TypeOf(c.klass, "showScrollBars"),
                      std::string(c.dragEffect).replace(std::string(c.dragEffect).find("DragEffect"), 10,
                                                        "ShowCondition"));
        }
    }
    // The ring lists' panels are their own drag panels.
    EXPECT_EQ(TypeOf(game::BaseUIList::StaticClass(), "m_panel"), "MXDraggablePanel");
    EXPECT_EQ(TypeOf(game::BaseDynamicSizeList::StaticClass(), "m_panel"), "DraggablePanel");
}
}
