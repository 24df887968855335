/*
 * Initial values are set in ctor() methods, not in C++ constructors, and each ctor() calls its
 * base's first before filling its own fields. An effect adds its settings and an OnRenderImage,
 * and inherits the material's whole life, from get_material to OnDisable, so it should neither
 * create nor destroy one itself.
 */
#pragma once
// The first-pass camera effects' base: one shader, a material made from it on first
// use, and a check in Start that switches the component off, silently, when the device
// or the shader cannot run it. Beside it the shared distortion routine and the five
// one-pass effects written directly on the base.
#include "api/Behaviours.h"
#include "api/Material.h"
#include "api/RenderTexture.h"
#include "api/Textures.h"
#include "api/values/Vector.h"
#include "objrt/prelude.h"

namespace standard_assets
{
class ImageEffectBase : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ImageEffectBase, VantaEngine::RiziBehaviour)

public:
    // Not set by ctor(); it has to be assigned from outside before Start, which otherwise disables
    // the component.
    objrt::Ref<VantaEngine::Shader> shader;
    // Empty or destroyed until get_material is called, so read it through that method.
    objrt::Ref<VantaEngine::Material> m_Material;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The virtual operations, in slot order.
    virtual void Start();
    // An override that does not call this one leaves the material undestroyed.
    virtual void OnDisable();

    // Not a plain getter: it creates the material when none is alive, from whatever shader is
    // assigned at that moment. A shader exchanged later takes effect once the old material has
    // been destroyed.
    objrt::Ref<VantaEngine::Material> get_material();
};

// Holds static helpers and no state, so no instance is needed to call them.
class ImageEffects : public System::Object
{
    OBJRT_CLASS(ImageEffects, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    static void RenderDistortion(objrt::Ref<VantaEngine::Material> material,
                                 objrt::Ref<VantaEngine::RenderTexture> source,
                                 objrt::Ref<VantaEngine::RenderTexture> destination, float angle,
                                 VantaEngine::Vector2 center, VantaEngine::Vector2 radius);
    [[deprecated("Use Graphics.Blit(source,dest) instead")]] static void
    Blit(objrt::Ref<VantaEngine::RenderTexture> source, objrt::Ref<VantaEngine::RenderTexture> dest);
    [[deprecated("Use Graphics.Blit(source, destination, material) instead")]] static void
    BlitWithMaterial(objrt::Ref<VantaEngine::Material> material, objrt::Ref<VantaEngine::RenderTexture> source,
                     objrt::Ref<VantaEngine::RenderTexture> dest);
};

class ColorCorrectionEffect : public ImageEffectBase
{
    OBJRT_CLASS(ColorCorrectionEffect, ImageEffectBase)

public:
    objrt::Ref<VantaEngine::Texture> textureRamp;

    void ctor() { ImageEffectBase::ctor(); }
    // Not virtual, and not declared in the base; each effect registers its own under this name.
    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                       objrt::Ref<VantaEngine::RenderTexture> destination);
};

class GrayscaleEffect : public ImageEffectBase
{
    OBJRT_CLASS(GrayscaleEffect, ImageEffectBase)

public:
    objrt::Ref<VantaEngine::Texture> textureRamp;
    // Passed to the shader unchanged, with no range enforced.
    float rampOffset;

    void ctor()
    {
        ImageEffectBase::ctor();
        rampOffset = 0.0f;
    }
    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                       objrt::Ref<VantaEngine::RenderTexture> destination);
};

class SepiaToneEffect : public ImageEffectBase
{
    OBJRT_CLASS(SepiaToneEffect, ImageEffectBase)

public:
    void ctor() { ImageEffectBase::ctor(); }
    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                       objrt::Ref<VantaEngine::RenderTexture> destination);
};

class TwirlEffect : public ImageEffectBase
{
    OBJRT_CLASS(TwirlEffect, ImageEffectBase)

public:
    // Half-widths as fractions of the image, one per axis, so equal numbers give an ellipse on an
    // image that is not square.
    VantaEngine::Vector2 radius;
    // In degrees; RenderDistortion converts it for the shader.
    float angle;
    VantaEngine::Vector2 center;

    void ctor()
    {
        ImageEffectBase::ctor();
        radius = VantaEngine::Vector2(0.3f, 0.3f);
        angle = 50.0f;
        // The middle of the image.
        center = VantaEngine::Vector2(0.5f, 0.5f);
    }
    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                       objrt::Ref<VantaEngine::RenderTexture> destination);
};

class VortexEffect : public ImageEffectBase
{
    OBJRT_CLASS(VortexEffect, ImageEffectBase)

public:
    VantaEngine::Vector2 radius;
    float angle;
    VantaEngine::Vector2 center;

    void ctor()
    {
        ImageEffectBase::ctor();
        // Apart from this wider radius the defaults equal the twirl's.
        radius = VantaEngine::Vector2(0.4f, 0.4f);
        angle = 50.0f;
        center = VantaEngine::Vector2(0.5f, 0.5f);
    }
    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                       objrt::Ref<VantaEngine::RenderTexture> destination);
};
} // namespace standard_assets
