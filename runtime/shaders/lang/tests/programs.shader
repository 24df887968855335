// Compiled program blocks: sub-programs, parameters, textures, constant buffers.
Shader "Corpus/Programs" {
    SubShader {
        Pass {
            Program "vp" {
                SubProgram "gles " {
                    Keywords { "DIRECTIONAL" "SHADOWS_OFF" }
                    Keywords { "POINT" }
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    Vector 0 [_A]
                    Float 1 [_F]
                    VectorHalf 2 [_H] 3
                    ScalarInt 3 [_I]
                    Vector 3 [_B] 2.9
                    Matrix 4 [_M]
                    MatrixHalf 8 [_MH] 3
                    ConstBuffer "G" 64
                    Vector 16 [_C]
                    Matrix 0 [_CM]
                    BindCB "G" 1
                    BindCB "G" 3
                    SetBuffer 2 [_Buf]
                    "first"
                    "!!GLES
#ifdef VERTEX
void main() {}
#endif"
                    SetTexture [_T0] 2D
                    SetTexture [_T1] Cube
                    SetTexture 5 [_T5] 3D
                    SetTexture 6 [_T6] 2D 1
                    SetTexture [_T2] Any
                }
                SubProgram "d3d9 " { "skipped" Vector 0 [_Skipped] }
            }
            Program "fp" { SubProgram { "fragment" } }
        }
    }
}
