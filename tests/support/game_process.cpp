// Spawning the game binary with pipes to its driver.
#include "support/game_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

// Runs the game as a child process that takes commands on its standard input and answers on its
// standard output, with its error output going to a file. The constructor prepares arguments and
// environment, forks and keeps one end of each pipe; ask() then trades one line for one line.
// finish() closes the input, waits for the child and turns its end into a number, and the
// destructor calls it too.
extern char** environ;

namespace lb::test {

std::filesystem::path gameBinary() {
    return std::filesystem::path(LB_BINARY_DIR) / "src" / "lookabout";
}

GameProcess::GameProcess(const std::vector<std::string>& args, const std::filesystem::path& errFile,
                         const std::vector<std::string>& extraEnv) {
    // A game that ended early must fail the test, not kill it when the next command is sent.
    std::signal(SIGPIPE, SIG_IGN);
    int toGame[2];
    int fromGame[2];
    // Close-on-exec: a second game started later must not hold this one's input open.
    if (::pipe2(toGame, O_CLOEXEC) != 0 || ::pipe2(fromGame, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // Made before the fork: the child only calls what is safe after it.
    const std::string binary = gameBinary().string();
    // These pointers lead into the caller's strings and the local binary path, which all stay
    // alive until execve has copied them.
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool dropped = false;
        // An entry in extraEnv replaces the inherited variable of that name: "A=1" sets A anew,
        // while a bare "A" only removes it.
        for (const std::string& x : extraEnv)
            if (x.substr(0, x.find('=')) == name) dropped = true;
        if (!dropped) envText.push_back(entry);
    }
    for (const std::string& x : extraEnv)
        if (x.find('=') != std::string::npos) envText.push_back(x);
    // Filled only once envText is complete, since a growing vector moves its strings and would
    // leave these pointers dangling.
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string err = errFile.string();

    m_pid = ::fork();
    if (m_pid < 0) throw std::runtime_error("fork");
    // Descriptors made by dup2 do not inherit close-on-exec, so 0, 1 and 2 stay open in the game.
    // If execve fails, _exit ends the child without running the parent's exit handlers or flushing
    // its copied buffers.
    if (m_pid == 0) {
        ::dup2(toGame[0], 0);
        ::dup2(fromGame[1], 1);
        const int errFd = ::creat(err.c_str(), 0644);
        if (errFd >= 0) {
            ::dup2(errFd, 2);
            ::close(errFd);
        }
        ::close(toGame[0]);
        ::close(toGame[1]);
        ::close(fromGame[0]);
        ::close(fromGame[1]);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(toGame[0]);
    ::close(fromGame[1]);
    // The parent has just closed the child's ends; with its own copy of the output's write end
    // open, ask() would never see end of file.
    m_in = ::fdopen(toGame[1], "w");
    m_out = ::fdopen(fromGame[0], "r");
}

GameProcess::~GameProcess() {
    finish();
}

std::string GameProcess::ask(const std::string& command) {
    if (m_in == nullptr || m_out == nullptr) return {};
    std::fputs((command + "\n").c_str(), m_in);
    std::fflush(m_in);
    std::string line;
    char buf[4096];
    // A line longer than the buffer arrives in pieces and is joined until its newline. If the game
    // ends first, whatever came so far is returned.
    while (std::fgets(buf, sizeof buf, m_out) != nullptr) {
        line += buf;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            return line;
        }
    }
    return line;
}

int GameProcess::finish() {
    return finish(0);
}

// Returns the exit code, -1 if there is no child or it did not exit normally, and -2 if it had to
// be killed after the given seconds; 0 waits without limit. The input is closed before waiting, so
// the game sees its end. Setting m_pid to -1 makes a second call, such as the destructor's, return
// at once.
int GameProcess::finish(int seconds) {
    if (m_pid < 0) return -1;
    if (m_in != nullptr) std::fclose(m_in);
    m_in = nullptr;
    int status = 0;
    pid_t got = 0;
    if (seconds > 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while ((got = ::waitpid(m_pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (got == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            if (m_out != nullptr) std::fclose(m_out);
            m_out = nullptr;
            m_pid = -1;
            return -2;
        }
    } else {
        got = ::waitpid(m_pid, &status, 0);
    }
    if (m_out != nullptr) std::fclose(m_out);
    m_out = nullptr;
    m_pid = -1;
    return got > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace lb::test
