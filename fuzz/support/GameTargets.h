#pragma once
// What the game's fuzz targets share: a step whose managed exceptions are the
// game's answer to hostile input rather than a fault, and the development
// server's seed text of master tables for their starting records.
#include "objrt/exceptions.h"

#include <cstddef>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace vanta::fuzz
{
inline void Try(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const objrt::ManagedException&)
    {
    }
}

// The seed's text of each table, in order (empty for a table without a seed, and
// for all of them in a target built without VANTA_DEVSERVER_SEEDS).
template <std::size_t N> std::vector<std::string> ReadSeedTables(const char* const (&tables)[N])
{
    std::vector<std::string> texts;
    for (const char* table : tables)
    {
#ifdef VANTA_DEVSERVER_SEEDS
        std::ifstream in(std::string(VANTA_DEVSERVER_SEEDS) + "/masterdata/" + table + ".json", std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
#else
        (void)table;
        texts.emplace_back();
#endif
    }
    return texts;
}
} // namespace vanta::fuzz
