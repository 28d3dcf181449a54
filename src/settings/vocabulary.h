// The item titles of the advanced pop-ups and the forms a title of each field
// may take. Titles end up spliced into engine commands, so anything outside a
// field's form is refused where it enters.
#pragma once

#include "settings/conversion_settings.h"

#include <span>
#include <string>
#include <string_view>

namespace ondrel {

std::span<const std::string_view> popUpItems(Field field);

// Position of a title in its pop-up, or -1.
int popUpPosition(Field field, std::string_view title);

// True for the pop-up's own titles and for titles of the same shape that a
// document may carry ("96 Kbps", "22050 Hz", "12.5 fps", "3 (Surround)").
bool isWellFormedTitle(Field field, std::string_view title);

} // namespace ondrel
