// Command line entry point: parses options, picks a backend and runs the loop.
#include <cstdio>

int main() {
    std::puts("lookabout");
    return 0;
}
