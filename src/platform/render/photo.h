// A player's photo made into a level picture: its size and turn read from the file's header,
// decoded upright, framed to a fixed size by a crop the player chooses, and written as JPEG.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

struct SDL_Surface;

namespace lb {

// Pixels in memory. Above the platform layer a surface is only handed on, measured with
// `sizeOf` and copied with `copyOf`: what it is made of is the renderer's business.
using Surface = SDL_Surface;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct SurfaceSize {
    int w = 0;
    int h = 0;
};
SurfaceSize sizeOf(const Surface& surface);
// A copy of its own (null when memory runs out).
SurfacePtr copyOf(const Surface& surface);

// What a file's header says, before any pixel is decoded.
struct PhotoHeader {
    int width = 0;   // as stored, before the turn
    int height = 0;
    int orientation = 1;  // EXIF orientation, 1 to 8; 1 when the file says nothing
    bool jpeg = false;
    // The size once turned upright (orientations 5 to 8 swap the sides).
    int uprightWidth() const { return orientation >= 5 ? height : width; }
    int uprightHeight() const { return orientation >= 5 ? width : height; }
};

// None when the bytes are neither a JPEG nor a PNG, or their header is cut short.
std::optional<PhotoHeader> readPhotoHeader(std::string_view bytes);
// The EXIF orientation of a JPEG (1 when it has none or it cannot be read).
int jpegOrientation(std::string_view bytes);

enum class PhotoFault { None, NotAPicture, Broken, TooSmall, TooLarge };

struct PhotoLimits {
    int minLong = 640;   // the longer upright side at least this
    int minShort = 360;  // and the shorter one at least this
    long long maxPixels = 50'000'000;
};

struct DecodedPhoto {
    SurfacePtr pixels;  // upright, 32-bit ARGB; null with a fault
    PhotoFault fault = PhotoFault::None;
};
// Checks the header against the limits first (so a huge picture is never decoded), then
// decodes and turns the picture upright.
DecodedPhoto decodePhoto(std::string_view bytes, const PhotoLimits& limits = {});

// Which part of a photo fills the frame: output pixel (X, Y) of a W x H frame shows photo
// pixel (centre.x + (X - W/2) / scale, centre.y + (Y - H/2) / scale). Parts of the frame beyond
// the photo are black (a letterbox).
struct PhotoCrop {
    Vec2 centre;
    float scale = 1.0f;
};
// The crop that fills the frame with the photo's middle (the excess cut off).
PhotoCrop coverCrop(int photoW, int photoH, int frameW, int frameH);
// The smallest scale that still shows the whole photo (with bars).
float containScale(int photoW, int photoH, int frameW, int frameH);
// Keeps the centre on the photo and the scale between containing it and 8x covering it.
PhotoCrop clampCrop(PhotoCrop crop, int photoW, int photoH, int frameW, int frameH);

// The frame, each pixel the average of the photo pixels under it (or blended between its
// neighbours where the photo is enlarged).
SurfacePtr framePhoto(const SDL_Surface& photo, const PhotoCrop& crop, int frameW, int frameH);
// A part of a picture (clipped to it), scaled to fit w x h with its aspect kept.
SurfacePtr cutOut(const SDL_Surface& picture, Rect part, int maxW, int maxH);

// Writes a JPEG; false (and a log line) when it cannot.
bool saveJpeg(const SDL_Surface& picture, const std::string& path, int quality = 88);

}  // namespace lb
