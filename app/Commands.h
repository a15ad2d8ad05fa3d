#pragma once
// Sub-commands of the skyrend executable ("skyrend save dump FILE", "skyrend catalogue", ...).
// Each app/*.cpp that adds one registers it with SKYREND_COMMAND; main() dispatches on argv[1].
#include <string>
#include <vector>

namespace app {

// args excludes the program name and the command word. Returns the exit code.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct CommandInfo {
    const char* name;
    const char* usage;
    CommandFn run;
};

bool RegisterCommand(const CommandInfo& info);
const std::vector<CommandInfo>& Commands();

} // namespace app

#define SKYREND_COMMAND_CAT2(a, b) a##b
#define SKYREND_COMMAND_CAT(a, b) SKYREND_COMMAND_CAT2(a, b)
#define SKYREND_COMMAND(name, usage, fn)                                                                     \
    static const bool SKYREND_COMMAND_CAT(kRegistered_, __LINE__) = ::app::RegisterCommand({name, usage, fn})
