/*
 * Logs an exception that escapes a routine and swallows it, so the routine still ends and a
 * waiting parent resumes.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error("routine ended by exception: ", e.what());
    } catch (...) {
        log::Error("routine ended by an unknown exception");
    }
}

} // namespace engine
