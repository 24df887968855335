Shader "Hidden/TiltShift" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _Blurred ("Blurred", 2D) = "white" {}
        _BlurSize ("Blur size", Float) = 5
        _BlurArea ("Blur area", Float) = 1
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
uniform highp float _BlurSize;
uniform highp float _BlurArea;
void main() {
    highp float amount = clamp((abs(uv.y - 0.5) * 2.0) * 1.0 / max(_BlurArea, 0.0001) - 0.5, 0.0, 1.0);
    highp vec2 radius = _MainTex_TexelSize.xy * _BlurSize * amount;
    highp float texels = _BlurSize * amount;
    int rings = int(clamp(ceil(texels / 1.5), 1.0, 4.0));
    mediump vec4 sum = texture(_MainTex, uv);
    mediump float total = 1.0;
    for (int k = 1; k <= rings; ++k) {
        highp float along = float(k) / float(rings);
        mediump float weight = 1.0 - 0.75 * along * along;
        int count = 6 * k;
        for (int i = 0; i < count; ++i) {
            highp float a = 6.2831853 * (float(i) + 0.5 * float(k % 2)) / float(count);
            sum += texture(_MainTex, uv + vec2(cos(a), sin(a)) * radius * along) * weight;
            total += weight;
        }
    }
    _glesFragColor = sum / total;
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
uniform highp float _BlurSize;
uniform highp float _BlurArea;
void main() {
    highp float amount = clamp((length((uv - 0.5) * vec2(2.0, 2.0))) * 1.0 / max(_BlurArea, 0.0001) - 0.5, 0.0, 1.0);
    highp vec2 radius = _MainTex_TexelSize.xy * _BlurSize * amount;
    highp float texels = _BlurSize * amount;
    int rings = int(clamp(ceil(texels / 1.5), 1.0, 4.0));
    mediump vec4 sum = texture(_MainTex, uv);
    mediump float total = 1.0;
    for (int k = 1; k <= rings; ++k) {
        highp float along = float(k) / float(rings);
        mediump float weight = 1.0 - 0.75 * along * along;
        int count = 6 * k;
        for (int i = 0; i < count; ++i) {
            highp float a = 6.2831853 * (float(i) + 0.5 * float(k % 2)) / float(count);
            sum += texture(_MainTex, uv + vec2(cos(a), sin(a)) * radius * along) * weight;
            total += weight;
        }
    }
    _glesFragColor = sum / total;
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
uniform highp float _BlurSize;
uniform highp float _BlurArea;
void main() {
    highp float amount = clamp((abs(uv.y - 0.5) * 2.0) * 1.0 / max(_BlurArea, 0.0001) - 0.5, 0.0, 1.0);
    highp vec2 radius = _MainTex_TexelSize.xy * _BlurSize * amount;
    highp float texels = _BlurSize * amount;
    int rings = int(clamp(ceil(texels / 1.5), 1.0, 7.0));
    mediump vec4 sum = texture(_MainTex, uv);
    mediump float total = 1.0;
    for (int k = 1; k <= rings; ++k) {
        highp float along = float(k) / float(rings);
        mediump float weight = 1.0 - 0.75 * along * along;
        int count = 6 * k;
        for (int i = 0; i < count; ++i) {
            highp float a = 6.2831853 * (float(i) + 0.5 * float(k % 2)) / float(count);
            sum += texture(_MainTex, uv + vec2(cos(a), sin(a)) * radius * along) * weight;
            total += weight;
        }
    }
    _glesFragColor = sum / total;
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
uniform highp float _BlurSize;
uniform highp float _BlurArea;
void main() {
    highp float amount = clamp((length((uv - 0.5) * vec2(2.0, 2.0))) * 1.0 / max(_BlurArea, 0.0001) - 0.5, 0.0, 1.0);
    highp vec2 radius = _MainTex_TexelSize.xy * _BlurSize * amount;
    highp float texels = _BlurSize * amount;
    int rings = int(clamp(ceil(texels / 1.5), 1.0, 7.0));
    mediump vec4 sum = texture(_MainTex, uv);
    mediump float total = 1.0;
    for (int k = 1; k <= rings; ++k) {
        highp float along = float(k) / float(rings);
        mediump float weight = 1.0 - 0.75 * along * along;
        int count = 6 * k;
        for (int i = 0; i < count; ++i) {
            highp float a = 6.2831853 * (float(i) + 0.5 * float(k % 2)) / float(count);
            sum += texture(_MainTex, uv + vec2(cos(a), sin(a)) * radius * along) * weight;
            total += weight;
        }
    }
    _glesFragColor = sum / total;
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
uniform highp float _BlurSize;
uniform highp float _BlurArea;
void main() {
    highp float amount = clamp((abs(uv.y - 0.5) * 2.0) * 1.0 / max(_BlurArea, 0.0001) - 0.5, 0.0, 1.0);
    highp vec2 radius = _MainTex_TexelSize.xy * _BlurSize * amount;
    highp float texels = _BlurSize * amount;
    int rings = int(clamp(ceil(texels / 1.5), 1.0, 10.0));
    mediump vec4 sum = texture(_MainTex, uv);
    mediump float total = 1.0;
    for (int k = 1; k <= rings; ++k) {
        highp float along = float(k) / float(rings);
        mediump float weight = 1.0 - 0.75 * along * along;
        int count = 6 * k;
        for (int i = 0; i < count; ++i) {
            highp float a = 6.2831853 * (float(i) + 0.5 * float(k % 2)) / float(count);
            sum += texture(_MainTex, uv + vec2(cos(a), sin(a)) * radius * along) * weight;
            total += weight;
        }
    }
    _glesFragColor = sum / total;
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
uniform highp float _BlurSize;
uniform highp float _BlurArea;
void main() {
    highp float amount = clamp((length((uv - 0.5) * vec2(2.0, 2.0))) * 1.0 / max(_BlurArea, 0.0001) - 0.5, 0.0, 1.0);
    highp vec2 radius = _MainTex_TexelSize.xy * _BlurSize * amount;
    highp float texels = _BlurSize * amount;
    int rings = int(clamp(ceil(texels / 1.5), 1.0, 10.0));
    mediump vec4 sum = texture(_MainTex, uv);
    mediump float total = 1.0;
    for (int k = 1; k <= rings; ++k) {
        highp float along = float(k) / float(rings);
        mediump float weight = 1.0 - 0.75 * along * along;
        int count = 6 * k;
        for (int i = 0; i < count; ++i) {
            highp float a = 6.2831853 * (float(i) + 0.5 * float(k % 2)) / float(count);
            sum += texture(_MainTex, uv + vec2(cos(a), sin(a)) * radius * along) * weight;
            total += weight;
        }
    }
    _glesFragColor = sum / total;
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
                    SetTexture [_Blurred] 2D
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
uniform highp float _BlurSize;
uniform highp float _BlurArea;
uniform sampler2D _Blurred;
void main() {
    highp float band = clamp(abs(uv.y - 0.5) * 2.0 / max(_BlurArea, 0.0001) - 0.5, 0.0, 1.0);
    _glesFragColor = mix(texture(_MainTex, uv), texture(_Blurred, uv), band);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
