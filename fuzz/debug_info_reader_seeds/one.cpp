/*
 * seed_entry combines a noinline method, built on an inlinable static helper, with a noinline
 * template instantiated for int and long.
 */
namespace shapes
{
struct Area
{
    int scale;
    static inline int Square(int v) { return v * v; }
    __attribute__((noinline)) int Of(int w, int h) const { return Square(w) * h * scale; }
};
inline int Twice(int v) { return v + v; }
}

template <typename T> __attribute__((noinline)) T Sum(const T* values, int count)
{
    T total = 0;
    for (int i = 0; i < count; ++i)
        total += shapes::Twice(values[i]);
    return total;
}

extern "C" __attribute__((noinline)) int seed_entry(int n)
{
    shapes::Area a{n};
    int values[4] = {n, n + 1, n + 2, n + 3};
    // With n = 1, Of(1, 2) gives 2 and the int Sum gives 20.
    return a.Of(n, n + 1) + Sum(values, 4) + static_cast<int>(Sum<long>(reinterpret_cast<const long*>(values), 2));
}
