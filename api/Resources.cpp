/*
 * Finds, loads and unloads assets and creates scriptable objects by handing paths, names and types
 * to the engine's internal calls. Results come back as base Object or ScriptableObject references,
 * or arrays of Object, and the typed templates in the header cast them afterwards. Loading by path
 * alone and reading a finished request's asset both go through the two-argument Load, so a change
 * there affects all three. Nothing loaded is cached here.
 */
#include "api/Resources.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
using objrt::Ref;

Ref<VantaEngine::Object> Resources::Load(Ref<System::String> path, Ref<System::Type> systemTypeInstance)
{
    static auto call = OBJRT_ICALL(System::Object*(System::String*, System::Object*),
                                   "VantaEngine.Resources::Load(System.String,System.Type)");
    // The path comes first and the type second, in the same order as in the signature text.
    return Ref<VantaEngine::Object>::FromRaw(call(path.Get(), systemTypeInstance.Raw()));
}

Ref<VantaEngine::Object> Resources::Load(Ref<System::String> path)
{
    // Asking for the base class leaves the path as the only filter, because every engine object is
    // an Object.
    return Load(path, objrt::TypeOf<VantaEngine::Object>());
}

// The result is typed as an array of Object even when a narrower type was asked for. Code that
// needs a T[] has to build one, as ConvertObjects does.
Ref<objrt::Array<Ref<VantaEngine::Object>>> Resources::LoadAll(Ref<System::String> path,
                                                               Ref<System::Type> systemTypeInstance)
{
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(System::String*, System::Object*),
                                   "VantaEngine.Resources::LoadAll(System.String,System.Type)");
    return Ref<objrt::Array<Ref<VantaEngine::Object>>>::FromRaw(call(path.Get(), systemTypeInstance.Raw()));
}

// The type comes first here and the path second, the reverse of Load.
Ref<VantaEngine::Object> Resources::GetBuiltinResource(Ref<System::Type> type, Ref<System::String> path)
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*, System::String*),
                                   "VantaEngine.Resources::GetBuiltinResource(System.Type,System.String)");
    return Ref<VantaEngine::Object>::FromRaw(call(type.Raw(), path.Get()));
}

void Resources::UnloadAsset(Ref<VantaEngine::Object> assetToUnload)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*), "VantaEngine.Resources::UnloadAsset(VantaEngine.Object)");
    // No check is made on this side: null and objects that may not be unloaded are passed on for
    // the engine to deal with.
    call(assetToUnload.Raw());
}

// The unloading is not finished when this returns. The returned operation is what a caller follows
// to learn when it is.
Ref<AsyncOperation> Resources::UnloadUnusedAssets()
{
    static auto call = OBJRT_ICALL(System::Object*(), "VantaEngine.Resources::UnloadUnusedAssets()");
    return Ref<AsyncOperation>::FromRaw(call());
}

Ref<VantaEngine::Object> Resources::LoadAssetAtPath(Ref<System::String> assetPath, Ref<System::Type> type)
{
    static auto call = OBJRT_ICALL(System::Object*(System::String*, System::Object*),
                                   "VantaEngine.Resources::LoadAssetAtPath(System.String,System.Type)");
    return Ref<VantaEngine::Object>::FromRaw(call(assetPath.Get(), type.Raw()));
}

// Looks the class up by its name as text, through a different internal call from the overload that
// takes a Type.
Ref<ScriptableObject> ScriptableObject::CreateInstance(Ref<System::String> className)
{
    static auto call = OBJRT_ICALL(System::Object*(System::String*),
                                   "VantaEngine.ScriptableObject::CreateInstance(System.String)");
    return Ref<ScriptableObject>::FromRaw(call(className.Get()));
}

// Works on an object that already exists and returns nothing, whereas the CreateInstance overloads
// return a new one.
void ScriptableObject::Internal_CreateScriptableObject()
{
    static auto call = OBJRT_ICALL(void(System::Object*),
                                   "VantaEngine.ScriptableObject::Internal_CreateScriptableObject(VantaEngine.ScriptableObject)");
    call(this);
}

Ref<objrt::Array<Ref<VantaEngine::Object>>> Resources::FindObjectsOfTypeAll(Ref<System::Type> type)
{
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(System::Object*),
                                   "VantaEngine.Resources::FindObjectsOfTypeAll(System.Type)");
    return Ref<objrt::Array<Ref<VantaEngine::Object>>>::FromRaw(call(type.Raw()));
}

// CreateInstance<T>() arrives here with the Type of T, continues to CreateInstanceFromType, and
// casts the result to T on the way back.
Ref<ScriptableObject> ScriptableObject::CreateInstance(Ref<System::Type> type)
{
    return CreateInstanceFromType(type);
}

Ref<ScriptableObject> ScriptableObject::CreateInstanceFromType(Ref<System::Type> type)
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*),
                                   "VantaEngine.ScriptableObject::CreateInstanceFromType(System.Type)");
    return Ref<ScriptableObject>::FromRaw(call(type.Raw()));
}

// Both fields must be filled in before the first read. Each read runs a full lookup, so keep the
// result in a local if it is needed more than once.
Ref<VantaEngine::Object> ResourceRequest::get_asset()
{
    return Resources::Load(m_Path, m_Type);
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::Resources, "VantaEngine", "Resources")
{
    using T = VantaEngine::Resources;
    c.Sealed();
    using objrt::Ref;
    using Loader = Ref<VantaEngine::Object>(Ref<System::String>, Ref<System::Type>);
    // Load has a one-argument overload and a template besides this one, so the Loader signature
    // picks out the function to register.
    c.Method<Loader>("Load", &T::Load, Public);
    c.Method<Ref<VantaEngine::Object>(Ref<System::String>)>("Load", &T::Load, Public);
    c.Method<Loader>("LoadAssetAtPath", &T::LoadAssetAtPath, Public);
    c.Method("LoadAll", &T::LoadAll, Public);
    c.Method("GetBuiltinResource", &T::GetBuiltinResource, Public);
    c.Method("UnloadAsset", &T::UnloadAsset, Public);
    c.Method("UnloadUnusedAssets", &T::UnloadUnusedAssets, Public);
    // The signature is spelled out because a template shares this name; only the version taking a
    // Type is registered.
    c.Method<Ref<objrt::Array<Ref<VantaEngine::Object>>>(Ref<System::Type>)>("FindObjectsOfTypeAll",
                                                                              &T::FindObjectsOfTypeAll, Public);
}

OBJRT_REGISTER(VantaEngine::ResourceRequest, "VantaEngine", "ResourceRequest")
{
    using T = VantaEngine::ResourceRequest;
    c.Sealed();
    // Registered with Assembly access, so both fields are known to reflection but are not public
    // to scripts.
    c.Field("m_Path", &T::m_Path, Assembly);
    c.Field("m_Type", &T::m_Type, Assembly);
    c.Ctor(&T::ctor);
    // The base's finalizer releases the native operation; finalizers are per class.
    c.Finalizer();
    // Read-only: the null setter leaves scripts no way to replace the asset of a request.
    c.Property("asset", &T::get_asset, nullptr, Public);
}
