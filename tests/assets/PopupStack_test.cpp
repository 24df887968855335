// The layer and popup stack: layer prefabs from the built-in resources placed on
// render layers and camera depths of their own, the counters of the stack, placed
// layers by name, the queries, and the tutorial's arrows and layers.
#include "api/Camera.h"
#include "api/Resources.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/hud/AnimationScale.h"
#include "api/services/Application.h"
#include "game/content/AssetService.h"
#include "game/content/SqlText.h"
#include "game/online/GameStatus.h"
#include "game/plugins/SmallComponents.h"
#include "game/tutorial/BlackTutorialLayerHandler.h"
#include "game/tutorial/GuideTellingHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialBoxHandler.h"
#include "game/ui/BlockingHandler.h"
#include "game/ui/Blur.h"
#include "game/ui/FadePopup.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/home/StaminaBarLayerHandler.h"
#include "game/ui/WidgetEffects.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITexture.h"
#include "api/services/Time.h"
#include "game/ui/GemTooltipHandler.h"
#include "game/ui/GeneralPopups.h"
#include "game/ui/PopupService.h"
#include "game/ui/RefillToolTipHandler.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/ui/UIButtonAction.h"
#include "game/ui/UIEquipTooltipHandler.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITweener.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/screens/units/UnitThumbnailPopupHandler.h"
#include "game/widgets/UITexture.h"
#include "game/tween/HashTween.h"
#include "game/widgets/WidgetMath.h"
#include "runtime/scripting/RiziScript.h"
#include "game/widgets/WidgetTestSupport.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/SerializedFile.h"
#include "tests/assets/GameAssetsTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include "tests/support/Regex.h"
#include <set>
#include <sstream>

namespace
{
using game::MorvaLayer;
using game::PopupService;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// Gives every test a resource manager of its own, which Prefab fills and the popup service reads.
// The service starts with the counters {10, 2, 91}: the next ordinary popup gets render layer 11
// and camera depth 3, while one shown above everything also takes layer 11 but draws at depth 92.
class PopupStackTest : public widgets_test::WidgetFixture
{
protected:
    void SetUp() override
    {
        // The bindings go in before the base fixture sets itself up, the same order that
        // AssetsFixture keeps.
        InstallAssetLoadingBindings();
        widgets_test::WidgetFixture::SetUp();
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The service's prefab lookups go through the manager in this slot, so what Prefab puts
        // into its container is what CreateUiLayer can find.
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is destroyed, so no lookup can reach a destroyed
        // manager through it. Both happen before the base fixture takes the rest down.
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyObjectNow(m_Resources);
        widgets_test::WidgetFixture::TearDown();
    }
    static Ref<String> S(const std::string& text) { return String::NewUtf8(text); }
    // The game bundle's localized texts (the popups' default captions are texts of it).
    static void UseBundleTexts()
    {
        std::string data = objrt::ToUtf8(VE::Application::get_persistentDataPath());
        // The folder may not exist yet, and a copy from an earlier test may already lie in it;
        // without the overwrite option copy_file would report an error for the existing file.
        std::filesystem::create_directories(data);
        std::filesystem::copy_file(std::string(VANTA_GAME_BUNDLE_BUILD) + "/Data/Raw/SqlText/localized.sq",
                                   data + "/localized.sq", std::filesystem::copy_options::overwrite_existing);
        // The database is named by its file name alone, so the copy into the persistent data
        // folder has to come first.
        game::SqlText::ConfigureDb(S("localized.sq"));
    }

    // A layer prefab in "UiLayers": a root with a camera child carrying the event
    // camera (unless asked otherwise) and a widget child.
    Ref<VE::GameObject> Prefab(const std::string& name, bool camera = true, bool eventCamera = true,
                               const char* folder = "uilayers/")
    {
        // The root is built as an ordinary object and then entered in the resource table, so
        // callers may go on adding components and children to the returned object: the table
        // points at that same object.
        Ref<VE::GameObject> root = Make(name.c_str());
        if (camera)
        {
            Ref<VE::GameObject> cameraObject = Make("Camera", root);
            cameraObject->AddComponent<VE::Camera>();
            if (eventCamera)
            {
                Ref<game::UICamera> events = cameraObject->AddComponent<game::UICamera>();
                // A recognisable value on the prefab's own event camera. PlacementOf reads it back
                // from the placed layer, which shows whether the settings survived when the
                // service renewed the event camera.
                events->touchDragThreshold = 17.5f;
            }
        }
        Make("Widget", root);
        // The root stays inactive, so components that a test adds afterwards land on an inactive
        // object. A layer made from it by CreateUiLayer is expected to be active.
        root->SetActive(false);
        std::string key = folder + name;
        // Table keys are lower case: "UiLayers/HeaderLayer" is found under "uilayers/headerlayer".
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values.
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        m_Resources->m_Container.emplace(key, PPtr<Object>(Object::FindByInstanceID(root->GetInstanceID())));
        return root;
    }
    // The service looks for its fade overlay as soon as it wakes, so a test that wants that
    // overlay must enter the FadePopup prefab before it first calls this.
    Ref<PopupService> Popups() { return UlviBase::Service::Get<PopupService>(); }
    static std::vector<int32_t> Counters(const Ref<PopupService>& popups)
    {
        // The order is render layer, ordinary camera depth, depth above everything. {12, 4, 92}
        // therefore means two popups are counted, one of them above everything.
        return {popups->m_currentLayer, popups->m_currentDepth, popups->m_currentAboveEverythingDepth};
    }
    // What the service decides about a layer, read from its root, its camera and its event camera.
    // The masks are bit sets with one bit per render layer, so layer 11 is 1 << 11, or 2048.
    struct Placement
    {
        int32_t layer;
        float depth;
        VE::CameraClearFlags clear;
        int32_t cullingMask;
        int32_t eventMask;
        float dragThreshold;
    };
    static Placement PlacementOf(const Ref<VE::GameObject>& layer)
    {
        // The layer must have a camera, because it is read without a check. The event camera may
        // be absent and then counts as mask 0 and threshold 0.
        Ref<VE::Camera> camera = layer->GetComponentInChildren<VE::Camera>();
        Ref<game::UICamera> events = layer->GetComponentInChildren<game::UICamera>();
        return {layer->get_layer(),
                camera->get_depth(),
                camera->get_clearFlags(),
                camera->get_cullingMask(),
                events ? events->eventReceiverMask : 0,
                events ? events->touchDragThreshold : 0.0f};
    }

    // Messages whose first line is the text (errors carry their stack below it).
    static int Logged(const vanta::test::LogCapture& log, const std::string& text)
    {
        int n = 0;
        // With no line break, find returns npos and substr keeps the whole message. The first line
        // must equal the text completely, so a longer message that merely contains it is not
        // counted.
        for (const auto& message : log.Messages())
            n += message.text.substr(0, message.text.find('\n')) == text;
        return n;
    }

    // Owned by the fixture as a plain engine object: made in SetUp and destroyed by hand in
    // TearDown.
    ResourceManager* m_Resources = nullptr;
};

TEST_F(PopupStackTest, TheWorkedExampleMovesTheCountersTogetherAndClearsTheShowingFlag)
{
    Prefab("A");
    Prefab("B");
    Ref<PopupService> popups = Popups();
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91}));
    // Raised by hand, so the test can see when closing lowers it: it is still up with one popup
    // left and down once the stack is empty.
    game::GameStatus::set_ShowingPopup(true);
    // With false the popup is an ordinary one. Layer goes from 10 to 11 and depth from 2 to 3, and
    // the popup gets the new values.
    Ref<VE::GameObject> a = popups->CreateUiLayer(S("A"), false);
    ASSERT_TRUE(a);
    Placement placed = PlacementOf(a);
    EXPECT_EQ(placed.layer, 11);
    EXPECT_EQ(placed.depth, 3.0f);
    EXPECT_EQ(placed.clear, VE::CameraClearFlags::Depth);
    // A single bit: the camera draws this popup's render layer and no other, and the event camera
    // takes input from the same one. Two open popups therefore neither draw nor click into each
    // other.
    EXPECT_EQ(placed.cullingMask, 1 << 11);
    EXPECT_EQ(placed.eventMask, 1 << 11);
    EXPECT_EQ(placed.dragThreshold, 17.5f) << "the renewed event camera keeps the prefab's settings";
    EXPECT_TRUE(a->get_activeSelf());
    // The render layer must reach the children too; a widget left on another layer would be
    // outside the camera's one-bit mask and not be drawn.
    EXPECT_EQ(a->get_transform()->Find(S("Widget"))->get_gameObject()->get_layer(), 11);

    // With true the camera is placed at the third counter, 91 + 1 = 92. The popup still uses up a
    // render layer and an ordinary depth, so all three counters move, giving {12, 4, 92}.
    Ref<VE::GameObject> b = popups->CreateUiLayer(S("B"), true);
    ASSERT_TRUE(b);
    EXPECT_EQ(PlacementOf(b).layer, 12);
    EXPECT_EQ(PlacementOf(b).depth, 92.0f);
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{12, 4, 92}));
    // A widget inside the top popup counts as top-most, not just the popup's root.
    EXPECT_TRUE(popups->IsTopMost(b->get_transform()->Find(S("Widget"))->get_gameObject()));
    EXPECT_FALSE(popups->IsTopMost(a));

    // The top popup was above everything, so closing it gives back one step of each counter: 12 to
    // 11, 4 to 3 and 92 to 91.
    popups->CloseTopestPopup(false);
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{11, 3, 91}));
    EXPECT_TRUE(game::GameStatus::get_ShowingPopup());
    popups->CloseTopestAnimatedPopup(true, false);
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91}));
    EXPECT_FALSE(game::GameStatus::get_ShowingPopup());
    EXPECT_FALSE(popups->HasPopup());
    // The closed layers go at the end of a frame. The references stay non-null after that, so
    // op_Implicit is needed to ask whether the engine object behind them still lives.
    Frames(1);
    EXPECT_FALSE(VE::Object::op_Implicit(a));
    EXPECT_FALSE(VE::Object::op_Implicit(b));
}

// Placed layers are kept by name in m_layerMap and not on the popup stack. Their render layer
// comes from the caller, and the counters stay where they are.
TEST_F(PopupStackTest, APlacedLayerTakesItsNamedLayerAndReplacesOneOfTheSameName)
{
    Prefab("HeaderLayer");
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> first = popups->CreateUiLayer(S("HeaderLayer"), MorvaLayer::Popup6, false);
    ASSERT_TRUE(first);
    Placement placed = PlacementOf(first);
    EXPECT_EQ(placed.layer, 16);
    // Depth 8 on render layer 16 keeps the same distance of 8 that the first stacked popup has
    // with depth 3 on layer 11.
    EXPECT_EQ(placed.depth, 8.0f);
    // A placed layer clears nothing, while a stacked popup clears the depth buffer.
    EXPECT_EQ(placed.clear, VE::CameraClearFlags::Nothing);
    EXPECT_EQ(placed.cullingMask, 1 << 16);
    EXPECT_EQ(placed.eventMask, 1 << 16);
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91}));
    Ref<VE::GameObject> second = popups->CreateUiLayer(S("HeaderLayer"), MorvaLayer::Popup6, true);
    // Above everything, a placed layer takes the counter's present value of 91 and does not
    // advance it. A stacked popup would get 92.
    EXPECT_EQ(PlacementOf(second).depth, 91.0f);
    // The second layer took over the name, so the map still has one entry, and the first layer is
    // destroyed with the next frame.
    EXPECT_EQ(popups->m_layerMap->get_Count(), 1);
    Frames(1);
    EXPECT_FALSE(VE::Object::op_Implicit(first));
    EXPECT_TRUE(popups->IsExist(S("HeaderLayer")));
    popups->SetLayerVisible(S("HeaderLayer"), false);
    EXPECT_FALSE(second->get_activeSelf());
    popups->CloseLayer(S("HeaderLayer"));
    // The second close finds no entry under the name and must pass without effect.
    popups->CloseLayer(S("HeaderLayer"));
    EXPECT_EQ(popups->m_layerMap->get_Count(), 0);
    EXPECT_FALSE(popups->IsExist(S("HeaderLayer")));
}

