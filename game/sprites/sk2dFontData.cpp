/*
 * Holds the run-time data of a bitmap font and the settings record it is built from. A caller goes
 * through get_inst, which settles on this object or a platform variant and has Init choose the
 * material to draw with. Glyphs are stored as two parallel lists, because the dictionary itself is
 * not serialized; InitDictionary must rebuild it before DictionaryGlyph can find anything.
 * ResetPlatformData undoes the choice, so that the next get_inst makes it again.
 */
#include "game/sprites/sk2dFontData.h"

#include "api/services/Debug.h"
#include "game/sprites/sk2dSystem.h"
#include "objrt/text.h"

#include <algorithm>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
bool Bound(const Ref<VE::Object>& o)
{
    return static_cast<bool>(o);
}

// A null array counts as empty, so loops bounded by this need no null test of their own.
template <class E> int32_t LengthOf(const Ref<objrt::Array<E>>& a)
{
    return a ? a->Length() : 0;
}
} // namespace

void sk2dFontChar::ctor()
{
    System::Object::ctor();
}

void sk2dFontKerning::ctor()
{
    System::Object::ctor();
}

void sk2dFontData::ctor()
{
    VE::RiziBehaviour::ctor();
    gradientCount = 1;
    invOrthoSize = 1.0f;
    halfTargetHeight = 1.0f;
}

Ref<sk2dFontData> sk2dFontData::get_inst()
{
    // The cached choice holds only while its material instance exists. Clearing materialInst is
    // therefore enough to make the next call start over, and a font that has no material runs Init
    // on every call.
    if (Bound(platformSpecificData) && Bound(platformSpecificData->materialInst))
        return platformSpecificData;
    if (!hasPlatformData)
        platformSpecificData = this;
    else
    {
        platformSpecificData = sk2dSystem::LoadPlatformVariant<sk2dFontData>(
            fontPlatforms, fontPlatformGUIDs, String::Empty(), OBJRT_STR("Unable to load the font variant "));
        // A variant that cannot be loaded leaves the proxy to answer for itself.
        if (!Bound(platformSpecificData))
            platformSpecificData = this;
    }
    // Init runs on the chosen object. When that is a variant, the proxy's own materialInst is not
    // touched.
    platformSpecificData->Init();
    return platformSpecificData;
}

void sk2dFontData::Init()
{
    // The shared material itself is used here, so it must not be destroyed with the font;
    // OnDestroy tests the same flag.
    if (!needMaterialInstance)
    {
        materialInst = material;
        return;
    }
    // A font that belongs to a sprite collection borrows the collection's instance instead of
    // making its own, so text and sprites can share one material.
    if (Bound(spriteCollection))
    {
        Ref<sk2dSpriteCollectionData> c = spriteCollection->get_inst();
        // The two arrays are matched by index: a font material found at index 1 takes
        // materialInsts[1]. The shorter length bounds the search, so 3 materials with 2 instances
        // compare only the first 2.
        const int32_t n = std::min(LengthOf(c->materials), LengthOf(c->materialInsts));
        for (int32_t i = 0; i < n; ++i)
            if (VE::Object::op_Equality((*c->materials)[i], material))
            {
                materialInst = (*c->materialInsts)[i];
                break;
            }
        // Reports an error only if no instance is set at all; a search without a match leaves
        // materialInst as it was.
        if (!Bound(materialInst))
            VE::Debug::LogError(OBJRT_STR("Fatal error - font from sprite collection is has an invalid material"));
        return;
    }
    if (!Bound(material))
        return;
    // A separate copy, so that changes made to it at run time do not reach the source material.
    // The font owns this copy, and OnDestroy releases it.
    materialInst = VE::Object::Instantiate(material).As<VE::Material>();
    if (Bound(materialInst))
        materialInst->set_hideFlags(VE::HideFlags::DontSave);
}

void sk2dFontData::InitDictionary()
{
    // Built once: with charDict present, later changes to the lists are not picked up.
    if (!useDictionary || charDict)
        return;
    const int32_t keys = charDictKeys ? charDictKeys->get_Count() : 0;
    const int32_t values = charDictValues ? charDictValues->get_Count() : 0;
    // Entries without a partner in the other list are ignored: 5 keys and 4 values give 4 glyphs.
    const int32_t n = std::min(keys, values);
    charDict = objrt::New<CharDict>(keys);
    for (int32_t i = 0; i < n; ++i)
        charDict->set_Item(charDictKeys->get_Item(i), charDictValues->get_Item(i));
}

