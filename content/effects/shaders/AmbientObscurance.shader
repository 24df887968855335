Shader "Hidden/ScreenSpaceAmbientObscurance" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _Rand ("Noise", 2D) = "white" {}
        _AOTex ("Obscurance", 2D) = "white" {}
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
                    SetTexture [_Rand] 2D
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
uniform sampler2D _Rand;
uniform highp float _Radius;
uniform highp float _Radius2;
uniform highp float _Intensity;
uniform highp vec4 _ProjInfo;
uniform sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float linearDepth(highp vec2 at) {
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, at).r + _ZBufferParams.y);
}
void main() {
    highp float d = linearDepth(uv);
    highp vec2 turn = texture(_Rand, uv * 16.0).xy * 2.0 - 1.0;
    highp float along = min(_Radius * 0.008 / max(d, 0.01), 0.05);
    highp float occluded = 0.0;
    for (int i = 0; i < 8; ++i) {
        highp float a = float(i) * 0.7853982 + turn.x * 3.14159;
        highp vec2 o = vec2(cos(a), sin(a)) * along * (0.3 + 0.7 * fract(float(i) * 0.618 + turn.y));
        // How much nearer the two opposite taps lie on average (a flat slope cancels),
        // relative to the pixel's distance; far in front of it (a silhouette against the
        // sky) does not count.
        highp float nearer = (d - 0.5 * (linearDepth(uv + o) + linearDepth(uv - o))) / max(d, 0.0001);
        occluded += smoothstep(0.0, 0.02, nearer) * (1.0 - smoothstep(0.1, 0.5, nearer));
    }
    highp float visible = clamp(1.0 - occluded / 8.0 * _Intensity, 0.0, 1.0);
    _glesFragColor = vec4(visible, visible, visible, 1.0);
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
uniform highp vec4 _Axis;
uniform highp float _BlurFilterDistance;
void main() {
    highp vec2 step = _Axis.xy * _MainTex_TexelSize.xy * _BlurFilterDistance;
    const mediump float w[4] = float[4](0.3, 0.2, 0.1, 0.05);
    mediump float sum = texture(_MainTex, uv).r * w[0], total = w[0];
    for (int i = 1; i < 4; ++i) {
        sum += (texture(_MainTex, uv + step * float(i)).r + texture(_MainTex, uv - step * float(i)).r) * w[i];
        total += 2.0 * w[i];
    }
    mediump float v = sum / total;
    _glesFragColor = vec4(v, v, v, 1.0);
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
                    SetTexture [_AOTex] 2D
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
uniform sampler2D _AOTex;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(c.rgb * texture(_AOTex, uv).r, c.a);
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
void main() {
    _glesFragColor = texture(_MainTex, uv);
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
void main() {
    _glesFragColor = texture(_MainTex, uv);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
