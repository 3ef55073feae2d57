Shader "Transparent/Cutout/Bumped Specular" {
  Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _SpecColor ("Specular Color", Color) = (0.5,0.5,0.5,1)
    _Shininess ("Shininess", Range (0.01, 1)) = 0.078125
    _Cutoff ("Alpha cutoff", Range (0,1)) = 0.5
  }
  SubShader {
    Tags { "Queue" = "AlphaTest" "IgnoreProjector" = "True" "RenderType" = "TransparentCutout" }
    Pass {
      Material { Diffuse [_Color] Ambient [_Color] Specular [_SpecColor] Shininess [_Shininess] }
      Lighting On SeparateSpecular On
      AlphaTest Greater [_Cutoff]
      SetTexture [_MainTex] { Combine texture * primary DOUBLE, texture * primary }
    }
  }
}
