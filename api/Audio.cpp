#include "api/Audio.h"

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::AudioClip, "VantaEngine", "AudioClip")
{
    c.Sealed();
}

OBJRT_REGISTER(VantaEngine::AudioListener, "VantaEngine", "AudioListener")
{
    c.Sealed();
}
