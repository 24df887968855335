// vanta-webstream: packs files into a "VantaWeb" or "VantaRaw" web stream.
//
//   vanta-webstream [options] -o <out> <file>...
//     --raw               store the data section uncompressed ("VantaRaw")
//     --format-version N  header format version (default 3)
//     --levels a,b,...    files per level (default: one level with every file)
//     --ready N           levels that must be complete before streaming (default 1)
//     --dict BYTES        LZMA dictionary size (default 8388608, kept as given)
//     --align N           file alignment in the data section (default 4)
//   A file argument "name=path" stores path under name; otherwise the file's own name is used.
//   Prints the stream's CRC-32 (the value a requester passes to check the download).
#include "tools/webstream/WebStreamWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: vanta-webstream [--raw] [--format-version N] [--levels a,b,...] [--ready N]\n"
                         "                       [--dict BYTES] [--align N] -o <out> <[name=]file>...\n");
    return 2;
}

bool ReadFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool ParseNumber(const char* text, unsigned long& out)
{
    char* end = nullptr;
    out = std::strtoul(text, &end, 10);
    return end != text && *end == '\0';
}
} // namespace

int main(int argc, char** argv)
{
    vanta::tools::WebStreamOptions options;
    options.fitDictionaryToData = false;
    std::string outPath;
    std::vector<vanta::tools::WebStreamFile> files;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        unsigned long number = 0;
        if (arg == "--raw")
            options.compressed = false;
        else if (arg == "-o" && hasValue)
            outPath = argv[++i];
        else if (arg == "--format-version" && hasValue && ParseNumber(argv[i + 1], number))
            options.formatVersion = static_cast<uint32_t>(number), ++i;
        else if (arg == "--ready" && hasValue && ParseNumber(argv[i + 1], number))
            options.levelsBeforeStreaming = static_cast<int>(number), ++i;
        else if (arg == "--dict" && hasValue && ParseNumber(argv[i + 1], number))
            options.dictionarySize = static_cast<uint32_t>(number), ++i;
        else if (arg == "--align" && hasValue && ParseNumber(argv[i + 1], number))
            options.fileAlignment = static_cast<uint32_t>(number), ++i;
        else if (arg == "--levels" && hasValue)
        {
            std::stringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ','))
            {
                if (!ParseNumber(item.c_str(), number))
                    return Usage();
                options.levelFileCounts.push_back(static_cast<uint32_t>(number));
            }
        }
        else if (!arg.empty() && arg[0] == '-')
            return Usage();
        else
        {
            vanta::tools::WebStreamFile file;
            std::string path = arg;
            size_t equals = arg.find('=');
            if (equals != std::string::npos)
            {
                file.name = arg.substr(0, equals);
                path = arg.substr(equals + 1);
            }
            else
            {
                size_t slash = arg.rfind('/');
                file.name = slash == std::string::npos ? arg : arg.substr(slash + 1);
            }
            if (!ReadFile(path, file.bytes))
            {
                std::fprintf(stderr, "vanta-webstream: cannot read %s\n", path.c_str());
                return 1;
            }
            files.push_back(std::move(file));
        }
    }
    if (outPath.empty())
        return Usage();

    std::string stream = vanta::tools::WriteWebStream(files, options);
    if (stream.empty())
    {
        std::fprintf(stderr, "vanta-webstream: compression failed\n");
        return 1;
    }
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out.write(stream.data(), static_cast<std::streamsize>(stream.size()));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "vanta-webstream: cannot write %s\n", outPath.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes, %zu files, crc %08x\n", outPath.c_str(), stream.size(), files.size(),
                vanta::tools::WebStreamCrc(files));
    return 0;
}
