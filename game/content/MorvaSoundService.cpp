#include "game/content/MorvaSoundService.h"

#include "game/base/D.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;

void Sound::Statics::Init(Statics& s)
{
    s.ButtonClick = String::NewUtf8("ui_click01");
    s.ButtonPress = String::NewUtf8("ui_press");
    s.ButtonRelease = String::NewUtf8("ui_release");
}

void MorvaSoundService::playUISound(Ref<String> soundName, SoundOpt, bool, float, float, int32_t)
{
    // No interface clips are loaded yet: every name is a missing one.
    D::Warn(objrt::text::Concat(String::NewUtf8("[Warning]MorvaSundService->generateUITask: can't find sound "),
                                soundName, String::NewUtf8(" from asset")),
            false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SoundOpt, "", "SoundOpt")
{
    c.Enum({{"None", 0}, {"Loop", 1}, {"FadeOut", 2}, {"IsDLC", 4}, {"IsBGM", 8}});
}

OBJRT_REGISTER(game::Sound, "", "Sound")
{
    using T = game::Sound;
    c.StaticField("ButtonClick", &T::Statics::ButtonClick, Public);
    c.StaticField("ButtonPress", &T::Statics::ButtonPress, Public);
    c.StaticField("ButtonRelease", &T::Statics::ButtonRelease, Public);
}

OBJRT_REGISTER(game::MorvaSoundService, "", "MorvaSoundService")
{
    using T = game::MorvaSoundService;
    c.Ctor(&T::ctor);
    c.Method("playUISound", &T::playUISound, Public);
}
