#pragma once
// VantaEngine.Graphics: copying a texture into a render texture (or the screen) with a
// material, the way image filters draw their source into their destination.
#include "api/Material.h"
#include "api/RenderTexture.h"
#include "api/Textures.h"
#include "api/values/Vector.h"
#include "objrt/array.h"

namespace VantaEngine
{
class Graphics : public System::Object
{
    OBJRT_CLASS(Graphics, System::Object)

public:
    // A copy of the source over the whole destination (null: the screen).
    static void Blit(objrt::Ref<Texture> source, objrt::Ref<RenderTexture> dest);
    // The same through every pass of the material, or through one pass.
    static void Blit(objrt::Ref<Texture> source, objrt::Ref<RenderTexture> dest, objrt::Ref<Material> mat);
    static void Blit(objrt::Ref<Texture> source, objrt::Ref<RenderTexture> dest, objrt::Ref<Material> mat, int32_t pass);
    // Every pass of the material with one texture coordinate per offset (in texels).
    static void BlitMultiTap(objrt::Ref<Texture> source, objrt::Ref<RenderTexture> dest, objrt::Ref<Material> mat,
                             objrt::Ref<objrt::Array<Vector2>> offsets);

    // The internal calls behind the blits.
    static void Internal_BlitMaterial(objrt::Ref<Texture> source, objrt::Ref<RenderTexture> dest,
                                      objrt::Ref<Material> mat, int32_t pass, bool setRT);
    static void Internal_BlitMultiTap(objrt::Ref<Texture> source, objrt::Ref<RenderTexture> dest,
                                      objrt::Ref<Material> mat, objrt::Ref<objrt::Array<Vector2>> offsets);
};
} // namespace VantaEngine
