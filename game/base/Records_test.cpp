// Typed reads of dictionaries, the master-data record base and the base player
// record.
#include "game/base/Records.h"
#include "game/base/Json.h"
#include "game/tests/GameTestSupport.h"

#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/reflection.h"

#include <functional>
#include <string>
#include <vector>

namespace game_test
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;

// A record of some table.
class TestRecord : public UlviBase::MBaseObject
{
    OBJRT_CLASS(TestRecord, UlviBase::MBaseObject)

public:
    // The table name is the base's one pure virtual, so this override is enough to make the record
    // instantiable; loading and writing stay the base's own.
    Ref<String> getTableName() override { return String::NewUtf8("test"); }
};
}

// Registered at global scope with the qualified type name, which is why the namespace is closed
// before it and opened again after it.
OBJRT_REGISTER(game_test::TestRecord, "GameTests", "TestRecord") {}

namespace game_test
{
class TestState : public UlviBase::StateObject
{
    OBJRT_CLASS(TestState, UlviBase::StateObject)

public:
    // The file name is the one pure virtual of the state base. RefreshMeta is not overridden, so a
    // reload runs the base version, which sets _ref to null.
    Ref<String> GetFileName() override { return String::NewUtf8("test.sss"); }
};
}

OBJRT_REGISTER(game_test::TestState, "GameTests", "TestState") {}

