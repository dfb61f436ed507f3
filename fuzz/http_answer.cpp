// The updater's reading of the server's bytes: the head of the answer (status line,
// headers, interim answers) and the chunked body. The first input byte says where the rest
// is cut into pieces, as the network might deliver it: read in pieces or whole, the answer
// must read the same. The head must be what its lines state (a status only from an exact
// HTTP/1 status line, chunks only when chunked is the last transfer coding, no body after
// a 204 or 304), and a chunked body what a strict reading of the coding gives, or a
// failure where that reading fails.
#include "fuzz/fuzzcheck.h"
#include "updater/httpheaders.h"
#include "updater/httpparse.h"

#include <QList>

#include <optional>

using hovupdate::ChunkDecoder;
using hovupdate::HeadRead;
using hovupdate::HttpHead;

namespace {

struct Reading {
    HeadRead head = HeadRead::Incomplete;
    HttpHead answer;
    ChunkDecoder::State chunks = ChunkDecoder::State::Running;
    QByteArray body;
    QByteArray afterHead; // the bytes after the head
    QByteArray rest;      // what is left unread once the head or the chunks are done
};

// Reads the bytes as HttpGet does, handed over in pieces of the given lengths (cycled).
Reading readInPieces(const QByteArray& bytes, const QList<qsizetype>& lengths) {
    Reading r;
    ChunkDecoder decoder;
    QByteArray in;
    qsizetype at = 0;
    for (qsizetype n = 0; at < bytes.size(); ++n) {
        const qsizetype take = lengths.isEmpty() ? bytes.size() : lengths[n % lengths.size()];
        in += bytes.mid(at, take);
        at += take;
        if (r.head != HeadRead::Complete) {
            r.head = hovupdate::takeHead(in, r.answer);
            if (r.head == HeadRead::TooLong)
                break;
            if (r.head != HeadRead::Complete)
                continue;
            r.afterHead = in + bytes.mid(at);
            if (!r.answer.chunked)
                break;
        }
        r.chunks = decoder.decode(in, r.body);
        if (r.chunks != ChunkDecoder::State::Running)
            break;
    }
    r.rest = in + bytes.mid(at);
    return r;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "HTTP/1.<digit> <three digits>", then the end or a blank and a reason.
int strictStatus(const QByteArray& line) {
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || !isDigit(line[7]) || line[8] != ' ')
        return 0;
    if (!isDigit(line[9]) || !isDigit(line[10]) || !isDigit(line[11]))
        return 0;
    if (line.size() > 12 && line[12] != ' ')
        return 0;
    return (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
}

// Chunked when the last coding of the list is "chunked", in any case.
bool lastCodingChunked(const QByteArray& transferEncoding) {
    const QList<QByteArray> codings = transferEncoding.split(',');
    return codings.back().trimmed().toLower() == "chunked";
}

// The longest size line and trailer line the decoder takes.
constexpr qsizetype kSizeLine = 1024;
constexpr qsizetype kTrailerLine = 64 * 1024;

// The chunked coding read strictly from whole bytes: a size of 1 to 15 hexadecimal digits
// with blanks around it and an extension after ";", CR LF, the data, CR LF; after the
// last chunk, lines up to an empty one. std::nullopt while the bytes end inside it.
std::optional<std::pair<bool, QByteArray>> strictChunks(const QByteArray& in) {
    const std::pair<bool, QByteArray> failed{false, QByteArray()};
    QByteArray body;
    qsizetype at = 0;
    for (;;) {
        const qsizetype eol = in.indexOf("\r\n", at);
        if (eol < 0)
            return in.size() - at > kSizeLine + 1 ? std::optional(failed) : std::nullopt;
        if (eol - at > kSizeLine)
            return failed;
        QByteArray size = in.mid(at, eol - at);
        if (const qsizetype semicolon = size.indexOf(';'); semicolon >= 0)
            size.truncate(semicolon);
        size = size.trimmed();
        if (size.isEmpty() || size.size() > 15)
            return failed;
        for (char c : size)
            if (!isHex(c))
                return failed;
        const qint64 n = size.toLongLong(nullptr, 16);
        at = eol + 2;
        if (n == 0)
            break;
        if (in.size() - at < n + 2)
            return std::nullopt;
        body += in.mid(at, n);
        at += n;
        if (in.mid(at, 2) != "\r\n")
            return failed;
        at += 2;
    }
    for (;;) {
        const qsizetype eol = in.indexOf("\r\n", at);
        if (eol < 0)
            return in.size() - at > kTrailerLine + 1 ? std::optional(failed) : std::nullopt;
        if (eol - at > kTrailerLine)
            return failed;
        if (eol == at)
            return std::pair{true, body};
        at = eol + 2;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);
    // Pieces of 1 to 8 bytes, in a pattern the first byte chooses.
    QList<qsizetype> lengths;
    for (int bit = 0; bit < 8; bit += 2)
        lengths << 1 + ((data[0] >> bit) & 3) * 2 + (bit == 0 ? 0 : 1);

    const Reading whole = readInPieces(bytes, {});
    const Reading pieces = readInPieces(bytes, lengths);
    FUZZ_CHECK(whole.head == pieces.head);
    FUZZ_CHECK(whole.answer.statusLine == pieces.answer.statusLine);
    FUZZ_CHECK(whole.answer.headers == pieces.answer.headers);
    FUZZ_CHECK(whole.chunks == pieces.chunks);
    FUZZ_CHECK(whole.body == pieces.body);
    if (whole.chunks == ChunkDecoder::State::Done)
        FUZZ_CHECK(whole.rest == pieces.rest);
    if (whole.head != HeadRead::Complete)
        return 0;

    const HttpHead& head = whole.answer;
    FUZZ_CHECK(!head.statusLine.contains('\n'));
    FUZZ_CHECK(head.status == strictStatus(head.statusLine));
    FUZZ_CHECK(head.status < 100 || head.status >= 200);
    for (auto it = head.headers.cbegin(); it != head.headers.cend(); ++it) {
        FUZZ_CHECK(!it.key().isEmpty() && it.key() == it.key().toLower().trimmed());
        FUZZ_CHECK(!it.key().contains(':') && !it.key().contains('\n'));
        FUZZ_CHECK(!it.value().contains('\n'));
    }
    if (head.status == 204 || head.status == 304) {
        FUZZ_CHECK(!head.chunked && head.length == 0);
        return 0;
    }
    FUZZ_CHECK(head.chunked == lastCodingChunked(head.header("transfer-encoding")));
    if (head.chunked)
        FUZZ_CHECK(head.length == -1);
    else
        FUZZ_CHECK(head.length == hovupdate::headerNumber(head.header("content-length")));
    if (!head.chunked)
        return 0;

    // What follows the head, read strictly: incomplete, failed, or the same body.
    const auto strict = strictChunks(whole.afterHead);
    if (!strict)
        FUZZ_CHECK(whole.chunks == ChunkDecoder::State::Running);
    else if (!strict->first)
        FUZZ_CHECK(whole.chunks == ChunkDecoder::State::Failed);
    else
        FUZZ_CHECK(whole.chunks == ChunkDecoder::State::Done && whole.body == strict->second);
    return 0;
}
