#pragma once
// What the options dialog's Save writes: three keys side by side under
// \software\Pelmarsh\, each opened, given its text and closed again.
#include "platform/win32/registry.h"

#include <cstdint>

namespace korv {

// Check values are 0 (clear) or 1 (ticked). The calls go on whatever they
// answer; where a key could not be opened, its RegSetValue gets the handle 0
// (and fails) and nothing is closed.
void saveOptions(Registry& registry, std::int16_t check1, std::int16_t check2);

} // namespace korv
