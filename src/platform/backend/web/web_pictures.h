// JPEG pictures decoded by the browser's own decoder in a worker, off the page's main thread.
#pragma once

#include <string>

namespace lb::web {

// From now on Texture::load hands JPEG files to a worker (createImageBitmap and an
// OffscreenCanvas of its own) and their pixels come back in a later task, where the browser has
// what that takes; where it has not, they are decoded at once as before. The frame uploads what
// came (Texture::uploadArrived).
void decodePicturesInWorker();

// Hands a JPEG file the game will load soon (the first scene's) to the worker now, so that its
// decoding runs beside the start's other parts; Texture::load then takes its answer.
void decodeAhead(const std::string& path);

}  // namespace lb::web
