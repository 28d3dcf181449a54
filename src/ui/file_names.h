// File names between the desktop and the core. On Linux a name is bytes and need
// not be UTF-8; QString holds text, and decoding a stray byte to U+FFFD loses the
// file. Each byte that is not part of valid UTF-8 is kept as a lone low surrogate
// (U+DC80 to U+DCFF, a code unit no UTF-8 text decodes to), so a name read from
// the command line or a drop comes back to the core byte for byte.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

class QMimeData;

namespace ondrel::ui {

QString fileNameText(std::string_view bytes);
std::string fileNameBytes(const QString& text);
std::vector<std::string> fileNameBytes(const QStringList& names);

// The program's arguments after Qt has taken its own, each a file name as above.
QStringList fileNameArguments(int argc, char** argv);

// The local files a drag from the file manager carries, read from its URI list
// rather than through QUrl, which decodes the names as UTF-8.
QStringList droppedFileNames(const QMimeData& mime);

} // namespace ondrel::ui
