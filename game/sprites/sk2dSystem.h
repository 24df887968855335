#pragma once
// The sprite kit's settings: the asset platforms (screen-density variants such
// as "1x", "2x", "4x"), the current platform name, and the loader of platform
// resources, each a small wrapper stored under "sk2d/sk2d_" + its GUID.
#include "api/CommonClasses.h"
#include "api/Resources.h"

namespace game
{
class sk2dAssetPlatform : public System::Object
{
    OBJRT_CLASS(sk2dAssetPlatform, System::Object)

public:
    objrt::Ref<System::String> name;
    float scale;

    void ctor();
    void ctor(objrt::Ref<System::String> name, float scale);
};

class sk2dResourceTocEntry : public System::Object
{
    OBJRT_CLASS(sk2dResourceTocEntry, System::Object)

public:
    objrt::Ref<System::String> resourceGUID;
    objrt::Ref<System::String> assetName;
    objrt::Ref<System::String> assetGUID;

    void ctor();
};

// One platform variant of a collection or font, wrapped for the resources.
class sk2dResource : public VantaEngine::ScriptableObject
{
    OBJRT_CLASS(sk2dResource, VantaEngine::ScriptableObject)

public:
    objrt::Ref<VantaEngine::Object> objectReference;

    void ctor();
};

class sk2dSystem : public VantaEngine::ScriptableObject
{
    OBJRT_CLASS(sk2dSystem, VantaEngine::ScriptableObject)

public:
    static constexpr const char* guidPrefix = "sk2d/sk2d_";
    static constexpr const char* assetName = "sk2d/sk2dSystem";
    static constexpr const char* assetFileName = "sk2dSystem.asset";

    struct Statics
    {
        objrt::Ref<sk2dSystem> _inst;
        objrt::Ref<System::String> currentPlatform;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<sk2dSystem>(); }

    using Platforms = objrt::Array<objrt::Ref<sk2dAssetPlatform>>;
    using TocEntries = objrt::Array<objrt::Ref<sk2dResourceTocEntry>>;
    objrt::Ref<Platforms> assetPlatforms;
    objrt::Ref<TocEntries> allResourceEntries;

    void ctor();

    // Loaded from the resources or created on first use; kept across level loads.
    static objrt::Ref<sk2dSystem> get_inst();
    // Loaded or loadable settings, or none; creates nothing.
    static objrt::Ref<sk2dSystem> get_inst_NoCreate();
    static objrt::Ref<System::String> get_CurrentPlatform();
    static void set_CurrentPlatform(objrt::Ref<System::String> value);
    static bool get_OverrideBuildMaterial() { return false; }
    static objrt::Ref<sk2dAssetPlatform> GetAssetPlatform(objrt::Ref<System::String> platform);

    // The object a platform resource wraps when it is a T; none for a missing
    // resource, one of another class, or a wrapped object of another class.
    template <class T> static objrt::Ref<T> LoadResourceByGUID(objrt::Ref<System::String> guid)
    {
        return LoadResourceObjectByGUID(guid).template As<T>();
    }
    static objrt::Ref<VantaEngine::Object> LoadResourceObjectByGUID(objrt::Ref<System::String> guid);

    using Names = objrt::Array<objrt::Ref<System::String>>;
    // The GUID of the variant named for the current platform, else the first
    // GUID, else `none`.
    static objrt::Ref<System::String> PlatformVariantGUID(objrt::Ref<Names> platforms, objrt::Ref<Names> guids,
                                                          objrt::Ref<System::String> none);
    // That variant loaded as a T; none, with an error of `failure` and the
    // GUID, when it cannot be loaded.
    template <class T>
    static objrt::Ref<T> LoadPlatformVariant(objrt::Ref<Names> platforms, objrt::Ref<Names> guids,
                                             objrt::Ref<System::String> none, objrt::Ref<System::String> failure)
    {
        objrt::Ref<System::String> guid = PlatformVariantGUID(platforms, guids, none);
        objrt::Ref<T> loaded = LoadResourceByGUID<T>(guid);
        if (!static_cast<bool>(loaded))
            LogVariantFailure(failure, guid);
        return loaded;
    }
    static void LogVariantFailure(objrt::Ref<System::String> failure, objrt::Ref<System::String> guid);
};
} // namespace game
