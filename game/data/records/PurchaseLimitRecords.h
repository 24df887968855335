#pragma once
// Purchase limit records: the age brackets and their spending limits for store
// purchases in one country and currency ("iap_age_limit", a table the master-data
// manager does not register).
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// One age bracket, under "as", "ae" and "max"; "max" is converted from any number
// or numeric text.
class MIAPSpendingLimit : public System::Object
{
    OBJRT_CLASS(MIAPSpendingLimit, System::Object)

public:
    int32_t astart;
    int32_t aend;
    float max;

    void ctor() { System::Object::ctor(); }
    int32_t get_AgeStart() { return astart; }
    int32_t get_AgeEnd() { return aend; }
    float get_MaxSpending() { return max; }
    virtual objrt::Ref<UlviBase::Dict> ToDict();
    virtual void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info);
};

using SpendingLimits = UlviBase::form::RecordMap<MIAPSpendingLimit>;

#define MORVA_MIAPAGELIMIT_TEXTS(F, N)                                                                             \
    N(objrt::Ref<System::String>, country, "country")                                                              \
    N(objrt::Ref<System::String>, currency, "currency")
#define MORVA_MIAPAGELIMIT_FIELDS(F, N)                                                                            \
    MORVA_MIAPAGELIMIT_TEXTS(F, N)                                                                                 \
    F(objrt::Ref<SpendingLimits>, age_list, "age_list", SpendingLimit)

class MIAPAgeLimit : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MIAPAgeLimit, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MIAPAGELIMIT_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override
    {
        objrt::Ref<UlviBase::Dict> dict = UlviBase::MBaseObject::ToDict();
        MORVA_PUT_FIELDS(MORVA_MIAPAGELIMIT_FIELDS)
        return dict;
    }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override
    {
        UlviBase::MBaseObject::FromDict(info);
        MORVA_READ_FIELDS(MORVA_MIAPAGELIMIT_TEXTS)
        // The brackets are replaced before the first is read.
        UlviBase::form::ReadRecordMap<MIAPSpendingLimit>(info, OBJRT_STR("age_list"), age_list, true);
    }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("iap_age_limit"); }
};
}
