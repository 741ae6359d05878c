#pragma once

#include <QString>

class QWidget;

// The file dialogs the shell shows; tests replace them with a script.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Empty when the user cancels.
    virtual QString OpenFile(QWidget* parent, const QString& proposed, const QString& filter) = 0;
    virtual QString SaveFile(QWidget* parent, const QString& proposed, const QString& filter) = 0;
};

class QtFileDialogs : public FileDialogs {
public:
    QString OpenFile(QWidget* parent, const QString& proposed, const QString& filter) override;
    QString SaveFile(QWidget* parent, const QString& proposed, const QString& filter) override;
};
