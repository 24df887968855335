#pragma once
// VantaEngine.AssetBundle: a downloaded bundle of assets (from WWW.assetBundle). Its
// assets are found by name (ASCII letters without case) and type, its main asset is
// loaded with its dependencies, and Unload closes it. Every member forwards to the
// engine's bundle; after Unload the members raise NullReferenceException.
#include "api/VantaObject.h"
#include "api/services/Application.h"

#include "objrt/type.h"

namespace VantaEngine
{
class AssetBundleRequest;

class AssetBundle : public Object
{
    OBJRT_CLASS(AssetBundle, Object)

public:
    objrt::Ref<Object> get_mainAsset();
    bool Contains(objrt::Ref<System::String> name);
    // Any asset of the name.
    objrt::Ref<Object> Load(objrt::Ref<System::String> name);
    // The first asset of the name that is of the type, or (for a game object) its first
    // component of the type; null when none. A null type raises NullReferenceException.
    objrt::Ref<Object> Load(objrt::Ref<System::String> name, objrt::Ref<System::Type> type);
    template <class T> objrt::Ref<T> Load(objrt::Ref<System::String> name)
    {
        return Load(name, objrt::TypeOf<T>()).template Cast<T>();
    }
    // Loads the named entry's dependencies in the background (an empty name: the main
    // asset's); the request's asset is then looked up by name and type.
    objrt::Ref<AssetBundleRequest> LoadAsync(objrt::Ref<System::String> name, objrt::Ref<System::Type> type);
    // With unloadAllLoadedObjects the assets loaded from the bundle go too.
    void Unload(bool unloadAllLoadedObjects);
};

// The engine fills the fields of a request it makes; the constructor does nothing else.
class AssetBundleRequest : public AsyncOperation
{
    OBJRT_CLASS(AssetBundleRequest, AsyncOperation)

public:
    objrt::Ref<AssetBundle> m_AssetBundle;
    objrt::Ref<System::String> m_Path;
    objrt::Ref<System::Type> m_Type;

    void ctor() { AsyncOperation::ctor(); }
    // Load on the bundle with the request's name and type (synchronous when read
    // before the request is done).
    objrt::Ref<VantaEngine::Object> get_asset();
};

// The request of a bundle opened from bytes in memory; the engine sets m_Ptr to its
// operation. Without one both members raise NullReferenceException "GetRef".
class AssetBundleCreateRequest : public AsyncOperation
{
    OBJRT_CLASS(AssetBundleCreateRequest, AsyncOperation)

public:
    void ctor() { AsyncOperation::ctor(); }
    // The bundle the operation opened; null while there is none.
    objrt::Ref<AssetBundle> get_assetBundle();
    // The bundle opened skips the script and class compatibility checks (the engine's
    // script library only).
    void DisableCompatibilityChecks();
};
} // namespace VantaEngine
