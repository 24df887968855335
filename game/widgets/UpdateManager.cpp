/*
 * Runs registered callbacks in three lists and destroys objects after a delay, through one manager
 * object created on demand. The static Add functions obtain that instance and store an entry in
 * it; Update and LateUpdate run their lists with the engine's frame time, while CoroutineUpdate
 * runs the third with real elapsed time and handles the due destroys. In play mode the loop in
 * Start drives CoroutineUpdate, and outside it LateUpdate does. Once the lists are all empty, the
 * manager destroys its own object.
 */
#include "game/widgets/UpdateManager.h"

#include "api/services/Application.h"
#include "api/services/Time.h"
#include "game/widgets/WidgetTools.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;

namespace
{
}

void UpdateManager::ctor()
{
    VE::RiziBehaviour::ctor();
    mOnUpdate = objrt::New<Entries>();
    mOnLate = objrt::New<Entries>();
    mOnCoro = objrt::New<Entries>();
    mDest = objrt::New<BetterList<Ref<DestroyEntry>>>();
}

// Sorts the highest index to the front. UpdateList walks from the back, so after a sort the lowest
// runs first: orders 5, -1, 2 are stored as 5, 2, -1 and run as -1, 2, 5.
int32_t UpdateManager::Compare(Ref<UpdateEntry> a, Ref<UpdateEntry> b)
{
    if (a->index < b->index)
        return 1;
    if (a->index > b->index)
        return -1;
    return 0;
}

void UpdateManager::UpdateList(Ref<Entries> list, float delta)
{
    // Walking backwards lets RemoveAt(i) shift just the entries already visited.
    for (int32_t i = list->get_Count(); i > 0;)
    {
        Ref<UpdateEntry> ent = list->get_Item(--i);
        if (ent->isRiziBehaviour)
        {
            // An entry whose owner was destroyed is removed here, while one whose owner is
            // disabled or inactive is skipped and stays registered. Entries without an owner skip
            // these tests and run on each pass.
            if (!Alive(ent->mb))
            {
                list->RemoveAt(i);
                continue;
            }
            if (!ent->mb->get_enabled() || !WidgetTools::GetActive(ent->mb->get_gameObject()))
                continue;
        }
        ent->func->Invoke(delta);
    }
}

void UpdateManager::CreateInstance()
{
    Statics& s = S();
    if (Alive(s.mInst))
        return;
    // An instance already in the scene is adopted before a new one is made. Outside play mode none
    // is created, so mInst may still be dead afterwards and callers test it again.
    s.mInst = VE::Object::FindObjectOfType<UpdateManager>();
    if (!Alive(s.mInst) && VE::Application::get_isPlaying())
    {
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("_UpdateManager"));
        // Keeps the manager and its registrations across scene loads.
        VE::Object::DontDestroyOnLoad(go);
        s.mInst = go->AddComponent<UpdateManager>();
    }
}

void UpdateManager::Add(Ref<VE::RiziBehaviour> mb, int32_t updateOrder, Ref<OnUpdate> func, Ref<Entries> list)
{
    // One entry per callback: a second registration changes nothing.
    for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
    {
        Ref<UpdateEntry> ent = list->get_Item(i);
        // Matches by reference or by Equals, whatever the owner or order: registering the same
        // callback again with another order keeps the first one.
        if (ent->func == func || (ent->func && ent->func->Equals(func)))
            return;
    }
    Ref<UpdateEntry> item = objrt::New<UpdateEntry>();
    item->index = updateOrder;
    item->func = func;
    item->mb = mb;
    // Recorded once at registration, so that UpdateList can tell an entry that never had a living
    // owner, which keeps running, from one whose owner has died since, which is removed.
    item->isRiziBehaviour = Alive(mb);
    list->Add(item);
    // Order 0 is simply appended; with nothing but zeros in the list, the newest entry runs first.
    if (updateOrder != 0)
        list->SortWith([](Ref<UpdateEntry> a, Ref<UpdateEntry> b) { return Compare(a, b); });
}

void UpdateManager::AddUpdate(Ref<VE::RiziBehaviour> mb, int32_t updateOrder, Ref<OnUpdate> func)
{
    CreateInstance();
    if (Alive(S().mInst))
        S().mInst->Add(mb, updateOrder, func, S().mInst->mOnUpdate);
}

void UpdateManager::AddLateUpdate(Ref<VE::RiziBehaviour> mb, int32_t updateOrder, Ref<OnUpdate> func)
{
    CreateInstance();
    if (Alive(S().mInst))
        S().mInst->Add(mb, updateOrder, func, S().mInst->mOnLate);
}

void UpdateManager::AddCoroutine(Ref<VE::RiziBehaviour> mb, int32_t updateOrder, Ref<OnUpdate> func)
{
    CreateInstance();
    if (Alive(S().mInst))
        S().mInst->Add(mb, updateOrder, func, S().mInst->mOnCoro);
}

