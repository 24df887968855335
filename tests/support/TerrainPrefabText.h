#pragma once
// The objects of a battle terrain's text prefab (content/game/prefabs/Terrains/*.txt) as
// the tests read them: each transform's game object name, local position and parent
// transform, and a transform's world position (the terrains turn and scale nothing).
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace terrain_text
{
struct Vec
{
    double x = 0, y = 0, z = 0;
};

struct Node
{
    std::string name;
    Vec local;
    long father = 0; // its parent's transform
};

inline std::map<long, Node> Transforms(const std::string& path)
{
    std::ifstream in(path);
    std::map<long, std::string> names; // game object -> name
    std::map<long, long> objectOf;     // transform -> game object
    std::map<long, Node> transforms;
    std::string line, kind;
    long id = 0;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "object")
        {
            words >> id >> kind;
            continue;
        }
        std::string type;
        words >> type;
        if (kind == "GameObject" && first == "string" && type == "m_Name")
        {
            std::string rest;
            std::getline(words, rest);
            const size_t open = rest.find('"'), close = rest.rfind('"');
            names[id] = rest.substr(open + 1, close - open - 1);
        }
        else if (kind == "Transform" && first == "pptr" && type == "m_GameObject")
        {
            long file = 0, object = 0;
            words >> file >> object;
            objectOf[id] = object;
        }
        else if (kind == "Transform" && first == "vector3" && type == "m_LocalPosition")
            words >> transforms[id].local.x >> transforms[id].local.y >> transforms[id].local.z;
        else if (kind == "Transform" && first == "pptr" && type == "m_Father")
        {
            long file = 0;
            words >> file >> transforms[id].father;
        }
    }
    for (auto& [tr, node] : transforms)
        node.name = names[objectOf[tr]];
    return transforms;
}

inline Vec World(const std::map<long, Node>& transforms, long tr)
{
    Vec p;
    for (int depth = 0; tr && depth < 16; ++depth)
    {
        auto it = transforms.find(tr);
        if (it == transforms.end())
            break;
        p.x += it->second.local.x;
        p.y += it->second.local.y;
        p.z += it->second.local.z;
        tr = it->second.father;
    }
    return p;
}
}
