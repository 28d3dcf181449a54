/*
 * Converts file names between raw bytes and QString. fileNameText walks the bytes, decoding each
 * valid UTF-8 sequence and escaping a byte that starts none; fileNameBytes walks the UTF-16 units
 * the other way, turning escapes back into bytes. Arguments and dropped files both come in through
 * fileNameText. The two directions must agree on which bytes get escaped, so a change to the
 * validity rules or to the escape range affects both.
 */
#include "ui/file_names.h"

#include <QByteArray>
#include <QMimeData>
#include <QUrl>
#include <optional>

namespace ondrel::ui {
namespace {

constexpr char16_t kEscapedByteBase = 0xDC00;
constexpr auto kUriListType = "text/uri-list";

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
std::size_t validSequenceLength(std::string_view bytes, std::size_t at)
{
    // Requires at to be inside bytes; the caller's loop condition sees to that.
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    char32_t minimum = 0;
    char32_t codePoint = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is invalid, and this also keeps the loop from
    // reading past the end.
    if (at + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if (!isContinuation(next)) return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 3 and ends as 0xE9.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // Refuses overlong forms, such as C0 AF, which yields 0x2F, below the two-byte minimum of
    // 0x80. Encoded surrogates are refused as well, so that their bytes are escaped one by one and
    // cannot be mistaken for escapes made here.
    if (codePoint < minimum || surrogate || codePoint > 0x10FFFF) return 0;
    return length;
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    // The lead byte carries the length and the top bits, each later byte six more: 0xE9 becomes C3
    // A9.
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// "file:///path" or "file://localhost/path", percent-decoded to the name's bytes.
std::optional<std::string> localFileOfUri(QByteArray uri)
{
    constexpr std::string_view scheme = "file://";
    if (!uri.toLower().startsWith(QByteArray{scheme.data(), static_cast<qsizetype>(scheme.size())})) return {};
    uri.remove(0, static_cast<qsizetype>(scheme.size()));
    const qsizetype pathStart = uri.indexOf('/');
    if (pathStart < 0) return {};
    const QByteArray host = uri.left(pathStart).toLower();
    if (!host.isEmpty() && host != "localhost") return {};
    return QByteArray::fromPercentEncoding(uri.mid(pathStart)).toStdString();
}

} // namespace

QString fileNameText(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = validSequenceLength(bytes, at);
        if (length == 0) {
            // The byte 0xFF becomes U+DCFF. Only bytes from 0x80 up get here, since a lower one is
            // always a valid sequence of length 1. Moving on by a single byte gives the next one
            // its own chance to start a sequence.
            text += QChar{static_cast<char16_t>(kEscapedByteBase | static_cast<unsigned char>(bytes[at]))};
            ++at;
            continue;
        }
        text += QString::fromUtf8(bytes.data() + at, static_cast<qsizetype>(length));
        at += length;
    }
    return text;
}

std::string fileNameBytes(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A low surrogate in this range is an escape only when it stands alone. In a proper pair,
        // such as D83D DC80, the high half comes first and the branch below consumes both, so the
        // low half never reaches this test.
        if (unit >= kEscapedByteBase + 0x80 && unit <= kEscapedByteBase + 0xFF) {
            bytes += static_cast<char>(unit & 0xFF);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            appendUtf8(bytes, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            // Any other lone surrogate has no byte behind it and no UTF-8 form, so it is written
            // as U+FFFD.
            appendUtf8(bytes, QChar::ReplacementCharacter);
        } else {
            appendUtf8(bytes, unit);
        }
    }
    return bytes;
}

std::vector<std::string> fileNameBytes(const QStringList& names)
{
    std::vector<std::string> bytes;
    bytes.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names)
        bytes.push_back(fileNameBytes(name));
    return bytes;
}

QStringList fileNameArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << fileNameText(argv[i]);
    return arguments;
}

QStringList droppedFileNames(const QMimeData& mime)
{
    QStringList names;
    // Without a raw URI list only the decoded URLs are left to read.
    if (!mime.hasFormat(kUriListType)) {
        for (const QUrl& url : mime.urls())
            if (url.isLocalFile()) names << url.toLocalFile();
        return names;
    }
    for (QByteArray line : mime.data(kUriListType).split('\n')) {
        // Lines in a URI list end in CR LF; splitting at LF leaves the CR, which trimming removes.
        // Lines that start with # are comments.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        if (const auto name = localFileOfUri(line)) names << fileNameText(*name);
    }
    return names;
}

} // namespace ondrel::ui