void UpdateManager::AddDestroy(Ref<VE::Object> obj, float delay)
{
    if (!Alive(obj))
        return;
    if (!VE::Application::get_isPlaying())
    {
        VE::Object::DestroyImmediate(obj);
        return;
    }
    // No delay: the engine's own deferred destroy, the object staying where it is until
    // the end of the frame.
    if (delay <= 0.0f)
    {
        VE::Object::Destroy(obj);
        return;
    }
    CreateInstance();
    if (!Alive(S().mInst))
        return;
    Ref<DestroyEntry> item = objrt::New<DestroyEntry>();
    item->obj = obj;
    // Real time, the same clock as mTime in CoroutineUpdate. A delay of 2 requested at 10.0 gives
    // 12.0, and the object goes in the first pass whose time is past that.
    item->time = VE::Time::get_realtimeSinceStartup() + delay;
    S().mInst->mDest->Add(item);
}

// One pass over the coroutine callbacks and the pending destroys. Returns false once nothing is
// left to do and the manager's object has been given up for destruction.
bool UpdateManager::CoroutineUpdate()
{
    const float now = VE::Time::get_realtimeSinceStartup();
    const float delta = now - mTime;
    // mTime isn't advanced here, so short steps add up and no time is lost: of two calls 0.0006 s
    // apart, the first returns early and the second sees 0.0012 s.
    if (delta < 0.001f)
        return true;
    mTime = now;
    UpdateList(mOnCoro, delta);
    const bool playing = VE::Application::get_isPlaying();
    for (int32_t i = mDest->size(); i > 0;)
    {
        Ref<DestroyEntry> de = mDest->get_Item(--i);
        // An object already destroyed by other means leaves its entry at once: waiting for
        // its time would only keep the manager (and its object) alive for nothing.
        if (!playing || de->time < mTime || !Alive(de->obj))
        {
            if (Alive(de->obj))
            {
                WidgetTools::Destroy(de->obj);
                de->obj = nullptr;
            }
            mDest->RemoveAt(i);
        }
    }
    // Entries of disabled owners count too, so the manager stays for as long as they are
    // registered.
    if (mOnUpdate->get_Count() > 0 || mOnLate->get_Count() > 0 || mOnCoro->get_Count() > 0 || mDest->size() > 0)
        return true;
    WidgetTools::Destroy(get_gameObject());
    return false;
}

objrt::Coro UpdateManager::Start()
{
    if (!VE::Application::get_isPlaying())
        co_return;
    // Set before the first pass, so its delta doesn't span the whole time since startup.
    mTime = VE::Time::get_realtimeSinceStartup();
    while (VE::Application::get_isPlaying())
    {
        if (!CoroutineUpdate())
            break;
        co_yield nullptr;
    }
}

void UpdateManager::Update()
{
    // A second manager in the scene removes itself here and leaves the lists of the registered
    // instance alone.
    if (S().mInst.Get() != this)
    {
        WidgetTools::Destroy(get_gameObject());
        return;
    }
    UpdateList(mOnUpdate, VE::Time::get_deltaTime());
}

void UpdateManager::LateUpdate()
{
    UpdateList(mOnLate, VE::Time::get_deltaTime());
    // The loop in Start doesn't run outside play mode, so the pass is made from here; in play mode
    // this would be a second driver.
    if (!VE::Application::get_isPlaying())
        CoroutineUpdate();
}

void UpdateManager::OnApplicationQuit()
{
    WidgetTools::DestroyImmediate(get_gameObject());
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UpdateManagerOnUpdate, "", "OnUpdate")
{
    c.Nested<game::UpdateManager>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::UpdateManagerUpdateEntry, "", "UpdateEntry")
{
    using T = game::UpdateManagerUpdateEntry;
    c.Nested<game::UpdateManager>();
    c.Field("index", &T::index, Public);
    c.Field("func", &T::func, Public);
    c.Field("mb", &T::mb, Public);
    c.Field("isRiziBehaviour", &T::isRiziBehaviour, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::UpdateManagerDestroyEntry, "", "DestroyEntry")
{
    using T = game::UpdateManagerDestroyEntry;
    c.Nested<game::UpdateManager>();
    c.Field("obj", &T::obj, Public);
    c.Field("time", &T::time, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::UpdateManager, "", "UpdateManager")
{
    using T = game::UpdateManager;
    c.StaticField("mInst", &T::Statics::mInst, Private);
    // The lists hold live callbacks and objects, so they stay out of saved data and ctor builds
    // them empty.
    c.Field("mOnUpdate", &T::mOnUpdate, Private | NotSerialized);
    c.Field("mOnLate", &T::mOnLate, Private | NotSerialized);
    c.Field("mOnCoro", &T::mOnCoro, Private | NotSerialized);
    c.Field("mDest", &T::mDest, Private | NotSerialized);
    c.Field("mTime", &T::mTime, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CoroutineUpdate", &T::CoroutineUpdate, Private);
    c.Method("Add", &T::Add, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
    c.Method("OnApplicationQuit", &T::OnApplicationQuit, Private);
}
