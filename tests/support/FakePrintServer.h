#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <atomic>
#include <thread>

// A print server on the loopback that speaks just enough IPP over HTTP for a CUPS client:
// it offers one printer, which takes jobs or refuses them as a stopped CUPS queue does.
// Point the process at it (CUPS_SERVER) before anything asks CUPS for printers.
class FakePrintServer {
public:
    FakePrintServer();
    ~FakePrintServer();
    FakePrintServer(const FakePrintServer&) = delete;
    FakePrintServer& operator=(const FakePrintServer&) = delete;

    // "127.0.0.1:port", for CUPS_SERVER; empty if no port could be had.
    QString address() const;
    static QString printerName() { return QStringLiteral("tarnwick-test"); }
    void setAcceptsJobs(bool accepts) { m_accepts = accepts; }
    // The documents of the jobs taken, in order.
    QList<QByteArray> documents() const;

private:
    struct Connection;
    void serve();
    // The answer to one complete request at the front of `in`, or nothing if it is incomplete.
    bool answer(Connection& connection);
    QByteArray ippAnswer(const QByteArray& request);

    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    quint16 m_port = 0;
    std::atomic<bool> m_accepts{true};
    mutable QMutex m_mutex;
    QList<QByteArray> m_documents;
    std::thread m_thread;
};
