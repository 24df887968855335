// The materials location popup: owned against needed in red or green, an unknown id
// owning none, and the no-location message.
#include "game/screens/home/MaterialsLocationItem.h"
#include "game/screens/popups/MaterialsLocationPopupHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "tests/popups/PopupsTestSupport.h"
#include "objrt/reflection.h"

namespace
{
using namespace popups_test;

// SetUp builds the popup's prefab with a list and one row as the template; Open shows the popup
// for an item id and a needed count and returns the handler on top of the stack. The expected
// texts are compared whole, colour codes included, so a change of format fails here as well as a
// wrong count.
class MaterialsLocationTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        // Without the server the fixture stops here; the recorded failure keeps the test body from
        // running.
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        game_test::InstallMasterData({"items_data", "equipment_data", "loot_data", "dungeon_stats"},
                                     VANTA_DEVSERVER_SEEDS "/masterdata");
        Ref<VE::GameObject> root = Prefab("MaterialsLocationPopup");
        Ref<game::MaterialsLocationPopupHandler> handler = root->AddComponent<game::MaterialsLocationPopupHandler>();
        handler->m_materialName = Make("Name", root)->AddComponent<game::UILabel>();
        handler->m_materialQuantity = Make("Quantity", root)->AddComponent<game::UILabel>();
        handler->m_labelCenter = Make("Center", root)->AddComponent<game::UILabel>();
        handler->m_materialLocationListObject = Make("List", root);
        Ref<VE::GameObject> row = Make("Row", handler->m_materialLocationListObject);
        row->AddComponent<VE::BoxCollider>()->set_size(VE::Vector3{200, 30, 0});
        row->AddComponent<game::MaterialsLocationItem>();
        // The template itself is inactive, so it does not show in the list as a location.
        row->SetActive(false);
        handler->m_materialLocationItemObject = row;
    }
    // The handler is taken from the top of the stack, so it belongs to the popup just shown.
    Ref<game::MaterialsLocationPopupHandler> Open(uint32_t id, int32_t count)
    {
        Popups()->ShowMaterialsLocation(nullptr, nullptr, id, count, false);
        return Popups()->m_popupStack->Peek()->GetComponentInChildren<game::MaterialsLocationPopupHandler>();
    }
};

TEST_F(MaterialsLocationTest, OwnedAgainstNeededInRedOrGreen)
{
    Player()->AddItem(4001, 3);
    // Three of five is short, hence red; [-] ends the colour before the slash, so the needed count
    // keeps the label's own.
    EXPECT_EQ(objrt::ToUtf8(Open(4001, 5)->m_materialQuantity->get_text()), "[FF0000]3[-]/5");
    Popups()->CloseAllPopups();
    Player()->AddItem(4001, 2);
    // AddItem adds to what is owned: 3 + 2 = 5. Owning exactly the needed count is already green.
    EXPECT_EQ(objrt::ToUtf8(Open(4001, 5)->m_materialQuantity->get_text()), "[00FF00]5[-]/5");
    Popups()->CloseAllPopups();
    Ref<game::MaterialsLocationPopupHandler> unknown = Open(987654, 2);
    EXPECT_EQ(objrt::ToUtf8(unknown->m_materialQuantity->get_text()), "[FF0000]0[-]/2");
    EXPECT_TRUE(unknown->m_labelCenter->get_gameObject()->get_activeSelf());
    EXPECT_EQ(objrt::ToUtf8(unknown->m_labelCenter->get_text()), "No dungeon drops this material yet.");
    // The list is read through its pointer, so finding no dungeon must leave an empty list, not
    // null.
    EXPECT_EQ(unknown->m_dungeondataList->get_Count(), 0);
}

// The captions are set by an operation of their own, reached by name, which Start runs.
class MaterialsLocationCaptionsTest : public MaterialsLocationTest
{
};

TEST_F(MaterialsLocationCaptionsTest, StartSetsTheCaptionsThroughInitLocalizedText)
{
    // A call by name is not checked when compiling: renaming the method would only show up in a
    // lookup like this one.
    EXPECT_NE(objrt::reflection::FindMethod(objrt::ClassOf<game::MaterialsLocationPopupHandler>(), "InitLocalizedText"),
              nullptr);
    Ref<game::MaterialsLocationPopupHandler> handler = Open(4001, 1);
    Ref<VE::GameObject> root = handler->get_gameObject();
    // The prefab of SetUp has none of these three labels. They are added after opening and no
    // frame is stepped, so their texts can only come from the direct call below.
    handler->m_okBtnLabel = Make("Ok", root)->AddComponent<game::UILabel>();
    handler->m_headerTitle = Make("Title", root)->AddComponent<game::UILabel>();
    handler->m_locationsFoundTitle = Make("Found", root)->AddComponent<game::UILabel>();
    handler->InitLocalizedText();
    for (const Ref<game::UILabel>& label : {handler->m_okBtnLabel, handler->m_headerTitle, handler->m_locationsFoundTitle})
    {
        const std::string text = objrt::ToUtf8(label->get_text());
        EXPECT_FALSE(text.empty());
        // A key without a translation would show as the key itself, such as one ending in _TEXT.
        EXPECT_EQ(text.find("_TEXT"), std::string::npos) << text << " is a key, not its text";
    }
}
}
