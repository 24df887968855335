Shader "Hidden/BlendModesOverlay" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _Overlay ("Overlay", 2D) = "grey" {}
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
                    SetTexture [_Overlay] 2D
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
uniform sampler2D _Overlay;
uniform highp vec4 _UV_Transform;
uniform highp float _Intensity;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    highp vec2 at = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    mediump vec4 o = texture(_Overlay, at);
    _glesFragColor = vec4(c.rgb + o.rgb * _Intensity, c.a);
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
                    SetTexture [_Overlay] 2D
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
uniform sampler2D _Overlay;
uniform highp vec4 _UV_Transform;
uniform highp float _Intensity;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    highp vec2 at = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    mediump vec4 o = texture(_Overlay, at);
    _glesFragColor = vec4(1.0 - (1.0 - c.rgb) * (1.0 - o.rgb * _Intensity), c.a);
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
                    SetTexture [_Overlay] 2D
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
uniform sampler2D _Overlay;
uniform highp vec4 _UV_Transform;
uniform highp float _Intensity;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    highp vec2 at = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    mediump vec4 o = texture(_Overlay, at);
    _glesFragColor = vec4(c.rgb * mix(vec3(1.0), o.rgb, clamp(_Intensity, 0.0, 1.0)), c.a);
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
                    SetTexture [_Overlay] 2D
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
uniform sampler2D _Overlay;
uniform highp vec4 _UV_Transform;
uniform highp float _Intensity;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    highp vec2 at = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    mediump vec4 o = texture(_Overlay, at);
    mediump vec3 low = 2.0 * c.rgb * o.rgb, high = 1.0 - 2.0 * (1.0 - c.rgb) * (1.0 - o.rgb);
    mediump vec3 over = mix(low, high, step(0.5, c.rgb));
    _glesFragColor = vec4(mix(c.rgb, over, clamp(_Intensity, 0.0, 1.0)), c.a);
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
                    SetTexture [_Overlay] 2D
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
uniform sampler2D _Overlay;
uniform highp vec4 _UV_Transform;
uniform highp float _Intensity;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    highp vec2 at = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    mediump vec4 o = texture(_Overlay, at);
    _glesFragColor = vec4(mix(c.rgb, o.rgb, clamp(o.a * _Intensity, 0.0, 1.0)), c.a);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
