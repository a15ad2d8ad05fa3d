/*
 * Gathers commands from static initialisers; the function-local vector is built on first use,
 * whatever the initialisation order.
 */
#include "app/Commands.h"

namespace app {

static std::vector<CommandInfo>& Registry() {
    static std::vector<CommandInfo> r;
    return r;
}

bool RegisterCommand(const CommandInfo& info) {
    Registry().push_back(info);
    return true;
}

const std::vector<CommandInfo>& Commands() { return Registry(); }

} // namespace app
