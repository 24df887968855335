#pragma once
// The records of the base library: typed reads of string-keyed dictionaries
// (DictionaryExtended, SerializationInfoExtended), the master-data skeleton
// (MBaseObject, MTable, MetaManager), persisted state objects (StateObject), the
// base player record (Player) and the currency sync blocks of server answers.
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace UlviBase
{
class Task;
using Dict = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::Object>>;
using StringTable = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::String>>;
using AssetTable = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<StringTable>>;
using ResourceTable = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, uint32_t>;
// Asset name → version for this device.
using AssetVersions = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, int32_t>;
// Asset kind → (asset name → version): what a record needs downloaded.
using ResourceVersions =
    System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<AssetVersions>>;
class MBaseObject;
using MetaObjectList = System::Collections::Generic::List<objrt::Ref<MBaseObject>>;

// Raises the cast error of a typed read: "<key>: trying to cast <size=11><b><value
// type> into <requested type> </b></size>".
[[noreturn]] void ThrowTypedReadCast(const objrt::Ref<System::String>& key, System::Object* value,
                                     objrt::ClassInfo* requested);

// A boxed number converted as the class library's conversions do (rounding half
// to even from floating point; OverflowException out of range; text parsed).
uint32_t ToUInt32(const objrt::Ref<System::Object>& value);
int64_t ToInt64(const objrt::Ref<System::Object>& value);
// The same conversions of the value stored under `key`: a failure names the key.
uint32_t ToUInt32(const objrt::Ref<System::Object>& value, const char* key);
int64_t ToInt64(const objrt::Ref<System::Object>& value, const char* key);

// Raises the managed exception carried by `error` again as a new exception of the
// same class whose message starts with `where` (what was being read), so a
// failure deep in a record names the table, record or key it happened in.
[[noreturn]] void RaiseNaming(const objrt::ManagedException& error, const std::string& where);

[[noreturn]] void RaiseNaming(const objrt::ManagedException& error, const objrt::Ref<System::String>& where);

// Runs `read`; a managed exception it raises is raised again naming `where` (text
// or a managed string, turned into a message only when the read fails).
template <class W, class F> decltype(auto) Naming(const W& where, F&& read)
{
    try
    {
        return read();
    }
    catch (const objrt::ManagedException& error)
    {
        RaiseNaming(error, where);
    }
}

// A strict cast of a stored value: a reference must be of the class or derived;
// a value must be boxed as exactly that type. Null yields the default.
template <class T> T StrictCast(const objrt::Ref<System::String>& key, const objrt::Ref<System::Object>& value)
{
    if (!value)
        return T{};
    if constexpr (objrt::detail::kIsRef<T>)
    {
        using U = typename objrt::detail::IsRefT<T>::element;
        if (!value.template Is<U>())
            ThrowTypedReadCast(key, value.Raw(), objrt::ClassOf<U>());
        return value.template As<U>();
    }
    else
    {
        if (value->klass() != objrt::ClassOf<T>())
            ThrowTypedReadCast(key, value.Raw(), objrt::ClassOf<T>());
        return objrt::Unbox<T>(value);
    }
}

class DictionaryExtended : public System::Object
{
    OBJRT_CLASS(DictionaryExtended, System::Object)

public:
    objrt::Ref<Dict> info;

    void ctor(objrt::Ref<Dict> dictionary)
    {
        System::Object::ctor();
        info = dictionary;
    }
    objrt::Ref<Dict> GetDictionaryInfo() { return info; }

    template <class T> T Get(objrt::Ref<System::String> key)
    {
        if (!info)
            return T{};
        objrt::Ref<System::Object> value = nullptr;
        if (!info->TryGetValue(key, value))
            return T{};
        return StrictCast<T>(key, value);
    }
    template <class T> T Get(const char* key) { return Get<T>(System::String::NewUtf8(key)); }
};

// A name → value store with typed lookup (the runtime's serialization info).
class SerializationInfo : public System::Object
{
    OBJRT_CLASS(SerializationInfo, System::Object)

public:
    objrt::Ref<Dict> m_values;
    void ctor()
    {
        System::Object::ctor();
        m_values = objrt::New<Dict>();
    }
    void AddValue(objrt::Ref<System::String> name, objrt::Ref<System::Object> value) { m_values->Add(name, value); }
    // A name the store does not hold raises KeyNotFoundException.
    objrt::Ref<System::Object> GetValue(objrt::Ref<System::String> name) { return m_values->get_Item(name); }
};

class SerializationInfoExtended : public System::Object
{
    OBJRT_CLASS(SerializationInfoExtended, System::Object)

public:
    objrt::Ref<SerializationInfo> info;

    void ctor(objrt::Ref<SerializationInfo> store)
    {
        System::Object::ctor();
        info = store;
    }
    objrt::Ref<SerializationInfo> GetSerializationInfo() { return info; }

    // A name the store does not hold yields the default; other failures go to
    // the caller.
    template <class T> T Get(objrt::Ref<System::String> key)
    {
        objrt::Ref<System::Object> value = nullptr;
        try
        {
            value = info->GetValue(key);
        }
        catch (const objrt::Thrown<System::Collections::Generic::KeyNotFoundException>&)
        {
            return T{};
        }
        // The store converts a value of another simple type as the runtime's serialization
        // does: a number or a flag to text by its text form, a number or a numeric text to
        // a 32-bit integer (out of range: OverflowException).
        if constexpr (std::is_same_v<T, objrt::Ref<System::String>>)
        {
            if (value && value->klass()->isPrimitive)
                return value->ToString();
        }
        else if constexpr (std::is_same_v<T, int32_t>)
        {
            if (value && value->klass() != objrt::ClassOf<int32_t>())
            {
                const int64_t n = ToInt64(value);
                if (n < INT32_MIN || n > INT32_MAX)
                    objrt::ThrowOverflow("Value was either too large or too small for an Int32.");
                return static_cast<int32_t>(n);
            }
        }
        if constexpr (objrt::detail::kIsRef<T>)
            return value.template Cast<typename objrt::detail::IsRefT<T>::element>();
        else
            return objrt::Unbox<T>(value);
    }
};

// ---- master data

class MBaseObject : public System::Object
{
    OBJRT_CLASS(MBaseObject, System::Object)

public:
    uint32_t _id;
    objrt::Ref<AssetTable> _assets;

    void ctor() { System::Object::ctor(); }
    void ctor(objrt::Ref<Dict> dictionary);
    void ctor(objrt::Ref<DictionaryExtended> info);

    uint32_t get_ID() { return _id; }
    virtual objrt::Ref<Dict> ToDict();
    virtual void FromDict(objrt::Ref<DictionaryExtended> info);
    virtual objrt::Ref<System::String> getTableName() = 0;
    virtual objrt::Ref<ResourceVersions> GetResourceListAndVersions() { return nullptr; }
    virtual objrt::Ref<StringTable> GetAssetSubPath() { return nullptr; }
    virtual objrt::Ref<MetaObjectList> GetAllMetaObjects() { return nullptr; }

    objrt::Ref<StringTable> GetDictionaryForKey(objrt::Ref<System::String> key);
    objrt::Ref<System::String> GetAssetNameForKey(objrt::Ref<System::String> key, objrt::Ref<System::String> innerKey);
    int32_t GetAssetVersionForKey(objrt::Ref<System::String> key, objrt::Ref<System::String> deviceKey);

protected:
    // For each asset kind in order whose name ("k") is present and not empty, an
    // entry {name: version for this device's key}. A version that is no number
    // raises the conversion error.
    objrt::Ref<ResourceVersions> ResourceListFor(std::initializer_list<const char*> kinds);
    // A new list holding this record alone.
    objrt::Ref<MetaObjectList> ThisRecordAlone();
};

class MTable : public System::Object
{
    OBJRT_CLASS(MTable, System::Object)

public:
    objrt::Ref<System::String> key;

    void ctor() { System::Object::ctor(); }
    virtual objrt::Ref<MBaseObject> getObject(int64_t objId) = 0;
    virtual void FromDict(objrt::Ref<DictionaryExtended> info) = 0;
    virtual objrt::Ref<Dict> ToDict() = 0;
};

class RefreshMeta : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(RefreshMeta, objrt::DelegateOf<void()>)
};
class MetaUpdated : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(MetaUpdated, objrt::DelegateOf<void()>)
};

