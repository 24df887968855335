/*
 * Holds the settings records from which a sprite collection is described, and the component that
 * owns them. The records start with defaults from ctor, are duplicated with CopyFrom and, for
 * definitions and sprite sheets, checked for differences with CompareTo. Nested islands and attach
 * points are cloned, while textures, meshes and other assets are shared by reference.
 * sk2dSpriteCollection::Upgrade brings the data of older versions forward step by step and stamps
 * the current version last. The rest registers enums, fields and methods with the object runtime,
 * where the FIELD macro keeps registered names equal to member names.
 */
#include "game/sprites/sk2dSpriteCollection.h"

#include "api/services/Debug.h"
#include "objrt/text.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Def = sk2dSpriteCollectionDefinition;

namespace
{
// Ordinal comparison, so case and every character count and no culture rules apply.
bool SameText(const Ref<String>& a, const Ref<String>& b)
{
    return objrt::text::CompareOrdinal(a.Get(), b.Get()) == 0;
}

// Leaves the decision to the engine's own equality operator instead of comparing the pointers, so
// two references are the same whenever the engine says so.
bool SameObject(const Ref<VE::Object>& a, const Ref<VE::Object>& b)
{
    return VE::Object::op_Equality(a, b);
}

// Deep copy: a new array with a new island in each slot, so editing a copied definition can't
// alter its source. A null array becomes an empty one. The entries themselves must not be null,
// since CopyFrom reads through them.
Ref<Def::Islands> CopyIslands(const Ref<Def::Islands>& src)
{
    const int32_t n = src ? src->Length() : 0;
    Ref<Def::Islands> out = Def::Islands::New(n);
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<sk2dSpriteColliderIsland> island = objrt::New<sk2dSpriteColliderIsland>();
        island->CopyFrom((*src)[i]);
        (*out)[i] = island;
    }
    return out;
}

// Two null arrays are equal, but a null array and an empty one are not. Islands are compared by
// position, so the same islands in another order count as different.
bool SameIslands(const Ref<Def::Islands>& a, const Ref<Def::Islands>& b)
{
    if (!a || !b)
        return !a && !b;
    if (a->Length() != b->Length())
        return false;
    for (int32_t i = 0; i < a->Length(); ++i)
        if (!(*a)[i]->CompareTo((*b)[i]))
            return false;
    return true;
}
} // namespace

void Def::ctor()
{
    System::Object::ctor();
    name = String::Empty();
    // Scale and anchor need explicit defaults: a zero scale would flatten the sprite, and anchor
    // value 0 is UpperLeft, not MiddleCenter.
    scale = Vector3(1, 1, 1);
    anchor = Anchor::MiddleCenter;
    geometryIslands = Islands::New(0);
    diceUnitX = 64;
    diceUnitY = 64;
    polyColliderCap = PolygonColliderCap::FrontAndBack;
    attachPoints = objrt::New<AttachPoints>();
}

