#pragma once
// The analytics kits' recorded calls as lines for tests: "<kit> <operation>
// <argument>|<argument>...", oldest first.
#include "plat/analytics.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace game_test
{
// The calls of the named kits (all kits when none is named).
inline std::vector<std::string> KitLines(std::initializer_list<const char*> kits = {})
{
    std::vector<std::string> lines;
    for (const plat::KitCall& call : plat::RecordedKitCalls())
    {
        bool wanted = kits.size() == 0;
        for (const char* kit : kits)
            wanted = wanted || call.kit == kit;
        if (!wanted)
            continue;
        std::string line = call.kit + " " + call.operation;
        for (size_t i = 0; i < call.args.size(); ++i)
            line += (i ? "|" : " ") + call.args[i];
        lines.push_back(line);
    }
    return lines;
}
}
