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

// The hit kit's calls, with the facade's screen views read back as "trackViewCount
// <screen>" and its shop entries as "TrackShopEnter <shop>"; other hits as they are.
inline std::vector<std::string> ViewsAndShops()
{
    const std::string view = "Hit ScreenView ", shop = "Hit EventHit In-Game|Enter Shop ";
    std::vector<std::string> lines;
    for (const std::string& line : KitLines({"Hit"}))
    {
        if (line.rfind(view, 0) == 0)
            lines.push_back("trackViewCount " + line.substr(view.size()));
        else if (line.rfind(shop, 0) == 0)
            lines.push_back("TrackShopEnter " + line.substr(shop.size(), line.find('|', shop.size()) - shop.size()));
        else
            lines.push_back(line);
    }
    return lines;
}
}
