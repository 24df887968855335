/*
 * Keeps one shared settings object and the name of the current platform, and uses them to pick and
 * load the platform variant of an asset. A variant load first matches the current platform's name
 * against a list to get a GUID, then builds a resource path from it, loads the wrapper stored
 * there and hands out the object inside. The settings object is loaded on demand and cached in
 * static state, with one getter that falls back to creating it and one that does not. The platform
 * name lives in the same static state and starts empty. Registration at the end exposes the types
 * by name.
 */
#include "game/sprites/sk2dSystem.h"

#include "api/services/Debug.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Compares by character code, so case counts: "2x" and "2X" are different platforms.
bool SameName(const Ref<String>& a, const Ref<String>& b)
{
    return objrt::text::CompareOrdinal(a.Get(), b.Get()) == 0;
}
} // namespace

// Starts from none and replaces it when a name matches. With platforms 1x, 2x and GUIDs g1, g2, a
// current platform of 2x gives g2. A current 4x matches nothing and leaves none, which gives way
// to g1 only if it is null or empty.
Ref<String> sk2dSystem::PlatformVariantGUID(Ref<Names> platforms, Ref<Names> guids, Ref<String> none)
{
    Ref<String> current = get_CurrentPlatform();
    Ref<String> guid = none;
    const int32_t count = platforms ? platforms->Length() : 0;
    const int32_t guidCount = guids ? guids->Length() : 0;
    for (int32_t i = 0; i < count; ++i)
        if (SameName((*platforms)[i], current))
        {
            // The two lists may differ in length; a name without a GUID at its index leaves none
            // in place.
            if (i < guidCount)
                guid = (*guids)[i];
            // With duplicate names the first one decides, even if its GUID is missing.
            break;
        }
    // Also covers a matched variant whose GUID is empty.
    if (objrt::text::IsNullOrEmpty(guid) && guidCount > 0)
        guid = (*guids)[0];
    return guid;
}

void sk2dSystem::LogVariantFailure(Ref<String> failure, Ref<String> guid)
{
    // A null GUID is logged as empty text, so the failure message still comes out.
    VantaEngine::Debug::LogError(objrt::text::Concat(failure, guid ? guid : String::Empty()));
}

void sk2dAssetPlatform::ctor()
{
    System::Object::ctor();
    name = String::Empty();
    scale = 1.0f;
}

void sk2dAssetPlatform::ctor(Ref<String> platformName, float platformScale)
{
    // Runs the plain constructor first, for the base object and the defaults, then overwrites both
    // fields.
    ctor();
    name = platformName;
    scale = platformScale;
}

void sk2dResourceTocEntry::ctor()
{
    System::Object::ctor();
    resourceGUID = String::Empty();
    assetName = String::Empty();
    assetGUID = String::Empty();
}

void sk2dResource::ctor()
{
    VantaEngine::ScriptableObject::ctor();
}

void sk2dSystem::Statics::Init(Statics& s)
{
    // Empty rather than null: until a platform is set, no named variant matches and the fallback
    // in PlatformVariantGUID applies.
    s.currentPlatform = String::Empty();
}

void sk2dSystem::ctor()
{
    VantaEngine::ScriptableObject::ctor();
    assetPlatforms = Platforms::New(3);
    const char* names[] = {"1x", "2x", "4x"};
    const float scales[] = {1.0f, 2.0f, 4.0f};
    for (int i = 0; i < 3; ++i)
        (*assetPlatforms)[i] = objrt::New<sk2dAssetPlatform>(String::NewUtf8(names[i]), scales[i]);
    allResourceEntries = TocEntries::New(0);
}

Ref<sk2dSystem> sk2dSystem::get_inst_NoCreate()
{
    Statics& s = S();
    // A failed load is not remembered, so each call tries again until the settings are found.
    if (!s._inst)
        s._inst =
            VantaEngine::Resources::Load(String::NewUtf8(assetName), objrt::TypeOf<sk2dSystem>()).As<sk2dSystem>();
    return s._inst ? s._inst : nullptr;
}

