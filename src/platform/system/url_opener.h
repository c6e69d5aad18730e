// Opening web links: the shared check of what may be opened, the desktop opener and a recorder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lb {

// True for an absolute http:// or https:// URL with a host, written in the plain ASCII that
// RFC 3986 allows (no spaces, controls, backslashes or raw non-ASCII bytes; those must be
// percent-encoded), without user info before the host and at most 2048 bytes long.
bool isOpenableUrl(std::string_view url);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Opens url when isOpenableUrl accepts it; otherwise logs the refusal and returns false.
    virtual bool open(std::string_view url) = 0;
};

// Hands the URL to the desktop's opener (xdg-open by default) as one argv entry, without a
// shell, so nothing in the URL is ever interpreted as a command. On phones and other desktops
// SDL_OpenURL does it and in the browser a new tab; there the program is not used. Which of
// them a build has is its choice of url_opener_*.cpp.
class SystemUrlOpener : public UrlOpener {
public:
    explicit SystemUrlOpener(std::string program = "xdg-open");
    ~SystemUrlOpener() override;
    SystemUrlOpener(const SystemUrlOpener&) = delete;
    SystemUrlOpener& operator=(const SystemUrlOpener&) = delete;

    bool open(std::string_view url) override;
    // Waits until every opener started so far has exited (tests; shutdown does not wait).
    void waitForChildren();

private:
    // The system's own part: hands an accepted URL over, or logs why it could not.
    bool launch(const std::string& url);
    void reap(bool block);

    std::string m_program;
    std::vector<int> m_children;  // openers not yet reaped, so none lingers as a zombie
};

// Keeps the accepted URLs instead of opening them, for the headless driver and tests.
class RecordingUrlOpener : public UrlOpener {
public:
    bool open(std::string_view url) override;
    const std::vector<std::string>& urls() const { return m_urls; }
    void clear() { m_urls.clear(); }

private:
    std::vector<std::string> m_urls;
};

}  // namespace lb
