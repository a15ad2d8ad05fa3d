#include <cstdio>
#include <string>
#include <vector>

#include "app/Commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty()) {
        for (const auto& c : app::Commands()) {
            if (args[0] == c.name) return c.run({args.begin() + 1, args.end()});
        }
    }
    std::puts("skyrend");
    return 0;
}
