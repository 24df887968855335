/*
 * Switches a material to the blur shader and sets its strength, the product of the blur amount and
 * a small scale ratio. The two-argument ApplyBlur stores its amount and hands over to the
 * one-argument form, so a later call without an amount uses the last one given.
 */
#include "game/ui/BlurShader.h"

#include "game/base/D.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

void BlurShader::ctor()
{
    VE::RiziBehaviour::ctor();
    m_blurAmount = 15.0f;
    // With these defaults the shader receives 15 * 0.0001 = 0.0015.
    m_defaultScaleRatio = 0.0001f;
}

void BlurShader::ApplyBlur(Ref<VE::Material> material)
{
    if (!material || !VE::Object::op_Implicit(Ref<VE::Object>(material)))
    {
        D::Error(String::NewUtf8("[BlurShader] - no material available!"), false);
        return;
    }
    m_blurShader = VE::Shader::Find(String::NewUtf8("Futile/Blur"));
    material->set_shader(m_blurShader);
    material->SetFloat(String::NewUtf8("_BlurAmount"), m_blurAmount * m_defaultScaleRatio);
}

void BlurShader::ApplyBlur(Ref<VE::Material> material, float amount)
{
    // Checked here as well as in the one-argument form, because the amount is stored before that
    // form makes its own check.
    if (!material || !VE::Object::op_Implicit(Ref<VE::Object>(material)))
    {
        D::Error(String::NewUtf8("[BlurShader] - no material available!"), false);
        return;
    }
    set_blurAmount(amount);
    ApplyBlur(material);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BlurShader, "", "BlurShader")
{
    using T = game::BlurShader;
    c.Field("m_blurAmount", &T::m_blurAmount, Public);
    c.Field("m_defaultScaleRatio", &T::m_defaultScaleRatio, Public);
    c.Field("m_blurShader", &T::m_blurShader, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method<void(objrt::Ref<VantaEngine::Material>)>("ApplyBlur", &T::ApplyBlur, Public);
    c.Method<void(objrt::Ref<VantaEngine::Material>, float)>("ApplyBlur", &T::ApplyBlur, Public);
    c.Property("blurAmount", &T::get_blurAmount, &T::set_blurAmount, Public);
}
