Shader "Reflective/Parallax Diffuse" {
  Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _ReflectColor ("Reflection Color", Color) = (1,1,1,0.5)
    _Cube ("Reflection Cubemap", Cube) = "_Skybox" { TexGen CubeReflect }
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      Material { Diffuse [_Color] Ambient [_Color] }
      Lighting On
      SetTexture [_MainTex] { Combine texture * primary DOUBLE, texture * primary }
    }
  }
}
