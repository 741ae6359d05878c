#pragma once

#include "Downloader.h"
#include "InstallSettings.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMessageBox;
class QPushButton;
class UpdateWorker;

// Dialog 102 of the updater: "更新" starts one download on a worker thread; its progress
// and its outcome come back as two signals and are shown in the caption.
class CPelmoraUpdateDlg : public QDialog
{
    Q_OBJECT

public:
    using MessageSink = std::function<void(const QString &text)>;

    explicit CPelmoraUpdateDlg(const InstallSettings &settings, QWidget *parent = nullptr);
    ~CPelmoraUpdateDlg() override;

    // Replaces the modal message box for file errors, so tests can record it.
    void setMessageSink(MessageSink sink) { m_showMessage = std::move(sink); }

    // Caption shown when a download ends with the outcome.
    static QString captionFor(Downloader::Outcome outcome);
    // Message box text when the program's folder is open to other users.
    static QString unsafeFolderMessage();

    // Closing during a download stops it first; the old program stays as it was. Asked
    // while the outcome's message box is open (the worker waits for that report to
    // return), the box closes first and the dialog right after.
    void done(int result) override;

private slots:
    void onUpdateClicked();
    void onProgress(qint64 received, qint64 total);
    void onFinished(Downloader::Outcome outcome, int fileErrorCause);

private:
    void createControls();
    void setButtonsEnabled(bool enabled);
    void stopWorker();

    InstallSettings m_settings;
    QPushButton *m_okButton = nullptr;     // control 1
    QPushButton *m_updateButton = nullptr; // control 1000
    QLabel *m_hint = nullptr;
    std::unique_ptr<UpdateWorker> m_worker;
    MessageSink m_showMessage;
    QPointer<QMessageBox> m_messageBox; // the default sink's box while it is open
    bool m_closing = false;
    bool m_reporting = false;             // inside onFinished, the worker waiting for it
    std::optional<int> m_closeAfterReport; // done() asked for meanwhile
};