TEST_F(PopupStackTest, PopupsPastTheLastRenderLayerAndBrokenPrefabsAreRefusedWithNothingChanged)
{
    Prefab("Deep");
    // This prefab has a camera but no event camera, which both ways of creating a layer must
    // refuse.
    Prefab("NoEvents", true, false);
    Ref<PopupService> popups = Popups();
    vanta::test::LogCapture log;
    EXPECT_FALSE(popups->CreateUiLayer(S("Missing"), false));
    EXPECT_FALSE(popups->CreateUiLayer(S("NoEvents"), true));
    EXPECT_FALSE(popups->CreateUiLayer(S("NoEvents"), MorvaLayer::Scene, false));
    // A refusal must happen before anything is counted or stored. Otherwise the counters, the
    // stack and the map would describe a layer that was never opened.
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91}));
    EXPECT_FALSE(popups->HasPopup());
    EXPECT_EQ(popups->m_layerMap->get_Count(), 0);
    EXPECT_EQ(Logged(log, "The layer prefab UiLayers/Missing does not exist."), 1);
    // One message for each of the two calls, the stacked one and the placed one.
    EXPECT_EQ(Logged(log, "The layer NoEvents has a camera without an event camera."), 2);

    // Render layers run up to 31, the highest bit of a 32-bit mask. From 11 to 31 that makes 21
    // popups, and the ordinary depth rises from 2 to 2 + 21 = 23.
    for (int layer = 11; layer <= 31; ++layer)
        ASSERT_TRUE(popups->CreateUiLayer(S("Deep"), false)) << layer;
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{31, 23, 91}));
    // A popup above everything needs a render layer of its own as well, so it is refused just like
    // an ordinary one, and no counter moves.
    EXPECT_FALSE(popups->CreateUiLayer(S("Deep"), true));
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{31, 23, 91}));
    EXPECT_EQ(popups->m_popupStack->get_Count(), 21);
    EXPECT_EQ(Logged(log, "No render layer is left for the popup Deep: 21 popups are open."), 1);
    // Closing all 21 at once must bring the counters back to their starting values, not just empty
    // the stack.
    popups->CloseAllPopups();
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91}));
}

TEST_F(PopupStackTest, InstancesAreFoundByTheirCloneNamesAndDestroyedEntriesAreSkipped)
{
    Prefab("UIUnitDetail");
    Prefab("Other");
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> detail = popups->CreateUiLayer(S("UIUnitDetail"), false);
    // A created instance carries "(Clone)" after the prefab's name. IsExist is asked with the
    // plain name, so the service has to allow for the suffix.
    EXPECT_EQ(objrt::ToUtf8(detail->get_name()), "UIUnitDetail(Clone)");
    Ref<VE::GameObject> other = popups->CreateUiLayer(S("Other"), true);
    EXPECT_TRUE(popups->IsExist(S("UIUnitDetail")));
    EXPECT_FALSE(popups->IsExist(S("Nothing")));
    // Destroyed behind the service's back, so its entry is still on the stack and the next close
    // meets a dead object on top.
    VE::Object::DestroyImmediate(other);
    // The destroyed top changes no counter.
    popups->CloseTopestPopup(false);
    // The dead entry left the stack, but its layer and depths were not given back: still {12, 4,
    // 92}. The popup below it was not closed in its place.
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{12, 4, 92}));
    EXPECT_TRUE(popups->IsExist(S("UIUnitDetail")));
    popups->CloseTopestPopup(false);
    Frames(1);
    EXPECT_FALSE(popups->IsExist(S("UIUnitDetail")));
    // The remaining popup was an ordinary one, so it gives back a layer and an ordinary depth. The
    // 92 left by the destroyed popup stays.
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{11, 3, 92}));
    popups->CloseTopestPopup(false); // empty: nothing
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{11, 3, 92}));
}

TEST_F(PopupStackTest, TheTopPopupsCameraBlursAndCopiesKeepPublicFields)
{
    Prefab("Blurred");
    Ref<PopupService> popups = Popups();
    popups->ApplyBlurEffect(); // no popup: nothing
    Ref<VE::GameObject> layer = popups->CreateUiLayer(S("Blurred"), false);
    popups->ApplyBlurEffect();
    // The prefab has no Blur, so a component found here was put there by ApplyBlurEffect.
    Ref<game::Blur> blur = layer->GetComponentInChildren<game::Blur>();
    ASSERT_TRUE(blur);
    EXPECT_TRUE(blur->get_enabled());
    EXPECT_EQ(blur->downsample, 1);
    EXPECT_EQ(blur->blurSize, 2.0f);
    EXPECT_EQ(blur->blurIterations, 1);
    // Taking the blur away switches the component off and does not destroy it; the reference is
    // still good afterwards.
    popups->removeBlurEffect();
    EXPECT_FALSE(blur->get_enabled());
    // Changing the depth must not lose the event camera's settings, so the threshold set by Prefab
    // is read once more.
    popups->SetCameraDepth(layer, 50);
    EXPECT_EQ(PlacementOf(layer).depth, 50.0f);
    EXPECT_EQ(PlacementOf(layer).dragThreshold, 17.5f);
}

TEST_F(PopupStackTest, TutorialArrowsSitAboveEverythingAndGoWithTheirBox)
{
    // The handler is added after the prefab was entered in the table; that works because the table
    // refers to this very object.
    Prefab("TutorialArrowLayer")->AddComponent<game::TutorialArrowLayerHandler>();
    Prefab("TutorialArrowBoxLayer");
    Prefab("Top");
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> target = Make("Target");
    Ref<VE::GameObject> first = popups->ShowTutorialArrowLayer(target, game::ArrowDirection::TOP_RIGHT, true);
    ASSERT_TRUE(first);
    Ref<game::TutorialArrowLayerHandler> pointing = first->GetComponent<game::TutorialArrowLayerHandler>();
    EXPECT_EQ(pointing->m_target.Get(), target.Get());
    EXPECT_EQ(pointing->m_direction, game::ArrowDirection::TOP_RIGHT);
    // The arrow goes to the tutorial's render layer 22, one step above the present top depth: 91 +
    // 1 = 92. An arrow reads the counter but does not advance it.
    EXPECT_EQ(PlacementOf(first).layer, 22);
    EXPECT_EQ(PlacementOf(first).depth, 92.0f);
    EXPECT_EQ(PlacementOf(first).clear, VE::CameraClearFlags::Nothing);
    // This popup moves the counter above everything from 91 to 92, so the next arrow, made
    // afterwards, lands on 93.
    popups->CreateUiLayer(S("Top"), true);
    Ref<VE::GameObject> second = popups->CreateTutorialArrow(MorvaLayer::TutorialUI);
    EXPECT_EQ(PlacementOf(second).depth, 93.0f);
    Ref<VE::GameObject> box = popups->CreateTutorialUILayer(S("TutorialArrowBoxLayer"), MorvaLayer::Tutorial);
    EXPECT_EQ(PlacementOf(box).layer, 21);
    EXPECT_EQ(PlacementOf(box).depth, 93.0f);
    // Two arrows and a box are open besides the popup, yet the counters show the popup alone.
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{11, 3, 92}));
    popups->HideAllTutorialArrow();
    EXPECT_FALSE(first->get_activeSelf());
    popups->ShowAllTutorialArrow();
    EXPECT_TRUE(second->get_activeSelf());
    // The list of arrows now holds a destroyed one, which the following call has to step over
    // while it destroys the other.
    VE::Object::DestroyImmediate(first);
    // With true the box layer goes together with the arrows, and its name must leave the map too.
    popups->DestroyTutorialArrowLayer(true);
    Frames(1);
    EXPECT_FALSE(VE::Object::op_Implicit(second));
    EXPECT_FALSE(VE::Object::op_Implicit(box));
    EXPECT_EQ(popups->get_GetTutorialArrowList()->get_Count(), 0);
    EXPECT_FALSE(popups->m_layerMap->ContainsKey(S("TutorialArrowBoxLayer")));
}

TEST_F(PopupStackTest, TheInstructionBoxIsReusedUnlessANewOneIsAskedFor)
{
    Prefab("TutorialArrowBoxLayer")->AddComponent<game::TutorialBoxHandler>();
    Prefab("StoryTellingLayer")->AddComponent<game::StoryTellingHandler>();
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> box = popups->ShowTutorialInstructionBox(S("first"), false);
    ASSERT_TRUE(box);
    // With false the living box is kept, so both calls return the same object, but the text key
    // must change from "first" to "second".
    EXPECT_EQ(popups->ShowTutorialInstructionBox(S("second"), false).Get(), box.Get());
    EXPECT_EQ(objrt::ToUtf8(box->GetComponent<game::TutorialBoxHandler>()->m_enumKey), "second");
    // With true a new box is made under the same layer name, which replaces the old one in the
    // map.
    Ref<VE::GameObject> fresh = popups->ShowTutorialInstructionBox(S("third"), true);
    EXPECT_NE(fresh.Get(), box.Get());
    Frames(1);
    EXPECT_FALSE(VE::Object::op_Implicit(box)) << "the new box replaced the old one";
    EXPECT_EQ(PlacementOf(fresh).layer, 21);

    Ref<VE::GameObject> story = popups->ShowStoryTellingLayer(S("title"), S("text"), true);
    ASSERT_TRUE(story);
    EXPECT_EQ(PlacementOf(story).layer, 22);
    EXPECT_EQ(objrt::ToUtf8(story->GetComponent<game::StoryTellingHandler>()->m_contentKey), "text");
    popups->DestroyStoryTellingLayer();
    // The name is gone from the map as soon as the layer is closed, without waiting for a frame.
    EXPECT_FALSE(popups->m_layerMap->ContainsKey(S("StoryTellingLayer")));
    EXPECT_FALSE(popups->ShowTutorialBlackLayer()) << "no such prefab";
}

