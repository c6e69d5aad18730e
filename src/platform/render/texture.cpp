// Texture pixels, file decoding and the per-renderer uploads.
#include "platform/render/texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/jpeg_file.h"
#include "platform/system/background.h"

namespace lb {

namespace {

LaterJpegDecoder* g_laterDecoder = nullptr;

// The pictures whose pixels came from the later decoder and are not yet uploaded whole, in the
// order they came.
std::vector<std::weak_ptr<const Texture>>& arrivedPictures() {
    static std::vector<std::weak_ptr<const Texture>> queue;
    return queue;
}

// A band of rows uploaded at once: about a megabyte, a few milliseconds of a phone's frame.
constexpr size_t kBandBytes = 1u << 20;

// A renderer address may be reused after it is destroyed; the serial tells the two apart.
std::unordered_map<SDL_Renderer*, uint64_t>& rendererSerials() {
    static std::unordered_map<SDL_Renderer*, uint64_t> serials;
    return serials;
}

uint64_t serialOf(SDL_Renderer* renderer) {
    static uint64_t next = 1;
    auto& serials = rendererSerials();
    auto it = serials.find(renderer);
    if (it != serials.end()) return it->second;
    serials.emplace(renderer, next);
    return next++;
}

bool rendererAlive(SDL_Renderer* renderer, uint64_t serial) {
    auto& serials = rendererSerials();
    auto it = serials.find(renderer);
    return it != serials.end() && it->second == serial;
}

uint8_t channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

bool isJpeg(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "jpg" || ext == "jpeg";
}

SDL_Surface* toArgb(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

// An opaque picture goes up without its alpha byte where the renderer takes that format: the
// same bytes (the alpha of ARGB is simply not read), and a software renderer copies it onto
// its target row by row instead of converting every pixel. nullptr where it does not.
SDL_Texture* emptyOpaqueTexture(SDL_Renderer* renderer, int width, int height) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return nullptr;
    bool offered = false;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        offered = offered || info.texture_formats[i] == SDL_PIXELFORMAT_RGB888;
    if (!offered) return nullptr;
    return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, width,
                             height);
}

SDL_Texture* opaqueTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* t = emptyOpaqueTexture(renderer, surface->w, surface->h);
    if (!t) return nullptr;
    if (SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

// The file's pixels as ARGB, or nullptr.
SDL_Surface* decodeFile(const std::string& path) {
    SDL_Surface* surface = isJpeg(path) ? readJpegArgb(path) : nullptr;
    return surface ? surface : toArgb(IMG_Load(path.c_str()));
}

uint32_t bigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The size of a PNG or JPEG picture from its header, and whether it can have see-through
// pixels as the general loader reads it; false for anything else or a header cut short.
bool readHeader(const std::string& path, int& width, int& height, bool& opaque) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    unsigned char head[26] = {};
    const size_t got = SDL_RWread(rw, head, 1, sizeof head);
    bool ok = false;
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got == sizeof head && std::memcmp(head, kPng, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0) {
        width = static_cast<int>(bigEndian(head + 16));
        height = static_cast<int>(bigEndian(head + 20));
        // Colour without alpha comes out without an alpha mask; grey and palette pictures come
        // out with a palette, the rest with alpha: only the first is opaque.
        opaque = head[25] == 2;
        ok = true;
    } else if (got >= 2 && head[0] == 0xFF && head[1] == 0xD8) {
        // JPEG: the frame header (a SOF marker) holds the size; segments before it are skipped.
        Sint64 at = 2;
        unsigned char seg[9];
        while (SDL_RWseek(rw, at, RW_SEEK_SET) == at && SDL_RWread(rw, seg, 1, 4) == 4) {
            if (seg[0] != 0xFF) break;
            const int marker = seg[1];
            const int length = (seg[2] << 8) | seg[3];
            const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                             marker != 0xC8 && marker != 0xCC;
            if (sof) {
                if (SDL_RWread(rw, seg + 4, 1, 5) != 5) break;
                height = (seg[5] << 8) | seg[6];
                width = (seg[7] << 8) | seg[8];
                opaque = true;
                ok = true;
                break;
            }
            if (length < 2 || marker == 0xD9 || marker == 0xDA) break;
            at += 2 + length;
        }
    }
    SDL_RWclose(rw);
    return ok && width > 0 && height > 0;
}

uint64_t nextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void setLaterJpegDecoder(LaterJpegDecoder* decoder) {
    g_laterDecoder = decoder;
}

LaterJpegDecoder* laterJpegDecoder() {
    return g_laterDecoder;
}

Texture::Texture(int width, int height)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_serial(nextSerial()) {
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (m_surface) SDL_FillRect(m_surface, nullptr, 0);
}

Texture::Texture(int width, int height, bool opaque)
    : m_width(width), m_height(height), m_opaque(opaque), m_serial(nextSerial()) {}

Texture::Texture(SDL_Surface* surface, bool opaque) : m_opaque(opaque), m_serial(nextSerial()) {
    m_surface = toArgb(surface);
    if (m_surface) {
        m_width = m_surface->w;
        m_height = m_surface->h;
    }
}

Texture::~Texture() {
    if (m_ticket && g_laterDecoder) g_laterDecoder->cancel(m_ticket);
    for (const Upload& u : m_uploads)
        if (rendererAlive(u.renderer, u.rendererSerial)) SDL_DestroyTexture(u.texture);
    if (m_decoding.valid())
        if (SDL_Surface* s = m_decoding.get().surface) SDL_FreeSurface(s);
    if (m_surface) SDL_FreeSurface(m_surface);
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
    int width = 0, height = 0;
    bool headerOpaque = false;
    if (g_laterDecoder && isJpeg(path) && readHeader(path, width, height, headerOpaque)) {
        auto texture = std::shared_ptr<Texture>(new Texture(width, height, headerOpaque));
        texture->m_path = path;
        texture->m_self = texture;
        if (texture->decodeElsewhere()) return texture;
        // Not taken: decoded as it would be without that decoder.
    }
    // Without threads (the browser build) the picture is decoded at once, below.
    if (threadsAvailable() && readHeader(path, width, height, headerOpaque)) {
        // The picture library sets up its decoders on first use, unguarded: that happens here,
        // once, before any decoding thread could race another to it. The pixel formats the
        // decoders make are held for good too: SDL shares one description of each format
        // among threads and would otherwise make and free it again as decodings come and go.
        static const bool decodersReady = [] {
            IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
            for (Uint32 f : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
                             SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24, SDL_PIXELFORMAT_RGB888})
                SDL_AllocFormat(f);
            return true;
        }();
        (void)decodersReady;
        auto texture = std::shared_ptr<Texture>(new Texture(width, height, headerOpaque));
        texture->m_path = path;
        // What SDL keeps for the decoding thread (its error text) goes as the thread ends.
        texture->m_decoding = runInBackground(
            [path] {
                // SDL's error text is the thread's own: it is carried back with the result.
                SDL_Surface* surface = decodeFile(path);
                return Decoded{surface, surface ? std::string() : std::string(IMG_GetError())};
            },
            SDL_TLSCleanup);
        return texture;
    }
    // Pictures without an alpha channel (JPEG) can be copied without blending.
    bool opaque = true;
    SDL_Surface* surface = isJpeg(path) ? readJpegArgb(path) : nullptr;
    if (!surface) {
        surface = IMG_Load(path.c_str());
        if (!surface) {
            log("cannot read picture " + path + ": " + IMG_GetError());
            return nullptr;
        }
        opaque = surface->format->Amask == 0 && !surface->format->palette;
    }
    auto texture = std::make_shared<Texture>(surface, opaque);
    if (!texture->surface()) {
        log("cannot convert picture " + path);
        return nullptr;
    }
    texture->m_path = path;
    texture->m_self = texture;
    return texture;
}

