#pragma once
// The unit list beside the squads of the unit choice: its items raise the tap and
// the drop of a unit, and the list holds still while a thumbnail flies into a
// squad. The unit screens fill the list in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UnitSelectListHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSelectListHandler, VantaEngine::RiziBehaviour)

public:
    bool m_isTweening;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    bool get_IsTweening() { return m_isTweening; }
    void set_IsTweening(bool value) { m_isTweening = value; }
};

class UnitSelectListItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSelectListItem, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // [unit, unit is in the squad, list item, fly: true for a tap, false when a drag starts]
        objrt::Ref<UlviAction> OnUnitSelected;
        // [world position of the dragged thumbnail, unit, unit is in the squad]
        objrt::Ref<UlviAction> OnDropUnitSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitSelectListItem>(); }

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
};
}
