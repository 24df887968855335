/*
 * Keeps compile problems in a set whose ordering also decides which entries count as duplicates.
 */
#include "runtime/gfx/errors/ShaderErrors.h"

bool ShaderError::operator<(const ShaderError& other) const
{
    // When the flags differ, this entry goes first exactly when it is the error.
    if (warning != other.warning)
        return !warning;
    if (line != other.line)
        return line < other.line;
    return message < other.message;
}

void ShaderErrors::AddShaderError(const std::string& message, int32_t line, bool warning)
{
    m_Errors.insert(ShaderError{message, line, warning});
}

bool ShaderErrors::HasErrors() const
{
    // Errors sort before warnings, so the first entry tells.
    return !m_Errors.empty() && !m_Errors.begin()->warning;
}
