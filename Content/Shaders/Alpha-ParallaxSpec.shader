Shader "Transparent/Parallax Specular" {
  Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _SpecColor ("Specular Color", Color) = (0.5,0.5,0.5,1)
    _Shininess ("Shininess", Range (0.01, 1)) = 0.078125
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Pass {
      Material { Diffuse [_Color] Ambient [_Color] Specular [_SpecColor] Shininess [_Shininess] }
      Lighting On SeparateSpecular On
      ZWrite Off
      Blend SrcAlpha OneMinusSrcAlpha
      SetTexture [_MainTex] { Combine texture * primary DOUBLE, texture * primary }
    }
  }
}
