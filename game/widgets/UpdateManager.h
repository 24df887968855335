#pragma once
// The toolkit's ordered update service: callbacks registered with an integer
// order run from the manager's Update and LateUpdate on scaled time, or from
// its coroutine on real elapsed time (so they keep running while the game is
// paused), lower orders first; objects can be queued for destruction after a
// real-time delay. The manager lives on one persistent object that it creates
// on first use and that removes itself once nothing is left to do.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/widgets/BetterList.h"
#include "objrt/coro.h"
#include "objrt/delegate.h"
#include "objrt/register.h"

#include "System/Collections/Generic/List.h"

namespace game
{
class UpdateManagerOnUpdate : public objrt::DelegateOf<void(float)>
{
    OBJRT_CLASS(UpdateManagerOnUpdate, objrt::DelegateOf<void(float)>)
};

class UpdateManagerUpdateEntry : public System::Object
{
    OBJRT_CLASS(UpdateManagerUpdateEntry, System::Object)

public:
    int32_t index;
    objrt::Ref<UpdateManagerOnUpdate> func;
    objrt::Ref<VantaEngine::RiziBehaviour> mb;
    objrt::Bool isRiziBehaviour;
    void ctor() { System::Object::ctor(); }
};

class UpdateManagerDestroyEntry : public System::Object
{
    OBJRT_CLASS(UpdateManagerDestroyEntry, System::Object)

public:
    objrt::Ref<VantaEngine::Object> obj;
    float time;
    void ctor() { System::Object::ctor(); }
};

class UpdateManager : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UpdateManager, VantaEngine::RiziBehaviour)

public:
    using OnUpdate = UpdateManagerOnUpdate;
    using UpdateEntry = UpdateManagerUpdateEntry;
    using DestroyEntry = UpdateManagerDestroyEntry;
    using Entries = System::Collections::Generic::List<objrt::Ref<UpdateEntry>>;

    struct Statics
    {
        objrt::Ref<UpdateManager> mInst;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UpdateManager>(); }

    objrt::Ref<Entries> mOnUpdate;
    objrt::Ref<Entries> mOnLate;
    objrt::Ref<Entries> mOnCoro;
    objrt::Ref<BetterList<objrt::Ref<DestroyEntry>>> mDest;
    float mTime;

    void ctor();

    static void AddUpdate(objrt::Ref<VantaEngine::RiziBehaviour> mb, int32_t updateOrder, objrt::Ref<OnUpdate> func);
    static void AddLateUpdate(objrt::Ref<VantaEngine::RiziBehaviour> mb, int32_t updateOrder,
                              objrt::Ref<OnUpdate> func);
    static void AddCoroutine(objrt::Ref<VantaEngine::RiziBehaviour> mb, int32_t updateOrder,
                             objrt::Ref<OnUpdate> func);
    static void AddDestroy(objrt::Ref<VantaEngine::Object> obj, float delay);
    static void CreateInstance();
    static int32_t Compare(objrt::Ref<UpdateEntry> a, objrt::Ref<UpdateEntry> b);
    static void UpdateList(objrt::Ref<Entries> list, float delta);
    bool CoroutineUpdate();

    void Add(objrt::Ref<VantaEngine::RiziBehaviour> mb, int32_t updateOrder, objrt::Ref<OnUpdate> func,
             objrt::Ref<Entries> list);
    objrt::Coro Start();
    void Update();
    void LateUpdate();
    void OnApplicationQuit();
};
}
