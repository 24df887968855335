#pragma once
// The development level for checking unit models: the developer types a unit id, the
// unit's model is loaded from the project's asset folders by its path and its animations
// are played from buttons. The engine's asset-path lookup answers nothing here, so every
// load logs its not-found line and no model shows. Only decimal digits are put into the path.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "objrt/coro.h"

namespace VantaEngine
{
class AudioSource;
}

namespace UlviBase
{
class Task;
}

namespace game
{
class MUnit;
class UILabel;

class UnitPrefabTestHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitPrefabTestHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    // Longest id taken: more digits name no unit.
    static constexpr int32_t kMaxIdDigits = 9;

    GO m_unitPrefab;
    objrt::Ref<UILabel> m_labelUnitID;
    GO m_unitObj;
    objrt::Ref<MUnit> m_metaUnit;
    objrt::Ref<VantaEngine::AudioSource> audioSource;
    // The master data's load from disk, started by Start.
    objrt::Ref<UlviBase::Task> m_metaLoad;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void Init() { OnLoadClicked(); }
    void OnLoadClicked();
    // Starts the load of the typed unit's model; the previous model stays until the
    // new one has come (and when none does).
    void LoadUnit(objrt::Ref<System::String> id);
    // The typed id; -1 when the text is not a plain decimal id.
    static int64_t UnitId(objrt::Ref<System::String> id);
    objrt::Coro LoadUnitFlow(objrt::Ref<System::String> id);

    void onIdleClick();
    void onHitClick();
    void onJumpClick();
    void onRunClick();
    void onDeathClick();
    void onSpecialClick();
    void onAttackClick() { Impact(false); }
    void onHeroicClick() { Impact(true); }
    objrt::Coro PlaySound(objrt::Ref<System::String> name);

private:
    void Play(const char* line, int32_t animation);
    void Impact(bool heroic);
};
}
