#pragma once
// The optimized blur and the fast bloom: the image shrunk into a temporary render
// texture, blurred by pairs of separable passes with a growing offset, and written out
// (the blur) or added back onto the full-size image (the bloom).
#include "api/standard-assets/effects/PostEffectsBase.h"

namespace standard_assets
{
// Scene values bound what one frame does: a shift stays below 31 and an iteration
// count at most this.
inline constexpr int32_t kMaxIterationsPerFrame = 64;

class Blur : public PostEffectsBase
{
    OBJRT_CLASS(Blur, PostEffectsBase)

public:
    enum class BlurType : int32_t
    {
        StandardGauss = 0,
        SgxGauss = 1,
    };

    int32_t downsample;
    float blurSize;
    int32_t blurIterations;
    BlurType blurType;
    objrt::Ref<VantaEngine::Shader> blurShader;
    objrt::Ref<VantaEngine::Material> blurMaterial;

    void ctor();
    bool CheckResources() override;
    virtual void OnDisable();
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
};

class FastBloom : public PostEffectsBase
{
    OBJRT_CLASS(FastBloom, PostEffectsBase)

public:
    enum class Resolution : int32_t
    {
        Low = 0,
        High = 1,
    };
    enum class BlurType : int32_t
    {
        Standard = 0,
        Sgx = 1,
    };

    float threshhold;
    float intensity;
    float blurSize;
    Resolution resolution;
    int32_t blurIterations;
    BlurType blurType;
    objrt::Ref<VantaEngine::Shader> fastBloomShader;
    objrt::Ref<VantaEngine::Material> fastBloomMaterial;

    void ctor();
    bool CheckResources() override;
    virtual void OnDisable();
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
};

// A downsample shift a scene may give, kept within 0 ... 30.
inline int32_t BoundedShift(int32_t shift)
{
    return shift < 0 ? 0 : (shift > 30 ? 30 : shift);
}
inline int32_t BoundedIterations(int32_t count)
{
    return count > kMaxIterationsPerFrame ? kMaxIterationsPerFrame : count;
}
} // namespace standard_assets
