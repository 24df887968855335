// The image service against the development server: icons by absolute and
// relative URL into the texture cache, cache hits without a request, answers that
// hold no picture shown as the default icon and never cached, the download path
// with its event, and the error-image checks.
#include "api/GameObject.h"
#include "api/services/WWW.h"
#include "game/base/D.h"
#include "game/plugins/ImageService.h"
#include "runtime/gfx/texture/Texture.h"
#include "tests/server/ServerTestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace game_test
{
namespace
{
using game::ImageService;
using VantaExtensions::TextureExtensions;

// A 4 x 4 RGBA picture.
constexpr unsigned char kPicture[] = {
    137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 4, 0, 0, 0, 4, 8, 6, 0, 0, 0, 169, 241, 158,
    126, 0, 0, 0, 17, 73, 68, 65, 84, 120, 156, 99, 96, 104, 248, 255, 31, 5, 147, 46, 0, 0, 48, 111, 39, 225, 33, 235,
    135, 146, 0, 0, 0, 0, 73, 69, 78, 68, 174, 66, 96, 130};

std::vector<std::string>& Fired()
{
    static std::vector<std::string> s_Fired;
    return s_Fired;
}

class ImageServiceTest : public ServerFixture
{
protected:
    // Textures decoded from answers (before the object model starts).
    static void SetUpTestSuite() { AddClassRegistration(&RegisterGraphicsClasses); }
    void SetUp() override
    {
        ServerFixture::SetUp();
        if (HasFatalFailure())
            return;
        Fired().clear();
        ::D::S().s_enabled = true;
        std::filesystem::create_directories(std::filesystem::path(m_State.Path()) / "content");
        std::ofstream(std::filesystem::path(m_State.Path()) / "content" / "x.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(kPicture), sizeof kPicture);
        std::ofstream(std::filesystem::path(m_State.Path()) / "content" / "page.png") << "<html>not a picture</html>";
        m_Images = UlviBase::Service::Get<ImageService>();
    }
    static objrt::Ref<UlviAction> Callback(const char* name)
    {
        return objrt::NewDelegate<UlviAction>(
            [name](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args) {
                std::string line = name;
                for (int32_t i = 0; args && i < args->Length(); ++i)
                    line += " " + objrt::ToUtf8((*args)[i]->ToString());
                Fired().push_back(line);
            });
    }
    size_t Requests(const std::string& path)
    {
        size_t n = 0;
        for (const std::string& line : Records())
            n += line.find(path) != std::string::npos;
        return n;
    }
    objrt::Ref<ImageService> m_Images;
};

TEST_F(ImageServiceTest, IconsComeFromTheAccountServiceAndAreCachedUnderTheirFullUrl)
{
    auto loading = objrt::New<VantaEngine::GameObject>(S("Loading"));
    loading->SetActive(false);
    // An empty address answers at once and fetches nothing.
    m_Images->LoadImageAsynch(S(""), nullptr, loading, false, Callback("empty"));
    EXPECT_EQ(Fired(), std::vector<std::string>{"empty"});
    EXPECT_FALSE(loading->get_activeSelf());

    m_Images->LoadImageAsynch(S("/content/x.png"), nullptr, loading, false, Callback("icon"));
    EXPECT_TRUE(loading->get_activeSelf());
    ASSERT_TRUE(StepUntil([] { return Fired().size() == 2; }, 2000, 1));
    std::string full = Url("content/x.png");
    EXPECT_TRUE(m_Images->get_TextureDict()->ContainsKey(S(full)));
    EXPECT_FALSE(loading->get_activeSelf());
    EXPECT_EQ(Requests("/content/x.png"), 1u);

    // A cached icon is shown without a request.
    loading->SetActive(true);
    m_Images->LoadImageAsynch(S(full), nullptr, loading, false, Callback("again"));
    Frames(3);
    EXPECT_FALSE(loading->get_activeSelf());
    EXPECT_EQ(Requests("/content/x.png"), 1u);

    // An answer that holds no picture shows the default icon and is not cached.
    m_Images->LoadImageAsynch(S("/content/page.png"), nullptr, loading, false, Callback("page"));
    ASSERT_TRUE(StepUntil([&] { return Requests("/content/page.png") == 1; }, 2000, 1));
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_FALSE(m_Images->get_TextureDict()->ContainsKey(S(Url("content/page.png"))));
}

// The icon download without a version runs the versioned one as a task and ends
// after it: the same fetch, cache and callback.
class ImageIconTaskTest : public ImageServiceTest
{
};

TEST_F(ImageIconTaskTest, TheUnversionedDownloadWaitsForTheVersionedOne)
{
    auto loading = objrt::New<VantaEngine::GameObject>(S("Loading"));
    loading->SetActive(true);
    objrt::Ref<System::Collections::IEnumerator> run(
        m_Images->IconCoroutine(S("/content/x.png"), nullptr, loading, false, Callback("five")));
    // The first step starts the inner task and waits on it.
    ASSERT_TRUE(run->MoveNext());
    ASSERT_TRUE(StepUntil([] { return Fired().size() == 1; }, 2000, 1));
    EXPECT_EQ(Fired(), std::vector<std::string>{"five"});
    EXPECT_TRUE(m_Images->get_TextureDict()->ContainsKey(S(Url("content/x.png"))));
    EXPECT_FALSE(loading->get_activeSelf());
    // The inner task is done: the outer one ends at its next step.
    Frames(2);
    EXPECT_FALSE(run->MoveNext());
    EXPECT_EQ(Requests("/content/x.png"), 1u);
}

TEST_F(ImageServiceTest, DownloadsFireTheirEventAndKeepTheDefaultForWhatHoldsNoPicture)
{
    ImageService::add_OnImageGotForUrl(Callback("got"));
    m_Images->GetImageFromUrl(S(Url("content/x.png")), Callback("done"));
    ASSERT_TRUE(StepUntil([] { return Fired().size() == 2; }, 2000, 1));
    EXPECT_EQ(Fired(), (std::vector<std::string>{"got " + Url("content/x.png"), "done"}));
    // Cached: both fire in the first step.
    Fired().clear();
    m_Images->GetImageFromUrl(S(Url("content/x.png")), Callback("done"));
    EXPECT_EQ(Fired().size(), 2u);
    // No picture: the default icon (none here) is cached under the address.
    Fired().clear();
    m_Images->GetImageFromUrl(S(Url("content/page.png")), Callback("done"));
    ASSERT_TRUE(StepUntil([] { return Fired().size() == 2; }, 2000, 1));
    objrt::Ref<VantaEngine::Texture2D> kept;
    EXPECT_TRUE(m_Images->get_TextureDict()->TryGetValue(S(Url("content/page.png")), kept));
    EXPECT_FALSE(kept);
}

TEST_F(ImageServiceTest, TheErrorImageIsKnownByItsPngBytes)
{
    objrt::Ref<VantaEngine::WWW> page = objrt::New<VantaEngine::WWW>(S(Url("content/page.png")));
    ASSERT_TRUE(StepUntil([&] { return page->get_isDone(); }, 2000, 1));
    objrt::Ref<VantaEngine::Texture2D> error = page->get_texture();
    ASSERT_TRUE(error);
    std::string declaration = objrt::ToUtf8(TextureExtensions::asPNGDeclaration(error));
    EXPECT_EQ(declaration.rfind("new byte[] {137,80,78,71,", 0), 0u) << declaration;
    EXPECT_EQ(declaration.substr(declaration.size() - 3), ",};");
    EXPECT_TRUE(TextureExtensions::isBogus(error)) << declaration;
    EXPECT_TRUE(TextureExtensions::isBogus(nullptr));
    EXPECT_FALSE(TextureExtensions::matchesCurrentErrorImage(nullptr));

    objrt::Ref<VantaEngine::WWW> picture = objrt::New<VantaEngine::WWW>(S(Url("content/x.png")));
    ASSERT_TRUE(StepUntil([&] { return picture->get_isDone(); }, 2000, 1));
    EXPECT_FALSE(TextureExtensions::isBogus(picture->get_texture()));

    auto empty = objrt::Array<uint8_t>::New(0);
    auto other = objrt::Array<uint8_t>::New(0);
    auto longer = objrt::Array<uint8_t>::New(1);
    EXPECT_TRUE(TextureExtensions::Equivalent(empty, other));
    EXPECT_FALSE(TextureExtensions::Equivalent(empty, longer));
}
}
}
