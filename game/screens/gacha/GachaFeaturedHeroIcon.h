#pragma once
// A featured hero of the epic gacha type: the portrait of the unit of the week or of
// one of the three units of the day, set once when the icon wakes. The summoning
// scene publishes the gacha list it last read to every icon.
#include "api/Behaviours.h"

namespace game
{
class GachaData;

enum class FeaturedType : int32_t
{
    NONE = -1,
    WEEKLY_FEATURED = 0,
    DAILY_FEATURED_1 = 1,
    DAILY_FEATURED_2 = 2,
    DAILY_FEATURED_3 = 3,
};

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

    FeaturedType m_featuredType;

    void ctor();
    void Awake();
    static objrt::Ref<GachaData> get_gachaData() { return S().gachaData; }
    static void set_gachaData(objrt::Ref<GachaData> value) { S().gachaData = value; }
    static const char* NameOf(FeaturedType type);
};
}
