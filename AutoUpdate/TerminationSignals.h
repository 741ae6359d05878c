#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the thread that created the object,
// so that a request to end the updater runs through the same path as closing its dialog
// (a download in progress stops and removes its temporary file). The signal handler only
// writes a byte to a pipe; everything else happens in the event loop. One instance at a
// time; the previous handlers come back when it is destroyed.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void takeSignal();

    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[3] {};
};
