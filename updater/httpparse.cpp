#include "updater/httpparse.h"

#include "updater/httpheaders.h"

#include <QList>

namespace hovupdate {

namespace {

// A head longer than this is not an answer of an update server.
constexpr qsizetype kMaxHead = 64 * 1024;
// A chunk's size line longer than this is no size line.
constexpr qsizetype kMaxSizeLine = 1024;

// "HTTP/1.x ddd ...": the code, or 0.
int statusOf(const QByteArray& line) {
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || line[8] != ' ')
        return 0;
    const char d = line[7];
    if (d < '0' || d > '9')
        return 0;
    for (int i = 9; i < 12; ++i)
        if (line[i] < '0' || line[i] > '9')
            return 0;
    if (line.size() > 12 && line[12] != ' ')
        return 0;
    return line.mid(9, 3).toInt();
}

// Chunked only when chunked is the last coding applied: a body whose last coding is any
// other ends with the connection.
bool chunkedLast(const QByteArray& transferEncoding) {
    if (transferEncoding.isEmpty())
        return false;
    const qsizetype comma = transferEncoding.lastIndexOf(',');
    return transferEncoding.mid(comma + 1).trimmed().compare("chunked", Qt::CaseInsensitive) == 0;
}

// A chunk's size: 1 to 15 hexadecimal digits (no sign, no "0x"), or -1.
qint64 chunkSize(const QByteArray& digits) {
    if (digits.isEmpty() || digits.size() > 15)
        return -1;
    qint64 n = 0;
    for (const char c : digits) {
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0)
            return -1;
        n = n * 16 + d;
    }
    return n;
}

} // namespace

HeadRead takeHead(QByteArray& in, HttpHead& head) {
    for (;;) {
        qsizetype end = in.indexOf("\r\n\r\n");
        qsizetype skip = 4;
        const qsizetype bare = in.indexOf("\n\n");
        if (bare >= 0 && (end < 0 || bare < end)) {
            end = bare;
            skip = 2;
        }
        // Too long, whether its end has come or not (its first bytes may be the last in).
        if (end > kMaxHead || (end < 0 && in.size() > kMaxHead + 3))
            return HeadRead::TooLong;
        if (end < 0)
            return HeadRead::Incomplete;
        const QList<QByteArray> lines = in.left(end).split('\n');
        in.remove(0, end + skip);
        HttpHead read;
        read.statusLine = lines.front();
        if (read.statusLine.endsWith('\r'))
            read.statusLine.chop(1);
        // A first line that is no HTTP/1 status line is an answer with status 0, quoted as
        // it came.
        read.status = statusOf(read.statusLine);
        // An interim answer (100 Continue) is followed by the real one.
        if (read.status >= 100 && read.status < 200)
            continue;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            const QByteArray name = lines[i].left(qMax<qsizetype>(colon, 0)).trimmed().toLower();
            if (name.isEmpty())
                continue;
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            read.headers[name] =
                read.headers.contains(name) ? read.headers[name] + ", " + value : value;
        }
        // 204 and 304 have no body, whatever their head says.
        const bool noBody = read.status == 204 || read.status == 304;
        read.chunked = !noBody && chunkedLast(read.header("transfer-encoding"));
        read.length = noBody ? 0 : read.chunked ? -1 : headerNumber(read.header("content-length"));
        head = std::move(read);
        return HeadRead::Complete;
    }
}

ChunkDecoder::State ChunkDecoder::fail(const QString& why) {
    state_ = State::Failed;
    error_ = why;
    return state_;
}

ChunkDecoder::State ChunkDecoder::decode(QByteArray& in, QByteArray& body) {
    while (state_ == State::Running) {
        switch (part_) {
        case Part::Size: {
            const qsizetype eol = in.indexOf("\r\n");
            // Too long, whether its end has come or not (the CR may be the last byte in).
            if (eol < 0) {
                if (in.size() > kMaxSizeLine + 1)
                    return fail(QStringLiteral("A chunk of the answer has no usable size"));
                return state_;
            }
            QByteArray size = in.left(eol);
            in.remove(0, eol + 2);
            const qsizetype semicolon = size.indexOf(';');
            if (semicolon >= 0)
                size.truncate(semicolon);
            const qint64 n = eol <= kMaxSizeLine ? chunkSize(size.trimmed()) : -1;
            if (n < 0)
                return fail(QStringLiteral("A chunk of the answer has no usable size"));
            left_ = n;
            part_ = n == 0 ? Part::Trailer : Part::Data;
            break;
        }
        case Part::Data: {
            if (in.isEmpty())
                return state_;
            const qint64 take = qMin<qint64>(left_, in.size());
            body += in.first(take);
            in.remove(0, take);
            left_ -= take;
            if (left_ == 0)
                part_ = Part::DataEnd;
            break;
        }
        case Part::DataEnd:
            if (in.size() < 2)
                return state_;
            if (!in.startsWith("\r\n"))
                return fail(QStringLiteral("A chunk of the answer does not end where its size says"));
            in.remove(0, 2);
            part_ = Part::Size;
            break;
        case Part::Trailer: {
            // Trailer fields are skipped up to the empty line that ends the body.
            const qsizetype eol = in.indexOf("\r\n");
            if (eol > kMaxHead || (eol < 0 && in.size() > kMaxHead + 1))
                return fail(QStringLiteral("A line after the answer's last chunk is too long"));
            if (eol < 0)
                return state_;
            in.remove(0, eol + 2);
            if (eol == 0)
                state_ = State::Done;
            break;
        }
        }
    }
    return state_;
}

} // namespace hovupdate
