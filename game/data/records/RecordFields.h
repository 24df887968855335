#pragma once
// Field lists of the master records. A record whose fields are plain values lists
// them once as `LIST(F, N)`: F(type, member, "key", Property) for a field with a
// read-only property, N(type, member, "key") for one that is only kept and written
// back. The macros below expand such a list into the members, the properties, the
// reading and writing in list order, and the registration.
#include "game/base/Records.h"
#include "game/data/meta/RecordForm.h"

namespace game
{
class GameMetaManager;
namespace records
{
// The game loader's master-data manager; NullReferenceException without a loader
// (none is made by asking) or, when `required`, without a manager.
objrt::Ref<UlviBase::MetaManager> LoaderMetaManager(bool required = true);
// The record of a table through the loader's manager (null when the table lacks
// the id). Fails as LoaderMetaManager does.
objrt::Ref<UlviBase::MBaseObject> LookUp(int64_t id, const char* table);
}
}

#define MORVA_FIELD_DECL(type, member, key, ...) type member;
#define MORVA_FIELD_GET(type, member, key, prop)                                                                   \
    type get_##prop() { return member; }
#define MORVA_FIELD_NOGET(type, member, key)
#define MORVA_FIELD_READ(type, member, key, ...) UlviBase::form::ReadField(info, OBJRT_STR(key), member);
#define MORVA_FIELD_PUT(type, member, key, ...) UlviBase::form::PutField(dict, OBJRT_STR(key), member);
#define MORVA_FIELD_REG(type, member, key, ...) c.Field(key, &T::member, objrt::attrs::Public);
#define MORVA_FIELD_REGGET(type, member, key, prop)                                                                \
    c.Property(#prop, &T::get_##prop, nullptr, objrt::attrs::Public);
#define MORVA_FIELD_NOREG(type, member, key)

// The rate and resistance stats, as text, of the records that carry them (equipment,
// playable units), in their list order. "or" is a keyword of C++: the member is `or_`.
#define MORVA_STAT_FIELDS(F)                                                                                        \
    F(objrt::Ref<System::String>, ha, "ha", HitAccuracy)                                                            \
    F(objrt::Ref<System::String>, dg, "dg", Dodge)                                                                  \
    F(objrt::Ref<System::String>, cc, "cc", CriticalChance)                                                         \
    F(objrt::Ref<System::String>, cd, "cd", CriticalDamage)                                                         \
    F(objrt::Ref<System::String>, pr, "pr", ResistPoison)                                                           \
    F(objrt::Ref<System::String>, wr, "wr", ResistWeakness)                                                         \
    F(objrt::Ref<System::String>, nr, "nr", ResistStun)                                                             \
    F(objrt::Ref<System::String>, sr, "sr", ResistSilence)                                                          \
    F(objrt::Ref<System::String>, ir, "ir", ResistInjury)                                                           \
    F(objrt::Ref<System::String>, cr, "cr", ResistConfuse)                                                          \
    F(objrt::Ref<System::String>, or_, "or", ResistSlow)                                                            \
    F(objrt::Ref<System::String>, kr, "kr", ResistSickness)                                                         \
    F(objrt::Ref<System::String>, dr, "dr", ResistBlind)                                                            \
    F(objrt::Ref<System::String>, rr, "rr", ResistBurn)

// Members and properties of a list.
#define MORVA_FIELDS(LIST)                                                                                          \
    LIST(MORVA_FIELD_DECL, MORVA_FIELD_DECL)                                                                        \
    LIST(MORVA_FIELD_GET, MORVA_FIELD_NOGET)
// Reading (`info` in scope) and writing (`dict` in scope) in list order.
#define MORVA_READ_FIELDS(LIST) LIST(MORVA_FIELD_READ, MORVA_FIELD_READ)
#define MORVA_PUT_FIELDS(LIST) LIST(MORVA_FIELD_PUT, MORVA_FIELD_PUT)
// Registration (`c` and `T` in scope).
#define MORVA_REGISTER_FIELDS(LIST)                                                                                 \
    LIST(MORVA_FIELD_REG, MORVA_FIELD_REG)                                                                          \
    LIST(MORVA_FIELD_REGGET, MORVA_FIELD_NOREG)

// The body every plain-value table record shares: its class, fields, dictionary
// conversion and table name, in list order.
#define MORVA_RECORD_BODY(Class, LIST, table)                                                                       \
        OBJRT_CLASS(Class, UlviBase::MBaseObject)                                                                   \
                                                                                                                    \
    public:                                                                                                         \
        MORVA_FIELDS(LIST)                                                                                          \
                                                                                                                    \
        void ctor() { UlviBase::MBaseObject::ctor(); }                                                              \
        objrt::Ref<UlviBase::Dict> ToDict() override                                                                \
        {                                                                                                           \
            objrt::Ref<UlviBase::Dict> dict = UlviBase::MBaseObject::ToDict();                                      \
            MORVA_PUT_FIELDS(LIST)                                                                                  \
            return dict;                                                                                            \
        }                                                                                                           \
        void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override                                       \
        {                                                                                                           \
            UlviBase::MBaseObject::FromDict(info);                                                                  \
            MORVA_READ_FIELDS(LIST)                                                                                 \
        }                                                                                                           \
        objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(table); }

// A table record made of plain values only, in list order.
#define MORVA_SIMPLE_RECORD(Class, LIST, table)                                                                     \
    class Class : public UlviBase::MBaseObject                                                                      \
    {                                                                                                               \
        MORVA_RECORD_BODY(Class, LIST, table)                                                                       \
    };

// Its registration (`c` in scope).
#define MORVA_REGISTER_SIMPLE(Class, LIST)                                                                          \
    using T = Class;                                                                                               \
    MORVA_REGISTER_FIELDS(LIST)                                                                                    \
    c.Ctor(&T::ctor);                                                                                              \
    c.Method("ToDict", &T::ToDict, objrt::attrs::Public | objrt::attrs::Virtual);                                  \
    c.Method("FromDict", &T::FromDict, objrt::attrs::Public | objrt::attrs::Virtual);                              \
    c.Method("getTableName", &T::getTableName, objrt::attrs::Public | objrt::attrs::Virtual);
