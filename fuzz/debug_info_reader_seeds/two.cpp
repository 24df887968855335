/*
 * Folds the values into one hash in order; n = 0 returns 17.
 */
namespace tools
{
inline unsigned Mix(unsigned v) { return (v ^ (v >> 7)) * 2654435761u; }
}
__attribute__((noinline)) unsigned other_hash(const unsigned* v, int n)
{
    unsigned h = 17;
    for (int i = 0; i < n; ++i)
        h = tools::Mix(h + v[i]);
    return h;
}
