/*
 * Runs a loopback TCP server on a background thread that answers HTTP requests carrying IPP. The
 * constructor binds a free port and starts serve(), which polls a wake pipe, the listener and
 * every open connection. Bytes received pile up in each Connection's buffer, and answer() takes
 * complete requests off its front, sending "100 Continue" when asked and replying to each POST
 * with the IPP body built by ippAnswer(). ippAnswer() describes the one printer, refuses jobs
 * while m_accepts is false, and stores each printed document under m_mutex so documents() can read
 * it from the test's thread. The destructor writes a byte to the wake pipe so that serve() leaves
 * its loop before the thread is joined.
 */
#include "support/FakePrintServer.h"

#include <QMutexLocker>
#include <QtEndian>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// IPP tags and codes (RFC 8010, 8011).
enum : quint8 {
    OperationGroup = 0x01,
    JobGroup = 0x02,
    EndOfAttributes = 0x03,
    PrinterGroup = 0x04,
    Integer = 0x21,
    Boolean = 0x22,
    Enum = 0x23,
    Text = 0x41,
    Name = 0x42,
    Keyword = 0x44,
    Uri = 0x45,
    Charset = 0x47,
    Language = 0x48,
    MimeType = 0x49,
};
// Operation ids and status codes share one enum because both are 16-bit big-endian fields of the
// IPP header.
enum : quint16 {
    PrintJob = 0x0002,
    CreateJob = 0x0005,
    SendDocument = 0x0006,
    GetPrinterAttributes = 0x000B,
    CupsGetDefault = 0x4001,
    CupsGetPrinters = 0x4002,
    Ok = 0x0000,
    OperationNotSupported = 0x0501,
    NotAcceptingJobs = 0x0506,
};

// Big-endian, as IPP wants on the wire: u16(0x0506) gives the bytes 0x05 0x06.
QByteArray u16(quint16 v) {
    QByteArray out(2, '\0');
    qToBigEndian(v, out.data());
    return out;
}

