Shader "RenderFX/Skybox Cubed" {
  Properties {
    _Tint ("Tint Color", Color) = (0.5,0.5,0.5,0.5)
    _Tex ("Cubemap", Cube) = "" {}
  }
  SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Pass {
      ZWrite Off Cull Off Fog { Mode Off }
      SetTexture [_Tex] { constantColor [_Tint] combine texture * constant DOUBLE, texture * constant }
    }
  }
}
