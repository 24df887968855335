Shader "Hidden/ContrastComposite" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _MainTexBlurred ("Blurred", 2D) = "grey" {}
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
                    SetTexture [_MainTexBlurred] 2D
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
uniform sampler2D _MainTexBlurred;
uniform highp float intensity;
uniform highp float threshhold;
void main() {
    mediump vec4 c = texture(_MainTex, uv);
    mediump vec4 blurred = texture(_MainTexBlurred, uv);
    mediump vec4 diff = c - blurred;
    // Differences below the threshold are left alone; the rest pushed away from the blur.
    mediump float lum = dot(abs(diff.rgb), vec3(0.22, 0.707, 0.071));
    mediump float over = step(threshhold, lum);
    _glesFragColor = vec4(clamp(c.rgb + diff.rgb * intensity * over, 0.0, 1.0), c.a);
}
#endif
"
                }
            }
        }
    }
    Fallback Off
}
