#pragma once
// Two-dimensional Perlin noise: the improved noise (2002 reference algorithm and
// permutation) on the plane z = 0, in single precision, mirrored at both axes.
// Pure; callable from any thread. Results lie roughly in [-0.69, 0.79].
float PerlinNoise2D(float x, float y);
