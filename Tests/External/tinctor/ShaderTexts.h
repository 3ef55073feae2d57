/*
 * Holds complete shader texts as constants, so that tests in different source files read the same
 * input. Being inline, each array is one object across the program, and its size includes the
 * closing NUL, which a caller passing a length must subtract.
 */
#pragma once

// Whole shaders shared by the parser and fuzz tests.
namespace TinctorTestTexts
{

// Covers the plain fixed-function syntax: a colour with three components, a Float given four, a
// negative LOD, and a ZWrite between two passes.
inline constexpr char kSimpleShader[] =
    "Shader \"Simple/Diffuse\" {\n"
    "  Properties {\n"
    "    _Color (\"Main Color\", Color) = (1, 0.5, 0.25)\n"
    "    _Shift (\"Shift\", Float) = (1, 2, 3, 4)\n"
    "    _Gloss (\"Gloss\", Float) = 0.5\n"
    "    _Cut (\"Cutoff\", Range(0.01, 1)) = 0.5\n"
    "    _MainTex (\"Base\", 2D) = \"white\" { TexGen CubeReflect }\n"
    "  }\n"
    "  SubShader {\n"
    "    Tags { \"Queue\" = \"Geometry\" }\n"
    "    LOD -2.5\n"
    "    Pass {\n"
    "      Name \"base\"\n"
    "      Material { Diffuse [_Color] Shininess 0.7 }\n"
    "      Lighting On\n"
    "      ZTest True\n"
    "      Blend SrcAlpha OneMinusSrcAlpha\n"
    "      SetTexture [_MainTex] { Combine Texture * Primary Double }\n"
    "      SetTexture [_MainTex] { Combine Texture, Primary }\n"
    "    }\n"
    "    ZWrite Off\n"
    "    Pass { Blend Off }\n"
    "  }\n"
    "  Fallback \"X\", 2\n"
    "}\n";

// Covers the rarer syntax: state in a Category around the subshader, unquoted tags, a GrabPass,
// nested comments, and a program whose quoted text contains a line break.
inline constexpr char kProgramShader[] =
    "Shader \"Programs\" {\n"
    "  Properties { _MainTex (\"Base\", Cube) = \"\" { Matrix [_Rot] LightmapMode } }\n"
    "  Category {\n"
    "    Tags { RenderType = Opaque }\n"
    "    Fog { Color (0, 0, 0, 0) Mode Linear Density 0.1 }\n"
    "    SubShader {\n"
    "      GrabPass { Tags { \"LightMode\" = \"Always\" } }\n"
    "      Pass {\n"
    "        BindChannels { Bind \"Vertex\", vertex Bind \"texcoord\", TexCoord }\n"
    "        AlphaTest Greater [_Cut] ColorMask RGB Cull Off Offset -1, -1 BlendOp RevSub, Max\n"
    "        /* program text follows /* nested */ */\n"
    "        Program \"vp\" { SubProgram \"opengl \" { Keywords { \"POINT\" } ConstBuffer \"$Globals\" 64\n"
    "          Float 0 [_A] BindCB \"$Globals\" 0 Bind \"normal\" Normal \"!!ARBvp1.0\nEND\" } }\n"
    "        SetTexture [_MainTex] { ConstantColor (1, 1, 1, 0.5) Combine Texture * Constant, Previous }\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "  Fallback Off\n"
    "}\n";

}   // namespace TinctorTestTexts
