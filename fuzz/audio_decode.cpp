// The audio kit's decoders take sound data from outside: the bytes are opened as each
// suggested type (and by their own first bytes), as a sample and as a stream, and
// whatever opens is played and mixed for a block. Bad data must answer an error code,
// and a sample decodes whole only within what its size allows (a module of a few bytes
// that plays for hours decodes as it plays).
#include "platform/audiokit/AudioKit.h"

#include <plat/clock.h>

#include <cstdint>
#include <cstdlib>

namespace
{
FMOD::System* System()
{
    static FMOD::System* system = [] {
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        audiokit::SetCaptureFile("");
        FMOD::System* s = nullptr;
        if (FMOD::System_Create(&s) != FMOD_OK || s->setOutput(FMOD_OUTPUTTYPE_NOSOUND) != FMOD_OK ||
            s->init(100, FMOD_INIT_NORMAL, nullptr) != FMOD_OK)
            std::abort();
        return s;
    }();
    return system;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    FMOD::System* system = System();
    static const FMOD_SOUND_TYPE kTypes[] = {
        FMOD_SOUND_TYPE_UNKNOWN, FMOD_SOUND_TYPE_WAV, FMOD_SOUND_TYPE_OGGVORBIS, FMOD_SOUND_TYPE_MPEG,
        FMOD_SOUND_TYPE_RAW,     FMOD_SOUND_TYPE_XM,  FMOD_SOUND_TYPE_IT,        FMOD_SOUND_TYPE_S3M,
        FMOD_SOUND_TYPE_MOD,
    };
    for (FMOD_SOUND_TYPE type : kTypes)
        for (FMOD_MODE mode : {FMOD_CREATESAMPLE, FMOD_CREATESTREAM})
        {
            FMOD_CREATESOUNDEXINFO info{};
            info.cbsize = sizeof info;
            info.length = unsigned(size);
            info.suggestedsoundtype = type;
            // Raw data takes its shape from the first byte.
            info.format = FMOD_SOUND_FORMAT(1 + data[0] % 5);
            info.numchannels = 1 + (data[0] >> 3) % 8;
            info.defaultfrequency = 8000 + 1000 * (data[0] >> 6);
            FMOD::Sound* sound = nullptr;
            FMOD_RESULT result = system->createSound(reinterpret_cast<const char*>(data),
                                                     mode | FMOD_OPENMEMORY | FMOD_LOOP_NORMAL | FMOD_2D, &info, &sound);
            if (result != FMOD_OK)
            {
                if (sound)
                    std::abort();
                continue;
            }
            unsigned length = 0;
            sound->getLength(&length, FMOD_TIMEUNIT_MS);
            FMOD::Channel* channel = nullptr;
            if (system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) == FMOD_OK)
            {
                channel->setFrequency(float(20000 + data[size - 1] * 300));
                plat::Clock::AdvanceRefreshes(1);
            }
            sound->release();
        }
    return 0;
}
