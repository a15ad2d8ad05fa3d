#pragma once
// Registers the named operations of play (delayed calls, messages, animation events) once.
namespace combat {
void EnsureCombatOps();
}
