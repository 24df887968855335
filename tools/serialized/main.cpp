// vanta-content: writes a serialized file from its text description.
//   vanta-content <description.txt> <output file>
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

    serialized::SerializedFileWriter writer;
    std::string error;
    if (!serialized::ParseContentText(text.str(), writer, error))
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
