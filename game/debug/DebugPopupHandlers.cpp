/*
 * Turns the text typed into the debug popups' labels into changes to the player. A button's
 * handler copies the label text, returns quietly when it is empty, converts it to a number and
 * hands it to GamePlayer or GameUtility; results and rejected input are reported through the popup
 * service. Popups are closed by position, not by identity, so a handler closes its own popup
 * before it opens another. Adding a unit is the one action that runs on over several frames, in a
 * coroutine hosted by the popup service.
 */
#include "game/debug/DebugPopupHandlers.h"

#include "api/GameObject.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/fmt.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
Ref<String> DebugPopupStr(const std::string& text)
{
    return String::NewUtf8(text);
}

Ref<PopupService> DebugPopupPopups()
{
    return UlviBase::Service::Get<PopupService>();
}

void DebugPopupInfo(const std::string& title, const std::string& text)
{
    DebugPopupPopups()->ShowGeneralInfoPopup(DebugPopupStr(title), DebugPopupStr(text), DebugPopupStr(""), false, nullptr, false);
}

// A label without text gives an empty string, so the handlers need a single emptiness test for
// both cases.
std::string DebugPopupTextOf(const Ref<UILabel>& label)
{
    Ref<String> text = label->get_text();
    return text ? objrt::ToUtf8(text) : std::string();
}

// Raises an error instead of returning null, so callers can use the result unchecked.
Ref<GamePlayer> DebugPopupPlayer()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        objrt::ThrowNullReference("No player state.");
    return player;
}

// Closes whatever popup is on top at that moment. Called after an information popup has been
// shown, it would close that one and leave the number popup open.
void DebugPopupCloseTop()
{
    DebugPopupPopups()->CloseTopestPopup(true);
}

// The class library's conversions: text that is no number raises its format error, a
// number outside the type its overflow error; neither is caught here.
uint32_t DebugPopupUnsigned(const std::string& text)
{
    return objrt::fmt::ParseUInt32(String::NewUtf8(text));
}

int32_t DebugPopupSigned(const std::string& text)
{
    return objrt::fmt::ParseInt32(String::NewUtf8(text));
}
}

// The tick's own active flag is the checkbox state; no second variable has to be kept in step with
// it.
void DebugAddUnitPopupHandler::OnCheckboxClicked()
{
    Ref<VantaEngine::GameObject> tick = m_shardTickIcon->get_gameObject();
    tick->SetActive(!tick->get_activeSelf());
}

// With id "101", amount "5" and the tick on, the player gets AddUnitShard(101, 5); with the tick
// off, unit 101 is added only if it is not owned as a full unit yet.
void DebugAddUnitPopupHandler::OnEnterButtonClicked()
{
    const std::string idText = DebugPopupTextOf(m_unitIdLabel), amountText = DebugPopupTextOf(m_unitAmountLabel);
    // Both fields are required, even for a whole unit, where the amount does not affect what is
    // added.
    if (idText.empty() || amountText.empty())
        return;
    const uint32_t unitId = DebugPopupUnsigned(idText);
    Ref<GameMetaManager> meta = GameUtility::GetMetaManager();
    Ref<MPlayerUnitData> record =
        meta ? meta->GetMetaObject(unitId, DebugPopupStr("unit_data")).As<MPlayerUnitData>() : Ref<MPlayerUnitData>(nullptr);
    // Empty when there is no metadata manager or the lookup yields no unit record. The check comes
    // before the close, so the user can correct the id in the same popup.
    if (!record)
    {
        DebugPopupInfo("Error", "Unit ID is wrong! Please Enter a valid unit number.");
        return;
    }
    DebugPopupCloseTop();
    // Read after the close, which works because the popup's objects last until the end of the
    // frame.
    m_isShardUnit = m_shardTickIcon->get_gameObject()->get_activeSelf();
    const int32_t amount = DebugPopupSigned(amountText);
    Ref<GamePlayer> player = DebugPopupPlayer();
    if (m_isShardUnit)
        player->AddUnitShard(unitId, amount);
    else if (!player->IsUnitExist(unitId, UnitType::FULL_UNIT))
        player->AddUnit(unitId, true, true);
    player->set_IsDirty(true);
    // On the popup service: the closed popup is destroyed at the end of the frame, and
    // with it any coroutine of its own, which would leave the blocking overlay up.
    VantaExtensions::CoroutineExtensions::StartTask(DebugPopupPopups(),
                                                    LoadUnitTask(unitId, idText, amountText, m_isShardUnit));
}

// The strings are taken by value because the coroutine outlives the click handler; references to
// that handler's locals would dangle after the first wait.
objrt::Coro DebugAddUnitPopupHandler::LoadUnitTask(uint32_t unitId, std::string idText, std::string amountText,
                                                   bool shards)
{
    Ref<PopupService> popups = DebugPopupPopups();
    if (Ref<VantaEngine::GameObject> blocking = popups->get_Blocking())
        blocking->SetActive(true);
    // Waits here until the asset load is done. Without an asset service the load is skipped and
    // the report follows at once.
    if (Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>())
        co_yield VantaExtensions::CoroutineExtensions::StartTask(popups, assets->loadSingleUnitFlow(unitId, 6))
            ->get_UntilDone();
    // The overlay is looked up again after the wait instead of being kept from before it, and it
    // is taken down before the report appears.
    if (Ref<VantaEngine::GameObject> blocking = popups->get_Blocking())
        blocking->SetActive(false);
    if (shards)
        DebugPopupInfo("Shard Added", "Unit Id " + idText + " of Shard amount " + amountText + " added");
    else
        DebugPopupInfo("Unit Added", "Unit number " + idText + " added");
}

