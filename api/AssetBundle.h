#pragma once
// VantaEngine.AssetBundle: a downloaded bundle of assets (from WWW.assetBundle). Its
// assets are found by name (ASCII letters without case) and type, its main asset is
// loaded with its dependencies, and Unload closes it. Every member forwards to the
// engine's bundle; after Unload the members raise NullReferenceException.
#include "api/VantaObject.h"

#include "objrt/type.h"

namespace VantaEngine
{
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
    // With unloadAllLoadedObjects the assets loaded from the bundle go too.
    void Unload(bool unloadAllLoadedObjects);
};
} // namespace VantaEngine
