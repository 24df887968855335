#pragma once
// The gem converters' tests: the development server with the conversion tables, the
// information popup, the blocking overlay and the shop the converters lead to, and a
// convert button as the prefabs have it.
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UISprite.h"
#include "tests/popups/PopupsTestSupport.h"

namespace popups_test
{
class ConverterFixture : public PopupsFixture
{
protected:
    // False when the server did not start (the failure is recorded).
    bool StartConverterServer()
    {
        StartServer();
        if (HasFatalFailure())
            return false;
        UseBundleTexts();
        game_test::InstallMasterData({"gold_conversion_draw", "gold_conversion_level", "vip_info", "game_variables"},
                                     VANTA_DEVSERVER_SEEDS "/masterdata");
        InfoPrefab();
        BlockingPrefab();
        Prefab("ShopUiPopupNew");
        return true;
    }
    // A released green button with its collider and touch under `root`.
    static Ref<VE::GameObject> ConvertButton(const Ref<VE::GameObject>& root)
    {
        Ref<VE::GameObject> button = Make("ConvertButton", root);
        button->AddComponent<VE::BoxCollider>();
        button->AddComponent<game::UISprite>()->set_spriteName(S("btn_common_green_3Parts"));
        button->AddComponent<game::UIButton>();
        return button;
    }
};
}