TEST_F(PopupStackTest, TooltipsFollowTheirThreePatterns)
{
    // Tooltips come from the "persistent/" folder and have no camera of their own here, so these
    // prefabs are made without one.
    for (const char* name : {"TooltipPopup", "SkillTooltipPopup"})
        Prefab(name, false, false, "persistent/")->AddComponent<game::TooltipPopupHandler>();
    Prefab("UIEquipTooltip", false, false, "persistent/")->AddComponent<game::UIEquipTooltipHandler>();
    Prefab("GemTooltip", false, false, "persistent/")->AddComponent<game::GemTooltipHandler>();
    Prefab("RefillTooltip", false, false, "persistent/")->AddComponent<game::RefillToolTipHandler>();
    Ref<PopupService> popups = Popups();

    // The item tooltip serves the skill tooltip's requests while alive.
    Ref<game::TooltipPopupHandler> item = popups->get_TooltipPopup();
    ASSERT_TRUE(item);
    EXPECT_EQ(objrt::ToUtf8(item->get_gameObject()->get_name()), "TooltipPopup(Clone)");
    // The skill tooltip has its own prefab in the table, yet the living item tooltip is handed out
    // for it.
    EXPECT_EQ(popups->get_SkillTooltipPopup().Get(), item.Get());
    EXPECT_EQ(popups->get_TooltipPopup().Get(), item.Get());
    EXPECT_EQ(popups->get_TooltipObject().Get(), item->get_gameObject().Get());

    // Object only first: the object-first accessor then has no handler to give.
    Ref<VE::GameObject> equip = popups->get_UIEquipTooltipObject();
    ASSERT_TRUE(equip);
    // The object already exists, so this accessor gives the handler reference it has, which is
    // still null because the object was asked for first.
    EXPECT_FALSE(popups->get_UIEquipTooltipPopup());
    EXPECT_EQ(popups->get_UIEquipTooltipObject().Get(), equip.Get());
    // The other order works for both: asking for the handler first creates the object and fills
    // both references.
    Ref<game::GemTooltipHandler> gem = popups->get_GemTooltipPopup();
    ASSERT_TRUE(gem);
    EXPECT_EQ(popups->get_GemToolTtipObject().Get(), gem->get_gameObject().Get());

    // Destroying the item tooltip drops its handler and both references; the object stays.
    Ref<VE::GameObject> itemObject = item->get_gameObject();
    popups->DestroyTooltipPopup();
    Frames(1);
    // A frame has passed, so an object marked for destruction would be gone by now.
    EXPECT_TRUE(VE::Object::op_Implicit(itemObject));
    // With the item tooltip's handler gone, the skill tooltip is now made from its own prefab, as
    // the clone's name shows.
    Ref<game::TooltipPopupHandler> skill = popups->get_SkillTooltipPopup();
    ASSERT_TRUE(skill);
    EXPECT_EQ(objrt::ToUtf8(skill->get_gameObject()->get_name()), "SkillTooltipPopup(Clone)");

    // Handler first: a destroyed object is made again.
    Ref<game::RefillToolTipHandler> refill = popups->get_RefillTooltipPopup();
    ASSERT_TRUE(refill);
    // The handler is destroyed along with its object. The service must notice that its stored
    // reference points at something dead and build a new tooltip.
    VE::Object::DestroyImmediate(refill->get_gameObject());
    Ref<game::RefillToolTipHandler> again = popups->get_RefillTooltipPopup();
    ASSERT_TRUE(again);
    EXPECT_NE(again.Get(), refill.Get());
    popups->DestroyRefillTooltipPopup();
    EXPECT_FALSE(popups->m_refillTooltipObject);

    Prefab("UIDebugInfo", false, false, "persistent/");
    popups->ShowDebugInfo();
    Ref<VE::GameObject> info = popups->m_debugInfo;
    ASSERT_TRUE(info);
    // A second request while the display is alive must not create another one.
    popups->ShowDebugInfo();
    EXPECT_EQ(popups->m_debugInfo.Get(), info.Get());
    popups->DestroyDebugInfo();
    Frames(1);
    EXPECT_FALSE(VE::Object::op_Implicit(info));
    vanta::test::LogCapture log;
    // No FrameRate prefab was entered, so the request leaves the field null and logs once.
    popups->ShowFrameRate();
    EXPECT_FALSE(popups->m_framerateObject);
    EXPECT_EQ(Logged(log, "The prefab Persistent/FrameRate does not exist."), 1);
}

TEST_F(PopupStackTest, TheOverlaysAreMadeOnceAndAgainWhenDestroyed)
{
    // The fade overlay exists from the service's first frame.
    Prefab("FadePopup", false, false, "persistent/")->AddComponent<game::FadePopup>();
    Prefab("Fade", false, false, "persistent/");
    Ref<VE::GameObject> blocking = Prefab("Blocking", false, false, "persistent/");
    Ref<game::BlockingHandler> handler = blocking->AddComponent<game::BlockingHandler>();
    handler->m_blockingLabel = Make("Label", blocking)->AddComponent<game::UILabel>();
    Ref<VE::GameObject> polling = Prefab("Polling", false, false, "persistent/");
    Make("Text", Make("Panel", polling))->AddComponent<game::UILabel>();
    Ref<PopupService> popups = Popups();
    // Read from the field and not through the accessor, because the accessor would create the
    // overlay if the service had not made it on waking.
    Ref<game::FadePopup> fade = popups->m_fadePopup;
    ASSERT_TRUE(fade);
    EXPECT_EQ(popups->get_FadePopup().Get(), fade.Get());
    Ref<VE::GameObject> loading = popups->get_Fade();
    ASSERT_TRUE(loading);
    EXPECT_EQ(popups->get_Fade().Get(), loading.Get());
    // The service still holds its reference to the destroyed object, so the next request must test
    // whether the object lives, not just whether the reference is set.
    VE::Object::DestroyImmediate(loading);
    Ref<VE::GameObject> again = popups->get_Fade();
    EXPECT_TRUE(VE::Object::op_Implicit(again));

    // The blocking overlay comes inactive from its prefab; callers switch it on.
    EXPECT_FALSE(popups->get_IsBlocking());
    // Setting the text creates the overlay when there is none but leaves it inactive, so
    // get_IsBlocking stays false until a caller activates it.
    popups->SetBlockingText(S("Saving"));
    Ref<VE::GameObject> shown = popups->m_blockingObject;
    ASSERT_TRUE(shown);
    EXPECT_EQ(objrt::ToUtf8(shown->GetComponent<game::BlockingHandler>()->m_blockingLabel->get_text()), "Saving");
    EXPECT_FALSE(popups->get_IsBlocking());
    popups->get_Blocking()->SetActive(true);
    EXPECT_TRUE(popups->get_IsBlocking());
    EXPECT_EQ(popups->get_Blocking().Get(), shown.Get());
    VE::Object::DestroyImmediate(shown);
    // A destroyed overlay counts as not blocking, although the field still refers to it.
    EXPECT_FALSE(popups->get_IsBlocking());

    // Two shows and a hide: hidden, still counted; the count stops at 0.
    EXPECT_FALSE(popups->get_Polling());
    popups->ShowPolling();
    Ref<VE::GameObject> connecting = popups->get_Polling();
    ASSERT_TRUE(connecting);
    // The search takes inactive children as well, and index 0 is the one label of this prefab.
    EXPECT_EQ(objrt::ToUtf8((*connecting->GetComponentsInChildren<game::UILabel>(true))[0]->get_text()),
              "CONNECTING TO SERVER...");
    EXPECT_TRUE(connecting->get_activeSelf());
    popups->ShowPolling();
    // The count goes from 2 to 1 while the object is already hidden, so get_IsPolling, which
    // follows the count, still says true.
    popups->HidePolling();
    EXPECT_FALSE(connecting->get_activeSelf());
    EXPECT_TRUE(popups->get_IsPolling());
    popups->HidePolling();
    EXPECT_FALSE(popups->get_IsPolling());
    popups->HidePolling();
    EXPECT_EQ(popups->m_showPollingCount, 0);
    // The extra hide did not push the count to -1, so a single show brings it to 1 and the overlay
    // is visible again.
    popups->ShowPolling();
    EXPECT_TRUE(connecting->get_activeSelf());
    EXPECT_EQ(popups->get_Polling().Get(), connecting.Get());
}

TEST_F(PopupStackTest, AMissingOverlayIsReportedOnRequestAndTriedAgain)
{
    vanta::test::LogCapture log;
    Ref<PopupService> popups = Popups();
    EXPECT_FALSE(popups->m_fadePopup);
    EXPECT_EQ(log.Messages().size(), 0u) << "a bundle without the fade wakes quietly";
    EXPECT_FALSE(popups->get_Blocking());
    popups->SetBlockingText(S("x"));
    // Both get_Blocking and SetBlockingText tried to make the overlay, so the message appears
    // twice: a failure is not remembered.
    EXPECT_EQ(Logged(log, "The prefab Persistent/Blocking does not exist."), 2);
    popups->ShowPolling();
    EXPECT_TRUE(popups->get_IsPolling()) << "counted without an overlay";
    EXPECT_FALSE(popups->get_FadePopup());
    EXPECT_EQ(Logged(log, "The prefab Persistent/FadePopup does not exist."), 1);
    // Entered after two failed requests and found by the next one. This prefab has no
    // BlockingHandler, so SetBlockingText must manage without a label to write to.
    Prefab("Blocking", false, false, "persistent/");
    popups->SetBlockingText(S("no handler"));
    EXPECT_TRUE(popups->get_Blocking());
}

// The information popup as the error popup shows it: title, message, an OK button.
struct InfoPopup
{
    Ref<VE::GameObject> root;
    Ref<game::GeneralInfoPopupHandler> handler;
};

