#pragma once
// The game's sound service and the names of its stock interface sounds. Interface
// sounds are looked up by name among the service's clips; until the content services
// load clips there are none, so every request reports the missing sound and plays
// nothing.
#include "game/base/Service.h"

namespace game
{
// How a sound is played (flags).
enum class SoundOpt : int32_t
{
    None = 0,
    Loop = 1,
    FadeOut = 2,
    IsDLC = 4,
    IsBGM = 8,
};

// The names of the stock interface sounds.
class Sound : public System::Object
{
    OBJRT_CLASS(Sound, System::Object)

public:
    struct Statics
    {
        objrt::Ref<System::String> ButtonClick;
        objrt::Ref<System::String> ButtonPress;
        objrt::Ref<System::String> ButtonRelease;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<Sound>(); }
};

class MorvaSoundService : public UlviBase::CSingleton
{
    OBJRT_CLASS(MorvaSoundService, UlviBase::CSingleton)

public:
    void ctor() { UlviBase::CSingleton::ctor(); }
    // Plays the interface sound of that name once; a name without a clip is reported
    // through the game's log and plays nothing.
    void playUISound(objrt::Ref<System::String> soundName, SoundOpt soundOpt, bool restart, float volume,
                     float pitch, int32_t priority);
};
}
