/*
 * Supplies the world the summoning tests run in: SetUp resets process-wide state, starts the
 * server, loads the unit tables and registers a memory-built prefab for each layer the screens may
 * open. A test then calls MakeScene or OpenScene, lets frames pass with the inherited stepping,
 * and reads the outcome through the popup stack, the labels or the server's record. Time and the
 * upload count are globals, because the callbacks that use them capture nothing. TearDown undoes
 * the process-wide changes before the base fixture closes down, so the order of both methods
 * matters.
 */
#pragma once
// The summoning tests: a running player on the virtual clock with the popups' fixture,
// the development server in-process on 127.0.0.1 with the shipped seed (its gacha
// definitions), the summon fixture's unit table (3913 to 3916 without content to
// fetch, rarities 1 to 4; 3920 with a model to fetch), the summoning scene's handler
// with its portal objects, and the type menu, summon popup and result layers made in
// memory.
#include "api/Animator.h"
#include "api/Physics.h"
#include "api/Renderer.h"
#include "game/screens/gacha/GachaChestItem.h"
#include "game/screens/gacha/GachaTypeMenu.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UISprite.h"
#include "runtime/animation/AnimatorController.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/serialize/ObjectCopy.h"
#include "tools/serialized/AnimatorRows.h"
#include "tools/serialized/SerializedFileWriter.h"
#include "game/base/D.h"
#include "game/base/Wire.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/GachaRecords.h"
#include "game/screens/gacha/GachaFeaturedHeroIcon.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/screens/gacha/GachaStarListHandler.h"
#include "game/screens/gacha/GachaSummonPopup.h"
#include "game/screens/gacha/GachaTypeSelectLayerHandler.h"
#include "game/screens/gacha/GachaUnitDetailHandler.h"
#include "game/screens/gacha/GachaUnitListHandler.h"
#include "game/screens/gacha/GachaUnitPopupHandler.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/ui/Extensions.h"
#include "game/ui/GeneralPopups.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"
#include "System/DateTime.h"
#include "tests/popups/PopupsTestSupport.h"

#include <fstream>
#include <string>
#include <vector>

namespace summon_test
{
using namespace popups_test;
using Args = Ref<objrt::Array<Ref<System::Object>>>;
using game::Gacha;
using game::GachaScreenSceneHandler;
using game::GachaSummonPopup;
using game::GachaToken;
using game::GachaType;

// Seconds since the Unix epoch. The clock reads it on every call, so assigning it moves the game's
// time.
inline double g_Now = 0;
// Turns seconds into ticks of 100 ns and shifts them to the DateTime epoch. The product is near
// 1.8e16, beyond the 2^53 a double holds exactly; whole seconds still convert exactly, while
// fractions can be off by a few ticks.
inline int64_t Clock()
{
    return static_cast<int64_t>(g_Now * 10000000.0) + System::DateTime::UnixEpochTicks;
}
// Counts calls of the posting check that SetUp installs; it is set to 0 for each test.
inline int g_Uploads = 0;

// Tests derive from this class and use its helpers directly. Game objects that it must keep for
// the whole test are held in handles, and everything it replaces globally is put back in TearDown.
class SummonFixture : public PopupsFixture
{
protected:
    static constexpr double kStart = 1798675200; // 2026-12-31 00:00 UTC