bool Texture::decodeElsewhere() const {
    if (!g_laterDecoder || !isJpeg(m_path) || m_self.expired()) return false;
    std::weak_ptr<const Texture> self = m_self;
    m_ticket = g_laterDecoder->start(m_path, [self](SDL_Surface* pixels, const std::string& error) {
        if (const auto texture = self.lock())
            texture->pixelsArrived(pixels, error);
        else if (pixels)
            SDL_FreeSurface(pixels);
    });
    return m_ticket != 0;
}

void Texture::pixelsArrived(SDL_Surface* pixels, const std::string& error) const {
    m_ticket = 0;
    std::string why = error;
    if (pixels && (pixels->w != m_width || pixels->h != m_height ||
                   pixels->format->format != SDL_PIXELFORMAT_ARGB8888)) {
        SDL_FreeSurface(pixels);
        pixels = nullptr;
        why = "its pixels are not the size its header gives";
    }
    if (!pixels) {
        // The picture library has its say too: a file the other decoder could not read still
        // shows if this one can, and a broken file is told of in the words it always was.
        pixels = decodeFile(m_path);
        if (!pixels) {
            log("cannot read picture " + m_path + ": " + IMG_GetError());
            // Not tried again, as any broken file: it draws nothing, so it hides nothing.
            m_path.clear();
            m_opaque = false;
            return;
        }
    }
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = pixels;
    m_queued = true;
    arrivedPictures().push_back(m_self);
}

