#include "game/screens/home/MaterialsLocationItem.h"

#include "game/content/MorvaExtensions.h"
#include "game/data/records/DungeonRecords.h"
#include "game/widgets/UILabel.h"

namespace game
{
void MaterialsLocationItem::init(objrt::Ref<MDungeonData> data, bool isPromo)
{
    m_levelStats = data;
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_heroicLabel, System::String::NewUtf8("CRYPT_HEROIC_TEXT"),
                                                          true, nullptr);
    for (const objrt::Ref<UILabel>& label : {m_heroicLabel, m_retryCntLabel})
        if (VantaEngine::Object::op_Implicit(label))
            label->get_gameObject()->SetActive(isPromo);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MaterialsLocationItem, "", "MaterialsLocationItem")
{
    using T = game::MaterialsLocationItem;
    c.Field("locationArea", &T::locationArea, Public);
    c.Field("locationTitle", &T::locationTitle, Public);
    c.Field("m_heroicLabel", &T::m_heroicLabel, Public);
    c.Field("m_retryCntLabel", &T::m_retryCntLabel, Public);
    c.Field("m_bullet", &T::m_bullet, Public);
    c.Field("m_levelStats", &T::m_levelStats, Private);
    c.Method("init", &T::init, Public);
    c.Method("GetLocationAreaLabel", &T::GetLocationAreaLabel, Public);
    c.Method("GetLocationTitleLabel", &T::GetLocationTitleLabel, Public);
}