// The same two labels as for adding a unit, but the second is read as a level. Both numbers are
// converted before anything is changed or closed.
void DebugAddUnitPopupHandler::OnLevelUpButtonClicked()
{
    const std::string idText = DebugPopupTextOf(m_unitIdLabel), levelText = DebugPopupTextOf(m_unitAmountLabel);
    if (idText.empty() || levelText.empty())
        return;
    const uint32_t unitId = DebugPopupUnsigned(idText);
    const int32_t level = DebugPopupSigned(levelText);
    if (GameUtility::IncreaseUnitLevel_DEBUG(unitId, level))
    {
        // Close first, then report: the other way round the report would be the topmost popup and
        // would be closed instead. On failure nothing is closed, so the input stays available
        // behind the error.
        DebugPopupCloseTop();
        DebugPopupInfo("Level Up", "Unit number " + idText + " is reached at level " + levelText + ".");
    }
    else
        DebugPopupInfo("Error", "Unit ID or Unit Level is wrong!");
}

void DebugAddUnitPopupHandler::OnCloseButtonClicked()
{
    DebugPopupCloseTop();
}

void DebugAddSocialPointHandler::OnEnterButtonClicked()
{
    // Copied before the popup is closed; the same text is used for the amount and for the report.
    const std::string text = DebugPopupTextOf(m_amountLabel);
    if (text.empty())
        return;
    DebugPopupCloseTop();
    Ref<GamePlayer> player = DebugPopupPlayer();
    player->AddSocialCurrency(DebugPopupSigned(text));
    player->set_IsDirty(true);
    DebugPopupInfo("Social Points Added", text + " social points has been added");
}

void DebugAddSocialPointHandler::OnCloseButtonClicked()
{
    DebugPopupCloseTop();
}

void DebugLevelUpPlayerPopupHandler::OnEnterButtonClicked()
{
    const std::string text = DebugPopupTextOf(m_playerLevelLabel);
    if (text.empty())
        return;
    const int32_t level = DebugPopupSigned(text);
    // Zero is refused here, although the level-up button below accepts it. The popup stays open
    // under the error for another try.
    if (level <= 0)
    {
        DebugPopupInfo("Error", "Invalid player level");
        return;
    }
    DebugPopupCloseTop();
    DebugPopupPlayer()->set_IsDirty(true);
}

void DebugLevelUpPlayerPopupHandler::OnLevelUpButtonClicked()
{
    const std::string text = DebugPopupTextOf(m_playerLevelLabel);
    if (text.empty())
        return;
    // The lenient reading: text that is not a number is 0.
    int32_t level = 0;
    // A number too large for 32 bits counts as unreadable too: "12" gives 12, while "abc" and
    // "99999999999" both give 0.
    if (!objrt::fmt::TryParseInt32(String::NewUtf8(text), level))
        level = 0;
    // Must be read before the level is set; the level-up popup needs the old level as its starting
    // point.
    const int32_t before = DebugPopupPlayer()->GetCurrentLevel();
    GameUtility::SetPlayerLevel_DEBUG(level);
    DebugPopupCloseTop();
    DebugPopupPopups()->ShowAchievementLevelupPopup(before, level);
    // The event is null while nobody has subscribed. Handlers get an empty argument array, not
    // null.
    if (S().OnPlayerLevelUpSuccess)
        S().OnPlayerLevelUpSuccess->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

void DebugLevelUpPlayerPopupHandler::OnCloseButtonClicked()
{
    DebugPopupCloseTop();
}
}

using namespace objrt::attrs;

// Names are registered as strings, so renaming a C++ member does not rename it here; both have to
// be changed together.
OBJRT_REGISTER(game::DebugAddUnitPopupHandler, "", "DebugAddUnitPopupHandler")
{
    using T = game::DebugAddUnitPopupHandler;
    c.Field("m_unitIdLabel", &T::m_unitIdLabel, Public);
    c.Field("m_unitAmountLabel", &T::m_unitAmountLabel, Public);
    c.Field("m_shardTickIcon", &T::m_shardTickIcon, Public);
    // Kept out of serialization because OnEnterButtonClicked sets it anew from the tick before
    // using it.
    c.Field("m_isShardUnit", &T::m_isShardUnit, Private | NotSerialized);
    c.Method("Init", &T::Init, Public);
    c.Method("OnCheckboxClicked", &T::OnCheckboxClicked, Public);
    c.Method("OnEnterButtonClicked", &T::OnEnterButtonClicked, Public);
    c.Method("OnLevelUpButtonClicked", &T::OnLevelUpButtonClicked, Public);
    c.Method("OnCloseButtonClicked", &T::OnCloseButtonClicked, Public);
}

OBJRT_REGISTER(game::DebugAddSocialPointHandler, "", "DebugAddSocialPointHandler")
{
    using T = game::DebugAddSocialPointHandler;
    c.Field("m_amountLabel", &T::m_amountLabel, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("OnEnterButtonClicked", &T::OnEnterButtonClicked, Public);
    c.Method("OnCloseButtonClicked", &T::OnCloseButtonClicked, Public);
}

OBJRT_REGISTER(game::DebugLevelUpPlayerPopupHandler, "", "DebugLevelUpPlayerPopupHandler")
{
    using T = game::DebugLevelUpPlayerPopupHandler;
    c.StaticField("OnPlayerLevelUpSuccess", &T::Statics::OnPlayerLevelUpSuccess, Public);
    c.Field("m_playerLevelLabel", &T::m_playerLevelLabel, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("OnEnterButtonClicked", &T::OnEnterButtonClicked, Public);
    c.Method("OnLevelUpButtonClicked", &T::OnLevelUpButtonClicked, Public);
    c.Method("OnCloseButtonClicked", &T::OnCloseButtonClicked, Public);
}
