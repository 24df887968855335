// The generic list handler over entries of a test class: the objects it creates for the
// visible rows, the rows its items jump to (within the entries, wrapping in a loop,
// columns mirrored for a horizontal list, a grid's cell past the last entry hidden),
// and the warnings of a grid without columns and of an item without a handler.
#include "game/base/D.h"
#include "game/ui/lists/DynamicListHandler.h"
#include "tests/lists/ListsTestSupport.h"
#include "tests/support/LogCapture.h"
#include "objrt/exceptions.h"

namespace lists_test
{
class Entry : public System::Object
{
    OBJRT_CLASS(Entry, System::Object)

public:
    int32_t value;
    void ctor() { System::Object::ctor(); }
};

// A screen's handler and item over the entries, as the screens derive them.
class EntryListHandler : public game::DynamicListHandlerImpl
{
    OBJRT_CLASS(EntryListHandler, game::DynamicListHandlerImpl)

public:
    void ctor() { game::DynamicListHandlerImpl::ctor(); }
};

class EntryListItem : public game::DynamicListItemImpl
{
    OBJRT_CLASS(EntryListItem, game::DynamicListItemImpl)

public:
    void ctor() { game::DynamicListItemImpl::ctor(); }
};

// Two more entry types, each with a screen's handler and item derived from the
// generic instances over it (their managed parents are DynamicListHandler`1[T] and
// DynamicListItem`1[T]).
class OtherEntry : public System::Object
{
    OBJRT_CLASS(OtherEntry, System::Object)

public:
    void ctor() { System::Object::ctor(); }
};

class TypedHandlerA : public game::DynamicListHandlerImpl
{
    OBJRT_CLASS(TypedHandlerA, game::DynamicListHandlerImpl)

public:
    void ctor() { game::DynamicListHandlerImpl::ctor(); }
};

class TypedItemA : public game::DynamicListItemImpl
{
    OBJRT_CLASS(TypedItemA, game::DynamicListItemImpl)

public:
    void ctor() { game::DynamicListItemImpl::ctor(); }
};

class TypedHandlerB : public game::DynamicListHandlerImpl
{
    OBJRT_CLASS(TypedHandlerB, game::DynamicListHandlerImpl)

public:
    void ctor() { game::DynamicListHandlerImpl::ctor(); }
};

class TypedItemB : public game::DynamicListItemImpl
{
    OBJRT_CLASS(TypedItemB, game::DynamicListItemImpl)

public:
    void ctor() { game::DynamicListItemImpl::ctor(); }
};
}

using namespace objrt::attrs;

OBJRT_REGISTER(lists_test::Entry, "ListsTests", "Entry")
{
    c.Field("value", &lists_test::Entry::value, Public);
    c.Ctor(&lists_test::Entry::ctor);
}

OBJRT_REGISTER(lists_test::EntryListHandler, "ListsTests", "EntryListHandler")
{
    c.Ctor(&lists_test::EntryListHandler::ctor);
}

OBJRT_REGISTER(lists_test::EntryListItem, "ListsTests", "EntryListItem")
{
    c.Ctor(&lists_test::EntryListItem::ctor);
}

OBJRT_REGISTER(lists_test::OtherEntry, "ListsTests", "OtherEntry")
{
    c.Ctor(&lists_test::OtherEntry::ctor);
}

OBJRT_REGISTER(lists_test::TypedHandlerA, "ListsTests", "TypedHandlerA")
{
    c.Class()->parent = game::DynamicListHandler<lists_test::Entry>::StaticClass();
    c.Ctor(&lists_test::TypedHandlerA::ctor);
}

OBJRT_REGISTER(lists_test::TypedItemA, "ListsTests", "TypedItemA")
{
    c.Class()->parent = game::DynamicListItem<lists_test::Entry>::StaticClass();
    c.Ctor(&lists_test::TypedItemA::ctor);
}

OBJRT_REGISTER(lists_test::TypedHandlerB, "ListsTests", "TypedHandlerB")
{
    c.Class()->parent = game::DynamicListHandler<lists_test::OtherEntry>::StaticClass();
    c.Ctor(&lists_test::TypedHandlerB::ctor);
}

