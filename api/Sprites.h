#pragma once
// VantaEngine.Sprite and VantaEngine.Sprites.DataUtility: the geometry and texture
// coordinates of the engine's sprites, read through internal calls.
#include "api/Textures.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"

namespace VantaEngine
{
class Sprite : public Object
{
    OBJRT_CLASS(Sprite, Object)

public:
    Rect get_rect();
    float get_pixelsPerUnit();
    objrt::Ref<Texture2D> get_texture();
    // Raises VantaException for a tightly packed sprite, whose texture rectangle is
    // not a rectangle of the texture.
    Rect get_textureRect();
    // x and z the horizontal widths, y and w the vertical ones.
    Vector4 get_border();
};

namespace Sprites
{
class DataUtility : public System::Object
{
    OBJRT_CLASS(DataUtility, System::Object)

public:
    static Vector4 GetInnerUV(objrt::Ref<Sprite> sprite);
    static Vector4 GetOuterUV(objrt::Ref<Sprite> sprite);
    static Vector4 GetPadding(objrt::Ref<Sprite> sprite);
    static Vector2 GetMinSize(objrt::Ref<Sprite> sprite);
    static void Internal_GetMinSize(objrt::Ref<Sprite> sprite, Vector2* size);
};
} // namespace Sprites
} // namespace VantaEngine
