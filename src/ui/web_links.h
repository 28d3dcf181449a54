// Which of the build's web addresses lead somewhere. A build may name a
// placeholder host (example.org, .invalid, .test, localhost); links to it
// would open nothing, so the window does not offer them.
#pragma once

#include <QString>

namespace ondrel::ui {

class WebLinks {
  public:
    // True for a web or mail address on a reserved example host, and for one without a host.
    static bool isPlaceholder(const QString& url);
};

} // namespace ondrel::ui
