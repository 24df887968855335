#pragma once
// Small parts of the unit screens: a label that shows a unit's leader skill, its
// passive skills or its class (UnitSkillsDisplay) and the three of them together
// (UnitSkillDisplayControl); a button action that switches between two panels
// (UnitUINavigation); and a unit slot's touch target (UnitSlot).
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "objrt/array.h"

namespace game
{
class UILabel;

class UnitSkillsDisplay : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSkillsDisplay, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> textlabel;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The skill set's description; an id without a record leaves the label.
    void SetLeaderText(int32_t skillSetId);
    // Appends the description of every id with a record, in order, with no separator.
    void SetPassiveText(objrt::Ref<objrt::Array<int32_t>> skillSetIds);
    // The class's localized name; an id without a record leaves the label.
    void SetTraitType(int32_t classId);
};

class UnitSkillDisplayControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSkillDisplayControl, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UnitSkillsDisplay> leaderSkill;
    objrt::Ref<UnitSkillsDisplay> passiveSkill;
    objrt::Ref<UnitSkillsDisplay> trait;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void SetLeaderSkillDesc(int32_t skillSetId);
    void SetPassiveSkillDesc(objrt::Ref<objrt::Array<int32_t>> skillSetIds);
    void SetTraitType(int32_t classId);
};

class UnitUINavigation : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitUINavigation, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Hides the first panel, then shows the second.
    static void ChangeLayer(objrt::Ref<VantaEngine::GameObject> from, objrt::Ref<VantaEngine::GameObject> to);
};

class UnitSlot : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSlot, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> ums;
    objrt::Ref<VantaEngine::GameObject> back;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnPress(bool) {}
};
}
