// Random play from a fixed seed: taps (half of them aimed at a live button so that the monkey
// gets past the first screen), drags, back presses and idle frames.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace lb {
class HeadlessApp;
}

namespace lb::test {

class Monkey {
public:
    Monkey(lb::HeadlessApp& app, uint32_t seed);

    // One random action and the frames it takes.
    void act();
    // What the last action was, for a failure message.
    const std::string& lastAction() const { return m_last; }

private:
    float coord(float size);
    bool tapButton();

    lb::HeadlessApp& m_app;
    std::mt19937 m_random;
    std::string m_last;
};

}  // namespace lb::test
