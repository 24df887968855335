#pragma once
// Canvas scenes in code: game objects with rect transforms, canvases, canvas renderers
// holding quads, groups with stored alphas, and the screen size the overlay fits to.
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/CanvasRegistry.h"
#include "runtime/ui/CanvasRenderer.h"
#include "runtime/ui/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace canvas_test
{
class CanvasSceneFixture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // The classes' handlers, whatever an earlier suite left in the table.
        objects_test::RebuildMessageRegistry([] {});
        static int s_Combiners;
        device.combinersAnswer.object = &s_Combiners; // fixed-function passes are accepted
        ASSERT_NE(GetCanvasRegistry(), nullptr);
        if (!GetScreenManagerPtr())
            SetScreenManager(std::make_unique<ScreenManager>());
        m_SavedScreen[0] = GetScreenManager().GetWidth();
        m_SavedScreen[1] = GetScreenManager().GetHeight();
        SetScreen(1136, 640);
    }
    void TearDown() override
    {
        CanvasFixture::TearDown();
        SetScreen(m_SavedScreen[0], m_SavedScreen[1]);
        // Every canvas of the test is gone, so is every root.
        EXPECT_TRUE(GetCanvasRegistry()->GetRootCanvases().empty());
    }
    static void SetScreen(int width, int height)
    {
        GetScreenManager().SetScreenSize(static_cast<float>(width), static_cast<float>(height));
    }

    // Activates the game object and then each descendant, parents first.
    static void ActivateAll(GameObject& gameObject)
    {
        gameObject.Activate();
        Transform* transform = gameObject.GetTransformComponent();
        for (int i = 0; transform && i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChild(i))
                ActivateAll(*child->GetGameObjectPtr());
    }

    // An inactive game object with a rect transform under the parent, if any.
    GameObject* UI(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithRectTransform(name, parent);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }
    static RectTransform* Rect(GameObject* gameObject)
    {
        return AsRectTransform(gameObject->GetTransformComponent());
    }
    Canvas* MakeCanvas(GameObject& gameObject, int mode)
    {
        Canvas* canvas = Add<Canvas>(gameObject);
        canvas->SetRenderMode(mode);
        return canvas;
    }
    // A renderer holding one quad over the rectangle (local space), coloured white.
    CanvasRenderer* MakeRenderer(GameObject& gameObject, Object* material, const Rectf& quad)
    {
        CanvasRenderer* renderer = Add<CanvasRenderer>(gameObject);
        SetQuad(*renderer, quad);
        renderer->SetMaterial(material, nullptr);
        return renderer;
    }
    static void SetQuad(CanvasRenderer& renderer, const Rectf& r, ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255))
    {
        const Vector3f corners[4] = {
            {r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
        UIVertex v[4];
        for (int i = 0; i < 4; ++i)
        {
            v[i] = UIVertex{};
            v[i].position = corners[i];
            v[i].normal = Vector3f(0, 0, -1);
            v[i].color = color;
            v[i].tangent = Vector4f(1, 0, 0, -1);
        }
        renderer.SetVertices(v, 4);
    }
    // A group with this stored alpha, as loading leaves it.
    static CanvasGroup* Group(GameObject& gameObject, float alpha)
    {
        CanvasGroup* group = Add<CanvasGroup>(gameObject);
        DynamicArray<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToMemory(*group, bytes, 0);
        std::memcpy(bytes.begin() + bytes.Size() - 8, &alpha, sizeof(alpha));
        ReadObjectFromMemory(*group, bytes, 0);
        group->CheckConsistency();
        return group;
    }

    int m_SavedScreen[2] = {0, 0};
};
} // namespace canvas_test
