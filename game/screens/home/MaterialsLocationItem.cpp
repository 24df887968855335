/*
 * Shows one dungeon as a tappable row and decides where the tap leads. init stores the dungeon,
 * fills the promotion labels and colours the row by IsOpen; OnLocationClicked asks IsOpen again,
 * so the tap follows the state at that moment, not the colours drawn earlier. Both depend on
 * m_levelStats, and without it the row is grey and a tap does nothing.
 */
#include "game/screens/home/MaterialsLocationItem.h"

#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"

#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;

void MaterialsLocationItem::init(Ref<MDungeonData> data, bool isPromo)
{
    // Stored before anything else because IsOpen, called further down, reads this field and not
    // the parameter.
    m_levelStats = data;
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_heroicLabel, System::String::NewUtf8("CRYPT_HEROIC_TEXT"),
                                                          true, nullptr);
    for (const Ref<UILabel>& label : {m_heroicLabel, m_retryCntLabel})
        if (Alive(label))
            label->get_gameObject()->SetActive(isPromo);
    if (isPromo && Alive(m_retryCntLabel))
    {
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        Ref<TimeBasedResource> tries =
            player && data ? player->GetEliteDungeonTriesTBR(data->get_ID()) : Ref<TimeBasedResource>(nullptr);
        // With no player, dungeon or tries record the label reads "3/3"; a record with value 1
        // gives "1/3".
        m_retryCntLabel->set_text(System::String::NewUtf8(std::to_string(tries ? tries->value : 3) + "/3"));
    }
    // Taken once for the whole row, so the colours stay as they are until init runs again.
    const bool open = IsOpen();
    const VE::Color grey(0.5f, 0.5f, 0.5f, 1.0f), white = VE::Color::get_white();
    if (Alive(m_heroicLabel))
        m_heroicLabel->set_color(open ? VE::Color(1.0f, 170.0f / 255.0f, 0.0f, 1.0f) : grey);
    if (Alive(m_retryCntLabel))
        m_retryCntLabel->set_color(open ? white : grey);
    if (Alive(m_bullet))
        m_bullet->set_color(open ? white : grey);
    if (Alive(locationArea))
        locationArea->set_color(open ? VE::Color(1.0f, 229.0f / 255.0f, 0.4f, 1.0f) : grey);
    if (Alive(locationTitle))
        locationTitle->set_color(open ? white : grey);
}

bool MaterialsLocationItem::IsOpen()
{
    if (!m_levelStats)
        return false;
    // An Evolve dungeon lands in the default case and is never open, which is what lets
    // OnLocationClicked reach its vortex branch.
    switch (m_levelStats->get_DungeonType())
    {
    case DUNGEON_TYPE::Normal: return GameUtility::IsDungeonUnlock(m_levelStats);
    case DUNGEON_TYPE::Elite: return GameUtility::IsEliteDungeonUnlocked(m_levelStats);
    default: return false;
    }
}

void MaterialsLocationItem::OnLocationClicked()
{
    if (!m_levelStats)
        return;
    // The service may be null: an open dungeon is then still noted on the player, only without the
    // scene change.
    Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    if (IsOpen())
    {
        if (scenes)
            scenes->EnterMainScreen(false);
        // Leaves the dungeon's id on the player object, narrowed to 32 bits, for the main screen's
        // side to pick up.
        if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
            player->set_LevelStatToOpen(static_cast<int32_t>(m_levelStats->get_ID()));
    }
    else if (m_levelStats->get_DungeonType() == DUNGEON_TYPE::Evolve && scenes)
        scenes->EnterVortexScene(false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MaterialsLocationItem, "", "MaterialsLocationItem")
{
    using T = game::MaterialsLocationItem;
    c.Field("locationArea", &T::locationArea, Public);
    c.Field("locationTitle", &T::locationTitle, Public);
    c.Field("m_heroicLabel", &T::m_heroicLabel, Public);
    c.Field("m_retryCntLabel", &T::m_retryCntLabel, Public);
    c.Field("m_bullet", &T::m_bullet, Public);
    c.Field("m_levelStats", &T::m_levelStats, Private);
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public);
    c.Method("GetLocationAreaLabel", &T::GetLocationAreaLabel, Public);
    c.Method("GetLocationTitleLabel", &T::GetLocationTitleLabel, Public);
    // Setting this property only swaps the stored dungeon; texts and colours change in init alone,
    // while the next tap already uses the new one.
    c.Property("levelStats", &T::get_levelStats, &T::set_levelStats, Public);
    c.Method("OnLocationClicked", &T::OnLocationClicked, Public);
    c.Method("IsOpen", &T::IsOpen, Private);
}
