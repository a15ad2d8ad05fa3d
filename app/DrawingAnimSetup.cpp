// Lets animation clips drive the colours, fills, glows and rect layouts of drawables and interface elements.
#include "app/Setup.h"
#include "engine/ui/AnimBindings.h"

namespace {
void Setup(engine::World&, const app::RunOptions&) {
    engine::ui::RegisterAnimProperties();
}
SKYREND_SETUP(-500, Setup);
} // namespace
