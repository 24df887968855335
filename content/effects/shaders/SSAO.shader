Shader "Hidden/SSAO" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _RandomTexture ("Random", 2D) = "grey" {}
        _SSAO ("Occlusion", 2D) = "white" {}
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
                    SetTexture [_CameraDepthNormalsTexture] 2D
                    SetTexture [_RandomTexture] 2D
                    SetTexture [_SSAO] 2D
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform highp vec4 _FarCorner;
uniform highp vec4 _NoiseScale;
uniform highp vec4 _Params;
uniform highp vec4 _TexelOffsetScale;
highp float depthAt(highp vec2 at) {
    highp vec4 e = texture(_CameraDepthNormalsTexture, at);
    return dot(e.zw, vec2(1.0, 1.0 / 255.0));
}
void main() {
    // The occlusion buffer is smaller than the depth texture: its pixel centres fall on
    // the depth texels' edges. The centre and its pairs of taps are read at depth texel
    // centres, whole texels apart on either side, so that both taps of a pair lie
    // exactly opposite the texel the centre read.
    highp vec2 size = vec2(textureSize(_CameraDepthNormalsTexture, 0));
    highp vec2 texel = floor(uv * size);
    highp vec2 at = (texel + 0.5) / size;
    highp float d = depthAt(at);
    if (d >= 0.999) { _glesFragColor = vec4(1.0); return; }
    highp vec2 r = texture(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
    r = length(r) > 0.001 ? normalize(r) : vec2(1.0, 0.0);
    highp float scale = _Params.x / max(d * _FarCorner.z, 0.1) * 0.5;
    highp float occ = 0.0;
    // Pairs of taps on opposite sides: a flat or slanted surface has their mean depth at
    // or behind the centre's, a crease or a contact in front of it brings them nearer.
    // A tap more than the radius nearer than the centre lies outside the sampled sphere:
    // what it sees (the ground before a wall, an object in front of the background) does
    // not cover the centre, so it is taken as the mirror of its partner (the pair then
    // finds the surface flat there).
    highp float reach = _Params.x / _FarCorner.z;
    for (int i = 0; i < 4; ++i) {
        highp float a = 3.1415927 * (float(i) + 0.5) / float(4);
        highp vec2 dir = vec2(cos(a), sin(a));
        dir = vec2(dir.x * r.x - dir.y * r.y, dir.x * r.y + dir.y * r.x);
        highp vec2 o = floor(dir * scale * (float(i % 3) + 1.0) / 3.0 * size + 0.5) / size;
        highp float da = depthAt(at + o), db = depthAt(at - o);
        bool outA = d - da > reach, outB = d - db > reach;
        if (outA && outB) continue;
        if (outA) da = 2.0 * d - db;
        if (outB) db = 2.0 * d - da;
        highp float diff = (d - 0.5 * (da + db)) * _FarCorner.z;
        highp float weight = diff > _Params.y ? 1.0 / (1.0 + diff * diff * _Params.z) : 0.0;
        // Both taps in front (a pit, a narrow gap): the pair is covered; one (a crease, a
        // contact with one other surface): half of it is, as one plane covers half of
        // what a point on another sees.
        bool frontA = (d - da) * _FarCorner.z > _Params.y, frontB = (d - db) * _FarCorner.z > _Params.y;
        occ += frontA && frontB ? weight : 0.5 * weight;
    }
    // The darkening saturates: linear in the intensity for light occlusion, never black;
    // a point keeps at least 1 / (1 + intensity) of its light, one beside a single other
    // surface 1 / (1 + intensity / 2).
    highp float ao = 1.0 / (1.0 + occ / float(4) * _Params.w);
    _glesFragColor = vec4(clamp(ao, 0.0, 1.0));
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
                    SetTexture [_CameraDepthNormalsTexture] 2D
                    SetTexture [_RandomTexture] 2D
                    SetTexture [_SSAO] 2D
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform highp vec4 _FarCorner;
uniform highp vec4 _NoiseScale;
uniform highp vec4 _Params;
uniform highp vec4 _TexelOffsetScale;
highp float depthAt(highp vec2 at) {
    highp vec4 e = texture(_CameraDepthNormalsTexture, at);
    return dot(e.zw, vec2(1.0, 1.0 / 255.0));
}
void main() {
    // The occlusion buffer is smaller than the depth texture: its pixel centres fall on
    // the depth texels' edges. The centre and its pairs of taps are read at depth texel
    // centres, whole texels apart on either side, so that both taps of a pair lie
    // exactly opposite the texel the centre read.
    highp vec2 size = vec2(textureSize(_CameraDepthNormalsTexture, 0));
    highp vec2 texel = floor(uv * size);
    highp vec2 at = (texel + 0.5) / size;
    highp float d = depthAt(at);
    if (d >= 0.999) { _glesFragColor = vec4(1.0); return; }
    highp vec2 r = texture(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
    r = length(r) > 0.001 ? normalize(r) : vec2(1.0, 0.0);
    highp float scale = _Params.x / max(d * _FarCorner.z, 0.1) * 0.5;
    highp float occ = 0.0;
    // Pairs of taps on opposite sides: a flat or slanted surface has their mean depth at
    // or behind the centre's, a crease or a contact in front of it brings them nearer.
    // A tap more than the radius nearer than the centre lies outside the sampled sphere:
    // what it sees (the ground before a wall, an object in front of the background) does
    // not cover the centre, so it is taken as the mirror of its partner (the pair then
    // finds the surface flat there).
    highp float reach = _Params.x / _FarCorner.z;
    for (int i = 0; i < 8; ++i) {
        highp float a = 3.1415927 * (float(i) + 0.5) / float(8);
        highp vec2 dir = vec2(cos(a), sin(a));
        dir = vec2(dir.x * r.x - dir.y * r.y, dir.x * r.y + dir.y * r.x);
        highp vec2 o = floor(dir * scale * (float(i % 3) + 1.0) / 3.0 * size + 0.5) / size;
        highp float da = depthAt(at + o), db = depthAt(at - o);
        bool outA = d - da > reach, outB = d - db > reach;
        if (outA && outB) continue;
        if (outA) da = 2.0 * d - db;
        if (outB) db = 2.0 * d - da;
        highp float diff = (d - 0.5 * (da + db)) * _FarCorner.z;
        highp float weight = diff > _Params.y ? 1.0 / (1.0 + diff * diff * _Params.z) : 0.0;
        // Both taps in front (a pit, a narrow gap): the pair is covered; one (a crease, a
        // contact with one other surface): half of it is, as one plane covers half of
        // what a point on another sees.
        bool frontA = (d - da) * _FarCorner.z > _Params.y, frontB = (d - db) * _FarCorner.z > _Params.y;
        occ += frontA && frontB ? weight : 0.5 * weight;
    }
    // The darkening saturates: linear in the intensity for light occlusion, never black;
    // a point keeps at least 1 / (1 + intensity) of its light, one beside a single other
    // surface 1 / (1 + intensity / 2).
    highp float ao = 1.0 / (1.0 + occ / float(8) * _Params.w);
    _glesFragColor = vec4(clamp(ao, 0.0, 1.0));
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
                    SetTexture [_CameraDepthNormalsTexture] 2D
                    SetTexture [_RandomTexture] 2D
                    SetTexture [_SSAO] 2D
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform highp vec4 _FarCorner;
uniform highp vec4 _NoiseScale;
uniform highp vec4 _Params;
uniform highp vec4 _TexelOffsetScale;
highp float depthAt(highp vec2 at) {
    highp vec4 e = texture(_CameraDepthNormalsTexture, at);
    return dot(e.zw, vec2(1.0, 1.0 / 255.0));
}
void main() {
    // The occlusion buffer is smaller than the depth texture: its pixel centres fall on
    // the depth texels' edges. The centre and its pairs of taps are read at depth texel
    // centres, whole texels apart on either side, so that both taps of a pair lie
    // exactly opposite the texel the centre read.
    highp vec2 size = vec2(textureSize(_CameraDepthNormalsTexture, 0));
    highp vec2 texel = floor(uv * size);
    highp vec2 at = (texel + 0.5) / size;
    highp float d = depthAt(at);
    if (d >= 0.999) { _glesFragColor = vec4(1.0); return; }
    highp vec2 r = texture(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
    r = length(r) > 0.001 ? normalize(r) : vec2(1.0, 0.0);
    highp float scale = _Params.x / max(d * _FarCorner.z, 0.1) * 0.5;
    highp float occ = 0.0;
    // Pairs of taps on opposite sides: a flat or slanted surface has their mean depth at
    // or behind the centre's, a crease or a contact in front of it brings them nearer.
    // A tap more than the radius nearer than the centre lies outside the sampled sphere:
    // what it sees (the ground before a wall, an object in front of the background) does
    // not cover the centre, so it is taken as the mirror of its partner (the pair then
    // finds the surface flat there).
    highp float reach = _Params.x / _FarCorner.z;
    for (int i = 0; i < 16; ++i) {
        highp float a = 3.1415927 * (float(i) + 0.5) / float(16);
        highp vec2 dir = vec2(cos(a), sin(a));
        dir = vec2(dir.x * r.x - dir.y * r.y, dir.x * r.y + dir.y * r.x);
        highp vec2 o = floor(dir * scale * (float(i % 3) + 1.0) / 3.0 * size + 0.5) / size;
        highp float da = depthAt(at + o), db = depthAt(at - o);
        bool outA = d - da > reach, outB = d - db > reach;
        if (outA && outB) continue;
        if (outA) da = 2.0 * d - db;
        if (outB) db = 2.0 * d - da;
        highp float diff = (d - 0.5 * (da + db)) * _FarCorner.z;
        highp float weight = diff > _Params.y ? 1.0 / (1.0 + diff * diff * _Params.z) : 0.0;
        // Both taps in front (a pit, a narrow gap): the pair is covered; one (a crease, a
        // contact with one other surface): half of it is, as one plane covers half of
        // what a point on another sees.
        bool frontA = (d - da) * _FarCorner.z > _Params.y, frontB = (d - db) * _FarCorner.z > _Params.y;
        occ += frontA && frontB ? weight : 0.5 * weight;
    }
    // The darkening saturates: linear in the intensity for light occlusion, never black;
    // a point keeps at least 1 / (1 + intensity) of its light, one beside a single other
    // surface 1 / (1 + intensity / 2).
    highp float ao = 1.0 / (1.0 + occ / float(16) * _Params.w);
    _glesFragColor = vec4(clamp(ao, 0.0, 1.0));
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
                    SetTexture [_CameraDepthNormalsTexture] 2D
                    SetTexture [_RandomTexture] 2D
                    SetTexture [_SSAO] 2D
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform highp vec4 _FarCorner;
uniform highp vec4 _NoiseScale;
uniform highp vec4 _Params;
uniform highp vec4 _TexelOffsetScale;
void main() {
    highp vec2 o = _TexelOffsetScale.xy;
    mediump vec4 c = texture(_SSAO, uv) * 0.4;
    c += (texture(_SSAO, uv + o) + texture(_SSAO, uv - o)) * 0.2;
    c += (texture(_SSAO, uv + o * 2.0) + texture(_SSAO, uv - o * 2.0)) * 0.1;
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
                    SetTexture [_CameraDepthNormalsTexture] 2D
                    SetTexture [_RandomTexture] 2D
                    SetTexture [_SSAO] 2D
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform sampler2D _SSAO;
uniform highp vec4 _FarCorner;
uniform highp vec4 _NoiseScale;
uniform highp vec4 _Params;
uniform highp vec4 _TexelOffsetScale;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    _glesFragColor = vec4(c.rgb * texture(_SSAO, uv).r, c.a);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
