Shader "Particles/VertexLit Blended" {
  Properties {
    _TintColor ("Tint Color", Color) = (0.5,0.5,0.5,0.5)
    _MainTex ("Particle Texture", 2D) = "white" {}
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Pass {
      Blend SrcAlpha OneMinusSrcAlpha
      Cull Off ZWrite Off
      Lighting On
      BindChannels { Bind "Color", color Bind "Vertex", vertex Bind "TexCoord", texcoord }
      SetTexture [_MainTex] { constantColor [_TintColor] combine constant * primary }
      SetTexture [_MainTex] { combine texture * previous DOUBLE }
    }
  }
}
