// The headless driver: runs script commands against the in-process game and answers each with
// one JSON line.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lb {
class PlayHost;
class GameObject;
}  // namespace lb

namespace lookabout {

struct ScriptLine;

class ScriptDriver {
public:
    // Plays through `app`, whose engine holds the services (preferences, URL recorder, sound
    // recorder) that the reading commands report on.
    explicit ScriptDriver(lb::PlayHost& app);

    // Runs one script line. The answer is one line of JSON without a newline; blank lines and
    // '#' comments get none. Faults answer {"error": "..."} and leave the driver running.
    std::optional<std::string> execute(std::string_view line);
    // Set once `exit` ran; later lines are not run by `run`.
    bool exitRequested() const { return m_exit; }

    // Feeds every line of `in` (until `exit` or the end of input), writing each answer as a
    // line to `out` and flushing it, so a program on the other end of a pipe can take turns.
    // Returns the process exit status: 0.
    int run(std::istream& in, std::ostream& out);

    // Frames above this in one `frames` command are refused: a typo must not hang a script.
    static constexpr int kMaxFrames = 1000000;

    // Every command the driver knows, in the order of its table (the README lists the same).
    static std::vector<std::string_view> commandNames();

private:
    using Handler = std::string (ScriptDriver::*)(const ScriptLine&);
    struct Command {
        const char* name;
        Handler handler;
    };
    // A new command is a line here and a handler below (and a row in the README's table).
    static const std::vector<Command>& commands();
    std::string dispatch(const ScriptLine& l);
    std::string frames(const ScriptLine& l);
    std::string deltaTime(const ScriptLine& l);
    std::string scene(const ScriptLine& l);
    std::string tap(const ScriptLine& l);
    std::string tapAt(const ScriptLine& l);
    std::string locate(const ScriptLine& l);
    std::string drag(const ScriptLine& l);
    std::string pinch(const ScriptLine& l);
    std::string photo(const ScriptLine& l);
    std::string type(const ScriptLine& l);
    std::string maker(const ScriptLine& l);
    std::string makerState() const;
    std::string wheel(const ScriptLine& l);
    std::string key(const ScriptLine& l);
    std::string back(const ScriptLine& l);
    std::string state(const ScriptLine& l);
    std::string find(const ScriptLine& l);
    std::string prefs(const ScriptLine& l);
    std::string log(const ScriptLine& l);
    std::string sounds(const ScriptLine& l);
    std::string urls(const ScriptLine& l);
    std::string quitRequested(const ScriptLine& l);
    std::string screenshot(const ScriptLine& l);
    std::string exit(const ScriptLine& l);

    // An object by exact name: an active one when there is one, else the first in tree order.
    lb::GameObject* findAny(std::string_view name) const;

    lb::PlayHost& m_app;
    bool m_exit = false;
};

}  // namespace lookabout
