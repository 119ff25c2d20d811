#pragma once
// The GLSL sources of the drawing passes, from the files in src/platform/shaders (the build
// writes them into the program as strings). GLSL ES 3.00, so they build for WebGL 2 too.

namespace platform::shaders {

extern const char world_vert[], world_frag[];          // lit, fogged meshes, instanced
extern const char shadow_vert[], shadow_frag[];        // soft blobs on the ground
extern const char interface_vert[], interface_frag[];  // the interface's textured quads
extern const char interface_plain_frag[];              // its quads of vertex colour alone
extern const char particle_vert[], particle_frag[];    // camera-facing particle quads

}  // namespace platform::shaders
