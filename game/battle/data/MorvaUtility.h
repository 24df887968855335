#pragma once
// The battle's shared constants and helpers: the default unit id, the effects and
// effect sounds every battle preloads, the splitting of master-data parameter
// texts, the copy of a script component and the grouping of tasks into batches.
#include "api/GameObject.h"
#include "System/Collections/Generic/List.h"
#include "objrt/array.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace UlviBase
{
class Task;
class ParallelTasks;
}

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
        // The effect prefabs and effect sounds loaded before every battle, in order.
        objrt::Ref<System::Collections::Generic::List<objrt::Ref<System::String>>> EFFECT_LIST;
        objrt::Ref<System::Collections::Generic::List<objrt::Ref<System::String>>> EFFECT_SOUND_LIST;
        static void Init(Statics& s);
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
    using Tasks = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;
    // Consecutive runs of up to `parallelTaskCnt` tasks of the list, each in a new
    // parallel group on the host, in order; none for a null or empty list. A count
    // below 1 is taken as 1.
    static objrt::Ref<Tasks> generateParallelTaskList(objrt::Ref<VantaEngine::RiziBehaviour> host,
                                                      objrt::Ref<Tasks> taskList, int32_t parallelTaskCnt);
};
}
