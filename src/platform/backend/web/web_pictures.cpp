// The browser's decoder in a worker as the textures' later JPEG decoder: the bytes the game
// already has go to the worker, its pixels come back transferred, not copied, and are copied
// once into the picture the texture keeps.
#include "platform/backend/web/web_pictures.h"

#include <SDL2/SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/render/jpeg_file.h"

namespace lb::web {

namespace {

// Posts the file's bytes to the worker (made on first use): 1, or 0 when the page cannot
// decode in a worker or the file cannot be read (the caller then decodes it itself and says
// why). The answer comes to lookabout_picture_pixels and lookabout_picture_arrived.
EM_JS(int, lb_picture_post, (const char* pathText, int ticket), {
    const p = Module.lbPictures || (Module.lbPictures = {worker: null, broken: false, wanted: {}});
    if (p.broken) return 0;
    if (!p.worker) {
        if (typeof Worker !== "function" || typeof OffscreenCanvas !== "function" ||
            typeof createImageBitmap !== "function" || typeof Blob !== "function") {
            p.broken = true;
            return 0;
        }
        // The worker's whole program: bytes in, the picture's pixels out as B, G, R, A (the
        // order the game's pictures keep), without colour management, as the game's own
        // decoder reads them.
        const program = function() {
            let canvas = null;
            let context = null;
            self.onmessage = function(event) {
                const ticket = event.data.ticket;
                createImageBitmap(new Blob([event.data.bytes], {type: "image/jpeg"}),
                                  {colorSpaceConversion: "none", premultiplyAlpha: "none"})
                    .then(function(bitmap) {
                        const width = bitmap.width;
                        const height = bitmap.height;
                        if (!canvas || canvas.width !== width || canvas.height !== height) {
                            canvas = new OffscreenCanvas(width, height);
                            context = canvas.getContext("2d", {willReadFrequently: true});
                        }
                        if (!context) {
                            // This browser draws nothing in a worker: the page decodes from now on.
                            self.postMessage({ticket: ticket, error: "no 2D canvas in the worker",
                                              noCanvas: true});
                            return;
                        }
                        context.globalCompositeOperation = "copy";
                        context.drawImage(bitmap, 0, 0);
                        bitmap.close();
                        const pixels = context.getImageData(0, 0, width, height).data;
                        const words = new Uint32Array(pixels.buffer);
                        for (let i = 0; i < words.length; i++) {
                            const v = words[i];
                            words[i] = (v & 0xff00ff00) | ((v & 0xff) << 16) | ((v >>> 16) & 0xff);
                        }
                        self.postMessage({ticket: ticket, width: width, height: height,
                                          pixels: pixels.buffer}, [pixels.buffer]);
                    })
                    .catch(function(e) {
                        self.postMessage({ticket: ticket, error: String((e && e.message) || e)});
                    });
            };
        };
        try {
            const url = URL.createObjectURL(new Blob(["(" + program.toString() + ")();"],
                                                     {type: "text/javascript"}));
            p.worker = new Worker(url);
        } catch (e) {
            console.warn("lookabout: pictures are decoded on the page:", e);
            p.broken = true;
            return 0;
        }
        const arrived = function(ticket, error) {
            delete p.wanted[ticket];
            Module.ccall("lookabout_picture_arrived", null, ["number", "string"], [ticket, error]);
        };
        // A 1080p picture is 8 MB: copied into the game's memory two megabytes a task, so that
        // taking it in is never one long task. A picture let go meanwhile stops the copy (its
        // memory is gone with it).
        const kCopyBytes = 2 << 20;
        p.worker.onmessage = function(event) {
            const answer = event.data;
            const ticket = answer.ticket;
            if (answer.noCanvas) p.broken = true;
            if (!p.wanted[ticket]) return;
            if (answer.error) return arrived(ticket, answer.error);
            const at = Module._lookabout_picture_pixels(ticket, answer.width, answer.height);
            if (!at) return arrived(ticket, "no memory for its pixels");
            const bytes = new Uint8Array(answer.pixels);
            let done = 0;
            const copy = function() {
                if (!p.wanted[ticket]) return;
                const end = Math.min(bytes.length, done + kCopyBytes);
                HEAPU8.set(bytes.subarray(done, end), at + done);
                done = end;
                if (done < bytes.length) setTimeout(copy, 0);
                else arrived(ticket, "");
            };
            copy();
        };
        // A worker that cannot run at all: what it was given is decoded on the page instead.
        p.worker.onerror = function(event) {
            event.preventDefault();
            p.broken = true;
            const tickets = Object.keys(p.wanted);
            p.wanted = {};
            tickets.forEach(function(ticket) {
                Module.ccall("lookabout_picture_arrived", null, ["number", "string"],
                             [Number(ticket), "the worker stopped"]);
            });
        };
    }
    let bytes;
    try {
        bytes = FS.readFile(UTF8ToString(pathText));
    } catch (e) {
        return 0;
    }
    p.wanted[ticket] = true;
    p.worker.postMessage({ticket: ticket, bytes: bytes.buffer}, [bytes.buffer]);
    return 1;
});

EM_JS(void, lb_picture_cancel, (int ticket), {
    if (Module.lbPictures) delete Module.lbPictures.wanted[ticket];
});

void deliverLater(void* ticket);

// A picture whose rows lie one after another without padding, as the worker's pixels come, and
// whose memory is not cleared first: every byte is written by the copy that follows, and
// clearing 8 MB is a third of what taking a 1080p picture in costs the page.
SDL_Surface* uncleared(int width, int height) {
    const size_t pitch = static_cast<size_t>(width) * 4;
    void* memory = SDL_SIMDAlloc(pitch * static_cast<size_t>(height));
    if (!memory) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(memory, width, height, 32,
                                                        static_cast<int>(pitch),
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        SDL_SIMDFree(memory);
        return nullptr;
    }
    // The surface owns its memory as one SDL made itself would: freed with it.
    s->flags = (s->flags & ~static_cast<Uint32>(SDL_PREALLOC)) | SDL_SIMD_ALIGNED;
    return s;
}

class WorkerDecoder : public LaterJpegDecoder {
public:
    uint32_t start(const std::string& path, Arrived arrived) override {
        if (auto ahead = m_ahead.find(path); ahead != m_ahead.end()) {
            // Asked for ahead: the answer on its way (or come) is this one's.
            const uint32_t ticket = ahead->second;
            m_ahead.erase(ahead);
            auto it = m_waiting.find(ticket);
            if (it != m_waiting.end()) {
                it->second.arrived = std::move(arrived);
                if (it->second.came) emscripten_async_call(deliverLater, reinterpret_cast<void*>(
                                                               static_cast<uintptr_t>(ticket)), 0);
                return ticket;
            }
        }
        const uint32_t ticket = m_next++;
        if (!lb_picture_post(path.c_str(), static_cast<int>(ticket))) return 0;
        m_waiting.emplace(ticket, Waiting{std::move(arrived), nullptr, false, {}});
        return ticket;
    }
    // Starts decoding a file the game will load soon, so that the worker's time overlaps
    // whatever runs before then.
    void ahead(const std::string& path) {
        if (m_ahead.count(path)) return;
        const uint32_t ticket = m_next++;
        if (!lb_picture_post(path.c_str(), static_cast<int>(ticket))) return;
        m_waiting.emplace(ticket, Waiting{nullptr, nullptr, false, {}});
        m_ahead.emplace(path, ticket);
    }
    void cancel(uint32_t ticket) override {
        lb_picture_cancel(static_cast<int>(ticket));
        auto it = m_waiting.find(ticket);
        if (it == m_waiting.end()) return;
        if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
        m_waiting.erase(it);
    }

