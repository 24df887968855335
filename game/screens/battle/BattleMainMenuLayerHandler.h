#pragma once
// The battle's menu layer: the zone and stage names, the wave path and a main page
// with six sub-pages (quit, surrender, acquired units, acquired materials, element
// information, team information). Back steps to the main page and from there closes
// the menu; quitting or surrendering drops the stage result and goes to the dungeon
// selection. Also the two small view holders of the battle's screens.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/screens/battle/BattleMenuPanels.h"

namespace game
{
class MLevelStats;
class UILabel;
class UISlider;
class UITexture;
class WavePathIndicatorHandler;

enum class BattleMainMenuLayer : int32_t
{
    BATTLEMAINMENU_MAIN = 0,
    BATTLEMAINMENU_QUIT = 1,
    BATTLEMAINMENU_SURRENDER = 2,
    BATTLEMAINMENU_UNIT = 3,
    BATTLEMAINMENU_ITEM = 4,
    BATTLEMAINMENU_ELEMENTINFO = 5,
    BATTLEMAINMENU_TEAMINFO = 6,
    BATTLEMAINMENU_SETTING = 7,
};

class BattleMainMenuLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleMainMenuLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;

    struct Statics
    {
        // Raised when the menu is to close; the HUD resumes the battle on it.
        objrt::Ref<UlviAction> OnBattleMainMenuLayerClose;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BattleMainMenuLayerHandler>(); }

    GameObjectRef m_layerMainMenu;
    GameObjectRef m_layerQuitMenu;
    GameObjectRef m_layerSurrenderMenu;
    GameObjectRef m_layerAcquiredUnit;
    GameObjectRef m_layerAcquiredItem;
    GameObjectRef m_layerElementInfo;
    GameObjectRef m_layerTeamInfo;
    GameObjectRef m_elementInfoBtn;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelArea;
    objrt::Ref<UILabel> m_labelDungeon;
    objrt::Ref<WavePathIndicatorHandler> m_wavePath;
    objrt::Ref<UILabel> m_surrenderTitle;
    objrt::Ref<UILabel> m_surrenderMessage;
    objrt::Ref<UILabel> m_yesBtnLabel;
    objrt::Ref<UILabel> m_noBtnLabel;
    objrt::Ref<UILabel> m_btnSettingsLabel;
    objrt::Ref<UILabel> m_btnElementInfoLabel;
    objrt::Ref<UILabel> m_btnAcquiredUnitsLabel;
    objrt::Ref<UILabel> m_btnAcquiredMaterialsLabel;
    objrt::Ref<UILabel> m_btnTeamInfoLabel;
    objrt::Ref<UILabel> m_btnQuitBattleLabel;
    BattleMainMenuLayer m_curSelectedLayer;
    objrt::Ref<MLevelStats> m_currentlevelStat;
    GameObjectRef m_battleManager;
    objrt::Ref<UlviAction> m_backHandler;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake();
    void OnEnable();
    void OnDisable();
    void InitData();
    void InitWavePath();
    void InitLocalizedText();
    void OnQuitBattleButtonClicked();
    void OnAcquiredUnitButtonClicked();
    void OnAcquiredItemButtonClicked();
    void OnTeamInfoButtonClicked();
    void OnElementInfoButtonClicked();
    void OnSettingButtonClicked();
    void OnConfirmQuitButtonClicked();
    void OnSurrenderButtonClicked();
    void OnCancelQuitButtonClicked();
    void OnCloseClicked() { OnCancelQuitButtonClicked(); }
    // The pages' back buttons call it by name (with the button as the message's value,
    // which it does not read); the header's back button through its event.
    void OnBackButtonClicked();
    void OnBackButtonClicked(Args) { OnBackButtonClicked(); }
    GameObjectRef get_getElementInfoBtn() { return m_elementInfoBtn; }
    // The row of the wave path goes with the layer.
    void OnDestroy();
    // A wave of the battle has ended: the open menu layer's marker travels on to the next
    // wave (nothing without the layer).
    static void WaveEnded();

private:
    void ShowPage(const GameObjectRef& page, BattleMainMenuLayer state, const char* titleKey);
    void Title(const char* key);
    void LeaveBattle();
    void BackToMain();
};

class BattleEnemyContentHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleEnemyContentHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_unitNameLabel;
    objrt::Ref<UILabel> m_hpValueLabel;
    objrt::Ref<UISlider> m_hpSlider;
    objrt::Ref<UITexture> m_unitTexutre;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<UILabel> get_UnitNameLabel() { return m_unitNameLabel; }
    objrt::Ref<UILabel> get_HpValueLabel() { return m_hpValueLabel; }
    objrt::Ref<UISlider> get_HpSlider() { return m_hpSlider; }
    objrt::Ref<UITexture> get_unitTexutre() { return m_unitTexutre; }
};

class BattleThumbnailHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleThumbnailHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_thumbnailObj;
    objrt::Ref<UITexture> m_thumbnailTexture;
    objrt::Ref<UILabel> m_thumbnailLabel;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::GameObject> get_GetThumnailObj() { return m_thumbnailObj; }
    objrt::Ref<UITexture> get_GetThumnailTexture() { return m_thumbnailTexture; }
    objrt::Ref<UILabel> get_GetThumnailLabel() { return m_thumbnailLabel; }
};
}
