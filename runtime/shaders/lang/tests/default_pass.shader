Shader "Corpus/Default" {
    SubShader {
        Pass { }
    }
}
