#pragma once
// The game's two voxel shaders, registered with the engine on first use, and the global
// "_TexValue" they read (1: numbers shown):
//
//   "MagicaVoxel/Painted"  painted voxel: vertex colour rgb x vertex alpha (the corner shading
//                          factor) x _Color (the engine's "Unlit/VertexColorShaded")
//   "MagicaVoxel/MyVoxel"  unpainted voxel: a light grey (_BaseColor, tinted by _ColorHint of
//                          the vertex colour's brightness), or _HighlightColor where the second
//                          texture coordinates' u is 1 (the highlight flag); times the corner
//                          shading in the vertex alpha; with the number cell of _MainTex (at the
//                          first texture coordinates) laid over it by its alpha x the global
//                          "_TexValue" (0 hides the numbers, 1 shows them fully)
//
// The voxel importer's default material and the painting scene's materials call it; calling it
// again does nothing.
namespace kiln {

inline constexpr const char* kPaintedVoxelShader = "MagicaVoxel/Painted";
inline constexpr const char* kUnpaintedVoxelShader = "MagicaVoxel/MyVoxel";

void RegisterVoxelShaders();

}  // namespace kiln
