// The runtime's own reader of a module's debug information, over a damaged or hostile
// ELF file: its section table, units, abbreviations, range lists, line headers and
// programs, and the names its DIEs refer to, asked for the frames of a few addresses.
//
// The input: a byte of flags, three return addresses (64 bits each, little-endian, module
// addresses) and then either the whole ELF file (flag 1 clear) or the sections the reader
// reads (flag 1 set), each a 32-bit little-endian length and its bytes, in the order of
// kSections, put by this target into an ELF file of its own. Flag 2 sets the bound of
// what the reader keeps to one byte, so that it forgets its units after every lookup.
#include "objrt/stacktrace.h"

#include <elf.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const kSections[] = {".debug_info",     ".debug_abbrev",   ".debug_line", ".debug_str",
                                 ".debug_line_str", ".debug_rnglists", ".debug_addr", ".debug_str_offsets"};
constexpr size_t kSectionCount = sizeof kSections / sizeof kSections[0];

uint64_t Read64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

// An ELF file holding the sections of `data`, as a linker lays out a file's debug sections.
std::vector<uint8_t> ImageOfSections(const uint8_t* data, size_t size)
{
    std::vector<std::pair<const uint8_t*, size_t>> parts;
    while (parts.size() < kSectionCount && size >= 4)
    {
        size_t length = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8 |
                        static_cast<size_t>(data[2]) << 16 | static_cast<size_t>(data[3]) << 24;
        data += 4;
        size -= 4;
        if (length > size)
            length = size;
        parts.push_back({data, length});
        data += length;
        size -= length;
    }
    std::string names(1, '\0');
    std::vector<uint32_t> nameAt;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        nameAt.push_back(static_cast<uint32_t>(names.size()));
        names += kSections[i];
        names += '\0';
    }
    const uint32_t shstrtabName = static_cast<uint32_t>(names.size());
    names += ".shstrtab";
    names += '\0';

    std::vector<uint8_t> image(sizeof(Elf64_Ehdr));
    std::vector<Elf64_Shdr> headers(1); // the null section
    for (size_t i = 0; i < parts.size(); ++i)
    {
        Elf64_Shdr s = {};
        s.sh_name = nameAt[i];
        s.sh_type = SHT_PROGBITS;
        s.sh_offset = image.size();
        s.sh_size = parts[i].second;
        s.sh_addralign = 1;
        image.insert(image.end(), parts[i].first, parts[i].first + parts[i].second);
        headers.push_back(s);
    }
    Elf64_Shdr strtab = {};
    strtab.sh_name = shstrtabName;
    strtab.sh_type = SHT_STRTAB;
    strtab.sh_offset = image.size();
    strtab.sh_size = names.size();
    strtab.sh_addralign = 1;
    image.insert(image.end(), names.begin(), names.end());
    headers.push_back(strtab);
    while (image.size() % 8 != 0)
        image.push_back(0);

    Elf64_Ehdr header = {};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_ehsize = sizeof(Elf64_Ehdr);
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shoff = image.size();
    header.e_shnum = static_cast<uint16_t>(headers.size());
    header.e_shstrndx = static_cast<uint16_t>(headers.size() - 1);
    std::memcpy(image.data(), &header, sizeof header);
    const size_t tableAt = image.size();
    image.resize(tableAt + headers.size() * sizeof(Elf64_Shdr));
    std::memcpy(image.data() + tableAt, headers.data(), headers.size() * sizeof(Elf64_Shdr));
    return image;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 25)
        return 0;
    const uint8_t flags = data[0];
    std::vector<uintptr_t> pcs;
    for (int i = 0; i < 3; ++i)
        pcs.push_back(static_cast<uintptr_t>(Read64(data + 1 + 8 * i)));
    data += 25;
    size -= 25;

    // The file as the reader sees it (it keeps pointers into it while it is used).
    std::vector<uint8_t> image = (flags & 1) ? ImageOfSections(data, size) : std::vector<uint8_t>(data, data + size);
    if (flags & 2)
        objrt::stacktrace::SetReaderBound(1);
    std::vector<std::vector<objrt::stacktrace::Frame>> frames;
    const bool read = objrt::stacktrace::ImageFrames(image.data(), image.size(), 0, pcs, frames);
    if (flags & 2)
        objrt::stacktrace::SetReaderBound(0);
    if (frames.size() != pcs.size())
        __builtin_trap();
    for (size_t i = 0; i < pcs.size(); ++i)
    {
        if (!read && !frames[i].empty())
            __builtin_trap();
        // Every frame of an address is reported at that address.
        for (const objrt::stacktrace::Frame& f : frames[i])
            if (f.pc != pcs[i] || f.klass != nullptr)
                __builtin_trap();
    }
    return 0;
}
