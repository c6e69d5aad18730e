// JPEG pictures decoded with libjpeg straight into the 32-bit pixels the textures keep.
#include "platform/render/jpeg_file.h"

#include <SDL2/SDL.h>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace lb {

namespace {

// libjpeg reports a broken file by calling error_exit, which must not return; it jumps back to
// the reader, which then gives up on the file.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->back, 1);
}

// Warnings (a few bytes too many, a marker out of place) are not worth a line each.
void quiet(j_common_ptr, int) {}

// Everything that jumping back must not skip lives out here, in the caller's frame.
struct Decode {
    jpeg_decompress_struct info{};
    ErrorJump error{};
    FILE* file = nullptr;
    SDL_Surface* surface = nullptr;
    bool started = false;
};

// Returns false when libjpeg gave up; `d` holds what has to be freed either way.
bool decodeInto(Decode& d) {
    if (setjmp(d.error.back)) return false;
    jpeg_create_decompress(&d.info);
    d.started = true;
    jpeg_stdio_src(&d.info, d.file);
    jpeg_read_header(&d.info, TRUE);
    // ARGB8888 is the bytes B, G, R, A in memory: the layout libjpeg-turbo writes for BGRA, with
    // the alpha at 255. Only colour and grey pictures convert that way.
    if (d.info.jpeg_color_space != JCS_YCbCr && d.info.jpeg_color_space != JCS_RGB &&
        d.info.jpeg_color_space != JCS_GRAYSCALE)
        return false;
    d.info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&d.info);
    const int width = static_cast<int>(d.info.output_width);
    const int height = static_cast<int>(d.info.output_height);
    d.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!d.surface) return false;
    auto* pixels = static_cast<uint8_t*>(d.surface->pixels);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = pixels + static_cast<size_t>(d.info.output_scanline) * d.surface->pitch;
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

}  // namespace

SDL_Surface* readJpegArgb(const std::string& path) {
    Decode d;
    d.file = std::fopen(path.c_str(), "rb");
    if (!d.file) return nullptr;
    d.info.err = jpeg_std_error(&d.error.manager);
    d.error.manager.error_exit = jumpBack;
    d.error.manager.emit_message = quiet;
    const bool ok = decodeInto(d);
    if (d.started) jpeg_destroy_decompress(&d.info);
    std::fclose(d.file);
    if (ok) return d.surface;
    SDL_FreeSurface(d.surface);
    return nullptr;
}

}  // namespace lb
