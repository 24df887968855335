// The layer and popup stack: layer prefabs from the built-in resources placed on
// render layers and camera depths of their own, the counters of the stack, placed
// layers by name, the queries, and the tutorial's arrows and layers.
#include "api/Camera.h"
#include "api/Transform.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/AssetService.h"
#include "game/online/GameStatus.h"
#include "game/ui/Blur.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialBoxHandler.h"
#include "game/ui/GemTooltipHandler.h"
#include "game/ui/PopupService.h"
#include "game/ui/RefillToolTipHandler.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/ui/UIEquipTooltipHandler.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/WidgetTestSupport.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "tests/assets/GameAssetsTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using game::MorvaLayer;
using game::PopupService;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;


class PopupStackTest : public widgets_test::WidgetFixture
{
protected:
    void SetUp() override
    {
        InstallAssetLoadingBindings();
        widgets_test::WidgetFixture::SetUp();
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyObjectNow(m_Resources);
        widgets_test::WidgetFixture::TearDown();
    }
    static Ref<String> S(const std::string& text) { return String::NewUtf8(text); }

    // A layer prefab in "UiLayers": a root with a camera child carrying the event
    // camera (unless asked otherwise) and a widget child.
    Ref<VE::GameObject> Prefab(const std::string& name, bool camera = true, bool eventCamera = true,
                               const char* folder = "uilayers/")
    {
        Ref<VE::GameObject> root = Make(name.c_str());
        if (camera)
        {
            Ref<VE::GameObject> cameraObject = Make("Camera", root);
            cameraObject->AddComponent<VE::Camera>();
            if (eventCamera)
            {
                Ref<game::UICamera> events = cameraObject->AddComponent<game::UICamera>();
                events->touchDragThreshold = 17.5f;
            }
        }
        Make("Widget", root);
        root->SetActive(false);
        std::string key = folder + name;
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        m_Resources->m_Container.emplace(key, PPtr<Object>(Object::FindByInstanceID(root->GetInstanceID())));
        return root;
    }
    Ref<PopupService> Popups() { return UlviBase::Service::Get<PopupService>(); }
    static std::vector<int32_t> Counters(const Ref<PopupService>& popups)
    {
        return {popups->m_currentLayer, popups->m_currentDepth, popups->m_currentAboveEverythingDepth};
    }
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
        Ref<VE::Camera> camera = layer->GetComponentInChildren<VE::Camera>();
        Ref<game::UICamera> events = layer->GetComponentInChildren<game::UICamera>();
        return {layer->get_layer(), camera->get_depth(), camera->get_clearFlags(), camera->get_cullingMask(),
                events ? events->eventReceiverMask : 0, events ? events->touchDragThreshold : 0.0f};
    }

    // Messages whose first line is the text (errors carry their stack below it).
    static int Logged(const vanta::test::LogCapture& log, const std::string& text)
    {
        int n = 0;
        for (const auto& message : log.Messages())
            n += message.text.substr(0, message.text.find('\n')) == text;
        return n;
    }

    ResourceManager* m_Resources = nullptr;
};

TEST_F(PopupStackTest, TheWorkedExampleMovesTheCountersTogetherAndClearsTheShowingFlag)
{
    Prefab("A");
    Prefab("B");
    Ref<PopupService> popups = Popups();
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91}));
    game::GameStatus::set_ShowingPopup(true);
    Ref<VE::GameObject> a = popups->CreateUiLayer(S("A"), false);
    ASSERT_TRUE(a);
    Placement placed = PlacementOf(a);
    EXPECT_EQ(placed.layer, 11);
    EXPECT_EQ(placed.depth, 3.0f);
    EXPECT_EQ(placed.clear, VE::CameraClearFlags::Depth);
    EXPECT_EQ(placed.cullingMask, 1 << 11);
    EXPECT_EQ(placed.eventMask, 1 << 11);
    EXPECT_EQ(placed.dragThreshold, 17.5f) << "the renewed event camera keeps the prefab's settings";
    EXPECT_TRUE(a->get_activeSelf());
    EXPECT_EQ(a->get_transform()->Find(S("Widget"))->get_gameObject()->get_layer(), 11);

    Ref<VE::GameObject> b = popups->CreateUiLayer(S("B"), true);
    ASSERT_TRUE(b);
    EXPECT_EQ(PlacementOf(b).layer, 12);
    EXPECT_EQ(PlacementOf(b).depth, 92.0f);
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{12, 4, 92}));
    EXPECT_TRUE(popups->IsTopMost(b->get_transform()->Find(S("Widget"))->get_gameObject()));
    EXPECT_FALSE(popups->IsTopMost(a));

    popups->CloseTopestPopup(false);
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{11, 3, 91}));
    EXPECT_TRUE(game::GameStatus::get_ShowingPopup());
    popups->CloseTopestAnimatedPopup(true, false);
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91}));
    EXPECT_FALSE(game::GameStatus::get_ShowingPopup());
    EXPECT_FALSE(popups->HasPopup());
    Frames(1);
    EXPECT_FALSE(VE::Object::op_Implicit(a));
    EXPECT_FALSE(VE::Object::op_Implicit(b));
}

