/*
 * Resolves a sprite collection to the data object that should serve it, prepares that object's
 * materials, and answers sprite lookups by id or name. Queries go through get_inst, which caches
 * the chosen object and runs Init on it, so ids refer to the resolved object and not necessarily
 * to the one called. Init, the name lookup and the material ids are each built once and guarded by
 * their own field. ResetPlatformData clears the platform choice and the material instances so that
 * the next query sets them up again. The registrations at the end expose the types by name and
 * keep run-time caches out of serialization.
 */
#include "game/sprites/sk2dSpriteCollectionData.h"

#include "game/sprites/SpriteCollectionGenerator.h"

#include "api/Resources.h"
#include "api/services/Debug.h"
#include "game/sprites/sk2dCamera.h"
#include "game/sprites/sk2dSystem.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
bool Bound(const Ref<VE::Object>& o)
{
    return static_cast<bool>(o); // bound wrappers answer without asking the engine
}

// Treats a null array as empty, so loops and range checks bounded by this result never touch a
// null array.
template <class E> int32_t LengthOf(const Ref<objrt::Array<E>>& a)
{
    return a ? a->Length() : 0;
}

// Ordinal comparison works on character codes, so names that differ only in case are different and
// the result doesn't depend on the locale.
bool SameName(const Ref<String>& a, const Ref<String>& b)
{
    return objrt::text::CompareOrdinal(a.Get(), b.Get()) == 0;
}
} // namespace

void sk2dCollider2DData::ctor()
{
    System::Object::ctor();
    points = objrt::Array<VE::Vector2>::New(0);
}

void sk2dSpriteDefinition::AttachPoint::ctor()
{
    System::Object::ctor();
    name = String::Empty();
}

void sk2dSpriteDefinition::AttachPoint::CopyFrom(Ref<AttachPoint> src)
{
    name = src->name;
    position = src->position;
    angle = src->angle;
}

// The angle has to match exactly, with no tolerance, so a value that went through rounding counts
// as a change. src must not be null.
bool sk2dSpriteDefinition::AttachPoint::CompareTo(Ref<AttachPoint> src)
{
    return SameName(name, src->name) && position == src->position && angle == src->angle;
}

// Starts with the index list of a plain quad. The triangles 0, 3, 1 and 2, 3, 0 share the edge
// between vertices 0 and 3, so the list needs four vertices. Until positions is filled,
// HasDrawableGeometry returns false, because index 0 is already outside an empty vertex array.
void sk2dSpriteDefinition::ctor()
{
    System::Object::ctor();
    indices = objrt::Array<int32_t>::New(6);
    const int32_t quad[6] = {0, 3, 1, 2, 3, 0};
    for (int32_t i = 0; i < 6; ++i)
        (*indices)[i] = quad[i];
    polygonCollider2D = objrt::Array<Ref<sk2dCollider2DData>>::New(0);
    edgeCollider2D = objrt::Array<Ref<sk2dCollider2DData>>::New(0);
    attachPoints = objrt::Array<Ref<AttachPoint>>::New(0);
}

// Validity depends on the name alone. A valid definition can still lack a material or usable
// geometry, which HasDrawableGeometry checks separately.
bool sk2dSpriteDefinition::get_Valid()
{
    return !objrt::text::IsNullOrEmpty(name);
}

namespace
{
// The first two entries go to the Bounds constructor in order, and later ones are ignored. A null
// array or one with 0 or 1 entries gives zero bounds at the origin, so callers get a value they
// can use without a check, but can't tell it from a real zero-sized sprite.
VE::Bounds BoundsFrom(const Ref<objrt::Array<VE::Vector3>>& data)
{
    if (LengthOf(data) < 2)
        return VE::Bounds(VE::Vector3(0, 0, 0), VE::Vector3(0, 0, 0));
    return VE::Bounds((*data)[0], (*data)[1]);
}
} // namespace

VE::Bounds sk2dSpriteDefinition::GetBounds()
{
    return BoundsFrom(boundsData);
}

VE::Bounds sk2dSpriteDefinition::GetUntrimmedBounds()
{
    return BoundsFrom(untrimmedBoundsData);
}

