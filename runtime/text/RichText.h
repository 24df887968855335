#pragma once
// Rich-text markup: tags that switch bold and italic on, change the colour, pixel size
// or material of what follows, or place an inline image (a quad). The text keeps its
// tags; the records point into it and the layout steps over them.
#include "runtime/text/TextFormat.h"
#include "runtime/text/UTF16String.h"

#include <string>
#include <vector>

// Appends the records of the text's tags in order; markup that does not nest (or any
// tag named "x", "y", "width" or "height", or a closing quad tag) leaves the list empty.
void ParseRichText(const UTF16String& text, std::vector<TextFormatChange>& changes);

// At a '<': the tag index (0 "b" .. 9 "height") with `position` moved to where the
// name ends, or -1 with `position` unchanged.
int ParseRichTextTag(const UTF16String& text, int& position, bool& closing);
// The value after a '=' at `position` (each unit as its low 8 bits), `position` left on
// the character that ended it; surrounding quotes of a value of 3 or more characters
// are removed.
std::string ReadTagValue(const UTF16String& text, int& position, bool stopAtSpace);
ColorRGBA32 ParseRichTextColor(const std::string& value);
bool ValidateTagNesting(const std::vector<TextFormatChange>& changes);
