Shader "Hidden/Dof/SeparableWeightedBlurDof34" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _TapLow ("Low", 2D) = "black" {}
        _TapMedium ("Medium", 2D) = "black" {}
        _TapHigh ("High", 2D) = "black" {}
        offsets ("Offsets", Vector) = (0, 0, 0, 0)
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform highp vec4 offsets;
void main() {
    const mediump float w[4] = float[4](0.3, 0.2, 0.1, 0.05);
    mediump vec4 centre = texture(_MainTex, uv);
    mediump vec3 sum = centre.rgb * w[0] * (0.05 + centre.a);
    mediump float total = w[0] * (0.05 + centre.a), alpha = centre.a * w[0], weights = w[0];
    for (int i = 1; i < 4; ++i) {
        highp vec2 o = offsets.xy * float(i);
        mediump vec4 a = texture(_MainTex, uv + o);
        mediump vec4 b = texture(_MainTex, uv - o);
        sum += (a.rgb * (0.05 + a.a) + b.rgb * (0.05 + b.a)) * w[i];
        total += ((0.05 + a.a) + (0.05 + b.a)) * w[i];
        alpha += (a.a + b.a) * w[i];
        weights += 2.0 * w[i];
    }
    _glesFragColor = vec4(total > 0.0001 ? sum / total : centre.rgb, alpha / weights);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform highp vec4 offsets;
void main() {
    const mediump float w[4] = float[4](0.3, 0.2, 0.1, 0.05);
    mediump vec4 centre = texture(_MainTex, uv);
    mediump vec3 sum = centre.rgb * w[0] * 1.0;
    mediump float total = w[0] * 1.0, alpha = centre.a * w[0], weights = w[0];
    for (int i = 1; i < 4; ++i) {
        highp vec2 o = offsets.xy * float(i);
        mediump vec4 a = texture(_MainTex, uv + o);
        mediump vec4 b = texture(_MainTex, uv - o);
        sum += (a.rgb * 1.0 + b.rgb * 1.0) * w[i];
        total += (1.0 + 1.0) * w[i];
        alpha += (a.a + b.a) * w[i];
        weights += 2.0 * w[i];
    }
    _glesFragColor = vec4(total > 0.0001 ? sum / total : centre.rgb, alpha / weights);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform highp vec4 offsets;
void main() {
    const mediump float w[4] = float[4](0.3, 0.2, 0.1, 0.05);
    mediump vec4 centre = texture(_MainTex, uv);
    mediump vec3 sum = centre.rgb * w[0] * 1.0;
    mediump float total = w[0] * 1.0, alpha = centre.a * w[0], weights = w[0];
    for (int i = 1; i < 4; ++i) {
        highp vec2 o = offsets.xy * float(i);
        mediump vec4 a = texture(_MainTex, uv + o);
        mediump vec4 b = texture(_MainTex, uv - o);
        sum += (a.rgb * 1.0 + b.rgb * 1.0) * w[i];
        total += (1.0 + 1.0) * w[i];
        alpha += (a.a + b.a) * w[i];
        weights += 2.0 * w[i];
    }
    _glesFragColor = vec4(total > 0.0001 ? sum / total : centre.rgb, alpha / weights);
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    SetTexture [_TapLow] 2D
                    SetTexture [_TapMedium] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
void main() {
    mediump vec4 low = texture(_TapLow, uv);
    mediump vec4 medium = texture(_TapMedium, uv);
    _glesFragColor = vec4(mix(medium.rgb, low.rgb, clamp(medium.a * 2.0, 0.0, 1.0)), max(low.a, medium.a));
}
#endif
"
                }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform highp vec4 offsets;
void main() {
    const mediump float w[4] = float[4](0.3, 0.2, 0.1, 0.05);
    mediump vec4 centre = texture(_MainTex, uv);
    mediump vec3 sum = centre.rgb * w[0] * (0.05 + centre.a);
    mediump float total = w[0] * (0.05 + centre.a), alpha = centre.a * w[0], weights = w[0];
    for (int i = 1; i < 4; ++i) {
        highp vec2 o = offsets.xy * float(i);
        mediump vec4 a = texture(_MainTex, uv + o);
        mediump vec4 b = texture(_MainTex, uv - o);
        sum += (a.rgb * (0.05 + a.a) + b.rgb * (0.05 + b.a)) * w[i];
        total += ((0.05 + a.a) + (0.05 + b.a)) * w[i];
        alpha += (a.a + b.a) * w[i];
        weights += 2.0 * w[i];
    }
    _glesFragColor = vec4(total > 0.0001 ? sum / total : centre.rgb, alpha / weights);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