// Checks that every array can be indexed by vertex. The length of positions sets the vertex count,
// uvs must cover it, and normals and tangents may be absent but not partial: with 4 positions and
// 4 uvs, 0 normals pass and 2 normals fail. Longer arrays pass. A definition with neither
// positions nor indices also passes, so true doesn't mean there is something to draw.
bool sk2dSpriteDefinition::HasDrawableGeometry()
{
    const int32_t n = LengthOf(positions);
    if (LengthOf(uvs) < n)
        return false;
    if (LengthOf(normals) != 0 && LengthOf(normals) < n)
        return false;
    if (LengthOf(tangents) != 0 && LengthOf(tangents) < n)
        return false;
    // The unsigned cast lets one comparison reject both ends of the range: -1 becomes 4294967295,
    // which is above any vertex count.
    for (int32_t i = 0; i < LengthOf(indices); ++i)
        if (static_cast<uint32_t>((*indices)[i]) >= static_cast<uint32_t>(n))
            return false;
    return true;
}

// Starts in pixels-per-meter mode at 100, so the getters report an ortho size of 0.5 and a target
// height of 100. The other three values have no effect on the getters until type becomes Explicit.
void sk2dSpriteCollectionSize::ctor()
{
    System::Object::ctor();
    type = Type::PixelsPerMeter;
    orthoSize = 10.0f;
    pixelsPerMeter = 100.0f;
    width = 960.0f;
    height = 640.0f;
}

// Only a height is known here, so it's passed as the width too: a target height of 640 is stored
// as 640 by 640. The width plays no part in either getter.
Ref<sk2dSpriteCollectionSize> sk2dSpriteCollectionSize::Explicit(float orthoSize, float targetHeight)
{
    return ForResolution(orthoSize, targetHeight, targetHeight);
}

Ref<sk2dSpriteCollectionSize> sk2dSpriteCollectionSize::ForResolution(float orthoSize, float width, float height)
{
    Ref<sk2dSpriteCollectionSize> size = objrt::New<sk2dSpriteCollectionSize>();
    size->type = Type::Explicit;
    size->orthoSize = orthoSize;
    size->width = width;
    size->height = height;
    return size;
}

Ref<sk2dSpriteCollectionSize> sk2dSpriteCollectionSize::PixelsPerMeter(float pixelsPerMeter)
{
    Ref<sk2dSpriteCollectionSize> size = objrt::New<sk2dSpriteCollectionSize>();
    size->type = Type::PixelsPerMeter;
    size->pixelsPerMeter = pixelsPerMeter;
    return size;
}

// Gives the same mode and scale as the constructor, so the two 100s should change together.
Ref<sk2dSpriteCollectionSize> sk2dSpriteCollectionSize::Default()
{
    return PixelsPerMeter(100.0f);
}

// One pixel per unit, which is also what CopyFromLegacy chooses when its camera flag is set.
Ref<sk2dSpriteCollectionSize> sk2dSpriteCollectionSize::ForTk2dCamera()
{
    return PixelsPerMeter(1.0f);
}

// Derives a size from the settings of the camera's settings root, which may be a different camera.
// Perspective gets a fixed scale, orthographic size mode becomes an explicit size, and the
// remaining orthographic types use the configured pixels per meter. A missing camera, root or
// settings object throws with its own message, so the failing link can be told apart.
Ref<sk2dSpriteCollectionSize> sk2dSpriteCollectionSize::ForTk2dCamera(Ref<sk2dCamera> camera)
{
    if (!camera)
        objrt::ThrowNullReference("No camera to size the collection for.");
    Ref<sk2dCamera> root = camera->get_SettingsRoot();
    if (!root)
        objrt::ThrowNullReference("The camera has no settings root.");
    Ref<sk2dCameraSettings> settings = root->get_CameraSettings();
    if (!settings)
        objrt::ThrowNullReference("The camera's settings root has no settings.");
    Ref<sk2dSpriteCollectionSize> size = objrt::New<sk2dSpriteCollectionSize>();
    if (settings->projection == sk2dCameraSettings::ProjectionType::Perspective)
    {
        // A perspective view has no single pixel scale, since size on screen changes with
        // distance, so the general default of 100 is used.
        size->type = Type::PixelsPerMeter;
        size->pixelsPerMeter = 100.0f;
    }
    else if (settings->orthographicType == sk2dCameraSettings::OrthographicType::OrthographicSize)
    {
        size->type = Type::Explicit;
        size->orthoSize = settings->orthographicSize;
        // The height comes from the camera passed in, while the ortho size beside it comes from
        // the root's settings. An ortho size of 10 with a height of 640 spreads 640 pixels over 20
        // units, or 32 pixels per unit.
        size->height = static_cast<float>(camera->nativeResolutionHeight);
    }
    else
    {
        size->type = Type::PixelsPerMeter;
        size->pixelsPerMeter = settings->orthographicPixelsPerMeter;
    }
    return size;
}

