Shader "Hidden/Internal-Flare" {
  Properties {
    _MainTex ("Base", 2D) = "white" {}
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      ZWrite Off Cull Off Fog { Mode Off }
      Blend One One
      BindChannels { Bind "Color", color Bind "Vertex", vertex Bind "TexCoord", texcoord }
      SetTexture [_MainTex] { combine texture * primary }
    }
  }
}
