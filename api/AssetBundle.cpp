/*
 * Forwards the bundle members to the engine through internal calls, then registers the three
 * classes with the runtime. Names and types go out as raw object pointers, and objects come back
 * wrapped in typed references. A background load hands back a request that keeps its bundle, name
 * and type; reading the request's asset runs the ordinary Load with them. The registrations at the
 * end settle which members scripts see and with what access.
 */
#include "api/AssetBundle.h"

#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

Ref<Object> AssetBundle::get_mainAsset()
{
    // The static is set on the first call and reused after that, as in the members below. The C++
    // signature must agree with the engine's function, since the arguments are passed as it
    // states.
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
    // Asking for the root type Object lets the name alone decide.
    return Load(name, objrt::TypeOf<Object>());
}

Ref<Object> AssetBundle::Load(Ref<String> name, Ref<System::Type> type)
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*, String*, System::Object*),
                                   "VantaEngine.AssetBundle::Load(System.String,System.Type)");
    return Ref<Object>::FromRaw(call(this, name.Get(), type.Raw()));
}

Ref<AssetBundleRequest> AssetBundle::LoadAsync(Ref<String> name, Ref<System::Type> type)
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*, String*, System::Object*),
                                   "VantaEngine.AssetBundle::LoadAsync(System.String,System.Type)");
    return Ref<AssetBundleRequest>::FromRaw(call(this, name.Get(), type.Raw()));
}

Ref<VantaEngine::Object> AssetBundleRequest::get_asset()
{
    // Raises the script exception for a request that has no bundle, before the call through the
    // reference below.
    if (!m_AssetBundle.Raw())
        objrt::ThrowNullReference();
    // Nothing is cached: each read runs Load again, so a read after the bundle's Unload raises as
    // Load does.
    return m_AssetBundle->Load(m_Path, m_Type);
}

Ref<AssetBundle> AssetBundleCreateRequest::get_assetBundle()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.AssetBundleCreateRequest::get_assetBundle()");
    return Ref<AssetBundle>::FromRaw(call(this));
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    static auto call =
        OBJRT_ICALL(void(System::Object*), "VantaEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()");
    call(this);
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
    // Load is overloaded, so the signature is spelled out to pick which member's address is taken.
    c.Method<Ref<VantaEngine::Object>(Ref<String>)>("Load", &T::Load, Public);
    c.Method<Ref<VantaEngine::Object>(Ref<String>, Ref<System::Type>)>("Load", &T::Load, Public);
    c.Method("LoadAsync", &T::LoadAsync, Public);
    c.Method("Unload", &T::Unload, Public);
}

OBJRT_REGISTER(VantaEngine::AssetBundleRequest, "VantaEngine", "AssetBundleRequest")
{
    using T = VantaEngine::AssetBundleRequest;
    c.Sealed();
    c.Field("m_AssetBundle", &T::m_AssetBundle, Assembly);
    c.Field("m_Path", &T::m_Path, Assembly);
    c.Field("m_Type", &T::m_Type, Assembly);
    c.Ctor(&T::ctor);
    // The base's finalizer releases the native operation; finalizers are per class.
    c.Finalizer();
    c.Property("asset", &T::get_asset, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::AssetBundleCreateRequest, "VantaEngine", "AssetBundleCreateRequest")
{
    using T = VantaEngine::AssetBundleCreateRequest;
    c.Sealed();
    c.Ctor(&T::ctor);
    c.Finalizer();
    c.Property("assetBundle", &T::get_assetBundle, nullptr, Public);
    c.Method("DisableCompatibilityChecks", &T::DisableCompatibilityChecks, Assembly);
}
