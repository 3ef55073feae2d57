Shader "GUI/Text Shader" {
  Properties {
    _MainTex ("Font Texture", 2D) = "white" {}
    _Color ("Text Color", Color) = (1,1,1,1)
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" }
    Pass {
      Lighting Off Cull Off ZTest Always ZWrite Off Fog { Mode Off }
      Blend SrcAlpha OneMinusSrcAlpha
      SetTexture [_MainTex] { constantColor [_Color] combine constant, constant * texture }
    }
  }
}
