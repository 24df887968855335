#pragma once
// The battle's shared constants and text helpers, as far as the master records
// use them: the default unit id and the splitting of master-data parameter texts.
#include "objrt/array.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class MorvaConstant : public System::Object
{
    OBJRT_CLASS(MorvaConstant, System::Object)

public:
    struct Statics
    {
        // The unit shown where a record names no model of its own.
        uint32_t DEFAULT_UNITID;
        static void Init(Statics& s) { s.DEFAULT_UNITID = 110; }
    };
    static Statics& S() { return objrt::StaticsOf<MorvaConstant>(); }
    void ctor() { System::Object::ctor(); }
};

class MorvaUtility : public System::Object
{
    OBJRT_CLASS(MorvaUtility, System::Object)

public:
    using Texts = objrt::Array<objrt::Ref<System::String>>;
    // The text cut at every ";", empty parts kept ("" gives one empty part); null
    // for null.
    static objrt::Ref<Texts> splitParam(objrt::Ref<System::String> inputString);
};
}
