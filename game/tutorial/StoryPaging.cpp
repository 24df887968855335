#include "game/tutorial/StoryPaging.h"

#include <algorithm>

namespace game::story_paging
{
namespace
{
// The length of the next page of `rest`: the first word whole, then each following
// word with the blank before it while the page stays within `limit`. With `marked`,
// a following word holding "^" ends the page just before the marker.
size_t PageLength(std::u16string_view rest, size_t limit, bool marked)
{
    const char16_t* chars = rest.data();
    const size_t size = rest.size();
    size_t i = 0;
    while (i < size && chars[i] != u' ')
        ++i;
    size_t length = i;
    // Without markers the page ends at the last word end within the limit (a blank
    // or the text's end), or after the first word when that alone is longer.
    if (!marked && length < limit)
    {
        size_t p = std::min(limit, size);
        while (p > length && p < size && chars[p] != u' ')
            --p;
        length = p;
        i = size;
    }
    // Each pass: `i` sits on the blank before the next word.
    while (i < size)
    {
        const size_t start = i + 1;
        size_t end = start;
        size_t marker = std::u16string_view::npos;
        while (end < size && chars[end] != u' ')
        {
            if (marked && marker == std::u16string_view::npos && chars[end] == u'^')
                marker = end - start;
            ++end;
        }
        const size_t word = end - start;
        if (length + word > limit - 1)
            break;
        if (marker != std::u16string_view::npos)
        {
            length += marker + 1;
            break;
        }
        length += word + 1;
        i = end;
    }
    // A rest that starts with a blank before an overlong word cuts nothing: take the
    // blank and that word, so the paging moves on.
    if (length == 0)
    {
        size_t next = rest.find(u' ', 1);
        length = next == std::u16string_view::npos ? size : next;
    }
    return length;
}
}

std::vector<std::u16string> MarkedPages(std::u16string_view text, size_t limit)
{
    std::vector<std::u16string> pages;
    std::u16string_view rest = text;
    while (!rest.empty())
    {
        if (rest.size() <= limit && rest.find(u'^') == std::u16string_view::npos)
        {
            pages.emplace_back(rest);
            break;
        }
        size_t length = PageLength(rest, limit, true);
        pages.emplace_back(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    for (std::u16string& page : pages)
        std::erase(page, u'^');
    return pages;
}

void GuidePageLengths(std::u16string_view text, size_t limit, std::vector<size_t>& lengths)
{
    lengths.clear();
    std::u16string_view rest = text;
    while (rest.size() > limit)
    {
        size_t length = PageLength(rest, limit, false);
        lengths.push_back(length);
        rest.remove_prefix(length);
    }
    lengths.push_back(rest.size());
}

std::vector<std::u16string> GuidePages(std::u16string_view text, size_t limit,
                                       const std::function<void(std::u16string_view)>& cut)
{
    std::vector<size_t> lengths;
    GuidePageLengths(text, limit, lengths);
    std::vector<std::u16string> pages;
    size_t at = 0;
    for (size_t i = 0; i < lengths.size(); ++i)
    {
        pages.emplace_back(text.substr(at, lengths[i]));
        at += lengths[i];
        if (cut && i + 1 < lengths.size())
            cut(pages.back());
    }
    return pages;
}
}
