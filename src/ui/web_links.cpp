#include "ui/web_links.h"

#include <QStringList>
#include <QUrl>

namespace ondrel::ui {

bool WebLinks::isPlaceholder(const QString& url)
{
    const QUrl parsed{url};
    QString host = parsed.host().toLower();
    if (parsed.scheme() == QLatin1String("mailto")) host = parsed.path().section('@', 1).toLower();
    if (host.endsWith('.')) host.chop(1);
    if (host.isEmpty()) return true;
    // The names kept for examples and tests, which never reach a real site.
    for (const char* example : {"example.org", "example.com", "example.net"})
        if (host == QLatin1String(example) || host.endsWith(QLatin1Char('.') + QLatin1String(example))) return true;
    const QString topLevel = host.section('.', -1);
    return QStringList{"example", "invalid", "test", "localhost"}.contains(topLevel);
}

} // namespace ondrel::ui