    // Where the worker's pixels are copied to: a picture of their size, or nullptr.
    void* pixelsFor(uint32_t ticket, int width, int height) {
        auto it = m_waiting.find(ticket);
        if (it == m_waiting.end() || width <= 0 || height <= 0) return nullptr;
        SDL_Surface*& pixels = it->second.pixels;
        if (!pixels) pixels = uncleared(width, height);
        return pixels ? pixels->pixels : nullptr;
    }

    void arrived(uint32_t ticket, const std::string& error) {
        auto it = m_waiting.find(ticket);
        if (it == m_waiting.end()) return;
        if (!it->second.arrived) {
            // Decoded ahead, not asked for yet: kept until it is.
            it->second.came = true;
            it->second.error = error;
            return;
        }
        Waiting waiting = std::move(it->second);
        m_waiting.erase(it);
        if (!error.empty() && waiting.pixels) {
            SDL_FreeSurface(waiting.pixels);
            waiting.pixels = nullptr;
        }
        waiting.arrived(waiting.pixels, error);
    }
    // An answer that came before it was asked for, handed over now.
    void deliver(uint32_t ticket) {
        auto it = m_waiting.find(ticket);
        if (it != m_waiting.end()) arrived(ticket, it->second.error);
    }

private:
    struct Waiting {
        Arrived arrived;  // empty while only asked for ahead
        SDL_Surface* pixels;
        bool came = false;
        std::string error;
    };
    uint32_t m_next = 1;
    std::unordered_map<uint32_t, Waiting> m_waiting;
    std::unordered_map<std::string, uint32_t> m_ahead;
};

WorkerDecoder& decoder() {
    static WorkerDecoder d;
    return d;
}

void deliverLater(void* ticket) {
    decoder().deliver(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ticket)));
}

}  // namespace

void decodePicturesInWorker() {
    setLaterJpegDecoder(&decoder());
}

void decodeAhead(const std::string& path) {
    decoder().ahead(path);
}

}  // namespace lb::web

extern "C" EMSCRIPTEN_KEEPALIVE void* lookabout_picture_pixels(int ticket, int width, int height) {
    return lb::web::decoder().pixelsFor(static_cast<uint32_t>(ticket), width, height);
}

extern "C" EMSCRIPTEN_KEEPALIVE void lookabout_picture_arrived(int ticket, const char* error) {
    lb::web::decoder().arrived(static_cast<uint32_t>(ticket), error ? error : "");
}
