#pragma once
// VantaEngine.AudioClip and VantaEngine.AudioListener: the script handles of the
// audio asset and of the listener component.
#include "api/Behaviours.h"
#include "api/VantaObject.h"

namespace VantaEngine
{
class AudioClip : public Object
{
    OBJRT_CLASS(AudioClip, Object)
};

class AudioListener : public Behaviour
{
    OBJRT_CLASS(AudioListener, Behaviour)
};
} // namespace VantaEngine
