/*
 * Steps through a list of behaviours by counting updates: m_Frame decides when to switch, and
 * m_Current, which runs from -1 up to the list's length, decides what is on.
 */
#include "game/demo/EffectShowcase.h"

#include "api/services/Debug.h"

#include <string>

namespace game
{
using System::String;

namespace
{
// Takes the class of the object itself, not the Behaviour type the list is declared with.
std::string ClassName(objrt::Ref<VantaEngine::Behaviour> effect)
{
    return objrt::ToUtf8(effect->GetType()->get_Name());
}
} // namespace

void EffectShowcase::Update()
{
    const int32_t frame = m_Frame++;
    const int32_t count = effects ? effects->Length() : 0;
    if (frame == 0)
    {
        for (int32_t i = 0; i < count; ++i)
            if (VantaEngine::Object::op_Implicit((*effects)[i]))
                (*effects)[i]->set_enabled(false);
        VantaEngine::Debug::Log(String::NewUtf8("Effect none"));
        return;
    }
    // With two effects, frame 20 turns on index 0, frame 40 index 1, and frame 60 ends the show.
    // m_Current then equals the count, which stops all later updates here.
    if (frame % kFramesPerEffect != 0 || m_Current >= count)
        return;
    if (m_Current >= 0 && VantaEngine::Object::op_Implicit((*effects)[m_Current]))
        (*effects)[m_Current]->set_enabled(false);
    ++m_Current;
    if (m_Current >= count)
    {
        VantaEngine::Debug::Log(String::NewUtf8("Showcase done"));
        return;
    }
    objrt::Ref<VantaEngine::Behaviour> next = (*effects)[m_Current];
    // An empty entry still uses up its 20 frames, so the timing of the others stays the same.
    if (!VantaEngine::Object::op_Implicit(next))
    {
        VantaEngine::Debug::Log(String::NewUtf8("Effect missing"));
        return;
    }
    next->set_enabled(true);
    VantaEngine::Debug::Log(String::NewUtf8("Effect " + ClassName(next) + " on"));
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::EffectShowcase, "", "EffectShowcase")
{
    using T = game::EffectShowcase;
    c.Field("effects", &T::effects, Public);
    c.Field("m_Frame", &T::m_Frame, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Current", &T::m_Current, static_cast<uint16_t>(Private | NotSerialized));
    c.Ctor<void()>(&T::ctor);
    c.Method("Update", &T::Update, Private);
}
