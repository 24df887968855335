/*
 * Describes the blur settings and their constructor to the managed runtime under the name "Blur".
 */
#include "game/ui/Blur.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::Blur, "", "Blur")
{
    using T = game::Blur;
    c.Field("downsample", &T::downsample, Public);
    c.Field("blurSize", &T::blurSize, Public);
    c.Field("blurIterations", &T::blurIterations, Public);
    c.Ctor(&T::ctor);
}
