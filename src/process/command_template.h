// Fills the product's command templates: "%@" takes a text, "%d", "%i" and
// "%lu" a number, "%%" is one percent sign. Values go in unchanged; quoting is
// done on them before they are handed over.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ondrel {

using TemplateValue = std::variant<std::string, long long>;

// Thrown when a template is filled with fewer or more values than it has
// slots: the builder that filled it is wrong, whatever the user chose, and a
// command with a shifted or missing value must never run.
class TemplateSlotMismatch : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

std::size_t templateSlotCount(std::string_view tmpl);

// Throws TemplateSlotMismatch unless `values` has exactly one value per slot.
std::string fillTemplate(std::string_view tmpl, const std::vector<TemplateValue>& values);

// What goes between single quotes for the shell to hand the text on
// unchanged: every ' becomes '\''. For a template's '%@' slots, which carry
// their quotes in the template itself.
std::string singleQuotedBody(std::string_view text);

// The text as one whole shell word, quotes included.
std::string shellWord(std::string_view text);

// Whether a name is UTF-8 throughout: the media probe opens nothing else by
// name, so such a file reaches it as its standard input.
bool isValidUtf8(std::string_view text);

} // namespace ondrel