// Overwrites this object in place. Each branch writes just the fields that its mode reads; the
// rest keep their old values, which the getters ignore in that mode.
void sk2dSpriteCollectionSize::CopyFromLegacy(bool useTk2dCamera, float legacyOrthoSize, float targetHeight)
{
    if (useTk2dCamera)
    {
        type = Type::PixelsPerMeter;
        pixelsPerMeter = 1.0f;
        return;
    }
    type = Type::Explicit;
    height = targetHeight;
    orthoSize = legacyOrthoSize;
}

// Copies the fields of the inactive mode too, so switching type later gives the same size on the
// copy as on the source.
void sk2dSpriteCollectionSize::CopyFrom(Ref<sk2dSpriteCollectionSize> source)
{
    type = source->type;
    orthoSize = source->orthoSize;
    pixelsPerMeter = source->pixelsPerMeter;
    width = source->width;
    height = source->height;
}

// Expresses both modes as an ortho size and height pair. Ortho size is half the visible height, so
// 0.5 means a view one unit tall, and get_TargetHeight then returns the pixels in that unit. At
// 100 pixels per meter the pair is 0.5 and 100, or 2 * 0.5 / 100 = 0.01 units per pixel.
float sk2dSpriteCollectionSize::get_OrthoSize()
{
    return type == Type::PixelsPerMeter ? 0.5f : orthoSize;
}

float sk2dSpriteCollectionSize::get_TargetHeight()
{
    return type == Type::PixelsPerMeter ? pixelsPerMeter : height;
}

// Gives the optional arrays and strings empty values. materialInsts isn't set here, because Init
// takes any non-null array there as a sign that it has already run.
void sk2dSpriteCollectionData::ctor()
{
    VE::RiziBehaviour::ctor();
    textureInsts = objrt::Array<Ref<VE::Texture2D>>::New(0);
    pngTextures = objrt::Array<Ref<VE::TextAsset>>::New(0);
    materialPngTextureId = objrt::Array<int32_t>::New(0);
    textureFilterMode = VE::FilterMode::Bilinear;
    assetName = String::Empty();
    invOrthoSize = 1.0f;
    halfTargetHeight = 1.0f;
    dataGuid = String::Empty();
}

// Picks the object that serves queries and caches it. Without platform data that is this object;
// otherwise a variant is loaded through sk2dSystem. Callers must read definitions and materials
// from the result, since ids belong to its arrays.
Ref<sk2dSpriteCollectionData> sk2dSpriteCollectionData::get_inst()
{
    if (!Bound(platformSpecificData))
    {
        if (!hasPlatformData)
            platformSpecificData = this;
        else
        {
            platformSpecificData = sk2dSystem::LoadPlatformVariant<sk2dSpriteCollectionData>(
                spriteCollectionPlatforms, spriteCollectionPlatformGUIDs, nullptr,
                OBJRT_STR("Unable to load the sprite collection variant "));
            // Falling back to this object keeps the result non-null. As the fallback is cached
            // too, a failed load isn't tried again on every query, only after ResetPlatformData.
            if (!Bound(platformSpecificData))
                platformSpecificData = this;
        }
    }
    // Runs on every call but returns at once when the object is already set up. It prepares the
    // resolved object, so when a variant is in use this object's own materialInsts are left alone.
    platformSpecificData->Init();
    return platformSpecificData;
}