    // The clock and the static state come first, so nothing created later sees the real time or a
    // leftover of the previous test. Prefabs come after the tables and texts, and all of them
    // exist before a test opens a scene.
    void SetUp() override
    {
        PopupsFixture::SetUp();
        // Set before the clock is installed, so its first reading is already the start time and
        // not the epoch.
        g_Now = kStart;
        objrt::time::SetClock(&Clock);
        ResetStatics();
        StartServer();
        // A fatal assertion inside StartServer leaves only that function, so the failure has to be
        // checked here or the set-up would go on without a server.
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        // The old value is kept for TearDown; the switch goes on because tests count lines the
        // game logs.
        m_LogWasOn = D::S().s_enabled;
        D::S().s_enabled = true;
        Ref<game::GameMetaManager> manager = game_test::InstallMasterData(
            {"game_variables", "unit_stats", "unit_xp", "unit_xp_data"}, VANTA_DEVSERVER_SEEDS "/masterdata");
        // The unit table comes from the summon fixtures and not from the seed directory, so it is
        // filled separately after the four seeded tables.
        manager->PopulateTable(S("unit_data"), game_test::MasterDataFixture("unit_data", VANTA_SUMMON_FIXTURES));
        // The handle keeps the manager alive between frames; the fixture's own memory is not
        // scanned for references.
        m_Manager = objrt::Handle<game::GameMetaManager>(manager);
        InfoPrefab();
        ConfirmPrefab();
        BlockingPrefab();
        TypeLayerPrefab();
        PopupPrefab();
        DetailPrefab();
        UnitPopupPrefab();
        // An empty object is enough here: a test can see by the layer's name that the shop was
        // opened.
        Prefab("ShopUIPopup");
        g_Uploads = 0;
        // The real check is replaced by a counter, so nothing is posted while tests run.
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->postingToS3RestrictionCheck =
            objrt::NewDelegate<UlviBase::PostingToS3RestrictionCheck>([] { ++g_Uploads; });
    }
    // Also runs when SetUp stopped early, which is why the loader and its manager are tested for
    // null. Handles are released before the base fixture shuts down what they refer to.
    void TearDown() override
    {
        if (Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance())
            if (loader->get_GameStateManager())
                loader->get_GameStateManager()->postingToS3RestrictionCheck = nullptr;
        ResetStatics();
        D::S().s_enabled = m_LogWasOn;
        objrt::time::SetClock(nullptr);
        m_Manager.Reset();
        m_Controllers.clear();
        PopupsFixture::TearDown();
    }

