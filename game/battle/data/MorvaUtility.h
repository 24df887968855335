#pragma once
// The battle's shared constants and helpers: the default unit id, the splitting of
// master-data parameter texts and the copy of a script component.
#include "api/GameObject.h"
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
    // A missing collection or one of fewer than 1 element.
    template <class C> static bool isEmpty(const objrt::Ref<C>& collection)
    {
        return !collection || collection->get_Count() < 1;
    }
    // A new component of the original's class on the destination, with every public
    // instance field of the script classes copied from the original.
    static objrt::Ref<VantaEngine::Component> CopyComponent(objrt::Ref<VantaEngine::Component> original,
                                                            objrt::Ref<VantaEngine::GameObject> destination);
};
}
