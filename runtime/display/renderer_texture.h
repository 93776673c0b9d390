// Hardware images: textures made from 32-bit pixels, kept as rows of the hardware image list.
#pragma once

#include <cstdint>

// One row of runtime_tables.hardware_images (40 bytes, the table's row size).
struct HardwareImage {
    int32_t width;
    int32_t height;
    uint32_t texture;
    uint32_t framebuffer;  // 0 until an image is drawn into
    int32_t storage;       // a TextureStorage
    int32_t texture_width; // the texture's real size: larger than width x height when padded
    int32_t texture_height;
    int32_t filter;
    int32_t wrap;
    int32_t state;
};
static_assert(sizeof(HardwareImage) == 40);

enum TextureStorage : int32_t {
    texture_exact = 0,
    texture_padded = 1,    // enlarged to powers of two, the last column and row repeated
    texture_mipmapped = 2, // built by the GLU mipmap builder as a last resort
};

// Window thread only. Uploads 0xAARRGGBB pixels (row-major, top row first) as a texture and
// returns its row number in the hardware image list, or 0 when no row could be had.
int64_t create_hardware_image(const uint32_t* pixels, int32_t width, int32_t height);

// Any thread (the list has locks). A row of the given size with no texture yet; 0 when no row
// could be had.
int64_t add_hardware_image_row(int32_t width, int32_t height);

// Window thread only. Makes the texture of a row that has its width and height but no texture
// yet (a row taken on another thread), from 0xAARRGGBB pixels of that size.
void make_hardware_image_texture(int64_t row, const uint32_t* pixels);

// Window thread only. Loads new pixels of the image's own size into its texture in place, so
// a frame of the same size costs no new texture storage; false (nothing changed) when the
// sizes differ or the texture is not stored at its exact size. Only the pixel rows
// first_row .. first_row + row_count - 1 are loaded: the rest of the texture already holds them.
bool refill_hardware_image(int64_t row, const uint32_t* pixels, int32_t width, int32_t height,
                           int32_t first_row, int32_t row_count);

// Window thread only. Deletes the texture and frees the row.
void free_hardware_image(int64_t row);

HardwareImage* hardware_image(int64_t row);

// The smallest power of two not below size (size itself when it is one).
int32_t next_power_of_two(int32_t size);

// Copies width x height pixels into a padded_width x padded_height buffer, repeating the last
// column once to its right and the last row once below it, so that filtering at the frame's
// edges never samples the unused rest of the buffer.
void pad_pixels(const uint32_t* pixels, int32_t width, int32_t height, uint32_t* padded,
                int32_t padded_width, int32_t padded_height);