OBJRT_REGISTER(lists_test::TypedItemB, "ListsTests", "TypedItemB")
{
    c.Class()->parent = game::DynamicListItem<lists_test::OtherEntry>::StaticClass();
    c.Ctor(&lists_test::TypedItemB::ctor);
}

namespace
{
using namespace lists_test;
using game::DynamicListHandler;
using game::DynamicListItem;
using game::DynamicListItemImpl;
using game::ListType;
using Entries = System::Collections::Generic::List<Ref<Entry>>;

class DynamicListHandlerTest : public ListsTest
{
protected:
    // `count` entries 0, 1, ...; cells of 100; `columns` a row, `visible` rows.
    void Build(int count, int visible, int columns = 1, bool loop = false, ListType type = ListType::Vertical)
    {
        BuildPanel();
        ::GameObject* cell = Template(100, 100);
        NewObject("Face", cell);
        Add<EntryListItem>(cell);
        Script(cell)->SetActive(false);
        m_Handler = Ref<DynamicListHandler<Entry>>::FromRaw(Add<EntryListHandler>(m_PanelObject).Raw());
        game::DynamicListHandlerImpl* h = m_Handler->Object();
        h->m_listItemTemplate = Script(cell);
        h->m_gap = 100;
        h->m_visibleRowCol = visible;
        h->m_maxCol = columns;
        Ref<Entries> entries = objrt::New<Entries>();
        for (int i = 0; i < count; ++i)
        {
            Ref<Entry> e = objrt::New<Entry>();
            e->value = i;
            entries->Add(e);
        }
        m_Handler->LocalCreateList(entries, loop, type);
        m_Handler->Init();
    }
    DynamicListItemImpl* ItemRaw(const char* name) { return Child(name)->GetComponent<EntryListItem>().Get(); }
    int ObjectValue(const char* name)
    {
        Ref<System::Object> o = ItemRaw(name)->m_object;
        return o ? o.Cast<Entry>()->value : -1;
    }
    Ref<DynamicListHandler<Entry>> m_Handler;
};

TEST_F(DynamicListHandlerTest, TwentyEntriesWithFourVisibleRowsMakeFiveObjects)
{
    Build(20, 4);
    EXPECT_EQ(m_Handler->Object()->m_objcount, 5);
    EXPECT_TRUE(Child("4"));
    EXPECT_FALSE(Child("5"));
    EXPECT_FALSE(ItemRaw("0")->m_disable);
    EXPECT_EQ(m_Handler->Entry(7)->value, 7);
    // A second call without clearing appends: the entries double.
    Ref<Entries> more = objrt::New<Entries>();
    more->Add(objrt::New<Entry>());
    m_Handler->LocalCreateList(more, false, ListType::Vertical);
    EXPECT_EQ(m_Handler->Object()->get_ObjectList()->get_Count(), 21);
}

TEST_F(DynamicListHandlerTest, ThreeEntriesEachWithItsObjectNeverRecycle)
{
    Build(3, 4);
    EXPECT_EQ(m_Handler->Object()->m_objcount, 3);
    for (const char* name : {"0", "1", "2"})
        EXPECT_TRUE(ItemRaw(name)->m_disable) << name;
}

TEST_F(DynamicListHandlerTest, ARowRisingPastTheFirstRowsPlaceJumpsDownTheBlockWithinTheEntries)
{
    Build(20, 4);
    Frame();
    DynamicListItemImpl* item = ItemRaw("3");
    EXPECT_EQ(item->m_totalRealRowCol, 5);
    // Row "3" risen more than a cell above row 0's place: down by 5 rows, entry 8.
    PanelScript()->get_transform()->set_localPosition(Vector3(0, 250 + 300 + 101, 0));
    Frame();
    EXPECT_EQ(item->m_currentIndex, 8);
    EXPECT_EQ(ObjectValue("3"), 8);
    EXPECT_EQ(Child("3")->get_transform()->get_localPosition().y, -800.0f);
    // A row showing 17 stays: 17 + 5 rows would pass the 20 entries.
    item->m_currentRow = 17;
    Child("3")->get_transform()->set_localPosition(Vector3(0, -300, 0));
    Frame();
    EXPECT_EQ(item->m_currentRow, 17);
    EXPECT_EQ(Child("3")->get_transform()->get_localPosition().y, -300.0f);
}

TEST_F(DynamicListHandlerTest, LoopingRowsWrapForwardsAndKeepTheirRowBackwardsPastZero)
{
    Build(10, 4, 1, true);
    Frame();
    DynamicListItemImpl* item = ItemRaw("3");
    item->m_currentRow = 8;
    PanelScript()->get_transform()->set_localPosition(Vector3(0, 250 + 300 + 101, 0));
    Frame();
    EXPECT_EQ(item->m_currentRow, 3);
    PanelScript()->get_transform()->set_localPosition(Vector3(0, 250, 0));
    Child("3")->get_transform()->set_localPosition(Vector3(0, -300, 0));
    item->m_currentRow = 2;
    PanelScript()->get_transform()->set_localPosition(Vector3(0, 250 - 200, 0));
    Frame();
    EXPECT_EQ(item->m_currentRow, 2) << "2 − 5 is below 0: kept";
    EXPECT_EQ(Child("3")->get_transform()->get_localPosition().y, 200.0f);
}

TEST_F(DynamicListHandlerTest, AGridCellPastTheLastEntryIsHiddenAndGivenNoEntry)
{
    // 8 entries in rows of 3, one row visible: 6 objects in 2 rows. Risen past the
    // first row's place, row 0 jumps to row 2: "0" takes cell 6, "2" cell 8, past the
    // last entry.
    Build(8, 1, 3);
    Frame();
    DynamicListItemImpl* last = ItemRaw("2");
    PanelScript()->get_transform()->set_localPosition(Vector3(0, 250 + 101, 0));
    Frame();
    EXPECT_EQ(last->m_currentRow, 2);
    EXPECT_EQ(last->m_currentIndex, -1) << "no index";
    EXPECT_EQ(ObjectValue("2"), -1) << "no entry";
    EXPECT_FALSE(Child("2")->get_transform()->GetChild(0)->get_gameObject()->get_activeSelf());
    EXPECT_EQ(ObjectValue("0"), 6) << "cell 6 exists";
}

TEST_F(DynamicListHandlerTest, HorizontalListsMirrorTheRuleOnX)
{
    Build(20, 4, 1, false, ListType::Horizontal);
    Frame();
    DynamicListItemImpl* item = ItemRaw("0");
    // Column "0" moved more than a cell left of its place: right by the 5 objects.
    PanelScript()->get_transform()->set_localPosition(Vector3(-101, 250, 0));
    Frame();
    EXPECT_EQ(item->m_currentCol, 5);
    EXPECT_EQ(ObjectValue("0"), 5);
    EXPECT_EQ(Child("0")->get_transform()->get_localPosition().x, 500.0f);
}

TEST_F(DynamicListHandlerTest, WarningsForAGridWithoutColumnsAndAnItemWithoutAHandler)
{
    Build(4, 4);
    // The game's logger echoes once the boot scene enables it (the statics are reset
    // after every test).
    ::D::S().s_enabled = true;
    vanta::test::LogCapture capture;
    ItemRaw("0")->InitItem(Vector3(0, 0, 0), 2, 4, 4, 0, 100, ListType::Vertical, false);
    EXPECT_NE(capture.ConsoleText().find("Max Row or Column should not be less than 1"), std::string::npos);
    EXPECT_EQ(ItemRaw("0")->m_currentRow, 0) << "the counters are left as they were";
    Frame(2);
    ::GameObject* lone = NewObject("Lone");
    Add<EntryListItem>(lone);
    EXPECT_NE(capture.ConsoleText().find("DynamicListHandler is missing"), std::string::npos);
}

// The dictionary form takes the values in the dictionary's order and builds the same way.
// The coroutine forms of the recycling rule, against the panel's clipping window.
class DynamicListWindowTest : public DynamicListHandlerTest
{
};

TEST_F(DynamicListWindowTest, ARowPastTheWindowByHalfACellJumpsTheBlockEachEndOfFrame)
{
    // The window is centred on the panel's first place (clip y -250 + 250) with a
    // half height of 300: a row's place above 300 + 50 jumps down the 5 rows.
    Build(20, 4);
    Frame();
    DynamicListItemImpl* item = ItemRaw("0");
    Ref<objrt::CoroEnumerator> steps = item->Vertical().Enumerator();
    ASSERT_TRUE(steps->MoveNext());
    EXPECT_EQ(item->m_currentRow, 0);
    PanelScript()->get_transform()->set_localPosition(Vector3(0, 350, 0));
    ASSERT_TRUE(steps->MoveNext());
    EXPECT_EQ(item->m_currentRow, 0) << "exactly on the bound";
    PanelScript()->get_transform()->set_localPosition(Vector3(0, 351, 0));
    ASSERT_TRUE(steps->MoveNext());
    EXPECT_EQ(item->m_currentRow, 5);
    EXPECT_EQ(ObjectValue("0"), 5);
    EXPECT_EQ(Child("0")->get_transform()->get_localPosition().y, -500.0f);
    EXPECT_THROW(steps->Reset(), objrt::Thrown<System::NotSupportedException>);

    // Along x the window is 300 wide: a column's place left of -150 - 50 moves
    // right by the 5 objects.
    Build(20, 4, 1, false, ListType::Horizontal);
    Frame();
    item = ItemRaw("0");
    steps = item->Horizontal().Enumerator();
    ASSERT_TRUE(steps->MoveNext());
    PanelScript()->get_transform()->set_localPosition(Vector3(-201, 250, 0));
    ASSERT_TRUE(steps->MoveNext());
    EXPECT_EQ(item->m_currentCol, 5);
    EXPECT_EQ(ObjectValue("0"), 5);
    EXPECT_EQ(Child("0")->get_transform()->get_localPosition().x, 500.0f);
}

class DynamicListFromValuesTest : public DynamicListHandlerTest
{
};

TEST_F(DynamicListFromValuesTest, ADictionarysValuesAreAppendedInItsOrder)
{
    Build(2, 4);
    using Values = System::Collections::Generic::Dictionary<Ref<System::String>, Ref<Entry>>;
    Ref<Values> values = objrt::New<Values>();
    for (const auto& [key, value] : {std::pair{"z", 30}, std::pair{"a", 10}, std::pair{"m", 20}})
    {
        Ref<Entry> e = objrt::New<Entry>();
        e->value = value;
        values->set_Item(System::String::NewUtf8(key), e);
    }
    m_Handler->LocalCreateList(values, false, ListType::Vertical);
    ASSERT_EQ(m_Handler->Object()->get_ObjectList()->get_Count(), 5);
    const int expected[] = {0, 1, 30, 10, 20};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_Handler->Entry(i)->value, expected[i]) << i;
    // Five entries, four visible rows: five objects.
    EXPECT_EQ(m_Handler->Object()->m_objcount, 5);
}
// Lists over two entry types side by side: a vertical move of one type's item
// refreshes the bounds of that type's handlers only.
class DynamicListEntryTypesTest : public DynamicListHandlerTest
{
protected:
    template <class Handler, class Item, class E>
    Ref<game::DynamicListHandlerImpl> BuildTyped(Vector3 at, int count)
    {
        BuildPanel(at);
        ::GameObject* cell = Template(100, 100);
        NewObject("Face", cell);
        Add<Item>(cell);
        Script(cell)->SetActive(false);
        Ref<game::DynamicListHandlerImpl> h = Add<Handler>(m_PanelObject);
        h->m_listItemTemplate = Script(cell);
        h->m_gap = 100;
        h->m_visibleRowCol = 4;
        h->m_maxCol = 1;
        auto entries = objrt::New<System::Collections::Generic::List<Ref<E>>>();
        for (int i = 0; i < count; ++i)
            entries->Add(objrt::New<E>());
        auto view = Ref<DynamicListHandler<E>>::FromRaw(h.Raw());
        view->LocalCreateList(entries, false, ListType::Vertical);
        view->Init();
        return h;
    }
};