// Follows the error popup along three ways: a click on its button, a press through the service,
// and a popup of the same prefab opened without any action.
TEST_F(PopupStackTest, TheErrorPopupIsAStackedInformationPopupWhoseButtonClosesItThenRunsTheAction)
{
    Ref<VE::GameObject> prefab = Prefab("General_InfoPopup");
    Ref<game::GeneralInfoPopupHandler> handler = prefab->AddComponent<game::GeneralInfoPopupHandler>();
    handler->m_labelTitle = Make("Title", prefab)->AddComponent<game::UILabel>();
    handler->m_labelMessage = Make("Message", prefab)->AddComponent<game::UILabel>();
    Ref<VE::GameObject> button = Make("OkButton", prefab);
    handler->m_okButton = button;
    handler->m_okBtnLabel = Make("Label", button)->AddComponent<game::UILabel>();
    handler->m_okBtnLabel->set_text(S("OK"));
    Ref<game::UIButtonAction> action = button->AddComponent<game::UIButtonAction>();
    // Target and function name together decide what a click does. In the created popup the target
    // is the popup's own root, so the click reaches the live handler and not the prefab's.
    action->m_target = prefab;
    action->m_functionName = S("OnOkClicked");
    Ref<PopupService> popups = Popups();
    // Without the texts the caption could not be checked: the button must read "OK" although the
    // call names BUTTON_RETRY.
    UseBundleTexts();
    vanta::test::LogCapture log;
    int pressed = 0;
    int* counter = &pressed;
    // The last argument puts the popup above everything: render layer 11 comes from the ordinary
    // counter, and depth 92 from the one that started at 91.
    Ref<VE::GameObject> shown = popups->ShowErrorPopup(
        S("Connection"), S("Try again"), game::GameErrorType::OtherErrors, S("BUTTON_RETRY"),
        objrt::NewDelegate<UlviAction>([counter](Ref<objrt::Array<Ref<System::Object>>>) { ++*counter; }), true);
    ASSERT_TRUE(shown);
    EXPECT_EQ(Logged(log, "Error popup: Connection / Try again"), 1);
    EXPECT_EQ(PlacementOf(shown).layer, 11);
    EXPECT_EQ(PlacementOf(shown).depth, 92.0f);
    EXPECT_TRUE(popups->IsTopMost(shown));
    EXPECT_TRUE(popups->get_IsErrorShown());
    Ref<game::GeneralInfoPopupHandler> live = shown->GetComponent<game::GeneralInfoPopupHandler>();
    EXPECT_EQ(objrt::ToUtf8(live->m_labelTitle->get_text()), "Connection");
    EXPECT_EQ(objrt::ToUtf8(live->m_labelMessage->get_text()), "Try again");
    EXPECT_EQ(objrt::ToUtf8(live->m_okBtnLabel->get_text()), "OK") << "the button name is not shown";
    EXPECT_EQ(live->get_GetOkButton()->get_name()->View(), u"OkButton");

    // The button's click reaches the handler by name: closed first, then the action.
    bool closedFirst = false;
    bool* seen = &closedFirst;
    Ref<PopupService> service = popups;
    // Replaces the action that the service gave the handler, so the click runs this one instead.
    // It notes whether the stack was already empty at that moment, which proves that the popup is
    // closed before its action runs.
    live->m_okAction = objrt::NewDelegate<UlviAction>(
        [counter, seen, service](Ref<objrt::Array<Ref<System::Object>>>)
        {
            *seen = !service->HasPopup();
            ++*counter;
        });
    // Sent by name, as the input system delivers a click, so the whole path from UIButtonAction to
    // OnOkClicked is run.
    live->get_GetOkButton()->SendMessage(S("OnClick"));
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(closedFirst);
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91}));
    Frames(1);
    EXPECT_FALSE(VE::Object::op_Implicit(shown));

    // Pressed through the service, the popup's own action clears what the service kept.
    popups->ShowErrorPopup(
        S("T"), S("M"), game::GameErrorType::OtherErrors, nullptr,
        objrt::NewDelegate<UlviAction>([counter](Ref<objrt::Array<Ref<System::Object>>>) { ++*counter; }), false);
    // With false the error popup is an ordinary one and leaves the third counter at 91.
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{11, 3, 91}));
    // Presses the button without a click. The action given to ShowErrorPopup runs, so the count
    // goes from 1 to 2, and the service forgets the error.
    popups->PressErrorButton();
    EXPECT_EQ(pressed, 2);
    EXPECT_FALSE(popups->get_IsErrorShown());
    EXPECT_FALSE(popups->HasPopup());

    // Without an action the popup closes with its animation.
    Ref<VE::GameObject> plain = popups->CreateUiLayer(S("General_InfoPopup"), false);
    plain->GetComponent<game::GeneralInfoPopupHandler>()->OnOkClicked();
    EXPECT_FALSE(popups->HasPopup());
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91})) << "nothing to animate: closed at once";
}

// An error popup shown without an action, and the general popup's title.
class PlainErrorPopupTest : public PopupStackTest
{
};

TEST_F(PlainErrorPopupTest, WithoutAnActionTheButtonGetsNoneAndTheTitleIsUpperCasedWhole)
{
    Ref<VE::GameObject> prefab = Prefab("General_InfoPopup");
    // None of the handler's labels or buttons are set, so showing the popup must cope with all of
    // them being null.
    prefab->AddComponent<game::GeneralInfoPopupHandler>();
    Ref<PopupService> popups = Popups();
    // The button closes the popup with its animation: no action stands between.
    Ref<VE::GameObject> shown =
        popups->ShowErrorPopup(S("T"), S("M"), game::GameErrorType::OtherErrors, nullptr, nullptr, false);
    ASSERT_TRUE(shown);
    Ref<game::GeneralInfoPopupHandler> live = shown->GetComponent<game::GeneralInfoPopupHandler>();
    EXPECT_FALSE(live->m_okAction);
    // The service counts the error as shown even though it has no action to keep.
    EXPECT_TRUE(popups->get_IsErrorShown());
    popups->PressErrorButton();
    // Closing with the animation may take more than the call itself, so frames pass before the
    // stack is checked.
    Frames(2);
    EXPECT_FALSE(popups->HasPopup());
    EXPECT_FALSE(popups->get_IsErrorShown());
    // With an action the button runs it.
    shown = popups->ShowErrorPopup(S("T"), S("M"), game::GameErrorType::OtherErrors, nullptr,
                                   objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>>) {}), false);
    // The same prefab with an action given: now the handler holds one, and pressing the button
    // clears the shown error without waiting for a frame.
    EXPECT_TRUE(shown->GetComponent<game::GeneralInfoPopupHandler>()->m_okAction);
    popups->PressErrorButton();
    EXPECT_FALSE(popups->get_IsErrorShown());

    Ref<VE::GameObject> general = Make("General", prefab);
    Ref<game::GeneralPopupHandler> handler = general->AddComponent<game::GeneralPopupHandler>();
    // The title label is the one widget this handler gets; the others stay null.
    handler->m_labelTitle = Make("Title", general)->AddComponent<game::UILabel>();
    handler->Init(S("d\u00e9j\u00e0 vu \u00fcber"), S("m"), game::GameErrorType::OtherErrors, nullptr, nullptr, nullptr,
                  nullptr, false);
    EXPECT_EQ(objrt::ToUtf8(handler->m_labelTitle->get_text()), "D\u00c9J\u00c0 VU \u00dcBER");
}

TEST_F(PopupStackTest, EachOfTwoErrorPopupsRunsItsOwnAction)
{
    Prefab("General_InfoPopup")->AddComponent<game::GeneralInfoPopupHandler>();
    Ref<PopupService> popups = Popups();
    std::vector<std::string> ran;
    // The delegates keep a plain pointer to the local vector, which is valid because both popups
    // are closed before the test ends.
    std::vector<std::string>* record = &ran;
    auto action = [record](const char* name)
    {
        return objrt::NewDelegate<UlviAction>([record, name](Ref<objrt::Array<Ref<System::Object>>>)
                                              { record->push_back(name); });
    };
    Ref<VE::GameObject> first =
        popups->ShowErrorPopup(S("A"), S("a"), game::GameErrorType::OtherErrors, nullptr, action("first"), true);
    Ref<VE::GameObject> second =
        popups->ShowErrorPopup(S("B"), S("b"), game::GameErrorType::OtherErrors, nullptr, action("second"), true);
    // Both popups are above everything, so the second one gets 91 + 2 = 93.
    EXPECT_EQ(PlacementOf(second).depth, 93.0f);
    // The service presses the error shown last, so "second" runs first.
    popups->PressErrorButton();
    EXPECT_EQ(ran, (std::vector<std::string>{"second"}));
    EXPECT_FALSE(popups->get_IsErrorShown());
    // The service has already forgotten its error, but the first popup's handler still holds its
    // own action. If the service kept a single shared action, "first" would be lost here.
    first->GetComponent<game::GeneralInfoPopupHandler>()->OnOkClicked();
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "first"}));
    EXPECT_FALSE(popups->HasPopup());
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91}));
}

TEST_F(PopupStackTest, AnErrorPopupWithoutItsPrefabStillRunsItsActionWhenPressed)
{
    Ref<PopupService> popups = Popups();
    vanta::test::LogCapture log;
    int pressed = 0;
    int* counter = &pressed;
    // No popup can be made, so the call returns null and moves no counter. The service keeps the
    // action all the same, so whoever waits for the press is not left hanging.
    EXPECT_FALSE(popups->ShowErrorPopup(
        S("T"), S("M"), game::GameErrorType::OtherErrors, S("B"),
        objrt::NewDelegate<UlviAction>([counter](Ref<objrt::Array<Ref<System::Object>>>) { ++*counter; }), true));
    EXPECT_EQ(Logged(log, "The layer prefab UiLayers/General_InfoPopup does not exist."), 1);
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91}));
    EXPECT_TRUE(popups->get_IsErrorShown());
    popups->PressErrorButton();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(popups->get_IsErrorShown());
}

