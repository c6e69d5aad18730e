// Sprite drawing, downscaling and PNG/JPEG encoding through SDL_image.
#include "image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace levelgen {

namespace {
// sRGB-ish gamma is ignored on purpose: emoji art is authored for plain blending.
uint8_t toByte(float v) {
    // Clamping comes first because converting a float outside the byte range is undefined. Adding
    // 0.5 rounds to nearest, so 0.5 becomes 128.
    v = v < 0 ? 0 : v > 1 ? 1 : v;
    return uint8_t(v * 255.0f + 0.5f);
}

// An SDL_RWops that appends whatever is written to a byte vector.
struct VectorSink {
    // Not owned: both the vector and the sink must outlive the SDL_RWops that writes to them.
    std::vector<uint8_t>* out;
    size_t pos = 0;
};

SDL_RWops* openSink(VectorSink* sink) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = sink;
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return Sint64(static_cast<VectorSink*>(ctx->hidden.unknown.data1)->out->size());
    };
    rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
        auto* sink = static_cast<VectorSink*>(ctx->hidden.unknown.data1);
        Sint64 base = whence == RW_SEEK_SET   ? 0
                      : whence == RW_SEEK_CUR ? Sint64(sink->pos)
                                              : Sint64(sink->out->size());
        // Seeking before the start is refused. Seeking past the end is allowed, and a later write
        // fills the gap with zeros.
        if (base + offset < 0) return -1;
        sink->pos = size_t(base + offset);
        return base + offset;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* ptr, size_t size, size_t num) -> size_t {
        auto* sink = static_cast<VectorSink*>(ctx->hidden.unknown.data1);
        const size_t bytes = size * num;
        // Grows only when the write passes the end, so an encoder can go back and overwrite. With
        // 100 bytes held and pos at 90, writing 20 overwrites 10 and grows the vector to 110.
        if (sink->out->size() < sink->pos + bytes) sink->out->resize(sink->pos + bytes);
        if (bytes) std::memcpy(sink->out->data() + sink->pos, ptr, bytes);
        sink->pos += bytes;
        return num;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    return rw;
}

SDL_Surface* wrap(const Image& image) {
    // The surface borrows the image's pixels without copying, so the image must outlive it. The
    // const_cast only satisfies SDL's signature; the encoders read the pixels.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                              image.height, 32, image.width * 4,
                                              SDL_PIXELFORMAT_ABGR8888);
}
}  // namespace

Image Canvas::toImage() const {
    Image out(width, height);
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i) {
        out.rgba[i * 4 + 0] = toByte(rgb[i * 3 + 0]);
        out.rgba[i * 4 + 1] = toByte(rgb[i * 3 + 1]);
        out.rgba[i * 4 + 2] = toByte(rgb[i * 3 + 2]);
        out.rgba[i * 4 + 3] = 255;
    }
    return out;
}