// Field by field copy, so a new field has to be added here by hand, and in CompareTo if it should
// count as a difference. The source must be another object, because the attach point list is
// replaced before the source's entries are read.
void Def::CopyFrom(Ref<Def> src)
{
    name = src->name;
    disableTrimming = src->disableTrimming;
    additive = src->additive;
    scale = src->scale;
    // Copies the reference: both definitions then point to the same texture, as they do for
    // overrideMesh.
    texture = src->texture;
    materialId = src->materialId;
    anchor = src->anchor;
    anchorX = src->anchorX;
    anchorY = src->anchorY;
    overrideMesh = src->overrideMesh;
    doubleSidedSprite = src->doubleSidedSprite;
    customSpriteGeometry = src->customSpriteGeometry;
    // Cloned, unlike the texture, because islands are edited in place.
    geometryIslands = CopyIslands(src->geometryIslands);
    dice = src->dice;
    diceUnitX = src->diceUnitX;
    diceUnitY = src->diceUnitY;
    diceFilter = src->diceFilter;
    pad = src->pad;
    extraPadding = src->extraPadding;
    source = src->source;
    fromSpriteSheet = src->fromSpriteSheet;
    hasSpriteSheetId = src->hasSpriteSheetId;
    spriteSheetId = src->spriteSheetId;
    spriteSheetX = src->spriteSheetX;
    spriteSheetY = src->spriteSheetY;
    extractRegion = src->extractRegion;
    regionX = src->regionX;
    regionY = src->regionY;
    regionW = src->regionW;
    regionH = src->regionH;
    regionId = src->regionId;
    colliderType = src->colliderType;
    boxColliderMin = src->boxColliderMin;
    boxColliderMax = src->boxColliderMax;
    polyColliderIslands = CopyIslands(src->polyColliderIslands);
    polyColliderCap = src->polyColliderCap;
    colliderConvex = src->colliderConvex;
    colliderSmoothSphereCollisions = src->colliderSmoothSphereCollisions;
    colliderColor = src->colliderColor;
    // A null list is treated as having no points, and the copy ends up with an empty list.
    const int32_t n = src->attachPoints ? src->attachPoints->get_Count() : 0;
    attachPoints = objrt::New<AttachPoints>(n);
    for (int32_t i = 0; i < n; ++i)
    {
        // Each point is cloned, so moving a point in the copy leaves the source's point where it
        // was.
        Ref<sk2dSpriteDefinition::AttachPoint> p = objrt::New<sk2dSpriteDefinition::AttachPoint>();
        p->CopyFrom(src->attachPoints->get_Item(i));
        attachPoints->Add(p);
    }
}

void Def::Clear()
{
    // Resets through a new definition, so the defaults stay in ctor alone. All fields CopyFrom
    // covers are overwritten, and the islands and attach points are replaced by new, empty
    // containers.
    CopyFrom(objrt::New<Def>());
}

bool Def::CompareTo(Ref<Def> src)
{
    // The plain fields and islands are checked first and the first difference ends the test, so
    // attach points are compared only for definitions that are otherwise equal.
    if (!(SameText(name, src->name) && additive == src->additive && scale == src->scale &&
          SameObject(texture, src->texture) && materialId == src->materialId && anchor == src->anchor &&
          anchorX == src->anchorX && anchorY == src->anchorY && SameObject(overrideMesh, src->overrideMesh) &&
          dice == src->dice && diceUnitX == src->diceUnitX && diceUnitY == src->diceUnitY &&
          diceFilter == src->diceFilter && pad == src->pad && extraPadding == src->extraPadding &&
          doubleSidedSprite == src->doubleSidedSprite && customSpriteGeometry == src->customSpriteGeometry &&
          SameIslands(geometryIslands, src->geometryIslands) && source == src->source &&
          fromSpriteSheet == src->fromSpriteSheet && hasSpriteSheetId == src->hasSpriteSheetId &&
          spriteSheetId == src->spriteSheetId && spriteSheetX == src->spriteSheetX &&
          spriteSheetY == src->spriteSheetY && extractRegion == src->extractRegion && regionX == src->regionX &&
          regionY == src->regionY && regionW == src->regionW && regionH == src->regionH &&
          regionId == src->regionId && colliderType == src->colliderType &&
          boxColliderMin == src->boxColliderMin && boxColliderMax == src->boxColliderMax &&
          SameIslands(polyColliderIslands, src->polyColliderIslands) && polyColliderCap == src->polyColliderCap &&
          colliderColor == src->colliderColor &&
          colliderSmoothSphereCollisions == src->colliderSmoothSphereCollisions &&
          colliderConvex == src->colliderConvex))
        return false;
    // Null and empty lists both count as 0 points here, unlike the island arrays above. Equal
    // counts are required before the loop, which uses one index for both lists: 2 points against 3
    // return false without reading any.
    const int32_t n = attachPoints ? attachPoints->get_Count() : 0;
    if (n != (src->attachPoints ? src->attachPoints->get_Count() : 0))
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (!attachPoints->get_Item(i)->CompareTo(src->attachPoints->get_Item(i)))
            return false;
    return true;
}

