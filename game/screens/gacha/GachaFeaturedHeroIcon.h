#pragma once
// A featured hero of the epic gacha type's menu; the summoning scene publishes the
// gacha list it last read to every icon.
#include "api/Behaviours.h"

namespace game
{
class GachaData;

class GachaFeaturedHeroIcon : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaFeaturedHeroIcon, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<GachaData> gachaData;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GachaFeaturedHeroIcon>(); }
};
}
