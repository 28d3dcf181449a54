// The preview file: "ODPreview" with the Format's extension, made in Ondrel's
// private temporary folder and removed before the next run and at quit.
#pragma once

#include <string>
#include <string_view>

namespace ondrel {

inline constexpr std::string_view kPreviewName = "ODPreview";

// A file counts as a preview when its name less its extension is "ODPreview".
bool isPreviewFile(std::string_view path);

// Walks the folder and everything below it. With remove set, deletes every
// preview file found and returns false; otherwise returns whether one exists.
// Folders and what links point to are never touched.
bool deletePreviewFile(const std::string& tempFolder, bool remove);

// The same in Ondrel's private temporary folder; false when there is none.
bool deletePreviewFile(bool remove);

} // namespace ondrel