// Sets the values for which zero would be wrong: a scale of 0 and the anchor UpperLeft.
void sk2dSpriteCollectionDefault::ctor()
{
    System::Object::ctor();
    scale = VE::Vector3(1, 1, 1);
    anchor = Def::Anchor::MiddleCenter;
}

void sk2dSpriteSheetSource::ctor()
{
    System::Object::ctor();
    // This is the sheet's own Anchor enum, which numbers the nine positions like the definition's
    // but has no Custom entry.
    anchor = Anchor::MiddleCenter;
    scale = VE::Vector3(1, 1, 1);
}

// A flat copy: the texture is the sole reference among these fields and is shared with the source.
void sk2dSpriteSheetSource::CopyFrom(Ref<sk2dSpriteSheetSource> src)
{
    texture = src->texture;
    tilesX = src->tilesX;
    tilesY = src->tilesY;
    numTiles = src->numTiles;
    anchor = src->anchor;
    pad = src->pad;
    scale = src->scale;
    colliderType = src->colliderType;
    version = src->version;
    active = src->active;
    tileSpacingX = src->tileSpacingX;
    tileSpacingY = src->tileSpacingY;
    tileWidth = src->tileWidth;
    tileHeight = src->tileHeight;
    tileMarginX = src->tileMarginX;
    tileMarginY = src->tileMarginY;
    splitMethod = src->splitMethod;
}

// The texture goes through the engine's equality, the rest are compared by value. The version
// takes part as well, so two sheets with the same tiles but different versions differ.
bool sk2dSpriteSheetSource::CompareTo(Ref<sk2dSpriteSheetSource> src)
{
    return SameObject(texture, src->texture) && tilesX == src->tilesX && tilesY == src->tilesY &&
           numTiles == src->numTiles && anchor == src->anchor && pad == src->pad && scale == src->scale &&
           colliderType == src->colliderType && version == src->version && active == src->active &&
           tileWidth == src->tileWidth && tileHeight == src->tileHeight && tileSpacingX == src->tileSpacingX &&
           tileSpacingY == src->tileSpacingY && tileMarginX == src->tileMarginX && tileMarginY == src->tileMarginY &&
           splitMethod == src->splitMethod;
}

Ref<String> sk2dSpriteSheetSource::get_Name()
{
    // Falls back to a fixed label, so a sheet without a texture still has a name to show.
    return static_cast<bool>(texture) ? texture->get_name() : OBJRT_STR("New Sprite Sheet");
}

void sk2dSpriteCollectionFont::ctor()
{
    System::Object::ctor();
    // Starts at one gradient instead of zero.
    gradientCount = 1;
}

// The font file, textures and data objects are shared with the source, so after a copy both
// entries refer to the same generated data.
void sk2dSpriteCollectionFont::CopyFrom(Ref<sk2dSpriteCollectionFont> src)
{
    active = src->active;
    bmFont = src->bmFont;
    texture = src->texture;
    dupeCaps = src->dupeCaps;
    flipTextureY = src->flipTextureY;
    charPadX = src->charPadX;
    data = src->data;
    editorData = src->editorData;
    materialId = src->materialId;
    useGradient = src->useGradient;
    gradientTexture = src->gradientTexture;
    gradientCount = src->gradientCount;
}

Ref<String> sk2dSpriteCollectionFont::get_Name()
{
    // The font file and the texture are both required: with either one missing the entry reads
    // "Empty", whatever the other holds.
    if (!static_cast<bool>(bmFont) || !static_cast<bool>(texture))
        return OBJRT_STR("Empty");
    // Both inputs are there but no data, which is shown as the font's name followed by "
    // (Inactive)".
    if (!static_cast<bool>(data))
        return objrt::text::Concat(bmFont->get_name(), OBJRT_STR(" (Inactive)"));
    return bmFont->get_name();
}