Sprite Sprite::fromImage(const Image& image) {
    Sprite s;
    Level base;
    base.width = image.width;
    base.height = image.height;
    base.rgba.resize(size_t(image.width) * image.height * 4);
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            uint8_t* d = &base.rgba[(size_t(y) * image.width + x) * 4];
            // Premultiplies, with 127 added to round to nearest: 200 at alpha 128 gives (25600 +
            // 127) / 255 = 100.
            for (int k = 0; k < 3; ++k) d[k] = uint8_t((p[k] * p[3] + 127) / 255);
            d[3] = p[3];
            if (p[3] >= 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    // No pixel reached half opacity, so the whole image serves as the box; otherwise its width and
    // height would come out negative and spoil scaleFor.
    if (maxX < 0) {
        minX = minY = 0;
        maxX = image.width - 1;
        maxY = image.height - 1;
    }
    s.boxX = minX;
    s.boxY = minY;
    s.boxW = maxX - minX + 1;
    s.boxH = maxY - minY + 1;
    s.levels.push_back(std::move(base));
    // Halves while both sides are at least 16: 136x128 gives 68x64, 34x32, 17x16 and finally 8x8.
    // An odd side drops its last row or column.
    while (s.levels.back().width >= 16 && s.levels.back().height >= 16) {
        const Level& prev = s.levels.back();
        Level next;
        next.width = prev.width / 2;
        next.height = prev.height / 2;
        next.rgba.resize(size_t(next.width) * next.height * 4);
        for (int y = 0; y < next.height; ++y)
            for (int x = 0; x < next.width; ++x)
                for (int k = 0; k < 4; ++k) {
                    int sum = 0;
                    // The bits of j pick one pixel of a 2x2 block, the low bit the column and the
                    // high bit the row. Averaging premultiplied values keeps the colour of
                    // transparent pixels from bleeding into the edges.
                    for (int j = 0; j < 4; ++j)
                        sum += prev.rgba[(size_t(2 * y + (j >> 1)) * prev.width + 2 * x + (j & 1)) *
                                             4 +
                                         k];
                    next.rgba[(size_t(y) * next.width + x) * 4 + k] = uint8_t((sum + 2) / 4);
                }
        // prev refers into s.levels and a push may move the vector's storage, so this comes after
        // its last use.
        s.levels.push_back(std::move(next));
    }
    return s;
}

float Sprite::scaleFor(float size) const {
    return size / float(std::max(boxW, boxH));
}

Box placedBox(const Sprite& sprite, const Placement& p) {
    const float rad = p.angle * 3.14159265358979f / 180.0f;
    // Absolute values give the half extents of the rotated box at any angle. A 100x50 box at scale
    // 1 turned by 90 degrees has ex 25 and ey 50.
    const float c = std::abs(std::cos(rad)), s = std::abs(std::sin(rad));
    const float hw = sprite.boxW * 0.5f * p.scale, hh = sprite.boxH * 0.5f * p.scale;
    const float ex = c * hw + s * hh, ey = s * hw + c * hh;
    return {p.cx - ex, p.cy - ey, p.cx + ex, p.cy + ey};
}

Image renderAlone(const Sprite& sprite, const Placement& p, int padding) {
    Box b = placedBox(sprite, p);
    const int w = int(std::ceil(b.x1 - b.x0)) + 2 * padding;
    const int h = int(std::ceil(b.y1 - b.y0)) + 2 * padding;
    Placement q = p;
    // Keeps scale and angle but moves the centre to the middle of the new image, where rasterize
    // puts the centre of the visible box.
    q.cx = w * 0.5f;
    q.cy = h * 0.5f;
    std::vector<float> acc(size_t(w) * h * 4, 0.0f);
    rasterize(sprite, q, w, h, [&](int x, int y, const float* px) {
        float* d = &acc[(size_t(y) * w + x) * 4];
        for (int k = 0; k < 4; ++k) d[k] = px[k];
    });
    Image out(w, h);
    for (size_t i = 0, n = size_t(w) * h; i < n; ++i) {
        const float a = std::min(1.0f, acc[i * 4 + 3]);
        out.rgba[i * 4 + 3] = toByte(a);
        // Divides the colour by alpha because Image holds straight alpha while rasterize delivers
        // premultiplied values. Pixels the sprite never touched have alpha 0 and stay transparent
        // black.
        for (int k = 0; k < 3; ++k) out.rgba[i * 4 + k] = a > 0 ? toByte(acc[i * 4 + k] / a) : 0;
    }
    return out;
}

Canvas downscale(const Canvas& src, int width, int height) {
    Canvas out(width, height);
    for (int y = 0; y < height; ++y) {
        // Source rows are split without gaps or overlap: 10 rows into 4 give 0-1, 2-4, 5-6 and
        // 7-9. The max guarantees at least one row, so the division by n holds even when the
        // target is larger than the source.
        const int sy0 = y * src.height / height,
                  sy1 = std::max(sy0 + 1, (y + 1) * src.height / height);
        for (int x = 0; x < width; ++x) {
            const int sx0 = x * src.width / width,
                      sx1 = std::max(sx0 + 1, (x + 1) * src.width / width);
            float sum[3] = {0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx)
                    for (int k = 0; k < 3; ++k) sum[k] += src.at(sx, sy)[k];
            const float n = float((sy1 - sy0) * (sx1 - sx0));
            for (int k = 0; k < 3; ++k) out.at(x, y)[k] = sum[k] / n;
        }
    }
    return out;
}

std::vector<uint8_t> encodePng(const Image& image) {
    std::vector<uint8_t> out;
    SDL_Surface* surface = wrap(image);
    VectorSink sink{&out};
    SDL_RWops* rw = openSink(&sink);
    // The 0 tells SDL_image to leave rw open, since it is closed below on every path. Clearing
    // drops partly written bytes, so an empty result means failure.
    if (!surface || !rw || IMG_SavePNG_RW(surface, rw, 0) != 0) out.clear();
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    return out;
}

std::vector<uint8_t> encodeJpeg(const Image& image, int quality) {
    std::vector<uint8_t> out;
    SDL_Surface* surface = wrap(image);
    VectorSink sink{&out};
    SDL_RWops* rw = openSink(&sink);
    if (!surface || !rw || IMG_SaveJPG_RW(surface, rw, 0, quality) != 0) out.clear();
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    return out;
}

bool decodeImage(const std::vector<uint8_t>& bytes, Image& out) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return false;
    // The 1 hands rw over to SDL_image, which closes it even when loading fails.
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) return false;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    // out is assigned only after loading and conversion have succeeded, so a failed call leaves
    // the caller's image as it was.
    out = Image(c->w, c->h);
    for (int y = 0; y < c->h; ++y)
        std::memcpy(out.at(0, y), static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                    size_t(c->w) * 4);
    SDL_FreeSurface(c);
    return true;
}

}  // namespace levelgen
