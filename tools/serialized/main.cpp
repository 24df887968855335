// vanta-content: writes a serialized file, or a PNG picture (an output named *.png),
// from its text description.
//   vanta-content <description.txt> <output file>
#include "tools/serialized/ImageDescription.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: vanta-content <description.txt> <output file>\n");
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input)
    {
        std::fprintf(stderr, "vanta-content: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << input.rdbuf();

    std::string error;
    const std::string output = argv[2];
    if (output.size() > 4 && output.compare(output.size() - 4, 4, ".png") == 0)
    {
        plat::Image image;
        if (!serialized::ParseImageText(text.str(), image, error))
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

    serialized::SerializedFileWriter writer;
    const std::string description = argv[1];
    const std::size_t slash = description.rfind('/');
    const std::string baseDir = slash == std::string::npos ? "." : description.substr(0, slash);
    if (!serialized::ParseContentText(text.str(), writer, error, baseDir))
    {
        std::fprintf(stderr, "vanta-content: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!writer.WriteToFile(argv[2]))
    {
        std::fprintf(stderr, "vanta-content: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
