// Fixed-function texture stages and their combiner words.
Shader "Corpus/Stages" {
    Properties {
        _MainTex ("Base", 2D) = "white" { }
        _Mask ("Mask", 2D) = "black" { TexGen SphereMap 3D }
    }
    SubShader {
        Pass {
            SetTexture [_MainTex] { combine texture * primary double, texture }
            SetTexture [_Mask] { combine previous lerp (texture) constant ConstantColor (1, 0.5, 0, 1) }
            SetTexture [_MainTex] { combine one - texture + previous quad Matrix [_TexM] }
            SetTexture [_Mask] { combine texture * previous + - constant, previous * texture - primary Alpha }
            SetTexture [_MainTex]
        }
    }
}