TEST_F(PopupStackTest, APlacedLayerTakesItsNamedLayerAndReplacesOneOfTheSameName)
{
    Prefab("HeaderLayer");
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> first = popups->CreateUiLayer(S("HeaderLayer"), MorvaLayer::Popup6, false);
    ASSERT_TRUE(first);
    Placement placed = PlacementOf(first);
    EXPECT_EQ(placed.layer, 16);
    EXPECT_EQ(placed.depth, 8.0f);
    EXPECT_EQ(placed.clear, VE::CameraClearFlags::Nothing);
    EXPECT_EQ(placed.cullingMask, 1 << 16);
    EXPECT_EQ(placed.eventMask, 1 << 16);
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91}));
    Ref<VE::GameObject> second = popups->CreateUiLayer(S("HeaderLayer"), MorvaLayer::Popup6, true);
    EXPECT_EQ(PlacementOf(second).depth, 91.0f);
    EXPECT_EQ(popups->m_layerMap->get_Count(), 1);
    Frames(1);
    EXPECT_FALSE(VE::Object::op_Implicit(first));
    EXPECT_TRUE(popups->IsExist(S("HeaderLayer")));
    popups->SetLayerVisible(S("HeaderLayer"), false);
    EXPECT_FALSE(second->get_activeSelf());
    popups->CloseLayer(S("HeaderLayer"));
    popups->CloseLayer(S("HeaderLayer"));
    EXPECT_EQ(popups->m_layerMap->get_Count(), 0);
    EXPECT_FALSE(popups->IsExist(S("HeaderLayer")));
}

TEST_F(PopupStackTest, PopupsPastTheLastRenderLayerAndBrokenPrefabsAreRefusedWithNothingChanged)
{
    Prefab("Deep");
    Prefab("NoEvents", true, false);
    Ref<PopupService> popups = Popups();
    vanta::test::LogCapture log;
    EXPECT_FALSE(popups->CreateUiLayer(S("Missing"), false));
    EXPECT_FALSE(popups->CreateUiLayer(S("NoEvents"), true));
    EXPECT_FALSE(popups->CreateUiLayer(S("NoEvents"), MorvaLayer::Scene, false));
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91}));
    EXPECT_FALSE(popups->HasPopup());
    EXPECT_EQ(popups->m_layerMap->get_Count(), 0);
    EXPECT_EQ(Logged(log, "The layer prefab UiLayers/Missing does not exist."), 1);
    EXPECT_EQ(Logged(log, "The layer NoEvents has a camera without an event camera."), 2);

    for (int layer = 11; layer <= 31; ++layer)
        ASSERT_TRUE(popups->CreateUiLayer(S("Deep"), false)) << layer;
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{31, 23, 91}));
    EXPECT_FALSE(popups->CreateUiLayer(S("Deep"), true));
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{31, 23, 91}));
    EXPECT_EQ(popups->m_popupStack->get_Count(), 21);
    EXPECT_EQ(Logged(log, "No render layer is left for the popup Deep: 21 popups are open."), 1);
    popups->CloseAllPopups();
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{10, 2, 91}));
}

TEST_F(PopupStackTest, InstancesAreFoundByTheirCloneNamesAndDestroyedEntriesAreSkipped)
{
    Prefab("UIUnitDetail");
    Prefab("Other");
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> detail = popups->CreateUiLayer(S("UIUnitDetail"), false);
    EXPECT_EQ(objrt::ToUtf8(detail->get_name()), "UIUnitDetail(Clone)");
    Ref<VE::GameObject> other = popups->CreateUiLayer(S("Other"), true);
    EXPECT_TRUE(popups->IsExist(S("UIUnitDetail")));
    EXPECT_FALSE(popups->IsExist(S("Nothing")));
    VE::Object::DestroyImmediate(other);
    // The destroyed top changes no counter.
    popups->CloseTopestPopup(false);
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{12, 4, 92}));
    EXPECT_TRUE(popups->IsExist(S("UIUnitDetail")));
    popups->CloseTopestPopup(false);
    Frames(1);
    EXPECT_FALSE(popups->IsExist(S("UIUnitDetail")));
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
    Ref<game::Blur> blur = layer->GetComponentInChildren<game::Blur>();
    ASSERT_TRUE(blur);
    EXPECT_TRUE(blur->get_enabled());
    EXPECT_EQ(blur->downsample, 1);
    EXPECT_EQ(blur->blurSize, 2.0f);
    EXPECT_EQ(blur->blurIterations, 1);
    popups->removeBlurEffect();
    EXPECT_FALSE(blur->get_enabled());
    popups->SetCameraDepth(layer, 50);
    EXPECT_EQ(PlacementOf(layer).depth, 50.0f);
    EXPECT_EQ(PlacementOf(layer).dragThreshold, 17.5f);
}