// Stricter than get_Name: an entry with font, texture and data shows its plain name even when
// active is false or editorData is missing, yet is not in use. Don't take a name without the
// suffix as a sign of use.
bool sk2dSpriteCollectionFont::get_InUse()
{
    return active && static_cast<bool>(bmFont) && static_cast<bool>(texture) && static_cast<bool>(data) &&
           static_cast<bool>(editorData);
}

void sk2dSpriteCollectionPlatform::ctor()
{
    System::Object::ctor();
    name = String::Empty();
}

// The collection is shared, not cloned, so both entries refer to the same object.
void sk2dSpriteCollectionPlatform::CopyFrom(Ref<sk2dSpriteCollectionPlatform> source)
{
    name = source->name;
    spriteCollection = source->spriteCollection;
}

bool sk2dSpriteCollectionPlatform::get_Valid()
{
    // Needs a name as well as a collection. A new entry starts with an empty name and is therefore
    // invalid until both are filled in.
    return !objrt::text::IsNullOrEmpty(name) && static_cast<bool>(spriteCollection);
}

// Gives containers, sizes and factors usable starting values. The empty lists and the empty array
// let code walk them without a null test, and the scale factors start at 1 so they change nothing.
void sk2dSpriteCollection::ctor()
{
    VE::RiziBehaviour::ctor();
    platforms = objrt::New<Platforms>();
    maxTextureSize = 2048;
    forcedTextureWidth = 2048;
    forcedTextureHeight = 2048;
    removeDuplicates = true;
    atlasTextureFiles = objrt::Array<Ref<VE::TextAsset>>::New(0);
    targetHeight = 640;
    targetOrthoSize = 10;
    // The size record starts from Default, while targetHeight and targetOrthoSize above are the
    // older form of the same setting, which Upgrade converts.
    sizeDef = sk2dSpriteCollectionSize::Default();
    globalScale = 1;
    globalTextureRescale = 1;
    attachPointTestSprites = objrt::New<TestSprites>();
    filterMode = VE::FilterMode::Bilinear;
    wrapMode = VE::TextureWrapMode::Clamp;
    anisoLevel = 1;
    physicsDepth = 0.1f;
    padAmount = -1;
    autoUpdate = true;
    editorDisplayScale = 1;
    assetName = String::Empty();
}

// The steps are cumulative and run from oldest to newest: version 0 takes all three, version 2 the
// last two and version 3 only the size conversion.
void sk2dSpriteCollection::Upgrade()
{
    // Makes repeated calls harmless: once the version is stamped, later calls return here and log
    // nothing.
    if (version == CURRENT_VERSION)
        return;
    // Logged before the steps because the message needs the old version number, which the last
    // line overwrites.
    VE::Debug::Log(String::NewUtf8("SpriteCollection '" + objrt::ToUtf8(get_name()) + "' - Upgraded from version " +
                                   std::to_string(version)));
    if (version == 0)
    {
        // The single flag becomes a filter mode: true gives Point, false gives Bilinear. The
        // settings are then marked as user defined.
        filterMode = pixelPerfectPointSampled ? VE::FilterMode::Point : VE::FilterMode::Bilinear;
        userDefinedTextureSettings = true;
    }
    // Both arrays must exist and be equally long, because one index pairs a texture with its
    // parameters. If they don't match, this step is skipped and textureRefs is kept.
    if (version <= 2 && textureRefs && textureParams && textureRefs->Length() == textureParams->Length())
    {
        // Moves texture i into parameter entry i and passes over empty entries.
        for (int32_t i = 0; i < textureParams->Length(); ++i)
            if ((*textureParams)[i])
                (*textureParams)[i]->texture = (*textureRefs)[i];
        // Dropped once moved, so that the definitions are the one place that holds the textures.
        textureRefs = nullptr;
    }
    if (version <= 3)
    {
        // Older data may lack a size record, and the conversion below needs one to write into.
        if (!sizeDef)
            sizeDef = objrt::New<sk2dSpriteCollectionSize>();
        // With the values from ctor this passes an orthographic size of 10 and a height of 640,
        // the integer height being cast to the float expected.
        sizeDef->CopyFromLegacy(useTk2dCamera, targetOrthoSize, static_cast<float>(targetHeight));
    }
    // Stamped last, after the steps above have read the old number.
    version = CURRENT_VERSION;
}
} // namespace game

