/*
 * Doubles a sample block in place and leaves a trace of the call in static atomics, which another
 * thread can read while audio runs. The registrations below bind the classes to their script
 * names.
 */
#include "runtime/scripting/tests/AudioFilterTestScripts.h"

#include "objrt/exceptions.h"

namespace scripting_audio_test
{
void DoublingFilterScript::OnAudioFilterRead(objrt::Ref<objrt::Array<float>> data, int32_t channels)
{
    s_Calls.fetch_add(1);
    s_Channels.store(channels);
    s_Length.store(data->Length());
    s_Thread.store(std::this_thread::get_id());
    for (float& sample : *data)
        sample *= 2.0f;
    // Comes after the doubling, so a failing call still leaves a changed block: sample 0 is 9 and
    // the others are doubled.
    if (s_Throw.load())
    {
        (*data)[0] = 9.0f;
        objrt::ThrowInvalidOperation("the filter failed on purpose");
    }
}
} // namespace scripting_audio_test

using namespace objrt::attrs;

OBJRT_REGISTER(scripting_audio_test::EngineBehaviour, "VantaEngine", "RiziBehaviour")
{
    c.Field("m_InstanceID", &scripting_audio_test::EngineBehaviour::m_InstanceID, Private);
    c.Field("m_CachedPtr", &scripting_audio_test::EngineBehaviour::m_CachedPtr, Private);
}

OBJRT_REGISTER(scripting_audio_test::DoublingFilterScript, "ScriptingAudioTests", "DoublingFilterScript")
{
    c.Method("OnAudioFilterRead", &scripting_audio_test::DoublingFilterScript::OnAudioFilterRead, Private);
}
