/*
 * Fills labels with a unit's skill and class texts, and switches between two panels. The control
 * forwards each request to one of its three displays, and that display looks up the record by id
 * in the game's metadata and writes the text into its own label. Leader and class texts are set
 * outright, while passive texts are added to what the label already holds. A missing record or
 * label ends the step quietly, leaving the label as it was. The registrations at the end bind
 * these classes and their members to the object runtime by name.
 */
#include "game/base/Alive.h"
#include "game/screens/party/UnitSkillsDisplay.h"

#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/SkillRecords.h"
#include "game/data/records/UnitClassRecords.h"
#include "game/widgets/UILabel.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Returns null when there is no meta manager, so callers need only one null check for both a
// missing manager and a missing record.
template <class T> Ref<T> Record(int64_t id, const char* table)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    return manager ? manager->GetMetaObject(id, String::NewUtf8(table)).As<T>() : nullptr;
}
}

void UnitSkillsDisplay::SetLeaderText(int32_t skillSetId)
{
    Ref<MUnitMasterSkill> skill = Record<MUnitMasterSkill>(skillSetId, "unit_master_skills");
    if (skill && Alive(textlabel))
        textlabel->set_text(skill->get_SkillDescription());
}

// Nothing here empties the label first, so a second call with the same ids shows each description
// twice unless the caller resets the text in between.
void UnitSkillsDisplay::SetPassiveText(Ref<objrt::Array<int32_t>> skillSetIds)
{
    if (!skillSetIds || !Alive(textlabel))
        return;
    for (int32_t i = 0; i < skillSetIds->Length(); ++i)
    {
        const int32_t id = (*skillSetIds)[i];
        // Zero marks an unused entry and is skipped without a lookup: {12, 0, 15} appends the
        // texts of 12 and 15.
        if (id == 0)
            continue;
        Ref<MUnitMasterSkill> skill = Record<MUnitMasterSkill>(id, "unit_master_skills");
        if (!skill)
            continue;
        // Read again on each pass, because the previous pass may have lengthened the text.
        Ref<String> text = textlabel->get_text();
        textlabel->set_text(String::NewUtf8(objrt::ToUtf8(text) + objrt::ToUtf8(skill->get_SkillDescription())));
    }
}

void UnitSkillsDisplay::SetTraitType(int32_t classId)
{
    Ref<MClassType> type = Record<MClassType>(classId, "class_type");
    Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>();
    if (type && texts && Alive(textlabel))
        texts->SetLocalizedUnitClassType(textlabel, type->get_ID(), true);
}

void UnitSkillDisplayControl::SetLeaderSkillDesc(int32_t skillSetId)
{
    if (Alive(leaderSkill))
        leaderSkill->SetLeaderText(skillSetId);
}

void UnitSkillDisplayControl::SetPassiveSkillDesc(Ref<objrt::Array<int32_t>> skillSetIds)
{
    if (Alive(passiveSkill))
        passiveSkill->SetPassiveText(skillSetIds);
}

void UnitSkillDisplayControl::SetTraitType(int32_t classId)
{
    if (Alive(trait))
        trait->SetTraitType(classId);
}

// Either argument may be missing and the other is still switched. If both are the same object it
// ends up active, since showing comes last.
void UnitUINavigation::ChangeLayer(Ref<VE::GameObject> from, Ref<VE::GameObject> to)
{
    if (Alive(from))
        from->SetActive(false);
    if (Alive(to))
        to->SetActive(true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitSkillsDisplay, "", "UnitSkillsDisplay")
{
    using T = game::UnitSkillsDisplay;
    c.Field("textlabel", &T::textlabel, Public);
    c.Ctor(&T::ctor);
    c.Method("SetLeaderText", &T::SetLeaderText, Public);
    c.Method("SetPassiveText", &T::SetPassiveText, Public);
    c.Method("SetTraitType", &T::SetTraitType, Public);
}

OBJRT_REGISTER(game::UnitSkillDisplayControl, "", "UnitSkillDisplayControl")
{
    using T = game::UnitSkillDisplayControl;
    c.Field("leaderSkill", &T::leaderSkill, Public);
    c.Field("passiveSkill", &T::passiveSkill, Public);
    c.Field("trait", &T::trait, Public);
    c.Ctor(&T::ctor);
    c.Method("SetLeaderSkillDesc", &T::SetLeaderSkillDesc, Public);
    c.Method("SetPassiveSkillDesc", &T::SetPassiveSkillDesc, Public);
    c.Method("SetTraitType", &T::SetTraitType, Public);
}

OBJRT_REGISTER(game::UnitUINavigation, "", "UnitUINavigation")
{
    using T = game::UnitUINavigation;
    c.Ctor(&T::ctor);
    c.Method("ChangeLayer", &T::ChangeLayer, Public | Static);
}

OBJRT_REGISTER(game::UnitSlot, "", "UnitSlot")
{
    using T = game::UnitSlot;
    c.Field("ums", &T::ums, Public);
    c.Field("back", &T::back, Public);
    c.Ctor(&T::ctor);
    // Registered as private although the C++ class declares it public.
    c.Method("OnPress", &T::OnPress, Private);
}