// Fills materialInsts and each definition's materialInst, once. Either the materials are cloned
// and given decoded textures, or the shared ones are used directly. Even an empty materialInsts
// array counts as done, so materials added later are ignored until that field is null again.
void sk2dSpriteCollectionData::Init()
{
    if (materialInsts)
        return;
    if (!spriteDefinitions)
        spriteDefinitions = objrt::Array<Ref<sk2dSpriteDefinition>>::New(0);
    if (!materials)
        materials = objrt::Array<Ref<VE::Material>>::New(0);
    const int32_t materialCount = materials->Length();
    // Kept parallel to materials: index i means the same material in both, and an unbound source
    // leaves a null slot instead of shifting the later ones.
    materialInsts = objrt::Array<Ref<VE::Material>>::New(materialCount);
    // Each material is cloned in this mode because its main texture may be replaced below, and
    // doing that on the shared material would change it for its other users.
    if (needMaterialInstance)
    {
        const int32_t pngCount = LengthOf(pngTextures);
        if (pngCount > 0)
        {
            textureInsts = objrt::Array<Ref<VE::Texture2D>>::New(pngCount);
            for (int32_t i = 0; i < pngCount; ++i)
            {
                // 4 by 4 is only a starting size for the decode. If the PNG entry isn't bound, the
                // texture still takes its slot, so the indices in materialPngTextureId keep
                // pointing at the right images.
                Ref<VE::Texture2D> texture =
                    objrt::New<VE::Texture2D>(4, 4, VE::TextureFormat::ARGB32, static_cast<bool>(textureMipMaps));
                Ref<VE::TextAsset> png = (*pngTextures)[i];
                if (Bound(png))
                    texture->LoadImage(png->get_bytes());
                (*textureInsts)[i] = texture;
                texture->set_filterMode(textureFilterMode);
            }
        }
        const int32_t decoded = LengthOf(textureInsts);
        for (int32_t i = 0; i < materialCount; ++i)
        {
            Ref<VE::Material> shared = (*materials)[i];
            if (!Bound(shared))
                continue;
            Ref<VE::Material> copy = VE::Object::Instantiate(shared).As<VE::Material>();
            (*materialInsts)[i] = copy;
            if (decoded > 0 && copy)
            {
                // Chooses the decoded texture for material i. With no map, each material gets
                // texture 0. With the map {1, 0}, material 0 gets texture 1, material 1 gets
                // texture 0, and material 2 is past the end and gets -1. An index out of range
                // leaves the clone with the texture it was copied with.
                int32_t k = LengthOf(materialPngTextureId) == 0
                                ? 0
                                : (i < LengthOf(materialPngTextureId) ? (*materialPngTextureId)[i] : -1);
                if (k >= 0 && k < decoded)
                    copy->set_mainTexture((*textureInsts)[k]);
            }
        }
        for (int32_t i = 0; i < spriteDefinitions->Length(); ++i)
        {
            Ref<sk2dSpriteDefinition> d = (*spriteDefinitions)[i];
            if (!d)
                continue;
            // The clones are reached by index, because the definition's material reference still
            // names the shared original. With 2 materials, ids 0 and 1 resolve, and -1 or 2 leaves
            // materialInst null.
            const int32_t id = d->materialId;
            d->materialInst = id >= 0 && id < materialCount ? (*materialInsts)[id] : nullptr;
        }
        return;
    }
    // Without cloning, the instances are the shared materials themselves, so they must not be
    // destroyed with this object; OnDestroy leaves them alone in this mode. Definitions use their
    // material reference directly, so materialId plays no part.
    for (int32_t i = 0; i < materialCount; ++i)
        (*materialInsts)[i] = (*materials)[i];
    for (int32_t i = 0; i < spriteDefinitions->Length(); ++i)
        if (Ref<sk2dSpriteDefinition> d = (*spriteDefinitions)[i])
            d->materialInst = d->material;
}

// Counts slots, including null and nameless ones, so an id below the count can still fail
// IsValidSpriteId.
int32_t sk2dSpriteCollectionData::get_Count()
{
    return LengthOf(get_inst()->spriteDefinitions);
}

// Returns null both for an id out of range and for an empty slot, so one null check covers both.
Ref<sk2dSpriteDefinition> sk2dSpriteCollectionData::DefinitionAt(int32_t id)
{
    Ref<sk2dSpriteCollectionData> c = get_inst();
    if (id < 0 || id >= LengthOf(c->spriteDefinitions))
        return nullptr;
    return (*c->spriteDefinitions)[id];
}

// Works on this object's own definitions, so it has to be called on the resolved object, as
// GetSpriteIdByName does. Once built, the lookup isn't refreshed when definitions are added or
// renamed.
void sk2dSpriteCollectionData::InitDictionary()
{
    if (spriteNameLookupDict)
        return;
    const int32_t n = LengthOf(spriteDefinitions);
    spriteNameLookupDict = objrt::New<NameLookup>(n);
    for (int32_t id = 0; id < n; ++id)
    {
        Ref<sk2dSpriteDefinition> d = (*spriteDefinitions)[id];
        // A dictionary key can't be null, so null definitions and null names are filed under the
        // empty string.
        Ref<String> key = d && d->name ? d->name : String::Empty();
        // set_Item overwrites where adding would fail on a duplicate, so the last one wins: if ids
        // 2 and 5 share a name, the lookup gives 5.
        spriteNameLookupDict->set_Item(key, id);
    }
}

