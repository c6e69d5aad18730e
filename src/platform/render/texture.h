// Pictures held as pixels in memory and uploaded once to each renderer that draws them.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace lb {

class Texture {
public:
    // A blank (transparent) texture made in code; set pixels, then apply.
    Texture(int width, int height);
    // Takes ownership of a surface (any format; converted to 32-bit ARGB).
    explicit Texture(SDL_Surface* surface, bool opaque = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Reads a JPEG or PNG file; nullptr (and a log line) when it cannot be read. Its size
    // comes from the file's header at once, its pixels are decoded on a thread of their own
    // and waited for only when first needed (drawn or read): a scene's pictures decode while
    // its first frames, which a fader covers, are already shown. Where a LaterJpegDecoder is
    // set, a JPEG is decoded by it instead and draws nothing until its pixels have come and
    // are uploaded (see uploadArrived): nothing here waits for them.
    static std::shared_ptr<Texture> load(const std::string& path);

    // Uploads the pictures whose pixels came from a LaterJpegDecoder since, a band of rows at
    // a time, until `budgetMs` has gone (one band at least): a 1080p picture uploaded in one
    // go is more than a phone's frame. The render system calls it before each frame.
    static void uploadArrived(SDL_Renderer* renderer, double budgetMs);
    // Whether the pixels are still being decoded elsewhere or are not yet uploaded whole: the
    // picture draws nothing meanwhile. A picture that turned out unreadable has arrived too.
    bool arriving() const { return m_ticket != 0 || m_queued; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    // No pixel has alpha below 1 (a JPEG): drawn without blending when the tint is opaque. Not
    // while arriving: what draws nothing hides nothing beneath it.
    bool opaque() const { return m_opaque && !arriving(); }

    // Counts apply() calls: a copy made from the pixels is stale once this moves on.
    uint32_t version() const { return m_version; }
    // Tells textures apart for as long as the program runs, even one made where another was
    // freed (an address can be used again; a serial cannot).
    uint64_t serial() const { return m_serial; }

    void setPixel(int x, int y, Color color);
    Color pixel(int x, int y) const;
    // Makes pixel changes visible to the renderers (they upload again on next use).
    void apply();

    // The texture for this renderer, uploaded on first use and after apply().
    SDL_Texture* textureFor(SDL_Renderer* renderer) const;
    // The pixels; a picture read from a file is read again if its copy was let go.
    SDL_Surface* surface() const;
    // A picture read from a file lets its pixels go until they are needed again (drawn or
    // read); one made or changed in code keeps them.
    void releasePixels() const;
    // A picture read from a file lets the renderers' copies go too, and is read and uploaded
    // again when next drawn: one far off screen then holds no memory. One made or changed in
    // code keeps them.
    void releaseUploads() const;
    // How many renderers hold a copy.
    size_t uploadCount() const { return m_uploads.size(); }

    // The pixels exactly as uploaded to this renderer, with their alpha, when they are still
    // held here: nullptr when let go, changed since (setPixel before apply) or uploaded without
    // alpha. Lets a software renderer's caller blend them itself.
    const SDL_Surface* pixelsAsUploaded(SDL_Renderer* renderer) const;

    // The colour of a one-pixel texture as last uploaded to this renderer (so it follows
    // apply() as the upload does); false for larger textures or before the first upload.
    bool uploadedColor(SDL_Renderer* renderer, Color& out) const;

    // Called when a renderer goes away, so no texture keeps a stale upload for it.
    static void rendererDestroyed(SDL_Renderer* renderer);

private:
    // A picture from a file whose pixels are still being decoded.
    Texture(int width, int height, bool opaque);
    struct Upload {
        SDL_Renderer* renderer;
        uint64_t rendererSerial;
        SDL_Texture* texture;
        uint32_t version;
        bool withoutAlpha;  // uploaded in a format without alpha, as the picture was opaque
        Color firstPixel;   // the pixel at (0, 0) when uploaded
        int rows;           // rows uploaded so far: the height once it can be drawn
    };
    // A picture read from a file keeps its path and lets its pixels go once a renderer holds
    // them: the list's 315 previews and a level's picture would otherwise sit in memory twice.
    bool pixelsAtHand() const;
    // Asks the LaterJpegDecoder for the file's pixels; false when there is none or it cannot.
    bool decodeElsewhere() const;
    void pixelsArrived(SDL_Surface* pixels, const std::string& error) const;
    // One band of rows of the arrived pixels up to this renderer; the last band makes the
    // picture drawable.
    void uploadBand(SDL_Renderer* renderer) const;
    mutable SDL_Surface* m_surface = nullptr;
    // The first decoding of a file, while it runs; taken into m_surface when first needed.
    struct Decoded {
        SDL_Surface* surface;
        std::string error;  // why not, when surface is null
    };
    mutable std::future<Decoded> m_decoding;
    // Cleared when the file turns out unreadable after all, so it is not read every frame.
    mutable std::string m_path;
    // The LaterJpegDecoder's ticket while it decodes this picture's file.
    mutable uint32_t m_ticket = 0;
    // The pixels have come from it and wait for uploadArrived.
    mutable bool m_queued = false;
    // What the decoder's answer finds this picture by: it may be gone by then.
    std::weak_ptr<const Texture> m_self;
    int m_width = 0;
    int m_height = 0;
    mutable bool m_opaque = false;  // let go when the file turns out unreadable
    // Moves on when the pixels change, and when pixels decoded elsewhere are up whole.
    mutable uint32_t m_version = 1;
    uint64_t m_serial;
    bool m_unapplied = false;  // setPixel since the last apply()
    mutable std::vector<Upload> m_uploads;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace lb
