Shader "FX/Flare" {
  Properties {
    _MainTex ("Particle Texture", 2D) = "black" {}
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Overlay" }
    Pass {
      ZWrite Off ZTest Always Cull Off Fog { Mode Off }
      Blend One One
      BindChannels { Bind "Color", color Bind "Vertex", vertex Bind "TexCoord", texcoord }
      SetTexture [_MainTex] { combine texture * primary }
    }
  }
}