// A null name or a miss returns defaultValue. Ids start at 0, so a default of 0 can't be told from
// a hit on the first sprite; pass -1 to detect a miss.
int32_t sk2dSpriteCollectionData::GetSpriteIdByName(Ref<String> name, int32_t defaultValue)
{
    Ref<sk2dSpriteCollectionData> c = get_inst();
    c->InitDictionary();
    int32_t id = 0;
    if (name && c->spriteNameLookupDict->TryGetValue(name, id))
        return id;
    // Returns the caller's default and not id, because id is 0 after a miss, which would look like
    // the first sprite.
    return defaultValue;
}

Ref<sk2dSpriteDefinition> sk2dSpriteCollectionData::GetSpriteDefinition(Ref<String> name)
{
    const int32_t id = GetSpriteIdByName(name, -1);
    return id == -1 ? nullptr : DefinitionAt(id);
}

bool sk2dSpriteCollectionData::IsValidSpriteId(int32_t id)
{
    Ref<sk2dSpriteDefinition> d = DefinitionAt(id);
    return d && d->get_Valid();
}

// Scans in id order for the first non-null, named entry and returns -1 if there is none. The index
// belongs to the resolved object's array.
int32_t sk2dSpriteCollectionData::get_FirstValidDefinitionIndex()
{
    Ref<sk2dSpriteCollectionData> c = get_inst();
    for (int32_t id = 0; id < LengthOf(c->spriteDefinitions); ++id)
    {
        Ref<sk2dSpriteDefinition> d = (*c->spriteDefinitions)[id];
        if (d && d->get_Valid())
            return id;
    }
    return -1;
}

Ref<sk2dSpriteDefinition> sk2dSpriteCollectionData::get_FirstValidDefinition()
{
    const int32_t id = get_FirstValidDefinitionIndex();
    return id < 0 ? nullptr : DefinitionAt(id);
}

// Sets each definition's materialId to the position of its material in the materials array, so
// code can work with indices instead of references. It runs once per resolved object, guarded by
// materialIdsValid, which is a serialized field, so a stored true skips the work after loading
// too.
void sk2dSpriteCollectionData::InitMaterialIds()
{
    Ref<sk2dSpriteCollectionData> c = get_inst();
    if (c->materialIdsValid)
        return;
    int32_t firstValid = -1;
    using MaterialLookup = System::Collections::Generic::Dictionary<Ref<VE::Material>, int32_t>;
    Ref<MaterialLookup> lookup = objrt::New<MaterialLookup>();
    for (int32_t i = 0; i < LengthOf(c->materials); ++i)
    {
        Ref<VE::Material> m = (*c->materials)[i];
        if (!Bound(m))
            continue;
        // The first bound material becomes the fallback for definitions whose material is unbound
        // or not in the list. If slot 0 is unbound and slot 1 is bound, those definitions get id
        // 1.
        if (firstValid == -1)
            firstValid = i;
        // A material listed more than once keeps its last position: in slots 0 and 3, it maps to
        // 3.
        lookup->set_Item(m, i);
    }
    // Returning before materialIdsValid is set leaves the ids open, so a later call tries again
    // once a material is bound.
    if (firstValid == -1)
    {
        VE::Debug::LogError(OBJRT_STR("Init material ids failed."));
        return;
    }
    for (int32_t id = 0; id < LengthOf(c->spriteDefinitions); ++id)
    {
        Ref<sk2dSpriteDefinition> d = (*c->spriteDefinitions)[id];
        if (!d)
            continue;
        int32_t index = firstValid;
        // The fallback is assigned again because a failed TryGetValue may overwrite index, usually
        // with 0, and slot 0 can be unbound.
        if (!Bound(d->material) || !lookup->TryGetValue(d->material, index))
            index = firstValid;
        d->materialId = index;
    }
    c->materialIdsValid = true;
}

// Destroys the decoded textures and swaps in an empty array, so a second call finds nothing to
// destroy. OnDestroy depends on that, since it can reach this method twice.
void sk2dSpriteCollectionData::DestroyTextureInsts()
{
    for (int32_t i = 0; i < LengthOf(textureInsts); ++i)
        if (Bound((*textureInsts)[i]))
            VE::Object::DestroyImmediate((*textureInsts)[i]);
    textureInsts = objrt::Array<Ref<VE::Texture2D>>::New(0);
}

