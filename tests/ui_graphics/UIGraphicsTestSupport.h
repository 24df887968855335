#pragma once
// The scene around a UI graphics test: the UI events scene (shell, player loop, script
// registry) with canvas objects built in code (rect transforms, canvases, canvas
// renderers) and the graphics library's process-wide state reset around each test.
#include "api/ui/Graphic.h"
#include "runtime/gfx/sprites/Sprite.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/objects/Transform.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasRenderer.h"
#include "runtime/ui/UIModule.h"
#include "tests/ui_events/UIEventsTestSupport.h"

#include <string>

namespace ui_test
{
void ResetGraphicsState();

class UIGraphicsTest : public UIEventsTest
{
protected:
    // The texture, shader, sprite and canvas classes join the object model before the first shell
    // starts it (the texture classes bring the sprite class).
    static void SetUpTestSuite()
    {
        static bool s_Installed = false;
        if (!s_Installed)
        {
            AddClassRegistration(&RegisterGraphicsClasses);
            AddClassRegistration(&RegisterShaderClasses);
            AddClassRegistration(&RegisterCanvasUIClasses);
        }
        s_Installed = true;
    }
    const char* TestImage() const override { return "ui-graphics-tests.dll"; }
    void SetUp() override
    {
        UIEventsTest::SetUp();
        ResetGraphicsState();
        // The white texture that graphics without a texture draw with.
        InitBuiltinTextures();
    }
    void TearDown() override
    {
        UIEventsTest::TearDown();
        ResetGraphicsState();
        CleanupBuiltinTextures();
    }

    // An active game object with a rect transform of that size (anchored at its
    // parent's centre, pivot in the middle), under the parent when one is given.
    ::GameObject* UI(const char* name, ::GameObject* parent = nullptr, float width = 100.0f, float height = 100.0f)
    {
        ::GameObject* gameObject = objects_test::NewGameObjectWithRectTransform(name, parent);
        if (!parent)
            m_Roots.push_back(gameObject->GetInstanceID());
        gameObject->Activate();
        Rect(gameObject)->set_sizeDelta(VE::Vector2{width, height});
        return gameObject;
    }
    static Ref<VE::RectTransform> Rect(::GameObject* gameObject)
    {
        return Ref<VE::RectTransform>::FromRaw(GetScriptingWrapper(gameObject->GetTransformComponent()));
    }
    template <class N> N* AddNative(::GameObject* gameObject)
    {
        std::string error;
        Component* added = AddComponentWithRequirements(*gameObject, N::kClassID, nullptr, &error);
        EXPECT_NE(added, nullptr) << error;
        return static_cast<N*>(added);
    }
    // An overlay canvas on a new root object.
    ::GameObject* CanvasRoot(const char* name = "Canvas")
    {
        ::GameObject* root = UI(name, nullptr, 320.0f, 480.0f);
        AddNative<::Canvas>(root)->SetRenderMode(0);
        return root;
    }
    // A graphic of class T on a new object with a canvas renderer under the parent.
    template <class T> Ref<T> Graphic(const char* name, ::GameObject* parent, float width = 100.0f, float height = 100.0f)
    {
        ::GameObject* gameObject = UI(name, parent, width, height);
        AddNative<::CanvasRenderer>(gameObject);
        return Add<T>(gameObject);
    }
    // The native canvas renderer beside the component.
    static ::CanvasRenderer* NativeRenderer(Ref<VE::Component> component)
    {
        ::GameObject* gameObject = static_cast<::GameObject*>(
            Object::FindByInstanceID(component->get_gameObject()->GetInstanceID()));
        for (int i = 0; gameObject && i < gameObject->GetComponentCount(); ++i)
            if (gameObject->GetComponentClassIDAtIndex(i) == ::CanvasRenderer::kClassID)
                return static_cast<::CanvasRenderer*>(gameObject->GetComponentAtIndex(i));
        return nullptr;
    }
};
} // namespace ui_test
