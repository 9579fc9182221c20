vs_2_0
// Distortion particle quads arrive as the particle quads do, (screen x, screen y, depth z / w, w):
// pixels become clip space through c10 = {1 / viewport width, 1 / viewport height}; the whole position
// is scaled by w so that the texture coordinates interpolate in perspective.
def c11, 2.0, -2.0, -1.0, 1.0
dcl_position v0
dcl_color v1
dcl_texcoord0 v2
mul r0.xy, v0.xy, c10.xy
mad r0.x, r0.x, c11.x, c11.z
mad r0.y, r0.y, c11.y, c11.w
mov r0.z, v0.z
mov r0.w, c11.w
mul oPos, r0, v0.w
mov oD0, v1
mov oT0, v2
