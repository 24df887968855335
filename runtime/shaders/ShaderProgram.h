#pragma once
// The programs of a pass: one per program slot, each a set of compiled variants, one per
// keyword combination the shader declared. Drawing picks the variant that best matches
// the keywords in effect and remembers the choice per keyword set.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/core/threads/ThreadSharedObject.h"
#include "runtime/gfx/errors/ShaderErrors.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/shaders/ShaderKeywords.h"

#include <cstdint>
#include <string>
#include <vector>

class GpuProgram;

namespace ShaderLang
{
class Pass;
class PropertySheet;

// One variant: the device's program and the description of its parameters, one list
// per device fog mode (one shared list unless the device made a program per fog mode).
class CompiledSubProgram
{
public:
    // The device creates the program from the text; its errors, when any, replace the
    // content of `errors`. The parameters a program finds in its own text (reflected
    // uniforms) join `used`, when given.
    CompiledSubProgram(const std::string& programText, ShaderErrors& errors, UsedPropertySet* used = nullptr);
    ~CompiledSubProgram();
    CompiledSubProgram(const CompiledSubProgram&) = delete;
    CompiledSubProgram& operator=(const CompiledSubProgram&) = delete;

    GpuProgram* GetGpuProgram() const { return m_Variants.program; }
    GpuProgramParamList& GetParams(int fogMode = 0) const
    {
        return *m_Variants.params[fogMode >= 0 && fogMode < GpuProgramVariants::kFogModeCount ? fogMode : 0];
    }
    const VertexChannelMap& GetChannels() const { return m_Channels; }
    VertexChannelMap& GetChannels() { return m_Channels; }
    bool HasSeparateFogParams() const { return m_Variants.params[0] != m_Variants.params[1]; }
    // The program, its lists and its channels as the device takes them to make a fog variant.
    GpuProgramVariants& GetVariants() { return m_Variants; }

private:
    void DestroyParams();

    VertexChannelMap m_Channels;
    GpuProgramVariants m_Variants; // its channels are m_Channels
};

// Destroys and frees a variant (null ignored): through the current device, which does it
// after what it was asked before, or at once without a device.
void DestroyCompiledSubProgram(CompiledSubProgram* subprogram);

class Program : public ThreadSharedObject
{
public:
    Program(int expectedVariants, int slot);

    // Keeps the variant when its program runs on the device (or the device is the null
    // renderer); otherwise destroys it and marks the program unusable.
    void AddSubProgram(CompiledSubProgram* variant, ShaderKeywordSet keywords);
    // (Variants were offered, or the program has an id) and none was refused.
    bool IsUsable() const { return (m_HasVariants || m_GpuProgramID != -1) && !m_HasUnsupportedVariant; }
    // Recomputes the shadow-variant flag; the union of the variants' source channels.
    uint32_t UpdateChannels();
    // The variant for a keyword set: most shared keywords, 16 off for each the variant
    // needs that is not set, the earlier on equal scores; remembered per set.
    CompiledSubProgram* GetMatchingSubProgram(ShaderKeywordSet keywords);

    int GetSlot() const { return m_Slot; }
    int GetGpuProgramID() const { return m_GpuProgramID; }
    void SetGpuProgramID(int id) { m_GpuProgramID = id; }
    int GetVariantCount() const { return static_cast<int>(m_Variants.Size()); }
    CompiledSubProgram* GetVariant(int index) const { return m_Variants[static_cast<uint32_t>(index)]; }
    ShaderKeywordSet GetVariantKeywords(int index) const;
    bool HasVariants() const { return m_HasVariants; }
    bool HasUnsupportedVariant() const { return m_HasUnsupportedVariant; }
    bool HasShadowVariants() const { return m_HasShadowVariants; }

protected:
    ~Program() override;

private:
    // Open addressing over the keyword mask; the all-ones mask marks an empty slot and
    // is never cached.
    struct CacheSlot
    {
        uint64_t keywords;
        CompiledSubProgram* variant;
    };
    static constexpr uint64_t kEmptySlot = ~0ull;
    CompiledSubProgram* ChooseVariant(uint64_t keywords) const;
    void CacheChoice(uint64_t keywords, CompiledSubProgram* variant);

    DynamicArray<CompiledSubProgram*> m_Variants{kMemDynamicArray};
    DynamicArray<uint64_t> m_Keywords{kMemDynamicArray};
    std::vector<CacheSlot> m_Cache;
    uint32_t m_CacheCount = 0;
    int m_CacheShift = 64;
    int m_GpuProgramID = -1;
    int m_Slot = 0;
    bool m_HasVariants = false;
    bool m_HasUnsupportedVariant = false;
    bool m_HasShadowVariants = false;
};

// The hash of what a pass's programs read for a sheet (the chosen variants' values),
// with `value` (a material's keyword mask) in the header: materials compare it to tell
// whether two of them draw a shadow pass alike.
uint32_t HashPassValues(const Pass& pass, uint64_t value, const PropertySheet* sheet);
} // namespace ShaderLang
