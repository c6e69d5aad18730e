// Reading a JPEG file straight into 32-bit ARGB pixels.
#pragma once

#include <string>

struct SDL_Surface;

namespace lb {

// The picture as an ARGB8888 surface (alpha 255 throughout) decoded in one pass, without the
// 24-bit copy and the conversion a general picture loader makes on the way: for a 1080p picture
// that is 6 MB less memory touched and a pass over every pixel saved. nullptr when the file
// cannot be read this way (missing, broken, CMYK, the browser build): the caller then asks the
// general loader, which also says why.
SDL_Surface* readJpegArgb(const std::string& path);

}  // namespace lb