Ref<sk2dSystem> sk2dSystem::get_inst()
{
    Statics& s = S();
    if (!s._inst)
    {
        Ref<sk2dSystem> loaded =
            VantaEngine::Resources::Load(String::NewUtf8(assetName), objrt::TypeOf<sk2dSystem>()).As<sk2dSystem>();
        // With no stored asset, a fresh instance brings the three default platforms from its
        // constructor.
        if (!loaded)
            loaded = VantaEngine::ScriptableObject::CreateInstance<sk2dSystem>();
        VantaEngine::Object::DontDestroyOnLoad(loaded);
        s._inst = loaded;
    }
    return s._inst;
}

Ref<String> sk2dSystem::get_CurrentPlatform()
{
    return S().currentPlatform;
}

void sk2dSystem::set_CurrentPlatform(Ref<String> value)
{
    Statics& s = S();
    // Setting an equal name keeps the string already held.
    if (!SameName(value, s.currentPlatform))
        s.currentPlatform = value;
}

Ref<sk2dAssetPlatform> sk2dSystem::GetAssetPlatform(Ref<String> platform)
{
    // Uses the getter that creates nothing, so a mere lookup cannot bring default settings into
    // being.
    Ref<sk2dSystem> settings = get_inst_NoCreate();
    if (!settings || !settings->assetPlatforms)
        return nullptr;
    for (int32_t i = 0; i < settings->assetPlatforms->Length(); ++i)
    {
        Ref<sk2dAssetPlatform> entry = (*settings->assetPlatforms)[i];
        // Null entries in the list are passed over.
        if (entry && SameName(entry->name, platform))
            return entry;
    }
    return nullptr;
}

Ref<VantaEngine::Object> sk2dSystem::LoadResourceObjectByGUID(Ref<String> guid)
{
    // Called for its effect alone: the settings exist before any resource is loaded.
    get_inst();
    // A GUID of ab12 gives the path sk2d/sk2d_ab12.
    Ref<String> path = objrt::text::Concat(String::NewUtf8(guidPrefix), guid);
    Ref<sk2dResource> resource = VantaEngine::Resources::Load(path, objrt::TypeOf<sk2dResource>()).As<sk2dResource>();
    if (!resource)
        return nullptr;
    return resource->objectReference ? resource->objectReference : nullptr;
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dAssetPlatform, "", "sk2dAssetPlatform")
{
    using T = game::sk2dAssetPlatform;
    c.Serializable();
    c.Field("name", &T::name, Public);
    c.Field("scale", &T::scale, Public);
    // The casts choose between the two overloads; the bare member address would be ambiguous.
    c.Ctor(static_cast<void (T::*)()>(&T::ctor));
    c.Ctor(static_cast<void (T::*)(objrt::Ref<System::String>, float)>(&T::ctor));
}

OBJRT_REGISTER(game::sk2dResourceTocEntry, "", "sk2dResourceTocEntry")
{
    using T = game::sk2dResourceTocEntry;
    c.Serializable();
    c.Field("resourceGUID", &T::resourceGUID, Public);
    c.Field("assetName", &T::assetName, Public);
    c.Field("assetGUID", &T::assetGUID, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::sk2dResource, "", "sk2dResource")
{
    using T = game::sk2dResource;
    c.Field("objectReference", &T::objectReference, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::sk2dSystem, "", "sk2dSystem")
{
    using T = game::sk2dSystem;
    c.Field("assetPlatforms", &T::assetPlatforms, Public);
    c.Field("allResourceEntries", &T::allResourceEntries, Public);
    c.Ctor(&T::ctor);
    // A null setter makes the property read-only.
    c.Property("inst", &T::get_inst, nullptr);
    c.Property("inst_NoCreate", &T::get_inst_NoCreate, nullptr);
    c.Property("OverrideBuildMaterial", &T::get_OverrideBuildMaterial, nullptr);
    c.Property("CurrentPlatform", &T::get_CurrentPlatform, &T::set_CurrentPlatform);
    c.Method("GetAssetPlatform", &T::GetAssetPlatform);
}
