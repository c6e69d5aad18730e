// The cost floor: a plain SDL2 program that draws what one level frame draws (the picture, its
// twelve touch-area pictures, four panel pictures and the texts) with no engine in between.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/level_layout.h"
#include "platform/system/frame_cost.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct Args {
    bool headless = false;
    int level = 1;
    int frames = 600;
    int cap = 0;  // frames a second held by sleeping to each frame's deadline; 0: as fast as it goes
    fs::path data;
};

bool parseArgs(int argc, char** argv, Args& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--headless") {
            args.headless = true;
        } else if (a == "--level" && hasValue) {
            args.level = std::atoi(argv[++i]);
        } else if (a == "--frames" && hasValue) {
            args.frames = std::atoi(argv[++i]);
        } else if (a == "--cap" && hasValue) {
            args.cap = std::atoi(argv[++i]);
        } else if (a == "--data" && hasValue) {
            args.data = argv[++i];
        } else {
            return false;
        }
    }
    return args.level >= 1 && args.frames >= 1 && args.cap >= 0 && !args.data.empty();
}

struct Area {
    int cx, cy, w, h;
};

// The level file's touch areas: the lines after the name that hold four integers.
std::vector<Area> readAreas(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::vector<Area> areas;
    std::getline(in, line);  // the level's name term
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Area a{};
        if (fields >> a.cx >> a.cy >> a.w >> a.h) areas.push_back(a);
    }
    return areas;
}

// Picture-pixel rectangle around the picture's centre, y upwards, to a target rectangle.
SDL_Rect toScreen(int cx, int cy, int w, int h, float scale, int width, int height) {
    const float x = static_cast<float>(width) / 2 + (cx - w / 2.0f) * scale;
    const float y = static_cast<float>(height) / 2 - (cy + h / 2.0f) * scale;
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w * scale),
            static_cast<int>(h * scale)};
}

// One rendered line kept as a texture, made again only when its words change, as a text
// cache does.
struct Line {
    std::string text;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
};

void setLine(SDL_Renderer* renderer, TTF_Font* font, Line& line, const std::string& text) {
    if (line.texture && line.text == text) return;
    if (line.texture) SDL_DestroyTexture(line.texture);
    line.texture = nullptr;
    line.text = text;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    line.texture = SDL_CreateTextureFromSurface(renderer, s);
    line.w = s->w;
    line.h = s->h;
    SDL_FreeSurface(s);
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!parseArgs(argc, argv, args)) {
        std::fprintf(stderr, "usage: floor --data DIR [--headless] [--level N] [--frames F] [--cap FPS]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) == 0 ||
        TTF_Init() != 0) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    // The game's smooth scaling, so that both draw the same picture at a window's size.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    int width = 1920, height = 1080;
    SDL_Window* window = nullptr;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (args.headless) {
        target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    } else {
        // The game's first-start window: the largest 16:9 size within four fifths of the
        // display's usable area. A window of another size would draw (and hold) other amounts
        // of pixels than the game it is set beside.
        SDL_Rect usable{0, 0, 1600, 900};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        const int steps = std::max(1, std::min(usable.w * 4 / 5 / 16, usable.h * 4 / 5 / 9));
        width = 16 * steps;
        height = 9 * steps;
        window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_SHOWN);
        renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    }
    if (!renderer) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    const float scale = static_cast<float>(width) / level_layout::kPictureWidth;

    const fs::path dir = args.data / "levels" / std::to_string(args.level);
    SDL_Texture* background = IMG_LoadTexture(renderer, (dir / "background.jpg").c_str());
    const std::vector<Area> areas = readAreas(dir / "coordinates.txt");
    std::vector<SDL_Texture*> items;
    for (size_t i = 0; i < areas.size(); ++i)
        items.push_back(
            IMG_LoadTexture(renderer, (dir / (std::to_string(i + 1) + ".png")).c_str()));
    TTF_Font* font = TTF_OpenFontIndex(kFont, 48, 0);
    if (!background || items.size() < 12 || !font) {
        std::fprintf(stderr, "floor: level %d or the font is missing under %s\n", args.level,
                     args.data.c_str());
        return 1;
    }
    Line timer, hints, name;
    setLine(renderer, font, name, "Level " + std::to_string(args.level));
    setLine(renderer, font, hints, "3");

    // Pixels written per frame, counted as the game's renderer counts them: every copy's
    // rectangle on screen, and the clear.
    const double screenPixels = static_cast<double>(width) * height;
    double pixels = 0.0;
    const SDL_Rect whole{0, 0, width, height};
    const auto copy = [&](SDL_Texture* texture, const SDL_Rect* to) {
        SDL_RenderCopy(renderer, texture, nullptr, to);
        SDL_Rect seen{};
        if (!to) seen = whole;
        else SDL_IntersectRect(to, &whole, &seen);
        pixels += static_cast<double>(seen.w) * seen.h;
    };

    using Clock = std::chrono::steady_clock;
    const auto period = args.cap > 0 ? std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(1.0 / args.cap))
                                     : Clock::duration::zero();
    auto deadline = Clock::now() + period;
    lb::FrameCost cost;
    for (int frame = 0; frame < args.frames; ++frame) {
        cost.beginFrame();
        pixels = 0.0;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        // The clock text changes once a second at 60 frames a second.
        const int seconds = frame / 60;
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d:%02d", seconds / 60, seconds % 60);
        setLine(renderer, font, timer, clock);

        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        pixels += screenPixels;
        copy(background, nullptr);
        for (size_t i = 0; i < 12; ++i) {
            const Area& a = areas[i];
            const SDL_Rect r = toScreen(a.cx, a.cy, a.w, a.h, scale, width, height);
            copy(items[i], &r);
        }
        const level_layout::Rect& panel = level_layout::kSidePanel;
        for (int e = 0; e < 4; ++e) {
            const SDL_Rect r = toScreen(panel.cx, panel.cy + level_layout::kPanelEntryHeights[e],
                                        level_layout::kPanelEntrySize,
                                        level_layout::kPanelEntrySize, scale, width, height);
            copy(items[static_cast<size_t>(e)], &r);
        }
        const level_layout::Rect& t = level_layout::kTimer;
        const level_layout::Rect& h = level_layout::kHintCounter;
        for (const auto& [line, at] : {std::pair{&timer, t}, std::pair{&hints, h},
                                       std::pair{&name, level_layout::kPicture}}) {
            if (!line->texture) continue;
            SDL_Rect r = toScreen(at.cx, at.cy, line->w, line->h, scale, width, height);
            copy(line->texture, &r);
        }
        SDL_RenderPresent(renderer);
        // The first frame ends when it is shown, before any wait for the next deadline: the
        // game's first frame has no such wait either (its cap starts counting from there).
        if (frame == 0) cost.markFirstFrame();
        if (args.cap > 0) {
            // A plain cap: sleep to the frame's deadline; a late frame starts the next at once.
            const auto now = Clock::now();
            if (now < deadline)
                std::this_thread::sleep_until(deadline);
            else if (now - deadline > period)
                deadline = now;
            deadline += period;
        }
        cost.endFrame();
        cost.addFramePixels(pixels / screenPixels);
    }
    std::printf("%s\n", cost.json("floor", "level", args.level).c_str());

    for (Line* line : {&timer, &hints, &name})
        if (line->texture) SDL_DestroyTexture(line->texture);
    for (SDL_Texture* t : items)
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyTexture(background);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
    if (window) SDL_DestroyWindow(window);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
