#pragma once

#include "dbcfile/DbcReadNote.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QToolButton;
class TextCodec;

// The status-bar notice after opening a file the reader had to repair or keep parts
// of as written: how many reading notes there are, and a button that lists them in a
// window that does not block the program. Hidden while there are none.
class ReadingNotesNotice : public QWidget {
    Q_OBJECT
public:
    explicit ReadingNotesNotice(QWidget* parent = nullptr);

    // The notes of the document just opened; names are shown through `codec`.
    void SetNotes(const std::vector<DbcReadNote>& notes, const TextCodec& codec);
    const QStringList& Lines() const { return m_lines; }
    // Opens (or raises) the window listing the notes.
    void ShowList();

    // "第 3 行，第 1 列：…", all in the UI's language.
    static QString LineText(const DbcReadNote& note, const TextCodec& codec);
    // What a note says of `name` (already converted from the file's code page).
    static QString NoteText(DbcNoteCode code, const QString& name);

private:
    QLabel* m_count;
    QToolButton* m_show;
    QStringList m_lines;
    QWidget* m_list = nullptr;
};
