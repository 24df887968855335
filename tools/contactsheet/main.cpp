// vanta-contact-sheet: the shots given in a grid, each name (its file name without
// ".png") under its picture, written as one PNG.
#include "tools/contactsheet/ContactSheet.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Returns 2 so that main can end with it; a failed run ends with 1 instead, so a script can tell a
// wrong command line from a sheet that could not be made.
int Usage()
{
    std::fprintf(stderr,
                 "usage: vanta-contact-sheet --out SHEET.png [--columns N] [--cell-width W] [--font FONT.ttf] "
                 "SHOT.png...\n");
    return 2;
}
}

int main(int argc, char** argv)
{
    std::string out, font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    contactsheet::Layout layout;
    std::vector<contactsheet::Shot> shots;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // An option given last has no value, so it matches none of the branches that read one and
        // falls to the test for a leading "--": "a.png --out" prints the usage.
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue)
            out = argv[++i];
        else if (arg == "--font" && hasValue)
            font = argv[++i];
        else if (arg == "--columns" && hasValue)
            layout.columns = std::atoi(argv[++i]);
        else if (arg == "--cell-width" && hasValue)
            layout.cellWidth = std::atoi(argv[++i]);
        else if (arg.rfind("--", 0) == 0)
            return Usage();
        else
            shots.push_back({std::filesystem::path(arg).stem().string(), arg});
    }
    if (out.empty() || shots.empty())
        return Usage();
    plat::Image sheet;
    std::string error;
    // The order counts: WritePng runs only on a sheet that Compose has finished, and either step
    // reports through the same error.
    if (!contactsheet::Compose(shots, layout, font, sheet, error) || !plat::WritePng(out, sheet, error))
    {
        std::fprintf(stderr, "vanta-contact-sheet: %s\n", error.c_str());
        return 1;
    }
    std::printf("vanta-contact-sheet: %zu shots in %s (%d x %d)\n", shots.size(), out.c_str(), sheet.width,
                sheet.height);
    return 0;
}
