// Fills the product's command templates: "%@" takes a text, "%d", "%i" and
// "%lu" a number, "%%" is one percent sign. Values go in unchanged; quoting is
// done on them before they are handed over.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ondrel {

using TemplateValue = std::variant<std::string, long long>;

std::string fillTemplate(std::string_view tmpl, const std::vector<TemplateValue>& values);

// The plain shell rule: every ' becomes '\'' so that the value can sit between
// single quotes and reach the program unchanged.
std::string shellQuoted(std::string_view path);

} // namespace ondrel
