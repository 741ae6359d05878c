/*
 * Replaces the parts of the program that would wait for a user. Message boxes and file dialogs
 * record what they were asked and take their answers from queues filled by the test, while timers
 * deal with real modal windows from inside their event loops. A workspace supplies an environment
 * whose settings and recovery files stay in the test's own folder.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

MessageRecorder::MessageRecorder()
    : m_previous(MessageBoxes::SetPresenter(this))
{
}

// Puts the earlier presenter back, so recorders may be nested if they end in reverse order.
MessageRecorder::~MessageRecorder()
{
    MessageBoxes::SetPresenter(m_previous);
}

void MessageRecorder::Show(QWidget*, const QString& text)
{
    messages.append(text);
}

MessageBoxes::Answer MessageRecorder::Ask(QWidget*, const QString& text, bool withCancel)
{
    questions.append(text);
    // An unscripted question gets No and doesn't block; it can still be found in questions.
    if (answers.empty())
        return MessageBoxes::Answer::No;
    MessageBoxes::Answer answer = answers.front();
    answers.pop_front();
    // A box without a Cancel button can't return Cancel. The scripted answer is used up all the
    // same.
    if (!withCancel && answer == MessageBoxes::Answer::Cancel)
        return MessageBoxes::Answer::No;
    return answer;
}

QString ScriptedFileDialogs::OpenFile(QWidget*, const QString& proposed, const QString& filter)
{
    offeredFilters.append(filter);
    proposedPaths.append(proposed);
    // An empty name stands for a cancelled dialog. The filter and the proposal are recorded before
    // this, so a cancelled dialog shows up too.
    if (openAnswers.empty())
        return {};
    QString answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

QString ScriptedFileDialogs::SaveFile(QWidget*, const QString& proposed, const QString& filter)
{
    offeredFilters.append(filter);
    proposedPaths.append(proposed);
    if (saveAnswers.empty())
        return {};
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

TestWorkspace::TestWorkspace() = default;

QString TestWorkspace::WriteFile(const QString& name, const QByteArray& contents) const
{
    const QString path = Path(name);
    // The name may contain folders, which open() wouldn't create.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(contents);
    return path;
}

AppEnvironment TestWorkspace::Environment()
{
    AppEnvironment environment;
    environment.programDir = Path(QStringLiteral("program"));
    QDir().mkpath(environment.programDir);
    environment.settings = std::make_unique<AppSettings>(SettingsFile());
    auto dialogs = std::make_unique<ScriptedFileDialogs>();
    // Taken before the move; the environment owns the dialogs, and the test keeps only this
    // pointer to script them.
    m_dialogs = dialogs.get();
    environment.fileDialogs = std::move(dialogs);
    environment.recoveryFolder = Path(QStringLiteral("recovery"));
    // One hour, so that no automatic save comes in during a test.
    environment.autoSaveIntervalMs = 60 * 60 * 1000;
    return environment;
}

QString DemoDbcPath()
{
    return QStringLiteral(PELMORA_EXAMPLES_DIR "/demo.dbc");
}

QByteArray DemoDbc()
{
    QFile file(DemoDbcPath());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray SmallDbc()
{
    // The ids come in the order 5, 26, 21, so a message's place in the file differs from its rank
    // by id.
    return QByteArrayLiteral(
        "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: Engine Gateway Body15\n\n"
        "BO_ 5 Five: 8 Engine\n SG_ Speed : 0|16@1+ (1,0) [0|65535] \"rpm\" Gateway\n\n"
        "BO_ 26 Twenty6: 8 Gateway\n SG_ Temp : 0|8@1+ (1,0) [0|255] \"\" Engine\n\n"
        "BO_ 21 Msg15: 8 Body15\n SG_ Lamp15 : 0|1@1+ (1,0) [0|1] \"\" Engine\n");
}

void WhenModalShown(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before the action runs: the action may open an event loop of its own, in
            // which the timer would fire again. deleteLater is used because this is the timer's
            // own signal.
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

ModalGuard::ModalGuard(int seconds)
    : m_timer(new QTimer)
{
    m_timer->setInterval(seconds * 1000);
    QObject::connect(m_timer, &QTimer::timeout, [timer = m_timer] {
        // After the first long wait it looks every 100 ms, so nested dialogs are closed one after
        // another, the innermost first.
        timer->setInterval(100);
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a dialog was left open: " << modal->windowTitle().toStdString();
            modal->close();
        }
    });
    m_timer->start();
}

ModalGuard::~ModalGuard()
{
    // Ends the watch, so a dialog opened by a later test isn't closed by this guard.
    delete m_timer;
}
