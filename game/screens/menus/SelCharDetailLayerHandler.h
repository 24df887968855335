#pragma once
// The starting-character choice: the detail layer of an offered unit (its live model,
// name and story) whose choose button gives the unit to the player, makes it the only
// member and leader of every squad and arena squad, tells the server the player is
// connected and completes the tutorial's current sequence. The popup service opens it
// ("CharacterSelectDetailLayer") and calls Init.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "objrt/coro.h"

#include <cstdint>

namespace game
{
class MUnit;
class UILabel;

class SelCharDetailLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SelCharDetailLayerHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelDesc;
    objrt::Ref<UILabel> m_labelChooseBtn;
    objrt::Ref<UILabel> m_labelCancelBtn;
    objrt::Ref<VantaEngine::GameObject> m_unitModel;
    objrt::Ref<VantaEngine::GameObject> m_unitObj;
    objrt::Bool m_isPlayingAnim;
    objrt::Ref<MUnit> m_curMUnit;

    void Init(objrt::Ref<MUnit> unit);
    void OnUnitClicked();
    void onBackClicked();
    void onChooseClicked();
    objrt::Coro FadePopup();
    // Sends the chosen player to the server, the connection popup offering it again when
    // no server answers.
    static void ConnectChosenPlayer();
    objrt::Coro loadUnitCoroutine(uint32_t unitId);
    objrt::Coro PlayAnimation();
};

} // namespace game