// One event and one message are watched at the same time: the event is raised in every case, while
// the message depends on the function name and on m_includeChildren.
TEST_F(PopupStackTest, AButtonActionRaisesItsEventAndSendsItsMessageToTheTargetAndItsChildren)
{
    struct Case
    {
        const char* name;
        const char* function;
        bool children;
        // How many of the three receivers get the message: the target alone gives 1, the target
        // with its children A and B gives 3.
        int sent;
    };
    const Case cases[] = {{"no method name", "", false, 0},
                          {"the target", "InitBlackPopup", false, 1},
                          {"the target and its children", "InitBlackPopup", true, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int raised = 0;
        int* counter = &raised;
        Ref<UlviAction> onClicked =
            objrt::NewDelegate<UlviAction>([counter](Ref<objrt::Array<Ref<System::Object>>>) { ++*counter; });
        game::UIButtonAction::add_OnButtonClicked(onClicked);
        Ref<VE::GameObject> target = Make("Target");
        Ref<game::BlackTutorialLayerHandler> receivers[3] = {
            target->AddComponent<game::BlackTutorialLayerHandler>(),
            Make("A", target)->AddComponent<game::BlackTutorialLayerHandler>(),
            Make("B", target)->AddComponent<game::BlackTutorialLayerHandler>()};
        Ref<game::UIButtonAction> action = Make("Button")->AddComponent<game::UIButtonAction>();
        action->m_target = target;
        action->m_functionName = S(c.function);
        action->m_includeChildren = c.children;
        // The button is set to react to the click, so a press by itself must raise nothing.
        action->OnPress(true);
        EXPECT_EQ(raised, 0) << "set to the click";
        action->OnClick();
        // The event belongs to the class and not to one button. Its delegate points at the counter
        // of this round of the loop, so it must be removed before the round ends.
        game::UIButtonAction::remove_OnButtonClicked(onClicked);
        EXPECT_EQ(raised, 1);
        int sent = 0;
        // Each receiver counts its own InitBlackPopup calls, so the sum shows how far the message
        // went.
        for (const auto& receiver : receivers)
            sent += receiver->m_inits;
        EXPECT_EQ(sent, c.sent);
    }
}

TEST_F(PopupStackTest, EveryArrowAndDialogueHandsItsArgumentsToItsHandler)
{
    Prefab("TutorialArrowLayer")->AddComponent<game::TutorialArrowLayerHandler>();
    Prefab("StoryTellingLayer")->AddComponent<game::StoryTellingHandler>();
    Prefab("GuideTellingLayer")->AddComponent<game::GuideTellingHandler>();
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> target = Make("Target");
    Ref<VE::Camera> camera = Make("Eye")->AddComponent<VE::Camera>();
    using D = game::ArrowDirection;
    auto handler = [](const Ref<VE::GameObject>& arrow)
    { return arrow->GetComponent<game::TutorialArrowLayerHandler>(); };
    // Each argument gets a value of its own, and one component of each vector is read back, so
    // arguments swapped on the way to the handler would be noticed.
    Ref<VE::GameObject> offset = popups->ShowTutorialArrowOffsetLayer(target, VE::Vector3(1, 2, 3), D::OPPOSITE, true);
    EXPECT_EQ(handler(offset)->m_offset.y, 2.0f);
    EXPECT_EQ(handler(offset)->m_direction, D::OPPOSITE);
    Ref<VE::GameObject> seen = popups->ShowTutorialArrowOffsetLayer(target, camera, VE::Vector3(4, 5, 6),
                                                                    VE::Vector2(30, 40), D::SLANT_SLIGHTLY, false);
    EXPECT_EQ(handler(seen)->m_targetCamera.Get(), camera.Get());
    EXPECT_EQ(handler(seen)->m_offset.z, 6.0f);
    EXPECT_EQ(handler(seen)->m_colliderSize.y, 40.0f);
    // The last argument arrives as m_isSendingMsg; false is passed here because the other arrows
    // pass true.
    EXPECT_FALSE(handler(seen)->m_isSendingMsg);
    Ref<VE::GameObject> sized = popups->ShowTutorialArrowLayer(target, camera, VE::Vector2(7, 8), D::DEFAULT, true);
    EXPECT_EQ(handler(sized)->m_colliderSize.x, 7.0f);
    EXPECT_EQ(handler(sized)->m_target.Get(), target.Get());
    Ref<VE::GameObject> swipe = popups->ShowTutorialSwipeArrowLayer(target, D::TOP_RIGHT, true, true);
    EXPECT_TRUE(handler(swipe)->m_isSwipe);
    EXPECT_TRUE(handler(swipe)->m_isTrevask);
    // Arrows add up and do not replace one another: all four stay in the list.
    EXPECT_EQ(popups->get_GetTutorialArrowList()->get_Count(), 4);
    for (const auto& arrow : {offset, seen, sized, swipe})
    {
        EXPECT_EQ(PlacementOf(arrow).layer, 22);
        // All four share depth 92, because making an arrow does not move the counter it reads.
        EXPECT_EQ(PlacementOf(arrow).depth, 92.0f);
    }

    Ref<VE::GameObject> npc = popups->ShowStoryTellingLayerWithNPCName(S("title"), S("npc_king"), S("text"), false);
    ASSERT_TRUE(npc);
    Ref<game::StoryTellingHandler> story = npc->GetComponent<game::StoryTellingHandler>();
    EXPECT_EQ(objrt::ToUtf8(story->m_npcImageName), "npc_king");
    EXPECT_EQ(objrt::ToUtf8(story->m_contentKey), "text");
    auto lines = objrt::New<game::StoryTellingHandler::Dialogue>();
    lines->Add(objrt::New<game::MStoryTellingData>());
    Ref<VE::GameObject> stage = popups->ShowStageDialogueLayer(lines);
    ASSERT_TRUE(stage);
    // The handler gets the caller's list itself and not a copy.
    EXPECT_EQ(stage->GetComponent<game::StoryTellingHandler>()->m_stageDialogueData.Get(), lines.Get());
    // The accessor follows the newest story layer. Stage dialogue and ordinary story share one
    // layer name, so the earlier layer is replaced.
    EXPECT_EQ(popups->get_GetStoryTellingObj().Get(), stage.Get());
    Frames(1);
    EXPECT_FALSE(VE::Object::op_Implicit(npc)) << "one story layer at a time";

    Ref<VE::GameObject> guide = popups->ShowGuideTellingLayer(S("g"), S("c"), game::UIAnchor::Side::TopRight, true);
    ASSERT_TRUE(guide);
    EXPECT_EQ(popups->get_GetGuideTellingObj().Get(), guide.Get());
    // The guide layer is placed like an arrow: render layer 22 and one step above the present top
    // depth.
    EXPECT_EQ(PlacementOf(guide).layer, 22);
    EXPECT_EQ(PlacementOf(guide).depth, 92.0f);
    Ref<game::GuideTellingHandler> guiding = guide->GetComponent<game::GuideTellingHandler>();
    EXPECT_EQ(guiding->m_anchorSide, game::UIAnchor::Side::TopRight);
    EXPECT_TRUE(guiding->m_isLeft);
    EXPECT_EQ(objrt::ToUtf8(guiding->m_contentKey), "c");
}

// Closes one of two equal popups with the animation and watches the order: off the stack at once,
// then fading and scaling, then sliding out, and last the counters and the object.
TEST_F(PopupStackTest, TheAnimatedCloseFadesScalesAndSlidesBeforeTheCountersDrop)
{
    Ref<VE::GameObject> prefab = Prefab("Animated");
    Ref<VE::GameObject> widget = Make("Faded", prefab);
    widget->AddComponent<game::UILabel>();
    widget->AddComponent<game::TweenAlpha>()->duration = 0.5f;
    // A scale animation whose closing takes no time: the slide follows it at once.
    Ref<game::TweenScale> instant = Make("Close", prefab)->AddComponent<game::TweenScale>();
    // Zero length lets the scale step end on its first frame. The slide must still wait for it, so
    // the menu is in no slide state right after the call.
    instant->duration = 0.0f;
    instant->set_enabled(false);
    Ref<game::AnimationScale> scaling = prefab->AddComponent<game::AnimationScale>();
    scaling->m_animatedScaleCloseSettings = instant;
    // Keeps the popup quiet: this fixture enters no sound resources.
    scaling->m_playDefaultSound = false;
    Make("Menu", prefab)->AddComponent<game::GUIMenuSlide>();
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> layer = popups->CreateUiLayer(S("Animated"), false);
    Ref<VE::GameObject> other = popups->CreateUiLayer(S("Animated"), false);
    popups->CloseTopestAnimatedPopup(false, true);
    EXPECT_EQ(popups->m_popupStack->get_Count(), 1) << "off the stack at once";
    // AnimationScale takes over the closing settings' length when the closing starts, here 0.
    EXPECT_FLOAT_EQ(other->GetComponent<game::AnimationScale>()->duration, 0.0f) << "the closing's own length";
    Ref<game::GUIMenuSlide> menu = other->GetComponentInChildren<game::GUIMenuSlide>();
    EXPECT_EQ(menu->m_slideState, game::GUIMenuSlide::SlideType::NONE) << "after the scale animation";
    Ref<game::UILabel> faded = other->GetComponentInChildren<game::UILabel>();
    Frames(2);
    EXPECT_EQ(menu->m_slideState, game::GUIMenuSlide::SlideType::SLIDE_OUT);
    // Between the two bounds the label is caught in the middle of its fade, neither untouched nor
    // already gone.
    EXPECT_LT(faded->get_alpha(), 0.7f);
    EXPECT_GT(faded->get_alpha(), 0.0f);
    // The popup has left the stack but still holds render layer 12 and depth 4. Giving them back
    // now would let a new popup share them with one that is still visible.
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{12, 4, 91})) << "counted while sliding out";
    // At 60 frames a second, 16 frames are about 0.27 s, a little more than the slide needs.
    Frames(16); // 0.25 s of slide-out
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{11, 3, 91}));
    EXPECT_FALSE(VE::Object::op_Implicit(other));

    // Without sliding the same popup closes without the wait; the side menu closes only
    // its own popups.
    popups->m_dailyLoginPopup = popups->CreateUiLayer(S("Animated"), false);
    popups->m_achivementPopup = layer;
    // The daily login popup is on top and belongs to the side menu, so it goes first: {12, 4, 91}
    // becomes {11, 3, 91}.
    popups->CloseSideMenuPopup();
    Frames(1);
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{11, 3, 91}));
    popups->CloseSideMenuPopup();
    Frames(1);
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91}));
    EXPECT_FALSE(popups->HasPopup());
    // The stack is empty, so the call must do nothing.
    popups->CloseSideMenuPopup();
    // On top of the stack, but in none of the side menu's fields, so the call must leave it open.
    Ref<VE::GameObject> unrelated = popups->CreateUiLayer(S("Animated"), false);
    popups->CloseSideMenuPopup();
    Frames(1);
    EXPECT_TRUE(popups->HasPopup());
    EXPECT_TRUE(VE::Object::op_Implicit(unrelated));
}

// The game bundle's own prefabs, read from its resource file under the keys of the
// resource table the build wrote for mainData.
class GameBundlePrefabsTest : public PopupStackTest
{
protected:
    void SetUp() override
    {
        PopupStackTest::SetUp();
        std::ifstream table(VANTA_GAME_BUNDLE_BUILD "/resource-manager.txt");
        // The table is text with the name on one line and its pointer on a later one, so the name
        // is remembered until the pointer comes. The 2 in the second pattern is the file index
        // that entries for the resource file carry, and the captured number is the object's id in
        // that file.
        const vanta::test::Regex key("^  string first \"(.+)\"$"), root("^  pptr second 2 ([0-9]+)$");
        std::string line, name;
        std::vector<std::string> match;
        while (std::getline(table, line))
        {
            if (key.Match(line, &match))
                name = match[1];
            else if (root.Match(line, &match))
            {
                PPtr<Object> prefab;
                // This makes a reference from path and id without reading anything; the object is
                // read when the reference is first followed.
                prefab.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(m_File, std::stoi(match[1])));
                m_Resources->m_Container.emplace(name, prefab);
                // The sounds, shipped banners, loading-screen images, creature pictures, portraits,
                // built-in icons and the basic text table beside the prefabs are no prefabs.
                bool icon = false;
                // Searching backwards from position 0 tests for a prefix. "unit/" with its slash
                // does not match the generated prefabs under "units/".
                for (const char* folder : {"itemicons/", "rewardicons/", "dailyquest/", "unit/"})
                    icon = icon || name.rfind(folder, 0) == 0;
                // Every entry goes into the container so that lookups find it. m_Names leaves out
                // the entries that are no prefabs, because it is compared with the list of prefab
                // sources.
                if (name.rfind("sounds/", 0) != 0 && name.rfind("textures/banner/", 0) != 0 &&
                    name.rfind("textures/vortex/", 0) != 0 && name.rfind("storytelling/", 0) != 0 &&
                    name.rfind("textures/element/", 0) != 0 &&
                    name != "black" && name != "text_datasheet_basic" &&
                    name.rfind("loadingscreen/", 0) != 0 && !icon)
                    m_Names.push_back(name);
            }
        }
    }
    void TearDown() override
    {
        // What was read from the file goes with it, so that no later test meets it.
        std::vector<Object*> all;
        // Objects are told apart by the file they came from, so those made by the test itself are
        // left to the base fixture.
        Object::FindObjectsOfClass(Object::kClassID, &all, 0);
        std::vector<InstanceID> loaded;
        for (Object* object : all)
        {
            std::string path;
            if (GetPersistentManager().InstanceIDToPathAndLocalID(object->GetInstanceID(), &path, nullptr) &&
                path == m_File)
                loaded.push_back(object->GetInstanceID());
        }
        // The list must be made before this call and used after it: the base fixture destroys its
        // own objects and the manager first, and what remains of the file is removed next.
        PopupStackTest::TearDown();
        for (InstanceID id : loaded)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        // The stream goes last, when no object read from it is left.
        GetPersistentManager().UnloadStream(m_File);
    }

    // Serves both as the path on disk and as the key under which the persistent manager knows the
    // file, so both uses must have exactly this spelling.
    const std::string m_File = VANTA_GAME_BUNDLE_BUILD "/Data/resources.assets";
    std::vector<std::string> m_Names;
};

// The catalogue's layers: name and handler class ("-" for none), one a line.
std::vector<std::pair<std::string, std::string>> CatalogueLayers()
{
    // The catalogue lies in the source tree and is reached from the shader folder, the one source
    // path this function is given.
    std::ifstream in(std::string(VANTA_WIDGET_SHADERS) + "/../../game/prefabs/catalogue.txt");
    std::vector<std::pair<std::string, std::string>> layers;
    std::string name, handler;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#' && std::istringstream(line) >> name >> handler)
            layers.emplace_back(name, handler);
    return layers;
}

