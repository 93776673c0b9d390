// Texture upload with its fallbacks: exact size, padded to powers of two, GLU mipmaps.
#include "runtime/display/renderer_texture.h"

#include "runtime/core/errors.h"
#include "runtime/core/runtime_tables.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <vector>

namespace {

bool takes_any_texture_size() {
    // Textures of any size are accepted with OpenGL 2.0 or the non-power-of-two extension; without
    // either, the padded path is tried straight away.
    return GLEW_VERSION_2_0 || GLEW_ARB_texture_non_power_of_two;
}

void clear_gl_errors() {
    // Drains errors left by earlier calls, so that glGetError after the upload reports only the
    // upload itself.
    while (glGetError() != GL_NO_ERROR) {
    }
}

bool upload(const uint32_t* pixels, int32_t width, int32_t height) {
    clear_gl_errors();
    // GL_BGRA with unsigned bytes reads each 0xAARRGGBB word, stored as bytes on a little-endian
    // machine, as blue, green, red, alpha.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    return glGetError() == GL_NO_ERROR;
}

// Tries an exact-size texture, then one padded to powers of two, then GLU mipmaps.
void upload_with_fallbacks(HardwareImage& image, const uint32_t* pixels) {
    // Exact storage and the image's own size are recorded first, so a successful first try returns
    // with these values already set.
    image.storage = texture_exact;
    image.texture_width = image.width;
    image.texture_height = image.height;
    if (takes_any_texture_size() && upload(pixels, image.width, image.height)) return;

    // Example: a 320x200 image pads to 512x256.
    const int32_t padded_width = next_power_of_two(image.width);
    const int32_t padded_height = next_power_of_two(image.height);
    // The vector starts zeroed, so everything beyond the one repeated column and row stays
    // transparent black.
    std::vector<uint32_t> padded(static_cast<size_t>(padded_width) * padded_height);
    pad_pixels(pixels, image.width, image.height, padded.data(), padded_width, padded_height);
    if (upload(padded.data(), padded_width, padded_height)) {
        image.storage = texture_padded;
        image.texture_width = padded_width;
        image.texture_height = padded_height;
        return;
    }

    // The last resort: its failure is only reported by an alert, and the texture size fields keep
    // the image's own size from above.
    image.storage = texture_mipmapped;
    const GLint status = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, image.width, image.height,
                                           GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    if (status != 0) {
        alert_text("gluBuild2DMipmaps failed");
        alert_number(status);
    }
}

} // namespace

int32_t next_power_of_two(int32_t size) {
    // Doubles from 1 until it reaches size, e.g. 200 gives 256; a size of 1 or less gives 1.
    int32_t power = 1;
    while (power < size)
        power *= 2;
    return power;
}

void pad_pixels(const uint32_t* pixels, int32_t width, int32_t height, uint32_t* padded,
                int32_t padded_width, int32_t padded_height) {
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = padded + static_cast<size_t>(y) * padded_width;
        const uint32_t* source = pixels + static_cast<size_t>(y) * width;
        std::copy(source, source + width, row);
        // Only one column past width is filled. source[width - 1] requires width to be at least 1.
        if (width < padded_width) row[width] = source[width - 1];
    }
    if (height < padded_height) {
        // The copied row includes the repeated column, so the corner below and to the right also
        // gets the last pixel.
        const uint32_t* last = padded + static_cast<size_t>(height - 1) * padded_width;
        std::copy(last, last + padded_width, padded + static_cast<size_t>(height) * padded_width);
    }
}

HardwareImage* hardware_image(int64_t row) {
    return static_cast<HardwareImage*>(table_get(runtime_tables.hardware_images, row));
}

int64_t add_hardware_image_row(int32_t width, int32_t height) {
    const int64_t row = table_add(runtime_tables.hardware_images);
    HardwareImage* image = hardware_image(row);
    // A row that cannot be read back is reported as 0, the same as no row.
    if (image == nullptr) return 0;
    image->width = width;
    image->height = height;
    return row;
}

int64_t create_hardware_image(const uint32_t* pixels, int32_t width, int32_t height) {
    const int64_t row = add_hardware_image_row(width, height);
    if (row != 0) make_hardware_image_texture(row, pixels);
    return row;
}

void make_hardware_image_texture(int64_t row, const uint32_t* pixels) {
    HardwareImage* image = hardware_image(row);
    if (image == nullptr) return;
    // Wrapping and filtering are set before the upload and recorded in the row: clamped edges and
    // nearest filtering.
    glGenTextures(1, &image->texture);
    glBindTexture(GL_TEXTURE_2D, image->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    image->filter = GL_NEAREST;
    image->wrap = GL_CLAMP_TO_EDGE;
    upload_with_fallbacks(*image, pixels);
}

bool refill_hardware_image(int64_t row, const uint32_t* pixels, int32_t width, int32_t height,
                           int32_t first_row, int32_t row_count) {
    const HardwareImage* image = hardware_image(row);
    // Only exact-size textures are refilled in place; padded or mipmapped ones return false so
    // that the caller can rebuild them.
    if (image == nullptr || image->storage != texture_exact || image->width != width ||
        image->height != height || first_row < 0 || row_count < 0 || first_row + row_count > height)
        return false;
    clear_gl_errors();
    glBindTexture(GL_TEXTURE_2D, image->texture);
    if (row_count > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first_row, width, row_count, GL_BGRA, GL_UNSIGNED_BYTE,
                        pixels + static_cast<std::ptrdiff_t>(first_row) * width);
    return glGetError() == GL_NO_ERROR;
}

void free_hardware_image(int64_t row) {
    HardwareImage* image = hardware_image(row);
    if (image == nullptr) return;
    glDeleteTextures(1, &image->texture);
    // The framebuffer is deleted only if one was made and the extension is present; the row is
    // freed last, after both GL objects.
    if (image->framebuffer != 0 && GLEW_EXT_framebuffer_object)
        glDeleteFramebuffersEXT(1, &image->framebuffer);
    table_free(runtime_tables.hardware_images, row);
}
