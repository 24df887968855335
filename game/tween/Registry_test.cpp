// The registry of argument tables: what a launch drops and what a disposal
// removes, whatever changed the list or its tables in between.
#include "game/tween/TweenTestSupport.h"

#include "objrt/box.h"
#include "objrt/exceptions.h"

#include <functional>
#include <vector>

namespace tween_test
{
namespace
{
using System::Collections::ArrayList;
using System::Collections::Hashtable;

class RegistryTest : public TweenFixture
{
protected:
    // A long move, so that nothing ends by itself.
    static Ref<Hashtable> Launch(const Ref<VE::GameObject>& go, const char* id = nullptr)
    {
        Ref<Hashtable> args = HashTween::HashOf("x", 1, "time", 100);
        if (id != nullptr)
            args->set_Item(Str("id"), Str(id));
        HashTween::MoveTo(go, args);
        return Entry(0);
    }
    static Ref<Hashtable> TableOf(Ref<System::Object> target)
    {
        Ref<Hashtable> table = objrt::New<Hashtable>();
        table->set_Item(Str("target"), target);
        table->set_Item(Str("id"), Str("by hand"));
        return table;
    }
    static std::vector<System::Object*> Tables()
    {
        std::vector<System::Object*> tables;
        for (int32_t i = 0; i < Registry()->get_Count(); ++i)
            tables.push_back(Registry()->get_Item(i).Raw());
        return tables;
    }
    static Ref<VE::GameObject> Destroyed()
    {
        Ref<VE::GameObject> gone = Make("gone");
        VE::Object::DestroyImmediate(gone);
        return gone;
    }
};

TEST_F(RegistryTest, TheSweepFollowsEveryChangeOfTheListAndItsTables)
{
    // Three live tweens whose tables the last launch's sweep has read; then a
    // change, then the launch whose sweep must see it.
    using Tables_ = std::vector<System::Object*>;
    struct Case
    {
        const char* name;
        // Makes the change; returns the tables the next sweep leaves, in order.
        std::function<Tables_(Ref<VE::GameObject> victim, Ref<Hashtable> victimTable, Tables_ before)> change;
    };
    auto without = [](Tables_ tables, System::Object* table) {
        std::erase(tables, table);
        return tables;
    };
    const Case cases[] = {
        {"the victim's object destroyed",
         [&](Ref<VE::GameObject> victim, Ref<Hashtable> table, Tables_ before) {
             VE::Object::DestroyImmediate(victim);
             return without(before, table.Raw());
         }},
        {"its target set to a destroyed object",
         [&](Ref<VE::GameObject>, Ref<Hashtable> table, Tables_ before) {
             table->set_Item(Str("target"), Destroyed());
             return without(before, table.Raw());
         }},
        {"its target set to a string",
         [&](Ref<VE::GameObject>, Ref<Hashtable> table, Tables_ before) {
             table->set_Item(Str("target"), Str("victim"));
             return without(before, table.Raw());
         }},
        {"its target removed",
         [&](Ref<VE::GameObject>, Ref<Hashtable> table, Tables_ before) {
             table->Remove(Str("target"));
             return without(before, table.Raw());
         }},
        {"its target set to another live object, its own destroyed",
         [&](Ref<VE::GameObject> victim, Ref<Hashtable> table, Tables_ before) {
             table->set_Item(Str("target"), Make("elsewhere"));
             VE::Object::DestroyImmediate(victim);
             return before;
         }},
        {"its entry replaced by a table of a destroyed object",
         [&](Ref<VE::GameObject>, Ref<Hashtable> table, Tables_ before) {
             Registry()->set_Item(2, TableOf(Destroyed()));
             return without(before, table.Raw());
         }},
        {"a table of a destroyed object inserted",
         [&](Ref<VE::GameObject>, Ref<Hashtable>, Tables_ before) {
             Registry()->Insert(1, TableOf(Destroyed()));
             return before;
         }},
        {"a null entry added",
         [&](Ref<VE::GameObject>, Ref<Hashtable>, Tables_ before) {
             Registry()->Add(nullptr);
             return before;
         }},
        {"the list emptied",
         [&](Ref<VE::GameObject>, Ref<Hashtable>, Tables_) {
             Registry()->Clear();
             return Tables_{};
         }},
        {"the list replaced",
         [&](Ref<VE::GameObject>, Ref<Hashtable> table, Tables_) {
             Ref<ArrayList> other = objrt::New<ArrayList>();
             other->Add(TableOf(Destroyed()));
             other->Add(table);
             other->Add(TableOf(Destroyed()));
             HashTween::S().tweens = other;
             return Tables_{table.Raw()};
         }},
    };
    for (const Case& c : cases)
    {
        HashTween::S().tweens = objrt::New<ArrayList>();
        Ref<VE::GameObject> victim = Make("victim");
        Launch(Make("kept"));
        Ref<Hashtable> victimTable = Launch(victim);
        Launch(Make("reader"));
        Launch(Make("another"));
        // A change of the list by hand, then a sweep that reads every entry again.
        Registry()->RemoveAt(0);
        Launch(Make("read again"));
        ASSERT_EQ(Registry()->get_Count(), 4) << c.name;
        ASSERT_EQ(Tables()[2], victimTable.Raw()) << c.name;

        Tables_ expected = c.change(victim, victimTable, Tables());
        Ref<Hashtable> next = Launch(Make("next"));
        expected.insert(expected.begin(), next.Raw());
        EXPECT_EQ(Tables(), expected) << c.name;
        // The launch after it drops nothing more.
        Ref<Hashtable> last = Launch(Make("last"));
        expected.insert(expected.begin(), last.Raw());
        EXPECT_EQ(Tables(), expected) << c.name;
    }
}

TEST_F(RegistryTest, DisposalRemovesTheFirstTableOfItsIdAsItIsNow)
{
    Ref<VE::GameObject> a = Make("a"), b = Make("b"), c = Make("c"), d = Make("d");
    Ref<Hashtable> tableA = Launch(a, "twin");
    Ref<Hashtable> tableB = Launch(b, "twin");
    Launch(c, "c");
    Ref<Hashtable> tableD = Launch(d, "d");
    Frames(1);
    HashTween::Stop(c);
    EXPECT_EQ(Tables(), (std::vector<System::Object*>{tableD.Raw(), tableB.Raw(), tableA.Raw()}));
    // Two tables of one id: either tween's disposal takes the newest.
    HashTween::Stop(a);
    EXPECT_EQ(Tables(), (std::vector<System::Object*>{tableD.Raw(), tableA.Raw()}));
    // An id changed after it was read is compared as it is now.
    tableD->set_Item(Str("id"), Str("twin"));
    HashTween::Stop(b);
    EXPECT_EQ(Tables(), (std::vector<System::Object*>{tableA.Raw()}));
    // A tween whose id no table holds any more only goes itself.
    HashTween::Stop(d);
    EXPECT_EQ(Tables(), (std::vector<System::Object*>{tableA.Raw()}));
    Frames(1);
    for (const auto& go : {a, b, c, d})
        EXPECT_EQ(TweenCount(go), 0);
    EXPECT_EQ(Registry()->get_Count(), 1);
}

TEST_F(RegistryTest, EntriesThatAreNoTablesFailLaunchesAndDisposalsAsTheyAlwaysDid)
{
    Ref<VE::GameObject> a = Make("a");
    Launch(a);
    Frames(1);

    // The sweep walks from the end: an entry there that is no table stops the launch.
    Registry()->Add(objrt::Box(7));
    EXPECT_THROW(HashTween::MoveTo(Make("b"), HashTween::HashOf("x", 1)), objrt::ManagedException);
    EXPECT_EQ(Registry()->get_Count(), 2);
    Registry()->RemoveAt(1);

    // The disposal walks from the front: no table there, or a null entry, stops it.
    for (Ref<System::Object> entry : {Ref<System::Object>(objrt::Box(7)), Ref<System::Object>(nullptr)})
    {
        Registry()->Insert(0, entry);
        EXPECT_THROW(HashTween::Stop(a), objrt::ManagedException);
        EXPECT_EQ(Registry()->get_Count(), 2);
        Registry()->RemoveAt(0);
    }
    // A table whose id is no string too.
    Ref<Hashtable> odd = TableOf(Make("odd"));
    odd->set_Item(Str("id"), objrt::Box(3));
    Registry()->Insert(0, odd);
    EXPECT_THROW(HashTween::Stop(a), objrt::ManagedException);
    odd->set_Item(Str("id"), Str("odd"));
    HashTween::Stop(a);
    EXPECT_EQ(Tables(), (std::vector<System::Object*>{odd.Raw()}));

    // Afterwards launches and disposals go on as usual.
    Ref<VE::GameObject> c = Make("c");
    Ref<Hashtable> tableC = Launch(c);
    EXPECT_EQ(Tables(), (std::vector<System::Object*>{tableC.Raw(), odd.Raw()}));
    Frames(1);
    HashTween::Stop(c);
    EXPECT_EQ(Tables(), (std::vector<System::Object*>{odd.Raw()}));
}
}
}