// Every object of the resource file and of every level reads whole: a script's object
// written with fewer fields than its class serializes runs past its end, and one
// written with more shifts every field after the missing one.
TEST_F(GameBundlePrefabsTest, EveryObjectOfTheBundlesFilesReadsWithTheFieldsOfItsClass)
{
    std::vector<std::string> files = {m_File};
    // Built as paths: GCC 12 gives a false array-bounds warning for the concatenated strings.
    const std::filesystem::path data = std::filesystem::path(VANTA_GAME_BUNDLE_BUILD) / "Data";
    // Levels are numbered without gaps from level0, and the first number without a file ends the
    // list.
    for (int i = 0; std::filesystem::exists(data / ("level" + std::to_string(i))); ++i)
        files.push_back((data / ("level" + std::to_string(i))).string());
    // Guards against a build folder without levels, where the loop below would check almost
    // nothing and still pass.
    ASSERT_GT(files.size(), 5u);
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        if (file != m_File)
        {
            // Levels are opened here under their own path.
            ASSERT_TRUE(GetPersistentManager().LoadStreamFromFile(file, file));
        }
        SerializedFile* stream = GetPersistentManager().GetSerializedFileForPath(file);
        ASSERT_NE(stream, nullptr);
        std::vector<int32_t> ids;
        stream->GetLoadableObjectIDs(ids);
        // A fresh capture for every file, so a message is blamed on the file being read.
        vanta::test::LogCapture log;
        std::vector<InstanceID> loaded;
        for (int32_t id : ids)
        {
            PPtr<Object> object;
            object.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(file, id));
            // Turning the reference into a pointer is what reads the object, and reading it writes
            // the messages that are examined below. Objects that give null are not noted for
            // removal.
            if (Object* read = object)
                loaded.push_back(read->GetInstanceID());
        }
        // A read past an object's end names the end it ran over: the object ending there.
        std::vector<int32_t> broken;
        const std::string text = log.ConsoleText();
        // The captured number is the end that was overrun. For an object of 200 bytes starting at
        // 1000, a read up to 1204 is reported as "1204 > 1200", and 1200 is looked up.
        const vanta::test::Regex overrun("Position out of bounds! [0-9]+ > ([0-9]+)\\]");
        for (const std::vector<std::string>& at : overrun.FindAll(text))
        {
            const int64_t end = std::stoll(at[1]);
            int32_t id = -1;
            for (const SerializedObjectInfo& info : stream->GetObjects())
                if (int64_t(info.byteStart) + info.byteSize == end)
                    id = info.pathID;
            broken.push_back(id);
        }
        // Compared as a whole list, so a failure prints the ids of all broken objects at once.
        EXPECT_EQ(broken, std::vector<int32_t>{}) << "path ids read past their ends";
        if (file == m_File)
        {
            // Nor does one of the resource file stop short of its end (a field its class
            // does not have). A level's behaviours name scripts this test does not load.
            for (const char* fault : {"A script behaviour has a different serialization layout when loading.",
                                      "Mismatched serialization in the builtin class"})
                EXPECT_EQ(text.find(fault), std::string::npos) << text.substr(text.find(fault), 400);
            // The resource file's objects and stream are left for TearDown, which removes them in
            // any case.
            continue;
        }
        // A level is cleared away before the next one is read. The lookup by id is needed again
        // because one object can take others with it.
        for (InstanceID id : loaded)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        GetPersistentManager().UnloadStream(file);
    }
}

TEST_F(GameBundlePrefabsTest, EveryCatalogueLayerOfTheBundleOpensWithItsHandler)
{
    const auto layers = CatalogueLayers();
    // An unreadable catalogue gives an empty list, and the loop would then pass without opening a
    // single layer.
    ASSERT_GT(layers.size(), 100u);
    Ref<PopupService> popups = Popups();
    for (const auto& [name, handler] : layers)
    {
        SCOPED_TRACE(name);
        Ref<VE::GameObject> layer = popups->CreateUiLayer(S(name), false);
        ASSERT_TRUE(layer);
        // Resource paths compare without case; a root may differ in case from its path
        // ("UiUnitSquadNew" under UiLayers/UIUnitSquadNew).
        std::string got = objrt::ToUtf8(layer->get_name()), want = name + "(Clone)";
        for (std::string* text : {&got, &want})
            for (char& c : *text)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(got, want);
        // Inactive children are searched too, since a handler may sit on a part that starts
        // hidden.
        auto scripts = layer->GetComponentsInChildren<VE::RiziBehaviour>(true);
        int found = 0;
        for (int32_t i = 0; i < scripts->Length(); ++i)
            found += objrt::ToUtf8((*scripts)[i]->GetType()->get_Name()) == handler;
        // The named handler must occur exactly once in the layer. For "-" the count is 0 because
        // no class has that name, so such a layer is merely required to open.
        EXPECT_EQ(found, handler == "-" ? 0 : 1);
        // Every layer is closed before the next one opens. Without this the render layers would
        // run out after 21 popups and the rest of the catalogue would be refused.
        popups->CloseTopestPopup(false);
    }
}

// First compares the bundle's names with their sources, then asks the service for each of its
// overlays, tooltips and tutorial layers. The log is watched throughout, so a prefab that cannot
// be found anywhere on the way fails the last check.
TEST_F(GameBundlePrefabsTest, EveryOverlayTooltipAndLayerOfTheBundleComesWithWhatTheServiceLooksUp)
{
    // The bundle holds exactly the prefab sources (their folder and name, lower case; those of
    // Root/ by their name alone), the catalogue's least layers for the layers without a source of
    // their own, and the 4 names of the font; the unit prefabs the build generates from the seed
    // are checked where they are made.
    {
        const std::filesystem::path prefabs = std::string(VANTA_WIDGET_SHADERS) + "/../../game/prefabs";
        auto lower = [](std::string text) {
            for (char& c : text)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return text;
        };
        // The font's names have no prefab source to be found by the walk below, so they are
        // written out.
        std::set<std::string> expected = {"fonts/berlin_bold/berlin_bold", "fonts/berlin_reg_white/berlin_reg_white",
                                          "fonts/english/berlin_sans_regular_en_prefab",
                                          "fonts/english/berlin_sans_demi_bold_en_prefab"};
        for (const auto& entry : std::filesystem::recursive_directory_iterator(prefabs))
            if (entry.is_regular_file() && entry.path().extension() == ".txt" &&
                entry.path().filename() != "catalogue.txt")
            {
                std::filesystem::path key = std::filesystem::relative(entry.path(), prefabs).replace_extension();
                if (key.parent_path() == "Root")
                    key = key.filename();
                expected.insert(lower(key.string()));
            }
        // Layers that also have a source are already in the set, so adding them again changes
        // nothing.
        for (const auto& layer : CatalogueLayers())
            expected.insert("uilayers/" + lower(layer.first));
        std::set<std::string> names;
        for (const std::string& name : m_Names)
            if (name.rfind("units/", 0) != 0)
                names.insert(name);
        // Both sets are sorted, so equal contents compare equal, and a failure prints both lists
        // in the same order.
        ASSERT_EQ(std::vector<std::string>(names.begin(), names.end()),
                  std::vector<std::string>(expected.begin(), expected.end()));
    }
    // Captured from before the service wakes, so a complaint made while it makes its fade overlay
    // is seen as well.
    vanta::test::LogCapture log;
    Ref<PopupService> popups = Popups();
    EXPECT_TRUE(popups->m_fadePopup) << "made when the service woke";
    EXPECT_TRUE(popups->get_Fade());
    popups->SetBlockingText(S("Saving"));
    Ref<game::BlockingHandler> blocking = popups->get_Blocking()->GetComponent<game::BlockingHandler>();
    ASSERT_TRUE(blocking);
    EXPECT_EQ(objrt::ToUtf8(blocking->m_blockingLabel->get_text()), "Saving");
    EXPECT_FALSE(popups->get_IsBlocking()) << "inactive until switched on";
    popups->ShowPolling();
    EXPECT_EQ(objrt::ToUtf8((*popups->get_Polling()->GetComponentsInChildren<game::UILabel>(true))[0]->get_text()),
              "CONNECTING TO SERVER...");
    EXPECT_TRUE(popups->get_TooltipPopup());
    // Both accessors must give the same object, as the item tooltip is alive at this point.
    EXPECT_EQ(popups->get_SkillTooltipPopup().Get(), popups->get_TooltipPopup().Get());
    EXPECT_TRUE(popups->get_UIEquipTooltipPopup());
    EXPECT_TRUE(popups->get_GemTooltipPopup());
    EXPECT_TRUE(popups->get_RefillTooltipPopup());
    popups->ShowFrameRate();
    popups->ShowDebugInfo();
    EXPECT_TRUE(popups->m_framerateObject);
    Ref<game::FrameRate> rate = popups->m_framerateObject->GetComponent<game::FrameRate>();
    ASSERT_TRUE(rate) << "the display carries its component";
    EXPECT_TRUE(rate->m_frameRate) << "and writes into its label";
    EXPECT_TRUE(popups->m_debugInfo);

    Ref<VE::GameObject> target = Make("Target");
    Ref<VE::GameObject> arrow = popups->ShowTutorialArrowLayer(target, game::ArrowDirection::DEFAULT, false);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->GetComponent<game::TutorialArrowLayerHandler>()->m_target.Get(), target.Get());
    // Each of these calls returns null when its prefab is not in the bundle, so a non-null result
    // already shows that the layer was found and accepted.
    ASSERT_TRUE(popups->ShowTutorialInstructionBox(S("key"), false));
    ASSERT_TRUE(popups->ShowTutorialBlackLayer());
    ASSERT_TRUE(popups->ShowStoryTellingLayer(S("t"), S("c"), true));
    Ref<VE::GameObject> guide = popups->ShowGuideTellingLayer(S("t"), S("c"), game::UIAnchor::Side::Top, false);
    ASSERT_TRUE(guide);
    EXPECT_EQ(PlacementOf(guide).layer, 22);
    EXPECT_EQ(PlacementOf(guide).eventMask, 1 << 22);

    // The texts must be in place before the error popup opens, because its button shows a default
    // caption taken from them.
    UseBundleTexts();
    int pressed = 0;
    int* counter = &pressed;
    Ref<VE::GameObject> error = popups->ShowErrorPopup(
        S("Title"), S("Message"), game::GameErrorType::OtherErrors, S("RETRY"),
        objrt::NewDelegate<UlviAction>([counter](Ref<objrt::Array<Ref<System::Object>>>) { ++*counter; }), true);
    ASSERT_TRUE(error);
    // Still the first free render layer: the arrow, the box and the story layers before it were
    // placed and moved no counter.
    EXPECT_EQ(PlacementOf(error).layer, 11);
    EXPECT_EQ(PlacementOf(error).depth, 92.0f);
    EXPECT_EQ(PlacementOf(error).clear, VE::CameraClearFlags::Depth);
    Ref<game::GeneralInfoPopupHandler> info = error->GetComponent<game::GeneralInfoPopupHandler>();
    EXPECT_EQ(objrt::ToUtf8(info->m_labelTitle->get_text()), "Title");
    EXPECT_EQ(objrt::ToUtf8(info->m_labelMessage->get_text()), "Message");
    EXPECT_EQ(objrt::ToUtf8(info->m_okBtnLabel->get_text()), "OK");
    // The caption lies deep inside the popup, so this shows that the render layer is handed down
    // to every level and not just to the root's own children.
    EXPECT_EQ(info->m_okBtnLabel->get_gameObject()->get_layer(), 11);
    Ref<game::UIButtonAction> ok = info->get_GetOkButton()->GetComponent<game::UIButtonAction>();
    ASSERT_TRUE(ok);
    // The bundle's own button wiring is tested here: its target and function name must lead to the
    // handler, which closes the popup and runs the action.
    ok->OnClick();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(popups->HasPopup());
    // The whole test must pass without one report of an absent prefab, whatever the single checks
    // above happened to see.
    for (const auto& message : log.Messages())
        EXPECT_EQ(message.text.find("does not exist"), std::string::npos) << message.text;
}
} // namespace

