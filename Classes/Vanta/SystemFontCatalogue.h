#pragma once
// The built-in catalogue of the system's font files: for every face of every font
// file of the running system release, the family and style names and the style and
// face flags FreeType reports, so the font system's scan of the system fonts need
// not open each file. The lists are data files per release (Vanta/fonts/), embedded
// at build time. The font system owns the catalogue object and looks faces up; the
// shell fills it.
#include <cstdint>
#include <map>
#include <string>

struct SystemFontCatalogueEntry
{
    const char* familyName; // static text, not owned
    const char* styleName;  // static text, not owned
    int32_t styleFlags;     // 1 italic, 2 bold
    int32_t faceFlags;
};

// File name (no folder, no extension) -> face index -> entry.
using SystemFontCatalogue = std::map<std::string, std::map<int32_t, SystemFontCatalogueEntry>>;

// The releases that have a list.
enum class SystemFontRelease
{
    k7,
    k8_0,
    k8_1,
    k8_2AndLater,
};
// The list for the system version flags (8.2, else 8.1, else 8.0, else 7.x).
SystemFontRelease SystemFontReleaseForVersionFlags();

// Fills an empty catalogue with the list of the running release; does nothing when
// it already holds entries. A file of which any face holds placeholder values is
// not filled in: it reads as not catalogued.
void PopulateSystemFontCatalogue(SystemFontCatalogue& catalogue);
// Fills it with one release's list (same rule).
void PopulateSystemFontCatalogue(SystemFontCatalogue& catalogue, SystemFontRelease release);
// Stores the entry under file name and face index (a present face is overwritten).
// The two texts must live for the whole process.
void AddSystemFontCatalogueEntry(SystemFontCatalogue& catalogue, const char* fileName, int32_t faceIndex,
                                 const char* familyName, const char* styleName, int32_t styleFlags,
                                 int32_t faceFlags);

// The font system's lookup. Populates first. False when the file is not catalogued
// (the caller then opens it with FreeType); otherwise faceCount is the largest face
// index plus one, facePresent whether faceIndex is catalogued, and for a present face
// the four facts are filled in.
struct SystemFontFaceFacts
{
    int faceCount = 0;
    bool facePresent = false;
    std::string familyName;
    std::string styleName;
    int32_t styleFlags = 0;
    int32_t faceFlags = 0;
};
bool LookupSystemFontCatalogue(SystemFontCatalogue& catalogue, const std::string& fileName, int32_t faceIndex,
                               SystemFontFaceFacts& facts);

// The catalogue key of a font file path: the text after the last "/", without the
// text from the last "." on ("/Fonts/Core/AppleColorEmoji@2x.ttf" -> "AppleColorEmoji@2x").
std::string SystemFontCatalogueKey(const std::string& path);

// Whether a row of a release's list holds known values or placeholders (tests).
bool IsSystemFontCatalogueRowKnown(SystemFontRelease release, const std::string& fileName, int32_t faceIndex);
