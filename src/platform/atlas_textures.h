#pragma once
// AtlasTextures: the GL textures of a UiAtlas's pages. Each is as tall as what its page has
// packed: a page that grew gets a taller texture, what the old one held copied over on the GPU,
// and the pictures packed since go up into place. Needs a current GL context.

#include <GLES3/gl3.h>

#include <vector>

namespace platform {

class UiAtlas;

class AtlasTextures {
public:
    AtlasTextures() = default;
    ~AtlasTextures();
    AtlasTextures(const AtlasTextures&) = delete;
    AtlasTextures& operator=(const AtlasTextures&) = delete;

    /// Brings every page's texture up to date with the atlas: sizes, then the pictures waiting.
    /// Leaves texture unit 0 active.
    void upload(UiAtlas& atlas);
    /// The texture of a page, 0 for one not uploaded yet.
    GLuint texture(int page) const;

private:
    struct Page {
        GLuint id = 0;
        int height = 0;
    };
    void grow(Page& page, int width, int height);
    std::vector<Page> pages_;
};

}  // namespace platform
