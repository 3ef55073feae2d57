Shader "RenderFX/Skybox" {
  Properties {
    _Tint ("Tint Color", Color) = (0.5,0.5,0.5,0.5)
    _FrontTex ("Front", 2D) = "white" {}
  }
  SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Pass {
      ZWrite Off Cull Off Fog { Mode Off }
      SetTexture [_FrontTex] { constantColor [_Tint] combine texture * constant DOUBLE, texture * constant }
    }
  }
}
