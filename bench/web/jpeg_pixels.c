/* Writes each JPEG's pixels as the picture library decodes them (RGB, row after row) beside a
 * name of the caller's choosing: `jpeg_pixels IN OUT [IN OUT ...]`. Built natively it is the
 * native build's decoder (libjpeg); built with emcc against the browser build's libraries it is
 * that build's own (stb_image), run in node. Used by jpeg_pixels.mjs. */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <stdio.h>

int main(int argc, char** argv) {
    int failed = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        SDL_Surface* loaded = IMG_Load(argv[i]);
        SDL_Surface* rgb = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0) : NULL;
        FILE* out = rgb ? fopen(argv[i + 1], "wb") : NULL;
        if (!out) {
            fprintf(stderr, "jpeg_pixels: %s: %s\n", argv[i], IMG_GetError());
            failed = 1;
        } else {
            for (int y = 0; y < rgb->h; ++y)
                fwrite((const char*)rgb->pixels + y * rgb->pitch, 3, (size_t)rgb->w, out);
            fclose(out);
        }
        SDL_FreeSurface(rgb);
        SDL_FreeSurface(loaded);
    }
    return failed;
}
