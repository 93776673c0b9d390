// The built-in icon pictures, the images made from them at start-up, and icon pictures taken
// from any pixel image.
#pragma once

#include "runtime/screen/image_record.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr int32_t icon_small_px = 16;
inline constexpr int32_t icon_large_px = 32;

// Built-in pictures, 0xAARRGGBB, rows from the top: a yellow "%" on a dark blue tile.
extern const std::array<uint32_t, icon_small_px * icon_small_px> default_icon_small_pixels;
extern const std::array<uint32_t, icon_large_px * icon_large_px> default_icon_large_pixels;

// Image indexes of the built-in pictures as 32-bit images; 0 until start-up made them (or
// when memory lacked).
struct DefaultIconImages {
    int32_t small = 0;
    int32_t large = 0;
};

// Start-up, once the image table exists.
void create_default_icon_images();
// What create_default_icon_images made.
DefaultIconImages default_icon_images();

// A square size_px x size_px picture, 0xAARRGGBB, of a pixel image stretched over it (nearest
// pixel). Indexed images give their palette's colours.
std::vector<uint32_t> icon_picture_of(const ImageRecord& image, int32_t size_px);
