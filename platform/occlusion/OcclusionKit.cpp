#include "OcclusionKit.h"

#include <cstring>
#include <new>

namespace occlusion
{
struct Tome
{
    uint8_t* bytes;
    size_t length;
};

Tome* LoadTome(const uint8_t* bytes, size_t length)
{
    if (!bytes || length == 0)
        return nullptr;
    auto* copy = new (std::nothrow) uint8_t[length];
    if (!copy)
        return nullptr;
    std::memcpy(copy, bytes, length);
    auto* tome = new (std::nothrow) Tome{copy, length};
    if (!tome)
        delete[] copy;
    return tome;
}

void ReleaseTome(Tome* tome)
{
    if (!tome)
        return;
    delete[] tome->bytes;
    delete tome;
}

TomeStatus GetTomeStatus(const Tome*)
{
    return kTomeUnsupported;
}

size_t GetTomeSize(const Tome* tome)
{
    return tome ? tome->length : 0;
}

const uint8_t* GetTomeData(const Tome* tome)
{
    return tome ? tome->bytes : nullptr;
}

int GetTomeObjectCount(const Tome*)
{
    return 0;
}
} // namespace occlusion