    // The tutorial at the regular summon's checkpoint (1), the premium summon's (2) or
    // idle (0); the player counts as past the tutorial's first run either way.
    static void TutorialStage(int stage)
    {
        // Needs the running player of the set-up; the setting is stored on that player before the
        // tutorial changes its state.
        Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
        player->SaveSetting(String::NewUtf8("tutorial_trigger_point_50"), 1);
        Ref<game::TutorialService> tutorial = UlviBase::Service::Get<game::TutorialService>();
        // The stage is not the state's number: stage 1 selects state 3, stage 2 selects state 2,
        // and any other value selects state 30.
        tutorial->changeCPState(stage == 1 ? 3 : stage == 2 ? 2 : 30);
        // On the summoning screen the checkpoint is at its summon sequence, past the
        // home screen's steps.
        if (stage != 0)
            tutorial->get_getCurrTutoCP()->ChangeSeq(1);
    }
    // Process-wide state the summoning screens keep: their static events, caches and
    // the tutorial's stage.
    static void ResetStatics()
    {
        // Assigning an empty value resets all static fields of the class at once, including its
        // events, so handlers a test forgot to remove are gone too. A new static field in one of
        // these classes needs no change here.
        GachaScreenSceneHandler::S() = {};
        GachaSummonPopup::S() = {};
        game::GachaTypeSelectLayerHandler::S() = {};
        game::GachaTypeMenuListItem::S() = {};
        game::GachaUnitDetailHandler::S() = {};
        game::GachaUnitPopupHandler::S() = {};
        game::GachaFeaturedHeroIcon::S() = {};
        game::UIGachaResult::S() = {};
        game::MorvaPopupTooltip::S() = {};
        game::TutorialService::S() = {};
        game::HeaderLayerHandler::S() = {};
        // From here on single fields are cleared, and other static state of these classes is left
        // alone. A further static that the summoning screens start to use has to be added by hand.
        game::PXUtilServiceManager::S().onAndroidBackClicked = nullptr;
        game::SceneService::S().OnPostSceneLoaded = nullptr;
        UlviBase::UlviBaseUtilities::setConfigData(nullptr);
        // A test that ends with an error popup open could leave this set, and it would carry over
        // into the next test.
        PopupService::S().m_isErrorShowing = false;
    }
    // Fills the labels that TopTexts reads as title and message, plus both button captions.
    void ConfirmPrefab()
    {
        Ref<VE::GameObject> root = Prefab("General_ConfirmPopup");
        Ref<game::GeneralConfirmPopupHandler> handler = root->AddComponent<game::GeneralConfirmPopupHandler>();
        handler->m_labelTitle = Make("Title", root)->AddComponent<game::UILabel>();
        handler->m_labelMessage = Make("Message", root)->AddComponent<game::UILabel>();
        handler->m_confirmBtnLabel = Make("Confirm", root)->AddComponent<game::UILabel>();
        handler->m_cancelBtnLabel = Make("Cancel", root)->AddComponent<game::UILabel>();
    }
    // The type menu: the layer's panel, its menu panel and the menu list in a clipped
    // draggable panel, whose row template has the three frames, the three summon
    // buttons with their captions, the description, featured text and timer labels.
    void TypeLayerPrefab()
    {
        Ref<VE::GameObject> root = Prefab("GachaUILayer");
        Ref<game::GachaTypeSelectLayerHandler> h = root->AddComponent<game::GachaTypeSelectLayerHandler>();
        Ref<VE::GameObject> panel = Make("Panel", root);
        h->m_panel = panel->AddComponent<game::UIPanel>();
        h->m_gachaMenuPanel = Make("Menu", panel);
        Ref<VE::GameObject> clip = Make("Clip", h->m_gachaMenuPanel);
        Ref<game::UIPanel> clipPanel = clip->AddComponent<game::UIPanel>();
        // The clip is centred on the panel's origin and is 568 by 320, which bounds the visible
        // part of the menu list.
        clipPanel->set_clipRange(VE::Vector4(0, 0, 568, 320));
        Ref<game::MXDraggablePanel> drag = clip->AddComponent<game::MXDraggablePanel>();
        // The list handler sits on the clipped object itself, so its rows are children of the
        // draggable panel.
        Ref<VE::GameObject> listObject = clip;
        Ref<game::GachaTypeMenuListHandler> list = listObject->AddComponent<game::GachaTypeMenuListHandler>();
        list->m_panel = drag;
        h->m_gachaTypeMenuListHandler = list;
        Ref<VE::GameObject> row = Make("Row", listObject);
        Ref<game::GachaTypeMenuListItem> item = row->AddComponent<game::GachaTypeMenuListItem>();
        item->m_gachaFrame = objrt::New<game::GachaTypeMenuListItem::Objects>();
        // The frames are stored in this order, so index 0 is Regular, 1 is Premium and 2 is Epic;
        // keep it when adding one.
        for (const char* frame : {"Regular", "Premium", "Epic"})
            item->m_gachaFrame->Add(Make(frame, row));
        item->m_honorButton = Button("HonorButton", row);
        Label("Caption", item->m_honorButton);
        item->m_premiumButton = Button("PremiumButton", row);
        Label("Caption", item->m_premiumButton);
        item->m_epicButton = Button("EpicButton", row);
        Label("Caption", item->m_epicButton);
        item->m_labelDesc = Label("Desc", row);
        item->m_labelFeatured = Label("Featured", row);
        item->m_labelFreeTimer = Label("TimerCaption", row);
        item->m_valueTimer = Label("TimerValue", row);
        item->m_labelFreeSummonNow = Label("FreeNow", row);
        // The template is a child of the list like the rows made from it. Being inactive keeps it
        // off the screen and out of Row, which accepts active rows only.
        row->SetActive(false);
        list->m_listItemTemplate = row;
    }
    // The menu's row of the index (null when the menu has none).
    Ref<game::GachaTypeMenuListItem> Row(int index)
    {
        Ref<game::GachaTypeSelectLayerHandler> layer = VE::Object::FindObjectOfType<game::GachaTypeSelectLayerHandler>();
        if (!Alive(layer) || !Alive(layer->m_gachaTypeMenuListHandler))
            return nullptr;
        // Rows are matched by their data index and not by their place among the children, so the
        // result does not depend on the order of the objects.
        for (Ref<game::GachaTypeMenuListItem> row :
             *layer->m_gachaTypeMenuListHandler->GetComponentsInChildren<game::GachaTypeMenuListItem>())
            if (row->m_dataIndex == index && row->get_gameObject()->get_activeInHierarchy())
                return row;
        return nullptr;
    }
    // Presses the summon button of the menu's row.
    void ChooseRow(int index)
    {
        // A missing row fails the test, but the assertion leaves only this method; the caller goes
        // on and has to notice through its own checks.
        Ref<game::GachaTypeMenuListItem> row = Row(index);
        ASSERT_TRUE(Alive(row)) << index;
        row->OnGachaClicked();
    }
    static Ref<game::UILabel> Label(const char* name, const Ref<VE::GameObject>& parent)
    {
        return Make(name, parent)->AddComponent<game::UILabel>();
    }
    // The collider makes the object a target for touches; tests press through the handlers'
    // methods instead.
    static Ref<VE::GameObject> Button(const char* name, const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> button = Make(name, parent);
        button->AddComponent<VE::BoxCollider>();
        return button;
    }
    // The summon popup with its three groups, buttons and labels.
    void PopupPrefab()
    {
        Ref<VE::GameObject> root = Prefab("GachaSelectPopup");
        Ref<GachaSummonPopup> p = root->AddComponent<GachaSummonPopup>();
        // Each summon type has its own root, and tests tell the chosen type by which root is
        // active.
        Ref<VE::GameObject> honor = Make("Regular", root), premium = Make("Premium", root), epic = Make("Epic", root);
        p->m_honorSummonButtonsRoot = honor;
        p->m_premiumSummonButtonsRoot = premium;
        p->m_epicSummonButtonsRoot = epic;
        p->m_honorSingleButton = Button("Single", honor);
        p->m_honorFreeButton = Button("Free", honor);
        p->m_premiumSingleButton = Button("Single", premium);
        p->m_premiumFreeButton = Button("Free", premium);
        p->m_honorFreeLabel = Label("Caption", p->m_honorFreeButton);
        p->m_premiumFreeLabel = Label("Caption", p->m_premiumFreeButton);
        p->m_honorSingleSummonLabel = Label("Caption", p->m_honorSingleButton);
        p->m_honorSingleCurrencyValue = Label("Price", p->m_honorSingleButton);
        // The multiple button is not stored in a field of the popup; only its caption and price
        // labels are.
        Ref<VE::GameObject> honorMulti = Button("Multiple", honor);
        p->m_honorMultipleSummonLabel = Label("Caption", honorMulti);
        p->m_honorMultipleCurrencyValue = Label("Price", honorMulti);
        p->m_premiumSingleSummonLabel = Label("Caption", p->m_premiumSingleButton);
        p->m_premiumSingleCurrencyValue = Label("Price", p->m_premiumSingleButton);
        Ref<VE::GameObject> premiumMulti = Button("Multiple", premium);
        p->m_premiumMultipleSummonLabel = Label("Caption", premiumMulti);
        p->m_premiumMultipleCurrencyValue = Label("Price", premiumMulti);
        // The epic group has this one button and no single or free one, so its root holds fewer
        // children than the other two.
        Ref<VE::GameObject> epicMulti = Button("Multiple", epic);
        p->m_epicMultipleSummonLabel = Label("Caption", epicMulti);
        p->m_epicMultipleCurrencyValue = Label("Price", epicMulti);
        p->m_summonTitleText = Label("Title", root);
        p->m_multipleSummonTipText = Label("Tip", root);
        p->m_labelFreeTimer = Label("TimerCaption", root);
        p->m_valueFreeTimer = Label("TimerValue", root);
        p->m_labelFreeSummonNow = Label("FreeNow", root);
        p->m_weeklyHeroesLabel = Label("Weekly", epic);
        p->m_dailyHeroesLabel = Label("Daily", epic);
    }
    // An animator controller of one layer whose states are the names, none with a clip.
    Ref<VE::RuntimeAnimatorController> Controller(const std::vector<std::string>& states)
    {
        // Builds the text form the writer parses. Two states Closed and Open, for example, give
        // "layer Base; state Closed; state Open".
        std::string text = "layer Base";
        for (const std::string& state : states)
            text += "; state " + state;
        serialized::FieldWriter rows;
        std::string why;
        // A non-fatal check, because a fatal assertion cannot be used in a method that returns a
        // value.
        EXPECT_TRUE(serialized::WriteAnimatorController(text, rows, why)) << why;
        serialized::FieldWriter fields;
        // The name goes in front of the controller's rows; the reader takes the bytes in sequence,
        // so the order of these two writes is part of the format.
        fields.String("Controller");
        fields.Raw(rows.Bytes().data(), rows.Bytes().size());
        auto* controller = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        DynamicArray<uint8_t> buffer;
        buffer.Assign(fields.Bytes().data(), fields.Bytes().data() + fields.Bytes().size());
        // The object is first filled from the bytes and then finished by PostLoad; only after that
        // is it wrapped for scripts.
        ReadObjectFromMemory(*controller, buffer, 0);
        controller->PostLoad(0);
        Ref<VE::RuntimeAnimatorController> wrapper(
            static_cast<VE::RuntimeAnimatorController*>(GetScriptingWrapper(controller)));
        // Without a handle nothing in the fixture would keep the wrapper alive. TearDown clears
        // the list before the base fixture shuts down.
        m_Controllers.push_back(objrt::Handle<VE::RuntimeAnimatorController>(wrapper));
        return wrapper;
    }
    // The controller is made anew for every object, so animators share no state even when they
    // have the same state names.
    Ref<VE::Animator> AnimatorOn(const Ref<VE::GameObject>& object, const std::vector<std::string>& states)
    {
        Ref<VE::Animator> animator = object->AddComponent<VE::Animator>();
        animator->set_runtimeAnimatorController(Controller(states));
        return animator;
    }
    // Whether the animator's first layer is in the state.
    static bool InState(const Ref<VE::GameObject>& object, const char* state)
    {
        // Looks in the children as well, and a dead object or one without an animator reads as not
        // being in the state, so the call can be used in a wait.
        Ref<VE::Animator> animator = Alive(object) ? object->GetComponentInChildren<VE::Animator>() : nullptr;
        return Alive(animator) && animator->GetCurrentAnimatorStateInfo(0).IsName(S(state));
    }
    // A button whose colour tween has nothing to tint: the end panel's fade alone
    // decides what shows.
    static Ref<game::UIButton> UiButton(const char* name, const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> button = Make(name, parent);
        button->AddComponent<VE::BoxCollider>();
        Ref<game::UIButton> ui = button->AddComponent<game::UIButton>();
        ui->tweenTarget = Make("Tint", button);
        return ui;
    }
    // A result card with its icon, labels, sunburst, badge and stars.
    static Ref<game::GachaChestItem> Card(const std::string& name, const Ref<VE::GameObject>& parent)
    {
        // Labels, icon and stars are children of the slot, so hiding the slot hides the whole
        // card.
        Ref<VE::GameObject> slot = Make(name.c_str(), parent);
        Ref<game::GachaChestItem> card = slot->AddComponent<game::GachaChestItem>();
        card->m_gachaTexture = Make("Icon", slot)->AddComponent<game::UITexture>();
        card->m_quantityLabel = Label("Quantity", slot);
        card->m_gachaItemNameLabel = Label("Name", slot);
        card->m_sunburstObject = Make("Sunburst", slot);
        card->m_newItemIconObject = Make("New", slot);
        // The badge starts hidden, so a test that finds it active knows that the game showed it.
        card->m_newItemIconObject->SetActive(false);
        card->m_gachaItemRarity = Stars(slot);
        return card;
    }
    static Ref<game::UnitRarityControlNew> Stars(const Ref<VE::GameObject>& parent)
    {
        // The star template and the root that receives the stars are separate children, and both
        // must be set for the control to build its row.
        Ref<VE::GameObject> root = Make("Stars", parent);
        Ref<game::UnitRarityControlNew> stars = root->AddComponent<game::UnitRarityControlNew>();
        stars->m_starListRoot = Make("StarRoot", root);
        stars->m_starobj = Make("Star", root);
        stars->m_starobj->AddComponent<game::UISprite>();
        stars->m_gap = 2;
        stars->m_starW = 12;
        return stars;
    }
    // The result layer: the end panel with the gold and premium summon-again groups and
    // the continue button, the two opening effects (each with a sprite renderer), the
    // single chest and ten chests with their animators, the single card and ten cards.
    void DetailPrefab()
    {
        Ref<VE::GameObject> root = Prefab("GachaUnitDetail");
        Ref<game::GachaUnitDetailHandler> h = root->AddComponent<game::GachaUnitDetailHandler>();
        h->m_duplicateUnitsDescLabel = Label("Duplicates", root);
        h->m_openAllChestButton = Make("OpenAll", root);
        h->m_openAllBtnLabel = Label("Caption", h->m_openAllChestButton);
        Ref<VE::GameObject> end = Make("EndPanel", root);
        // Both summon-again groups and the continue button hang below this panel, so its own
        // active flag covers them together.
        h->m_gachaCompleteButtonsPanel = end;
        h->m_honorButtonPanel = UiButton("HonorPanel", end)->get_gameObject();
        h->m_honor_purchaseMoreBtnLabel = Label("Caption", h->m_honorButtonPanel);
        h->m_honorCurrencyValue = Label("Price", h->m_honorButtonPanel);
        h->m_premiumButtonPanel = UiButton("PremiumPanel", end)->get_gameObject();
        h->m_premium_purchaseMoreBtnLabel = Label("Caption", h->m_premiumButtonPanel);
        h->m_premiumCurrencyValue = Label("Price", h->m_premiumButtonPanel);
        h->m_okBtn = UiButton("Continue", end)->get_gameObject();
        h->m_continueBtnLabel = Label("Caption", h->m_okBtn);
        // Pairs a pointer to each field with the object's name, so one body builds both effects; a
        // third effect needs only another pair.
        for (auto [field, name] : {std::pair{&game::GachaUnitDetailHandler::m_fxSingleSummonOpen, "FxSingle"},
                                   std::pair{&game::GachaUnitDetailHandler::m_fxMultipleSummonOpen, "FxMultiple"}})
        {
            Ref<VE::GameObject> fx = Make(name, root);
            Make("Sprite", fx)->AddComponent<VE::SpriteRenderer>();
            (*h).*field = fx;
        }
        // The single chest and the ten chests take the same states, so InState can be asked with
        // the same names for either kind of summon.
        const std::vector<std::string> chestStates = {"Closed", "XY_4testing", "XY_gacha_10_3"};
        h->m_singleChestAnimationObject = Make("SingleChest", root);
        AnimatorOn(h->m_singleChestAnimationObject, chestStates);
        h->m_singleGachaChestItem = Card("SingleCard", root);
        h->m_multipleChestAnimationObject = objrt::New<game::GachaUnitDetailHandler::Objects>();
        h->m_multipleGachaChestItemList = objrt::New<game::GachaUnitDetailHandler::Cards>();
        // Chest and card are added in the same pass, which keeps the two lists the same length
        // with matching indexes: Chest3 belongs to Card3.
        for (int i = 0; i < 10; ++i)
        {
            Ref<VE::GameObject> chest = Make(("Chest" + std::to_string(i)).c_str(), root);
            AnimatorOn(chest, chestStates);
            h->m_multipleChestAnimationObject->Add(chest);
            h->m_multipleGachaChestItemList->Add(Card("Card" + std::to_string(i), root));
        }
    }
    // The card popup: the card effect with the fourteen swirl states, portrait, element
    // symbol, badges, name and stars, and the tap area.
    void UnitPopupPrefab()
    {
        Ref<VE::GameObject> root = Prefab("GachaUnitPopup");
        Ref<game::GachaUnitPopupHandler> p = root->AddComponent<game::GachaUnitPopupHandler>();
        p->m_gachaCardFX = Make("CardFX", root);
        // Three fixed names and two for each of the six elements make 15 states, for example
        // card_swirl_earth and card_swirl_earth2 for earth. Idle is the one that is no swirl.
        std::vector<std::string> swirls = {"Idle", "card_swirl", "card_swirl2"};
        for (const char* element : {"earth", "air", "fire", "water", "dark", "light"})
        {
            swirls.push_back(std::string("card_swirl_") + element);
            swirls.push_back(std::string("card_swirl_") + element + "2");
        }
        AnimatorOn(p->m_gachaCardFX, swirls);
        p->m_gachaNewHeroTexture = Make("Portrait", root)->AddComponent<game::UITexture>();
        p->m_unitElementIcon = Make("Element", root)->AddComponent<game::UISprite>();
        p->m_newUnitObject = Make("NewBadge", root);
        p->m_newUnitLabel = Label("Caption", p->m_newUnitObject);
        p->m_shardUnitObject = Make("ShardBadge", root);
        p->m_shardUnitLabel = Label("Caption", p->m_shardUnitObject);
        p->m_unitName = Label("Name", root);
        // Uses the same star control as the result cards, so both layers are checked against equal
        // star sizes.
        p->m_unitRarityControl = Stars(root);
    }
    // The scene's handler on "GachaScreenScene" with its portal root, effect objects
    // and unit roots; started by the next frame.
    Ref<GachaScreenSceneHandler> MakeScene()
    {
        // The scene object is inactive while its fields are filled; activating it earlier could
        // start the handler without its portal and unit roots.
        Ref<VE::GameObject> scene = Make("GachaScreenScene");
        scene->SetActive(false);
        Ref<GachaScreenSceneHandler> h = scene->AddComponent<GachaScreenSceneHandler>();
        h->m_portalObj = Make("Portal", scene);
        // These children are found by no field set here, so their names are the only thing that
        // identifies them.
        for (const char* name : {"ShakeCamera", "InitPortal", "Chest", "White"})
            Make(name, h->m_portalObj);
        h->m_unitRoot = Make("UnitRoot", scene);
        h->m_premiumUnitRoot = Make("PremiumUnitRoot", scene);
        scene->SetActive(true);
        return h;
    }
    // The scene started with its type menu open.
    Ref<GachaScreenSceneHandler> OpenScene()
    {
        Ref<GachaScreenSceneHandler> h = MakeScene();
        // A non-fatal check: when the menu does not open in time the handler is still returned and
        // the name of the top layer is printed. Callers assert on the menu before they use it.
        EXPECT_TRUE(StepUntil([&] { return Top() == "GachaUILayer"; })) << Top();
        return h;
    }
    // The layer names of the popup stack, bottom first.
    std::vector<std::string> Stack()
    {
        std::vector<std::string> names;
        Ref<objrt::Array<PopupService::GameObjectRef>> layers = Popups()->m_popupStack->ToArray();
        // ToArray lists a stack from the top down, so walking it backwards gives the bottom layer
        // first.
        for (int32_t i = layers->Length() - 1; i >= 0; --i)
        {
            // Destroyed objects can still be on the stack; they are left out, so the result names
            // living layers only.
            if (!Alive((*layers)[i]))
                continue;
            std::string name = objrt::ToUtf8((*layers)[i]->get_name());
            // Instances carry a suffix: "GachaUILayer(Clone)" is reported as "GachaUILayer", the
            // name under which the prefab was registered.
            if (size_t clone = name.find("(Clone)"); clone != std::string::npos)
                name.erase(clone);
            names.push_back(name);
        }
        return names;
    }
    std::string Top()
    {
        // An empty stack gives an empty string, so the call can be compared in a wait without a
        // check beforehand.
        std::vector<std::string> stack = Stack();
        return stack.empty() ? std::string() : stack.back();
    }
    // Title and message of the topmost information or confirmation popup.
    std::vector<std::string> TopTexts()
    {
        // Peek needs a stack with an entry, hence the count check. Unlike Stack, this looks only
        // at the very top: if that object is destroyed the result is empty, even with living
        // layers below.
        if (Popups()->m_popupStack->get_Count() == 0)
            return {};
        Ref<VE::GameObject> top = Popups()->m_popupStack->Peek();
        if (!Alive(top))
            return {};
        if (Ref<game::GeneralInfoPopupHandler> info = top->GetComponentInChildren<game::GeneralInfoPopupHandler>())
            return {objrt::ToUtf8(info->m_labelTitle->get_text()), objrt::ToUtf8(info->m_labelMessage->get_text())};
        if (Ref<game::GeneralConfirmPopupHandler> c = top->GetComponentInChildren<game::GeneralConfirmPopupHandler>())
            return {objrt::ToUtf8(c->m_labelTitle->get_text()), objrt::ToUtf8(c->m_labelMessage->get_text())};
        // For another kind of layer the result is one entry, its raw name with any clone suffix,
        // so a size of 2 tells that texts were read.
        return {objrt::ToUtf8(top->get_name())};
    }
    // Presses the topmost information popup's button (its action runs).
    void PressInfo()
    {
        // The stack must not be empty; wait until Top reports the information popup before calling
        // this.
        Ref<VE::GameObject> top = Popups()->m_popupStack->Peek();
        Ref<game::GeneralInfoPopupHandler> info = top->GetComponentInChildren<game::GeneralInfoPopupHandler>();
        ASSERT_TRUE(Alive(info));
        info->OnOkClicked();
    }
    Ref<GachaSummonPopup> OpenPopup()
    {
        // Null when the stack is empty, the top is destroyed or the top layer is not the summon
        // popup. A summon popup further down is not found.
        Ref<VE::GameObject> top = Popups()->m_popupStack->get_Count() ? Popups()->m_popupStack->Peek() : nullptr;
        return Alive(top) ? top->GetComponent<GachaSummonPopup>() : nullptr;
    }
    static Args NoArgs() { return objrt::Array<Ref<System::Object>>::New(0); }
    // Keeps the order of the values, which is the order in which the receiving handler indexes
    // them.
    static Args ArgsOf(std::initializer_list<Ref<System::Object>> values)
    {
        Args args = objrt::Array<Ref<System::Object>>::New(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (const Ref<System::Object>& v : values)
            (*args)[i++] = v;
        return args;
    }
    // Without arguments the listeners get an empty array and not null, so they can read its
    // length.
    static void Raise(Ref<::UlviAction> event, Args args = nullptr)
    {
        VantaExtensions::DelegateExtensions::InvokeEvent(event, args ? args : NoArgs());
    }
    // The request bodies the server recorded for the path, in order.
    std::vector<std::string> Bodies(const std::string& path)
    {
        // The record is read from the start on each call, so the result grows as the server
        // answers more requests. A file that cannot be opened gives an empty list.
        std::vector<std::string> bodies;
        std::ifstream in(m_Server->RecordPath());
        for (std::string line; std::getline(in, line);)
        {
            size_t at = line.find("\"path\":\"");
            if (at == std::string::npos)
                continue;
            // The marker is 8 characters long, so at + 8 is the first character of the path.
            // Leading slashes are skipped and only the beginning is compared: "base/gacha/main/"
            // also matches a recorded "/base/gacha/main/" with more behind it. The whole record
            // line is returned.
            at = line.find_first_not_of('/', at + 8);
            if (line.compare(at, path.size(), path) == 0)
                bodies.push_back(line);
        }
        return bodies;
    }
    // Skips the name with its two quotes and colon: in {"id":17} the match is at 1, the value at 1
    // + 2 + 3 = 6, and the result is 17. The first occurrence counts. An absent name gives -1, the
    // same as a stored -1, and a value that does not start as a number makes stoi throw.
    static int ParamOf(const std::string& body, const std::string& name)
    {
        size_t at = body.find("\"" + name + "\":");
        return at == std::string::npos ? -1 : std::stoi(body.substr(at + name.size() + 3));
    }
    // All arguments are plain integers, so a swapped pair still compiles. MakeGacha(18, 1, 10,
    // 9000, 0) is record 18 of kind 1 with ten cards for 9000 gold and no gems.
    static Ref<Gacha> MakeGacha(int id, int kind, int cards, int gold, int gems)
    {
        Ref<Gacha> g = objrt::New<Gacha>();
        g->_id = static_cast<uint32_t>(id);
        g->_nm = S("Summon " + std::to_string(id));
        g->ca = cards;
        g->gc = gold;
        g->dc = gems;
        g->gi = kind;
        g->e = true;
        return g;
    }
    // Builds a summon answer without the server; each tuple is id, type and quantity. No items
    // gives an empty list and not null, and the answer carries its own type record with the
    // prices.
    static Ref<game::GachaResponse> Answer(int kind, std::vector<std::tuple<int, int, int>> items, int gold = 1000,
                                           int gems = 0)
    {
        Ref<game::GachaResponse> r = objrt::New<game::GachaResponse>();
        r->gacha_items = objrt::New<System::Collections::Generic::List<Ref<game::GachaItem>>>();
        for (auto [id, type, quantity] : items)
        {
            Ref<game::GachaItem> item = objrt::New<game::GachaItem>();
            item->i = id;
            item->t = type;
            item->q = quantity;
            r->gacha_items->Add(item);
        }
        r->gacha_type = objrt::New<game::GachaUnits>();
        r->gacha_type->_nm = S("Answer summon");
        r->gacha_type->gi = kind;
        r->gacha_type->gc = gold;
        r->gacha_type->dc = gems;
        return r;
    }
    // The label must exist; only the Shown helpers accept a missing or destroyed object.
    static std::string Text(const Ref<game::UILabel>& label) { return objrt::ToUtf8(label->get_text()); }
    // Reads the object's own flag and not its parents', so a label under a hidden root still
    // counts as shown. Check the root as well where that matters.
    static bool Shown(const Ref<VE::GameObject>& object) { return Alive(object) && object->get_activeSelf(); }
    static bool Shown(const Ref<game::UILabel>& label) { return Alive(label) && label->get_gameObject()->get_activeSelf(); }

    objrt::Handle<game::GameMetaManager> m_Manager;
    // One entry for every controller made, held until TearDown because animators are used across
    // many frames.
    std::vector<objrt::Handle<VE::RuntimeAnimatorController>> m_Controllers;
    bool m_LogWasOn = false;
};
}