namespace game_test
{
namespace
{
Ref<String> S(const char* text)
{
    return String::NewUtf8(text);
}

// The keys come back in the dictionary's iteration order, unsorted, so comparing the result with a
// vector checks the order of the entries as well as their presence.
std::vector<std::string> Keys(const Ref<Dict>& dict)
{
    std::vector<std::string> keys;
    for (auto entry : *dict)
        keys.push_back(objrt::ToUtf8(entry.key));
    return keys;
}

// Returns the message of the cast error that `call` raises, or an empty text when it raises
// nothing. Exceptions of unrelated classes are not caught here and reach the test.
std::string CastMessage(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const objrt::Thrown<System::InvalidCastException>& e)
    {
        return objrt::ToUtf8(e.Object()->get_Message());
    }
    return "";
}

class RecordTest : public GameFixture
{
};

// Contrasts the two typed readers: the dictionary wrapper refuses a value boxed as another type,
// while both give the type's default for a name that is not there.
TEST_F(RecordTest, TypedReadsAreStrictCasts)
{
    Ref<Dict> dict = objrt::New<Dict>();
    dict->set_Item(S("i32"), objrt::Box(int32_t{5}));
    // Same number as "i32" but boxed as 64-bit, so a failing read below can only come from the
    // box's type, not from its value.
    dict->set_Item(S("i64"), objrt::Box(int64_t{5}));
    dict->set_Item(S("text"), S("t"));
    dict->set_Item(S("null"), nullptr);
    dict->set_Item(S("ints"), objrt::Array<int32_t>::New(2));
    dict->set_Item(S("objects"), objrt::Array<Ref<System::Object>>::New(2));
    Ref<UlviBase::DictionaryExtended> d = objrt::New<UlviBase::DictionaryExtended>(dict);
    EXPECT_EQ(d->Get<int32_t>("i32"), 5);
    EXPECT_EQ(CastMessage([&] { d->Get<int32_t>("i64"); }),
              "i64: trying to cast <size=11><b>System.Int64 into System.Int32 </b></size>");
    // The value 5 would fit a byte. StrictCast compares the class of the box and never looks at
    // the number, so there is no narrowing.
    EXPECT_EQ(CastMessage([&] { d->Get<uint8_t>("i32"); }),
              "i32: trying to cast <size=11><b>System.Int32 into System.Byte </b></size>");
    EXPECT_EQ(CastMessage([&] { d->Get<Ref<String>>("i32"); }),
              "i32: trying to cast <size=11><b>System.Int32 into System.String </b></size>");
    // A reference type is tested with Is, which accepts derived classes; a boxed integer is an
    // Object, so it is returned still boxed.
    EXPECT_TRUE(d->Get<Ref<System::Object>>("i64"));
    // The lookup fails and Get returns T{} before any cast is tried.
    EXPECT_EQ(d->Get<int32_t>("missing"), 0);
    // Here the lookup succeeds but finds null, and StrictCast turns null into the default before
    // it would read the value's class.
    EXPECT_FALSE(d->Get<objrt::Bool>("null"));
    EXPECT_FALSE(d->Get<Ref<String>>("missing"));
    EXPECT_TRUE(d->Get<Ref<objrt::Array<int32_t>>>("ints"));
    // An array of objects is not an array of integers, even though both of its elements are still
    // null. Only the presence of an error is checked, not its wording.
    EXPECT_NE(CastMessage([&] { d->Get<Ref<objrt::Array<int32_t>>>("objects"); }), "");
    // A wrapper around no dictionary never fails.
    Ref<UlviBase::DictionaryExtended> none = objrt::New<UlviBase::DictionaryExtended>(nullptr);
    // The same key raises a cast error as an Int32 in the filled dictionary above; without a
    // dictionary Get returns before looking anything up.
    EXPECT_EQ(none->Get<int32_t>("i64"), 0);
    EXPECT_FALSE(none->Get<Ref<String>>("text"));

    Ref<UlviBase::SerializationInfo> store = objrt::New<UlviBase::SerializationInfo>();
    store->AddValue(S("n"), objrt::Box(int32_t{3}));
    Ref<UlviBase::SerializationInfoExtended> info = objrt::New<UlviBase::SerializationInfoExtended>(store);
    EXPECT_EQ(info->Get<int32_t>(S("n")), 3);
    // The store raises KeyNotFoundException for this name, and Get catches exactly that exception
    // to return the default.
    EXPECT_EQ(info->Get<int32_t>(S("missing")), 0);
    EXPECT_FALSE(info->Get<Ref<String>>(S("missing")));
}

TEST_F(RecordTest, AssetTablesKeepTextsAndSkipNullEntries)
{
    Ref<Dict> inner = objrt::New<Dict>();
    // Stored as a number although the asset table holds texts: loading keeps it as "2", and the
    // version lookup below turns that text back into 2.
    inner->set_Item(S("hd"), objrt::Box(int32_t{2}));
    Ref<Dict> assets = objrt::New<Dict>();
    // A kind whose value is null must be dropped while loading. It stands before "icon" to show
    // that the entries after it are still read.
    assets->set_Item(S("none"), nullptr);
    assets->set_Item(S("icon"), inner);
    Ref<Dict> dict = objrt::New<Dict>();
    // The id is boxed as 64-bit while the field is uint32_t. It loads because the id is converted;
    // a strict cast would refuse it.
    dict->set_Item(S("_id"), objrt::Box(int64_t{12}));
    dict->set_Item(S("_assets"), assets);
    Ref<TestRecord> record = objrt::New<TestRecord>();
    record->FromDict(objrt::New<UlviBase::DictionaryExtended>(dict));
    EXPECT_EQ(record->get_ID(), 12u);
    EXPECT_EQ(record->_assets->get_Count(), 1);
    EXPECT_EQ(objrt::ToUtf8(record->GetAssetNameForKey(S("icon"), S("hd"))), "2");
    EXPECT_EQ(record->GetAssetVersionForKey(S("icon"), S("hd")), 2);
    // First a known kind without this device key, then an unknown kind: both steps of the lookup
    // fall back to version 0 instead of raising.
    EXPECT_EQ(record->GetAssetVersionForKey(S("icon"), S("sd")), 0);
    EXPECT_EQ(record->GetAssetVersionForKey(S("sound"), S("hd")), 0);
    EXPECT_EQ(Keys(record->ToDict()), (std::vector<std::string>{"_id", "_assets"}));
    // A record that never loaded assets has a null table, and ToDict leaves the "_assets" key out
    // rather than writing a null.
    EXPECT_EQ(Keys(objrt::New<TestRecord>()->ToDict()), std::vector<std::string>{"_id"});
    EXPECT_EQ(objrt::New<TestRecord>()->GetAssetVersionForKey(S("icon"), S("hd")), 0);
}

// Key names and their order are both fixed here, so adding, renaming or moving an entry of ToDict
// fails this test.
TEST_F(RecordTest, PlayerToDictHasItsThirtyKeysInOrder)
{
    Ref<UlviBase::Player> player = objrt::New<UlviBase::Player>();
    Ref<Dict> dict = player->ToDict();
    EXPECT_EQ(Keys(dict), (std::vector<std::string>{"gui", "nm", "at", "tc", "exp", "mexp", "lvl", "pc", "sc", "imi",
                                                    "mi", "uicc", "uicp", "iicp", "fcc", "fcp", "tcc", "llt", "plt",
                                                    "cld", "res", "gs", "dlc", "ult", "uluid", "social_type",
                                                    "social_id", "server_id", "seq_spending_transaction",
                                                    "vip_rank"}));
    // Unset references are still written, as null entries. get_Item raises for an absent key, so
    // reaching the check proves that the key is there.
    for (const char* key : {"gui", "nm", "ult", "uluid", "social_id", "server_id", "res"})
        EXPECT_FALSE(dict->get_Item(S(key))) << key;

    // An empty dictionary leaves the defaults and the resources as they were.
    player->friend_capacity_cap = 9;
    player->FromDict(objrt::New<UlviBase::DictionaryExtended>(objrt::New<Dict>()));
    // The 9 set above is gone: a missing "fcc" reads as 0 and is assigned, so loading replaces
    // this field and does not merge into it.
    EXPECT_EQ(player->friend_capacity_cap, 0);
    EXPECT_FALSE(player->resources);
    EXPECT_FALSE(player->name);
}

TEST_F(RecordTest, PlayerFromDictConvertsOnlyWhereItReadsObjects)
{
    Ref<Dict> dict = objrt::New<Dict>();
    // A 64-bit box for the uint32_t max_id, accepted because "mi" is converted. "exp" below gets
    // the same kind of box and fails, because it is read with a strict cast.
    dict->set_Item(S("mi"), objrt::Box(int64_t{7}));
    dict->set_Item(S("nm"), S("hero"));
    Ref<UlviBase::Player> player = objrt::New<UlviBase::Player>(dict);
    EXPECT_EQ(player->max_id, 7u);
    EXPECT_EQ(objrt::ToUtf8(player->name), "hero");
    // The dictionary is reused with one more entry, so the second construction differs from the
    // first, successful one only by "exp".
    dict->set_Item(S("exp"), objrt::Box(int64_t{7}));
    EXPECT_EQ(CastMessage([&] { objrt::New<UlviBase::Player>(dict); }),
              "exp: trying to cast <size=11><b>System.Int64 into System.Int32 </b></size>");

    // The resources are read back as a new table with converted values.
    Ref<Dict> res = objrt::New<Dict>();
    // Four below the cap of 999999999, so adding 10 further down must be clamped. The two
    // resources use different box types to show that each value is converted on its own.
    res->set_Item(S("wood"), objrt::Box(int64_t{999999995}));
    res->set_Item(S("stone"), objrt::Box(int32_t{4}));
    Ref<Dict> stored = objrt::New<Dict>();
    stored->set_Item(S("res"), res);
    player = objrt::New<UlviBase::Player>(stored);
    EXPECT_EQ(player->GetResource(S("wood")), 999999995u);
    player->is_dirty = true;
    // An unknown resource is refused, not created, and the dirty flag keeps its value even though
    // `mark` is false.
    EXPECT_FALSE(player->AddResource(S("gold"), 10, false));
    EXPECT_TRUE(player->is_dirty);
    EXPECT_TRUE(player->AddResource(S("wood"), 10, false));
    // 999999995 + 10 would be 1000000005; the entry stops at kResourceCap, and the call still
    // reports success.
    EXPECT_EQ(player->GetResource(S("wood")), 999999999u);
    // On success `mark` is assigned to the dirty flag, so passing false clears a flag that was
    // true before.
    EXPECT_FALSE(player->is_dirty);
    // A deduction larger than the stock is refused whole: the 4 units are still there for the next
    // call, which takes exactly all of them and leaves 0.
    EXPECT_FALSE(player->DeductResource(S("stone"), 5));
    EXPECT_TRUE(player->DeductResource(S("stone"), 4));
    EXPECT_EQ(player->GetResource(S("stone")), 0u);
    // A record whose table was never made answers as for a missing key.
    Ref<UlviBase::Player> fresh = objrt::New<UlviBase::Player>();
    EXPECT_FALSE(fresh->AddResource(S("wood"), 1, true));
    EXPECT_FALSE(fresh->DeductResource(S("wood"), 1));
    EXPECT_EQ(fresh->GetResource(S("wood")), 0u);
}

// Checks that an exception raised deep in a record is raised again with the same class and with
// the key put in front of its message.
TEST_F(RecordTest, ConversionsThatFailNameTheKeyAndKeepTheExceptionClass)
{
    struct Case
    {
        const char* json;
        const char* klass;
        const char* message;
    };
    // The rows cover a negative number for an unsigned field, text that is no number, a list where
    // a number belongs, and values too large. In the "res" row "wood" converts first, and
    // 5000000000 exceeds the UInt32 maximum of 4294967295, so the message names the nested key as
    // "res.stone".
    const Case cases[] = {
        {R"({"mi": -1})", "System.OverflowException", "mi: Value was either too large or too small for a UInt32."},
        {R"({"llt": "soon"})", "System.FormatException", "llt: Input string was not in a correct format."},
        {R"({"seq_spending_transaction": [1]})", "System.InvalidCastException",
         "seq_spending_transaction: Specified cast is not valid."},
        {R"({"res": {"wood": 3, "stone": 5000000000}})", "System.OverflowException",
         "res.stone: Value was either too large or too small for a UInt32."},
        {R"({"_id": 1e30})", "System.OverflowException", "_id: Value was either too large or too small for the type."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        Ref<Dict> dict = UlviBase::Json::Deserialize(std::string_view(c.json)).As<Dict>();
        ASSERT_TRUE(dict);
        // Both stay empty when nothing is raised, so a read that wrongly succeeds fails the
        // comparisons below.
        std::string klass, message;
        try
        {
            // "_id" is the master records' key; the others are the player's.
            if (dict->ContainsKey(S("_id")))
                objrt::New<TestRecord>()->FromDict(objrt::New<UlviBase::DictionaryExtended>(dict));
            else
                objrt::New<UlviBase::Player>()->FromDict(objrt::New<UlviBase::DictionaryExtended>(dict));
        }
        catch (const objrt::ManagedException& e)
        {
            // The rows expect different classes, so the handler takes the common base and compares
            // the class by its full name.
            klass = e.Object()->klass()->FullName();
            message = objrt::ToUtf8(e.Object()->get_Message());
        }
        EXPECT_EQ(klass, c.klass);
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(RecordTest, UniqueIdsCustomDataAndServerAnswers)
{
    Ref<UlviBase::Player> player = objrt::New<UlviBase::Player>();
    player->max_id = 41;
    // max_id holds the last id given out: the counter is raised first and then returned, so 41
    // yields 42.
    EXPECT_EQ(player->get_GetUniqueID(), 42u);
    EXPECT_EQ(player->get_GetUniqueID(), 43u);
    EXPECT_EQ(player->max_id, 43u);

    player->ulviLiveUserID = S("");
    player->ulviLiveToken = S("token");
    Ref<Dict> custom = player->GetCustomData();
    // Name and resources were never set, yet their keys are listed; the token's key comes last.
    EXPECT_EQ(Keys(custom), (std::vector<std::string>{"exp", "level", "primary_currency", "resources", "name",
                                                      "seq_spending_transaction", "ulvi_live_token"}));

    Ref<UlviBase::LoginResponse> login = objrt::New<UlviBase::LoginResponse>();
    login->player_key = S("PK1");
    login->primary_currency = 50;
    login->age = 20;
    // The answer's names differ from the player's: player_key lands in game_user_id and
    // primary_currency in premium_currency. Taking over an answer also marks the player dirty.
    player->processServerResponse(login);
    EXPECT_EQ(objrt::ToUtf8(player->game_user_id), "PK1");
    EXPECT_EQ(player->premium_currency, 50);
    EXPECT_TRUE(player->is_dirty);
    // The social balance is still 0, so taking 1 is refused. After adding 3, taking exactly 3
    // succeeds, since a balance equal to the price is enough.
    EXPECT_FALSE(player->DeductSocialCurrency(1));
    player->AddSocialCurrency(3);
    EXPECT_TRUE(player->DeductSocialCurrency(3));
}


// Only the constructor without arguments subscribes to the reload event. An object built from a
// dictionary is not reached by it and keeps its cached master record.
TEST_F(RecordTest, StateObjectsDropTheirMasterRecordWhenMasterDataIsFetchedAgain)
{
    UlviBase::MetaManager::InformMetaFetched(); // no subscribers: nothing happens
    Ref<TestState> subscribed = objrt::New<TestState>();
    Ref<Dict> dict = objrt::New<Dict>();
    dict->set_Item(S("_id"), objrt::Box(int32_t{3}));
    Ref<TestState> loaded = objrt::New<TestState>(dict);
    EXPECT_EQ(loaded->get_ID(), 3u);
    // Both objects need a cached record before the event fires; otherwise a null afterwards would
    // prove nothing.
    subscribed->_ref = objrt::New<TestRecord>();
    loaded->_ref = objrt::New<TestRecord>();
    UlviBase::MetaManager::InformMetaFetched();
    EXPECT_FALSE(subscribed->_ref);
    EXPECT_TRUE(loaded->_ref);
}

// State objects created one after another join a single handler of the event, but only while that
// handler is still the last one; otherwise the order of subscription would be lost.
TEST_F(RecordTest, StateObjectsMadeInARowShareOneReloadHandlerInTheirOrder)
{
    // A reference to the static field itself, so the assignments below clear the real event. It
    // outlives each test, so subscribers left by earlier ones are dropped first.
    Ref<UlviBase::RefreshMeta>& event = UlviBase::MetaManager::S().OnMetaReFetched;
    event = nullptr;
    // The event does not keep state objects alive, and the Target() results below are used without
    // a null check, so the objects are held through handles.
    std::vector<objrt::Handle<TestState>> early;
    for (int i = 0; i < 100; ++i)
        early.emplace_back(objrt::New<TestState>());
    // One handler for the hundred: a handler each would copy the event's list
    // for every new object.
    ASSERT_TRUE(event);
    EXPECT_EQ(event->GetInvocationList()->Length(), 1);
    // A handler added in between runs after the earlier objects, before the later.
    bool earlyDone = false, lateDone = true;
    // Declared before the lambda, which captures it by reference, and filled only afterwards; the
    // lambda reads it when the event fires. The two flags start opposite to their expected values,
    // so a handler that never ran would fail both checks.
    objrt::Handle<TestState> late;
    objrt::AddHandler(event, objrt::NewDelegate<UlviBase::RefreshMeta>(
                                 [&]
                                 {
                                     // The last of the hundred is the one to look at: if it is
                                     // already cleared when this runs, the shared handler got
                                     // through its whole list first.
                                     earlyDone = !early.back().Target()->_ref;
                                     lateDone = !late.Target()->_ref;
                                 }));
    late = objrt::Handle<TestState>(objrt::New<TestState>());
    // The shared handler of the hundred, the lambda, and a new handler for the late object, which
    // could not join the first without running ahead of the lambda.
    EXPECT_EQ(event->GetInvocationList()->Length(), 3);
    auto cacheAll = [&]
    {
        for (const auto& state : early)
            state.Target()->_ref = objrt::New<TestRecord>();
        late.Target()->_ref = objrt::New<TestRecord>();
    };
    cacheAll();
    UlviBase::MetaManager::InformMetaFetched();
    EXPECT_TRUE(earlyDone);
    EXPECT_FALSE(lateDone);
    for (const auto& state : early)
        EXPECT_FALSE(state.Target()->_ref);
    EXPECT_FALSE(late.Target()->_ref);

    // An event cleared drops them all; an object made after that subscribes anew.
    event = nullptr;
    // The references are filled again so that objects the event no longer reaches can be told
    // apart from refreshed ones.
    cacheAll();
    Ref<TestState> fresh = objrt::New<TestState>();
    fresh->_ref = objrt::New<TestRecord>();
    UlviBase::MetaManager::InformMetaFetched();
    // The object made after the clearing must not be added to the old shared handler, which the
    // event no longer holds; it would then never be refreshed.
    EXPECT_FALSE(fresh->_ref);
    EXPECT_TRUE(early.front().Target()->_ref);
    EXPECT_TRUE(late.Target()->_ref);
    // The event is static, so it is left empty for the tests that follow.
    event = nullptr;
}
}

namespace
{
// Weak handles of `count` state objects that nothing keeps once this returns.
[[gnu::noinline]] std::vector<uint32_t> MakeUnkeptStates(int count)
{
    // Kept out of line so that the temporary references live in a stack frame that is gone before
    // the collection. Inlined, they could linger in the caller's frame, where a conservative scan
    // would find them.
    std::vector<uint32_t> handles;
    for (int i = 0; i < count; ++i)
        handles.push_back(objrt::gc::NewHandle(objrt::New<TestState>().Raw(), objrt::gc::HandleKind::Weak));
    return handles;
}
}

// The reload event reaches state objects weakly: records of an answer that nothing
// keeps are collected, so reading answer after answer does not grow the heap.
TEST_F(RecordTest, TheReloadEventDoesNotKeepStateObjectsAlive)
{
    Ref<UlviBase::RefreshMeta>& event = UlviBase::MetaManager::S().OnMetaReFetched;
    event = nullptr;
    // Created right before the unkept ones and held by a local, so it shows that a live object
    // stays subscribed while its neighbours are collected.
    Ref<TestState> kept = objrt::New<TestState>();
    const std::vector<uint32_t> handles = MakeUnkeptStates(2000);
    objrt::gc::Collect();
    objrt::gc::Collect();
    int alive = 0;
    for (uint32_t handle : handles)
    {
        // A weak handle yields null once its object is collected, so each survivor adds 1. The
        // handle itself is released either way.
        alive += objrt::gc::HandleTarget(handle) != nullptr;
        objrt::gc::FreeHandle(handle);
    }
    EXPECT_LT(alive, 200); // the scan is conservative: a few may look referenced
    // The kept one, and one made after the collections, still refresh.
    Ref<TestState> later = objrt::New<TestState>();
    // Both get a record only after the collections, so a null afterwards shows that the event
    // reached them.
    kept->_ref = objrt::New<TestRecord>();
    later->_ref = objrt::New<TestRecord>();
    UlviBase::MetaManager::InformMetaFetched();
    EXPECT_FALSE(kept->_ref);
    EXPECT_FALSE(later->_ref);
    event = nullptr;
}

TEST_F(RecordTest, PrivateCountersAreReachedThroughTheirProperties)
{
    // Each property, the record key its field is stored under (null: not stored) and
    // whether the field is 64-bit.
    struct Case
    {
        const char* property;
        const char* key;
        bool wide;
    };
    // friend_capacity_cap is served by its own virtual accessors, not the macro's, and must behave
    // like the rest. The order of the rows matters, because the values checked at the end follow
    // from it.
    const Case cases[] = {
        {"exp", "exp", false},
        {"max_exp", "mexp", false},
        {"level", "lvl", false},
        {"premium_currency", "pc", false},
        {"premium_currency_purchased", nullptr, false},
        {"primary_currency_purchased", nullptr, false},
        {"primary_currency_free", nullptr, false},
        {"social_currency", "sc", false},
        {"arena_coin", nullptr, false},
        {"unit_inventory_capacity_cap", "uicc", false},
        {"unit_inventory_capacity_purchased", "uicp", false},
        {"item_inventory_capacity_purchased", "iicp", false},
        {"friend_capacity_cap", "fcc", false},
        {"friend_capacity_purchased", "fcp", false},
        {"team_capacity_cap", "tcc", false},
        {"last_online_time", "llt", true},
        {"previous_online_time", "plt", true},
        {"consecutive_login_days", "cld", false},
        {"gacha_seq", "gs", false},
        {"server_time_difference", nullptr, false},
    };
    Ref<UlviBase::Player> player = objrt::New<UlviBase::Player>();
    const objrt::ClassInfo* klass = player->klass();
    // Raised once per row, so row n stores 1000 + n. Distinct values expose a property bound to a
    // neighbour's field; arena_coin, the ninth row, must read 1009.
    int32_t value = 1000;
    for (const Case& c : cases)
    {
        ++value;
        const objrt::PropertyInfo* property = objrt::reflection::FindPropertyInHierarchy(klass, c.property);
        ASSERT_NE(property, nullptr) << c.property;
        ASSERT_NE(property->getter, nullptr) << c.property;
        ASSERT_NE(property->setter, nullptr) << c.property;
        EXPECT_TRUE(property->setter->attrs & objrt::attrs::Public) << c.property;
        // The wide values have their low 32 bits all zero, so an accessor that cut them to 32 bits
        // would read back 0 instead of passing by chance.
        Ref<System::Object> boxed = c.wide ? Ref<System::Object>(objrt::Box(int64_t{value} << 32))
                                           : Ref<System::Object>(objrt::Box(value));
        Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = boxed;
        objrt::reflection::Invoke(property->setter, player.Raw(), args->Object());
        Ref<System::Object> read(objrt::reflection::Invoke(property->getter, player.Raw(), nullptr));
        if (c.wide)
            EXPECT_EQ(objrt::Unbox<int64_t>(read), int64_t{value} << 32) << c.property;
        else
            EXPECT_EQ(objrt::Unbox<int32_t>(read), value) << c.property;
        // Reading through the getter alone would miss a getter and setter that share the same
        // wrong field; the stored record checks the field independently.
        if (c.key)
        {
            Ref<System::Object> stored = player->ToDict()->get_Item(S(c.key));
            if (c.wide)
                EXPECT_EQ(objrt::Unbox<int64_t>(stored), int64_t{value} << 32) << c.key;
            else
                EXPECT_EQ(objrt::Unbox<int32_t>(stored), value) << c.key;
        }
    }
    // The fields behind the properties that no record key shows.
    EXPECT_EQ(player->premium_currency_purchased, 1005);
    EXPECT_EQ(player->primary_currency_purchased, 1006);
    EXPECT_EQ(player->primary_currency_free, 1007);
    EXPECT_EQ(player->arena_coin, 1009);
    EXPECT_EQ(player->server_time_difference, 1020);
}
}


namespace game_test
{
class SerializationInfoReadTest : public GameFixture
{
};

// The store converts a stored value of another simple type to the one asked for; a
// name it does not hold reads as the default.
TEST_F(SerializationInfoReadTest, StoredValuesOfAnotherSimpleTypeAreConverted)
{
    // Unlike the dictionary wrapper, which raises a cast error when the box has another type, this
    // reader converts between simple types.
    Ref<UlviBase::SerializationInfo> store = objrt::New<UlviBase::SerializationInfo>();
    store->AddValue(String::NewUtf8("wide"), objrt::Box(int64_t{5}));
    store->AddValue(String::NewUtf8("count"), objrt::Box(int32_t{7}));
    store->AddValue(String::NewUtf8("digits"), String::NewUtf8("12"));
    // 2^40 is 1099511627776, far above the Int32 maximum of 2147483647. It converts to 64 bits
    // without trouble and fails only at the range check.
    store->AddValue(String::NewUtf8("huge"), objrt::Box(int64_t{1} << 40));
    Ref<UlviBase::SerializationInfoExtended> info = objrt::New<UlviBase::SerializationInfoExtended>(store);
    EXPECT_EQ(info->Get<int32_t>(String::NewUtf8("wide")), 5);
    EXPECT_EQ(info->Get<int32_t>(String::NewUtf8("count")), 7);
    // The text is parsed to a 64-bit number first and then narrowed, the same path that the 64-bit
    // box takes.
    EXPECT_EQ(info->Get<int32_t>(String::NewUtf8("digits")), 12);
    // A boxed number is primitive, so its text form is returned. The stored string in the next
    // check is not, so it skips the conversion and is simply cast.
    EXPECT_EQ(objrt::ToUtf8(info->Get<Ref<String>>(String::NewUtf8("count"))), "7");
    EXPECT_EQ(objrt::ToUtf8(info->Get<Ref<String>>(String::NewUtf8("digits"))), "12");
    EXPECT_EQ(info->Get<int32_t>(String::NewUtf8("absent")), 0);
    EXPECT_FALSE(info->Get<Ref<String>>(String::NewUtf8("absent")));
    // Only a missing name is turned into the default; an overflow is passed on to the caller
    // instead of being read as 0.
    EXPECT_THROW(info->Get<int32_t>(String::NewUtf8("huge")), objrt::Thrown<System::OverflowException>);
}
}
