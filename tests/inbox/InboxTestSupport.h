#pragma once
// The inbox's tests against the development server on 127.0.0.1 with the shipped seed:
// the bundle's texts, the player's server time at 2026-01-01, the inbox's prefabs and its
// screens' state back at their start around each test.
#include "game/data/player/GamePlayer.h"
#include "game/data/player/InboxRecords.h"
#include "game/screens/menus/InboxLayerHandler.h"
#include "game/screens/menus/InboxLetterDetailPopupHandler.h"
#include "tests/popups/AccountsTestSupport.h"

#include <set>
#include <string>

namespace inbox_test
{
using namespace popups_test;

constexpr double kNow = 1767225600;

class InboxFixture : public AccountsFixture
{
protected:
    // The server, the texts, the time and the prefabs of `keys`; false when the server
    // did not start.
    bool SetUpInbox(const std::set<std::string>& keys)
    {
        if (!StartServerWithTexts())
            return false;
        Player()->set_server_time(kNow);
        UseBundlePrefabs(keys);
        Reset();
        return true;
    }
    // The letter detail popup shown with `letter`, two frames on.
    Ref<game::InboxLetterDetailPopupHandler> Detail(const Ref<game::InboxObject>& letter)
    {
        PopupService::GameObjectRef placed = Popups()->ShowInboxLetterDetailPopup();
        Ref<game::InboxLetterDetailPopupHandler> detail =
            Alive(placed) ? placed->GetComponentInChildren<game::InboxLetterDetailPopupHandler>() : nullptr;
        if (Alive(detail))
            detail->initLetter(letter);
        Step(2);
        return detail;
    }
    void TearDown() override
    {
        Reset();
        PopupsFixture::TearDown();
    }
    static void Reset()
    {
        game::InboxLayerHandler::S() = game::InboxLayerHandler::Statics{};
        game::InboxLetterListItem::S() = game::InboxLetterListItem::Statics{};
        game::InboxLetterDetailPopupHandler::S() = game::InboxLetterDetailPopupHandler::Statics{};
    }
};
} // namespace inbox_test