// The bundle's fade overlay covers the screen through its alpha holder with its camera
// on, and its stamina bar and header carry the widgets their handlers fill.
TEST_F(GameBundlePrefabsTest, TheFadeStaminaBarAndHeaderComeWithTheirWidgets)
{
    Ref<PopupService> popups = Popups();
    Ref<game::FadePopup> fade = popups->m_fadePopup;
    ASSERT_TRUE(fade);
    ASSERT_TRUE(fade->m_alphaControl);
    ASSERT_TRUE(fade->m_camera);
    EXPECT_FALSE(fade->m_camera->get_enabled()) << "inert until it covers";
    // Fading out covers the screen and fading in uncovers it. The coroutine is driven by hand with
    // a frame after each step and stops after 10 steps, so one that never ends fails the checks
    // below and does not hang the test.
    Ref<System::Collections::IEnumerator> cover = fade->FadeOutCoroutine();
    for (int i = 0; i < 10 && cover->MoveNext(); ++i)
        Frames(1);
    EXPECT_EQ(fade->m_alphaControl->m_alpha, 1.0f);
    EXPECT_TRUE(fade->m_camera->get_enabled());
    Ref<System::Collections::IEnumerator> uncover = fade->FadeInCoroutine();
    for (int i = 0; i < 10 && uncover->MoveNext(); ++i)
        Frames(1);
    EXPECT_EQ(fade->m_alphaControl->m_alpha, 0.0f);
    // The camera must be off again once the screen is uncovered, just as it was at the start.
    EXPECT_FALSE(fade->m_camera->get_enabled());

    Ref<VE::GameObject> bar = popups->CreateUiLayer(S("StaminaBarLayer"), false);
    ASSERT_TRUE(bar);
    Ref<game::StaminaBarLayerHandler> stamina = bar->GetComponentInChildren<game::StaminaBarLayerHandler>();
    ASSERT_TRUE(stamina);
    EXPECT_TRUE(stamina->m_playerStaminaValueLabel);
    EXPECT_TRUE(stamina->m_playerStaminaRefillTimeLabel);
    ASSERT_TRUE(stamina->m_staminaProgressBarObj);
    // The handler holds the progress bar as a plain object, so its slider has to be checked
    // separately.
    EXPECT_TRUE(stamina->m_staminaProgressBarObj->GetComponent<game::UISlider>());
    Ref<VE::GameObject> header = popups->CreateUiLayer(S("HeaderLayer"), false);
    ASSERT_TRUE(header);
    Ref<game::HeaderLayerHandler> handler = header->GetComponentInChildren<game::HeaderLayerHandler>();
    ASSERT_TRUE(handler);
    EXPECT_TRUE(handler->get_headerTitleLabel());
    EXPECT_TRUE(handler->get_getBackBtnObj());
    EXPECT_TRUE(handler->get_gethomeBtnObj());
    ASSERT_TRUE(handler->m_bannerObj);
    // With true the header must show its banner.
    handler->Init(true);
    EXPECT_TRUE(handler->m_bannerObj->get_activeSelf());
}

// The bundle's header slides out to the top when hidden and back in when shown again.
TEST_F(GameBundlePrefabsTest, TheHeaderSlidesOutToTheTopAndBackIn)
{
    // The bundle's main data names the tween component's class; here it is made.
    if (FindRiziScriptByClassName("HashTween") == nullptr)
        CreateRiziScriptForClass(game::HashTween::StaticClass());
    Ref<PopupService> popups = Popups();
    popups->ShowHeaderLayer(S("Units"), false, false);
    ASSERT_TRUE(popups->m_headerLayerObj);
    Ref<game::GUIMenuSlide> slide = popups->m_headerLayerObj->GetComponentInChildren<game::GUIMenuSlide>();
    ASSERT_TRUE(slide) << "the header's panel carries its slide";
    // One frame lets the new header settle before its size is measured.
    Frames(1);
    Ref<VE::Transform> panel = slide->get_transform();
    // Measured before hiding, because this height is also the distance the panel has to travel.
    const float height = game::WidgetMath::CalculateRelativeWidgetBounds(panel).get_size().y;
    EXPECT_GT(height, 30.0f);
    EXPECT_FALSE(slide->IsHiding());
    popups->HideHeaderLayer();
    // 20 frames of 2/60 s each, long enough for the slide to finish.
    Frames(20, 2); // 0.67 s
    EXPECT_TRUE(slide->IsHiding());
    EXPECT_NEAR(panel->get_localPosition().y, height, 1e-3f) << "above the top by its own height";
    // The panel watched here is the one from the first call, so the header is slid back and not
    // made anew.
    popups->ShowHeaderLayer(S("Items"), false, false);
    Frames(20, 2);
    EXPECT_FALSE(slide->IsHiding()) << "back at home";
}

// The bundle's item and equipment tooltips come with every widget their handlers fill,
// start transparent and show in one frame.
TEST_F(GameBundlePrefabsTest, TheTooltipsComeWithTheirWidgetsAndShowInOneFrame)
{
    Ref<PopupService> popups = Popups();
    Ref<game::TooltipPopupHandler> tip = popups->get_TooltipPopup();
    ASSERT_TRUE(tip);
    // The widgets have different types and are turned into plain engine objects to fit one list.
    // Each must be set and must also refer to a living object.
    for (const auto& widget : {Ref<VE::Object>(tip->uiCamera), Ref<VE::Object>(tip->m_itemInfoPanel),
                               Ref<VE::Object>(tip->m_itemTransform), Ref<VE::Object>(tip->m_itemTexture),
                               Ref<VE::Object>(tip->m_itemTitleLabel), Ref<VE::Object>(tip->m_itemDescLabel),
                               Ref<VE::Object>(tip->m_itemQtyLabel), Ref<VE::Object>(tip->m_itemSellPriceValue),
                               Ref<VE::Object>(tip->m_slicedBackground), Ref<VE::Object>(tip->m_rarityControl),
                               Ref<VE::Object>(tip->m_ownedLabel), Ref<VE::Object>(tip->m_valueLabe)})
        EXPECT_TRUE(widget && VE::Object::op_Implicit(widget));
    EXPECT_EQ(tip->m_itemTitleLabel->get_color().a, 0.0f) << "transparent at first";
    // Far above the popup depths, which start at 2 and 91, so the tooltip is drawn over all of
    // them.
    EXPECT_EQ(tip->uiCamera->get_depth(), 500.0f);
    tip->ShowTooltip(S("Locked"), S("Clear the first chapter."), 0, 0);
    Frames(1);
    EXPECT_EQ(tip->m_itemTitleLabel->get_color().a, 1.0f);
    EXPECT_EQ(tip->m_itemTransform->get_localPosition().z, -30.0f) << "placed";
    ASSERT_TRUE(tip->m_rarityControl->m_starListRoot);
    ASSERT_TRUE(tip->m_rarityControl->m_starobj);
    tip->m_rarityControl->SetRarity(3, true);
    ASSERT_EQ(tip->m_rarityControl->m_stars->get_Count(), 3);
    // A star is a clone at scale 1 under the row's root; its sprite keeps the template's size.
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<VE::GameObject> star = tip->m_rarityControl->m_stars->get_Item(i);
        EXPECT_EQ(star->get_transform()->get_parent(), tip->m_rarityControl->m_starListRoot->get_transform());
        Ref<game::UISprite> sprite = star->GetComponentInChildren<game::UISprite>();
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->get_transform()->get_localScale().x, 14.0f) << "star " << i;
        // Stars stand 18 apart: 0, 18 and 36.
        EXPECT_EQ(star->get_transform()->get_localPosition().x, 18.0f * i);
    }
    // The row is centred: three stars at 18 take 54, half of which is 27, and 7 is half of a
    // star's width of 14, so the root stands at -20.
    EXPECT_EQ(tip->m_rarityControl->m_starListRoot->get_transform()->get_localPosition().x, -27.0f + 7.0f);

    Ref<game::UIEquipTooltipHandler> equip = popups->get_UIEquipTooltipPopup();
    ASSERT_TRUE(equip);
    ASSERT_TRUE(equip->m_compareobj);
    ASSERT_TRUE(equip->m_cmpDescLabel);
    ASSERT_TRUE(equip->m_unitRarityControl);
    ASSERT_TRUE(equip->m_cmpunitRarityControl);
    // The stats are texts, as in the game's records; r is the number of stars expected below.
    Ref<game::MItemEquipment> sword = objrt::New<game::MItemEquipment>();
    sword->hp = S("120");
    sword->at = S("30");
    sword->dg = S("5");
    sword->r = 2;
    // Read before the tooltip is shown, because showing it stretches the background and the check
    // needs the prefab's own height.
    const float base = equip->m_slicedBackground->get_transform()->get_localScale().y;
    equip->ShowTooltip(sword);
    // No second item was given, so the part for comparing must stay hidden.
    EXPECT_FALSE(equip->m_compareobj->get_activeSelf());
    EXPECT_EQ(equip->m_slicedBackground->get_transform()->get_localScale().y, base + 46.0f);
    EXPECT_EQ(equip->m_itemDescLabel->get_color().a, 1.0f) << "shown in the same call";
    EXPECT_EQ(equip->m_itemTransform->get_localPosition().z, -1000.0f);
    EXPECT_EQ(equip->m_unitRarityControl->m_stars->get_Count(), 2);
    EXPECT_TRUE(popups->get_SkillTooltipPopup());
}

// The bundle's unit thumbnail opens with the widgets its handler fills; without a unit
// it stays as the prefab has it.
TEST_F(GameBundlePrefabsTest, TheUnitThumbnailOpensWithItsWidgets)
{
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> layer = popups->CreateUiLayer(S("UnitThumbnailPopup"), false);
    ASSERT_TRUE(layer);
    Ref<game::UnitThumbnailPopupHandler> thumb = layer->GetComponentInChildren<game::UnitThumbnailPopupHandler>();
    ASSERT_TRUE(thumb);
    for (const auto& widget : {Ref<VE::Object>(thumb->m_unitTexture), Ref<VE::Object>(thumb->m_unitRarityControl),
                               Ref<VE::Object>(thumb->m_labelLevel), Ref<VE::Object>(thumb->m_unitIconObj),
                               Ref<VE::Object>(thumb->m_leaderIcon), Ref<VE::Object>(thumb->m_friendIcon),
                               Ref<VE::Object>(thumb->m_promotionBG), Ref<VE::Object>(thumb->m_promotionLabel),
                               Ref<VE::Object>(thumb->m_levelThumbnail)})
        EXPECT_TRUE(widget && VE::Object::op_Implicit(widget));
    // The handler sits below the layer's root, where the camera is, so moving the thumbnail does
    // not move the camera that looks at it.
    EXPECT_NE(thumb->get_gameObject().Get(), layer.Get()) << "it moves without its camera";
    EXPECT_FALSE(thumb->m_leaderIcon->get_activeSelf());
    popups->CloseTopestPopup(false);
}

