#pragma once
// Axis-aligned boxes and rectangles.
#include "runtime/core/math/Vector.h"

#include <cstdint>

// A box given by its centre and its half size along each axis (script Bounds).
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    friend bool operator==(const AABB& a, const AABB& b) { return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent; }

    // The box with centre and extent (0, 0, 0).
    static const AABB zero;

    static const char* GetTypeString() { return "AABB"; }
    // Both vectors carry the vector-type meta flag in the type tree.
    static constexpr uint32_t kMetaVector = 0x200000;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center", kMetaVector);
        transfer.Transfer(m_Extent, "m_Extent", kMetaVector);
    }
};

inline constexpr AABB AABB::zero{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};

// A rectangle by its corner and size (script Rect).
struct Rectf
{
    float x, y, width, height;

    Rectf() = default;
    constexpr Rectf(float ax, float ay, float aw, float ah) : x(ax), y(ay), width(aw), height(ah) {}

    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }

    friend bool operator==(const Rectf& a, const Rectf& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }

    // Stored as a version-2 "Rectf" node.
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

static_assert(sizeof(AABB) == 24 && sizeof(Rectf) == 16);
