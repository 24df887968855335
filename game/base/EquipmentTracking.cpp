// The analytics kind of an equipment record.
#include "game/base/AnalyticsFileManager.h"
#include "game/data/records/EquipmentRecords.h"

namespace UlviBase::Analytics
{
ITEM_TYPE TrackingConstants::GetEquipmentType(objrt::Ref<game::MItemEquipment> equipment)
{
    if (!equipment)
        return ITEM_TYPE::WEAPON;
    switch (equipment->get_Type())
    {
    case 3: return ITEM_TYPE::ACCESSORIES;
    case 2: return ITEM_TYPE::ARMOUR;
    default: return ITEM_TYPE::WEAPON;
    }
}
}

using namespace objrt::attrs;

// The event type names are texts of the native class (the runtime has no text literals).
OBJRT_REGISTER(UlviBase::Analytics::TrackingConstants, "UlviBase.Analytics", "TrackingConstants")
{
    using T = UlviBase::Analytics::TrackingConstants;
    c.Method("GetEquipmentType", &T::GetEquipmentType, Public);
}
