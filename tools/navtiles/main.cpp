// vanta-navtiles <description template> <output description>: copies a level's text
// description, replacing each line "navtiles <field> demo" by the rows of that field:
// the navigation demo's tile set as a byte array (count, bytes, alignment).
#include "tools/navtiles/NavTileWriter.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

// Collects the whole result in memory and opens the output only after the last line, so an unknown
// mesh leaves an existing output file as it was.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: vanta-navtiles <description template> <output description>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in)
    {
        std::cerr << "vanta-navtiles: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line))
    {
        const size_t start = line.find_first_not_of(' ');
        // A line that is blank has no first word, and substr would throw on npos.
        std::istringstream words(start == std::string::npos ? std::string() : line.substr(start));
        std::string keyword, field, which;
        // A line with fewer than three words is copied unchanged, even if it begins with the
        // keyword.
        if (words >> keyword >> field >> which && keyword == "navtiles")
        {
            if (which != "demo")
            {
                std::cerr << "vanta-navtiles: unknown mesh " << which << "\n";
                return 1;
            }
            const std::string indent = line.substr(0, start);
            const std::vector<uint8_t> bytes = navtiles::BuildDemoTileSet();
            out << indent << "int32 " << field << " " << bytes.size() << "\n" << indent << "bytes data";
            char hex[3];
            for (size_t i = 0; i < bytes.size(); ++i)
            {
                // Breaks the digits into words of 64 bytes, 128 digits each; the first space also
                // separates them from the field name.
                if (i % 64 == 0)
                    out << " ";
                std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
                out << hex;
            }
            out << "\n" << indent << "align\n";
            continue;
        }
        out << line << "\n";
    }
    std::ofstream file(argv[2], std::ios::binary);
    file << out.str();
    return file ? 0 : 1;
}
