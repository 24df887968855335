Shader "Hidden/CameraMotionBlur" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _VelTex ("Velocity", 2D) = "black" {}
        _NeighbourMaxTex ("Neighbour max", 2D) = "black" {}
        _NoiseTex ("Noise", 2D) = "grey" {}
        _TileTexDebug ("Tile max", 2D) = "black" {}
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
uniform sampler2D _CameraDepthTexture;
uniform highp mat4 _ToPrevViewProjCombined;
uniform highp float _VelocityScale;
uniform highp float _MaxVelocity;
void main() {
    highp float z = texture(_CameraDepthTexture, uv).r;
    highp vec4 clip = vec4(uv * 2.0 - 1.0, z * 2.0 - 1.0, 1.0);
    highp vec4 prev = _ToPrevViewProjCombined * clip;
    highp vec2 prevUv = prev.xy / max(abs(prev.w), 0.00001) * sign(prev.w) * 0.5 + 0.5;
    highp vec2 v = (uv - prevUv) * _VelocityScale / _MainTex_TexelSize.xy;
    highp float len = length(v);
    if (len > _MaxVelocity)
        v *= _MaxVelocity / len;
    _glesFragColor = vec4(v, 0.0, 1.0);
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
uniform highp float _DisplayVelocityScale;
void main() {
    highp vec2 v = texture(_MainTex, uv).rg;
    _glesFragColor = vec4(abs(v) * _DisplayVelocityScale * 0.1, 0.0, 1.0);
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
uniform highp float _MaxVelocity;
void main() {
    highp vec2 best = vec2(0.0);
    int k = int(clamp(_MaxVelocity, 1.0, 16.0));
    highp vec2 corner = uv - _MainTex_TexelSize.xy * (float(k) * 0.5 - 0.5);
    for (int j = 0; j < 16; ++j) {
        if (j >= k) break;
        for (int i = 0; i < 16; ++i) {
            if (i >= k) break;
            highp vec2 v = texture(_MainTex, corner + _MainTex_TexelSize.xy * vec2(i, j)).rg;
            if (dot(v, v) > dot(best, best)) best = v;
        }
    }
    _glesFragColor = vec4(best, 0.0, 1.0);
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
    highp vec2 best = vec2(0.0);
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            highp vec2 v = texture(_MainTex, uv + _MainTex_TexelSize.xy * vec2(i, j)).rg;
            if (dot(v, v) > dot(best, best)) best = v;
        }
    _glesFragColor = vec4(best, 0.0, 1.0);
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
                    SetTexture [_NeighbourMaxTex] 2D
                    SetTexture [_VelTex] 2D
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
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _VelTex;
uniform sampler2D _NoiseTex;
uniform highp float _Jitter;
uniform highp float _MinVelocity;
uniform highp float _SoftZDistance;
mediump vec4 along(highp vec2 v, highp float jitterAt) {
    mediump vec4 sum = vec4(0.0);
    for (int i = 0; i < 12; ++i) {
        highp float t = (float(i) + jitterAt) / 12.0 - 0.5;
        sum += texture(_MainTex, uv + v * _MainTex_TexelSize.xy * t);
    }
    return sum / 12.0;
}
void main() {
    highp float jitterAt = 0.5 + (texture(_NoiseTex, uv * 11.0).r - 0.5) * _Jitter * 4.0;
    highp vec2 v = texture(_NeighbourMaxTex, uv).rg;
    if (length(v) < _MinVelocity) { _glesFragColor = texture(_MainTex, uv); return; }
    _glesFragColor = along(v, jitterAt);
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
                    SetTexture [_NeighbourMaxTex] 2D
                    SetTexture [_VelTex] 2D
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
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _VelTex;
uniform sampler2D _NoiseTex;
uniform highp float _Jitter;
uniform highp float _MinVelocity;
uniform highp float _SoftZDistance;
mediump vec4 along(highp vec2 v, highp float jitterAt) {
    mediump vec4 sum = vec4(0.0);
    for (int i = 0; i < 12; ++i) {
        highp float t = (float(i) + jitterAt) / 12.0 - 0.5;
        sum += texture(_MainTex, uv + v * _MainTex_TexelSize.xy * t);
    }
    return sum / 12.0;
}
void main() {
    highp float jitterAt = 0.5 + (texture(_NoiseTex, uv * 11.0).r - 0.5) * _Jitter * 4.0;
    highp vec2 v = texture(_VelTex, uv).rg;
    _glesFragColor = along(v, jitterAt);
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
uniform highp vec4 _BlurDirectionPacked;
mediump vec4 along(highp vec2 v, highp float jitterAt) {
    mediump vec4 sum = vec4(0.0);
    for (int i = 0; i < 12; ++i) {
        highp float t = (float(i) + jitterAt) / 12.0 - 0.5;
        sum += texture(_MainTex, uv + v * _MainTex_TexelSize.xy * t);
    }
    return sum / 12.0;
}
void main() {
    // Turning shifts the picture across and up; moving along the view zooms it.
    highp vec2 v = vec2(_BlurDirectionPacked.y + _BlurDirectionPacked.z, _BlurDirectionPacked.x) * 0.05 +
        (uv - 0.5) / _MainTex_TexelSize.xy * _BlurDirectionPacked.w * 0.0005;
    _glesFragColor = along(v, 0.5);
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
                    SetTexture [_NeighbourMaxTex] 2D
                    SetTexture [_VelTex] 2D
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
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _VelTex;
uniform sampler2D _NoiseTex;
uniform highp float _Jitter;
uniform highp float _MinVelocity;
uniform highp float _SoftZDistance;
mediump vec4 along(highp vec2 v, highp float jitterAt) {
    mediump vec4 sum = vec4(0.0);
    for (int i = 0; i < 12; ++i) {
        highp float t = (float(i) + jitterAt) / 12.0 - 0.5;
        sum += texture(_MainTex, uv + v * _MainTex_TexelSize.xy * t);
    }
    return sum / 12.0;
}
void main() {
    highp float jitterAt = 0.5 + (texture(_NoiseTex, uv * 11.0).r - 0.5) * _Jitter * 4.0;
    highp vec2 v = texture(_NeighbourMaxTex, uv).rg;
    if (length(v) < _MinVelocity) { _glesFragColor = texture(_MainTex, uv); return; }
    highp vec2 across = vec2(-v.y, v.x) * 0.15;
    _glesFragColor = 0.5 * (along(v + across, jitterAt) + along(v - across, jitterAt));
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
