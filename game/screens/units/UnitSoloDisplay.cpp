#include "game/screens/units/UnitSoloDisplay.h"

#include "api/CommonClasses.h"
#include "game/data/player/WaveData.h"
#include "game/widgets/UILabel.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitSoloDisplay, "", "UnitSoloDisplay")
{
    using T = game::UnitSoloDisplay;
    c.StaticField("m_unitData", &T::Statics::m_unitData, Public);
    c.Field("m_rankLabel", &T::m_rankLabel, Public);
    c.Ctor(&T::ctor);
    c.Method("InitUnitPreview", &T::InitUnitPreview, Public);
    c.Method("StopUnitSpecialAnimation", &T::StopUnitSpecialAnimation, Public);
    c.Method("GetRankLABEL", &T::GetRankLABEL, Public);
}
