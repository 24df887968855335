#pragma once
// Cutting dialogue texts into the pages the typing overlays show one at a time.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game::story_paging
{
// The story overlay's and the instruction box's pages: at most `limit` characters
// (each added word counts with the blank before it; a longer first word is taken
// whole), cut at single blanks, the rest keeping the blank it was cut at; "^" in a
// word (not the first of the rest) ends the page before it and is removed from the
// pages. Every step takes at least one character, so any text ends.
std::vector<std::u16string> MarkedPages(std::u16string_view text, size_t limit = 170);
// The guide's pages: while more than `limit` characters remain, a page cut at
// blanks (no marker); then the rest, possibly empty. Each cut page goes to `cut`.
// The same as the lengths of those pages in order (they add up to the text's length).
void GuidePageLengths(std::u16string_view text, size_t limit, std::vector<size_t>& lengths);
std::vector<std::u16string> GuidePages(std::u16string_view text, size_t limit = 70,
                                       const std::function<void(std::u16string_view)>& cut = {});
}
