#include "game/battle/data/MorvaUtility.h"

#include "objrt/text.h"

namespace game
{
objrt::Ref<MorvaUtility::Texts> MorvaUtility::splitParam(objrt::Ref<System::String> inputString)
{
    if (!inputString)
        return nullptr;
    return objrt::text::Split(inputString, u";");
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MorvaConstant, "", "MorvaConstant")
{
    using T = game::MorvaConstant;
    c.StaticField("DEFAULT_UNITID", &T::Statics::DEFAULT_UNITID, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::MorvaUtility, "", "MorvaUtility")
{
    c.Method("splitParam", &game::MorvaUtility::splitParam, Public);
}
