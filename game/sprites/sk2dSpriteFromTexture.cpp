/*
 * Builds a one-region sprite collection from a texture and keeps it in step with the component's
 * fields. Awake and ForceBuild both pass the stored size, texture and anchor to Create, which
 * first tears down the previous build through DestroyInternal, then generates the collection on a
 * new holder object and hands definition 0 to the sprite that get_Sprite finds or adds. The
 * spriteCollection field doubles as the record of what has to be destroyed, so it is set by Create
 * and emptied by DestroyInternal.
 */
#include "game/sprites/sk2dSpriteFromTexture.h"

#include "api/Transform.h"
#include "api/services/Debug.h"
#include "game/sprites/SpriteCollectionGenerator.h"
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteGeomGen.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

void sk2dSpriteFromTexture::ctor()
{
    VE::RiziBehaviour::ctor();
    spriteCollectionSize = objrt::New<sk2dSpriteCollectionSize>();
    anchor = Anchor::MiddleCenter;
}

Ref<sk2dBaseSprite> sk2dSpriteFromTexture::get_Sprite()
{
    // The lookup result is cached in _sprite. The component search runs again only when the cached
    // reference tests false, and a new sprite is added only when that search also finds none.
    if (!static_cast<bool>(_sprite))
    {
        _sprite = GetComponent<sk2dBaseSprite>();
        if (!static_cast<bool>(_sprite))
        {
            VE::Debug::Log(OBJRT_STR("sk2dSpriteFromTexture - Missing sprite object. Creating."));
            _sprite = get_gameObject()->AddComponent<sk2dSprite>();
        }
    }
    return _sprite;
}

void sk2dSpriteFromTexture::Awake()
{
    Create(spriteCollectionSize, texture, anchor);
}

void sk2dSpriteFromTexture::DestroyInternal()
{
    if (!static_cast<bool>(spriteCollection))
    {
        // The field is emptied on this path too, so after the call it is null whichever branch
        // ran.
        spriteCollection = nullptr;
        return;
    }
    if (spriteCollection->spriteDefinitions && spriteCollection->spriteDefinitions->Length() > 0)
    {
        // Create generates a single region, so definition 0 is the one whose material has to go.
        // The material is reached through the collection, so this must come before the
        // collection's object is destroyed.
        Ref<sk2dSpriteDefinition> d = (*spriteCollection->spriteDefinitions)[0];
        if (d && static_cast<bool>(d->material))
            VE::Object::DestroyImmediate(d->material);
    }
    VE::Object::DestroyImmediate(spriteCollection->get_gameObject());
    spriteCollection = nullptr;
}

void sk2dSpriteFromTexture::Create(Ref<sk2dSpriteCollectionSize> size, Ref<VE::Texture> tex, Anchor a)
{
    // The old build goes first, even when the new texture turns out to be missing. Creating with a
    // null texture therefore acts as a clear, and leaves the texture and anchor fields as they
    // were.
    DestroyInternal();
    if (!static_cast<bool>(tex))
        return;
    if (!spriteCollectionSize)
        spriteCollectionSize = objrt::New<sk2dSpriteCollectionSize>();
    // Awake and ForceBuild pass the field itself, which needs no copy. A different size object is
    // copied by value into the component's own one, so the caller's object is not kept; a null
    // size leaves the current settings in force.
    if (size && size.Get() != spriteCollectionSize.Get())
        spriteCollectionSize->CopyFrom(size);
    texture = tex;
    anchor = a;
    Ref<VE::GameObject> holder =
        objrt::New<VE::GameObject>(objrt::text::Concat(OBJRT_STR("sk2dSpriteFromTexture - "), tex->get_name()));
    Ref<VE::Transform> t = holder->get_transform();
    t->set_localPosition(VE::Vector3(0, 0, 0));
    t->set_localRotation(VE::Quaternion::get_identity());
    t->set_localScale(VE::Vector3(1, 1, 1));
    holder->set_hideFlags(VE::HideFlags::DontSave);
    // The texture's full width and height serve as the region, the collection's size and the basis
    // of the anchor, so all three stay in the same pixel units.
    const float w = static_cast<float>(tex->get_width());
    const float h = static_cast<float>(tex->get_height());
    // For a 33 by 17 texture anchored at MiddleCenter this gives (16, 8), since halves are cut to
    // whole pixels.
    const VE::Vector2 offset = sk2dSpriteGeomGen::GetAnchorOffset(a, w, h);
    // The names, regions, anchors and rotated arrays are parallel: entry 0 of each describes the
    // one sprite.
    auto names = objrt::Array<Ref<String>>::New(1);
    (*names)[0] = OBJRT_STR("unnamed");
    auto regions = objrt::Array<VE::Rect>::New(1);
    (*regions)[0] = VE::Rect(0, 0, w, h);
    auto anchors = objrt::Array<VE::Vector2>::New(1);
    (*anchors)[0] = offset;
    auto rotated = objrt::Array<objrt::Bool>::New(1);
    (*rotated)[0] = false;
    spriteCollection = sk2dRuntime::SpriteCollectionGenerator::CreateFromTexture(
        holder, tex, spriteCollectionSize, VE::Vector2(w, h), names, regions, nullptr, anchors, rotated);
    if (!spriteCollection)
    {
        // Without a collection there is nothing through which DestroyInternal could find the
        // holder later, so it is destroyed here.
        VE::Object::DestroyImmediate(holder);
        return;
    }
    Ref<String> name = objrt::text::Concat(OBJRT_STR("SpriteFromTexture "), tex->get_name());
    spriteCollection->spriteCollectionName = name;
    spriteCollection->material->set_name(name);
    spriteCollection->material->set_hideFlags(static_cast<VE::HideFlags>(6));
    // This comes last, so a failed build neither adds a sprite component nor changes what an
    // existing one shows.
    get_Sprite()->SetSprite(spriteCollection, 0);
}

void sk2dSpriteFromTexture::ForceBuild()
{
    DestroyInternal();
    Create(spriteCollectionSize, texture, anchor);
}

void sk2dSpriteFromTexture::OnDestroy()
{
    // The collection's material is destroyed here, so the renderer's reference is cleared
    // afterwards to keep it from pointing at a destroyed object.
    DestroyInternal();
    Ref<VE::Renderer> r = GetComponent<VE::Renderer>();
    if (static_cast<bool>(r))
        r->set_material(nullptr);
}
} // namespace game

using namespace objrt::attrs;

// DestroyInternal is left out of the registration and is reached through Clear, ForceBuild, Create
// and OnDestroy.
OBJRT_REGISTER(game::sk2dSpriteFromTexture, "", "sk2dSpriteFromTexture")
{
    using T = game::sk2dSpriteFromTexture;
    c.Field("texture", &T::texture, Public);
    c.Field("spriteCollectionSize", &T::spriteCollectionSize, Public);
    c.Field("anchor", &T::anchor, Public);
    c.Field("spriteCollection", &T::spriteCollection, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_sprite", &T::_sprite, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Create", &T::Create);
    c.Method("ForceBuild", &T::ForceBuild);
    c.Method("Clear", &T::Clear);
    c.Method("get_HasSpriteCollection", &T::get_HasSpriteCollection);
    c.Method("get_Sprite", &T::get_Sprite);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}
