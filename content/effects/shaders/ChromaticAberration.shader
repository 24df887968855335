Shader "Hidden/ChromaticAberration" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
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
void main() {
    highp vec2 t = _MainTex_TexelSize.xy * 0.5;
    _glesFragColor = 0.25 * (texture(_MainTex, uv + t) + texture(_MainTex, uv - t) +
        texture(_MainTex, uv + vec2(t.x, -t.y)) + texture(_MainTex, uv + vec2(-t.x, t.y)));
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
uniform highp float _ChromaticAberration;
uniform highp float _AxialAberration;
uniform highp vec4 _BlurDistance;
uniform highp float _Luminance;
void main() {
    highp vec2 d = (uv - 0.5) * 2.0;
    highp vec2 shift = d * dot(d, d) * _ChromaticAberration * _MainTex_TexelSize.xy;
    mediump vec4 c = texture(_MainTex, uv);
    c.r = texture(_MainTex, uv - shift).r;
    c.b = texture(_MainTex, uv + shift).b;
    _glesFragColor = c;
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
uniform highp float _ChromaticAberration;
uniform highp float _AxialAberration;
uniform highp vec4 _BlurDistance;
uniform highp float _Luminance;
void main() {
    highp vec2 d = (uv - 0.5) * 2.0;
    mediump vec4 c = texture(_MainTex, uv);
    // Bright parts spread more; the axial part blurs along the ray between the distances.
    highp float bright = clamp(dot(c.rgb, vec3(0.22, 0.707, 0.071)) * _Luminance, 0.0, 1.0);
    highp vec2 shift = d * dot(d, d) * _ChromaticAberration * _MainTex_TexelSize.xy * (0.5 + 0.5 * bright);
    highp vec2 axial = d * _AxialAberration * _MainTex_TexelSize.xy;
    c.r = 0.5 * (texture(_MainTex, uv - shift + axial * _BlurDistance.x).r + texture(_MainTex, uv - shift).r);
    c.b = 0.5 * (texture(_MainTex, uv + shift + axial * _BlurDistance.y).b + texture(_MainTex, uv + shift).b);
    _glesFragColor = c;
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
