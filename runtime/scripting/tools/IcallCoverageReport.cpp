/*
 * Compares the names the engine registers with the names on a list, in both directions. Missing
 * names are only printed, while registered names that are not listed also decide the exit status.
 */
#include "runtime/scripting/tools/IcallCoverageReport.h"

#include "runtime/scripting/IcallNameList.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

int RunIcallCoverageReport(const char* programName, int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <icall_names.txt>\n", programName);
        return 2;
    }
    IcallNameList list;
    std::string error;
    if (!ReadIcallNameList(argv[1], list, error))
    {
        std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
        return 2;
    }
    // Has to run before the names are fetched, or the calls it adds would be reported as missing.
    RegisterAllInternalCalls();
    std::set<std::string> registered(GetRegisteredInternalCallNames().begin(), GetRegisteredInternalCallNames().end());
    std::set<std::string> listed(list.names.begin(), list.names.end());

    std::vector<std::string> missing;
    // Walks the list rather than the set, so missing names print in list order. With 10 names
    // listed and 3 missing, the summary says 7 of 10.
    for (const std::string& name : list.names)
        if (!registered.count(name))
            missing.push_back(name);
    int unknown = 0;
    for (const std::string& name : registered)
        if (!listed.count(name))
        {
            std::printf("registered but not on the list: %s\n", name.c_str());
            ++unknown;
        }
    std::printf("internal calls registered: %zu of %zu listed\n", list.names.size() - missing.size(),
                list.names.size());
    std::printf("missing (%zu):\n", missing.size());
    for (const std::string& name : missing)
        std::printf("  %s\n", name.c_str());
    return unknown ? 1 : 0;
}