// Drops the platform choice and the material instances so that the next get_inst starts over. The
// variant's textures are released first, while the reference to it is still held. When the cached
// object is this one, the test skips it and the next call does the work.
void sk2dSpriteCollectionData::ResetPlatformData()
{
    if (Bound(platformSpecificData) && platformSpecificData.Get() != this)
        platformSpecificData->DestroyTextureInsts();
    DestroyTextureInsts();
    platformSpecificData = nullptr;
    // Has to be null and not an empty array, because Init returns early for any non-null value.
    materialInsts = nullptr;
}

// Releases textures in two ways: stored assets are unloaded, while textures decoded at run time
// are destroyed. Entries that are null or not a Texture2D are skipped. materialInsts stays set, so
// Init doesn't decode the images again until that field is cleared on the resolved object.
void sk2dSpriteCollectionData::UnloadTextures()
{
    Ref<sk2dSpriteCollectionData> c = get_inst();
    for (int32_t i = 0; i < LengthOf(c->textures); ++i)
        if (Ref<VE::Texture2D> texture = (*c->textures)[i].As<VE::Texture2D>())
            VE::Resources::UnloadAsset(texture);
    c->DestroyTextureInsts();
}

Ref<sk2dSpriteCollectionData> sk2dSpriteCollectionData::CreateFromTexture(Ref<VE::Texture> texture,
                                                                         Ref<sk2dSpriteCollectionSize> size,
                                                                         ArrayOf<Ref<String>> names,
                                                                         ArrayOf<VE::Rect> regions,
                                                                         ArrayOf<VE::Vector2> anchors)
{
    return sk2dRuntime::SpriteCollectionGenerator::CreateFromTexture(texture, size, names, regions, anchors);
}

// Takes the size first and the texture last, the reverse of CreateFromTexture, so check the order
// when switching between the two.
Ref<sk2dSpriteCollectionData> sk2dSpriteCollectionData::CreateFromTexturePacker(Ref<sk2dSpriteCollectionSize> size,
                                                                               Ref<String> texturePackerData,
                                                                               Ref<VE::Texture> texture)
{
    return sk2dRuntime::SpriteCollectionGenerator::CreateFromTexturePacker(size, texturePackerData, texture);
}

// What is destroyed depends on who owns the materials. A transient collection owns its materials
// array; one with needMaterialInstance owns just the clones made by Init; otherwise the materials
// are shared and stay alive. The branches exclude each other, and ResetPlatformData runs in each
// case to release the decoded textures and drop the variant.
void sk2dSpriteCollectionData::OnDestroy()
{
    if (transient)
    {
        for (int32_t i = 0; i < LengthOf(materials); ++i)
            if (Bound((*materials)[i]))
                VE::Object::DestroyImmediate((*materials)[i]);
    }
    else if (needMaterialInstance)
    {
        for (int32_t i = 0; i < LengthOf(materialInsts); ++i)
            if (Bound((*materialInsts)[i]))
                VE::Object::DestroyImmediate((*materialInsts)[i]);
        materialInsts = objrt::Array<Ref<VE::Material>>::New(0);
        DestroyTextureInsts();
    }
    ResetPlatformData();
}
} // namespace game

using namespace objrt::attrs;

// The names and numbers are written out by hand here and in the other enum registrations, so a
// change to an enum has to be repeated in its block.
OBJRT_REGISTER(game::sk2dSpriteDefinition::FlipMode, "", "FlipMode")
{
    c.Nested<game::sk2dSpriteDefinition>();
    c.Enum({{"None", 0}, {"Tk2d", 1}, {"TPackerCW", 2}});
}

OBJRT_REGISTER(game::sk2dSpriteDefinition::PhysicsEngine, "", "PhysicsEngine")
{
    c.Nested<game::sk2dSpriteDefinition>();
    c.Enum({{"Physics3D", 0}, {"Physics2D", 1}});
}

// Unset and None are separate values: a zero-filled field reads as Unset, while having no collider
// is stated by 1.
OBJRT_REGISTER(game::sk2dSpriteDefinition::ColliderType, "", "ColliderType")
{
    c.Nested<game::sk2dSpriteDefinition>();
    c.Enum({{"Unset", 0}, {"None", 1}, {"Box", 2}, {"Mesh", 3}});
}

// Explicit is 0, so a zero-filled size reads as Explicit, whereas the constructor selects
// PixelsPerMeter.
OBJRT_REGISTER(game::sk2dSpriteCollectionSize::Type, "", "Type")
{
    c.Nested<game::sk2dSpriteCollectionSize>();
    c.Enum({{"Explicit", 0}, {"PixelsPerMeter", 1}});
}