TEST_F(DynamicListEntryTypesTest, AVerticalMoveRefreshesOnlyItsEntryTypesHandlers)
{
    Ref<game::DynamicListHandlerImpl> b = BuildTyped<TypedHandlerB, TypedItemB, OtherEntry>(Vector3(400, 250, 0), 20);
    ::GameObject* panelB = m_PanelObject;
    Ref<game::DynamicListHandlerImpl> a = BuildTyped<TypedHandlerA, TypedItemA, Entry>(Vector3(0, 250, 0), 20);
    Frame();
    EXPECT_EQ(DynamicListItemImpl::EntryTypeOf(TypedItemA::StaticClass()), Entry::StaticClass());
    EXPECT_EQ(DynamicListItemImpl::EntryTypeOf(EntryListItem::StaticClass()), nullptr);
    EXPECT_FALSE(DynamicListItemImpl::S().ComputeNewBounds) << "the erased statics stay unsubscribed";
    DynamicListItemImpl* itemA = Child("3")->GetComponent<TypedItemA>().Get();
    ASSERT_TRUE(itemA);
    ASSERT_TRUE(itemA->m_dynamicListHandler) << "the item finds its entry type's handler";
    EXPECT_EQ(itemA->m_dynamicListHandler.Get(), a.Get());

    const game::DynamicList::Bounds stale(Vector3(-7, -7, 0), Vector3(1, 1, 0));
    a->m_bound = stale;
    b->m_bound = stale;
    PanelScript()->get_transform()->set_localPosition(Vector3(0, 250 + 300 + 101, 0));
    Frame();
    EXPECT_EQ(itemA->m_currentIndex, 8) << "the item moved";
    EXPECT_FALSE(a->m_bound == stale) << "its own handler refreshed";
    EXPECT_TRUE(b->m_bound == stale) << "the other entry type's handler left alone";

    // And the other way round.
    a->m_bound = stale;
    Script(panelB)->get_transform()->set_localPosition(Vector3(400, 250 + 300 + 101, 0));
    Frame();
    EXPECT_FALSE(b->m_bound == stale);
    EXPECT_TRUE(a->m_bound == stale);

    // A disabled handler leaves its entry type's statics.
    ASSERT_TRUE(DynamicListItemImpl::ComputeNewBoundsFor(Entry::StaticClass()));
    a->set_enabled(false);
    EXPECT_FALSE(DynamicListItemImpl::ComputeNewBoundsFor(Entry::StaticClass()));
    EXPECT_TRUE(DynamicListItemImpl::ComputeNewBoundsFor(OtherEntry::StaticClass()));
}
}

namespace lists_test
{
// Scripts reach the handler's operations on its registered class: the list form of
// LocalCreateList, OnEnable, OnDisable, Init and InitItemData virtual in that order, the
// dictionary form of LocalCreateList beside them and not virtual.
TEST(DynamicListHandlerRegistrationTest, TheHandlersOperationsAreOnItsRegisteredClassInSlotOrder)
{
    const objrt::ClassInfo* handler = game::DynamicListHandlerImpl::StaticClass();
    std::vector<std::string> virtuals;
    int lists = 0;
    for (const objrt::MethodInfo* m : handler->methods)
    {
        if (m->IsVirtual())
            virtuals.push_back(m->name + "/" + std::to_string(m->params.size()));
        if (m->name != "LocalCreateList")
            continue;
        ++lists;
        ASSERT_EQ(m->params.size(), 3u);
        const bool dictionary = m->params[0].type.klass == objrt::ClassOf<System::Collections::IDictionary>();
        EXPECT_EQ(m->IsVirtual(), !dictionary) << "the list form is virtual, the dictionary form is not";
    }
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(virtuals, (std::vector<std::string>{"OnEnable/0", "OnDisable/0", "Init/0", "LocalCreateList/3",
                                                  "InitItemData/3"}));
}
}
