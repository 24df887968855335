// Images of every kind drawn by the player loop on a real OpenGL ES device over
// headless EGL: an overlay canvas of simple, sliced, tiled, filled (horizontal,
// vertical, radial 90, 180 and 360), raw and masked images of generated sprites, each
// with its own texture, with the engine's "UI/Default" shader into a framebuffer with
// a depth-stencil attachment (the mask writes the stencil); pixels are probed inside
// and outside each shape.
#include "api/Material.h"
#include "api/ui/Image.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/Shader.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/ui_graphics/UIGraphicsTestSupport.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace ui_test
{
namespace
{
using VE::UI::Image;
using VE::UI::Mask;
using VE::UI::RawImage;
using Pixel = std::array<int, 4>;

constexpr int kWidth = 640, kHeight = 960; // the shell's screen in pixels

// The shader text of a row of the built-in resource file, unescaped.
std::string BuiltinShaderText(const std::string& rowName)
{
    std::ifstream file(VANTA_CONTENT_SOURCE_DIR "/builtin/default_resources.txt", std::ios::binary);
    std::stringstream all;
    all << file.rdbuf();
    const std::string text = all.str();
    const size_t row = text.find("string m_Name \"" + rowName + "\"");
    if (row == std::string::npos)
        return {};
    const std::string key = "string m_Script \"";
    size_t at = text.find(key, row) + key.size();
    std::string out;
    for (; at < text.size() && text[at] != '"'; ++at)
    {
        if (text[at] == '\\' && at + 1 < text.size())
        {
            const char next = text[++at];
            out += next == 'n' ? '\n' : next;
        }
        else
            out += text[at];
    }
    return out;
}

class ImageGlesTest : public UIGraphicsTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        UIGraphicsTest::SetUp();
        m_Context = std::make_unique<vanta::test::HeadlessGLES>(GetParam());
        ASSERT_TRUE(m_Context->Start()) << "no OpenGL ES " << GetParam() << " context through EGL";
        m_SavedGlesCaps = GetGraphicsCapsGLES();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedDevice = CurrentGfxDevicePtr();
        m_SavedWindow = GetWindowRect();
        if (GetParam() == 2)
            ResetRenderSurfacesGLES();
        {
            LogCapture quiet;
            m_Device.reset(CreateRealGfxDevice(GetParam() == 2 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES30));
        }
        ASSERT_NE(m_Device, nullptr);
        GetGraphicsCapsGLES().hasBinaryShaders = false; // no program-binary files from these tests
        SetCurrentGfxDevice(m_Device.get());
        CreateBackBuffer();
        SetCameraWindowRect(Rectf(0, 0, kWidth, kHeight));
        // The built-in textures again, now on the GL device.
        CleanupBuiltinTextures();
        InitBuiltinTextures();

        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Assets.push_back(shader->GetInstanceID());
        const std::string text = BuiltinShaderText("UI-Default.shader");
        ASSERT_FALSE(text.empty());
        ASSERT_TRUE(shader->SetScriptText(text, false));
        auto* material = static_cast<Vanta::Material*>(
            Object::Produce(Vanta::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        material->SetShader(shader);
        material->SetName("Default UI Material");
        m_Assets.push_back(material->GetInstanceID());
        // The canvas's default material for every graphic of the test.
        VE::UI::Graphic::S().s_DefaultUI = Ref<VE::Material>::FromRaw(GetScriptingWrapper(material));
    }
    void TearDown() override
    {
        // Everything holding device objects goes while the device lives.
        UIGraphicsTest::TearDown();
        for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectNow(object);
        m_Assets.clear();
        if (m_Device)
        {
            DestroyBackBuffer();
            SetCurrentGfxDevice(m_SavedDevice);
            m_Device.reset();
            if (GetParam() == 2)
                ResetRenderSurfacesGLES();
            else
                DataBufferPoolGLES30::DestroyPool();
        }
        SetCameraWindowRect(m_SavedWindow);
        GetGraphicsCapsGLES() = m_SavedGlesCaps;
        GetGraphicsCaps() = m_SavedCaps;
        PublishGlesExtFunctions(nullptr);
        if (m_Context)
            m_Context->Stop();
    }

    // A point-filtered texture of that size whose texels the function colours.
    Ref<VE::Texture2D> Texture(int width, int height, const std::function<VE::Color(int, int)>& color)
    {
        Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(width, height, VE::TextureFormat::RGBA32, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texture->SetPixel(x, y, color(x, y));
        texture->set_filterMode(VE::FilterMode::Point);
        texture->Apply();
        m_Assets.push_back(texture->GetInstanceID());
        return texture;
    }
    Ref<VE::Texture2D> Plain(int size, VE::Color color)
    {
        return Texture(size, size, [color](int, int) { return color; });
    }
    // A sprite over the whole texture, 100 pixels per unit, with the border.
    Ref<VE::Sprite> SpriteOf(Ref<VE::Texture2D> texture, Vector4f border = Vector4f(0, 0, 0, 0))
    {
        auto* native = static_cast<::Texture2D*>(Object::FindByInstanceID(texture->GetInstanceID()));
        auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        const Rectf rect(0, 0, static_cast<float>(texture->get_width()), static_cast<float>(texture->get_height()));
        sprite->Initialize(rect, Vector2f(0, 0), border, 100.0f, native);
        SpriteRenderData& data = sprite->GetRenderDataForWriting();
        data.textureRect.rect = rect;
        data.settingsRaw = SpriteRenderData::kPacked | SpriteRenderData::kRectanglePacking;
        m_Assets.push_back(sprite->GetInstanceID());
        return Ref<System::Object>(GetScriptingWrapper(sprite)).Cast<VE::Sprite>();
    }
    // An image of the sprite and type, 100 × 100 with its centre at the screen pixel.
    Ref<Image> ImageAt(::GameObject* parent, Ref<VE::Sprite> sprite, Image::Type type, float cx, float cy,
                       float size = 100)
    {
        Ref<Image> image = Graphic<Image>("image", parent, size, size);
        image->set_sprite(sprite);
        image->set_type(type);
        Place(image, cx, cy);
        return image;
    }
    static void Place(Ref<VE::Component> graphic, float cx, float cy)
    {
        Ref<VE::RectTransform> rect = graphic->get_gameObject()->get_transform().Cast<VE::RectTransform>();
        rect->set_anchoredPosition(VE::Vector2{cx - kWidth / 2.0f, cy - kHeight / 2.0f});
    }

    // A pixel of the framebuffer (bottom-left origin).
    Pixel At(int x, int y) const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer.framebuffer);
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    // The framebuffer cleared to black with the stencil at 0, then one player frame,
    // which rebuilds the graphics and draws the overlay canvas.
    void DrawFrame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer.framebuffer);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0xFF);
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Frame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    std::vector<InstanceID> m_Assets;

private:
    void CreateBackBuffer()
    {
        m_Framebuffer = vanta::test::MakeBoundColorDepthStencilFramebuffer(kWidth, kHeight);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const vanta::test::ColorDepthStencilFramebuffer& f = m_Framebuffer;
        if (GetParam() == 2)
        {
            m_BackColor = CreateColorRenderSurfaceGLES(nullptr, 0, f.color, kWidth, kHeight, true, 1, true);
            m_BackDepth = CreateDepthRenderSurfaceGLES(nullptr, 0, f.depthStencil, kWidth, kHeight, true, 1, true);
            RegisterSurfaceFramebufferGLES(m_BackColor, m_BackDepth, f.framebuffer);
            SetBackBufferSurfacesGLES(m_BackColor, m_BackDepth);
        }
        else
        {
            m_BackColor = CreateBackBufferColorSurfaceGLES30(nullptr, 0, f.color, kWidth, kHeight, true, 1, true);
            m_BackDepth = CreateBackBufferDepthSurfaceGLES30(nullptr, 0, f.depthStencil, kWidth, kHeight, true, 1, true);
            RegisterBackBufferFramebufferGLES30(m_BackColor, m_BackDepth, f.framebuffer);
            SetAndBindBackBufferGLES30(m_BackColor, m_BackDepth);
        }
    }
    void DestroyBackBuffer()
    {
        if (GetParam() == 2)
        {
            DestroyRenderSurfaceGLES(m_BackColor);
            DestroyRenderSurfaceGLES(m_BackDepth);
        }
        else
        {
            DestroyBackBufferSurfaceGLES30(m_BackColor);
            DestroyBackBufferSurfaceGLES30(m_BackDepth);
        }
        m_BackColor = m_BackDepth = nullptr;
        vanta::test::DeleteFramebuffer(m_Framebuffer);
    }

    std::unique_ptr<vanta::test::HeadlessGLES> m_Context;
    std::unique_ptr<GfxDevice> m_Device;
    GfxDevice* m_SavedDevice = nullptr;
    Rectf m_SavedWindow;
    GraphicsCapsGLES m_SavedGlesCaps;
    GraphicsCaps m_SavedCaps;
    vanta::test::ColorDepthStencilFramebuffer m_Framebuffer;
    RenderSurfaceBase* m_BackColor = nullptr;
    RenderSurfaceBase* m_BackDepth = nullptr;
};

