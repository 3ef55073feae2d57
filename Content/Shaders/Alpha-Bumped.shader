Shader "Transparent/Bumped Diffuse" {
  Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Pass {
      Material { Diffuse [_Color] Ambient [_Color] }
      Lighting On
      ZWrite Off
      Blend SrcAlpha OneMinusSrcAlpha
      SetTexture [_MainTex] { Combine texture * primary DOUBLE, texture * primary }
    }
  }
}
