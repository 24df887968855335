/*
 * Reads a text file of names, one per line, and stops at the first malformed or repeated one with
 * an error giving the path and line. The form check is a separate function that needs no file.
 */
#include "runtime/scripting/IcallNameList.h"

#include <fstream>
#include <set>

bool IsWellFormedIcallName(const std::string& name)
{
    size_t separator = name.find("::");
    if (separator == std::string::npos || name.find("::", separator + 2) != std::string::npos)
        return false;
    std::string owner = name.substr(0, separator);
    std::string member = name.substr(separator + 2);
    // rfind with position 0 tests the prefix only, without searching further.
    if (owner.rfind("VantaEngine.", 0) != 0 || member.empty())
        return false;
    auto identifier = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    // The owner: dot-separated identifiers, none empty.
    bool partStart = true;
    // partStart is true until the current part has a character. "VantaEngine..A" fails at its
    // second dot; "VantaEngine." passes the prefix test but ends with partStart still true and
    // fails after the loop.
    for (char c : owner)
    {
        if (c == '.')
        {
            if (partStart)
                return false;
            partStart = true;
        }
        else if (identifier(c))
            partStart = false;
        else
            return false;
    }
    if (partStart)
        return false;
    // Accepted before the loop below, which would reject its dot.
    if (member == ".ctor")
        return true;
    for (char c : member)
        if (!identifier(c))
            return false;
    return true;
}

// Names are appended to the list without clearing it, and those read before an error stay in it.
bool ReadIcallNameList(const std::string& path, IcallNameList& list, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot read " + path;
        return false;
    }
    std::set<std::string> seen;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line))
    {
        // Counted before comments and blanks are skipped, so errors give the file's real line.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (!IsWellFormedIcallName(line))
        {
            error = path + ":" + std::to_string(lineNumber) + ": malformed name '" + line + "'";
            return false;
        }
        if (!seen.insert(line).second)
        {
            error = path + ":" + std::to_string(lineNumber) + ": '" + line + "' is listed twice";
            return false;
        }
        list.names.push_back(line);
    }
    return true;
}