void sk2dFontData::SetDictionary(Ref<CharDict> dict)
{
    // New lists are made even for a null dictionary, which leaves the font with empty lists and
    // not with old glyphs. charDict is not changed here.
    charDictKeys = objrt::New<KeyList>(dict ? dict->get_Count() : 0);
    charDictValues = objrt::New<ValueList>(dict ? dict->get_Count() : 0);
    if (!dict)
        return;
    for (auto pair : *dict)
    {
        // Key and value are added together, which keeps the equal indexes that InitDictionary
        // pairs by.
        charDictKeys->Add(pair.key);
        charDictValues->Add(pair.value);
    }
}

void sk2dFontData::ResetPlatformData()
{
    // Only a font with variants drops its choice. Otherwise the reference is the font itself, and
    // clearing materialInst below is what brings Init back.
    if (hasPlatformData && platformSpecificData)
        platformSpecificData = nullptr;
    materialInst = nullptr;
}

void sk2dFontData::OnDestroy()
{
    // Repeats the conditions under which Init made its own copy. An instance borrowed from a
    // collection or the shared material must survive this font.
    if (needMaterialInstance && !spriteCollection && Bound(materialInst))
        VE::Object::DestroyImmediate(materialInst);
}

// Finds the glyph for a code and falls back to the one stored under 0. lookedUp tells the caller
// which code was used: if 65 is missing, it becomes 0. The result is null if code 0 has no glyph
// either, or if the dictionary has not been built.
Ref<sk2dFontChar> sk2dFontData::DictionaryGlyph(int32_t code, int32_t& lookedUp)
{
    Ref<sk2dFontChar> g = nullptr;
    // An entry that exists but holds null is treated as missing.
    if (charDict && charDict->TryGetValue(code, g) && g)
    {
        lookedUp = code;
        return g;
    }
    lookedUp = 0;
    g = nullptr;
    if (charDict)
        charDict->TryGetValue(0, g);
    return g;
}

// Searches from the front, and the first entry for the pair wins. The order of the two codes
// matters: an entry for (a, b) does not serve (b, a). amount is written only on success, so the
// caller must give it a value beforehand or check the result.
bool sk2dFontData::Kerning(int32_t a, int32_t b, float& amount)
{
    const int32_t n = LengthOf(kerning);
    for (int32_t i = 0; i < n; ++i)
    {
        const Ref<sk2dFontKerning>& k = (*kerning)[i];
        // Empty slots in the array are skipped.
        if (k && k->c0 == a && k->c1 == b)
        {
            amount = k->amount;
            return true;
        }
    }
    return false;
}

void sk2dFont::ctor()
{
    VE::RiziBehaviour::ctor();
    targetHeight = 640;
    targetOrthoSize = 1.0f;
    sizeDef = sk2dSpriteCollectionSize::Default();
    gradientCount = 1;
}

