// The user's data folder and the program's own, from SDL.
#include "platform/backend/sdl/system_folders.h"

#include <SDL2/SDL.h>

#include <string>

#include "platform/core/log.h"

namespace lb {

std::filesystem::path userDataFolder(const char* name) {
    char* folder = SDL_GetPrefPath("", name);
    if (folder == nullptr) {
        log(std::string("no user data folder: ") + SDL_GetError());
        return {};
    }
    std::filesystem::path path(folder);
    SDL_free(folder);
    return path;
}

std::filesystem::path programFolder() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return {};
    // SDL answers with a trailing separator.
    std::filesystem::path dir(base);
    SDL_free(base);
    return dir.parent_path();
}

}  // namespace lb
