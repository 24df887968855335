/*
 * Fills the rows of the how-to-get list, one stage per row, and takes the player to the stage that
 * is tapped. A row receives the whole stage list through SetData, and InitItem then picks its
 * entry by index and draws it. The index drawn is remembered, and OnZoneClicked uses it to find
 * the stage again, store it on the player and enter the main screen.
 */
#include "game/screens/village/HowToGetList.h"

#include "api/GameObject.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// Null data keeps the list the row already has, while empty data or a null first element clears
// it, after which the row neither fills nor reacts to taps.
void HowToGetListItem::SetData(Ref<ListRecycling::Data> data)
{
    if (!data)
        return;
    m_ZoneList = data->Length() > 0 && (*data)[0] ? (*data)[0].As<HowToGetListMenu::Stages>() : nullptr;
}

// SetData has to come before this, since without a list the populate step returns early and only
// the base layout is done.
void HowToGetListItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    PopulateDataToItem(index);
    InventoryMenuItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
}

void HowToGetListItem::PopulateDataToItem(int32_t index)
{
    // An index outside the list changes nothing, so the row keeps its old texts and its old
    // m_currentIndex.
    if (!m_ZoneList || index < 0 || index >= m_ZoneList->get_Count())
        return;
    const HowToGetData d = m_ZoneList->get_Item(index);
    const bool unlocked = d.isUnlocked;
    // Colours are touched only when the button's state differs from the stage's, so a row already
    // in the right state skips this work.
    if (Alive(m_button) && m_button->get_isEnabled() != unlocked)
    {
        VantaExtensions::GeneralExtensions::SetButtonEnable(m_button, unlocked, true,
                                                            VE::Color(0.0f, 94.0f / 255.0f, 94.0f / 255.0f, 1.0f),
                                                            VE::Color::get_gray());
        if (!unlocked)
            for (const Ref<UILabel>& label :
                 {m_dungeonTitleLabel, m_dungeonDescLabel, m_heroicDungeonLabel, m_clearedStarsLabel})
                if (Alive(label))
                    label->set_color(VE::Color(0.5f, 0.5f, 0.5f, 1.0f));
    }
    // Set only after the range check, so that a tap refers to the stage this row shows.
    m_currentIndex = index;
    Ref<MDungeonData> dungeon = GameUtility::GetDungeonData(d.zoneID);
    if (dungeon && Alive(m_dungeonTitleLabel))
    {
        // If the chapter text is "Chapter", chapter 3 and node 5 give "Chapter 3-5"; if no text is
        // loaded, the label starts with the space.
        Ref<String> chapter = VantaExtensions::MorvaExtensions::LoadSqlText(String::NewUtf8("CHAPTER_TEXT"),
                                                                            m_dungeonTitleLabel->get_gameObject());
        m_dungeonTitleLabel->set_text(String::NewUtf8((chapter ? objrt::ToUtf8(chapter) : std::string()) + " " +
                                                      std::to_string(dungeon->get_Chapter()) + "-" +
                                                      std::to_string(dungeon->get_Node())));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_dungeonTitleLabel, 0, 0);
    }
    // The text key is built from the zone id: zone 30103 reads STAGE_NAME_30103.
    if (Alive(m_dungeonDescLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
            m_dungeonDescLabel, String::NewUtf8("STAGE_NAME_" + std::to_string(d.zoneID)), true, nullptr);
    if (Alive(m_heroicDungeonLabel))
    {
        // Rows are reused, so the label is switched off as well as on. Its text key is the same
        // for every stage.
        m_heroicDungeonLabel->get_gameObject()->SetActive(d.isEliteDungeon);
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
            m_heroicDungeonLabel, String::NewUtf8("STAGE_DESCRIPTION_30103"), true, nullptr);
    }
    if (Alive(m_clearedStarsLabel))
    {
        // No resource means the tries have refilled.
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        Ref<TimeBasedResource> tries = player ? player->GetEliteDungeonTriesTBR(d.zoneID) : nullptr;
        // This label shows tries left out of kEliteTries. If that were 3, a resource value of 1
        // would read "1/3", and no resource or no player would read "3/3".
        const int32_t left = tries ? tries->value : kEliteTries;
        m_clearedStarsLabel->set_text(String::NewUtf8(std::to_string(left) + "/" + std::to_string(kEliteTries)));
    }
}

// Checks the lock in the data itself, so a locked stage goes nowhere whatever state the button is
// in.
void HowToGetListItem::OnZoneClicked()
{
    if (!m_ZoneList || m_currentIndex < 0 || m_currentIndex >= m_ZoneList->get_Count())
        return;
    const HowToGetData d = m_ZoneList->get_Item(m_currentIndex);
    if (!d.isUnlocked)
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    // Both are checked before anything is written, so no stage is left stored on the player
    // without the screen change that follows.
    if (!player || !scenes)
        return;
    // The same zone id is stored as text here and as a number below, and both must be set before
    // the main screen is entered.
    player->set_CurrentParentZoneID(String::NewUtf8(std::to_string(d.zoneID)));
    // The home screen opens this stage's dungeon confirmation once it has loaded.
    player->set_LevelStatToOpen(static_cast<int32_t>(d.zoneID));
    scenes->EnterMainScreen(false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::HowToGetListMenu, "", "HowToGetListMenu")
{
    using T = game::HowToGetListMenu;
    c.Ctor(&T::ctor);
    // The signature is spelled out to name exactly which CreateList is registered.
    c.Method<void(int32_t, int32_t, game::ListType, bool)>("CreateList", &T::CreateList, Public);
}

OBJRT_REGISTER(game::HowToGetListItem, "", "HowToGetListItem")
{
    using T = game::HowToGetListItem;
    c.Field("m_button", &T::m_button, Public);
    c.Field("m_dungeonTitleLabel", &T::m_dungeonTitleLabel, Public);
    c.Field("m_dungeonDescLabel", &T::m_dungeonDescLabel, Public);
    c.Field("m_heroicDungeonLabel", &T::m_heroicDungeonLabel, Public);
    c.Field("m_clearedStarsLabel", &T::m_clearedStarsLabel, Public);
    // NotSerialized because the list arrives at run time through SetData.
    c.Field("m_ZoneList", &T::m_ZoneList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateDataToItem", &T::PopulateDataToItem, Public);
    c.Method("OnZoneClicked", &T::OnZoneClicked, Public);
}
