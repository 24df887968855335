#pragma once
// VantaEngine.Resources: assets by path from the player's resources, and the typed
// search, loading and creation members over their lookups by type (the typed search
// of VantaEngine.Object and ScriptableObject.CreateInstance<T> live here too, where
// the conversion to T[] is). Each typed member takes the Type of T, calls the lookup
// and casts its result to T (InvalidCastException for an object that is not a T).
#include "api/CommonClasses.h"
#include "api/VantaObject.h"
#include "api/services/Application.h"
#include "objrt/array.h"
#include "objrt/type.h"

namespace VantaEngine
{
class Resources : public System::Object
{
    OBJRT_CLASS(Resources, System::Object)

public:
    // The first resource registered under the path (ASCII letters compared without
    // case) that is of the type; for a game object and a component type, its
    // component. Null when none.
    static objrt::Ref<VantaEngine::Object> Load(objrt::Ref<System::String> path, objrt::Ref<System::Type> systemTypeInstance);
    // The first resource registered under the path whatever its class.
    static objrt::Ref<VantaEngine::Object> Load(objrt::Ref<System::String> path);
    // Every resource within the path taken as a folder ("" is all) that is of the
    // type, in path order.
    static objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::Object>>> LoadAll(objrt::Ref<System::String> path,
                                                                            objrt::Ref<System::Type> systemTypeInstance);
    // One of the engine's built-in resources by name, when it is of the type; null
    // otherwise. ArgumentException "Invalid path" for an empty name.
    static objrt::Ref<VantaEngine::Object> GetBuiltinResource(objrt::Ref<System::Type> type,
                                                              objrt::Ref<System::String> path);
    // Deletes the asset from memory at once; a later use of it loads it again from its
    // file. Nothing for null; game objects and components are refused with an error.
    static void UnloadAsset(objrt::Ref<VantaEngine::Object> assetToUnload);
    // Queues the unloading of assets nothing uses any more.
    static objrt::Ref<AsyncOperation> UnloadUnusedAssets();
    // No asset database at run time: always null.
    static objrt::Ref<VantaEngine::Object> LoadAssetAtPath(objrt::Ref<System::String> assetPath, objrt::Ref<System::Type> type);

    // Every loaded object of the type, assets and inactive objects included.
    static objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::Object>>> FindObjectsOfTypeAll(objrt::Ref<System::Type> type);
    template <class T> static objrt::Ref<objrt::Array<objrt::Ref<T>>> FindObjectsOfTypeAll()
    {
        return ConvertObjects<T>(FindObjectsOfTypeAll(objrt::TypeOf<T>()));
    }

    template <class T> static objrt::Ref<T> Load(objrt::Ref<System::String> path)
    {
        return Load(path, objrt::TypeOf<T>()).template Cast<T>();
    }
    template <class T> static objrt::Ref<T> LoadAssetAtPath(objrt::Ref<System::String> assetPath)
    {
        return LoadAssetAtPath(assetPath, objrt::TypeOf<T>()).template Cast<T>();
    }
    // A new T[] of the objects cast one by one (the first that is not a T raises);
    // null for null.
    template <class T>
    static objrt::Ref<objrt::Array<objrt::Ref<T>>> ConvertObjects(
        objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::Object>>> rawObjects)
    {
        if (!rawObjects.Raw())
            return nullptr;
        auto result = objrt::Array<objrt::Ref<T>>::New(rawObjects->Length());
        for (int32_t i = 0; i < result->Length(); ++i)
            (*result)[i] = (*rawObjects)[i].template Cast<T>();
        return result;
    }
};

// A resource loaded in the background: the engine makes it and fills the path and
// type without running a constructor; nothing in the script library makes one.
class ResourceRequest : public AsyncOperation
{
    OBJRT_CLASS(ResourceRequest, AsyncOperation)

public:
    objrt::Ref<System::String> m_Path;
    objrt::Ref<System::Type> m_Type;

    void ctor() { AsyncOperation::ctor(); }
    // Resources.Load with the request's path and type, through the same internal call
    // (each read loads again; a null type raises NullReferenceException).
    objrt::Ref<VantaEngine::Object> get_asset();
};

template <class T> objrt::Ref<objrt::Array<objrt::Ref<T>>> Object::FindObjectsOfType()
{
    return Resources::ConvertObjects<T>(FindObjectsOfType(objrt::TypeOf<T>()));
}

template <class T> objrt::Ref<T> ScriptableObject::CreateInstance()
{
    return CreateInstance(objrt::TypeOf<T>()).template Cast<T>();
}
}
