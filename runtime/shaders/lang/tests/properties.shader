// Property declarations and their attribute flags.
Shader "Corpus/Properties" {
    Properties {
        [HideInInspector] [perrendererdata] [Toggle] _Flag ("Flag", Float) = 1
        _Color ("Color", Color) = (1, 0.5, 0)
        _Vec ("Vector", Vector) = (1, 2, 3, 4)
        _Float4 ("Float as vector", Float) = (1, 2, 3)
        _Int ("Int", Int) = 3
        _Range ("Range", Range(0, 5)) = 2
        _Rect ("Rect", Rect) = "white" { TexGen EyeLinear Matrix [_M] Cube LightmapMode }
        _Plain ("Plain", 2D) = "gray" { }
        _Cube ("Cube", Cube) = ""
        _After ("Float after a texture without options", Float) = 0.25
    }
    SubShader { Pass { } }
}
