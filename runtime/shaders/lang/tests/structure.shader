// Categories, sub-shader tags and levels of detail, fallbacks, dependencies, grab and
// use passes.
Shader "Corpus/Structure" {
    Category {
        Tags { "Queue" = "Geometry" }
        ZWrite Off
        SubShader {
            LOD 200
            Tags { RenderType = Opaque Queue = Overlay }
            Pass {
                Tags { "Queue" = "Transparent" "LightMode" = "ForwardBase" }
                Tags { LightMode = Vertex }
            }
            GrabPass { Name "base" "_Grabbed" Tags { A = B } }
            UsePass "Other/Shader/BASE"
        }
    }
    SubShader { Pass { } }
    Fallback "First"
    Fallback Off
    Fallback "Second", 1
    Dependency "BaseMap" = "Other/Base"
    Dependency "BaseMap" = "Other/Base"
    CustomEditor "MyEditor"
}
