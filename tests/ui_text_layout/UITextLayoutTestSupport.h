#pragma once
// The scene around a UI text and layout test: the UI graphics scene with the text
// classes and the font engine, fonts made in code, a screen of a chosen size and dots
// per inch, and helpers that read where a layout placed a rect transform.
#include "api/ui/Layout.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/render/Camera.h"
#include "runtime/text/Font.h"
#include "runtime/text/FontEngine.h"
#include "runtime/text/FontGlyphSource.h"
#include "tests/ui_graphics/UIGraphicsTestSupport.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace ui_test
{
void ResetTextLayoutState();

// A screen manager of a fixed size that reports the dots per inch it is given.
class DpiScreen : public ScreenManager
{
public:
    explicit DpiScreen(float dpi) : m_Dpi(dpi) {}
    float GetDPI() const override { return m_Dpi; }

private:
    float m_Dpi;
};

// A layout element of fixed sizes (the same on both axes) at a chosen priority.
class FixedSizes : public VE::EventSystems::UIBehaviour, public VE::UI::ILayoutElement
{
    OBJRT_CLASS(FixedSizes, VE::EventSystems::UIBehaviour)

public:
    void ctor()
    {
        m_Min = m_Preferred = m_Flexible = -1.0f;
        m_Priority = 0;
        UIBehaviour::ctor();
    }
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return m_Min; }
    float get_preferredWidth() override { return m_Preferred; }
    float get_flexibleWidth() override { return m_Flexible; }
    float get_minHeight() override { return m_Min; }
    float get_preferredHeight() override { return m_Preferred; }
    float get_flexibleHeight() override { return m_Flexible; }
    int32_t get_layoutPriority() override { return m_Priority; }

    float m_Min, m_Preferred, m_Flexible;
    int32_t m_Priority;
};

class UITextLayoutTest : public UIGraphicsTest
{
protected:
    static void SetUpTestSuite()
    {
        static bool s_Installed = false;
        if (!s_Installed)
        {
            
            AddClassRegistration(&RegisterTextClasses);
        }
        s_Installed = true;
        UIGraphicsTest::SetUpTestSuite();
    }
    const char* TestImage() const override { return "ui-text-layout-tests.dll"; }
    void SetUp() override
    {
        UIGraphicsTest::SetUp();
        ResetTextLayoutState();
        if (!IsFontEngineInitialized())
            InitializeFontEngine();
    }
    void TearDown() override
    {
        for (auto it = m_Natives.rbegin(); it != m_Natives.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectNow(object);
        UIGraphicsTest::TearDown();
        ResetTextLayoutState();
    }

    template <class T> T* MakeNative()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->Reset();
        m_Natives.push_back(object->GetInstanceID());
        return object;
    }
    // A dynamic font of that size over DejaVu Sans, with its texture.
    ::Font* DynamicFont(int size = 16)
    {
        Texture2D* texture = MakeNative<Texture2D>();
        ::Font* font = MakeNative<::Font>();
        font->m_ConvertCase = ::Font::kDynamicConvertCase;
        font->m_FontSize = size;
        font->m_LineSpacing = static_cast<float>(size); // a line as high as its size
        font->m_FontNames = {"DejaVu Sans"};
        font->m_Texture = PPtr<Texture>(texture);
        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        font->m_FontData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        font->PostLoad(1);
        return font;
    }
    // A bitmap font of that size: every printable ASCII character 10 wide, quads 16 high.
    ::Font* BitmapFont(int size)
    {
        ::Font* font = MakeNative<::Font>();
        font->m_FontSize = size;
        font->m_LineSpacing = 16.0f;
        font->m_Ascent = 12.0f;
        for (unsigned c = 32; c <= 126; ++c)
            font->AddCharacterEntry(Rectf(0.0f, 0.0f, 0.01f, 0.01f), Rectf(0.0f, 0.0f, 10.0f, -16.0f), 10.0f, c, false,
                                    0, 0);
        return font;
    }
    static ::GameObject* NativeObject(Ref<VE::Component> component)
    {
        return static_cast<::GameObject*>(Object::FindByInstanceID(component->get_gameObject()->GetInstanceID()));
    }
    static Ref<VE::Font> ScriptFont(::Font* font) { return Ref<VE::Font>::FromRaw(GetScriptingWrapper(font)); }
    static Ref<VE::Canvas> ScriptCanvas(::GameObject* gameObject)
    {
        return Ref<VE::Canvas>::FromRaw(GetScriptingWrapper(gameObject->FindComponentOfExactClass(::Canvas::kClassID)));
    }
    // A screen of that many pixels reporting that many dots per inch.
    static void Screen(int width, int height, float dpi = 0.0f)
    {
        auto screen = std::make_unique<DpiScreen>(dpi);
        screen->SetScreenSize(static_cast<float>(width), static_cast<float>(height));
        SetScreenManager(std::move(screen));
    }

    // Where a layout placed a child: its inset from the parent's left and top edges and its size.
    static float LeftInset(Ref<VE::RectTransform> child)
    {
        return child->get_anchoredPosition().x - child->get_sizeDelta().x * child->get_pivot().x;
    }
    static float TopInset(Ref<VE::RectTransform> child)
    {
        return -child->get_anchoredPosition().y - child->get_sizeDelta().y * (1.0f - child->get_pivot().y);
    }
    static float Width(Ref<VE::RectTransform> rect) { return rect->get_rect().get_width(); }
    static float Height(Ref<VE::RectTransform> rect) { return rect->get_rect().get_height(); }

    // The number of queued layout rebuilds.
    static int32_t QueuedLayouts()
    {
        return VE::UI::CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue->get_Count();
    }
    static void ClearLayoutQueue() { VE::UI::CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue->Clear(); }

    std::vector<InstanceID> m_Natives;
};
} // namespace ui_test
