Shader "Hidden/FastBloom" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _Bloom ("Bloom", 2D) = "black" {}
        _Parameter ("Parameter", Vector) = (1, 0, 0.25, 0.75)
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
                    SetTexture [_Bloom] 2D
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
uniform highp vec4 _Parameter;
uniform sampler2D _Bloom;
void main() {
    _glesFragColor = texture(_MainTex, uv) + texture(_Bloom, uv) * _Parameter.w;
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
uniform highp vec4 _Parameter;
void main() {
    highp vec2 t = _MainTex_TexelSize.xy * 0.5;
    _glesFragColor = 0.25 * (texture(_MainTex, uv + t) + texture(_MainTex, uv - t) +
        texture(_MainTex, uv + vec2(t.x, -t.y)) + texture(_MainTex, uv + vec2(-t.x, t.y)));
    _glesFragColor = max(_glesFragColor - _Parameter.z, 0.0);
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
uniform highp vec4 _Parameter;
mediump vec4 gauss(highp vec2 step) {
    const mediump float w[5] = float[5](0.2270270, 0.1945946, 0.1216216, 0.0540540, 0.0162162);
    mediump vec4 c = texture(_MainTex, uv) * w[0];
    for (int i = 1; i < 5; ++i) {
        highp vec2 o = step * float(i);
        c += (texture(_MainTex, uv + o) + texture(_MainTex, uv - o)) * w[i];
    }
    return c;
}
void main() {
    _glesFragColor = gauss(vec2(0.0, _MainTex_TexelSize.y * _Parameter.x));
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
uniform highp vec4 _Parameter;
mediump vec4 gauss(highp vec2 step) {
    const mediump float w[5] = float[5](0.2270270, 0.1945946, 0.1216216, 0.0540540, 0.0162162);
    mediump vec4 c = texture(_MainTex, uv) * w[0];
    for (int i = 1; i < 5; ++i) {
        highp vec2 o = step * float(i);
        c += (texture(_MainTex, uv + o) + texture(_MainTex, uv - o)) * w[i];
    }
    return c;
}
void main() {
    _glesFragColor = gauss(vec2(_MainTex_TexelSize.x * _Parameter.x, 0.0));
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
uniform highp vec4 _Parameter;
mediump vec4 gauss(highp vec2 step) {
    const mediump float w[5] = float[5](0.2270270, 0.1945946, 0.1216216, 0.0540540, 0.0162162);
    mediump vec4 c = texture(_MainTex, uv) * w[0];
    for (int i = 1; i < 5; ++i) {
        highp vec2 o = step * float(i);
        c += (texture(_MainTex, uv + o) + texture(_MainTex, uv - o)) * w[i];
    }
    return c;
}
void main() {
    _glesFragColor = gauss(vec2(0.0, _MainTex_TexelSize.y * _Parameter.x));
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
uniform highp vec4 _Parameter;
mediump vec4 gauss(highp vec2 step) {
    const mediump float w[5] = float[5](0.2270270, 0.1945946, 0.1216216, 0.0540540, 0.0162162);
    mediump vec4 c = texture(_MainTex, uv) * w[0];
    for (int i = 1; i < 5; ++i) {
        highp vec2 o = step * float(i);
        c += (texture(_MainTex, uv + o) + texture(_MainTex, uv - o)) * w[i];
    }
    return c;
}
void main() {
    _glesFragColor = gauss(vec2(_MainTex_TexelSize.x * _Parameter.x, 0.0));
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
