Shader "Diffuse Detail" {
  Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _Detail ("Detail (RGB)", 2D) = "gray" {}
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      Material { Diffuse [_Color] Ambient [_Color] }
      Lighting On
      SetTexture [_MainTex] { combine texture * primary DOUBLE }
      SetTexture [_Detail] { combine previous * texture DOUBLE }
    }
  }
}
