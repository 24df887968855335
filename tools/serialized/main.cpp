// vanta-content: writes a serialized file, a PNG picture (an output named *.png),
// or the localized-text database (an output named *.sq, or gzipped *.mtf) from its
// text description. A serialized file may be described by several texts,
// read in turn into one file (the first sets the header; path ids are unique across
// them), as a bundle's resource file is written from one text per prefab.
//   vanta-content [--art <folder>] <description.txt> [<description.txt>...] <output file>
// --art names the folder the atlases' image and tile cells read their pictures from;
// without it those cells are painted as generated ones. --art-cells names a table of
// pictures of that folder for painted cells of named atlases ("<atlas> <sprite> <file>"),
// drawn over them (content/game/art/interface.txt: element and skill icons).
#include "tools/serialized/AtlasDescription.h"
#include "tools/serialized/ImageDescription.h"
#include "tools/serialized/LocalizedTextTable.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
bool ReadText(const char* path, std::string& text)
{
    std::ifstream input(path, std::ios::binary);
    if (!input)
    {
        std::fprintf(stderr, "vanta-content: cannot read %s\n", path);
        return false;
    }
    std::stringstream read;
    read << input.rdbuf();
    text = read.str();
    return true;
}
}

int main(int argc, char** argv)
{
    while (argc >= 3 && (std::string(argv[1]) == "--art" || std::string(argv[1]) == "--art-cells"))
    {
        if (std::string(argv[1]) == "--art")
            serialized::SetAtlasArtRoot(argv[2]);
        else if (std::string error; !serialized::ReadAtlasPictureOverrides(argv[2], error))
        {
            std::fprintf(stderr, "vanta-content: %s\n", error.c_str());
            return 1;
        }
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: vanta-content [--art <folder>] [--art-cells <table>] <description.txt> [<description.txt>...] <output file>\n");
        return 2;
    }
    std::string error;
    const std::string output = argv[argc - 1];
    if (output.size() > 4 && output.compare(output.size() - 4, 4, ".png") == 0)
    {
        std::string text;
        if (argc != 3)
        {
            std::fprintf(stderr, "vanta-content: a picture has one description\n");
            return 2;
        }
        if (!ReadText(argv[1], text))
            return 1;
        plat::Image image;
        if (!serialized::ParseImageText(text, image, error))
        {
            std::fprintf(stderr, "vanta-content: %s: %s\n", argv[1], error.c_str());
            return 1;
        }
        if (!plat::WritePng(output, image, error))
        {
            std::fprintf(stderr, "vanta-content: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }

    auto endsWith = [&](const char* suffix) {
        const std::string end = suffix;
        return output.size() > end.size() && output.compare(output.size() - end.size(), end.size(), end) == 0;
    };
    if (endsWith(".sq") || endsWith(".mtf"))
    {
        std::string text, bytes;
        if (argc != 3)
        {
            std::fprintf(stderr, "vanta-content: a database has one table\n");
            return 2;
        }
        if (!ReadText(argv[1], text))
            return 1;
        if (!serialized::WriteLocalizedDatabase(text, bytes, error))
        {
            std::fprintf(stderr, "vanta-content: %s: %s\n", argv[1], error.c_str());
            return 1;
        }
        if (endsWith(".mtf"))
            bytes = serialized::Gzip(bytes);
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out)
        {
            std::fprintf(stderr, "vanta-content: cannot write %s\n", output.c_str());
            return 1;
        }
        return 0;
    }

    serialized::SerializedFileWriter writer;
    for (int i = 1; i < argc - 1; ++i)
    {
        std::string text;
        if (!ReadText(argv[i], text))
            return 1;
        const std::string description = argv[i];
        const std::size_t slash = description.rfind('/');
        const std::string baseDir = slash == std::string::npos ? "." : description.substr(0, slash);
        if (!serialized::ParseContentText(text, writer, error, baseDir))
        {
            std::fprintf(stderr, "vanta-content: %s: %s\n", argv[i], error.c_str());
            return 1;
        }
    }
    if (!writer.WriteToFile(output))
    {
        std::fprintf(stderr, "vanta-content: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