class MetaManager : public System::Object
{
    OBJRT_CLASS(MetaManager, System::Object)

public:
    struct Statics
    {
        objrt::Ref<RefreshMeta> OnMetaReFetched;
        objrt::Ref<MetaUpdated> OnMetaUpdated;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<MetaManager>(); }

    void ctor() { System::Object::ctor(); }
    virtual bool UpdateData(objrt::Ref<MetaManager>) { return false; }
    virtual objrt::Ref<Task> LoadFromDisk() { return nullptr; }
    virtual void FromDict(objrt::Ref<DictionaryExtended>) {}
    virtual objrt::Ref<StringTable> GetLocalMetaHash() { return nullptr; }
    virtual objrt::Ref<MBaseObject> GetMetaObject(int64_t, objrt::Ref<System::String>) { return nullptr; }
    virtual bool IsMetaDataLoaded() { return true; }

    static void InformMetaFetched();
    static void InformMetaUpdated();
};

// ---- player state

class StateObject : public System::Object
{
    OBJRT_CLASS(StateObject, System::Object)

public:
    uint32_t _id;
    objrt::Ref<MBaseObject> _ref;

    // Subscribes RefreshMeta to the master-data reload event.
    void ctor();
    void ctor(objrt::Ref<Dict> dictionary);
    void ctor(objrt::Ref<DictionaryExtended> info);

