#pragma once
// The service locator and its persistent host: one "Service" game object that
// carries every long-lived service component, kept across level loads, with the
// application-wide chores of the host (log saves, notification rescheduling, the
// frame rate, the platform's back and menu keys).
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "objrt/prelude.h"
#include "System/Collections/Generic/Dictionary.h"

namespace UlviBase
{
class NotificationHandler;

// The empty base of the game's service components.
class CSingleton : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CSingleton, VantaEngine::RiziBehaviour)
};

// Hosts the coroutines of tasks that were given no host of their own.
class TaskManager : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TaskManager, VantaEngine::RiziBehaviour)
};

class Service : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Service, VantaEngine::RiziBehaviour)

public:
    using ServiceMap = System::Collections::Generic::Dictionary<objrt::Ref<System::Type>, objrt::Ref<System::Object>>;
    struct Statics
    {
        objrt::Ref<Service> s_instance;
        objrt::Ref<VantaEngine::GameObject> s_gameObject;
        objrt::Bool s_appQuitting;
        objrt::Bool s_debug;
        objrt::Ref<ServiceMap> s_serviceMap;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<Service>(); }

    // Seconds between two log saves of the host.
    static constexpr float kLogSaveInterval = 60.0f;
    static constexpr int32_t kTargetFrameRate = 30;

    float m_tLastLogSave;
    objrt::Ref<NotificationHandler> m_notification;

    static void Init();
    static void MakeAlive();
    static bool get_isAlive();

    template <class T> static objrt::Ref<T> Get()
    {
        // A service already there is found with one lookup.
        if (objrt::Ref<T> running = Find<T>())
            return running;
        Add<T>();
        return S().s_serviceMap->get_Item(objrt::TypeOf<T>()).template Cast<T>();
    }
    // The service of the type when one runs; none is made.
    template <class T> static objrt::Ref<T> Find()
    {
        objrt::Ref<System::Object> found;
        if (get_isAlive() && S().s_serviceMap && S().s_serviceMap->TryGetValue(objrt::TypeOf<T>(), found))
            return found.template Cast<T>();
        return nullptr;
    }
    template <class T> static void Add() { AddType(objrt::TypeOf<T>()); }
    template <class T> static void Remove() { RemoveType(objrt::TypeOf<T>()); }

    // The forms behind the typed ones: the key is the exact type.
    static void AddType(objrt::Ref<System::Type> type);
    // A component that lives on an object of its own serves as the type's service;
    // a type that has one already keeps it.
    static void AddInstance(objrt::Ref<System::Type> type, objrt::Ref<VantaEngine::Component> component);
    static void RemoveType(objrt::Ref<System::Type> type);

    void Awake();
    void Update();
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();
};
}
