#pragma once
// The device's fonts as the font engine sees them: the ordered fallback family names,
// the font files of the system font folders and the platform's catalogue of system
// font files, which describes a file's faces without opening it. The folder list and
// the catalogue's contents are platform data: the shell installs them as hooks at
// start-up. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One face of one catalogued font file.
struct SystemFontCatalogueEntry
{
    const char* familyName; // static text, not owned
    const char* styleName;  // static text, not owned
    int32_t styleFlags;     // FreeType style flags: 1 italic, 2 bold
    int32_t faceFlags;      // FreeType face flags: bit 0 scalable
};

// File name (no folder, no extension) -> face index -> entry.
using SystemFontCatalogue = std::map<std::string, std::map<int32_t, SystemFontCatalogueEntry>>;

// What a lookup reports of a catalogued file.
struct SystemFontFaceFacts
{
    int faceCount = 0;
    bool facePresent = false;
    std::string familyName;
    std::string styleName;
    int32_t styleFlags = 0;
    int32_t faceFlags = 0;
};

// The platform's side, installed by the shell.
struct SystemFontHooks
{
    // The system font folders, then null.
    const char* const* (*fontFolders)() = nullptr;
    // Fills an empty catalogue with the running release's list; leaves a filled one.
    void (*fillCatalogue)(SystemFontCatalogue& catalogue) = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetSystemFontHooks(const SystemFontHooks* hooks);

// Creates the tables empty (font engine start-up); CleanupSystemFonts destroys them.
void InitSystemFonts();
void CleanupSystemFonts();

// The family names tried, in order, when no font of a text has a character: the
// platform's eleven, then the family installed on this host ("DejaVu Sans"). Filled
// on first use.
const std::vector<std::string>& GetFontFallbacks();

// The font files of the system font folders: each folder one level deep, entries in
// ascending path order, extensions "ttf", "ttc", "otf" and "dfont" in any case. A
// folder that cannot be listed adds nothing. `out` is cleared first.
void GetOSFontFiles(std::vector<std::string>& out);

// Looks a font file (name without folder and extension) up in the catalogue, which the
// platform fills first when it is empty. False when the file is not catalogued (absent
// or without faces), leaving `facts` as it was; otherwise the face count (largest face
// index plus one), whether `faceIndex` is present and, when it is, its four facts.
bool LookupSystemFontCatalogue(SystemFontCatalogue& catalogue, const std::string& fileName, int32_t faceIndex,
                               SystemFontFaceFacts& facts);
// The same against the process's catalogue (created by InitSystemFonts; without it the
// answer is false).
bool LookupSystemFontCatalogue(const std::string& fileName, int32_t faceIndex, SystemFontFaceFacts& facts);

// The catalogue key of a font file path: the text after the last "/", without the
// text from the last "." on ("/Fonts/Core/AppleColorEmoji@2x.ttf" -> "AppleColorEmoji@2x").
std::string SystemFontCatalogueKey(const std::string& path);
