/*
 * Passes three inputs to one lookup effect in a fixed order, with the 16-slice strip last so that
 * its conversion follows the two refused ones.
 */
#include "game/demo/LutShowcase.h"

namespace game
{
using System::String;

void LutShowcase::Start()
{
    // With no effect assigned, nothing is converted.
    if (!VantaEngine::Object::op_Implicit(lut))
        return;
    lut->Convert(strip15, String::NewUtf8("LutStrip15"));
    lut->Convert(nullptr, String::NewUtf8(""));
    lut->Convert(strip16, String::NewUtf8("LutStrip16"));
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::LutShowcase, "", "LutShowcase")
{
    using T = game::LutShowcase;
    c.Field("lut", &T::lut, Public);
    c.Field("strip15", &T::strip15, Public);
    c.Field("strip16", &T::strip16, Public);
    c.Ctor<void()>(&T::ctor);
    c.Method("Start", &T::Start, Private);
}
