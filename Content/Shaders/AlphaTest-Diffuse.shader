Shader "Transparent/Cutout/Diffuse" {
  Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _Cutoff ("Alpha cutoff", Range (0,1)) = 0.5
  }
  SubShader {
    Tags { "Queue" = "AlphaTest" "IgnoreProjector" = "True" "RenderType" = "TransparentCutout" }
    Pass {
      Material { Diffuse [_Color] Ambient [_Color] }
      Lighting On
      AlphaTest Greater [_Cutoff]
      SetTexture [_MainTex] { Combine texture * primary DOUBLE, texture * primary }
    }
  }
}
