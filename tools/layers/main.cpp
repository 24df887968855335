// check_layers: fails, naming file and line, when a source includes a header from a
// layer above its own; with the build file, also when a library links one above its
// layer or a link line lists a library twice; with ninja as well, when a translation
// unit of the build read a file above its layer (the compiler's dependency records).
//
//   check_layers SOURCE_ROOT [BUILD_NINJA [NINJA]]
#include "tools/layers/LayerCheck.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4)
    {
        std::fprintf(stderr, "usage: check_layers SOURCE_ROOT [BUILD_NINJA [NINJA]]\n");
        return 2;
    }
    std::string root = argv[1];
    std::ifstream in(root + "/LAYERS.md");
    if (!in)
    {
        std::fprintf(stderr, "check_layers: cannot read %s/LAYERS.md\n", root.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    layers::LayerRules rules;
    std::string error;
    if (!layers::ParseLayerRules(text.str(), rules, error))
    {
        std::fprintf(stderr, "LAYERS.md: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> problems = layers::CheckIncludes(root, rules);
    if (argc == 4)
    {
        std::string deps;
        if (!layers::ReadNinjaDeps(argv[3], std::filesystem::path(argv[2]).parent_path().string(), deps))
        {
            std::fprintf(stderr, "check_layers: %s -t deps failed\n", argv[3]);
            return 2;
        }
        for (const std::string& p :
             layers::CheckTranslationUnits(root, rules, argv[2], layers::ParseNinjaDeps(deps)))
            problems.push_back(p);
    }
    if (argc >= 3)
    {
        for (const std::string& p : layers::CheckLinkDependencies(root, rules, argv[2]))
            problems.push_back(p);
        for (const std::string& p : layers::CheckLinkLines(argv[2]))
            problems.push_back(p);
    }
    for (const std::string& p : problems)
        std::printf("%s\n", p.c_str());
    if (!problems.empty())
    {
        std::printf("check_layers: %zu problem(s)\n", problems.size());
        return 1;
    }
    std::printf("check_layers: every include and library points down; no library repeats on a link line\n");
    return 0;
}
