// Writes the built-in window icon pictures (16 and 32 pixels) as PAM files, RGB with alpha,
// into the folder named on the command line; the build turns them into the installed icons.
#include "runtime/core/icon_images.h"

#include <cstdio>
#include <span>
#include <string>

namespace {

bool write_pam(const std::string& path, int32_t size_px, std::span<const uint32_t> pixels) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fprintf(file, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
                 size_px, size_px);
    for (const uint32_t argb : pixels) {
        const unsigned char rgba[] = {
            static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
            static_cast<unsigned char>(argb), static_cast<unsigned char>(argb >> 24)};
        std::fwrite(rgba, 1, sizeof rgba, file);
    }
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_icon FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool written =
        write_pam(folder + "/icon-16.pam", icon_small_px, default_icon_small_pixels) &&
        write_pam(folder + "/icon-32.pam", icon_large_px, default_icon_large_pixels);
    if (!written) std::perror("write_icon");
    return written ? 0 : 1;
}
