#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QtGlobal>

namespace hovupdate {

// What the updater's HTTP client reads from the server's bytes, without the connection:
// the head of the answer and the chunked transfer coding. Both take what they read off the
// front of a buffer the caller keeps filling, so an answer read in pieces of any size
// reads as the same answer read whole.

// The head of an answer as the server sent it.
struct HttpHead {
    // The first line as sent, without its line end.
    QByteArray statusLine;
    // The status code; 0 when the first line is no HTTP/1 status line.
    int status = 0;
    // Names lower-cased, values trimmed; a repeated header's values joined with ", ".
    QMap<QByteArray, QByteArray> headers;
    // The body comes in chunks (the last transfer coding named is "chunked").
    bool chunked = false;
    // The body's length from the head, or -1 when it is chunked or ends with the connection.
    qint64 length = -1;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

enum class HeadRead {
    Incomplete, // the head's end has not come yet
    Complete,   // head holds the answer's head, taken off the buffer
    TooLong,    // more than a head can be, and still no end
};

// Takes the first final answer's head off the front of in: interim answers (1xx) before
// it are taken off and passed over. A head ends with an empty line (CR LF or a bare LF).
HeadRead takeHead(QByteArray& in, HttpHead& head);

// The chunked transfer coding: each chunk's size in hexadecimal digits (extensions after a
// ";" ignored), CR LF, its bytes, CR LF; a chunk of size 0 and trailer lines up to an
// empty line end the body.
class ChunkDecoder {
public:
    enum class State { Running, Done, Failed };

    // Moves the body's bytes from the front of in to the end of body; what is left in in
    // is a line not yet complete, or what came after the body's end.
    State decode(QByteArray& in, QByteArray& body);
    State state() const { return state_; }
    QString errorString() const { return error_; }

private:
    State fail(const QString& why);

    enum class Part { Size, Data, DataEnd, Trailer };
    Part part_ = Part::Size;
    qint64 left_ = 0; // bytes of the current chunk still to come
    State state_ = State::Running;
    QString error_;
};

} // namespace hovupdate
