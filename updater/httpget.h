#pragma once

#include "updater/httpparse.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

namespace hovupdate {

// One GET over HTTP/1.1 on a connection of its own (TCP, or TLS checked against the system's
// certificate authorities), spoken here rather than through Qt's client so that the answer's
// status line is known as the server sent it, version included. The request asks for the
// bytes from an offset on ("Range: bytes=N-"), unencoded ("Accept-Encoding: identity"), and
// closes the connection afterwards; a user name in the call is sent as Basic authorization.
// Redirects are not followed: a 3xx is an answer like any other. The body is delimited by
// Content-Length, by chunked transfer coding, or by the end of the connection.
//
// Nothing blocks: answered() when the head is in, readyRead() when body bytes wait,
// finished() once when no more will come (ended() says how). A connection silent for
// longer than the stall time-out is given up.
class HttpGet : public QObject {
    Q_OBJECT
public:
    enum class Ended {
        Running,
        Complete,     // the whole body arrived
        NoConnection, // refused, unknown host, closed or silent before any answer
        Failed,       // anything else: errorString() says what
    };

    explicit HttpGet(QObject* parent = nullptr);
    ~HttpGet() override;

    void start(const QUrl& url, qint64 offset, const QString& userName, const QString& password,
               int stallTimeoutMs);
    // Closes the connection; no signal follows.
    void abort();

    bool isAnswered() const { return answered_; }
    int status() const { return head_.status; }
    // The answer's first line as sent, without its line end; status() is 0 when it is no
    // HTTP/1 status line.
    const QByteArray& statusLine() const { return head_.statusLine; }
    // A header's value (name in any case), repeated headers joined with ", ".
    QByteArray header(const QByteArray& name) const { return head_.header(name); }
    // The body's length from the head, or -1 when it ends with the connection or is chunked.
    qint64 announcedLength() const { return head_.length; }

    // Body bytes that can be read now.
    qint64 bytesAvailable() const;
    QByteArray read(qint64 max);

    Ended ended() const { return ended_; }
    bool stalled() const { return stalled_; }
    QString errorString() const { return error_; }

signals:
    void answered();
    void readyRead();
    void finished();

private:
    void received();
    void socketEnded(bool orderly);
    // Reads the head from in_; false while it is incomplete.
    bool parseHead();
    void takeBody(QByteArray data);
    // Body bytes waiting in the socket, up to the announced length. They stay there until
    // read, so the socket's bounded buffer holds the server back when the reader is slower.
    qint64 inSocket() const;
    void decodeChunks();
    void finish(Ended how, const QString& why = QString());

    QTcpSocket* socket_ = nullptr;
    QTimer stall_;
    QByteArray request_;
    QByteArray in_;   // bytes of the head, or of chunk framing, not read yet
    QByteArray body_; // body bytes taken from the socket, waiting for read()
    HttpHead head_;
    bool answered_ = false;
    qint64 bodyIn_ = 0;      // body bytes taken from the socket
    ChunkDecoder chunks_;
    bool stalled_ = false;
    Ended ended_ = Ended::Running;
    QString error_;
};

} // namespace hovupdate