// Each registered name is a string separate from the member pointer beside it, so renaming a C++
// member leaves the registered name as it was. Keep the strings stable for anything that looks
// fields up by name.
OBJRT_REGISTER(game::sk2dCollider2DData, "", "sk2dCollider2DData")
{
    using T = game::sk2dCollider2DData;
    c.Serializable();
    c.Field("points", &T::points, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::sk2dSpriteDefinition::AttachPoint, "", "AttachPoint")
{
    using T = game::sk2dSpriteDefinition::AttachPoint;
    c.Nested<game::sk2dSpriteDefinition>();
    c.Serializable();
    c.Field("name", &T::name, Public);
    c.Field("position", &T::position, Public);
    c.Field("angle", &T::angle, Public);
    c.Ctor(&T::ctor);
    c.Method("CopyFrom", &T::CopyFrom);
    c.Method("CompareTo", &T::CompareTo);
}

OBJRT_REGISTER(game::sk2dSpriteDefinition, "", "sk2dSpriteDefinition")
{
    using T = game::sk2dSpriteDefinition;
    c.Serializable();
    c.Field("name", &T::name, Public);
    c.Field("boundsData", &T::boundsData, Public);
    c.Field("untrimmedBoundsData", &T::untrimmedBoundsData, Public);
    c.Field("texelSize", &T::texelSize, Public);
    c.Field("positions", &T::positions, Public);
    c.Field("normals", &T::normals, Public);
    c.Field("tangents", &T::tangents, Public);
    c.Field("uvs", &T::uvs, Public);
    c.Field("indices", &T::indices, Public);
    c.Field("material", &T::material, Public);
    // Left out of serialization because Init assigns it again, from material or through
    // materialId.
    c.Field("materialInst", &T::materialInst, Public | NotSerialized);
    c.Field("materialId", &T::materialId, Public);
    c.Field("sourceTextureGUID", &T::sourceTextureGUID, Public);
    c.Field("extractRegion", &T::extractRegion, Public);
    c.Field("regionX", &T::regionX, Public);
    c.Field("regionY", &T::regionY, Public);
    c.Field("regionW", &T::regionW, Public);
    c.Field("regionH", &T::regionH, Public);
    c.Field("flipped", &T::flipped, Public);
    c.Field("complexGeometry", &T::complexGeometry, Public);
    c.Field("physicsEngine", &T::physicsEngine, Public);
    c.Field("colliderType", &T::colliderType, Public);
    c.Field("colliderVertices", &T::colliderVertices, Public);
    c.Field("colliderIndicesFwd", &T::colliderIndicesFwd, Public);
    c.Field("colliderIndicesBack", &T::colliderIndicesBack, Public);
    c.Field("colliderConvex", &T::colliderConvex, Public);
    c.Field("colliderSmoothSphereCollisions", &T::colliderSmoothSphereCollisions, Public);
    c.Field("polygonCollider2D", &T::polygonCollider2D, Public);
    c.Field("edgeCollider2D", &T::edgeCollider2D, Public);
    c.Field("attachPoints", &T::attachPoints, Public);
    c.Ctor(&T::ctor);
    c.Property("Valid", &T::get_Valid, nullptr);
    c.Method("GetBounds", &T::GetBounds);
    c.Method("GetUntrimmedBounds", &T::GetUntrimmedBounds);
}

OBJRT_REGISTER(game::sk2dSpriteCollectionSize, "", "sk2dSpriteCollectionSize")
{
    using T = game::sk2dSpriteCollectionSize;
    c.Serializable();
    c.Field("type", &T::type, Public);
    c.Field("orthoSize", &T::orthoSize, Public);
    c.Field("pixelsPerMeter", &T::pixelsPerMeter, Public);
    c.Field("width", &T::width, Public);
    c.Field("height", &T::height, Public);
    c.Ctor(&T::ctor);
    c.Method("Explicit", &T::Explicit);
    c.Method("ForResolution", &T::ForResolution);
    c.Method("PixelsPerMeter", &T::PixelsPerMeter);
    c.Method("Default", &T::Default);
    // Two overloads share this name, so the signature in angle brackets tells the compiler which
    // one's address to take. The next line does the same for the version with a camera.
    c.Method<objrt::Ref<T>()>("ForTk2dCamera", &T::ForTk2dCamera);
    c.Method<objrt::Ref<T>(objrt::Ref<game::sk2dCamera>)>("ForTk2dCamera", &T::ForTk2dCamera);
    c.Method("CopyFromLegacy", &T::CopyFromLegacy);
    c.Method("CopyFrom", &T::CopyFrom);
    c.Property("OrthoSize", &T::get_OrthoSize, nullptr);
    c.Property("TargetHeight", &T::get_TargetHeight, nullptr);
}

OBJRT_REGISTER(game::sk2dSpriteCollectionData, "", "sk2dSpriteCollectionData")
{
    using T = game::sk2dSpriteCollectionData;
    c.Const("CURRENT_VERSION", T::CURRENT_VERSION);
    c.Field("version", &T::version, Public);
    c.Field("materialIdsValid", &T::materialIdsValid, Public);
    c.Field("needMaterialInstance", &T::needMaterialInstance, Public);
    c.Field("spriteDefinitions", &T::spriteDefinitions, Public);
    // A cache that InitDictionary builds on first use, so a loaded object starts without it and
    // can't carry stale ids.
    c.Field("spriteNameLookupDict", &T::spriteNameLookupDict, Private | NotSerialized);
    c.Field("premultipliedAlpha", &T::premultipliedAlpha, Public);
    c.Field("material", &T::material, Public);
    c.Field("materials", &T::materials, Public);
    // Must not be serialized: a stored array would come back non-null and make Init return before
    // setting up any material.
    c.Field("materialInsts", &T::materialInsts, Public | NotSerialized);
    c.Field("textureInsts", &T::textureInsts, Public | NotSerialized);
    c.Field("textures", &T::textures, Public);
    c.Field("pngTextures", &T::pngTextures, Public);
    c.Field("materialPngTextureId", &T::materialPngTextureId, Public);
    c.Field("textureFilterMode", &T::textureFilterMode, Public);
    c.Field("textureMipMaps", &T::textureMipMaps, Public);
    c.Field("allowMultipleAtlases", &T::allowMultipleAtlases, Public);
    c.Field("spriteCollectionGUID", &T::spriteCollectionGUID, Public);
    c.Field("spriteCollectionName", &T::spriteCollectionName, Public);
    c.Field("assetName", &T::assetName, Public);
    c.Field("loadable", &T::loadable, Public);
    c.Field("invOrthoSize", &T::invOrthoSize, Public);
    c.Field("halfTargetHeight", &T::halfTargetHeight, Public);
    c.Field("buildKey", &T::buildKey, Public);
    c.Field("dataGuid", &T::dataGuid, Public);
    c.Field("managedSpriteCollection", &T::managedSpriteCollection, Public);
    c.Field("hasPlatformData", &T::hasPlatformData, Public);
    c.Field("spriteCollectionPlatforms", &T::spriteCollectionPlatforms, Public);
    c.Field("spriteCollectionPlatformGUIDs", &T::spriteCollectionPlatformGUIDs, Public);
    // The choice is made again in each run, so a variant picked in one session isn't carried into
    // stored data.
    c.Field("platformSpecificData", &T::platformSpecificData, Public | NotSerialized);
    // Decides whether OnDestroy destroys the materials array. As it isn't serialized, the mark
    // doesn't survive storing and loading.
    c.Field("transient", &T::transient, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("inst", &T::get_inst, nullptr);
    c.Property("Count", &T::get_Count, nullptr);
    c.Method<int32_t(objrt::Ref<System::String>)>("GetSpriteIdByName", &T::GetSpriteIdByName);
    c.Method<int32_t(objrt::Ref<System::String>, int32_t)>("GetSpriteIdByName", &T::GetSpriteIdByName);
    c.Method("GetSpriteDefinition", &T::GetSpriteDefinition);
    c.Method("IsValidSpriteId", &T::IsValidSpriteId);
    c.Property("FirstValidDefinition", &T::get_FirstValidDefinition, nullptr);
    c.Property("FirstValidDefinitionIndex", &T::get_FirstValidDefinitionIndex, nullptr);
    c.Method("InitDictionary", &T::InitDictionary);
    c.Method("CreateFromTexture", &T::CreateFromTexture);
    c.Method("CreateFromTexturePacker", &T::CreateFromTexturePacker);
    c.Method("InitMaterialIds", &T::InitMaterialIds);
    c.Method("ResetPlatformData", &T::ResetPlatformData);
    c.Method("UnloadTextures", &T::UnloadTextures);
    // The only property registered here with a setter, so code that creates a collection can mark
    // it as owning its materials.
    c.Property("Transient", &T::get_Transient, &T::set_Transient);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}
