Shader "Hidden/SunShaftsComposite" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _ColorBuffer ("Shafts", 2D) = "black" {}
        _Skybox ("Sky", 2D) = "black" {}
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
                    SetTexture [_ColorBuffer] 2D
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
uniform highp vec4 _BlurRadius4;
uniform highp vec4 _SunPosition;
uniform highp vec4 _SunColor;
uniform highp float _NoSkyBoxMask;
uniform sampler2D _ColorBuffer;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    mediump vec4 shafts = clamp(texture(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);
    _glesFragColor = 1.0 - (1.0 - c) * (1.0 - shafts);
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
uniform highp vec4 _BlurRadius4;
uniform highp vec4 _SunPosition;
uniform highp vec4 _SunColor;
uniform highp float _NoSkyBoxMask;
void main() {
    highp vec2 step = (_SunPosition.xy - uv) * _BlurRadius4.xy;
    mediump vec4 sum = vec4(0.0);
    highp vec2 at = uv;
    for (int i = 0; i < 6; ++i) { sum += texture(_MainTex, at); at += step; }
    _glesFragColor = sum / 6.0;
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
                    SetTexture [_CameraDepthTexture] 2D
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
uniform highp vec4 _BlurRadius4;
uniform highp vec4 _SunPosition;
uniform highp vec4 _SunColor;
uniform highp float _NoSkyBoxMask;
uniform sampler2D _CameraDepthTexture;
void main() {
    highp vec2 d = (_SunPosition.xy - uv) * vec2(_MainTex_TexelSize.w * _MainTex_TexelSize.x, 1.0);
    highp float near = clamp(_SunPosition.w - length(d), 0.0, 1.0);
    highp float far = step(0.99, texture(_CameraDepthTexture, uv).r);
    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = c * max(far, _NoSkyBoxMask) * near;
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
                    SetTexture [_Skybox] 2D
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
uniform highp vec4 _BlurRadius4;
uniform highp vec4 _SunPosition;
uniform highp vec4 _SunColor;
uniform highp float _NoSkyBoxMask;
uniform sampler2D _Skybox;
void main() {
    highp vec2 d = (_SunPosition.xy - uv) * vec2(_MainTex_TexelSize.w * _MainTex_TexelSize.x, 1.0);
    highp float near = clamp(_SunPosition.w - length(d), 0.0, 1.0);
    mediump vec4 c = texture(_MainTex, uv);
    mediump vec4 s = texture(_Skybox, uv);
    highp float sky = 1.0 - clamp(length(c.rgb - s.rgb) * 4.0, 0.0, 1.0);
    _glesFragColor = c * max(sky, _NoSkyBoxMask) * near;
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
                    SetTexture [_ColorBuffer] 2D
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
uniform highp vec4 _BlurRadius4;
uniform highp vec4 _SunPosition;
uniform highp vec4 _SunColor;
uniform highp float _NoSkyBoxMask;
uniform sampler2D _ColorBuffer;
void main() {
    _glesFragColor = texture(_MainTex, uv) + clamp(texture(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
