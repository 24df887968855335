#pragma once
// Shared set-up of the text tests, benchmark and fuzz targets: the object model with
// the graphics, shader and text classes, a recording graphics device, the font engine
// on the host's DejaVu files, and helpers that make fonts.
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/Font.h"
#include "runtime/text/FontGlyphSource.h"
#include "runtime/text/SystemFonts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace text_test
{
inline const std::string kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

inline std::string DejaVu(const std::string& file)
{
    return kDejaVuFolder + "/" + file;
}

inline std::vector<char> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Removes the folder with everything in it when the process exits.
inline void RemoveAtExit(const std::string& folder)
{
    static std::vector<std::string>* s_Folders = [] {
        auto* folders = new std::vector<std::string>();
        std::atexit([] {
            for (const std::string& f : *s_Folders)
            {
                std::error_code ignored;
                std::filesystem::remove_all(f, ignored);
            }
        });
        return folders;
    }();
    if (std::find(s_Folders->begin(), s_Folders->end(), folder) == s_Folders->end())
        s_Folders->push_back(folder);
}

// A fresh, empty folder for one test, removed when the process exits.
inline std::string MakeTempFolder(const std::string& name)
{
    const char* root = std::getenv("VANTA_TEST_TMP");
    std::filesystem::path folder =
        std::filesystem::path(root && *root ? root : std::filesystem::temp_directory_path().string()) /
        ("text-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    RemoveAtExit(folder.string());
    return folder.string();
}

// The system font folders the font engine scans: set by the tests.
inline std::vector<std::string>& FontFolders()
{
    static std::vector<std::string> s_Folders;
    return s_Folders;
}
inline const char* const* FontFolderList()
{
    static std::vector<const char*> s_List;
    s_List.clear();
    for (const std::string& folder : FontFolders())
        s_List.push_back(folder.c_str());
    s_List.push_back(nullptr);
    return s_List.data();
}
// Uses the folders from the next scan on.
inline void SetFontFolders(const std::vector<std::string>& folders)
{
    FontFolders() = folders;
    SystemFontHooks hooks;
    hooks.fontFolders = &FontFolderList;
    SetSystemFontHooks(&hooks);
    ResetOSFontTable();
}

// Starts the object model with the classes fonts and text meshes use; idempotent.
inline void StartTextObjectModel()
{
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    AddClassRegistration(&RegisterTextClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    if (!IsFontEngineInitialized())
        InitializeFontEngine();
}

// Process-wide state the text tests change, put back between tests.
inline void ResetTextState()
{
    FontCacheFrameCounter = 0;
    TextureRebuildDepth = 0;
    SetFontHooks(nullptr);
    SetGlyphSourceForTests(nullptr);
    SetFontFolders({});
}

// Makes objects and destroys them at the end of the scope; a recording device is
// current meanwhile and the texture limit is 4096.
class TextScene
{
public:
    TextScene() : m_Device(&device)
    {
        StartTextObjectModel();
        ResetTextState();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
    }
    ~TextScene()
    {
        // By id: a test may have destroyed one of them itself.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectNow(object);
        GetGraphicsCaps() = m_SavedCaps;
        ResetTextState();
    }
    TextScene(const TextScene&) = delete;
    TextScene& operator=(const TextScene&) = delete;

    template <class T>
    T* Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->Reset();
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }

    // A dynamic font of the size with its texture, loaded from the font file's bytes
    // (none: no embedded data) and names (none: the font's own family, or "Arial").
    Font* MakeDynamicFont(int fontSize, const std::string& fontFile = DejaVu("DejaVuSans.ttf"),
                          std::vector<std::string> names = {})
    {
        Texture2D* texture = Make<Texture2D>();
        Font* font = Make<Font>();
        font->m_ConvertCase = Font::kDynamicConvertCase;
        font->m_FontSize = fontSize;
        font->m_Texture = PPtr<Texture>(texture);
        if (!fontFile.empty())
            font->m_FontData = ReadFileBytes(fontFile);
        font->m_FontNames = std::move(names);
        font->PostLoad(1);
        return font;
    }

    // A static font of known metrics: size 16, line spacing 16, ascent 12; every
    // character from 33 to 126 advances 10 with a quad (0, 0, 10, -16) below the pen,
    // except '!' (7), '.' (2.5) and 'W' (20); the space advances 5. Besides ASCII it
    // holds U+0141 (10) and the two halves of U+1F600 as characters of their own
    // (0xD83D 6, 0xDE00 8). Kerning: ('A', 'V') -2. Character c samples the texture
    // at (c / 256, 0.5, 1 / 256, 0.5).
    Font* MakeStaticFont()
    {
        Font* font = Make<Font>();
        font->m_FontSize = 16;
        font->m_LineSpacing = 16.0f;
        font->m_Ascent = 12.0f;
        auto add = [font](unsigned c, float width) {
            font->AddCharacterEntry(Rectf(float(c) / 256.0f, 0.5f, 1.0f / 256.0f, 0.5f), Rectf(0.0f, 0.0f, width, -16.0f),
                                    width, c, false, 0, 0);
        };
        add(' ', 5.0f);
        for (unsigned c = 33; c <= 126; ++c)
            add(c, c == '!' ? 7.0f : c == '.' ? 2.5f : c == 'W' ? 20.0f : 10.0f);
        add(0x141, 10.0f);
        add(0xD83D, 6.0f);
        add(0xDE00, 8.0f);
        font->m_KerningValues[{uint16_t('A'), uint16_t('V')}] = -2.0f;
        return font;
    }

    gfx_test::RecordingGfxDevice device;

private:
    gfx_test::ScopedCurrentDevice m_Device;
    GraphicsCaps m_SavedCaps;
    std::vector<InstanceID> m_Objects;
};
} // namespace text_test
