// Texture pixels, file decoding and the per-renderer uploads.
#include "platform/render/texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/jpeg_file.h"

namespace lb {

namespace {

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
// its target row by row instead of converting every pixel.
SDL_Texture* opaqueTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return nullptr;
    bool offered = false;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        offered = offered || info.texture_formats[i] == SDL_PIXELFORMAT_RGB888;
    if (!offered) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
    if (!t) return nullptr;
    if (SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

uint64_t nextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Texture::Texture(int width, int height)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_serial(nextSerial()) {
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (m_surface) SDL_FillRect(m_surface, nullptr, 0);
}

Texture::Texture(SDL_Surface* surface, bool opaque) : m_opaque(opaque), m_serial(nextSerial()) {
    m_surface = toArgb(surface);
    if (m_surface) {
        m_width = m_surface->w;
        m_height = m_surface->h;
    }
}

Texture::~Texture() {
    for (const Upload& u : m_uploads)
        if (rendererAlive(u.renderer, u.rendererSerial)) SDL_DestroyTexture(u.texture);
    if (m_surface) SDL_FreeSurface(m_surface);
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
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
    return texture;
}

bool Texture::pixelsAtHand() const {
    if (m_surface || m_path.empty()) return m_surface != nullptr;
    // Read again from its file: the renderers hold the only other copy, and it cannot be read
    // back.
    SDL_Surface* surface = isJpeg(m_path) ? readJpegArgb(m_path) : nullptr;
    m_surface = surface ? surface : toArgb(IMG_Load(m_path.c_str()));
    if (!m_surface) log("cannot read picture " + m_path + " again: " + IMG_GetError());
    return m_surface != nullptr;
}

void Texture::releasePixels() const {
    if (m_path.empty() || !m_surface) return;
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
        if (u.version != m_version && u.withoutAlpha && !m_opaque) {
            // New pixels that can be seen through need the alpha the old upload left out.
            SDL_DestroyTexture(u.texture);
            m_uploads.erase(it);
            break;
        }
        if (u.version != m_version) {
            if (!pixelsAtHand()) return u.texture;
            SDL_UpdateTexture(u.texture, nullptr, m_surface->pixels, m_surface->pitch);
            u.version = m_version;
            u.firstPixel = pixel(0, 0);
        }
        return u.texture;
    }
    if (!pixelsAtHand()) return nullptr;
    SDL_Texture* t = m_opaque ? opaqueTexture(renderer, m_surface) : nullptr;
    const bool withoutAlpha = t != nullptr;
    if (!t) t = SDL_CreateTextureFromSurface(renderer, m_surface);
    if (!t) {
        log(std::string("cannot upload texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    m_uploads.push_back({renderer, serial, t, m_version, withoutAlpha, pixel(0, 0)});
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
