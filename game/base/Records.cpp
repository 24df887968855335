/*
 * Converts loosely typed dictionaries to game records and back, keeps the player's balances, and
 * refreshes state objects when meta data is fetched again. The FromDict methods read wide numbers
 * through ToUInt32 and ToInt64, which take boxed numbers, booleans or digit text, and RaiseNaming
 * rebuilds an error with the key in front of its message. MBaseObject::FromDict fills the nested
 * asset tables that the lookup methods and ResourceListFor read later, so those find nothing until
 * it has run. StateObject's plain constructor joins a shared StateObjectRefresher, which hangs on
 * the event that MetaManager::InformMetaFetched raises. Changes to Player made by server answers
 * and currency calls set is_dirty. The registrations at the end describe these types to the object
 * runtime by name.
 */
#include "game/base/Records.h"

#include "game/base/Task.h"
#include "game/base/Wire.h"
#include "objrt/fmt.h"
#include "objrt/gc.h"
#include "objrt/text.h"
#include "System/DateTime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace UlviBase
{
using objrt::Ref;
using System::String;

// Raises an invalid-cast error that names the key, the class found and the class wanted. The value
// must not be null, because its class is read to build the text. A String found under "lvl" where
// an Int32 was wanted gives a message that starts with "lvl: trying to cast" and goes on with both
// full class names; the size and bold tags are part of that text.
void ThrowTypedReadCast(const Ref<String>& key, System::Object* value, objrt::ClassInfo* requested)
{
    std::string message = objrt::ToUtf8(key) + ": trying to cast <size=11><b>" + value->klass()->FullName() +
                          " into " + requested->FullName() + " </b></size>";
    objrt::ThrowInvalidCast(message.c_str());
}

namespace
{
// Compares the exact class, so a boxed int64_t does not pass as int32_t, and Unbox is then called
// only with the matching type. The value is dereferenced, so callers rule out null first.
template <class T> bool IsBoxed(const Ref<System::Object>& value)
{
    return value->klass() == objrt::ClassOf<T>();
}

// The boxed integer or floating-point value as a double and as an exact integer
// where it has one.
bool AsInteger(const Ref<System::Object>& value, __int128& out)
{
    // Each boxed type is unboxed as itself and then widened. __int128 holds the whole range of
    // both int64_t and uint64_t, so no sign or high bit is lost before the caller checks its own
    // range.
    if (IsBoxed<int32_t>(value))
        out = objrt::Unbox<int32_t>(value);
    else if (IsBoxed<uint32_t>(value))
        out = objrt::Unbox<uint32_t>(value);
    else if (IsBoxed<int64_t>(value))
        out = objrt::Unbox<int64_t>(value);
    else if (IsBoxed<uint64_t>(value))
        out = objrt::Unbox<uint64_t>(value);
    else if (IsBoxed<int16_t>(value))
        out = objrt::Unbox<int16_t>(value);
    else if (IsBoxed<uint16_t>(value))
        out = objrt::Unbox<uint16_t>(value);
    else if (IsBoxed<int8_t>(value))
        out = objrt::Unbox<int8_t>(value);
    else if (IsBoxed<uint8_t>(value))
        out = objrt::Unbox<uint8_t>(value);
    else if (IsBoxed<objrt::Bool>(value))
        out = objrt::Unbox<objrt::Bool>(value) ? 1 : 0;
    else if (IsBoxed<double>(value) || IsBoxed<float>(value))
    {
        // A float widens to double exactly, so both floating types can share the checks below.
        double d = IsBoxed<double>(value) ? objrt::Unbox<double>(value) : objrt::Unbox<float>(value);
        // Casting NaN, an infinity or a huge double to an integer is undefined in C++, so these
        // are stopped first. The limits lie outside what either caller accepts: int64_t ends near
        // 9.22e18 on both sides, so no usable value is refused here.
        if (std::isnan(d) || d >= 1.8e19 || d <= -9.3e18)
            objrt::ThrowOverflow("Value was either too large or too small for the type.");
        // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. For ToUInt32 this means
        // that -0.4 passes as 0, while -0.6 becomes -1 and is refused by its range check.
        out = static_cast<__int128>(std::nearbyint(d)); // rounding half to even
    }
    else if (Ref<String> text = value.As<String>())
    {
        // Text may have spaces or tabs around it and one leading sign, followed by decimal digits
        // only. " -42 " gives -42, while "1.5", "1e5" and "0x10" raise a format error, although a
        // boxed 1.5 would be rounded.
        std::string digits = objrt::ToUtf8(text);
        std::size_t start = digits.find_first_not_of(" \t");
        std::size_t end = digits.find_last_not_of(" \t");
        // Text that is empty or only blanks has no first character to keep. This must be checked
        // before substr, which would throw a C++ out_of_range for a start of npos.
        if (start == std::string::npos)
            objrt::ThrowFormat("Input string was not in a correct format.");
        digits = digits.substr(start, end - start + 1);
        bool negative = !digits.empty() && digits[0] == '-';
        std::size_t i = (negative || (!digits.empty() && digits[0] == '+')) ? 1 : 0;
        // A sign with nothing after it is not a number; without this check "-" would skip the loop
        // and read as 0.
        if (i >= digits.size())
            objrt::ThrowFormat("Input string was not in a correct format.");
        __int128 n = 0;
        for (; i < digits.size(); ++i)
        {
            if (digits[i] < '0' || digits[i] > '9')
                objrt::ThrowFormat("Input string was not in a correct format.");
            n = n * 10 + (digits[i] - '0');
            // The bound is tested after each digit, so n is at most 2^70 before the next
            // multiplication and cannot overflow 128 bits however long the text is. 2^70 is still
            // far above the ranges of ToUInt32 and ToInt64, which make the final check.
            if (n > (static_cast<__int128>(1) << 70))
                objrt::ThrowOverflow("Value was either too large or too small for the type.");
        }
        out = negative ? -n : n;
    }
    else
        return false;
    // True means that out was set. False means that the class is not one of those above, and the
    // callers turn it into an invalid-cast error; bad text and out-of-range doubles throw instead
    // of returning false.
    return true;
}
}

// A null value reads as 0, so an absent number is not an error here. Any other value must fit
// after rounding: 4294967295 is accepted, while 4294967296 and -1 overflow.
uint32_t ToUInt32(const Ref<System::Object>& value)
{
    if (!value)
        return 0;
    __int128 n = 0;
    if (!AsInteger(value, n))
        objrt::ThrowInvalidCast("Specified cast is not valid.");
    // The comparison is made in 128 bits, before narrowing. Casting first would wrap 4294967296 to
    // 0 and hide the overflow.
    if (n < 0 || n > std::numeric_limits<uint32_t>::max())
        objrt::ThrowOverflow("Value was either too large or too small for a UInt32.");
    return static_cast<uint32_t>(n);
}

// Works as ToUInt32 does, with null read as 0, but keeps negative values. A boxed uint64_t of 2^63
// or more fits AsInteger and is refused only by the range check here.
int64_t ToInt64(const Ref<System::Object>& value)
{
    if (!value)
        return 0;
    __int128 n = 0;
    if (!AsInteger(value, n))
        objrt::ThrowInvalidCast("Specified cast is not valid.");
    if (n < std::numeric_limits<int64_t>::min() || n > std::numeric_limits<int64_t>::max())
        objrt::ThrowOverflow("Value was either too large or too small for an Int64.");
    return static_cast<int64_t>(n);
}

uint32_t ToUInt32(const Ref<System::Object>& value, const char* key)
{
    // The lambda passes one argument, so it picks the overload without a key and does not call
    // this one again. Naming gets the key together with the conversion to run.
    return Naming(key, [&] { return ToUInt32(value); });
}

int64_t ToInt64(const Ref<System::Object>& value, const char* key)
{
    return Naming(key, [&] { return ToInt64(value); });
}

// Raises an error of the same class as the caught one, with where and a colon put before its
// message. A range error for "mi" then reads "mi: Value was either too large or too small for a
// UInt32." Only the class and the message are passed on to the new exception.
void RaiseNaming(const objrt::ManagedException& error, const std::string& where)
{
    System::Exception* exception = error.Object();
    // With no managed exception object there is no class to raise again, so the current C++
    // exception continues unchanged. A bare throw needs an exception being handled, so this
    // function must be called from inside a catch block; elsewhere it would end the program.
    if (!exception)
        throw;
    Ref<String> message = exception->get_Message();
    std::string text = where + ": " + (message ? objrt::ToUtf8(message) : std::string());
    objrt::ThrowByClass(exception->klass(), text.c_str());
}

void RaiseNaming(const objrt::ManagedException& error, const Ref<String>& where)
{
    // A null name becomes an empty prefix, so the new message then starts with ": ".
    RaiseNaming(error, where ? objrt::ToUtf8(where) : std::string());
}

// ---- MBaseObject

void MBaseObject::ctor(Ref<Dict> dictionary)
{
    // The plain constructor runs before FromDict, so what is read from the dictionary overwrites
    // the starting values and not the other way round.
    ctor();
    FromDict(objrt::New<DictionaryExtended>(dictionary));
}

void MBaseObject::ctor(Ref<DictionaryExtended> info)
{
    ctor();
    FromDict(info);
}

// Writes _assets only when there is a table, so a record without assets has no such key and
// FromDict leaves its table alone when reading it back. The dictionary refers to the record's own
// table, not to a copy, so later changes to one show in the other.
Ref<Dict> MBaseObject::ToDict()
{
    Ref<Dict> dict = objrt::New<Dict>();
    dict->Add(String::NewUtf8("_id"), objrt::Box(_id));
    if (_assets)
        dict->Add(String::NewUtf8("_assets"), _assets);
    return dict;
}

void MBaseObject::FromDict(Ref<DictionaryExtended> info)
{
    // The identifier is read as a plain object and converted by ToUInt32, so it may arrive as
    // another integer type, a double or digit text.
    _id = ToUInt32(info->Get<Ref<System::Object>>("_id"), "_id");
    // Without an "_assets" member the method stops here and keeps the table the record already
    // had. Otherwise a new table replaces it, so entries from an earlier read are not mixed with
    // the new ones.
    Ref<Dict> assets = info->Get<Ref<Dict>>("_assets");
    if (!assets)
        return;
    _assets = objrt::New<AssetTable>();
    for (auto entry : *assets)
    {
        // An absent member is skipped; any other member must be an object of
        // named values, none of them absent.
        if (!entry.value)
            continue;
        // The path is carried along so that an error points to the exact member. For entry "icon"
        // with an absent member "k" the message is "_assets.icon.k: the value is absent".
        std::string where = "_assets." + objrt::ToUtf8(entry.key);
        Ref<Dict> inner = StrictCast<Ref<Dict>>(String::NewUtf8(where), entry.value);
        Ref<StringTable> table = objrt::New<StringTable>();
        for (auto member : *inner)
        {
            // Must come before the next step, which calls ToString on the value.
            if (!member.value)
                objrt::ThrowNullReference((where + "." + objrt::ToUtf8(member.key) + ": the value is absent").c_str());
            // Members are kept as text whatever their type was. A number 3 becomes "3", which
            // GetAssetVersionForKey parses back into a number.
            table->set_Item(member.key, member.value->ToString());
        }
        _assets->Add(entry.key, table);
    }
}

// Returns the stored table itself, so a caller that changes it changes the record. Null stands
// both for a record without assets and for an unknown key.
Ref<StringTable> MBaseObject::GetDictionaryForKey(Ref<String> key)
{
    Ref<StringTable> table = nullptr;
    if (_assets && _assets->TryGetValue(key, table))
        return table;
    return nullptr;
}

// Looks up in two steps, first the table for key and then innerKey in it; a miss at either step
// gives null.
Ref<String> MBaseObject::GetAssetNameForKey(Ref<String> key, Ref<String> innerKey)
{
    Ref<StringTable> table = GetDictionaryForKey(key);
    Ref<String> value = nullptr;
    if (table && table->TryGetValue(innerKey, value))
        return value;
    return nullptr;
}

// A missing table or device key gives 0, so a caller cannot tell an absent version from a stored
// "0". Text that is present goes to ParseInt32.
int32_t MBaseObject::GetAssetVersionForKey(Ref<String> key, Ref<String> deviceKey)
{
    Ref<StringTable> table = GetDictionaryForKey(key);
    Ref<String> value = nullptr;
    if (!table || !table->TryGetValue(deviceKey, value))
        return 0;
    return objrt::fmt::ParseInt32(value);
}

// Builds a table from kind to asset name to version. With kinds "icon" and "model", and a record
// whose "icon" entry holds "k" = "sword" and "3" under the current device key, the result is icon
// -> (sword -> 3); "model" is left out because it has no name.
Ref<ResourceVersions> MBaseObject::ResourceListFor(std::initializer_list<const char*> kinds)
{
    Ref<ResourceVersions> result = objrt::New<ResourceVersions>();
    Ref<String> nameKey = String::NewUtf8("k");
    for (const char* kind : kinds)
    {
        Ref<String> key = String::NewUtf8(kind);
        Ref<String> name = GetAssetNameForKey(key, nameKey);
        // A kind without a name, or with an empty one, gets no entry at all. A named kind without
        // a version for this device is still listed, with version 0.
        if (!name || name->View().empty())
            continue;
        Ref<AssetVersions> versions = objrt::New<AssetVersions>();
        versions->Add(name, GetAssetVersionForKey(key, UlviBaseUtilities::GetDeviceTypeKey()));
        result->Add(key, versions);
    }
    return result;
}

// Gives a new list that holds a reference to this record, so the list keeps the record alive.
Ref<MetaObjectList> MBaseObject::ThisRecordAlone()
{
    Ref<MetaObjectList> list = objrt::New<MetaObjectList>();
    list->Add(Ref<MBaseObject>(this));
    return list;
}

// ---- MetaManager

void MetaManager::InformMetaFetched()
{
    // The handlers are copied to a local reference first, so the delegate stays alive and
    // unchanged while it runs even if a handler adds to or removes from the event. With no
    // handlers nothing happens.
    if (Ref<RefreshMeta> handlers = S().OnMetaReFetched)
        handlers->Invoke();
}

void MetaManager::InformMetaUpdated()
{
    if (Ref<MetaUpdated> handlers = S().OnMetaUpdated)
        handlers->Invoke();
}

// ---- StateObject

// The reload handler of state objects subscribed one after another: it runs their
// RefreshMeta in the order they were made. It holds them weakly: an answer's records
// that nothing else keeps are collected (a strong list kept every state object ever
// made, growing with every answer read); handles of collected ones are dropped as the
// list doubles, and all of them when the handler goes.
class StateObjectRefresher : public System::Object
{
    OBJRT_CLASS(StateObjectRefresher, System::Object)

public:
    // Shared by all state objects: StateObject::ctor compares the event with subscribed to decide
    // whether current can take one more object.
    struct Statics
    {
        // The handler new state objects join while the event still holds what it
        // held after that handler was added.
        objrt::Ref<StateObjectRefresher> current;
        // Holding a reference, and not just an address, keeps this delegate alive, so a later
        // delegate cannot take its address and be mistaken for it.
        objrt::Ref<RefreshMeta> subscribed;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<StateObjectRefresher>(); }

    // Weak handles of the state objects, in the order they were made.
    objrt::Ref<System::Collections::Generic::List<uint32_t>> objects;
    // The number of handles at which Add next looks for collected objects. It is never below
    // kFirstPrune, so short lists are not scanned on every call.
    int32_t pruneAt;

    void ctor()
    {
        System::Object::ctor();
        objects = objrt::New<System::Collections::Generic::List<uint32_t>>();
        pruneAt = kFirstPrune;
    }
    void Add(const objrt::Ref<StateObject>& state);
    void Refresh();
    void Finalize() override;

private:
    static constexpr int32_t kFirstPrune = 64;
};

// Appends a weak handle, then compacts the list once it has reached pruneAt. If 50 of 64 objects
// are still alive, the list shrinks to 50 and the next look comes at 100; if only 10 are alive,
// the next look stays at 64.
void StateObjectRefresher::Add(const objrt::Ref<StateObject>& state)
{
    objects->Add(objrt::gc::NewHandle(state.Raw(), objrt::gc::HandleKind::Weak));
    if (objects->get_Count() < pruneAt)
        return;
    // Handles whose objects were collected go; the next look comes once the live ones
    // have doubled, so each object costs a constant share of the looks.
    int32_t kept = 0;
    const int32_t count = objects->get_Count();
    // Live handles move down in place and keep their order, which is the order of refreshing. kept
    // never passes i, so no handle is overwritten before it has been read. A dead handle must be
    // freed here, since its number is lost once the tail is removed.
    for (int32_t i = 0; i < count; ++i)
    {
        const uint32_t handle = objects->get_Item(i);
        if (objrt::gc::HandleTarget(handle))
            objects->set_Item(kept++, handle);
        else
            objrt::gc::FreeHandle(handle);
    }
    objects->RemoveRange(kept, count - kept);
    pruneAt = std::max(kFirstPrune, 2 * kept);
}

void StateObjectRefresher::Refresh()
{
    // The objects subscribed when the reload began, as a combined event would hold.
    const int32_t count = objects->get_Count();
    // The second bound matters because RefreshMeta may create state objects: their Add can compact
    // this same list and leave it shorter than count. The list is therefore read again by index at
    // each step, and handles whose objects were collected are passed over.
    for (int32_t i = 0; i < count && i < objects->get_Count(); ++i)
        if (System::Object* target = objrt::gc::HandleTarget(objects->get_Item(i)))
            Ref<StateObject>::FromRaw(target)->RefreshMeta();
}

void StateObjectRefresher::Finalize()
{
    // The list is missing if the object is finalized before ctor created it.
    if (!objects)
        return;
    const int32_t count = objects->get_Count();
    for (int32_t i = 0; i < count; ++i)
        objrt::gc::FreeHandle(objects->get_Item(i));
    // Emptying the list means that a second call finds no handles and frees none twice.
    objects->Clear();
}

void StateObject::ctor()
{
    System::Object::ctor();
    _ref = nullptr;
    // State objects made one after another, with no other change of the event in
    // between, share one handler that refreshes them in order: a handler each
    // would copy the event's whole invocation list for every new object.
    StateObjectRefresher::Statics& shared = StateObjectRefresher::S();
    // This is a reference to the static event itself, so AddHandler below changes the event and
    // not a local copy.
    Ref<UlviBase::RefreshMeta>& event = MetaManager::S().OnMetaReFetched;
    // Adding or removing a handler puts another delegate in the event, so comparing addresses
    // shows whether anything else has subscribed since. Objects A and B share one handler; if
    // other code then subscribes X, the event no longer matches and object C gets a second
    // handler. A reload thus runs A, B, X, C, in the order of subscription.
    if (!shared.current || event.Raw() != shared.subscribed.Raw())
    {
        shared.current = objrt::New<StateObjectRefresher>();
        objrt::AddHandler(event, objrt::NewDelegate<UlviBase::RefreshMeta>(shared.current, &StateObjectRefresher::Refresh));
        // Must follow AddHandler, because the delegate to remember is the one that already
        // includes the new handler. Remembered earlier, it would never match and every object
        // would get a handler of its own.
        shared.subscribed = event;
    }
    shared.current->Add(Ref<StateObject>(this));
}

void StateObject::ctor(Ref<Dict> dictionary)
{
    // Calls the base constructor directly and not ctor(), so this constructor does not add the
    // object to the reload handler. The overload below does the same.
    System::Object::ctor();
    FromDict(objrt::New<DictionaryExtended>(dictionary));
}

void StateObject::ctor(Ref<DictionaryExtended> info)
{
    System::Object::ctor();
    FromDict(info);
}

Ref<Dict> StateObject::ToDict()
{
    Ref<Dict> dict = objrt::New<Dict>();
    dict->set_Item(String::NewUtf8("_id"), objrt::Box(_id));
    return dict;
}

void StateObject::FromDict(Ref<DictionaryExtended> info)
{
    _id = ToUInt32(info->Get<Ref<System::Object>>("_id"), "_id");
}

// ---- Player

void Player::ctor(Ref<Dict> dictionary)
{
    ctor();
    FromDict(objrt::New<DictionaryExtended>(dictionary));
}

void Player::ctor(Ref<DictionaryExtended> info)
{
    ctor();
    FromDict(info);
}

// Writes the player under short keys that FromDict reads back, so a key must be changed in both
// methods together. Fields such as age, arena_coin, is_dirty and server_time are not written and
// are left untouched by FromDict. Null strings are stored as null members, not dropped.
Ref<Dict> Player::ToDict()
{
    Ref<Dict> d = objrt::New<Dict>();
    auto put = [&](const char* key, Ref<System::Object> value) { d->set_Item(String::NewUtf8(key), value); };
    put("gui", game_user_id);
    put("nm", name);
    // Enums are stored as their numbers, so the values registered for AccountType and TYPE_SOCIAL
    // are part of the stored form.
    put("at", objrt::Box(static_cast<int32_t>(account_type)));
    put("tc", objrt::Box(static_cast<bool>(tutorial_complete)));
    put("exp", objrt::Box(exp));
    put("mexp", objrt::Box(max_exp));
    put("lvl", objrt::Box(level));
    put("pc", objrt::Box(premium_currency));
    put("sc", objrt::Box(social_currency));
    put("imi", objrt::Box(increase_max_inventory));
    put("mi", objrt::Box(max_id));
    put("uicc", objrt::Box(unit_inventory_capacity_cap));
    put("uicp", objrt::Box(unit_inventory_capacity_purchased));
    put("iicp", objrt::Box(item_inventory_capacity_purchased));
    // Goes through the accessor, as FromDict does with the setter, because this property is
    // registered as virtual while the other capacities are read as plain fields.
    put("fcc", objrt::Box(get_friend_capacity_cap()));
    put("fcp", objrt::Box(friend_capacity_purchased));
    put("tcc", objrt::Box(team_capacity_cap));
    put("llt", objrt::Box(last_online_time));
    put("plt", objrt::Box(previous_online_time));
    put("cld", objrt::Box(consecutive_login_days));
    // Stores the live table and not a copy, so a later AddResource or DeductResource also shows in
    // a dictionary that has not been written out yet.
    put("res", resources);
    put("gs", objrt::Box(gacha_seq));
    put("dlc", objrt::Box(static_cast<bool>(has_dlc)));
    put("ult", ulviLiveToken);
    put("uluid", ulviLiveUserID);
    put("social_type", objrt::Box(static_cast<int32_t>(social_type)));
    put("social_id", social_id);
    put("server_id", server_identifier);
    put("seq_spending_transaction", objrt::Box(seq_spending_transaction));
    put("vip_rank", objrt::Box(vip_rank));
    return d;
}

void Player::FromDict(Ref<DictionaryExtended> d)
{
    using Obj = Ref<System::Object>;
    game_user_id = d->Get<Ref<String>>("gui");
    name = d->Get<Ref<String>>("nm");
    account_type = static_cast<AccountType>(d->Get<int32_t>("at"));
    tutorial_complete = d->Get<objrt::Bool>("tc");
    exp = d->Get<int32_t>("exp");
    max_exp = d->Get<int32_t>("mexp");
    level = d->Get<int32_t>("lvl");
    premium_currency = d->Get<int32_t>("pc");
    social_currency = d->Get<int32_t>("sc");
    increase_max_inventory = d->Get<int32_t>("imi");
    max_id = ToUInt32(d->Get<Obj>("mi"), "mi");
    unit_inventory_capacity_cap = d->Get<int32_t>("uicc");
    unit_inventory_capacity_purchased = d->Get<int32_t>("uicp");
    item_inventory_capacity_purchased = d->Get<int32_t>("iicp");
    set_friend_capacity_cap(d->Get<int32_t>("fcc"));
    friend_capacity_purchased = d->Get<int32_t>("fcp");
    team_capacity_cap = d->Get<int32_t>("tcc");
    // Both times are 64-bit and go through ToInt64, so they may arrive as any of the number types
    // or as digit text.
    last_online_time = ToInt64(d->Get<Obj>("llt"), "llt");
    previous_online_time = ToInt64(d->Get<Obj>("plt"), "plt");
    consecutive_login_days = d->Get<int32_t>("cld");
    // Without a "res" member the current table stays as it is. The new table is assigned only
    // after every entry has been converted, so a bad entry, reported under a name such as
    // "res.gold", leaves the old resources in place.
    if (Ref<Dict> stored = d->Get<Ref<Dict>>("res"))
    {
        Ref<ResourceTable> table = objrt::New<ResourceTable>();
        for (auto entry : *stored)
            table->set_Item(entry.key, Naming(std::string("res.") + objrt::ToUtf8(entry.key), [&] { return ToUInt32(entry.value); }));
        resources = table;
    }
    gacha_seq = d->Get<int32_t>("gs");
    has_dlc = d->Get<objrt::Bool>("dlc");
    ulviLiveToken = d->Get<Ref<String>>("ult");
    ulviLiveUserID = d->Get<Ref<String>>("uluid");
    // The number is cut to its low 8 bits before it becomes the enum, so 257 would read as 1.
    social_type = static_cast<TYPE_SOCIAL>(static_cast<uint8_t>(d->Get<int32_t>("social_type")));
    social_id = d->Get<Ref<String>>("social_id");
    server_identifier = d->Get<Ref<String>>("server_id");
    seq_spending_transaction = ToUInt32(d->Get<Obj>("seq_spending_transaction"), "seq_spending_transaction");
    vip_rank = d->Get<int32_t>("vip_rank");
}

// Takes over only part of the answer: the name, level and exp it also carries are not copied. The
// answer's primary_currency becomes the player's premium_currency.
void Player::processServerResponse(Ref<LoginResponse> r)
{
    game_user_id = r->player_key;
    social_type = r->social_type;
    social_id = r->social_id;
    premium_currency = r->primary_currency;
    vip_rank = r->vip_rank;
    seq_spending_transaction = r->seq_spending_transaction;
    age = r->age;
    is_dirty = true;
}

void Player::processSyncData(Ref<PlayerSyncInfo> s)
{
    premium_currency = s->primary_currency;
    // Two similar counters end up in different fields: the total goes to
    // premium_currency_purchased, while primary_currency_purchased keeps its own name on the next
    // lines.
    premium_currency_purchased = s->total_primary_currency_purchased;
    primary_currency_free = s->primary_currency_free;
    primary_currency_purchased = s->primary_currency_purchased;
    arena_coin = s->arena_coin;
    seq_spending_transaction = s->seq_spending_transaction;
    vip_rank = s->vip_rank;
    is_dirty = true;
}

// Uses longer keys than ToDict, such as "level" for "lvl", so FromDict cannot read this dictionary
// back. The resources member is the live table.
Ref<Dict> Player::GetCustomData()
{
    Ref<Dict> d = objrt::New<Dict>();
    auto put = [&](const char* key, Ref<System::Object> value) { d->set_Item(String::NewUtf8(key), value); };
    put("exp", objrt::Box(exp));
    put("level", objrt::Box(level));
    put("primary_currency", objrt::Box(premium_currency));
    put("resources", resources);
    put("name", name);
    put("seq_spending_transaction", objrt::Box(seq_spending_transaction));
    // The live id and token are added only when they hold text, each on its own, so a reader must
    // expect either key to be missing. The members above are put in even when null.
    if (ulviLiveUserID && !ulviLiveUserID->View().empty())
        put("ulvi_live_id", ulviLiveUserID);
    if (ulviLiveToken && !ulviLiveToken->View().empty())
        put("ulvi_live_token", ulviLiveToken);
    return d;
}

void Player::AddPremiumCurrency(int32_t n)
{
    premium_currency += n;
    is_dirty = true;
}

void Player::AddSocialCurrency(int32_t n)
{
    social_currency += n;
    is_dirty = true;
}

// Takes the whole amount or nothing: with 30 left, a request for 40 returns false and changes
// neither the balance nor is_dirty, while a request for 30 leaves 0.
bool Player::DeductSocialCurrency(int32_t n)
{
    if (social_currency < n)
        return false;
    social_currency -= n;
    is_dirty = true;
    return true;
}

// Resource operations on a record whose table was never created answer as for a
// missing key.
bool Player::AddResource(Ref<String> key, uint32_t n, bool mark)
{
    uint32_t current = 0;
    // Only a key already in the table can be increased; an unknown one returns false and is not
    // created.
    if (!resources || !resources->TryGetValue(key, current))
        return false;
    uint32_t sum = current + n;
    // The stored amount never exceeds kResourceCap. The call still returns true when the sum was
    // cut, so true does not mean that all of n was added.
    resources->set_Item(key, sum > kResourceCap ? kResourceCap : sum);
    is_dirty = mark;
    return true;
}

bool Player::DeductResource(Ref<String> key, uint32_t n)
{
    uint32_t current = 0;
    // The test of current against n comes before the subtraction because the amounts are unsigned:
    // 3 - 5 would wrap to 4294967294.
    if (!resources || !resources->TryGetValue(key, current) || current < n)
        return false;
    // An amount that reaches 0 keeps its key, so a later AddResource for it still succeeds.
    resources->set_Item(key, current - n);
    is_dirty = true;
    return true;
}

// Returns 0 both for an unknown key and for an amount of 0, so it cannot show whether a key
// exists.
uint32_t Player::GetResource(Ref<String> key)
{
    uint32_t current = 0;
    if (!resources || !resources->TryGetValue(key, current))
        return 0;
    return current;
}

// Stores the server's time and its lead over this machine's UTC clock in whole seconds. The
// fraction is cut toward zero: a lead of 90.7 gives 90 and a lag of 1.5 gives -1.
void Player::set_server_time(double t)
{
    server_time = t;
    double now = objrt::time::ToUnixSecondsExact(System::DateTime::get_UtcNow());
    double difference = t - now;
    // Converting NaN or a double outside the int32_t range is undefined in C++, so those cases are
    // given the smallest int32_t explicitly. 2147483648.0 is 2^31, the first value too large.
    server_time_difference = std::isnan(difference) || difference >= 2147483648.0 || difference < -2147483648.0
                                 ? std::numeric_limits<int32_t>::min()
                                 : static_cast<int32_t>(difference);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(UlviBase::DictionaryExtended, "UlviBase", "DictionaryExtended")
{
    using T = UlviBase::DictionaryExtended;
    c.Field("info", &T::info, Private);
    c.Ctor(&T::ctor);
    c.Method("GetDictionaryInfo", &T::GetDictionaryInfo, Public);
}

OBJRT_REGISTER(UlviBase::SerializationInfo, "UlviBase", "SerializationInfo")
{
    using T = UlviBase::SerializationInfo;
    c.Field("m_values", &T::m_values, Private);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(UlviBase::SerializationInfoExtended, "UlviBase", "SerializationInfoExtended")
{
    using T = UlviBase::SerializationInfoExtended;
    c.Field("info", &T::info, Private);
    c.Ctor(&T::ctor);
    c.Method("GetSerializationInfo", &T::GetSerializationInfo, Public);
}

OBJRT_REGISTER(UlviBase::MBaseObject, "UlviBase", "MBaseObject")
{
    using T = UlviBase::MBaseObject;
    // Registered as abstract and without a constructor, since getTableName is left to the derived
    // records.
    c.Abstract();
    c.Field("_id", &T::_id, Family);
    c.Field("_assets", &T::_assets, Family);
    c.Property("ID", &T::get_ID, nullptr, Public);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("GetDictionaryForKey", &T::GetDictionaryForKey, Public);
    c.Method("GetAssetNameForKey", &T::GetAssetNameForKey, Public);
    c.Method("GetAssetVersionForKey", &T::GetAssetVersionForKey, Public);
    c.Method("GetResourceListAndVersions", &T::GetResourceListAndVersions, Public | Virtual);
    c.Method("GetAssetSubPath", &T::GetAssetSubPath, Public | Virtual);
    c.Method("GetAllMetaObjects", &T::GetAllMetaObjects, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual | Abstract);
}

OBJRT_REGISTER(UlviBase::MTable, "UlviBase", "MTable")
{
    using T = UlviBase::MTable;
    c.Abstract();
    c.Field("key", &T::key, Public);
    c.Method("getObject", &T::getObject, Public | Virtual | Abstract);
    c.Method("FromDict", &T::FromDict, Public | Virtual | Abstract);
    c.Method("ToDict", &T::ToDict, Public | Virtual | Abstract);
}

OBJRT_REGISTER(UlviBase::RefreshMeta, "UlviBase", "RefreshMeta")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(UlviBase::MetaUpdated, "UlviBase", "MetaUpdated")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(UlviBase::MetaManager, "UlviBase", "MetaManager")
{
    using T = UlviBase::MetaManager;
    c.StaticField("OnMetaReFetched", &T::Statics::OnMetaReFetched, Public);
    c.StaticField("OnMetaUpdated", &T::Statics::OnMetaUpdated, Public);
    c.Ctor(&T::ctor);
    c.Method("UpdateData", &T::UpdateData, Public | Virtual);
    c.Method("LoadFromDisk", &T::LoadFromDisk, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("GetLocalMetaHash", &T::GetLocalMetaHash, Public | Virtual);
    c.Method("GetMetaObject", &T::GetMetaObject, Public | Virtual);
    c.Method("IsMetaDataLoaded", &T::IsMetaDataLoaded, Public | Virtual);
    c.Method("InformMetaFetched", &T::InformMetaFetched, Public);
    c.Method("InformMetaUpdated", &T::InformMetaUpdated, Public);
}

OBJRT_REGISTER(UlviBase::StateObjectRefresher, "UlviBase", "StateObjectRefresher")
{
    using T = UlviBase::StateObjectRefresher;
    c.Field("objects", &T::objects, Private);
    c.Field("pruneAt", &T::pruneAt, Private);
    c.StaticField("current", &T::Statics::current, Private);
    c.StaticField("subscribed", &T::Statics::subscribed, Private);
    c.Ctor(&T::ctor);
    c.Method("Refresh", &T::Refresh, Public);
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    // Finalize is what frees the remaining weak handles, so the class has to be marked as having a
    // finalizer; otherwise the handles of a dropped refresher would stay allocated.
    c.Finalizer();
}

OBJRT_REGISTER(UlviBase::StateObject, "UlviBase", "StateObject")
{
    using T = UlviBase::StateObject;
    c.Abstract();
    c.Field("_id", &T::_id, Family);
    c.Field("_ref", &T::_ref, Family);
    c.Property("ID", &T::get_ID, &T::set_ID, Public);
    c.Method("RefreshMeta", &T::RefreshMeta, Public | Virtual);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual | Abstract);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
}

// Registered with an empty namespace although the C++ type lives in UlviBase, so a lookup by name
// has to use "AccountType" alone.
OBJRT_REGISTER(UlviBase::AccountType, "", "AccountType")
{
    c.Enum({{"Noob", 0}, {"Normal", 1}, {"VIP", 2}, {"Ban", 3}, {"Dummy", 4}, {"QA", 5}, {"GM", 6}});
}

OBJRT_REGISTER(UlviBase::TYPE_SOCIAL, "UlviBase", "TYPE_SOCIAL")
{
    c.Enum({{"UNKNOWN", 0}, {"FACEBOOK", 1}, {"GAMECENTER", 2}});
}

OBJRT_REGISTER(UlviBase::PlayerSyncInfo, "UlviBase", "PlayerSyncInfo")
{
    using T = UlviBase::PlayerSyncInfo;
    c.Field("primary_currency", &T::primary_currency, Public);
    c.Field("arena_coin", &T::arena_coin, Public);
    c.Field("seq_spending_transaction", &T::seq_spending_transaction, Public);
    c.Field("primary_currency_free", &T::primary_currency_free, Public);
    c.Field("primary_currency_purchased", &T::primary_currency_purchased, Public);
    c.Field("total_primary_currency_purchased", &T::total_primary_currency_purchased, Public);
    c.Field("vip_rank", &T::vip_rank, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(UlviBase::MPlayerSyncInfo, "UlviBase", "MPlayerSyncInfo")
{
    using T = UlviBase::MPlayerSyncInfo;
    c.Field("premium_currency", &T::premium_currency, Public);
    c.Field("sync_version", &T::sync_version, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(UlviBase::LoginResponse, "UlviBase", "LoginResponse")
{
    using T = UlviBase::LoginResponse;
    c.Field("server_identifier", &T::server_identifier, Public);
    c.Field("last_login", &T::last_login, Public);
    c.Field("account_type", &T::account_type, Public);
    c.Field("language", &T::language, Public);
    c.Field("player_key", &T::player_key, Public);
    c.Field("player_token", &T::player_token, Public);
    c.Field("session_token", &T::session_token, Public);
    c.Field("name", &T::name, Public);
    c.Field("level", &T::level, Public);
    c.Field("exp", &T::exp, Public);
    c.Field("social_id", &T::social_id, Public);
    c.Field("social_type", &T::social_type, Public);
    c.Field("country", &T::country, Public);
    c.Field("age", &T::age, Public);
    c.Field("primary_currency", &T::primary_currency, Public);
    c.Field("vip_rank", &T::vip_rank, Public);
    c.Field("seq_spending_transaction", &T::seq_spending_transaction, Public);
    c.Field("primary_currency_free", &T::primary_currency_free, Public);
    c.Field("primary_currency_purchased", &T::primary_currency_purchased, Public);
    c.Field("erc", &T::erc, Public);
    c.Field("erl", &T::erl, Public);
    c.Field("nrt", &T::nrt, Public);
    c.Field("reset_data", &T::reset_data, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(UlviBase::Player, "UlviBase", "Player")
{
    using T = UlviBase::Player;
    c.Field("game_user_id", &T::game_user_id, Public);
    c.Field("name", &T::name, Public);
    c.Field("account_type", &T::account_type, Public);
    c.Field("tutorial_complete", &T::tutorial_complete, Public);
    c.Field("increase_max_inventory", &T::increase_max_inventory, Public);
    c.Field("max_id", &T::max_id, Public);
    c.Field("is_dirty", &T::is_dirty, Public);
    c.Field("isSaveDisable", &T::isSaveDisable, Public);
    c.Field("has_dlc", &T::has_dlc, Public);
    c.Field("server_identifier", &T::server_identifier, Public);
    c.Field("ulviLiveToken", &T::ulviLiveToken, Public);
    c.Field("ulviLiveUserID", &T::ulviLiveUserID, Public);
    c.Field("social_type", &T::social_type, Public);
    c.Field("social_id", &T::social_id, Public);
    c.Field("seq_spending_transaction", &T::seq_spending_transaction, Public);
    c.Field("vip_rank", &T::vip_rank, Public);
    c.Field("age", &T::age, Public);
    c.Field("exp", &T::exp, Private);
    c.Field("max_exp", &T::max_exp, Private);
    c.Field("level", &T::level, Private);
    c.Field("premium_currency", &T::premium_currency, Private);
    c.Field("premium_currency_purchased", &T::premium_currency_purchased, Private);
    c.Field("primary_currency_purchased", &T::primary_currency_purchased, Private);
    c.Field("primary_currency_free", &T::primary_currency_free, Private);
    c.Field("social_currency", &T::social_currency, Private);
    c.Field("arena_coin", &T::arena_coin, Private);
    c.Field("unit_inventory_capacity_cap", &T::unit_inventory_capacity_cap, Private);
    c.Field("unit_inventory_capacity_purchased", &T::unit_inventory_capacity_purchased, Private);
    c.Field("item_inventory_capacity_purchased", &T::item_inventory_capacity_purchased, Private);
    c.Field("friend_capacity_cap", &T::friend_capacity_cap, Private);
    c.Field("friend_capacity_purchased", &T::friend_capacity_purchased, Private);
    c.Field("team_capacity_cap", &T::team_capacity_cap, Private);
    c.Field("last_online_time", &T::last_online_time, Private);
    c.Field("previous_online_time", &T::previous_online_time, Private);
    c.Field("consecutive_login_days", &T::consecutive_login_days, Private);
    c.Field("gacha_seq", &T::gacha_seq, Private);
    c.Field("server_time_difference", &T::server_time_difference, Private);
    c.Field("server_time", &T::server_time, Private);
    c.Field("resources", &T::resources, Public);
    c.Ctor<void()>(&T::ctor);
    // The constructor has three overloads, so &T::ctor alone would be ambiguous; the signature in
    // the template argument picks the one meant.
    c.Ctor<void(objrt::Ref<UlviBase::Dict>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::DictionaryExtended>)>(&T::ctor);
    // The same name is also registered above as a private field: the field gives the stored value,
    // the property goes through the virtual accessors.
    c.Property("friend_capacity_cap", &T::get_friend_capacity_cap, &T::set_friend_capacity_cap, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("processServerResponse", &T::processServerResponse, Public | Virtual);
    c.Method("GetCustomData", &T::GetCustomData, Public | Virtual);
    c.Method("processSyncData", &T::processSyncData, Public | Virtual);
    c.Property("IsDirty", &T::get_IsDirty, &T::set_IsDirty, Public);
    c.Property("GetUniqueID", &T::get_GetUniqueID, nullptr, Public);
    c.Property("server_time", &T::get_server_time, &T::set_server_time, Public);
// Builds the name string and both accessor names from one word, so the registered name cannot
// drift from the accessors. Each field listed below needs a get_ and a set_ method of exactly that
// form, or the line does not compile.
#define ULVI_PLAYER_PROPERTY(field) c.Property(#field, &T::get_##field, &T::set_##field, Public)
    ULVI_PLAYER_PROPERTY(exp);
    ULVI_PLAYER_PROPERTY(max_exp);
    ULVI_PLAYER_PROPERTY(level);
    ULVI_PLAYER_PROPERTY(premium_currency);
    ULVI_PLAYER_PROPERTY(premium_currency_purchased);
    ULVI_PLAYER_PROPERTY(primary_currency_purchased);
    ULVI_PLAYER_PROPERTY(primary_currency_free);
    ULVI_PLAYER_PROPERTY(social_currency);
    ULVI_PLAYER_PROPERTY(arena_coin);
    ULVI_PLAYER_PROPERTY(unit_inventory_capacity_cap);
    ULVI_PLAYER_PROPERTY(unit_inventory_capacity_purchased);
    ULVI_PLAYER_PROPERTY(item_inventory_capacity_purchased);
    ULVI_PLAYER_PROPERTY(friend_capacity_purchased);
    ULVI_PLAYER_PROPERTY(team_capacity_cap);
    ULVI_PLAYER_PROPERTY(last_online_time);
    ULVI_PLAYER_PROPERTY(previous_online_time);
    ULVI_PLAYER_PROPERTY(consecutive_login_days);
    ULVI_PLAYER_PROPERTY(gacha_seq);
    ULVI_PLAYER_PROPERTY(server_time_difference);
#undef ULVI_PLAYER_PROPERTY
    c.Method("AddResource", &T::AddResource, Public);
    c.Method("DeductResource", &T::DeductResource, Public);
    c.Method("GetResource", &T::GetResource, Public);
    c.Method("isEnoughPremiumCurrency", &T::isEnoughPremiumCurrency, Public);
    c.Method("isEnoughSocialCurrency", &T::isEnoughSocialCurrency, Public);
    c.Method("AddPremiumCurrency", &T::AddPremiumCurrency, Public);
    c.Method("AddSocialCurrency", &T::AddSocialCurrency, Public);
    c.Method("DeductSocialCurrency", &T::DeductSocialCurrency, Public);
    c.Method("GetTotalFriendCapacityCap", &T::GetTotalFriendCapacityCap, Public);
    c.Method("GetTotalUnitInventoryCapacityCap", &T::GetTotalUnitInventoryCapacityCap, Public);
}
