#include "updater/httpget.h"


#include <QSslSocket>
#include <QTcpSocket>

namespace hovupdate {

namespace {

// Unread bytes the socket takes before it stops reading from the server.
constexpr qint64 kReadBuffer = 4 * 1024 * 1024;

bool failsToConnect(QAbstractSocket::SocketError e) {
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::TemporaryError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return true;
    default:
        return false;
    }
}

} // namespace

HttpGet::HttpGet(QObject* parent) : QObject(parent) {
    stall_.setSingleShot(true);
    connect(&stall_, &QTimer::timeout, this, [this] {
        stalled_ = true;
        finish(answered_ ? Ended::Failed : Ended::NoConnection,
               QStringLiteral("The server sent nothing for too long"));
    });
}

HttpGet::~HttpGet() {
    abort();
}

void HttpGet::start(const QUrl& url, qint64 offset, const QString& userName,
                    const QString& password, int stallTimeoutMs) {
    const QString scheme = url.scheme().toLower();
    const bool tls = scheme == QLatin1String("https");
    stall_.setInterval(stallTimeoutMs);
    if (!tls && scheme != QLatin1String("http")) {
        // Reported from the event loop, as every other ending.
        QTimer::singleShot(0, this, [this, scheme] {
            finish(Ended::Failed, QStringLiteral("Protocol \"%1\" is unknown").arg(scheme));
        });
        return;
    }
    const quint16 port = quint16(url.port(tls ? 443 : 80));
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() > 0 && port != (tls ? 443 : 80))
        host += ':' + QByteArray::number(port);
    request_ = "GET " + target + " HTTP/1.1\r\nHost: " + host +
               "\r\nRange: bytes=" + QByteArray::number(offset) +
               "-\r\nAccept-Encoding: identity\r\nConnection: close\r\nUser-Agent: Hovupdate\r\n";
    if (!userName.isEmpty())
        request_ += "Authorization: Basic " + (userName + QLatin1Char(':') + password).toUtf8().toBase64() + "\r\n";
    request_ += "\r\n";

    if (tls) {
        auto* ssl = new QSslSocket(this);
        socket_ = ssl;
        // The request goes out once the server's certificate has been accepted.
        connect(ssl, &QSslSocket::encrypted, this, [this] { socket_->write(request_); });
    } else {
        socket_ = new QTcpSocket(this);
        connect(socket_, &QTcpSocket::connected, this, [this] { socket_->write(request_); });
    }
    socket_->setReadBufferSize(kReadBuffer);
    connect(socket_, &QTcpSocket::readyRead, this, &HttpGet::received);
    connect(socket_, &QTcpSocket::disconnected, this, [this] { socketEnded(true); });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (ended_ != Ended::Running)
            return;
        received();
        if (e == QAbstractSocket::RemoteHostClosedError && ended_ == Ended::Running) {
            socketEnded(false);
            return;
        }
        if (ended_ == Ended::Running)
            finish(!answered_ && failsToConnect(e) ? Ended::NoConnection : Ended::Failed,
                   socket_->errorString());
    });
    stall_.start();
    if (tls)
        static_cast<QSslSocket*>(socket_)->connectToHostEncrypted(url.host(), port);
    else
        socket_->connectToHost(url.host(), port);
}