void Texture::uploadArrived(SDL_Renderer* renderer, double budgetMs) {
    if (!renderer) return;
    auto& queue = arrivedPictures();
    const Uint64 began = SDL_GetPerformanceCounter();
    const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    const auto spent = [&] {
        return static_cast<double>(SDL_GetPerformanceCounter() - began) / ticksPerMs >= budgetMs;
    };
    bool uploaded = false;
    while (!queue.empty()) {
        const auto texture = queue.front().lock();
        if (!texture || !texture->m_queued) {
            queue.erase(queue.begin());
            continue;
        }
        if (uploaded && spent()) return;
        texture->uploadBand(renderer);
        uploaded = true;
    }
}

void Texture::uploadBand(SDL_Renderer* renderer) const {
    std::erase_if(m_uploads,
                  [](const Upload& u) { return !rendererAlive(u.renderer, u.rendererSerial); });
    auto it = std::find_if(m_uploads.begin(), m_uploads.end(),
                           [&](const Upload& u) { return u.renderer == renderer; });
    if (it != m_uploads.end() && it->rows >= m_height) {
        // Already up whole: the pixels were read again for something else (a pixel asked).
        m_queued = false;
        return;
    }
    if (!m_surface) {
        m_queued = false;
        return;
    }
    if (it == m_uploads.end()) {
        SDL_Texture* t = m_opaque ? emptyOpaqueTexture(renderer, m_width, m_height) : nullptr;
        const bool withoutAlpha = t != nullptr;
        if (!t)
            t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                  m_width, m_height);
        if (!t) {
            log(std::string("cannot upload texture: ") + SDL_GetError());
            m_queued = false;
            return;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        m_uploads.push_back({renderer, serialOf(renderer), t, m_version, withoutAlpha, pixel(0, 0), 0});
        it = m_uploads.end() - 1;
    }
    const int bandRows = static_cast<int>(
        std::max<size_t>(1, kBandBytes / static_cast<size_t>(m_surface->pitch)));
    const int rows = std::min(bandRows, m_height - it->rows);
    const SDL_Rect band{0, it->rows, m_width, rows};
    SDL_UpdateTexture(it->texture, &band,
                      static_cast<const uint8_t*>(m_surface->pixels) +
                          static_cast<size_t>(it->rows) * static_cast<size_t>(m_surface->pitch),
                      m_surface->pitch);
    it->rows += rows;
    if (it->rows < m_height) return;
    // Whole: from this frame on it draws, and what was drawn without it is drawn again.
    m_queued = false;
    ++m_version;
    it->version = m_version;
    releasePixels();
}

bool Texture::pixelsAtHand() const {
    // Still being decoded elsewhere: nothing here waits for it.
    if (m_ticket) return false;
    if (m_decoding.valid()) {
        Decoded d = m_decoding.get();
        SDL_Surface* decoded = d.surface;
        if (decoded && (decoded->w != m_width || decoded->h != m_height)) {
            SDL_FreeSurface(decoded);
            decoded = nullptr;
            d.error = "its pixels are not the size its header gives";
        }
        if (!decoded) {
            log("cannot read picture " + m_path + ": " + d.error);
            // Not tried again: a broken file draws nothing rather than costing a read a frame,
            // and hides nothing beneath it.
            m_path.clear();
            m_opaque = false;
        }
        m_surface = decoded;
    }
    if (m_surface || m_path.empty()) return m_surface != nullptr;
    // Read again from its file: the renderers hold the only other copy, and it cannot be read
    // back. Where another decoder works it does, and the picture draws nothing until then.
    if (decodeElsewhere()) return false;
    m_surface = decodeFile(m_path);
    if (!m_surface) log("cannot read picture " + m_path + " again: " + IMG_GetError());
    return m_surface != nullptr;
}

void Texture::releasePixels() const {
    // Pixels still to come from elsewhere are not wanted now: they would sit here until a
    // first draw that may never come (the list's 315 previews).
    if (m_ticket) {
        if (g_laterDecoder) g_laterDecoder->cancel(m_ticket);
        m_ticket = 0;
        return;
    }
    // A decoding still running ends first, so that its pixels go too rather than wait, held,
    // for a first draw that may never come.
    if (m_decoding.valid()) pixelsAtHand();
    if (m_path.empty() || !m_surface) return;
    if (m_queued) {
        // Half uploaded: without the pixels the rest cannot follow; read again when drawn.
        m_queued = false;
        const int height = m_height;
        std::erase_if(m_uploads, [height](const Upload& u) {
            if (u.rows >= height) return false;
            if (rendererAlive(u.renderer, u.rendererSerial)) SDL_DestroyTexture(u.texture);
            return true;
        });
    }
    SDL_FreeSurface(m_surface);
    m_surface = nullptr;
}