bool Near(const Pixel& p, const Pixel& expected)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - expected[i]) > 2)
            return false;
    return true;
}

TEST_P(ImageGlesTest, EveryImageKindDrawsItsShapeWithItsOwnTexture)
{
    const VE::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
    const VE::Color magenta{1, 0, 1, 1}, cyan{0, 1, 1, 1}, white{1, 1, 1, 1};
    const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};
    const Pixel kMagenta{255, 0, 255, 255}, kCyan{0, 255, 255, 255};
    const Pixel kBlack{0, 0, 0, 255};
    ::GameObject* canvas = CanvasRoot();

    // Columns of image centres at x 120, 320 and 520; rows at y 120, 320, 520 and 720.
    ImageAt(canvas, SpriteOf(Plain(4, red)), Image::Type::Simple, 120, 120);
    // A 40-pixel sprite with a green border of 10 around a blue middle, without its centre.
    Ref<VE::Texture2D> framed = Texture(40, 40, [&](int x, int y) {
        return x < 10 || x >= 30 || y < 10 || y >= 30 ? green : blue;
    });
    Ref<Image> sliced = ImageAt(canvas, SpriteOf(framed, Vector4f(10, 10, 10, 10)), Image::Type::Sliced, 320, 120);
    sliced->set_fillCenter(false);
    // 20-pixel tiles, blue left half and yellow right half: five tiles a row.
    Ref<VE::Texture2D> halves = Texture(20, 20, [&](int x, int) { return x < 10 ? blue : yellow; });
    ImageAt(canvas, SpriteOf(halves), Image::Type::Tiled, 520, 120);

    auto filled = [&](VE::Color color, Image::FillMethod method, int origin, float cx, float cy) {
        Ref<Image> image = ImageAt(canvas, SpriteOf(Plain(4, color)), Image::Type::Filled, cx, cy);
        image->set_fillMethod(method);
        image->set_fillOrigin(origin);
        image->set_fillClockwise(true);
        image->set_fillAmount(0.5f);
        return image;
    };
    filled(green, Image::FillMethod::Horizontal, 0, 120, 320); // the left half
    filled(blue, Image::FillMethod::Vertical, 0, 320, 320);    // the bottom half
    filled(yellow, Image::FillMethod::Radial90, 0, 520, 320);  // above the rising diagonal
    filled(magenta, Image::FillMethod::Radial180, 0, 120, 520); // from the bottom: the left half
    filled(cyan, Image::FillMethod::Radial360, 0, 320, 520);   // from the bottom: the left half

    // The left half of a magenta | cyan texture through the UV rect: all magenta (an
    // even texel count on both axes: the whole rectangle).
    Ref<RawImage> raw = Graphic<RawImage>("raw", canvas, 100, 100);
    raw->set_texture(Texture(4, 2, [&](int x, int) { return x < 2 ? magenta : cyan; }));
    raw->set_uvRect(VE::Rect(0, 0, 0.5f, 1));
    Place(raw, 520, 520);

    // A white 100 × 100 mask around a red 200 × 200 child: red only inside the mask.
    Ref<Image> maskImage = ImageAt(canvas, SpriteOf(Plain(4, white)), Image::Type::Simple, 320, 770);
    ::GameObject* maskObject = static_cast<::GameObject*>(
        Object::FindByInstanceID(maskImage->get_gameObject()->GetInstanceID()));
    Add<Mask>(maskObject);
    Ref<Image> clipped = ImageAt(maskObject, SpriteOf(Plain(4, red)), Image::Type::Simple, 320, 770, 200);
    clipped->get_rectTransform()->set_anchoredPosition(VE::Vector2{0, 0});
    DrawFrame();

    struct Probe
    {
        int x, y;
        Pixel expected;
        const char* what;
    };
    const Probe probes[] = {
        {120, 120, kRed, "simple inside"},
        {175, 120, kBlack, "simple outside"},
        {275, 120, kGreen, "sliced left border"},
        {320, 165, kGreen, "sliced top border"},
        {320, 120, kBlack, "sliced hollow centre"},
        {385, 120, kBlack, "sliced outside"},
        {475, 120, kBlue, "tile 1, left half"},
        {485, 120, kYellow, "tile 1, right half"},
        {535, 120, kBlue, "tile 4, left half"},
        {565, 120, kYellow, "tile 5, right half"},
        {95, 320, kGreen, "horizontal fill, left half"},
        {145, 320, kBlack, "horizontal fill, right half"},
        {320, 295, kBlue, "vertical fill, bottom half"},
        {320, 345, kBlack, "vertical fill, top half"},
        {490, 350, kYellow, "radial 90, above the diagonal"},
        {550, 290, kBlack, "radial 90, below the diagonal"},
        {90, 520, kMagenta, "radial 180, left half"},
        {150, 520, kBlack, "radial 180, right half"},
        {290, 500, kCyan, "radial 360, left half"},
        {350, 500, kBlack, "radial 360, right half"},
        {480, 480, kMagenta, "raw image, the left texels only"},
        {560, 560, kMagenta, "raw image, the left texels only"},
        {575, 520, kBlack, "raw image outside"},
        {320, 770, kRed, "masked child inside the mask"},
        {390, 770, kBlack, "masked child outside the mask"},
        {320, 700, kBlack, "masked child outside the mask"},
        {20, 20, kBlack, "no image"},
    };
    for (const Probe& probe : probes)
    {
        const Pixel p = At(probe.x, probe.y);
        EXPECT_TRUE(Near(p, probe.expected))
            << probe.what << " at " << probe.x << ", " << probe.y << ": " << p[0] << ", " << p[1] << ", " << p[2];
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, ImageGlesTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "GLES" + std::to_string(info.param); });
} // namespace
} // namespace ui_test
