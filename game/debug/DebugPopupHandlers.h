#pragma once
// The cheat menu's number popups: add a unit or its shards and raise a unit's level
// ("DebugAddUnit", "DebugLevelUpUnit"), add social points ("DebugAddSocialPoint") and
// set the player's level ("DebugLevelUpPlayer"). Numbers are typed into labels and read
// with the class library's conversions: a text that is not a number raises its format
// error (a number outside the type its overflow error) out of the button's handler,
// uncaught, with nothing changed, except on the player-level popup's level-up button,
// which reads such a text as 0 (the highest level). Results show in the information
// popup, not localized.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

#include <cstdint>
#include <string>

namespace game
{
class UILabel;
class UISprite;

class DebugAddUnitPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DebugAddUnitPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_unitIdLabel;
    // The shard amount, or the level in the level-up popup.
    objrt::Ref<UILabel> m_unitAmountLabel;
    // Its game object active: shards are added instead of a unit.
    objrt::Ref<UISprite> m_shardTickIcon;
    objrt::Bool m_isShardUnit;

    void Init(int32_t) {}
    void OnCheckboxClicked();
    // A unit id the master data does not hold leaves everything as it is and the popup
    // open; a unit the player owns is not added twice.
    void OnEnterButtonClicked();
    void OnLevelUpButtonClicked();
    void OnCloseButtonClicked();
    // Loads the unit's assets behind the blocking overlay, then reports what was added.
    static objrt::Coro LoadUnitTask(uint32_t unitId, std::string idText, std::string amountText, bool shards);
};

class DebugAddSocialPointHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DebugAddSocialPointHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_amountLabel;

    void Init(int32_t) {}
    void OnEnterButtonClicked();
    void OnCloseButtonClicked();
};

class DebugLevelUpPlayerPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DebugLevelUpPlayerPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // A level was set; the open cheat menu chains its maximum-level event in.
        objrt::Ref<UlviAction> OnPlayerLevelUpSuccess;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<DebugLevelUpPlayerPopupHandler>(); }

    objrt::Ref<UILabel> m_playerLevelLabel;

    void Init(int32_t) {}
    // Checks the level (above 0) and closes the popup; it sets no level.
    void OnEnterButtonClicked();
    // Sets the level (0, or a text that is not a number: the highest).
    void OnLevelUpButtonClicked();
    void OnCloseButtonClicked();
};

}
