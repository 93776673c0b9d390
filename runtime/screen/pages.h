// Images and screen pages: the image table and its handles, the page list, the three page
// roles, screen modes, page copy, colour defaults and font assignment.
#pragma once

#include "runtime/screen/image_record.h"

#include <atomic>
#include <cstdint>

// --- The image table -------------------------------------------------------------------------
// Records live in blocks of 4,096 that never move, so a record pointer stays good while the
// table grows (the display thread holds one). Index 0 and 1 are reserved and never valid:
// handle -1 is image_create's failure value and handle 0 is always page 0.

// Start-up: empties the table (releasing whatever it still held) and reserves indexes 0 and 1.
void screen_pages_init();

ImageRecord* image_record(int32_t index); // null when the index was never handed out
int32_t image_table_count();              // indexes below this have been handed out

int32_t image_slot_alloc();             // critical errors 502/503 when the table cannot grow
int32_t image_slot_free(int32_t index); // 1, or 0 when the slot was not valid

// Record over existing storage with the mode's defaults; 0 for an unknown mode or no memory.
int32_t image_over_storage(uint8_t* storage, int32_t width, int32_t height, int32_t mode);
// The same with fresh storage: blank cells for text pages, zeros for pixel images.
int32_t image_new(int32_t width, int32_t height, int32_t mode);

// The index a negative handle names, or 0 after raising error 258 for a bad handle.
int32_t image_index_from_handle(int32_t handle);

// --- What a program calls (each does nothing while an error is pending) ---------------------
int32_t image_create(int32_t width, int32_t height, int32_t mode, bool mode_given);
int32_t image_copy(int32_t source, int32_t target_mode, bool mode_given);
void image_free(int32_t handle, bool handle_given);
void images_free_all();
void page_copy(int32_t source, int32_t destination);

// --- Pages and roles -------------------------------------------------------------------------
int32_t page_get(int32_t page_number); // image index; creates the page on first use
void set_write_page(int32_t handle_or_page);
void set_read_page(int32_t handle_or_page);
int32_t get_write_page();   // -index
int32_t get_read_page();    // -index
int32_t get_display_page(); // -index

ImageRecord& write_page();
ImageRecord& read_page();
// The page the display thread shows; published with release, read with acquire.
ImageRecord* display_page_record();

// Which arguments of screen_set_mode were given.
inline constexpr uint32_t screen_mode_given = 1;
inline constexpr uint32_t screen_active_page_given = 2;
inline constexpr uint32_t screen_visual_page_given = 4;

// Builds or switches the screen: mode 0 text, 1, 2, 7-13 pixel, or a negative handle whose
// image becomes the screen; then selects the active (written) and visual (shown) pages.
void screen_set_mode(int32_t mode_or_handle, int32_t active_page, int32_t visual_page,
                     uint32_t given);

// The text size the next mode 0 set-up builds (recorded by the width operation).
void screen_request_text_size(int32_t columns, int32_t rows, int32_t font);

void colors_reset(); // colour defaults of the write page
void image_set_font(uint32_t font, ImageRecord& image);

// True from start-up's call right after the first screen set-up until the first change of the
// screen's shape (a size change, any mode call but a bare mode 0, the locate switch to 80 x 50).
bool startup_screen_untouched();
void set_startup_screen_untouched(bool untouched);

// --- Metrics ---------------------------------------------------------------------------------
int32_t font_cell_width(uint32_t font);
int32_t font_cell_height(uint32_t font);
int32_t text_rows(const ImageRecord& image);    // rows of cells: height, or height / cell height
int32_t text_columns(const ImageRecord& image); // width, or width / cell width

// The byte offset of the text screen's pages in conventional memory.
inline constexpr uint32_t video_memory_offset = 0xB8000;
inline constexpr uint32_t video_memory_bytes = 65536;
inline constexpr uint32_t graphics_memory_offset = 0xA0000;
