#pragma once
// The unit art table (content/game/art/units.txt) as the tests read it: each row's
// display id to its fields ("unit=…", "portrait=…", "sounds=…"); lines that do not start
// with a digit (comments, blank lines) are skipped, and a later row of an id replaces an
// earlier one.
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace vanta::test
{
using UnitArtFields = std::map<std::string, std::string>;

inline std::map<std::string, UnitArtFields> ReadUnitArtTable(const std::string& path)
{
    std::map<std::string, UnitArtFields> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] < '0' || line[0] > '9')
            continue;
        std::istringstream words(line);
        std::string id, word;
        words >> id;
        UnitArtFields fields;
        while (words >> word)
            if (const size_t eq = word.find('='); eq != std::string::npos)
                fields[word.substr(0, eq)] = word.substr(eq + 1);
        rows[id] = std::move(fields);
    }
    return rows;
}
}
