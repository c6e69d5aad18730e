// The real game binary as a child process, spoken to line by line through its headless driver.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace lb::test {

// The built game binary.
std::filesystem::path gameBinary();

class GameProcess {
public:
    // Starts the binary with args; its stderr goes to errFile. extraEnv entries ("NAME=value")
    // are added to the environment, "NAME" alone removes NAME from it.
    GameProcess(const std::vector<std::string>& args, const std::filesystem::path& errFile,
                const std::vector<std::string>& extraEnv = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Sends one driver command and answers its one line of JSON (empty once the game is gone).
    std::string ask(const std::string& command);
    // Closes the game's input, which ends the run, and answers its exit status (-1: no exit).
    int finish();
    // The same, but a game still running after `seconds` is killed: answers -2 then. A guard
    // against a hang, not a measure of time.
    int finish(int seconds);

private:
    pid_t m_pid = -1;
    std::FILE* m_in = nullptr;
    std::FILE* m_out = nullptr;
};

}  // namespace lb::test
