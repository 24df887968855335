#pragma once
// The chapter choice of the main map: six chapter buttons, those beyond the highest
// unlocked chapter locked; a tap on an open one closes the popup and reports its
// chapter through the static event.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UILabel;

class WorldLevelSelectionPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(WorldLevelSelectionPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // Raised with the chapter number (an int) of the button tapped.
        objrt::Ref<UlviAction> OnChangeLevelSelect;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<WorldLevelSelectionPopupHandler>(); }

    objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::GameObject>>> m_buttonList;
    objrt::Ref<objrt::Array<objrt::Ref<UILabel>>> m_comingSoonLabel;
    objrt::Ref<System::Action<>> m_backKey;

    void OnEnable();
    void OnDisable();
    void Init();
    void InitLocalizedText();
    void OnLevelButtonClicked(objrt::Ref<VantaEngine::GameObject> levelButton);
    void OnLevelClickedOutside();
    // Locked: the lock icon shown, background and label grey, no touches.
    static void SetLock(objrt::Ref<VantaEngine::GameObject> levelButton, bool isLock);
};
}