TEST_F(PopupStackTest, TutorialArrowsSitAboveEverythingAndGoWithTheirBox)
{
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
    EXPECT_EQ(PlacementOf(first).layer, 22);
    EXPECT_EQ(PlacementOf(first).depth, 92.0f);
    EXPECT_EQ(PlacementOf(first).clear, VE::CameraClearFlags::Nothing);
    popups->CreateUiLayer(S("Top"), true);
    Ref<VE::GameObject> second = popups->CreateTutorialArrow(MorvaLayer::TutorialUI);
    EXPECT_EQ(PlacementOf(second).depth, 93.0f);
    Ref<VE::GameObject> box = popups->CreateTutorialUILayer(S("TutorialArrowBoxLayer"), MorvaLayer::Tutorial);
    EXPECT_EQ(PlacementOf(box).layer, 21);
    EXPECT_EQ(PlacementOf(box).depth, 93.0f);
    EXPECT_EQ(Counters(popups), (std::vector<int32_t>{11, 3, 92}));
    popups->HideAllTutorialArrow();
    EXPECT_FALSE(first->get_activeSelf());
    popups->ShowAllTutorialArrow();
    EXPECT_TRUE(second->get_activeSelf());
    VE::Object::DestroyImmediate(first);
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
    EXPECT_EQ(popups->ShowTutorialInstructionBox(S("second"), false).Get(), box.Get());
    EXPECT_EQ(objrt::ToUtf8(box->GetComponent<game::TutorialBoxHandler>()->m_enumKey), "second");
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
    EXPECT_FALSE(popups->m_layerMap->ContainsKey(S("StoryTellingLayer")));
    EXPECT_FALSE(popups->ShowTutorialBlackLayer()) << "no such prefab";
}

TEST_F(PopupStackTest, TooltipsFollowTheirThreePatterns)
{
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
    EXPECT_EQ(popups->get_SkillTooltipPopup().Get(), item.Get());
    EXPECT_EQ(popups->get_TooltipPopup().Get(), item.Get());
    EXPECT_EQ(popups->get_TooltipObject().Get(), item->get_gameObject().Get());

    // Object only first: the object-first accessor then has no handler to give.
    Ref<VE::GameObject> equip = popups->get_UIEquipTooltipObject();
    ASSERT_TRUE(equip);
    EXPECT_FALSE(popups->get_UIEquipTooltipPopup());
    EXPECT_EQ(popups->get_UIEquipTooltipObject().Get(), equip.Get());
    Ref<game::GemTooltipHandler> gem = popups->get_GemTooltipPopup();
    ASSERT_TRUE(gem);
    EXPECT_EQ(popups->get_GemToolTtipObject().Get(), gem->get_gameObject().Get());

    // Destroying the item tooltip drops its handler and both references; the object stays.
    Ref<VE::GameObject> itemObject = item->get_gameObject();
    popups->DestroyTooltipPopup();
    Frames(1);
    EXPECT_TRUE(VE::Object::op_Implicit(itemObject));
    Ref<game::TooltipPopupHandler> skill = popups->get_SkillTooltipPopup();
    ASSERT_TRUE(skill);
    EXPECT_EQ(objrt::ToUtf8(skill->get_gameObject()->get_name()), "SkillTooltipPopup(Clone)");

    // Handler first: a destroyed object is made again.
    Ref<game::RefillToolTipHandler> refill = popups->get_RefillTooltipPopup();
    ASSERT_TRUE(refill);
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
    popups->ShowDebugInfo();
    EXPECT_EQ(popups->m_debugInfo.Get(), info.Get());
    popups->DestroyDebugInfo();
    Frames(1);
    EXPECT_FALSE(VE::Object::op_Implicit(info));
    vanta::test::LogCapture log;
    popups->ShowFrameRate();
    EXPECT_FALSE(popups->m_framerateObject);
    EXPECT_EQ(Logged(log, "The prefab Persistent/FrameRate does not exist."), 1);
}
}