    uint32_t get_ID() { return _id; }
    void set_ID(uint32_t value) { _id = value; }
    virtual void RefreshMeta() { _ref = nullptr; }
    virtual objrt::Ref<System::String> GetFileName() = 0;
    virtual objrt::Ref<Dict> ToDict();
    virtual void FromDict(objrt::Ref<DictionaryExtended> info);
};

enum class AccountType : int32_t
{
    Noob = 0,
    Normal = 1,
    VIP = 2,
    Ban = 3,
    Dummy = 4,
    QA = 5,
    GM = 6,
};

enum class TYPE_SOCIAL : uint8_t
{
    UNKNOWN = 0,
    FACEBOOK = 1,
    GAMECENTER = 2,
};

class PlayerSyncInfo : public System::Object
{
    OBJRT_CLASS(PlayerSyncInfo, System::Object)

public:
    int32_t primary_currency;
    int32_t arena_coin;
    uint32_t seq_spending_transaction;
    int32_t primary_currency_free;
    int32_t primary_currency_purchased;
    int32_t total_primary_currency_purchased;
    int32_t vip_rank;
    void ctor() { System::Object::ctor(); }
};

class MPlayerSyncInfo : public System::Object
{
    OBJRT_CLASS(MPlayerSyncInfo, System::Object)

public:
    int32_t premium_currency;
    uint32_t sync_version;
    void ctor() { System::Object::ctor(); }
};

// The answer record of login, session, social mapping and migration calls.
class LoginResponse : public System::Object
{
    OBJRT_CLASS(LoginResponse, System::Object)

public:
    objrt::Ref<System::String> server_identifier;
    int32_t last_login;
    uint32_t account_type;
    uint8_t language;
    objrt::Ref<System::String> player_key;
    objrt::Ref<System::String> player_token;   // never logged
    objrt::Ref<System::String> session_token;  // never logged
    objrt::Ref<System::String> name;
    int32_t level;
    int32_t exp;
    objrt::Ref<System::String> social_id;
    TYPE_SOCIAL social_type;
    objrt::Ref<System::String> country;
    int32_t age;
    int32_t primary_currency;
    int32_t vip_rank;
    uint32_t seq_spending_transaction;
    int32_t primary_currency_free;
    int32_t primary_currency_purchased;
    int32_t erc;
    int32_t erl;
    double nrt;
    int32_t reset_data;
    void ctor() { System::Object::ctor(); }
};

class Player : public System::Object
{
    OBJRT_CLASS(Player, System::Object)

public:
    // The cap of one resource entry.
    static constexpr uint32_t kResourceCap = 999999999;

    objrt::Ref<System::String> game_user_id;
    objrt::Ref<System::String> name;
    AccountType account_type;
    objrt::Bool tutorial_complete;
    int32_t increase_max_inventory;
    uint32_t max_id;
    objrt::Bool is_dirty;
    objrt::Bool isSaveDisable;
    objrt::Bool has_dlc;
    objrt::Ref<System::String> server_identifier;
    objrt::Ref<System::String> ulviLiveToken;
    objrt::Ref<System::String> ulviLiveUserID;
    TYPE_SOCIAL social_type;
    objrt::Ref<System::String> social_id;
    uint32_t seq_spending_transaction;
    int32_t vip_rank;
    int32_t age;
    int32_t exp;
    int32_t max_exp;
    int32_t level;
    int32_t premium_currency;
    int32_t premium_currency_purchased;
    int32_t primary_currency_purchased;
    int32_t primary_currency_free;
    int32_t social_currency;
    int32_t arena_coin;
    int32_t unit_inventory_capacity_cap;
    int32_t unit_inventory_capacity_purchased;
    int32_t item_inventory_capacity_purchased;
    int32_t friend_capacity_cap;
    int32_t friend_capacity_purchased;
    int32_t team_capacity_cap;
    int64_t last_online_time;
    int64_t previous_online_time;
    int32_t consecutive_login_days;
    int32_t gacha_seq;
    int32_t server_time_difference;
    double server_time;
    objrt::Ref<ResourceTable> resources;