QByteArray u32(quint32 v) {
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

// Encodes one attribute as a tag byte, a 2-byte name length, the name, a 2-byte value length and
// the value. For example, attribute(Integer, "job-id", u32(1)) is 1 + 2 + 6 + 2 + 4 = 15 bytes.
QByteArray attribute(quint8 tag, const QByteArray& name, const QByteArray& value) {
    return char(tag) + u16(quint16(name.size())) + name + u16(quint16(value.size())) + value;
}

// The document data after the attributes of a request; empty if the request is cut short.
QByteArray documentOf(const QByteArray& request) {
    // Skips the 8-byte IPP header: version (2), operation (2) and request id (4), the same layout
    // that ippAnswer reads.
    qsizetype at = 8;
    while (at < request.size()) {
        const quint8 tag = quint8(request[at]);
        if (tag == EndOfAttributes)
            return request.mid(at + 1);
        // Tags below 0x10 are delimiters: a group start is one byte with no name or value, so only
        // the tag is stepped over.
        if (tag < 0x10) { // a group begins
            ++at;
            continue;
        }
        // Steps over the name (its length sits just after the tag), then the value (its length
        // sits just after the name). When a length field would lie past the end, the loop stops
        // and nothing is returned.
        if (at + 3 > request.size())
            break;
        at += 3 + qFromBigEndian<quint16>(request.constData() + at + 1);
        if (at + 2 > request.size())
            break;
        at += 2 + qFromBigEndian<quint16>(request.constData() + at);
    }
    return {};
}

// send() may take only part of the buffer, so it is called until all is sent. MSG_NOSIGNAL makes a
// peer that has gone away give an error instead of a SIGPIPE that would end the test process.
bool sendAll(int socket, const QByteArray& data) {
    for (qsizetype sent = 0; sent < data.size();) {
        const ssize_t n =
            ::send(socket, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

} // namespace

// in holds bytes received but not yet answered, and may hold more than one request when the client
// sends them back to back.
struct FakePrintServer::Connection {
    int socket;
    QByteArray in;
    bool continued = false; // "100 Continue" sent for the request at the front
};

FakePrintServer::FakePrintServer() {
    // The port is left at zero, so the kernel picks a free one, and getsockname reads it back. Any
    // failure returns before m_port is set and before the thread starts, so address() is empty and
    // the destructor has nothing to join.
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe(m_wake) != 0)
        return;
    m_port = ntohs(address.sin_port);
    // The thread starts only after m_port is known, because ippAnswer builds printer URIs from
    // address().
    m_thread = std::thread([this] { serve(); });
}

FakePrintServer::~FakePrintServer() {
    // The byte's value does not matter: any readable data on the wake pipe makes serve() break out
    // of its loop.
    if (m_thread.joinable()) {
        const char stop = 0;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &stop, 1);
        m_thread.join();
    }
    for (int fd : {m_listener, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

QString FakePrintServer::address() const {
    // Empty exactly when the constructor failed before learning the port.
    return m_port ? QStringLiteral("127.0.0.1:%1").arg(m_port) : QString();
}

QList<QByteArray> FakePrintServer::documents() const {
    // m_documents is appended on the server thread, so it is read under the lock and returned as a
    // copy.
    QMutexLocker lock(&m_mutex);
    return m_documents;
}

void FakePrintServer::serve() {
    // Only the server thread touches connections, so they need no lock.
    std::vector<Connection> connections;
    for (;;) {
        // Rebuilt on each pass so that entry i (from 2 up) matches connections[i - 2]. The wake
        // pipe comes first so that a stop request is seen before any other work.
        std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const Connection& c : connections)
            watched.push_back({c.socket, POLLIN, 0});
        // A failed poll (for example, one interrupted by a signal) is simply retried; a timeout of
        // -1 waits without limit.
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;
        if (watched[0].revents)
            break;
        // A new connection goes to the end of the list after watched was built, so it is first
        // polled on the next pass and the i - 2 mapping still holds.
        if (watched[1].revents & POLLIN)
            if (const int socket = ::accept(m_listener, nullptr, nullptr); socket >= 0)
                connections.push_back({socket, {}});
        for (std::size_t i = 2; i < watched.size(); ++i) {
            if (!watched[i].revents)
                continue;
            Connection& c = connections[i - 2];
            char buffer[65536];
            // n == 0 means the peer closed; n < 0 is an error. Both close the connection.
            const ssize_t n = ::recv(c.socket, buffer, sizeof buffer, 0);
            bool open = n > 0;
            if (open) {
                c.in.append(buffer, n);
                // Answers every complete request now in the buffer. answer() returns false both
                // when a request is incomplete and when it has closed the socket; the -1 socket
                // tells the two apart.
                while (open && answer(c))
                    open = c.socket >= 0;
            }
            // When answer() already closed the socket, it is -1 here, so it is not closed twice.
            if (!open && c.socket >= 0) {
                ::close(c.socket);
                c.socket = -1;
            }
        }
        // Closed connections are dropped only after the pass, so the indices stay valid while it
        // runs.
        std::erase_if(connections, [](const Connection& c) { return c.socket < 0; });
    }
    for (const Connection& c : connections)
        ::close(c.socket);
}

bool FakePrintServer::answer(Connection& c) {
    // Until the blank line after the headers has arrived, nothing is parsed; false means wait for
    // more bytes.
    const qsizetype headerEnd = c.in.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    // Splitting on '\n' leaves a '\r' on each line, which trimmed() removes. Names and values are
    // lowercased, so "Chunked" matches as well.
    const QList<QByteArray> lines = c.in.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    qsizetype contentLength = 0;
    bool chunked = false, expectsContinue = false;
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray field = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed().toLower();
        if (field == "content-length")
            contentLength = value.toLongLong();
        else if (field == "transfer-encoding")
            chunked = value == "chunked";
        else if (field == "expect")
            expectsContinue = value == "100-continue";
    }
    // The client waits a while for leave to send the body.
    if (expectsContinue && !c.continued) {
        // Set before the body arrives, so repeated calls while the body is still coming do not
        // send a second "100 Continue". It is cleared once the request is consumed, so the next
        // request can get its own.
        c.continued = true;
        if (!sendAll(c.socket, "HTTP/1.1 100 Continue\r\n\r\n")) {
            ::close(c.socket);
            c.socket = -1;
            return false;
        }
    }

    // The body: by its length, or in chunks up to the empty one.
    QByteArray body;
    qsizetype at = headerEnd + 4;
    if (chunked) {
        for (;;) {
            // Each chunk is a hexadecimal size line, the data and a CRLF. For
            // "5\r\nhello\r\n0\r\n\r\n", the first pass reads size 5 and takes "hello"; the second
            // reads size 0, needs the final CRLF, and stops.
            const qsizetype lineEnd = c.in.indexOf("\r\n", at);
            if (lineEnd < 0)
                return false;
            const qsizetype size = c.in.mid(at, lineEnd - at).trimmed().toLongLong(nullptr, 16);
            // An incomplete chunk returns without consuming anything; the whole request is parsed
            // again from the start when more data arrives.
            if (c.in.size() < lineEnd + 2 + size + 2)
                return false;
            body += c.in.mid(lineEnd + 2, size);
            at = lineEnd + 2 + size + 2;
            if (size == 0)
                break;
        }
    } else {
        // Waits until the whole body is there. A missing or unreadable Content-Length counts as 0.
        if (c.in.size() < at + contentLength)
            return false;
        body = c.in.mid(at, contentLength);
        at += contentLength;
    }
    // Only the answered request is removed, which leaves any following request at the front for
    // the next call.
    c.in.remove(0, at);
    c.continued = false;

    QByteArray reply;
    // Any POST, whatever its path, gets an IPP reply; all other methods get 404. Both carry a
    // Content-Length, so the connection can stay open for further requests.
    if (requestLine.value(0) == "POST") {
        const QByteArray ipp = ippAnswer(body);
        reply = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                QByteArray::number(ipp.size()) + "\r\n\r\n" + ipp;
    } else {
        reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    }
    // A failed send closes the socket; serve() sees the -1 and drops the connection.
    if (!sendAll(c.socket, reply)) {
        ::close(c.socket);
        c.socket = -1;
        return false;
    }
    return true;
}

QByteArray FakePrintServer::ippAnswer(const QByteArray& request) {
    // Too short to hold an IPP header: the reply is a 200 with an empty body.
    if (request.size() < 8)
        return {};
    // The operation is at bytes 2–3; the request id (bytes 4–7) is echoed back unchanged so the
    // client can match the reply to its request.
    const quint16 operation = qFromBigEndian<quint16>(request.constData() + 2);
    const QByteArray requestId = request.mid(4, 4);
    const QByteArray name = printerName().toUtf8();
    // Built from address(), so the URI carries the port that was actually bound.
    const QByteArray uri = "ipp://" + address().toUtf8() + "/printers/" + name;
    const QByteArray printer =
        char(PrinterGroup) + attribute(Name, "printer-name", name) +
        attribute(Uri, "printer-uri-supported", uri) +
        attribute(Uri, "device-uri", "file:///dev/null") +
        attribute(Enum, "printer-type", u32(0x4)) + // black and white
        attribute(Enum, "printer-state", u32(3)) +  // idle
        attribute(Boolean, "printer-is-accepting-jobs", QByteArray(1, m_accepts ? 1 : 0)) +
        attribute(Text, "printer-info", "Test printer") +
        attribute(MimeType, "document-format-supported", "application/pdf");
    // Every accepted job reports job-id 1.
    const QByteArray job = char(JobGroup) + attribute(Integer, "job-id", u32(1)) +
                           attribute(Enum, "job-state", u32(3)); // pending

    quint16 status = Ok;
    QByteArray groups;
    switch (operation) {
    case CupsGetDefault:
    case CupsGetPrinters:
    case GetPrinterAttributes:
        groups = printer;
        break;
    case PrintJob:
    case CreateJob:
    case SendDocument:
        if (!m_accepts) {
            status = NotAcceptingJobs;
            break;
        }
        // A CreateJob carries no document. PrintJob and SendDocument carry it after the
        // attributes, and documents are stored in the order they arrive. A request that documentOf
        // cannot walk stores an empty document.
        if (operation != CreateJob) {
            QMutexLocker lock(&m_mutex);
            m_documents.append(documentOf(request));
        }
        groups = job;
        break;
    default:
        status = OperationNotSupported;
    }
    // The response header is two version bytes, the status and the echoed request id. Then come
    // the operation group with charset and language, any printer or job group, and the end tag.
    return QByteArray("\x02\x00", 2) + u16(status) + requestId + char(OperationGroup) +
           attribute(Charset, "attributes-charset", "utf-8") +
           attribute(Language, "attributes-natural-language", "en") + groups +
           char(EndOfAttributes);
}
