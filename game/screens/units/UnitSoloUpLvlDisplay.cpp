/*
 * Fills one panel of a level-up preview from the unit that a viewer last stored in shared static
 * state. One class serves both panels: m_right chooses between current totals with the fusion
 * bonus and values projected from the selected materials' experience. The work runs on enabling
 * and on direct calls to DisplayData; the class listens to no event, so a new material selection
 * shows only after another call.
 */
#include "game/screens/units/UnitSoloUpLvlDisplay.h"

#include "game/base/D.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/units/UnitSelectedList.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/widgets/UILabel.h"

#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
}

void UnitSoloUpLvlDisplay::ctor()
{
    VE::RiziBehaviour::ctor();
    // DisplayData writes the four slots without checking the array, so it has to exist before the
    // first OnEnable. The order is HP, attack, defence, recovery.
    baseStats = objrt::Array<int32_t>::New(4);
}

void UnitSoloUpLvlDisplay::DisplayData()
{
    Ref<Unit> unit = UnitSoloDisplay::S().m_unitData;
    // With no unit stored, the labels keep whatever text they had.
    if (!unit)
        return;
    (*baseStats)[0] = unit->GetTotalHP() + unit->GetNextLevelHP();
    (*baseStats)[1] = unit->GetTotalAttack() + unit->GetNextLevelAttack();
    (*baseStats)[2] = unit->GetTotalDefense() + unit->GetNextLevelDefence();
    (*baseStats)[3] = unit->GetTotalRecovery() + unit->GetNextLevelRecovery();
    for (int32_t i = 0; i < 4; ++i)
        D::Log(String::NewUtf8("BaseStats: " + std::to_string((*baseStats)[i])), false);
    // The writes below use indices up to 5, so a shorter array is left untouched as a whole.
    if (!statsDisplay || statsDisplay->Length() < 6)
        return;
    auto set = [&](int32_t i, const std::string& text) {
        if (Ref<UILabel> label = (*statsDisplay)[i]; Alive(label))
        {
            label->set_text(String::NewUtf8(text));
            VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 1);
        }
    };
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<MUnit> master =
        manager ? manager->GetMetaObject(unit->unit_id, String::NewUtf8("unit_stats")).As<MUnit>() : Ref<MUnit>(nullptr);
    // Missing master data gives a maximum of 0, so level 12 would read "12/0".
    const std::string maxLevel = std::to_string(master ? master->get_MaxLevel() : 0);
    const int32_t current = unit->GetCurrentLevel();
    set(0, std::to_string(current) + "/" + maxLevel);
    set(5, std::to_string(unit->GetNextLevelXP()));
    const int32_t totals[4] = {unit->GetTotalHP(), unit->GetTotalAttack(), unit->GetTotalDefense(),
                               unit->GetTotalRecovery()};
    // The right panel keeps label 5 as written above and overwrites label 0 with the projected
    // level.
    if (m_right)
    {
        const int32_t xp = Alive(m_materialList) ? static_cast<int32_t>(m_materialList->xp) : 0;
        // The level follows from the unit's own experience plus the materials'; without a live
        // list the addition is 0.
        const int32_t reached = unit->GetLevelAtEXP(unit->exp + xp);
        const int64_t gained = reached - current;
        set(0, "[00FF00]" + std::to_string(reached) + "[-]/" + maxLevel);
        const int64_t atLevel[4] = {unit->GetHPAtLevel(reached), unit->GetAtkAtLevel(reached),
                                    unit->GetDefAtLevel(reached), unit->GetRecAtLevel(reached)};
        // The per-level amount at the reached level is multiplied by the levels gained: a total of
        // 500, an amount of 20 and a rise from 10 to 13 show 500 + 20 * 3 = 560. With no level
        // gained the total stands.
        for (int32_t i = 0; i < 4; ++i)
            set(1 + i, std::to_string(totals[i] + atLevel[i] * gained));
        return;
    }
    // The bonus is only appended as text, as in "500(+10%)"; the total is not scaled by it here.
    const std::string bonus = "(+" + std::to_string(unit->get_FusionBonus()) + "%)";
    for (int32_t i = 0; i < 4; ++i)
        set(1 + i, std::to_string(totals[i]) + bonus);
}
}

#include "api/CommonClasses.h"
#include "game/base/Alive.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitSoloUpLvlDisplay, "", "UnitSoloUpLvlDisplay")
{
    using T = game::UnitSoloUpLvlDisplay;
    c.Field("statsDisplay", &T::statsDisplay, Public);
    c.Field("slider", &T::slider, Public);
    c.Field("m_right", &T::m_right, Public);
    c.Field("m_materialList", &T::m_materialList, Public);
    c.Field("baseStats", &T::baseStats, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("DisplayData", &T::DisplayData, Public);
}
