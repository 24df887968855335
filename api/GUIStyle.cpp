#include "api/GUIStyle.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

void GUIStyle::ctor()
{
    System::Object::ctor();
    Init();
}

Ref<String> GUIStyle::get_name()
{
    static auto call = OBJRT_ICALL(String*(System::Object*), "VantaEngine.GUIStyle::get_name()");
    return Ref<String>(call(this));
}

void GUIStyle::set_name(Ref<String> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*), "VantaEngine.GUIStyle::set_name(System.String)");
    call(this, value.Get());
}

void GUIStyle::Init()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.GUIStyle::Init()");
    call(this);
}

void GUIStyle::Cleanup()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.GUIStyle::Cleanup()");
    call(this);
}

void GUIStyle::Finalize()
{
    try
    {
        Cleanup();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::GUIStyle, "VantaEngine", "GUIStyle")
{
    using T = VantaEngine::GUIStyle;
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.Ctor(&T::ctor);
    c.Property("name", &T::get_name, &T::set_name, Public);
    c.Method("Init", &T::Init, Private);
    c.Method("Cleanup", &T::Cleanup, Private);
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    c.Finalizer();
}
