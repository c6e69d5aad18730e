// Linux and the other Unix desktops: a link goes to the desktop's opener, started without a shell.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/core/log.h"
#include "platform/system/url_opener.h"

extern char** environ;

namespace lb {

bool SystemUrlOpener::launch(const std::string& url) {
    // Not SDL_OpenURL, which forks the whole (threaded) game to run the opener; posix_spawn
    // starts it directly and says when it cannot be found.
    std::string program = m_program;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};

    // The opener gets no input of ours; its output stays on our stderr for diagnosis.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        log("url: cannot start " + m_program + " to open " + url + ": " + std::strerror(error));
        return false;
    }
    m_children.push_back(pid);
    return true;
}

void SystemUrlOpener::reap(bool block) {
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
}

}  // namespace lb
