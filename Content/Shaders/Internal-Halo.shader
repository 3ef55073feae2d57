Shader "Hidden/Internal-Halo" {
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      ZWrite Off Cull Off Fog { Mode Off }
      Blend One One
      BindChannels { Bind "Color", color Bind "Vertex", vertex Bind "TexCoord", texcoord }
      // The global falloff texture (the render settings' halo texture or the built-in disc) is
      // read by its alpha, so an alpha-only disc fades the halo's colour towards its ring.
      SetTexture [_HaloFalloff] { combine primary * texture alpha, primary * texture alpha }
    }
  }
}
