/*
 * Sends each message or question of the program to the current presenter, which is the Qt message
 * box unless SetPresenter has installed another. The free functions only forward to it, and the
 * choice is one global pointer shared by all callers.
 */
#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QString Title()
{
    QString title = QApplication::applicationDisplayName();
    return title.isEmpty() ? QStringLiteral("Pelmora4") : title;
}

QWidget* ParentOr(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

class BoxPresenter : public MessageBoxes::Presenter {
public:
    void Show(QWidget* parent, const QString& text) override
    {
        QMessageBox::information(ParentOr(parent), Title(), text, QMessageBox::Ok);
    }

    MessageBoxes::Answer Ask(QWidget* parent, const QString& text, bool withCancel) override
    {
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel)
            buttons |= QMessageBox::Cancel;
        switch (QMessageBox::question(ParentOr(parent), Title(), text, buttons, QMessageBox::Yes)) {
        case QMessageBox::Yes:
            return MessageBoxes::Answer::Yes;
        case QMessageBox::No:
            return MessageBoxes::Answer::No;
        default:
            // Anything but Yes or No counts as the most cautious answer on offer: Cancel if there
            // was such a button, otherwise No.
            return withCancel ? MessageBoxes::Answer::Cancel : MessageBoxes::Answer::No;
        }
    }
};

BoxPresenter g_boxes;
// Never null, so the functions below call it unchecked; an installed presenter must outlive its
// use here.
MessageBoxes::Presenter* g_presenter = &g_boxes;

} // namespace

void MessageBoxes::Show(const QString& text, QWidget* parent)
{
    g_presenter->Show(parent, text);
}

MessageBoxes::Answer MessageBoxes::AskYesNoCancel(const QString& text, QWidget* parent)
{
    return g_presenter->Ask(parent, text, true);
}

MessageBoxes::Answer MessageBoxes::AskYesNo(const QString& text, QWidget* parent)
{
    return g_presenter->Ask(parent, text, false);
}

MessageBoxes::Presenter* MessageBoxes::SetPresenter(Presenter* presenter)
{
    // The built-in presenter is reported as null, so handing the result back to SetPresenter
    // restores the earlier state in either case.
    Presenter* previous = g_presenter == &g_boxes ? nullptr : g_presenter;
    g_presenter = presenter ? presenter : &g_boxes;
    return previous;
}