void sk2dFont::Upgrade()
{
    // Makes repeated calls harmless: current data returns before anything is logged or changed.
    if (version >= CURRENT_VERSION)
        return;
    // Logged before the version is raised, so the message names the version the data came from.
    VE::Debug::Log(objrt::text::Concat(objrt::text::Concat(OBJRT_STR("Font '"), get_name()),
                                       OBJRT_STR("' - Upgraded from version "),
                                       String::NewUtf8(std::to_string(version))));
    if (version == 0)
    {
        // Old data may lack the size record, and the legacy values need one to be copied into.
        if (!sizeDef)
            sizeDef = sk2dSpriteCollectionSize::Default();
        sizeDef->CopyFromLegacy(useTk2dCamera, targetOrthoSize, static_cast<float>(targetHeight));
    }
    // Set last, after the conversion that depends on the old number.
    version = CURRENT_VERSION;
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dFontChar, "", "sk2dFontChar")
{
    using T = game::sk2dFontChar;
    c.Serializable();
    c.Field("p0", &T::p0, Public);
    c.Field("p1", &T::p1, Public);
    c.Field("uv0", &T::uv0, Public);
    c.Field("uv1", &T::uv1, Public);
    c.Field("flipped", &T::flipped, Public);
    c.Field("gradientUv", &T::gradientUv, Public);
    c.Field("advance", &T::advance, Public);
    c.Field("channel", &T::channel, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::sk2dFontKerning, "", "sk2dFontKerning")
{
    using T = game::sk2dFontKerning;
    c.Serializable();
    c.Field("c0", &T::c0, Public);
    c.Field("c1", &T::c1, Public);
    c.Field("amount", &T::amount, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::sk2dFontData, "", "sk2dFontData")
{
    using T = game::sk2dFontData;
    c.Const("CURRENT_VERSION", T::CURRENT_VERSION);
    c.Field("version", &T::version, Public);
    c.Field("lineHeight", &T::lineHeight, Public);
    c.Field("chars", &T::chars, Public);
    // These two lists are the stored form of the glyph dictionary; charDict is registered below as
    // NotSerialized.
    c.Field("charDictKeys", &T::charDictKeys, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("charDictValues", &T::charDictValues, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("fontPlatforms", &T::fontPlatforms, Public);
    c.Field("fontPlatformGUIDs", &T::fontPlatformGUIDs, Public);
    // A result of get_inst, worked out again after loading and not stored.
    c.Field("platformSpecificData", &T::platformSpecificData, Private | NotSerialized);
    c.Field("hasPlatformData", &T::hasPlatformData, Public);
    c.Field("managedFont", &T::managedFont, Public);
    c.Field("needMaterialInstance", &T::needMaterialInstance, Public);
    c.Field("isPacked", &T::isPacked, Public);
    c.Field("premultipliedAlpha", &T::premultipliedAlpha, Public);
    c.Field("spriteCollection", &T::spriteCollection, Public);
    c.Field("charDict", &T::charDict, Public | NotSerialized);
    c.Field("useDictionary", &T::useDictionary, Public);
    c.Field("kerning", &T::kerning, Public);
    c.Field("largestWidth", &T::largestWidth, Public);
    c.Field("material", &T::material, Public);
    // Not stored, so a loaded font begins without an instance and gets one from Init.
    c.Field("materialInst", &T::materialInst, Public | NotSerialized);
    c.Field("gradientTexture", &T::gradientTexture, Public);
    c.Field("textureGradients", &T::textureGradients, Public);
    c.Field("gradientCount", &T::gradientCount, Public);
    c.Field("texelSize", &T::texelSize, Public);
    c.Field("invOrthoSize", &T::invOrthoSize, Public);
    c.Field("halfTargetHeight", &T::halfTargetHeight, Public);
    c.Ctor(&T::ctor);
    c.Property("inst", &T::get_inst, nullptr);
    c.Method("Init", &T::Init);
    c.Method("InitDictionary", &T::InitDictionary);
    c.Method("SetDictionary", &T::SetDictionary);
    c.Method("ResetPlatformData", &T::ResetPlatformData);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}

OBJRT_REGISTER(game::sk2dFont, "", "sk2dFont")
{
    using T = game::sk2dFont;
    c.Const("CURRENT_VERSION", T::CURRENT_VERSION);
    c.Field("bmFont", &T::bmFont, Public);
    c.Field("material", &T::material, Public);
    c.Field("texture", &T::texture, Public);
    c.Field("gradientTexture", &T::gradientTexture, Public);
    c.Field("dupeCaps", &T::dupeCaps, Public);
    c.Field("flipTextureY", &T::flipTextureY, Public);
    c.Field("proxyFont", &T::proxyFont, Public);
    // This flag and the two target values after it stay registered because Upgrade reads them from
    // version 0 data to fill sizeDef.
    c.Field("useTk2dCamera", &T::useTk2dCamera, Public);
    c.Field("targetHeight", &T::targetHeight, Public);
    c.Field("targetOrthoSize", &T::targetOrthoSize, Public);
    c.Field("sizeDef", &T::sizeDef, Public);
    c.Field("gradientCount", &T::gradientCount, Public);
    c.Field("manageMaterial", &T::manageMaterial, Public);
    c.Field("loadable", &T::loadable, Public);
    c.Field("charPadX", &T::charPadX, Public);
    c.Field("data", &T::data, Public);
    c.Field("version", &T::version, Public);
    c.Ctor(&T::ctor);
    c.Method("Upgrade", &T::Upgrade);
}
