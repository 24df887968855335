/*
 * Keeps one compiled std::regex per object, runs each query against it and copies results out as
 * strings, so nothing returned refers to the searched text.
 */
#include "tests/support/Regex.h"

#include <regex>

namespace vanta::test
{
struct Regex::Impl
{
    std::regex expression;
};

namespace
{
void Fill(const std::smatch& match, std::vector<std::string>& groups)
{
    groups.clear();
    for (std::size_t i = 0; i < match.size(); ++i)
        groups.push_back(match[i].str());
}
}

// A malformed pattern throws std::regex_error from here.
Regex::Regex(const std::string& pattern) : m_Impl(std::make_unique<Impl>(Impl{std::regex(pattern)})) {}
// Defaulted here because unique_ptr needs Impl complete to delete it; a moved-from Regex holds
// null and may only be assigned to or destroyed.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::Match(const std::string& text, std::vector<std::string>* groups) const
{
    std::smatch match;
    // Without a match the caller's groups keep their old contents.
    if (!std::regex_match(text, match, m_Impl->expression))
        return false;
    if (groups != nullptr)
        Fill(match, *groups);
    return true;
}

bool Regex::Search(const std::string& text, std::vector<std::string>* groups) const
{
    std::smatch match;
    if (!std::regex_search(text, match, m_Impl->expression))
        return false;
    if (groups != nullptr)
        Fill(match, *groups);
    return true;
}

std::vector<std::vector<std::string>> Regex::FindAll(const std::string& text) const
{
    std::vector<std::vector<std::string>> found;
    // The pattern a(b)? on "abxa" gives {"ab", "b"}, then {"a", ""}.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), m_Impl->expression); it != std::sregex_iterator(); ++it)
    {
        found.emplace_back();
        Fill(*it, found.back());
    }
    return found;
}

std::string Regex::Replace(const std::string& text, const std::string& format) const
{
    // Text without a match comes back unchanged.
    return std::regex_replace(text, m_Impl->expression, format);
}
}
