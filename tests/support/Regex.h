// Regular expressions for tests (the ECMAScript grammar, std::regex's default), compiled
// in the test support library: <regex>'s templates took about two seconds of every
// optimised test unit that used them.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vanta::test
{
class Regex
{
public:
    explicit Regex(const std::string& pattern);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    // Whether all of `text` matches. `groups`, when given, receives the whole match and
    // then each group ("" for a group that took no part).
    bool Match(const std::string& text, std::vector<std::string>* groups = nullptr) const;
    // Whether some part of `text` matches; `groups` as for Match, for the first match.
    bool Search(const std::string& text, std::vector<std::string>* groups = nullptr) const;
    // Every match from left to right (as std::sregex_iterator finds them), each as the
    // whole match and then its groups.
    std::vector<std::vector<std::string>> FindAll(const std::string& text) const;
    // `text` with every match replaced by `format` ($1 and the other forms of
    // std::regex_replace).
    std::string Replace(const std::string& text, const std::string& format) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
}
