#pragma once
// Turns a given material into a blurring one: the blur shader "Futile/Blur" with its
// strength "_BlurAmount" from the component's own scale. It draws nothing itself.
#include "api/Behaviours.h"
#include "api/Material.h"

namespace game
{
class BlurShader : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BlurShader, VantaEngine::RiziBehaviour)

public:
    float m_blurAmount;
    float m_defaultScaleRatio;
    objrt::Ref<VantaEngine::Shader> m_blurShader;

    void ctor();
    void Awake() {}
    void ApplyBlur(objrt::Ref<VantaEngine::Material> material);
    // Keeps the amount for later calls, unless the material is missing.
    void ApplyBlur(objrt::Ref<VantaEngine::Material> material, float amount);
    float get_blurAmount() { return m_blurAmount; }
    void set_blurAmount(float value)
    {
        if (value != m_blurAmount)
            m_blurAmount = value;
    }
};
}