void Texture::releaseUploads() const {
    if (m_path.empty()) return;
    for (const Upload& u : m_uploads)
        if (rendererAlive(u.renderer, u.rendererSerial)) SDL_DestroyTexture(u.texture);
    m_uploads.clear();
    releasePixels();
}

SDL_Surface* Texture::surface() const {
    pixelsAtHand();
    return m_surface;
}

void Texture::setPixel(int x, int y, Color c) {
    pixelsAtHand();
    // Changed in memory, the file no longer holds these pixels.
    m_path.clear();
    m_unapplied = true;
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    auto* row = static_cast<uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
    reinterpret_cast<uint32_t*>(row)[x] =
        SDL_MapRGBA(m_surface->format, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

Color Texture::pixel(int x, int y) const {
    if (!pixelsAtHand() || x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    const auto* row = static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
    uint8_t r, g, b, a;
    SDL_GetRGBA(reinterpret_cast<const uint32_t*>(row)[x], m_surface->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void Texture::apply() {
    ++m_version;
    m_unapplied = false;
    // A picture made in code without see-through pixels is copied without blending.
    m_opaque = false;
    if (!pixelsAtHand()) return;
    for (int y = 0; y < m_height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch);
        for (int x = 0; x < m_width; ++x)
            if ((row[x] >> 24) != 0xFF) return;
    }
    m_opaque = true;
}

SDL_Texture* Texture::textureFor(SDL_Renderer* renderer) const {
    if (!renderer) return nullptr;
    const uint64_t serial = serialOf(renderer);
    // Uploads for renderers that are gone were freed with them.
    std::erase_if(m_uploads,
                  [](const Upload& u) { return !rendererAlive(u.renderer, u.rendererSerial); });
    for (auto it = m_uploads.begin(); it != m_uploads.end(); ++it) {
        Upload& u = *it;
        if (u.renderer != renderer) continue;
        // Still going up band by band (uploadArrived): drawn once whole.
        if (m_queued && u.rows < m_height) return nullptr;
        if (u.version != m_version && u.withoutAlpha && !m_opaque) {
            // New pixels that can be seen through need the alpha the old upload left out.
            SDL_DestroyTexture(u.texture);
            m_uploads.erase(it);
            break;
        }
        if (u.version != m_version || u.rows < m_height) {
            if (!pixelsAtHand()) return u.rows < m_height ? nullptr : u.texture;
            SDL_UpdateTexture(u.texture, nullptr, m_surface->pixels, m_surface->pitch);
            u.version = m_version;
            u.rows = m_height;
            u.firstPixel = pixel(0, 0);
        }
        return u.texture;
    }
    // Pixels that came from elsewhere go up in bands, never in one go in the middle of a frame.
    if (m_queued || !pixelsAtHand()) return nullptr;
    SDL_Texture* t = m_opaque ? opaqueTexture(renderer, m_surface) : nullptr;
    const bool withoutAlpha = t != nullptr;
    if (!t) t = SDL_CreateTextureFromSurface(renderer, m_surface);
    if (!t) {
        log(std::string("cannot upload texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    m_uploads.push_back({renderer, serial, t, m_version, withoutAlpha, pixel(0, 0), m_height});
    // A picture read from a file lives on in the renderer; the copy here goes until needed.
    releasePixels();
    return t;
}

const SDL_Surface* Texture::pixelsAsUploaded(SDL_Renderer* renderer) const {
    if (!m_surface || m_unapplied) return nullptr;
    for (const Upload& u : m_uploads)
        if (u.renderer == renderer)
            return u.version == m_version && !u.withoutAlpha ? m_surface : nullptr;
    return nullptr;
}

bool Texture::uploadedColor(SDL_Renderer* renderer, Color& out) const {
    if (m_width != 1 || m_height != 1) return false;
    for (const Upload& u : m_uploads) {
        if (u.renderer != renderer) continue;
        out = u.firstPixel;
        return true;
    }
    return false;
}

void Texture::rendererDestroyed(SDL_Renderer* renderer) {
    rendererSerials().erase(renderer);
}

}  // namespace lb
