Shader "Hidden/NoiseAndGrain" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _NoiseTex ("Noise", 2D) = "grey" {}
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Fog { Mode Off }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    Bind "texcoord1" TexCoord1
                    Bind "texcoord2" TexCoord2
                    Bind "texcoord3" TexCoord3
                    SetTexture [_MainTex] 2D
                    SetTexture [_NoiseTex] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _NoiseTex_TexelSize;
uniform highp vec4 _NoiseTilingPerChannel;
out highp vec2 uv;
out highp vec2 noiseAt[3];
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesVertex.xy;
    // Across the cell the window widens from one texel to the channel's tiling.
    highp vec2 cell = _glesMultiTexCoord1.xy * _NoiseTex_TexelSize.xy;
    noiseAt[0] = _glesMultiTexCoord0.xy + cell * (_NoiseTilingPerChannel.x - 1.0);
    noiseAt[1] = _glesMultiTexCoord0.xy + cell * (_NoiseTilingPerChannel.y - 1.0);
    noiseAt[2] = _glesMultiTexCoord0.xy + cell * (_NoiseTilingPerChannel.z - 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _NoiseTex;
uniform highp vec4 _MidGrey;
uniform highp vec4 _NoiseAmount;
uniform highp vec4 _NoisePerChannel;
mediump vec3 grained(mediump vec3 c, mediump vec3 grain) {
    mediump float lum = dot(c, vec3(0.22, 0.707, 0.071));
    mediump float dark = clamp(1.0 + lum * _MidGrey.z, 0.0, 1.0);
    mediump float bright = clamp((lum - _MidGrey.x) * _MidGrey.y, 0.0, 1.0);
    mediump float amount = _NoiseAmount.x + dark * _NoiseAmount.y + bright * _NoiseAmount.z;
    return clamp(c + grain * _NoisePerChannel.rgb * amount * 0.1, 0.0, 1.0);
}
in highp vec2 noiseAt[3];
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    mediump vec3 grain = vec3(texture(_NoiseTex, noiseAt[0]).r, texture(_NoiseTex, noiseAt[1]).g,
                              texture(_NoiseTex, noiseAt[2]).b) * 2.0 - 1.0;
    _glesFragColor = vec4(grained(c.rgb, grain), c.a);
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
                    SetTexture [_NoiseTex] 2D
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
uniform sampler2D _NoiseTex;
uniform highp vec4 _MidGrey;
uniform highp vec4 _NoiseAmount;
uniform highp vec4 _NoisePerChannel;
mediump vec3 grained(mediump vec3 c, mediump vec3 grain) {
    mediump float lum = dot(c, vec3(0.22, 0.707, 0.071));
    mediump float dark = clamp(1.0 + lum * _MidGrey.z, 0.0, 1.0);
    mediump float bright = clamp((lum - _MidGrey.x) * _MidGrey.y, 0.0, 1.0);
    mediump float amount = _NoiseAmount.x + dark * _NoiseAmount.y + bright * _NoiseAmount.z;
    return clamp(c + grain * _NoisePerChannel.rgb * amount * 0.1, 0.0, 1.0);
}
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    mediump vec3 grain = texture(_NoiseTex, uv).rgb * 2.0 - 1.0;
    _glesFragColor = vec4(grained(c.rgb, grain), c.a);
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
                    Bind "texcoord1" TexCoord1
                    Bind "texcoord2" TexCoord2
                    Bind "texcoord3" TexCoord3
                    SetTexture [_MainTex] 2D
                    SetTexture [_NoiseTex] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _NoiseTex_TexelSize;
uniform highp vec4 _NoiseTilingPerChannel;
out highp vec2 uv;
out highp vec2 noiseAt[3];
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesVertex.xy;
    // Across the cell the window widens from one texel to the channel's tiling.
    highp vec2 cell = _glesMultiTexCoord1.xy * _NoiseTex_TexelSize.xy;
    noiseAt[0] = _glesMultiTexCoord0.xy + cell * (_NoiseTilingPerChannel.x - 1.0);
    noiseAt[1] = _glesMultiTexCoord0.xy + cell * (_NoiseTilingPerChannel.y - 1.0);
    noiseAt[2] = _glesMultiTexCoord0.xy + cell * (_NoiseTilingPerChannel.z - 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
uniform sampler2D _NoiseTex;
in highp vec2 noiseAt[3];
void main() {
    _glesFragColor = vec4(texture(_NoiseTex, noiseAt[0]).r, texture(_NoiseTex, noiseAt[1]).g,
                         texture(_NoiseTex, noiseAt[2]).b, 1.0);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