// The bundle's gem and energy tooltips come with the labels their handlers fill.
TEST_F(GameBundlePrefabsTest, TheGemAndEnergyTooltipsComeWithTheirLabels)
{
    // The labels are filled from the localized texts, so the texts must be there before the
    // tooltip is made.
    UseBundleTexts();
    Ref<PopupService> popups = Popups();
    Ref<game::GemTooltipHandler> gem = popups->get_GemTooltipPopup();
    ASSERT_TRUE(gem);
    for (const auto& label : {gem->m_titleLabel, gem->m_paidGemsLabel, gem->m_freeGemsLabel, gem->m_paidGemsValue,
                              gem->m_freeGemsValue, gem->m_noteLabel})
        ASSERT_TRUE(label);
    gem->Init(S("12"), S("30"));
    // The number must come first with a space after it. What follows is a localized word and is
    // not checked.
    EXPECT_EQ(objrt::ToUtf8(gem->m_paidGemsValue->get_text()).rfind("12 ", 0), 0u);
    EXPECT_EQ(objrt::ToUtf8(gem->m_freeGemsValue->get_text()).rfind("30 ", 0), 0u);

    Ref<game::RefillToolTipHandler> refill = popups->get_RefillTooltipPopup();
    ASSERT_TRUE(refill);
    ASSERT_TRUE(refill->m_fullLabel);
    ASSERT_TRUE(refill->m_frontLabel);
    ASSERT_TRUE(refill->m_tailLabel);
    ASSERT_TRUE(refill->m_refillTimeLine);
    ASSERT_TRUE(refill->m_refillTransform);
    ASSERT_TRUE(refill->m_slicedBackground);
    EXPECT_EQ(refill->m_frontLabel->get_color().a, 0.0f) << "transparent at first";
    refill->ShowToolTip(); // no player: no countdown, the prefab's texts stay
    Frames(1);
    EXPECT_EQ(refill->m_frontLabel->get_color().a, 1.0f);
    EXPECT_EQ(refill->m_refillTransform->get_localScale(), VE::Vector3(1, 1, 1));
    EXPECT_EQ(objrt::ToUtf8(refill->m_frontLabel->get_text()), " +1 ");
}

namespace
{
// The built-in icons of the bundle load as textures by their paths, and the icon
// helpers put them on widgets.
TEST_F(GameBundlePrefabsTest, TheBuiltInIconsLoadByTheirPaths)
{
    // Asked for in mixed case, while the table's keys are lower case.
    for (const char* path : {"ItemIcons/gem", "ItemIcons/morva_pass", "RewardIcons/icon_xp",
                             "DailyQuest/icon_daily_quest_completed", "Unit/empty_portrait"})
    {
        Ref<VE::Texture> icon = VE::Resources::Load<VE::Texture>(S(path));
        ASSERT_TRUE(VE::Object::op_Implicit(icon)) << path;
        EXPECT_EQ(icon->get_width(), 64) << path;
    }
    Ref<game::UITexture> widget = Make("Icon")->AddComponent<game::UITexture>();
    // The result tells whether an icon was found for the reward. For DIAMOND the widget must now
    // show the gem picture.
    EXPECT_TRUE(game::MorvaCommon::SetRewardIconTexture(widget, game::REWARD_TYPE::DIAMOND, false));
    EXPECT_EQ(objrt::ToUtf8(widget->get_mainTexture()->get_name()), "ItemIcons/gem");
    EXPECT_TRUE(game::MorvaCommon::SetDailyQuestTexture(widget, true, 12, false));
    // This reward type has no built-in icon: the call returns false and puts the texture "black"
    // on the widget, so the picture set before does not stay.
    EXPECT_FALSE(game::MorvaCommon::SetRewardIconTexture(widget, game::REWARD_TYPE::EQUIPMENT, false));
    EXPECT_EQ(objrt::ToUtf8(widget->get_mainTexture()->get_name()), "black");
}

// The bundle's story layer shows each speaker's portrait on the speaker's side.
TEST_F(GameBundlePrefabsTest, TheStageDialogueShowsEachSpeakersPortraitOnTheirSide)
{
    UseBundleTexts();
    auto lines = objrt::New<game::StoryTellingHandler::Dialogue>();
    for (const auto& [speaker, side] : {std::pair{"Elder", 0}, {"Scout", 1}})
    {
        Ref<game::MStoryTellingData> line = objrt::New<game::MStoryTellingData>();
        // Lines 3 and 4 of the location (no player's name in them: this fixture has no player).
        line->dl = 1601;
        line->di = side + 3;
        line->dn = S(speaker);
        // Decides the side of the portrait: 0 is left, 1 is right.
        line->dp = side;
        lines->Add(line);
    }
    Ref<VE::GameObject> layer = Popups()->ShowStageDialogueLayer(lines);
    ASSERT_TRUE(VE::Object::op_Implicit(layer));
    Ref<game::StoryTellingHandler> story = layer->GetComponentInChildren<game::StoryTellingHandler>();
    ASSERT_TRUE(story);
    // The taps are the test's: the layer's event camera reads no input here.
    layer->GetComponentInChildren<game::UICamera>()->set_enabled(false);
    // Takes the first texture below the avatar, hidden ones included. It gives an empty name when
    // there is none, so the comparison fails and nothing is dereferenced.
    auto portrait = [](const Ref<VE::GameObject>& avatar) {
        auto textures = avatar->GetComponentsInChildren<game::UITexture>(true);
        Ref<VE::Texture> shown = textures->Length() > 0 ? (*textures)[0]->get_mainTexture() : nullptr;
        return shown ? objrt::ToUtf8(shown->get_name()) : std::string();
    };
    Frames(3);
    // One side at a time: while Elder speaks on the left, the right avatar must be hidden.
    EXPECT_TRUE(story->m_leftAvatar->get_activeSelf());
    EXPECT_FALSE(story->m_rightAvatar->get_activeSelf());
    EXPECT_EQ(portrait(story->m_leftAvatar), "StoryTelling/Elder");
    EXPECT_EQ(objrt::ToUtf8(story->m_labelTitle->get_text()), "Elder");
    // The second line is checked after two clicks with frames between them, so the layer can act
    // on the first click before the second arrives.
    story->OnNextDialogClicked();
    Frames(2);
    story->OnNextDialogClicked();
    Frames(3);
    // Checked before the handler's parts are read, because a click too many would end the dialogue
    // and destroy the layer.
    ASSERT_TRUE(VE::Object::op_Implicit(layer)) << "the second line is up";
    EXPECT_TRUE(story->m_rightAvatar->get_activeSelf());
    EXPECT_EQ(portrait(story->m_rightAvatar), "StoryTelling/Scout");
    // Skipping ends the dialogue at once, whatever line is showing.
    story->OnSkipClicked();
    Frames(1);
    EXPECT_FALSE(VE::Object::op_Implicit(layer)) << "the end closes the layer";
}

// A popup's scale animation: the opening plays the opening's settings from Awake, the
// closing (run by the stack before the layer goes) the closing's, each over the
// settings' length or the custom one; the stack removes the layer once it ends.
TEST_F(PopupStackTest, APopupScalesOpenAndClosedBeforeItGoes)
{
    struct Case
    {
        const char* name;
        bool custom;
        float open, close; // the lengths played
    };
    const Case cases[] = {{"the settings' lengths", false, 0.3f, 0.2f}, {"custom lengths", true, 0.5f, 0.4f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each round enters its own prefab under its own name, so the second round cannot find the
        // first one's settings.
        const std::string name = std::string("Scaled") + (c.custom ? "Custom" : "");
        Ref<VE::GameObject> prefab = Prefab(name.c_str());
        Ref<game::TweenScale> opening = Make("Open", prefab)->AddComponent<game::TweenScale>();
        opening->from = VE::Vector3(0.5f, 0.5f, 1);
        opening->to = VE::Vector3(1, 1, 1);
        opening->duration = 0.3f;
        // The two tweens just hold settings. They are switched off so that they do not run
        // themselves; AnimationScale copies their values and does the playing.
        opening->set_enabled(false);
        Ref<game::TweenScale> closing = Make("Close", prefab)->AddComponent<game::TweenScale>();
        closing->from = VE::Vector3(1, 1, 1);
        closing->to = VE::Vector3(0.2f, 0.2f, 1);
        closing->duration = 0.2f;
        closing->set_enabled(false);
        Ref<game::AnimationScale> scaling = prefab->AddComponent<game::AnimationScale>();
        scaling->m_animatedScaleOpenSettings = opening;
        scaling->m_animatedScaleCloseSettings = closing;
        scaling->m_useCustomDuration = c.custom;
        // Set in both rounds, but different from the settings' 0.3 and 0.2, so the first round
        // also shows that these lengths are ignored while the switch is off.
        scaling->m_openPopupDuration = 0.5f;
        scaling->m_closePopupDuration = 0.4f;
        Ref<PopupService> popups = Popups();
        Ref<VE::GameObject> layer = popups->CreateUiLayer(S(name.c_str()), false);
        ASSERT_TRUE(layer);
        Ref<game::AnimationScale> scale = layer->GetComponent<game::AnimationScale>();
        EXPECT_FLOAT_EQ(scale->duration, c.open);
        // Length times 30 is half the animation at 60 frames a second: 9 frames for 0.3 s and 15
        // for 0.5 s. The scale must then lie between its ends of 0.5 and 1.
        Frames(static_cast<int>(c.open * 30.0f));
        const float mid = layer->get_transform()->get_localScale().x;
        EXPECT_GT(mid, 0.55f) << "caught opening";
        EXPECT_LT(mid, 0.95f) << "caught opening";
        // A full length more plus 4 frames, so the opening is certainly over.
        Frames(static_cast<int>(c.open * 60.0f) + 4);
        EXPECT_FLOAT_EQ(layer->get_transform()->get_localScale().x, 1.0f) << "open";
        // The same component now plays the closing: its length and its end value of 0.2 must come
        // from the closing's settings.
        popups->CloseTopestAnimatedPopup(false, true);
        EXPECT_FLOAT_EQ(scale->duration, c.close);
        EXPECT_FLOAT_EQ(scale->to.x, 0.2f);
        Frames(static_cast<int>(c.close * 30.0f));
        // Half of the closing has passed. The stack must hold the layer back from destruction
        // until the animation ends.
        EXPECT_TRUE(VE::Object::op_Implicit(layer)) << "still closing";
        EXPECT_LT(layer->get_transform()->get_localScale().x, 1.0f);
        // The full length again and 8 frames more, which covers the rest of the closing and the
        // frame in which the layer is destroyed.
        Frames(static_cast<int>(c.close * 60.0f) + 8);
        EXPECT_FALSE(VE::Object::op_Implicit(layer)) << "gone once the closing ended";
    }
}
}
