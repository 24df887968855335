/*
 * Creates the compiled variants of a pass's programs, picks one per keyword set and hashes the
 * values the picked ones read. A new variant goes to AddSubProgram, which either stores it beside
 * its keyword mask or deletes it; the stored ones are handed back through
 * DestroyCompiledSubProgram when the Program ends. GetMatchingSubProgram probes a hash table first
 * and scores the variants on a miss. HashPassValues uses the same lookup with the global keywords,
 * so it sees the variants that a lookup with those keywords returns.
 */
#include "runtime/shaders/ShaderProgram.h"

#include "runtime/core/files/MurmurHash.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ShaderPass.h"

#include <bit>
#include <cstring>

namespace ShaderLang
{
namespace
{
constexpr uint32_t kHashSeed = 0x9747B28Cu;
constexpr size_t kStackValueBytes = 1984;

// Fibonacci hashing: the top bits of the product pick the slot.
size_t SlotOf(uint64_t keywords, int shift)
{
    // With 32 slots the shift is 59, which leaves the top 5 bits, a slot from 0 to 31. The shift
    // must be below 64, so this is called only once the table has a size.
    return static_cast<size_t>((keywords * 0x9E3779B97F4A7C15ull) >> shift);
}

// A 16-byte-aligned buffer on the stack for small sizes, on the heap otherwise.
class ValueBuffer
{
public:
    explicit ValueBuffer(size_t size)
    {
        m_Data = size <= kStackValueBytes ? m_Stack
                                          : static_cast<uint8_t*>(
                                                AllocateWithLabel(size, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
        // A size of exactly 1984 still uses the stack array; the destructor frees only what came
        // from the allocator.
        m_Heap = size > kStackValueBytes;
    }
    ~ValueBuffer()
    {
        if (m_Heap)
            FreeWithLabel(m_Data, kMemTempAlloc);
    }
    uint8_t* Data() { return m_Data; }

private:
    alignas(16) uint8_t m_Stack[kStackValueBytes];
    uint8_t* m_Data;
    bool m_Heap;
};
} // namespace

// ---- CompiledSubProgram ----

namespace
{
void DeleteCompiledSubProgram(CompiledSubProgram* subprogram)
{
    delete subprogram;
}

// The devices free sub-programs through this deleter (installed with this class, so
// that every program that can make a sub-program has it).
const bool s_DeleterInstalled = [] {
    // The flag exists so that this call runs during static initialization.
    SetSubProgramDeleter(&DeleteCompiledSubProgram);
    return true;
}();
} // namespace

void DestroyCompiledSubProgram(CompiledSubProgram* subprogram)
{
    if (!subprogram)
        return;
    if (HasGfxDevice())
        CurrentGfxDevice().DestroySubProgram(subprogram);
    else
        delete subprogram;
}

CompiledSubProgram::CompiledSubProgram(const std::string& programText, ShaderErrors& errors, UsedPropertySet* used)
{
    CreateGpuProgramOutput output;
    output.used = used;
    m_Variants.channels = &m_Channels;
    m_Variants.program = HasGfxDevice() ? CurrentGfxDevice().CreateGpuProgram(programText, output) : nullptr;
    // Frees any lists the struct already holds, since the assignments below overwrite the
    // pointers. Lists are then made even when there is no program, because GetParams dereferences
    // them unchecked.
    DestroyParams();
    if (output.flags == 1)
        for (GpuProgramParamList*& list : m_Variants.params)
            list = new GpuProgramParamList();
    else
    {
        GpuProgramParamList* shared = new GpuProgramParamList();
        for (GpuProgramParamList*& list : m_Variants.params)
            list = shared;
    }
    // Only list 0 receives the reflected parameters. With a shared list every fog mode sees them;
    // with separate lists the others stay newly constructed here.
    if (output.params)
        *m_Variants.params[0] = *output.params;
    if (output.channels)
        m_Channels = *output.channels;
    if (!output.errors.empty())
        errors = output.errors;
}

void CompiledSubProgram::DestroyParams()
{
    GpuProgramParamList** lists = m_Variants.params;
    for (int i = 0; i < GpuProgramVariants::kFogModeCount; ++i)
    {
        GpuProgramParamList* list = lists[i];
        if (!list)
            continue;
        // Clears every entry that points to this list before deleting it, so a shared list is
        // deleted once: the first round empties all entries and the later rounds skip them.
        for (int j = i; j < GpuProgramVariants::kFogModeCount; ++j)
            if (lists[j] == list)
                lists[j] = nullptr;
        delete list;
    }
}

CompiledSubProgram::~CompiledSubProgram()
{
    if (GpuProgram* program = m_Variants.program)
    {
        if (HasGfxDevice())
            CurrentGfxDevice().DestroyGpuProgram(program);
        else
            delete program;
    }
    DestroyParams();
}

// ---- Program ----

Program::Program(int expectedVariants, int slot) : m_Slot(slot)
{
    if (expectedVariants > 0)
    {
        m_Variants.Reserve(static_cast<uint32_t>(expectedVariants));
        m_Keywords.Reserve(static_cast<uint32_t>(expectedVariants));
    }
}

Program::~Program()
{
    for (CompiledSubProgram* variant : m_Variants)
        DestroyCompiledSubProgram(variant);
}

void Program::AddSubProgram(CompiledSubProgram* variant, ShaderKeywordSet keywords)
{
    m_HasVariants = true;
    // Without a device the conversion works for the null renderer, which keeps every variant.
    const bool nullRenderer = !HasGfxDevice() || CurrentGfxDevice().GetRenderer() == kGfxRendererAny;
    GpuProgram* program = variant ? variant->GetGpuProgram() : nullptr;
    // Both arrays grow together, so index i names the same variant in each; ChooseVariant and
    // UpdateChannels rely on that.
    if (variant && ((program && program->IsSupported()) || nullRenderer))
    {
        m_Variants.PushBack(variant);
        m_Keywords.PushBack(keywords.Mask());
        return;
    }
    // A null variant also ends here, and one refusal is enough to make IsUsable false for good.
    m_HasUnsupportedVariant = true;
    delete variant;
}

ShaderKeywordSet Program::GetVariantKeywords(int index) const
{
    ShaderKeywordSet set;
    const uint64_t mask = m_Keywords[static_cast<uint32_t>(index)];
    set.bits[0] = static_cast<uint32_t>(mask);
    set.bits[1] = static_cast<uint32_t>(mask >> 32);
    return set;
}

uint32_t Program::UpdateChannels()
{
    // The keyword indices are looked up on the first call only; the mask is then kept for all
    // programs.
    static const uint64_t kShadowMask = [] {
        ShaderKeywordSet set;
        set.Enable(GetShaderKeywordIndex("SHADOWS_DEPTH"));
        set.Enable(GetShaderKeywordIndex("SHADOWS_CUBE"));
        set.Enable(GetShaderKeywordIndex("SHADOWS_SCREEN"));
        return set.Mask();
    }();
    m_HasShadowVariants = false;
    uint32_t channels = 0;
    for (uint32_t i = 0; i < m_Variants.Size(); ++i)
    {
        if (m_Keywords[i] & kShadowMask)
            m_HasShadowVariants = true;
        channels |= m_Variants[i]->GetChannels().GetSourceMask();
    }
    return channels;
}

CompiledSubProgram* Program::ChooseVariant(uint64_t keywords) const
{
    CompiledSubProgram* best = nullptr;
    int bestScore = 0;
    for (uint32_t i = 0; i < m_Variants.Size(); ++i)
    {
        const uint64_t variant = m_Keywords[i];
        // For the set 0111, variant 0011 scores 2 and variant 1011 scores 2 - 16 = -14, below the
        // 0 of a variant without keywords. One missing keyword thus outweighs up to 15 shared
        // ones.
        const int score = std::popcount(keywords & variant) - 16 * std::popcount(variant & ~keywords);
        // The first variant is taken whatever its score, even a negative one, so the result is
        // null only when there are no variants.
        if (!best || score > bestScore)
        {
            best = m_Variants[i];
            bestScore = score;
        }
    }
    return best;
}

void Program::CacheChoice(uint64_t keywords, CompiledSubProgram* variant)
{
    // Keeps the table at most half full, so a probe always meets an empty slot and ends. The first
    // insertion makes 32 slots; the 17th finds 17 * 2 > 32 and doubles to 64.
    if ((m_CacheCount + 1) * 2 > m_Cache.size())
    {
        std::vector<CacheSlot> old = std::move(m_Cache);
        m_Cache.assign(old.empty() ? 32 : old.size() * 2, CacheSlot{kEmptySlot, nullptr});
        // Needs a power-of-two size, as does the index mask below: 32 slots give 64 - 5 = 59. It
        // must be set before the old entries are reinserted, because their slots depend on it.
        m_CacheShift = 64 - std::countr_zero(m_Cache.size());
        m_CacheCount = 0;
        // These nested calls cannot grow the table again, since the old entries fill at most a
        // quarter of the doubled size.
        for (const CacheSlot& slot : old)
            if (slot.keywords != kEmptySlot)
                CacheChoice(slot.keywords, slot.variant);
    }
    const size_t mask = m_Cache.size() - 1;
    // Does not look for an equal mask, so the caller must have missed in the table first.
    for (size_t i = SlotOf(keywords, m_CacheShift);; i = (i + 1) & mask)
        if (m_Cache[i].keywords == kEmptySlot)
        {
            m_Cache[i] = {keywords, variant};
            ++m_CacheCount;
            return;
        }
}

CompiledSubProgram* Program::GetMatchingSubProgram(ShaderKeywordSet keywordSet)
{
    if (m_GpuProgramID == -1 && m_Variants.Size() == 0)
        return nullptr;
    const uint64_t keywords = keywordSet.Mask();
    // This mask would compare equal to an empty slot's marker, so its choice is worked out anew on
    // each call.
    if (keywords == kEmptySlot)
        return ChooseVariant(keywords);
    if (!m_Cache.empty())
    {
        const size_t mask = m_Cache.size() - 1;
        for (size_t i = SlotOf(keywords, m_CacheShift); m_Cache[i].keywords != kEmptySlot; i = (i + 1) & mask)
            if (m_Cache[i].keywords == keywords)
                return m_Cache[i].variant;
    }
    CompiledSubProgram* chosen = ChooseVariant(keywords);
    CacheChoice(keywords, chosen);
    return chosen;
}

// ---- the hash of a pass's values ----

uint32_t HashPassValues(const Pass& pass, uint64_t value, const PropertySheet* sheet)
{
    // The header is the pass's identity (an address) and the value as two words.
    constexpr size_t kHeaderSize = sizeof(const Pass*) + 8;
    // The choices are kept so that the sizing loop and the writing loop use the same variants.
    CompiledSubProgram* chosen[kShaderTypeCount] = {};
    size_t size = kHeaderSize;
    for (int slot = 0; slot < kShaderTypeCount; ++slot)
        if (Program* program = pass.GetState().GetProgram(slot))
            if ((chosen[slot] = program->GetMatchingSubProgram(g_GlobalShaderKeywords)))
                size += static_cast<size_t>(chosen[slot]->GetParams().GetValuesSize());

    ValueBuffer buffer(size);
    uint8_t* out = buffer.Data();
    const Pass* identity = &pass;
    // The address makes equal values in two passes hash differently, and ties the hash to this run
    // of the process.
    std::memcpy(out, &identity, sizeof(identity));
    const uint32_t words[2] = {static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
    std::memcpy(out + sizeof(identity), words, sizeof(words));
    uint8_t* end = out + kHeaderSize;
    SheetPropertyReader reader(sheet);
    // Each list appends its values where the previous one stopped, in slot order. The buffer has
    // no spare room, so GetValuesSize must cover what PrepareValues writes.
    for (CompiledSubProgram* variant : chosen)
        if (variant)
            end = variant->GetParams().PrepareValues(reader, end, out, nullptr, nullptr);
    return MurmurHash2(out, static_cast<int>(end - out), kHashSeed);
}
} // namespace ShaderLang
