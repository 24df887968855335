#include "api/Graphics.h"

#include "objrt/icalls.h"

using objrt::ArrayObject;
using objrt::Ref;

namespace VantaEngine
{
void Graphics::Blit(Ref<Texture> source, Ref<RenderTexture> dest)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.Graphics::Blit(VantaEngine.Texture,VantaEngine.RenderTexture)");
    call(source.Raw(), dest.Raw());
}

void Graphics::Blit(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat)
{
    Internal_BlitMaterial(source, dest, mat, -1, true);
}

void Graphics::Blit(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat, int32_t pass)
{
    Internal_BlitMaterial(source, dest, mat, pass, true);
}

void Graphics::Internal_BlitMaterial(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat, int32_t pass,
                                     bool setRT)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*, System::Object*, int32_t, bool),
                                   "VantaEngine.Graphics::Internal_BlitMaterial(VantaEngine.Texture,"
                                   "VantaEngine.RenderTexture,VantaEngine.Material,System.Int32,System.Boolean)");
    call(source.Raw(), dest.Raw(), mat.Raw(), pass, setRT);
}

void Graphics::BlitMultiTap(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat,
                            Ref<objrt::Array<Vector2>> offsets)
{
    Internal_BlitMultiTap(source, dest, mat, offsets);
}

void Graphics::Internal_BlitMultiTap(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat,
                                     Ref<objrt::Array<Vector2>> offsets)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*, System::Object*, ArrayObject*),
                                   "VantaEngine.Graphics::Internal_BlitMultiTap(VantaEngine.Texture,"
                                   "VantaEngine.RenderTexture,VantaEngine.Material,VantaEngine.Vector2[])");
    call(source.Raw(), dest.Raw(), mat.Raw(), offsets ? offsets->Object() : nullptr);
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::Graphics, "VantaEngine", "Graphics")
{
    using T = VantaEngine::Graphics;
    using VantaEngine::Material;
    using VantaEngine::RenderTexture;
    using VantaEngine::Texture;
    using VantaEngine::Vector2;
    c.Sealed();
    c.Method<void(Ref<Texture>, Ref<RenderTexture>)>("Blit", &T::Blit, Public);
    c.Method<void(Ref<Texture>, Ref<RenderTexture>, Ref<Material>)>("Blit", &T::Blit, Public);
    c.Method<void(Ref<Texture>, Ref<RenderTexture>, Ref<Material>, int32_t)>("Blit", &T::Blit, Public);
    c.Method<void(Ref<Texture>, Ref<RenderTexture>, Ref<Material>, Ref<objrt::Array<Vector2>>)>(
        "BlitMultiTap", &T::BlitMultiTap, Public);
    c.Method<void(Ref<Texture>, Ref<RenderTexture>, Ref<Material>, int32_t, bool)>(
        "Internal_BlitMaterial", &T::Internal_BlitMaterial, Private);
    c.Method<void(Ref<Texture>, Ref<RenderTexture>, Ref<Material>, Ref<objrt::Array<Vector2>>)>(
        "Internal_BlitMultiTap", &T::Internal_BlitMultiTap, Private);
}
