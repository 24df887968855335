#include "game/content/Text.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::Text, "", "Text")
{
    using T = game::Text;
    c.Method("Get", &T::Get, Public);
}
