// URL checks and the two openers.
#include "platform/system/url_opener.h"

#include <cerrno>
#include <cstring>

#include "platform/core/log.h"

// Phones and the other desktops have no xdg-open; there SDL hands the link to the system
// (without a shell as well). The browser opens it in a new tab that cannot reach back into
// the game's page.
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__) || defined(__APPLE__) || defined(_WIN32)
#define LB_OPEN_URL_THROUGH_SDL 1
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace lb {

namespace {

constexpr size_t kMaxUrlLength = 2048;

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Unreserved, reserved and the percent sign: every character a URI may hold as it stands.
bool isUriChar(char c) {
    return isAlpha(c) || isDigit(c) ||
           (c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr);
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool isValidHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {  // IPv6 literal
        if (host.size() < 3 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2)) {
            if (!(isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
                  c == '.')) {
                return false;
            }
        }
        return true;
    }
    for (char c : host) {
        if (!(isAlpha(c) || isDigit(c) || c == '-' || c == '.')) return false;
    }
    return host.front() != '.' && host.front() != '-';
}

void logRefused(std::string_view url) {
    // The URL may hold anything, a line break included; escape it so the log keeps one line.
    std::string shown;
    for (char c : url.substr(0, 200)) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F || c == '\\') {
            static const char* hex = "0123456789ABCDEF";
            shown += "\\x";
            shown += hex[b >> 4];
            shown += hex[b & 15];
        } else {
            shown += c;
        }
    }
    if (url.size() > 200) shown += "...";
    log("url: refused to open \"" + shown + "\" (only http and https links to a host)");
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
    if (url.size() > kMaxUrlLength) return false;
    for (char c : url) {
        if (!isUriChar(c)) return false;
    }
    std::string_view rest;
    if (startsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (startsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // "https://store.example@elsewhere.example" reads as one site and opens another.
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority;
    const size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        const std::string_view port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port) {
            if (!isDigit(c)) return false;
        }
        host = authority.substr(0, colon);
    }
    return isValidHost(host);
}

SystemUrlOpener::SystemUrlOpener(std::string program) : m_program(std::move(program)) {}

SystemUrlOpener::~SystemUrlOpener() {
    reap(false);
}

bool SystemUrlOpener::open(std::string_view url) {
    reap(false);
    if (!isOpenableUrl(url)) {
        logRefused(url);
        return false;
    }
    std::string argument(url);
#if defined(__EMSCRIPTEN__)
    // window.open answers null with noopener even when the tab opened, so there is no failure
    // to report from here.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, argument.c_str());
#elif defined(LB_OPEN_URL_THROUGH_SDL)
    if (SDL_OpenURL(argument.c_str()) != 0) {
        log("url: cannot open " + argument + ": " + SDL_GetError());
        return false;
    }
#else
    // Linux: not SDL_OpenURL, which forks the whole (threaded) game to run the opener; posix_spawn
    // starts it directly and says when it cannot be found.
    std::string program = m_program;
    char* argv[] = {program.data(), argument.data(), nullptr};

    // The opener gets no input of ours; its output stays on our stderr for diagnosis.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        log("url: cannot start " + m_program + " to open " + argument + ": " +
            std::strerror(error));
        return false;
    }
    m_children.push_back(pid);
#endif
    log("url: opening " + argument);
    return true;
}

void SystemUrlOpener::waitForChildren() {
    reap(true);
}

void SystemUrlOpener::reap(bool block) {
#ifndef LB_OPEN_URL_THROUGH_SDL
    for (auto it = m_children.begin(); it != m_children.end();) {
        int status = 0;
        pid_t done;
        do {
            done = waitpid(*it, &status, block ? 0 : WNOHANG);
        } while (done < 0 && errno == EINTR);
        if (done == 0) {
            ++it;
            continue;
        }
        if (done == *it && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            log("url: " + m_program + " did not open the link (status " + std::to_string(status) +
                ")");
        }
        it = m_children.erase(it);
    }
#else
    (void)block;
#endif
}

bool RecordingUrlOpener::open(std::string_view url) {
    if (!isOpenableUrl(url)) {
        logRefused(url);
        return false;
    }
    m_urls.emplace_back(url);
    log("url: opening " + std::string(url));
    return true;
}

}  // namespace lb
