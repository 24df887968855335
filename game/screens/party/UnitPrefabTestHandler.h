#pragma once
// The development level for checking unit models: the developer types a unit id, the
// model is loaded from the project's asset folders and its animations are played from
// buttons. Only decimal digits are taken as the id, so the typed text never changes
// which folder is read.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "objrt/coro.h"

namespace VantaEngine
{
class AudioSource;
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
    // The project-path lookup of the models; the engine's answers nothing at run time.
    using PrefabLookup = objrt::Ref<VantaEngine::Object> (*)(objrt::Ref<System::String>);
    struct Statics
    {
        PrefabLookup lookup;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitPrefabTestHandler>(); }
    // Longest id taken: more digits name no unit.
    static constexpr int32_t kMaxIdDigits = 9;

    GO m_unitPrefab;
    objrt::Ref<UILabel> m_labelUnitID;
    GO m_unitObj;
    objrt::Ref<MUnit> m_metaUnit;
    objrt::Ref<VantaEngine::AudioSource> audioSource;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void Init() { OnLoadClicked(); }
    void OnLoadClicked();
    void LoadUnit(objrt::Ref<System::String> id);
    // The project path of the model of the typed id; none when the text is not
    // a plain decimal id.
    static objrt::Ref<System::String> PrefabPath(objrt::Ref<System::String> id);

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
