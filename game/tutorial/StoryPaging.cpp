#include "game/tutorial/StoryPaging.h"

namespace game::story_paging
{
namespace
{
// The length of the next page of `rest`: the first word whole, then each following
// word with the blank before it while the page stays within `limit`. With `marked`,
// a following word holding "^" ends the page just before the marker.
size_t PageLength(std::u16string_view rest, size_t limit, bool marked)
{
    size_t end = rest.find(u' ');
    size_t length = end == std::u16string_view::npos ? rest.size() : end;
    while (end != std::u16string_view::npos)
    {
        size_t start = end + 1;
        end = rest.find(u' ', start);
        std::u16string_view word = rest.substr(start, end == std::u16string_view::npos ? end : end - start);
        if (length + word.size() > limit - 1)
            break;
        if (marked)
        {
            size_t marker = word.find(u'^');
            if (marker != std::u16string_view::npos)
            {
                length += marker + 1;
                break;
            }
        }
        length += word.size() + 1;
    }
    // A rest that starts with a blank before an overlong word cuts nothing: take the
    // blank and that word, so the paging moves on.
    if (length == 0)
    {
        size_t next = rest.find(u' ', 1);
        length = next == std::u16string_view::npos ? rest.size() : next;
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

std::vector<std::u16string> GuidePages(std::u16string_view text, size_t limit,
                                       const std::function<void(std::u16string_view)>& cut)
{
    std::vector<std::u16string> pages;
    std::u16string_view rest = text;
    while (rest.size() > limit)
    {
        size_t length = PageLength(rest, limit, false);
        pages.emplace_back(rest.substr(0, length));
        if (cut)
            cut(pages.back());
        rest.remove_prefix(length);
    }
    pages.emplace_back(rest);
    return pages;
}
}
