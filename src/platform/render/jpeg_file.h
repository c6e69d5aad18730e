// Reading a JPEG file straight into 32-bit ARGB pixels, here or somewhere else.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SDL_Surface;

namespace lb {

// The picture as an ARGB8888 surface (alpha 255 throughout) decoded in one pass, without the
// 24-bit copy and the conversion a general picture loader makes on the way: for a 1080p picture
// that is 6 MB less memory touched and a pass over every pixel saved. nullptr when the file
// cannot be read this way (missing, broken, CMYK, the browser build): the caller then asks the
// general loader, which also says why.
SDL_Surface* readJpegArgb(const std::string& path);

// A decoder that works away from this thread and hands its pixels over in a later task of this
// one: the browser's own, in a worker, where the page has no threads of its own and a 1080p
// picture decoded on its main thread holds every frame and tap for a fifth of a second on a
// phone. A backend that has one sets it (setLaterJpegDecoder); Texture::load then gives a JPEG
// whose header reads as a picture that draws nothing until its pixels have come and are
// uploaded (Texture::uploadArrived), as one still being fetched.
class LaterJpegDecoder {
public:
    // The picture's ARGB8888 pixels (the receiver owns them), or nullptr and why not.
    using Arrived = std::function<void(SDL_Surface* pixels, const std::string& error)>;
    virtual ~LaterJpegDecoder() = default;
    // Starts decoding the file; `arrived` is called once, in a later task, unless the ticket is
    // cancelled first. 0 when this decoder cannot take the file (the caller decodes it itself).
    virtual uint32_t start(const std::string& path, Arrived arrived) = 0;
    virtual void cancel(uint32_t ticket) = 0;
};

// nullptr (the default) decodes every picture where Texture::load always did.
void setLaterJpegDecoder(LaterJpegDecoder* decoder);
LaterJpegDecoder* laterJpegDecoder();

}  // namespace lb
