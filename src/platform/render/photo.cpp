// Reading, turning, framing and writing a player's photo.
#include "platform/render/photo.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/log.h"

namespace lb {

// Turns the bytes of a PNG or JPEG into an upright ARGB8888 surface and resamples parts of it into
// frames. decodePhoto reads the header first, so the size limits are applied before any pixel is
// decoded, then undoes the stored orientation. A PhotoCrop, a centre in photo pixels and a scale
// in output pixels per photo pixel, drives framePhoto, which measures each axis with spans and
// combines the two per pixel. cutOut builds such a crop from a rectangle. Pixels are read as
// 32-bit words, so the surfaces framed must have that depth.
void SurfaceFree::operator()(SDL_Surface* s) const {
    SDL_FreeSurface(s);
}

SurfaceSize sizeOf(const Surface& surface) {
    return {surface.w, surface.h};
}

// The caller owns the copy; it is null when SDL cannot make one.
SurfacePtr copyOf(const Surface& surface) {
    // SDL takes the surface as not const, but only reads it.
    return SurfacePtr(SDL_DuplicateSurface(const_cast<SDL_Surface*>(&surface)));
}

namespace {

// Neither reader checks bounds: the caller makes sure that the bytes from `at` on exist.
uint32_t be16(std::string_view b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 8) | uint8_t(b[at + 1]);
}
uint32_t be32(std::string_view b, size_t at) {
    return (be16(b, at) << 16) | be16(b, at + 2);
}

// Reads the orientation tag out of an EXIF block ("Exif\0\0" then a TIFF file). Every offset
// comes from the file, so each is checked against the block before it is followed.
int exifOrientation(std::string_view exif) {
    // 14 bytes are the 6 of the prefix and the 8 of the TIFF header, which keeps the fixed reads
    // at 2 and 4 below inside the block.
    if (exif.size() < 14 || exif.substr(0, 6) != std::string_view("Exif\0\0", 6)) return 1;
    const std::string_view tiff = exif.substr(6);
    const bool little = tiff.substr(0, 2) == "II";
    if (!little && tiff.substr(0, 2) != "MM") return 1;
    auto u16 = [&](size_t at) -> uint32_t {
        const uint32_t a = uint8_t(tiff[at]), b = uint8_t(tiff[at + 1]);
        return little ? (a | (b << 8)) : ((a << 8) | b);
    };
    auto u32 = [&](size_t at) -> uint32_t {
        return little ? (u16(at) | (u16(at + 2) << 16)) : ((u16(at) << 16) | u16(at + 2));
    };
    if (u16(2) != 42) return 1;
    // The offset counts from the start of the TIFF header, not of the EXIF block.
    const uint32_t ifd = u32(4);
    // The first test keeps the subtraction in the second from wrapping round.
    if (ifd > tiff.size() || tiff.size() - ifd < 2) return 1;
    const uint32_t count = u16(ifd);
    for (uint32_t i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the two-byte count: with the directory at 8, entry 1 starts
        // at 8 + 2 + 12 = 22.
        const size_t entry = size_t(ifd) + 2 + size_t(i) * 12;
        if (entry + 12 > tiff.size()) return 1;
        if (u16(entry) != 0x0112) continue;
        // SHORT, one value, kept in the entry itself.
        const uint32_t value = u16(entry + 8);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

// The photo pixel an upright pixel (x, y) comes from, for a stored picture of w x h.
void storedPixel(int orientation, int x, int y, int w, int h, int& sx, int& sy) {
    // Orientations 5 to 8 swap the axes, so x and y are then upright coordinates running along the
    // stored height and width. For orientation 6 and a stored 4 x 3 picture, upright (0, 0) reads
    // stored (0, 2) and upright (2, 0) reads stored (0, 0).
    switch (orientation) {
        case 2: sx = w - 1 - x; sy = y; break;
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;
        case 4: sx = x; sy = h - 1 - y; break;
        case 5: sx = y; sy = x; break;
        case 6: sx = y; sy = h - 1 - x; break;
        case 7: sx = w - 1 - y; sy = h - 1 - x; break;
        case 8: sx = w - 1 - y; sy = x; break;
        default: sx = x; sy = y; break;
    }
}

SurfacePtr argb(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
}

// The pitch is in bytes and may include padding, so the row is found on a byte pointer before x
// counts whole pixels.
inline uint32_t at(const SDL_Surface& s, int x, int y) {
    return static_cast<const uint32_t*>(
        static_cast<const void*>(static_cast<const uint8_t*>(s.pixels) + size_t(y) * s.pitch))[x];
}
inline uint32_t* row(SDL_Surface& s, int y) {
    return static_cast<uint32_t*>(static_cast<void*>(static_cast<uint8_t*>(s.pixels) +
                                                     size_t(y) * s.pitch));
}

// One output axis: for each output pixel, the photo pixels it covers [first, last) and, where
// it covers less than two, the position between two pixels to blend.
struct Span {
    int first = 0, last = 0;  // empty: outside the photo
    int a = 0, b = 0;         // blend of pixel a and b by t (enlarging)
    float t = 0.0f;
    bool blend = false;
};
// The output's middle lies on `centre` and each output pixel spans 1 / scale photo pixels. With 4
// output pixels, a photo of 8, centre 4 and scale 0.5, the step is 2 and pixel 0 covers photo
// pixels 0 and 1.
std::vector<Span> spans(int outSize, int photoSize, float centre, float scale) {
    std::vector<Span> out(static_cast<size_t>(outSize));
    const float step = 1.0f / scale;
    for (int o = 0; o < outSize; ++o) {
        const float lo = centre + (float(o) - outSize * 0.5f) * step;
        const float hi = lo + step;
        Span& s = out[size_t(o)];
        // Left at its defaults, the span has first == last, which framePhoto paints black.
        if (hi <= 0.0f || lo >= float(photoSize)) continue;
        if (step >= 1.5f) {
            s.first = std::clamp(int(std::floor(lo)), 0, photoSize - 1);
            // At least one pixel is kept, so an empty span can only mean outside the photo and the
            // average never divides by zero.
            s.last = std::clamp(int(std::ceil(hi)), s.first + 1, photoSize);
        } else {
            // Photo pixel i has its middle at i + 0.5, hence the half taken off. At scale 2 with
            // lo at 1, mid is 1 + 0.25 - 0.5 = 0.75: pixels 0 and 1 blended with t = 0.75.
            const float mid = std::clamp(lo + step * 0.5f - 0.5f, 0.0f, float(photoSize - 1));
            s.a = int(mid);
            s.b = std::min(s.a + 1, photoSize - 1);
            s.t = mid - float(s.a);
            s.blend = true;
            // Blending does not read this range; it only marks the span as not empty.
            s.first = s.a;
            s.last = s.a + 1;
        }
    }
    return out;
}

// Blends the three colour channels and forces alpha to 255. The added half rounds to nearest: 10
// and 20 at t = 0.25 give 12.5, stored as 13.
uint32_t mix(uint32_t p, uint32_t q, float t) {
    uint32_t r = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const float a = float((p >> shift) & 0xFF), b = float((q >> shift) & 0xFF);
        r |= uint32_t(a + (b - a) * t + 0.5f) << shift;
    }
    return r;
}

}  // namespace

// Walks the segments from the start marker on; anything malformed, or no usable tag, counts as 1,
// already upright.
int jpegOrientation(std::string_view b) {
    if (b.size() < 4 || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return 1;
    size_t p = 2;
    while (p + 4 <= b.size()) {
        if (uint8_t(b[p]) != 0xFF) return 1;
        const uint8_t marker = uint8_t(b[p + 1]);
        if (marker == 0xD9 || marker == 0xDA) return 1;  // the pixels begin: no EXIF before
        // The length includes its own two bytes but not the marker's, so the payload is length - 2
        // bytes from p + 4 and the next segment is 2 + length further on.
        const size_t length = be16(b, p + 2);
        if (length < 2 || p + 2 + length > b.size()) return 1;
        if (marker == 0xE1) {
            const int o = exifOrientation(b.substr(p + 4, length - 2));
            // A 1 does not end the search, as this kind of segment also carries data other than
            // EXIF.
            if (o != 1) return o;
        }
        p += 2 + length;
    }
    return 1;
}

std::optional<PhotoHeader> readPhotoHeader(std::string_view b) {
    static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    if (b.size() >= 24 && b.substr(0, 8) == kPng && b.substr(12, 4) == "IHDR") {
        PhotoHeader h;
        // The cap keeps the cast to int from going negative and the later product of both sides
        // within a long long.
        h.width = int(std::min<uint32_t>(be32(b, 16), 1u << 30));
        h.height = int(std::min<uint32_t>(be32(b, 20), 1u << 30));
        return h;
    }
    if (b.size() < 4 || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return std::nullopt;
    size_t p = 2;
    while (p + 4 <= b.size()) {
        if (uint8_t(b[p]) != 0xFF) return std::nullopt;
        const uint8_t marker = uint8_t(b[p + 1]);
        if (marker == 0xFF) {  // fill byte
            ++p;
            continue;
        }
        const size_t length = be16(b, p + 2);
        if (length < 2 || p + 2 + length > b.size()) return std::nullopt;
        // These markers open a frame and carry the picture's size; the three left out share the
        // range but hold other data.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                           marker != 0xC8 && marker != 0xCC;
        // A length of at least 7 puts the last byte read, p + 8, within the bounds checked above.
        if (frame && length >= 7) {
            PhotoHeader h;
            h.jpeg = true;
            h.height = int(be16(b, p + 5));
            h.width = int(be16(b, p + 7));
            h.orientation = jpegOrientation(b);
            return h;
        }
        if (marker == 0xDA) return std::nullopt;
        p += 2 + length;
    }
    return std::nullopt;
}

// Leaves either a fault or the upright pixels in the result; the cheap checks on the header come
// before the decoder runs.
DecodedPhoto decodePhoto(std::string_view bytes, const PhotoLimits& limits) {
    DecodedPhoto out;
    const std::optional<PhotoHeader> header = readPhotoHeader(bytes);
    if (!header) {
        out.fault = PhotoFault::NotAPicture;
        return out;
    }
    const long long pixels = (long long)header->width * header->height;
    if (header->width <= 0 || header->height <= 0) {
        out.fault = PhotoFault::Broken;
        return out;
    }
    if (pixels > limits.maxPixels) {
        out.fault = PhotoFault::TooLarge;
        return out;
    }
    // Long and short sides are compared, so a portrait and a landscape photo of the same size meet
    // the same limits.
    const int longSide = std::max(header->width, header->height);
    const int shortSide = std::min(header->width, header->height);
    if (longSide < limits.minLong || shortSide < limits.minShort) {
        out.fault = PhotoFault::TooSmall;
        return out;
    }
    // A JPEG cut short still decodes (grey below the cut), so its end is looked for: the
    // entropy-coded data cannot hold an end marker, the one after the scan is the file's own.
    if (header->jpeg) {
        const size_t scan = bytes.find("\xFF\xDA");
        if (scan == std::string_view::npos || bytes.find("\xFF\xD9", scan) == std::string_view::npos) {
            out.fault = PhotoFault::Broken;
            return out;
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 makes the loader close the stream, whether or not it succeeds.
    SurfacePtr decoded(rw ? IMG_Load_RW(rw, 1) : nullptr);
    // The limits were judged on the header's size, so a decoder that finds another size is not
    // accepted.
    if (!decoded || decoded->w != header->width || decoded->h != header->height) {
        out.fault = PhotoFault::Broken;
        return out;
    }
    SurfacePtr flat(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    // Frees the decoder's copy before the upright one is allocated, so that three full pictures
    // are never held at once.
    decoded.reset();
    if (!flat) {
        out.fault = PhotoFault::Broken;
        return out;
    }
    if (header->orientation == 1) {
        out.pixels = std::move(flat);
        return out;
    }
    const int w = flat->w, h = flat->h;
    SurfacePtr upright = argb(header->uprightWidth(), header->uprightHeight());
    if (!upright) {
        out.fault = PhotoFault::Broken;
        return out;
    }
    for (int y = 0; y < upright->h; ++y) {
        uint32_t* dst = row(*upright, y);
        for (int x = 0; x < upright->w; ++x) {
            int sx = 0, sy = 0;
            // Takes the stored size, not the upright one, since the result indexes `flat`.
            storedPixel(header->orientation, x, y, w, h, sx, sy);
            dst[x] = at(*flat, sx, sy);
        }
    }
    out.pixels = std::move(upright);
    return out;
}

// The larger ratio fills the frame on both axes: 4000 x 3000 in 1000 x 1000 gives 0.25 and 0.333,
// so 0.333 is used and the sides are cut off. Both photo sides must be above zero.
PhotoCrop coverCrop(int photoW, int photoH, int frameW, int frameH) {
    PhotoCrop c;
    c.centre = {photoW * 0.5f, photoH * 0.5f};
    c.scale = std::max(float(frameW) / float(photoW), float(frameH) / float(photoH));
    return c;
}

// The smaller ratio shows the whole photo: 0.25 for that same example, with bars above and below.
float containScale(int photoW, int photoH, int frameW, int frameH) {
    return std::min(float(frameW) / float(photoW), float(frameH) / float(photoH));
}

// Holds the scale between the whole photo showing and eight times the covering scale, then limits
// the centre, whose range depends on the scale just settled.
PhotoCrop clampCrop(PhotoCrop crop, int photoW, int photoH, int frameW, int frameH) {
    const float lo = containScale(photoW, photoH, frameW, frameH);
    const float hi = coverCrop(photoW, photoH, frameW, frameH).scale * 8.0f;
    if (!(crop.scale >= lo)) crop.scale = lo;  // NaN too
    if (crop.scale > hi) crop.scale = hi;
    // The frame's middle stays on the photo; where the photo is smaller than the frame the
    // rest shows as bars.
    const float hx = std::max(0.0f, photoW * 0.5f - frameW * 0.5f / crop.scale);
    // Half of what the frame leaves unseen is how far the centre may move. A 4000 x 3000 photo at
    // scale 0.5 in a 1000 x 1000 frame gives hx 1000 and hy 500, so x runs from 1000 to 3000. At 0
    // the centre is pinned to the middle.
    const float hy = std::max(0.0f, photoH * 0.5f - frameH * 0.5f / crop.scale);
    const float cx = std::isfinite(crop.centre.x) ? crop.centre.x : photoW * 0.5f;
    const float cy = std::isfinite(crop.centre.y) ? crop.centre.y : photoH * 0.5f;
    crop.centre.x = std::clamp(cx, photoW * 0.5f - hx, photoW * 0.5f + hx);
    crop.centre.y = std::clamp(cy, photoH * 0.5f - hy, photoH * 0.5f + hy);
    return crop;
}

// Null when the output surface cannot be made. The axes are measured once up front, so the pixel
// loop only looks spans up.
SurfacePtr framePhoto(const SDL_Surface& photo, const PhotoCrop& crop, int frameW, int frameH) {
    SurfacePtr out = argb(frameW, frameH);
    if (!out) return out;
    const std::vector<Span> xs = spans(frameW, photo.w, crop.centre.x, crop.scale);
    const std::vector<Span> ys = spans(frameH, photo.h, crop.centre.y, crop.scale);
    for (int y = 0; y < frameH; ++y) {
        uint32_t* dst = row(*out, y);
        const Span& sy = ys[size_t(y)];
        for (int x = 0; x < frameW; ++x) {
            const Span& sx = xs[size_t(x)];
            if (sx.first == sx.last || sy.first == sy.last) {
                dst[x] = 0xFF000000u;
                continue;
            }
            if (sx.blend || sy.blend) {
                const int ax = sx.blend ? sx.a : (sx.first + sx.last) / 2;
                const int bx = sx.blend ? sx.b : ax;
                const int ay = sy.blend ? sy.a : (sy.first + sy.last) / 2;
                const int by = sy.blend ? sy.b : ay;
                // Mixes along x in the two rows, then the two results along y.
                const uint32_t top = mix(at(photo, ax, ay), at(photo, bx, ay), sx.t);
                const uint32_t bottom = mix(at(photo, ax, by), at(photo, bx, by), sx.t);
                dst[x] = mix(top, bottom, sy.t);
                continue;
            }
            // Shrinking averages every photo pixel under the output pixel, so fine detail is not
            // skipped.
            uint32_t r = 0, g = 0, b = 0, n = 0;
            for (int v = sy.first; v < sy.last; ++v)
                for (int u = sx.first; u < sx.last; ++u) {
                    const uint32_t p = at(photo, u, v);
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                    ++n;
                }
            dst[x] = 0xFF000000u | ((r / n) << 16) | ((g / n) << 8) | (b / n);
        }
    }
    return out;
}

// Fits the part within maxW x maxH and keeps its shape, enlarging a small one: 200 x 100 into 400
// x 400 has scale 2 and comes out 400 x 200.
SurfacePtr cutOut(const SDL_Surface& picture, Rect part, int maxW, int maxH) {
    const float x0 = std::clamp(part.x, 0.0f, float(picture.w - 1));
    const float y0 = std::clamp(part.y, 0.0f, float(picture.h - 1));
    // The origin is at least one pixel short of the far edge, so the upper bound here never falls
    // below 1.
    const float w = std::clamp(part.w, 1.0f, float(picture.w) - x0);
    const float h = std::clamp(part.h, 1.0f, float(picture.h) - y0);
    const float scale = std::min(float(maxW) / w, float(maxH) / h);
    // A very thin part could round to nothing; one pixel is the least.
    const int outW = std::max(1, int(std::lround(w * scale)));
    const int outH = std::max(1, int(std::lround(h * scale)));
    PhotoCrop crop;
    crop.centre = {x0 + w * 0.5f, y0 + h * 0.5f};
    crop.scale = scale;
    return framePhoto(picture, crop, outW, outH);
}

bool saveJpeg(const SDL_Surface& picture, const std::string& path, int quality) {
    if (IMG_SaveJPG(const_cast<SDL_Surface*>(&picture), path.c_str(), quality) != 0) {
        log("could not write " + path + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace lb
