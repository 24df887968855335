#pragma once
// Sprite collections built at run time from one texture: from pixel regions,
// from a sprite-sheet packer's text data, or from the whole texture. The
// collection is transient (it owns its material) and its definitions carry
// complete quads cut by the rule the content tool uses.
#include "api/GameObject.h"
#include "game/sprites/sk2dSpriteCollectionData.h"

namespace game
{
namespace sk2dRuntime
{
class SpriteCollectionGenerator : public System::Object
{
    OBJRT_CLASS(SpriteCollectionGenerator, System::Object)

public:
    using Vector2 = VantaEngine::Vector2;
    using Rect = VantaEngine::Rect;
    template <class E> using ArrayOf = objrt::Ref<objrt::Array<E>>;
    using Collection = objrt::Ref<sk2dSpriteCollectionData>;

    static Collection CreateFromTexture(objrt::Ref<VantaEngine::Texture> texture,
                                        objrt::Ref<sk2dSpriteCollectionSize> size, Rect region, Vector2 anchor);
    static Collection CreateFromTexture(objrt::Ref<VantaEngine::Texture> texture,
                                        objrt::Ref<sk2dSpriteCollectionSize> size,
                                        ArrayOf<objrt::Ref<System::String>> names, ArrayOf<Rect> regions,
                                        ArrayOf<Vector2> anchors);
    static Collection CreateFromTexture(objrt::Ref<VantaEngine::Texture> texture,
                                        objrt::Ref<sk2dSpriteCollectionSize> size, Vector2 textureDimensions,
                                        ArrayOf<objrt::Ref<System::String>> names, ArrayOf<Rect> regions,
                                        ArrayOf<Rect> trimRects, ArrayOf<Vector2> anchors,
                                        ArrayOf<objrt::Bool> rotated);
    // The full form. The arrays are the caller's: names, regions and anchors
    // need an entry for every region, and so do trim rectangles and rotated
    // flags when given; arrays that disagree are reported and give no
    // collection.
    static Collection CreateFromTexture(objrt::Ref<VantaEngine::GameObject> parentObject,
                                        objrt::Ref<VantaEngine::Texture> texture,
                                        objrt::Ref<sk2dSpriteCollectionSize> size, Vector2 textureDimensions,
                                        ArrayOf<objrt::Ref<System::String>> names, ArrayOf<Rect> regions,
                                        ArrayOf<Rect> trimRects, ArrayOf<Vector2> anchors,
                                        ArrayOf<objrt::Bool> rotated);
    // Packer text is outside input: a malformed 's' or 'o' line, or a texture
    // size of 0 or less, is reported naming the line and gives no collection.
    static Collection CreateFromTexturePacker(objrt::Ref<sk2dSpriteCollectionSize> spriteCollectionSize,
                                              objrt::Ref<System::String> texturePackerFileContents,
                                              objrt::Ref<VantaEngine::Texture> texture);

    // One region's definition (registered private: the collection forms above are the entry points).
    static objrt::Ref<sk2dSpriteDefinition> CreateDefinitionForRegionInTexture(objrt::Ref<System::String> name,
                                                                               Vector2 textureDimensions, float scale,
                                                                               Rect uvRegion, Rect trimRect,
                                                                               Vector2 anchor, bool rotated);
};
} // namespace sk2dRuntime
} // namespace game
