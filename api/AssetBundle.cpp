#include "api/AssetBundle.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

Ref<Object> AssetBundle::get_mainAsset()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.AssetBundle::get_mainAsset()");
    return Ref<Object>::FromRaw(call(this));
}

bool AssetBundle::Contains(Ref<String> name)
{
    static auto call =
        OBJRT_ICALL(bool(System::Object*, String*), "VantaEngine.AssetBundle::Contains(System.String)");
    return call(this, name.Get());
}

Ref<Object> AssetBundle::Load(Ref<String> name)
{
    return Load(name, objrt::TypeOf<Object>());
}

Ref<Object> AssetBundle::Load(Ref<String> name, Ref<System::Type> type)
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*, String*, System::Object*),
                                   "VantaEngine.AssetBundle::Load(System.String,System.Type)");
    return Ref<Object>::FromRaw(call(this, name.Get(), type.Raw()));
}

void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.AssetBundle::Unload(System.Boolean)");
    call(this, unloadAllLoadedObjects);
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::AssetBundle, "VantaEngine", "AssetBundle")
{
    using T = VantaEngine::AssetBundle;
    using objrt::Ref;
    using System::String;
    c.Sealed();
    c.Property("mainAsset", &T::get_mainAsset, nullptr, Public);
    c.Method("Contains", &T::Contains, Public);
    c.Method<Ref<VantaEngine::Object>(Ref<String>)>("Load", &T::Load, Public);
    c.Method<Ref<VantaEngine::Object>(Ref<String>, Ref<System::Type>)>("Load", &T::Load, Public);
    c.Method("Unload", &T::Unload, Public);
}
