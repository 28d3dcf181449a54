// The preview file: "ODPreview" with the Format's extension, made in the
// preview job's own folder inside Ondrel's private temporary folder. The
// folder, and the preview with it, goes at the next run or at quit.
#pragma once

#include <string_view>

namespace ondrel {

inline constexpr std::string_view kPreviewName = "ODPreview";

} // namespace ondrel
