#pragma once
// The built-in catalogue of the system's font files: for every face of every font
// file of the running system release, the family and style names and the style and
// face flags FreeType reports, so the font system's scan of the system fonts need
// not open each file. The lists are data files per release (Vanta/fonts/), embedded
// at build time. The font system owns the catalogue object and looks faces up
// (runtime/text/SystemFonts.h); the shell fills it.
#include "runtime/text/SystemFonts.h"

#include <cstdint>
#include <string>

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

// Installs the font system with the shell's services: the text layer's classes (the
// font engine starts and stops with the Font class), the system font folders and the
// filling of the catalogue (the lookup itself is the font engine's). The Font
// internal calls are the scripting bridge's own. Idempotent.
void InstallSystemFontServices();

// Whether a row of a release's list holds known values or placeholders (tests).
bool IsSystemFontCatalogueRowKnown(SystemFontRelease release, const std::string& fileName, int32_t faceIndex);
