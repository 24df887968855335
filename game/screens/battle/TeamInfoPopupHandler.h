#pragma once
// The team information before a battle: the squad leader's leader skill and the
// chosen helper's friend skill, with a way to go and edit the squad.
#include "api/Behaviours.h"

namespace game
{
class UILabel;
class Unit;

class TeamInfoPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TeamInfoPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_leadershipCostValue;
    objrt::Ref<UILabel> m_leadershipSkillName;
    objrt::Ref<UILabel> m_leadershipSkillDescription;
    objrt::Ref<UILabel> m_friendSkillName;
    objrt::Ref<UILabel> m_friendSkillDescription;
    objrt::Ref<VantaEngine::GameObject> m_buttonClose;
    objrt::Ref<VantaEngine::GameObject> m_buttonSquadEdit;
    objrt::Ref<UILabel> m_editSquadBtnLabel;
    objrt::Ref<UILabel> m_labelLeaderCost;
    objrt::Ref<UILabel> m_labelLeaderSkill;
    objrt::Ref<UILabel> m_labelFriendSkill;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void InitPopup();
    void SetSkillInfoUI(objrt::Ref<Unit> leader, objrt::Ref<Unit> friendLeader);
    void OnCloseClicked();
    void OnEditSquadClicked();
    objrt::Ref<VantaEngine::GameObject> get_GetCloseButton() { return m_buttonClose; }
    objrt::Ref<VantaEngine::GameObject> get_GetSquadEditButton() { return m_buttonSquadEdit; }
};
}
