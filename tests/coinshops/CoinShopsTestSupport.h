#pragma once
// The coin shops' tests against the development server with accounts on 127.0.0.1: a
// logged-in account with the bundle's texts, the information and blocking prefabs, the
// shops' master tables, 20000 gold and 500 gems, and the peddler gone after each test.
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/tests/MasterDataTestSupport.h"
#include "tests/popups/AccountsTestSupport.h"

#include <set>
#include <string>

namespace coinshops_test
{
using namespace popups_test;

class CoinShopsFixture : public AccountsFixture
{
protected:
    // The account logged in, then the prefabs of `keys` and the shops' master tables;
    // false when the server did not start.
    bool SetUpShops(const std::set<std::string>& keys)
    {
        StartServer();
        if (HasFatalFailure())
            return false;
        RestartServerWithAccounts();
        if (HasFatalFailure())
            return false;
        LogIn();
        UseBundleTexts();
        InfoPrefab();
        BlockingPrefab();
        UseBundlePrefabs(keys);
        game_test::InstallMasterData({"items_data", "items_main_group", "equipment_data", "unit_data", "unit_stats"},
                                     VANTA_DEVSERVER_SEEDS "/masterdata");
        SetGold(20000);
        Player()->premium_currency = 500;
        return true;
    }
    void TearDown() override
    {
        if (Ref<game::ShopPeddlerData> peddler = Player() ? Player()->GetShopPeddlerData() : nullptr)
            peddler->set_ShopPeddlerMeta(nullptr);
        PopupsFixture::TearDown();
    }
    void SetGold(uint32_t gold)
    {
        Player()->DeductGold(Player()->GetGold());
        Player()->AddGold(gold);
    }
};
} // namespace coinshops_test
