/*
 * Routes operator messages and yes/no questions through one process-wide state guarded by a mutex:
 * every text is recorded in a list, then logged and passed to the backend set by setBackend, if
 * any. Confirm takes a queued answer from setNextAnswer first, asking the backend only when the
 * queue is empty; clearShown empties both the list and the queue.
 */
#include "MessageBox.h"

#include <QMutex>
#include <QQueue>

#include <cstdio>

namespace MessageBox {
namespace {

struct State {
    QMutex mutex;
    Backend* backend = nullptr;
    QQueue<Answer> answers;
    QStringList shown;
};

State& state() {
    // A function-local static is built once, on first use, even with several threads.
    static State s;
    return s;
}

// What the operator is told also goes to the standard error, one line each, for the log
// of a kiosk session.
void registrar(const char* tipo, const QString& text) {
    QString linha = text;
    linha.replace(QLatin1String("\r\n"), QLatin1String(" "));
    linha.replace(QLatin1Char('\r'), QLatin1Char(' '));
    linha.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "Ondavia %s: %s\n", tipo, linha.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

void setBackend(Backend* backend) {
    QMutexLocker lock(&state().mutex);
    state().backend = backend;
}

void ShowMessage(const QString& text) {
    Backend* backend;
    {
        QMutexLocker lock(&state().mutex);
        state().shown.append(text);
        backend = state().backend;
    }
    // The text is recorded even when no backend is set; it is then neither logged nor shown.
    if (!backend) return;
    registrar("mensagem", text);
    backend->showMessage(text);
}

bool Confirm(const QString& text) {
    Backend* backend;
    // With no queued answer and no backend, Confirm returns true.
    Answer answer = Ok;
    {
        QMutexLocker lock(&state().mutex);
        state().shown.append(text);
        if (!state().answers.isEmpty()) {
            // A queued answer bypasses both the backend and the log line.
            answer = state().answers.dequeue();
            backend = nullptr;
        } else {
            backend = state().backend;
        }
    }
    if (backend) {
        registrar("pergunta", text);
        answer = backend->confirm(text);
    }
    return answer == Ok;
}

void setNextAnswer(Answer answer) {
    QMutexLocker lock(&state().mutex);
    state().answers.enqueue(answer);
}

QStringList shown() {
    QMutexLocker lock(&state().mutex);
    return state().shown;
}

void clearShown() {
    QMutexLocker lock(&state().mutex);
    state().shown.clear();
    state().answers.clear();
}

} // namespace MessageBox
