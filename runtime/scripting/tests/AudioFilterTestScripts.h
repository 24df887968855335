#pragma once
// Script classes of the script audio filter tests, in image "scripting-audio-tests.dll".
// The engine's script component base stands here under its own name, with the layout
// the bridge writes into (instance id, then the native object's address); it has an
// image of its own because the script registry finds engine classes in any image, and
// the bridge's other tests run without them.
#include "objrt/array.h"
#include "objrt/register.h"

#include <atomic>
#include <thread>

namespace scripting_audio_test
{
class EngineBehaviour : public System::Object
{
    OBJRT_CLASS(EngineBehaviour, System::Object)

public:
    int32_t m_InstanceID;
    void* m_CachedPtr;
};

// A script audio filter that doubles every sample; while `s_Throw` is set it writes
// into the block and then throws.
class DoublingFilterScript : public EngineBehaviour
{
    OBJRT_CLASS(DoublingFilterScript, EngineBehaviour)

public:
    void OnAudioFilterRead(objrt::Ref<objrt::Array<float>> data, int32_t channels);

    static inline std::atomic<int> s_Calls{0};
    static inline std::atomic<int> s_Channels{0};
    static inline std::atomic<int> s_Length{0};
    static inline std::atomic<bool> s_Throw{false};
    static inline std::atomic<std::thread::id> s_Thread{};
};
} // namespace scripting_audio_test
