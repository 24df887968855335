// Render-state commands, their values and how they nest.
Shader "Corpus/RenderState" {
    SubShader {
        Name "outer"
        Cull Off
        Pass {
            Blend SrcAlpha OneMinusSrcAlpha
            BlendOp Max
            ColorMask RGB
            ZWrite [_ZWrite]
            ZTest Greater
            AlphaTest GEqual [_Cutoff]
            Offset -1, [_Units]
            Color (1, 0, 0)
            Lighting On
            SeparateSpecular On
            ColorMaterial AmbientAndDiffuse
            Material { Diffuse (0.5, 0.5, 0.5, 1) }
            Material { Shininess [_Shininess] }
            Fog { Mode Linear Range 1, 2 Color (1, 1, 1, 1) }
            Stencil { Ref 2 ReadMask 15 Comp Equal Pass Replace ZFailBack DecrWrap CompFront Never }
            BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord0 }
            BindChannels { Bind "normal", normal Bind "tangent", ATTR3 }
            GpuProgramID 7.9
        }
        Pass {
            Name "second"
            Blend One One, Zero One
            BlendOp Add, Max
            ColorMask Off
            ZTest On
            AlphaTest Off
            Color [_Tint]
            Fog { Mode Off Density [_D] }
        }
        Blend Off
        ZTest Off
        Pass { LOD 300.7 Cull Front }
    }
}
