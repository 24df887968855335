// The widget toolkit's on-screen log in the shell's GUI scene: its host's OnGUI, called
// by the GUI dispatcher, lays out one label of the default skin per logged line, in the
// order the lines were logged.
#include "api/GUILayoutEntries.h"
#include "api/GUILayoutUtility.h"
#include "api/GUIStyle.h"
#include "game/tests/GameTestSupport.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/gc.h"
#include "objrt/register.h"
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/imgui/GUIDispatcher.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGeneratorCache.h"
#include "tests/imgui/GUIShellSceneTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using game::WidgetDebug;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

class WidgetDebugGUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The default skin and the built-in font measure the labels.
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterTextClasses);
        objrt::ResetStatics();
        // The log's host is kept across level loads: the game fixture's stand-in
        // records it where the engine has not registered the call.
        if (objrt::icalls::Resolve(game_test::kKeepAcrossLoads) == nullptr || game_test::KeepStandInInstalled())
        {
            game_test::KeepStandInInstalled() = true;
            objrt::icalls::Add(game_test::kKeepAcrossLoads, &game_test::KeepAcrossLoads);
        }
        m_Shell.Start(false);
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        m_Registry =
            static_cast<RiziManager*>(Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "MorvaKits.dll"});
        m_Registry->PostLoad(0);
    }
    void TearDown() override
    {
        if (WidgetDebug* host = WidgetDebug::S().mInstance.Get())
            if (Object* object = Object::FindByInstanceID(host->get_gameObject()->GetInstanceID()))
                DestroyObjectImmediate(object);
        TextGeneratorCache::FlushAll();
        for (Vanta::Material* material : {GetGUIStyleBackgroundMaterial(), GetGUIStyleTextMaterial()})
            if (material)
                DestroyObjectNow(material);
        CleanupGUIStyles();
        assets_test::UnloadBuiltinResources();
        std::vector<Object*> left;
        Object::FindObjectsOfClass(RiziScript::kClassID, &left, 0);
        for (Object* object : left)
            DestroyObjectNow(object);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Shell.Stop();
        objrt::ResetStatics();
        objrt::gc::Collect();
    }
    // A frame, then the GUI's repaint (each GUI event has its layout pass first).
    void Frame()
    {
        m_Shell.Player().Frame(1);
        GetGUIDispatcher().Repaint();
    }

    vanta::test::TempDir m_Dir;
    gui_test::GUIShellScene m_Shell;
    RiziManager* m_Registry = nullptr;
};

TEST_F(WidgetDebugGUITest, TheHostLaysOutOneLabelPerLineInLoggedOrder)
{
    vanta::test::LogCapture log;
    // Text widths tell the lines apart: short, long, middle.
    const std::vector<std::string> lines = {"ab", "abcdefghijklmnopqrstuvwx", "abcdefghij"};
    for (const std::string& line : lines)
        WidgetDebug::Log(String::NewUtf8(line));
    ASSERT_TRUE(WidgetDebug::S().mInstance);
    Frame();
    Frame();

    Ref<VE::GUILayoutUtility::LayoutCache> cache = nullptr;
    ASSERT_TRUE(VE::GUILayoutUtility::S().storedLayouts->TryGetValue(WidgetDebug::S().mInstance->GetInstanceID(), cache));
    ASSERT_TRUE(cache && cache->topLevel);
    Ref<VE::GUILayoutGroup> root = cache->topLevel;
    ASSERT_EQ(root->entries->get_Count(), 3);
    std::vector<float> widths;
    float previousBottom = -1.0f;
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<VE::GUILayoutEntry> entry = root->entries->get_Item(i);
        EXPECT_EQ(objrt::ToUtf8(entry->get_style()->get_name()), "label") << i;
        EXPECT_GT(entry->rect.m_Height, 0.0f) << i;
        EXPECT_GT(entry->rect.m_YMin, previousBottom) << "one below the other";
        previousBottom = entry->rect.m_YMin;
        widths.push_back(entry->maxWidth); // the text's width (the label wraps)
    }
    EXPECT_LT(widths[0], widths[2]);
    EXPECT_LT(widths[2], widths[1]);

    // A fourth line joins at the bottom at the next pass.
    WidgetDebug::Log(String::NewUtf8("abcd"));
    Frame();
    ASSERT_TRUE(VE::GUILayoutUtility::S().storedLayouts->TryGetValue(WidgetDebug::S().mInstance->GetInstanceID(), cache));
    ASSERT_EQ(cache->topLevel->entries->get_Count(), 4);
    EXPECT_LT(cache->topLevel->entries->get_Item(3)->maxWidth, widths[2]);
    EXPECT_GT(cache->topLevel->entries->get_Item(3)->maxWidth, widths[0]);
    for (const auto& message : log.Messages())
        ADD_FAILURE() << message.text;
}
} // namespace
