/*
 * Watches a level from Update and writes what it sees to the log. Each frame adds to a running
 * time and a frame count, and the blocks of Update compare these with their own thresholds or with
 * the state last reported, so that a line appears once per period or per change. The level number
 * selects the blocks, and the object references are tested before use, so a level may leave out
 * what it lacks.
 */
#include "game/demo/EffectPackDemo.h"

#include "api/Renderer.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "api/standard-assets/effect-pack/SpawnSystem.h"

#include <cstdio>
#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// The size test must come first: for "Rock" and "(Clone)" the unsigned 4 - 7 would wrap round to a
// huge offset.
bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
} // namespace

// Both thresholds start one period in, so nothing is counted or taken from the pool at time zero.
void EffectPackDemo::ctor()
{
    VE::RiziBehaviour::ctor();
    m_NextCount = 1.0f;
    m_NextPool = 2.0f;
    m_Copies = objrt::New<System::Collections::Generic::List<int32_t>>();
}

void EffectPackDemo::Report(const std::string& line)
{
    VE::Debug::Log(String::NewUtf8(line));
}

void EffectPackDemo::Update()
{
    // The time is summed from this component's own updates, so it starts at zero with the
    // component and not with the application.
    m_Elapsed += VE::Time::get_deltaTime();
    const float now = m_Elapsed;
    ++m_Frame;
    if (now >= m_NextCount)
    {
        // Moves on by one period instead of restarting from the present time, so the schedule
        // doesn't drift. After a long frame it catches up one report per update: at 3.2 s with the
        // threshold still at 1, this update and the next two each report.
        m_NextCount += 1.0f;
        // The spawned effects (copies) that are active in the scene.
        Ref<objrt::Array<Ref<VE::Object>>> objects = VE::Object::FindObjectsOfType(objrt::TypeOf<VE::GameObject>());
        int32_t onScreen = 0;
        for (int32_t i = 0; objects && i < objects->Length(); ++i)
        {
            Ref<VE::GameObject> go = (*objects)[i].As<VE::GameObject>();
            // Only clones without a parent count, so an effect made of several nested objects
            // counts as one.
            if (VE::Object::op_Implicit(go) && go->get_activeInHierarchy() &&
                EndsWith(objrt::ToUtf8(go->get_name()), "(Clone)") && !VE::Object::op_Implicit(go->get_transform()->get_parent()))
                ++onScreen;
        }
        Report("Effects on screen " + std::to_string(onScreen) + " in level " + std::to_string(level));
    }
    if (level == 0)
    {
        // m_Frame was raised above, so this is the third update. The equality makes it a single
        // report, and a pile missing at that moment is not looked at again.
        if (m_Frame == 3 && VE::Object::op_Implicit(rocks))
        {
            Ref<objrt::Array<Ref<VE::Renderer>>> renderers = rocks->GetComponentsInChildren<VE::Renderer>();
            int32_t shown = 0;
            for (int32_t i = 0; renderers && i < renderers->Length(); ++i)
                shown += (*renderers)[i]->get_enabled() ? 1 : 0;
            Report("Combined meshes " + std::to_string(shown));
        }
        // m_LampSeen latches, so switching the lamp off and on again logs nothing more.
        if (!m_LampSeen && VE::Object::op_Implicit(lamp) && lamp->get_activeSelf())
        {
            m_LampSeen = true;
            Report("Lamp active");
        }
        if (now >= m_NextPool && VE::Object::op_Implicit(explosion))
        {
            m_NextPool += 2.0f;
            Ref<VE::GameObject> copy = effect_pack::EFX_SpawnSystem::GetNextObject(explosion, true);
            if (VE::Object::op_Implicit(copy))
            {
                // The instance ID tells the copies apart, and its position in m_Copies is the
                // number reported. IDs 50, 51, 50 give copies 0, 1, 0, which shows the pool
                // reusing its objects.
                const int32_t id = copy->GetInstanceID();
                int32_t k = -1;
                for (int32_t i = 0; i < m_Copies->get_Count() && k < 0; ++i)
                    if (m_Copies->get_Item(i) == id)
                        k = i;
                if (k < 0)
                {
                    m_Copies->Add(id);
                    k = m_Copies->get_Count() - 1;
                }
                Report("Pool copy " + std::to_string(k));
            }
        }
    }
    if (level == 1 && VE::Object::op_Implicit(browser) && browser->ParticleExamples &&
        browser->ParticleExamples->Length() > 0)
    {
        const int32_t count = browser->ParticleExamples->Length();
        const int32_t index = browser->exampleIndex;
        // The index belongs to the browser script, so it is checked against the array before the
        // element is read.
        if (index >= 0 && index < count)
        {
            char number[32];
            // Shown from one and padded to two digits: index 4 of 30 gives "05/30".
            std::snprintf(number, sizeof number, "%02d/%02d", index + 1, count);
            const std::string label = objrt::ToUtf8((*browser->ParticleExamples)[index]->get_name()) + " " + number;
            if (!m_Label || objrt::ToUtf8(m_Label) != label)
            {
                // The label found first is only remembered as the starting point; later
                // differences are logged.
                const bool first = !m_Label;
                m_Label = String::NewUtf8(label);
                if (!first)
                    Report("Effect label " + label);
            }
        }
    }
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::EffectPackDemo, "", "EffectPackDemo")
{
    using T = game::EffectPackDemo;
    c.Field("level", &T::level, Public);
    c.Field("rocks", &T::rocks, Public);
    c.Field("lamp", &T::lamp, Public);
    c.Field("explosion", &T::explosion, Public);
    c.Field("browser", &T::browser, Public);
    // The running state below is kept out of the level's stored data; the five public fields above
    // are what a level sets.
    c.Field("m_Elapsed", &T::m_Elapsed, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_NextCount", &T::m_NextCount, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_NextPool", &T::m_NextPool, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Frame", &T::m_Frame, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_LampSeen", &T::m_LampSeen, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Label", &T::m_Label, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Copies", &T::m_Copies, static_cast<uint16_t>(Private | NotSerialized));
    c.Ctor<void()>(&T::ctor);
    c.Method("Update", &T::Update, Private);
}
