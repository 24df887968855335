/*
 * Picks a featured unit and puts its portrait on the icon's texture, all within Awake. The path
 * runs from the published gacha list to the active week's id, from there to that week's record,
 * then to a pool id, the pool's units and finally one position in that list. Each step that finds
 * nothing logs a warning and stops, which leaves the texture as it was. The gacha list must
 * therefore be published before the icon wakes, since there is no second attempt.
 */
#include "game/screens/gacha/GachaFeaturedHeroIcon.h"

#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/records/GachaRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/widgets/UITexture.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Returns void, so Awake can log and leave in a single return statement.
void Warn(const std::string& text)
{
    D::Warn(String::NewUtf8(text), false);
}
}

void GachaFeaturedHeroIcon::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    // Has to be set explicitly because 0 is WEEKLY_FEATURED: a zeroed field would pass for a
    // weekly icon instead of one nobody has configured.
    m_featuredType = FeaturedType::NONE;
}

// Used for the log text only. Values outside the enumeration also give "NONE", and the result is a
// string literal that the caller must not free.
const char* GachaFeaturedHeroIcon::NameOf(FeaturedType type)
{
    switch (type)
    {
    case FeaturedType::WEEKLY_FEATURED:
        return "WEEKLY_FEATURED";
    case FeaturedType::DAILY_FEATURED_1:
        return "DAILY_FEATURED_1";
    case FeaturedType::DAILY_FEATURED_2:
        return "DAILY_FEATURED_2";
    case FeaturedType::DAILY_FEATURED_3:
        return "DAILY_FEATURED_3";
    default:
        return "NONE";
    }
}

void GachaFeaturedHeroIcon::Awake()
{
    if (m_featuredType == FeaturedType::NONE)
        return Warn("m_featuredType == FeaturedType.NONE || 0 == m_unitID");
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    if (!loader)
        return Warn("null == gameLoader");
    Ref<GameMetaManager> manager = loader->get_MetaDataManager().As<GameMetaManager>();
    if (!manager)
        return Warn("null == metaManager");
    Ref<MVIPGachaPoolTable> pools = manager->GetMetaTable(String::NewUtf8("gacha_vip_pool")).As<MVIPGachaPoolTable>();
    Ref<UlviBase::MTable> full = manager->GetMetaTable(String::NewUtf8("gacha_vip_full"));
    if (!pools || !full)
        return Warn("null == gachaPoolTable || null == gachaFullTable");
    Ref<GachaData> data = S().gachaData;
    if (!data || !data->gacha_configs)
        return Warn("null == gachaData || null == gachaData.gacha_configs");
    const int32_t week = data->gacha_configs->active_vip_gacha_id;
    Ref<MVIPGachaFull> record = full->getObject(week).As<MVIPGachaFull>();
    if (!record)
        return Warn("Unable to get gacha data of the given week ID " + std::to_string(week));
    // The three daily icons share a single pool and differ only in their position within it.
    const int32_t pool =
        m_featuredType == FeaturedType::WEEKLY_FEATURED ? record->get_WeeklyFeatureID() : record->get_DailyFeatureID();
    Ref<System::Collections::Generic::List<int32_t>> units = pools->GetItemsFromPool(pool);
    if (!units || units->get_Count() == 0)
        return Warn("Unable to get a list of featured units for pool ID " + std::to_string(pool));
    // Daily values start at 1 and list positions at 0, hence the subtraction: DAILY_FEATURED_1
    // takes position 0 and DAILY_FEATURED_3 position 2. The weekly icon takes the first unit of
    // its own pool.
    const int32_t position =
        m_featuredType == FeaturedType::WEEKLY_FEATURED ? 0 : static_cast<int32_t>(m_featuredType) - 1;
    // A pool may hold fewer units than there are icons. With 2 units, DAILY_FEATURED_3 asks for
    // position 2 and ends in the warning below.
    if (units->get_Count() > position)
    {
        // The texture is looked up on the icon's own game object, so the UITexture component has
        // to sit there.
        MorvaCommon::SetUnitIconTexture(GetComponent<UITexture>(), units->get_Item(position), false);
        return;
    }
    Warn(std::string("Unit index is out of range. Unit ") + NameOf(m_featuredType) + ", Total Featured Unit " +
         std::to_string(units->get_Count()) + ", Pool ID " + std::to_string(pool));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaFeaturedHeroIcon, "", "GachaFeaturedHeroIcon")
{
    using T = game::GachaFeaturedHeroIcon;
    c.StaticField("gachaData", &T::Statics::gachaData, Public);
    c.Field("m_featuredType", &T::m_featuredType, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
}

// The script enumeration this source's class declares, with its value names.
OBJRT_REGISTER(game::FeaturedType, "", "FeaturedType")
{
    // These names and numbers repeat the C++ enumeration by hand; change both together, along with
    // NameOf and the position arithmetic in Awake.
    c.Enum({
        {"NONE", -1}, {"WEEKLY_FEATURED", 0}, {"DAILY_FEATURED_1", 1}, {"DAILY_FEATURED_2", 2},
        {"DAILY_FEATURED_3", 3},
    });
}
