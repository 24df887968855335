/*
 * Keeps one live host component and a map from exact type to service component, and makes both
 * usable on demand. When no host is alive, adding or removing a service first goes through Init,
 * which finds or creates the host and then adds the first services to it. The statics hold the
 * host, its object and the map, so callers share them without holding a reference. While it lives,
 * the host saves the log on a timer and on pause; quitting saves it again, empties the map,
 * destroys the host object and blocks a new host unless s_debug is set.
 */
#include "game/base/Service.h"

#include "api/Audio.h"
#include "api/GameObject.h"
#include "api/VantaObject.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "api/services/Input.h"
#include "api/services/Time.h"
#include "game/base/AnalyticsFileManager.h"
#include "game/base/D.h"
#include "game/base/Notifications.h"
#include "game/content/LocalizationService.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/ui/SceneService.h"

namespace UlviBase
{
using objrt::Ref;
using System::String;

namespace
{
constexpr const char* kQuitTimeMessage =
    "Service.MakeAlive cannot be called durring application termination since it will cause Service "
    "game-object to leak into the current scene.";
// The platform has no back or menu key: both checks poll the code of no key.
constexpr VantaEngine::KeyCode kBackKey = static_cast<VantaEngine::KeyCode>(0);
constexpr VantaEngine::KeyCode kMenuKey = static_cast<VantaEngine::KeyCode>(0);
}

// The map belongs to the statics, not to a host, so it outlives a destroyed host and has to be
// emptied by hand, as OnApplicationQuit does.
void Service::Statics::Init(Statics& s)
{
    s.s_serviceMap = objrt::New<ServiceMap>();
}

// Goes false once the engine has destroyed the host, though s_instance itself is not set back to
// null.
bool Service::get_isAlive()
{
    return static_cast<bool>(S().s_instance);
}

void Service::Init()
{
    if (get_isAlive())
        return;
    // The host must exist before the first Add: AddType calls Init when none is alive, so the two
    // would otherwise call each other without end.
    MakeAlive();
    Add<game::SceneService>();
    Add<game::LocalizationService>();
    Analytics::AnalyticsFileManager::MakeAlive();
    VantaEngine::Application::set_targetFrameRate(kTargetFrameRate);
}

void Service::MakeAlive()
{
    Statics& s = S();
    // Stands before the alive test, so a direct call after quit is refused even if a host still
    // exists.
    if (s.s_appQuitting && !s.s_debug)
    {
        VantaEngine::Debug::LogError(String::NewUtf8(kQuitTimeMessage));
        objrt::ThrowOf<System::InvalidOperationException>();
    }
    if (get_isAlive())
        return;
    s.s_instance = VantaEngine::Object::FindObjectOfType<Service>();
    if (!s.s_instance)
    {
        Ref<VantaEngine::GameObject> gameObject = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Service"));
        S().s_gameObject = gameObject;
        S().s_instance = gameObject->AddComponent<Service>();
    }
    else
    {
        S().s_gameObject = S().s_instance->get_gameObject();
    }
}

void Service::AddType(Ref<System::Type> type)
{
    if (!get_isAlive())
        Init();
    // Checked only after Init, which may just have added this very type, as with SceneService on a
    // fresh start.
    if (S().s_serviceMap->ContainsKey(type))
        return;
    Ref<VantaEngine::Component> component = S().s_gameObject->AddComponent(type);
    S().s_serviceMap->Add(type, component);
}

void Service::AddInstance(Ref<System::Type> type, Ref<VantaEngine::Component> component)
{
    if (!get_isAlive())
        Init();
    // A null or destroyed component is turned away without an error and leaves the type free for a
    // later service.
    if (!S().s_serviceMap->ContainsKey(type) && VantaEngine::Object::op_Implicit(component))
        S().s_serviceMap->Add(type, component);
}

void Service::RemoveType(Ref<System::Type> type)
{
    if (!get_isAlive())
        Init();
    Ref<ServiceMap> map = S().s_serviceMap;
    if (!map->ContainsKey(type))
        return;
    // The component is looked up before its key goes, and just the component is destroyed, not the
    // object that carries it.
    VantaEngine::Object::Destroy(map->get_Item(type).Cast<VantaEngine::Object>());
    map->Remove(type);
}

void Service::Awake()
{
    m_notification = objrt::New<IOSNotification>();
    VantaEngine::Object::DontDestroyOnLoad(Ref<VantaEngine::Object>(this));
    // The game's only audio listener lives on the host.
    get_gameObject()->AddComponent<VantaEngine::AudioListener>();
    m_tLastLogSave = VantaEngine::Time::get_time();
}

void Service::Update()
{
    if (VantaEngine::Input::GetKeyDown(kBackKey))
        Get<game::PXUtilServiceManager>()->OnAndroidBackClicked();
    else if (VantaEngine::Input::GetKeyDown(kMenuKey))
        Get<game::PXUtilServiceManager>()->OnAndroidMenuClicked();
    float now = VantaEngine::Time::get_time();
    // After a save at 10 s, the first frame later than 70 s saves again; one at exactly 70 s does
    // not.
    if (now > m_tLastLogSave + kLogSaveInterval)
    {
        D::SaveLog();
        m_tLastLogSave = now;
    }
}

void Service::OnApplicationPause(bool paused)
{
    if (!paused)
        return;
    if (m_notification)
        m_notification->ReschedAllLocalNotifications();
    D::SaveLog();
}

void Service::OnApplicationQuit()
{
    if (m_notification)
        m_notification->ReschedAllLocalNotifications();
    D::SaveLog();
    S().s_serviceMap->Clear();
    VantaEngine::Object::Destroy(Ref<VantaEngine::Object>(S().s_gameObject));
    S().s_appQuitting = true;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(UlviBase::CSingleton, "UlviBase", "CSingleton") {}
OBJRT_REGISTER(UlviBase::TaskManager, "UlviBase", "TaskManager") {}

// The engine messages are registered as private yet are still reached by these name strings, which
// is how the tests send pause and quit.
OBJRT_REGISTER(UlviBase::Service, "UlviBase", "Service")
{
    using T = UlviBase::Service;
    c.StaticField("s_instance", &T::Statics::s_instance, Family);
    c.StaticField("s_gameObject", &T::Statics::s_gameObject, Private);
    c.StaticField("s_appQuitting", &T::Statics::s_appQuitting, Private);
    c.StaticField("s_debug", &T::Statics::s_debug, Public);
    c.StaticField("s_serviceMap", &T::Statics::s_serviceMap, Private);
    c.Field("m_tLastLogSave", &T::m_tLastLogSave, Private);
    c.Field("m_notification", &T::m_notification, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("MakeAlive", &T::MakeAlive, Public);
    c.Property("isAlive", &T::get_isAlive, nullptr, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnApplicationPause", &T::OnApplicationPause, Private);
    c.Method("OnApplicationQuit", &T::OnApplicationQuit, Private);
}