void HttpGet::abort() {
    stall_.stop();
    if (ended_ == Ended::Running)
        ended_ = Ended::Failed;
    if (!socket_)
        return;
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

qint64 HttpGet::inSocket() const {
    if (!socket_ || !answered_ || head_.chunked)
        return 0;
    const qint64 waiting = socket_->bytesAvailable();
    return head_.length < 0 ? waiting : qMin(waiting, head_.length - bodyIn_);
}

qint64 HttpGet::bytesAvailable() const {
    return body_.size() + inSocket();
}

QByteArray HttpGet::read(qint64 max) {
    QByteArray out;
    if (!body_.isEmpty()) {
        if (max >= body_.size()) {
            out = std::exchange(body_, QByteArray());
        } else {
            out = body_.first(max);
            body_.remove(0, max);
            return out;
        }
    }
    const qint64 more = qMin(max - out.size(), inSocket());
    if (more > 0) {
        QByteArray taken = socket_->read(more);
        bodyIn_ += taken.size();
        if (out.isEmpty())
            out = std::move(taken);
        else
            out += taken;
        // A reader that keeps reading is progress, though the server is held back meanwhile.
        stall_.start();
    }
    return out;
}

void HttpGet::received() {
    if (!socket_ || ended_ != Ended::Running)
        return;
    stall_.start();
    if (answered_ && !head_.chunked) {
        // The body stays in the socket until it is read.
        if (head_.length >= 0 && bodyIn_ + socket_->bytesAvailable() >= head_.length) {
            finish(Ended::Complete);
            return;
        }
        if (socket_->bytesAvailable() > 0)
            emit readyRead();
        return;
    }
    QByteArray data = socket_->readAll();
    if (data.isEmpty())
        return;
    if (!answered_) {
        in_ += data;
        if (!parseHead())
            return;
        data = std::exchange(in_, QByteArray());
        emit answered();
        if (ended_ != Ended::Running || !socket_)
            return;
    }
    takeBody(std::move(data));
}

void HttpGet::takeBody(QByteArray data) {
    const qint64 before = body_.size();
    if (head_.chunked) {
        in_ += data;
        decodeChunks();
    } else if (!data.isEmpty()) {
        if (head_.length >= 0 && bodyIn_ + data.size() > head_.length)
            data.truncate(head_.length - bodyIn_);
        bodyIn_ += data.size();
        if (body_.isEmpty())
            body_ = std::move(data);
        else
            body_ += data;
    }
    if (ended_ != Ended::Running)
        return;
    const bool complete = head_.chunked ? chunks_.state() == ChunkDecoder::State::Done
                                        : head_.length >= 0 && bodyIn_ == head_.length;
    if (complete) {
        finish(Ended::Complete);
        return;
    }
    if (body_.size() > before)
        emit readyRead();
}

bool HttpGet::parseHead() {
    switch (takeHead(in_, head_)) {
    case HeadRead::Incomplete:
        return false;
    case HeadRead::TooLong:
        finish(Ended::Failed, QStringLiteral("The server's answer has no end of its head"));
        return false;
    case HeadRead::Complete:
        break;
    }
    answered_ = true;
    if (head_.length == 0 && !head_.chunked)
        QTimer::singleShot(0, this, [this] {
            if (ended_ == Ended::Running && socket_)
                finish(Ended::Complete);
        });
    return true;
}

void HttpGet::decodeChunks() {
    const qsizetype before = body_.size();
    const ChunkDecoder::State state = chunks_.decode(in_, body_);
    bodyIn_ += body_.size() - before;
    if (state == ChunkDecoder::State::Failed)
        finish(Ended::Failed, chunks_.errorString());
}

void HttpGet::socketEnded(bool orderly) {
    if (ended_ != Ended::Running || !socket_)
        return;
    received();
    if (ended_ != Ended::Running)
        return;
    // Without a length or chunks, the end of the connection is the end of the body.
    if (answered_ && !head_.chunked && head_.length < 0)
        finish(Ended::Complete);
    else if (!answered_)
        finish(Ended::NoConnection, QStringLiteral("The server closed the connection without an answer"));
    else
        finish(Ended::Failed, orderly ? QStringLiteral("The server closed the connection before the whole answer")
                                      : socket_->errorString());
}

void HttpGet::finish(Ended how, const QString& why) {
    if (ended_ != Ended::Running)
        return;
    ended_ = how;
    error_ = why;
    stall_.stop();
    // What the socket still holds of the body stays readable after it is closed.
    if (const qint64 left = inSocket(); left > 0) {
        body_ += socket_->read(left);
        bodyIn_ += left;
    }
    if (socket_) {
        QTcpSocket* socket = socket_;
        socket_ = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    if (!body_.isEmpty())
        emit readyRead();
    emit finished();
}

} // namespace hovupdate
