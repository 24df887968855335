#pragma once
// A battle unit measured the way BattleUnitView::getSize measures it: the unit's
// animation player (its own or a new one) over a sprite object whose sprite draws
// one quad of the given size from a collection of its own.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteCollectionData.h"

namespace battle_unit_size_test
{
// A quad centred on the origin of size.x × size.y, its bounds of that size.
inline objrt::Ref<game::sk2dSpriteDefinition> SizedQuad(VantaEngine::Vector3 size)
{
    using V3 = VantaEngine::Vector3;
    objrt::Ref<game::sk2dSpriteDefinition> d = objrt::New<game::sk2dSpriteDefinition>();
    d->name = System::String::NewUtf8("body");
    const float w = size.x / 2, h = size.y / 2;
    d->positions = objrt::Array<V3>::New(4);
    (*d->positions)[0] = V3(-w, -h, 0);
    (*d->positions)[1] = V3(w, -h, 0);
    (*d->positions)[2] = V3(-w, h, 0);
    (*d->positions)[3] = V3(w, h, 0);
    d->uvs = objrt::Array<VantaEngine::Vector2>::New(4);
    (*d->uvs)[1] = VantaEngine::Vector2(1, 0);
    (*d->uvs)[2] = VantaEngine::Vector2(0, 1);
    (*d->uvs)[3] = VantaEngine::Vector2(1, 1);
    d->boundsData = objrt::Array<V3>::New(2);
    (*d->boundsData)[1] = size;
    d->untrimmedBoundsData = objrt::Array<V3>::New(2);
    (*d->untrimmedBoundsData)[1] = size;
    return d;
}

// Gives the unit's animation player a sprite object drawing a quad of that size: the
// player's own sprite object when it has one with a sprite, else a new child "sprite".
// Returns the sprite object.
inline objrt::Ref<VantaEngine::GameObject> GiveSize(const objrt::Ref<VantaEngine::GameObject>& unit,
                                                    VantaEngine::Vector3 size)
{
    objrt::Ref<game::AnimationPlayer> player = unit->GetComponent<game::AnimationPlayer>();
    if (!player)
        player = unit->AddComponent<game::AnimationPlayer>();
    objrt::Ref<VantaEngine::GameObject> spriteObject = player->m_animatorObject;
    objrt::Ref<game::sk2dSprite> sprite = spriteObject ? spriteObject->GetComponent<game::sk2dSprite>() : nullptr;
    if (!sprite)
    {
        spriteObject = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("sprite"));
        spriteObject->get_transform()->SetParent(unit->get_transform(), false);
        sprite = spriteObject->AddComponent<game::sk2dSprite>();
        player->m_animatorObject = spriteObject;
    }
    objrt::Ref<game::sk2dSpriteCollectionData> collection =
        spriteObject->GetComponent<game::sk2dSpriteCollectionData>();
    if (!collection)
        collection = spriteObject->AddComponent<game::sk2dSpriteCollectionData>();
    collection->version = game::sk2dSpriteCollectionData::CURRENT_VERSION;
    collection->spriteDefinitions = objrt::Array<objrt::Ref<game::sk2dSpriteDefinition>>::New(1);
    (*collection->spriteDefinitions)[0] = SizedQuad(size);
    sprite->SetSprite(collection, 0);
    return spriteObject;
}
} // namespace battle_unit_size_test