using namespace objrt::attrs;

// Enumerators are listed by name and number, so a value added to or renumbered in the C++ enum
// needs the same change here. This holds for the enum tables below too.
OBJRT_REGISTER(game::sk2dSpriteCollectionDefinition::Anchor, "", "Anchor")
{
    // Names the enclosing type. Two enums are registered as "Anchor", and this is what tells them
    // apart.
    c.Nested<game::sk2dSpriteCollectionDefinition>();
    c.Enum({{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
            {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}, {"Custom", 9}});
}
OBJRT_REGISTER(game::sk2dSpriteCollectionDefinition::Pad, "", "Pad")
{
    c.Nested<game::sk2dSpriteCollectionDefinition>();
    c.Enum({{"Default", 0}, {"BlackZeroAlpha", 1}, {"Extend", 2}, {"TileXY", 3}});
}
OBJRT_REGISTER(game::sk2dSpriteCollectionDefinition::ColliderType, "", "ColliderType")
{
    c.Nested<game::sk2dSpriteCollectionDefinition>();
    c.Enum({{"UserDefined", 0}, {"ForceNone", 1}, {"BoxTrimmed", 2}, {"BoxCustom", 3}, {"Polygon", 4}});
}
OBJRT_REGISTER(game::sk2dSpriteCollectionDefinition::PolygonColliderCap, "", "PolygonColliderCap")
{
    c.Nested<game::sk2dSpriteCollectionDefinition>();
    c.Enum({{"None", 0}, {"FrontAndBack", 1}, {"Front", 2}, {"Back", 3}});
}
OBJRT_REGISTER(game::sk2dSpriteCollectionDefinition::ColliderColor, "", "ColliderColor")
{
    c.Nested<game::sk2dSpriteCollectionDefinition>();
    c.Enum({{"Default", 0}, {"Red", 1}, {"White", 2}, {"Black", 3}});
}
OBJRT_REGISTER(game::sk2dSpriteCollectionDefinition::Source, "", "Source")
{
    c.Nested<game::sk2dSpriteCollectionDefinition>();
    c.Enum({{"Sprite", 0}, {"SpriteSheet", 1}, {"Font", 2}});
}
OBJRT_REGISTER(game::sk2dSpriteCollectionDefinition::DiceFilter, "", "DiceFilter")
{
    c.Nested<game::sk2dSpriteCollectionDefinition>();
    c.Enum({{"Complete", 0}, {"SolidOnly", 1}, {"TransparentOnly", 2}});
}
OBJRT_REGISTER(game::sk2dSpriteSheetSource::Anchor, "", "Anchor")
{
    c.Nested<game::sk2dSpriteSheetSource>();
    // Ends at 8, as sheets have no Custom anchor. The numbers 0 to 8 agree with the definition's
    // enum.
    c.Enum({{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
            {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
}
OBJRT_REGISTER(game::sk2dSpriteSheetSource::SplitMethod, "", "SplitMethod")
{
    c.Nested<game::sk2dSpriteSheetSource>();
    c.Enum({{"UniformDivision", 0}});
}
OBJRT_REGISTER(game::sk2dSpriteCollection::AtlasFormat, "", "AtlasFormat")
{
    c.Nested<game::sk2dSpriteCollection>();
    c.Enum({{"VantaTexture", 0}, {"Png", 1}});
}
OBJRT_REGISTER(game::sk2dSpriteCollection::TextureCompression, "", "TextureCompression")
{
    c.Nested<game::sk2dSpriteCollection>();
    c.Enum({{"Uncompressed", 0},
            {"Reduced16Bit", 1},
            {"Compressed", 2},
            {"Dithered16Bit_Alpha", 3},
            {"Dithered16Bit_NoAlpha", 4}});
}
OBJRT_REGISTER(game::sk2dSpriteCollection::NormalGenerationMode, "", "NormalGenerationMode")
{
    c.Nested<game::sk2dSpriteCollection>();
    c.Enum({{"None", 0}, {"NormalsOnly", 1}, {"NormalsAndTangents", 2}});
}

// Registers a public member under its own name, so FIELD(scale) becomes c.Field("scale",
// &T::scale, Public). It expects c and a local alias T, which is why each block declares T first.
// Renaming a member also changes its registered name.
#define FIELD(name) c.Field(#name, &T::name, Public)

OBJRT_REGISTER(game::sk2dSpriteCollectionDefinition, "", "sk2dSpriteCollectionDefinition")
{
    using T = game::sk2dSpriteCollectionDefinition;
    // Marks the record as serializable, so it can be stored as part of the collection that
    // contains it.
    c.Serializable();
    FIELD(name);
    FIELD(disableTrimming);
    FIELD(additive);
    FIELD(scale);
    FIELD(texture);
    FIELD(thumbnailTexture);
    FIELD(materialId);
    FIELD(anchor);
    FIELD(anchorX);
    FIELD(anchorY);
    FIELD(overrideMesh);
    FIELD(doubleSidedSprite);
    FIELD(customSpriteGeometry);
    FIELD(geometryIslands);
    FIELD(dice);
    FIELD(diceUnitX);
    FIELD(diceUnitY);
    FIELD(diceFilter);
    FIELD(pad);
    FIELD(extraPadding);
    FIELD(source);
    FIELD(fromSpriteSheet);
    FIELD(hasSpriteSheetId);
    FIELD(spriteSheetId);
    FIELD(spriteSheetX);
    FIELD(spriteSheetY);
    FIELD(extractRegion);
    FIELD(regionX);
    FIELD(regionY);
    FIELD(regionW);
    FIELD(regionH);
    FIELD(regionId);
    FIELD(colliderType);
    FIELD(boxColliderMin);
    FIELD(boxColliderMax);
    FIELD(polyColliderIslands);
    FIELD(polyColliderCap);
    FIELD(colliderConvex);
    FIELD(colliderSmoothSphereCollisions);
    FIELD(colliderColor);
    FIELD(attachPoints);
    c.Ctor(&T::ctor);
    c.Method("CopyFrom", &T::CopyFrom);
    c.Method("Clear", &T::Clear);
    c.Method("CompareTo", &T::CompareTo);
}

OBJRT_REGISTER(game::sk2dSpriteCollectionDefault, "", "sk2dSpriteCollectionDefault")
{
    using T = game::sk2dSpriteCollectionDefault;
    c.Serializable();
    FIELD(additive);
    FIELD(scale);
    FIELD(anchor);
    FIELD(pad);
    FIELD(colliderType);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::sk2dSpriteSheetSource, "", "sk2dSpriteSheetSource")
{
    using T = game::sk2dSpriteSheetSource;
    c.Serializable();
    FIELD(texture);
    FIELD(tilesX);
    FIELD(tilesY);
    FIELD(numTiles);
    FIELD(anchor);
    FIELD(pad);
    FIELD(scale);
    FIELD(additive);
    FIELD(active);
    FIELD(tileWidth);
    FIELD(tileHeight);
    FIELD(tileMarginX);
    FIELD(tileMarginY);
    FIELD(tileSpacingX);
    FIELD(tileSpacingY);
    FIELD(splitMethod);
    FIELD(version);
    FIELD(colliderType);
    c.Ctor(&T::ctor);
    c.Method("CopyFrom", &T::CopyFrom);
    c.Method("CompareTo", &T::CompareTo);
    c.Method("get_Name", &T::get_Name);
}

OBJRT_REGISTER(game::sk2dSpriteCollectionFont, "", "sk2dSpriteCollectionFont")
{
    using T = game::sk2dSpriteCollectionFont;
    c.Serializable();
    FIELD(active);
    FIELD(bmFont);
    FIELD(texture);
    FIELD(dupeCaps);
    FIELD(flipTextureY);
    FIELD(charPadX);
    FIELD(data);
    FIELD(editorData);
    FIELD(materialId);
    FIELD(useGradient);
    FIELD(gradientTexture);
    FIELD(gradientCount);
    c.Ctor(&T::ctor);
    c.Method("CopyFrom", &T::CopyFrom);
    c.Method("get_Name", &T::get_Name);
    c.Method("get_InUse", &T::get_InUse);
}

OBJRT_REGISTER(game::sk2dSpriteCollectionPlatform, "", "sk2dSpriteCollectionPlatform")
{
    using T = game::sk2dSpriteCollectionPlatform;
    c.Serializable();
    FIELD(name);
    FIELD(spriteCollection);
    c.Ctor(&T::ctor);
    c.Method("CopyFrom", &T::CopyFrom);
    c.Method("get_Valid", &T::get_Valid);
}

// Unlike the records above, this one is a behaviour component and isn't marked serializable here.
OBJRT_REGISTER(game::sk2dSpriteCollection, "", "sk2dSpriteCollection")
{
    using T = game::sk2dSpriteCollection;
    FIELD(textures);
    // Still registered because Upgrade reads it to fill the textures of data up to version 2.
    FIELD(textureRefs);
    FIELD(spriteSheets);
    FIELD(fonts);
    FIELD(defaults);
    FIELD(platforms);
    FIELD(managedSpriteCollection);
    FIELD(loadable);
    FIELD(atlasFormat);
    FIELD(maxTextureSize);
    FIELD(forceTextureSize);
    FIELD(forcedTextureWidth);
    FIELD(forcedTextureHeight);
    FIELD(textureCompression);
    FIELD(atlasWidth);
    FIELD(atlasHeight);
    FIELD(forceSquareAtlas);
    FIELD(atlasWastage);
    FIELD(allowMultipleAtlases);
    FIELD(removeDuplicates);
    FIELD(textureParams);
    FIELD(spriteCollection);
    FIELD(premultipliedAlpha);
    FIELD(altMaterials);
    FIELD(atlasMaterials);
    FIELD(atlasTextures);
    FIELD(atlasTextureFiles);
    // This field and the next two are the inputs of the size conversion in Upgrade, and sizeDef
    // receives the result.
    FIELD(useTk2dCamera);
    FIELD(targetHeight);
    FIELD(targetOrthoSize);
    FIELD(sizeDef);
    FIELD(globalScale);
    FIELD(globalTextureRescale);
    FIELD(attachPointTestSprites);
    // Read by Upgrade for version 0 data, where it decides filterMode.
    FIELD(pixelPerfectPointSampled);
    FIELD(filterMode);
    FIELD(wrapMode);
    FIELD(userDefinedTextureSettings);
    FIELD(mipmapEnabled);
    FIELD(anisoLevel);
    FIELD(physicsEngine);
    FIELD(physicsDepth);
    FIELD(disableTrimming);
    FIELD(disableRotation);
    FIELD(normalGenerationMode);
    FIELD(padAmount);
    FIELD(autoUpdate);
    FIELD(editorDisplayScale);
    // Has to be stored with the data, since Upgrade picks its steps by this number.
    FIELD(version);
    FIELD(assetName);
    c.Ctor(&T::ctor);
    c.Method("get_HasPlatformData", &T::get_HasPlatformData);
    c.Method("get_DoNotUse__TextureRefs", &T::get_DoNotUse__TextureRefs);
    c.Method("set_DoNotUse__TextureRefs", &T::set_DoNotUse__TextureRefs);
    c.Method("Upgrade", &T::Upgrade);
}
#undef FIELD
