#pragma once
#include <cstdint>
#include <set>
#include <string>

// One problem found while compiling a shader text.
struct ShaderError
{
    std::string message;
    int32_t line = -1;   // source line, -1 when the problem has no line
    bool warning = false;

    // Errors before warnings, then by line, then by message (byte-wise).
    bool operator<(const ShaderError& other) const;
    bool operator==(const ShaderError& other) const = default;
};

// The problems of one shader compile: unique entries, errors first, each group by line
// then message. Owned by the compile's caller and passed down to every producer.
class ShaderErrors
{
public:
    using Container = std::set<ShaderError>;
    using const_iterator = Container::const_iterator;

    // Adds the entry unless an equal one is already there.
    void AddShaderError(const std::string& message, int32_t line, bool warning);
    void Clear() { m_Errors.clear(); }
    // True when at least one entry is an error; warnings alone never count.
    bool HasErrors() const;

    bool empty() const { return m_Errors.empty(); }
    size_t size() const { return m_Errors.size(); }
    const_iterator begin() const { return m_Errors.begin(); }
    const_iterator end() const { return m_Errors.end(); }

private:
    Container m_Errors;
};
