#pragma once
// What the starting-character card and its detail layer share: the unit's live model
// built under the handler's holder, and the tap animation (attack, then idle again).
// `H` has `m_unitModel`, `m_unitObj` and `m_isPlayingAnim`.
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/ConstrainAnimatedUnit.h"
#include "game/content/UnitAssetService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"

namespace game::selchar
{
// The model of the unit under the holder, on the handler's render layer; `overlay`
// shows the blocking overlay while the unit's assets download. No model when its
// prefab cannot be had.
template <class H> objrt::Coro LoadModel(objrt::Ref<H> self, uint32_t unitId, bool overlay)
{
    namespace VE = VantaEngine;
    objrt::Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    if (!assets)
        co_return;
    objrt::Ref<VE::Object> prefab = assets->getAsset(unitId, UNIT_ASSET_TYPE::PREFAB);
    if (!Alive(prefab))
    {
        objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
        objrt::Ref<VE::GameObject> blocking = overlay && popups ? popups->get_Blocking() : nullptr;
        if (Alive(blocking))
            blocking->SetActive(true);
        co_yield VantaExtensions::CoroutineExtensions::StartTask(
                      self, objrt::Ref<System::Collections::IEnumerator>(assets->loadSingleUnitFlow(unitId, 6)))
            ->get_UntilDone();
        if (Alive(blocking))
            blocking->SetActive(false);
        prefab = assets->getAsset(unitId, UNIT_ASSET_TYPE::PREFAB);
    }
    // The handler may have gone while its unit downloaded: no model is left behind.
    if (!Alive(prefab) || !Alive(self))
        co_return;
    objrt::Ref<VE::GameObject> model = VE::Object::Instantiate(prefab).As<VE::GameObject>();
    if (!Alive(model))
        co_return;
    self->m_unitObj = objrt::New<VE::GameObject>(System::String::NewUtf8("UnitModel"));
    model->get_transform()->set_parent(self->m_unitObj->get_transform());
    model->get_transform()->set_localPosition(VE::Vector3(0, 0, 0));
    if (objrt::Ref<AnimationPlayer> player = model->GetComponent<AnimationPlayer>(); Alive(player))
        player->play(UnitAnimName::IDLE, true);
    if (objrt::Ref<VE::BoxCollider> box = model->GetComponent<VE::BoxCollider>(); Alive(box))
        box->set_enabled(false);
    model->AddComponent<ConstrainAnimatedUnit>();
    MorvaUtility::SetLayerRecursively(self->m_unitObj, self->get_gameObject()->get_layer());
    if (Alive(self->m_unitModel))
        self->m_unitObj->get_transform()->set_parent(self->m_unitModel->get_transform());
    self->m_unitObj->get_transform()->set_localPosition(VE::Vector3(0, 0, 0));
    self->m_unitObj->get_transform()->set_localScale(VE::Vector3(1, 1, 1));
}

// The attack, then idle; nothing while one plays or before the model is built.
template <class H> objrt::Coro PlayAttack(objrt::Ref<H> self)
{
    namespace VE = VantaEngine;
    self->m_isPlayingAnim = true;
    objrt::Ref<AnimationPlayer> player =
        Alive(self->m_unitModel) ? self->m_unitModel->template GetComponentInChildren<AnimationPlayer>() : nullptr;
    if (!Alive(player))
    {
        self->m_isPlayingAnim = false;
        co_return;
    }
    const float length = player->play(UnitAnimName::ATTACK, true);
    MorvaUtility::SetLayerRecursively(self->m_unitModel, self->get_gameObject()->get_layer());
    co_yield objrt::New<VE::WaitForSeconds>(length);
    if (Alive(player))
        player->play(UnitAnimName::IDLE, true);
    self->m_isPlayingAnim = false;
}
} // namespace game::selchar
