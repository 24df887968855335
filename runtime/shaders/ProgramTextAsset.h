#pragma once
// A GPU program's source kept as a text asset, so that files holding such assets load
// and can be referenced. Nothing reads its text beyond the text-asset operations.
#include "runtime/player/TextAsset.h"

#include <string>

class CGProgram : public TextAsset
{
public:
    using Super = TextAsset;
    static constexpr int kClassID = 109;

    CGProgram(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    // The stored form is exactly the text asset's; the two names below are not stored.
    const std::string& GetContentName() const override { return m_ProgramName; }

    static void RegisterClass();

private:
    std::string m_SourceName;
    std::string m_ProgramName;
};

// Registers the shader layer's engine classes; the process entry adds it to the class
// registrations before the player starts.
void RegisterShaderClasses();
