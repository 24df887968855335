// vanta-builtin-rows: rewrites the generated rows of the built-in resource file's text
// description (the primitive meshes, the soft spot texture, the default font's material
// and shader) in place.
//   vanta-builtin-rows content/builtin/default_resources.txt
#include "tools/serialized/BuiltinResourceRows.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vanta-builtin-rows <default_resources.txt>\n");
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input)
    {
        std::fprintf(stderr, "vanta-builtin-rows: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << input.rdbuf();
    input.close();
    std::string out, error;
    if (!serialized::ReplaceBuiltinGeneratedRows(text.str(), out, error))
    {
        std::fprintf(stderr, "vanta-builtin-rows: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Written whole: a temporary file beside it, then renamed over it.
    const std::string temporary = std::string(argv[1]) + ".tmp";
    {
        std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
        output << out;
        if (!output.flush())
        {
            std::fprintf(stderr, "vanta-builtin-rows: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[1]) != 0)
    {
        std::fprintf(stderr, "vanta-builtin-rows: cannot replace %s\n", argv[1]);
        return 1;
    }
    return 0;
}
