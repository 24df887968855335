#pragma once
// Shows a whole texture as one sprite: a collection is generated from it on an
// object the component owns, and the sprite of the same game object (added
// when missing) shows its only definition.
#include "game/sprites/sk2dBaseSprite.h"

namespace game
{
class sk2dSpriteFromTexture : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dSpriteFromTexture, VantaEngine::RiziBehaviour)

public:
    using Anchor = sk2dBaseSprite::Anchor;

    objrt::Ref<VantaEngine::Texture> texture;
    objrt::Ref<sk2dSpriteCollectionSize> spriteCollectionSize;
    Anchor anchor;
    objrt::Ref<sk2dSpriteCollectionData> spriteCollection;
    objrt::Ref<sk2dBaseSprite> _sprite;

    void ctor();
    void Awake();
    void Create(objrt::Ref<sk2dSpriteCollectionSize> size, objrt::Ref<VantaEngine::Texture> tex, Anchor a);
    void ForceBuild();
    void Clear() { DestroyInternal(); }
    bool get_HasSpriteCollection() { return static_cast<bool>(spriteCollection); }
    objrt::Ref<sk2dBaseSprite> get_Sprite();
    void OnDestroy();

private:
    void DestroyInternal();
};
} // namespace game
