// URL checks, the recorder, and what every system's opener shares; the way a link is handed to
// the system is in url_opener_posix.cpp, url_opener_sdl.cpp or url_opener_web.cpp, whichever
// the build picks for its platform.
#include "platform/system/url_opener.h"

#include <cstring>

#include "platform/core/log.h"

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
    const std::string argument(url);
    if (!launch(argument)) return false;
    log("url: opening " + argument);
    return true;
}

void SystemUrlOpener::waitForChildren() {
    reap(true);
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
