#pragma once
// The widest vector instructions the engine's own run-time choices may take: those the
// processor has, capped by the environment's VANTA_VECTOR_PATHS ("avx512", the default:
// no cap; "avx2": no AVX-512 path; "sse2": neither an AVX-512 nor an AVX2 path), read
// once. The cap lets a machine with AVX-512 measure what one without it runs (the C
// library's own choices are capped by GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX512F,...).
bool VectorPathAvx2();
bool VectorPathAvx512();