    void ctor() { System::Object::ctor(); }
    void ctor(objrt::Ref<Dict> dictionary);
    void ctor(objrt::Ref<DictionaryExtended> info);

    virtual int32_t get_friend_capacity_cap() { return friend_capacity_cap; }
    virtual void set_friend_capacity_cap(int32_t value) { friend_capacity_cap = value; }
    virtual objrt::Ref<Dict> ToDict();
    virtual void FromDict(objrt::Ref<DictionaryExtended> info);
    virtual void processServerResponse(objrt::Ref<LoginResponse> r);
    virtual objrt::Ref<Dict> GetCustomData();
    virtual void processSyncData(objrt::Ref<PlayerSyncInfo> s);

    bool get_IsDirty() { return is_dirty; }
    void set_IsDirty(bool value) { is_dirty = value; }
    bool isEnoughPremiumCurrency(int32_t n) { return premium_currency >= n; }
    bool isEnoughSocialCurrency(int32_t n) { return social_currency >= n; }
    void AddPremiumCurrency(int32_t n);
    void AddSocialCurrency(int32_t n);
    bool DeductSocialCurrency(int32_t n);
    bool AddResource(objrt::Ref<System::String> key, uint32_t n, bool mark);
    bool DeductResource(objrt::Ref<System::String> key, uint32_t n);
    uint32_t GetResource(objrt::Ref<System::String> key);
    int32_t GetTotalFriendCapacityCap() { return get_friend_capacity_cap() + friend_capacity_purchased; }
    int32_t GetTotalUnitInventoryCapacityCap() { return unit_inventory_capacity_cap + unit_inventory_capacity_purchased; }
    uint32_t get_GetUniqueID() { return ++max_id; }
    double get_server_time() { return server_time; }
    void set_server_time(double t);

    // Plain accessors of the private fields (friend_capacity_cap and server_time have
    // their own above).
#define ULVI_PLAYER_ACCESSORS(Type, field)                                                                        \
    Type get_##field() { return field; }                                                                           \
    void set_##field(Type value) { field = value; }
    ULVI_PLAYER_ACCESSORS(int32_t, exp)
    ULVI_PLAYER_ACCESSORS(int32_t, max_exp)
    ULVI_PLAYER_ACCESSORS(int32_t, level)
    ULVI_PLAYER_ACCESSORS(int32_t, premium_currency)
    ULVI_PLAYER_ACCESSORS(int32_t, premium_currency_purchased)
    ULVI_PLAYER_ACCESSORS(int32_t, primary_currency_purchased)
    ULVI_PLAYER_ACCESSORS(int32_t, primary_currency_free)
    ULVI_PLAYER_ACCESSORS(int32_t, social_currency)
    ULVI_PLAYER_ACCESSORS(int32_t, arena_coin)
    ULVI_PLAYER_ACCESSORS(int32_t, unit_inventory_capacity_cap)
    ULVI_PLAYER_ACCESSORS(int32_t, unit_inventory_capacity_purchased)
    ULVI_PLAYER_ACCESSORS(int32_t, item_inventory_capacity_purchased)
    ULVI_PLAYER_ACCESSORS(int32_t, friend_capacity_purchased)
    ULVI_PLAYER_ACCESSORS(int32_t, team_capacity_cap)
    ULVI_PLAYER_ACCESSORS(int64_t, last_online_time)
    ULVI_PLAYER_ACCESSORS(int64_t, previous_online_time)
    ULVI_PLAYER_ACCESSORS(int32_t, consecutive_login_days)
    ULVI_PLAYER_ACCESSORS(int32_t, gacha_seq)
    ULVI_PLAYER_ACCESSORS(int32_t, server_time_difference)
#undef ULVI_PLAYER_ACCESSORS
};
}
