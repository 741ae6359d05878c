#pragma once

#include "EditHistory.h"
#include "dbcfile/DatabaseCheck.h"

#include "common/CCmdTarget.h"
#include "common/DocumentEdits.h"
#include "dbcfile/DbcReadNote.h"

#include "model/CDBCDataElementManager.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class DocumentPanes;
class FileDialogs;
class TextCodec;
class QWidget;

// The single document of Pelmora4: owns the model, ties new / open / save to the DBC
// reader and writer, keeps the modified flag and reports outcomes in the caption.
class CPelmora4Doc : public QObject, public CCmdTarget, public DocumentEdits {
    Q_OBJECT

public:
    // Caption texts.
    static QString NewCaption() { return QStringLiteral("Pelmora4 :: Create New dbc file"); }
    static QString OpenCorrectSuffix() { return QStringLiteral(":: OpenCorrect"); }
    static QString OpenErrorSuffix() { return QStringLiteral(":: OpenError"); }
    static QString SaveCorrectSuffix() { return QStringLiteral(":: SaveCorrect"); }
    // Filter of the open and save dialogs.
    static QString FileFilter() { return QStringLiteral("DBC File(*.dbc)"); }
    static QString FloatingElementsMessage();

    // `codec` is the document's encoding: set when a file is opened (UTF-8 for a file
    // that is valid UTF-8, else the code page) or a new document starts (the code page).
    CPelmora4Doc(TextCodec& codec, FileDialogs& fileDialogs, QObject* parent = nullptr);
    ~CPelmora4Doc() override;

    CDBCDataElementManager m_dataManager;
    int m_readResult = 0; // result of the last read: 0 success, 3 failure
    int m_loaded = 0;     // 1 after a successful open, 0 after a new document

    void SetPanes(DocumentPanes* panes) { m_panes = panes; }
    DocumentPanes* Panes() const { return m_panes; }
    void SetDialogParent(QWidget* parent) { m_dialogParent = parent; }

    // The framework steps.
    bool OnNewDocument();
    enum class OpenOutcome {
        Opened,
        NotOpened,  // the file could not be read at all; the document is unchanged
        ReadFailed, // the reader rejected the text; the document is empty
    };
    // Reads the file; on failure tells the user why (with the line for a rejected text).
    // The texts are read in `encoding`, or, when none is given, as detected.
    bool OnOpenDocument(const QString& path, const QString& encoding = QString());
    // Files larger than this many megabytes are not opened (the setting MaxDbcFileMB).
    void SetMaxFileMB(int64_t megabytes) { m_maxFileMB = megabytes; }
    int64_t MaxFileMB() const { return m_maxFileMB; }
    // The code page of files that are not UTF-8 and of new documents.
    void SetCodePage(const QString& name) { m_codePage = name; }
    QString CodePage() const { return m_codePage; }
    // Reads and writes the texts in this encoding from now on (the model's bytes stay).
    void SetEncoding(const QString& name);
    OpenOutcome LastOpenOutcome() const { return m_openOutcome; }
    // What reading the open file repaired or kept as written (empty for a new document).
    const std::vector<DbcReadNote>& ReadNotes() const { return m_readNotes; }
    // Writes the model atomically; a failed save leaves the old file as it was. An opened
    // file keeps its text where edits did not change it; a new document, or with
    // `standardForm`, the whole text is written in the standard format, and later saves
    // keep that.
    bool OnSaveDocument(const QString& path, bool standardForm = false);
    // The text a save would write now (also what the undo history and the recovery
    // copies hold, so that they keep the file as the save does).
    std::string TextToSave() const;
    // Reads a recovery copy: the model is filled and the document named `path`, but
    // stays modified (it has not been saved there).
    bool RestoreFrom(const QString& recoveryFile, const QString& path);
    void DeleteContents();

    // Asks whether to save a modified document; false when the user cancels or the
    // save fails, so the caller keeps the document.
    bool SaveModified();
    // Save (asks for a name when the document has none) and save as.
    bool DoFileSave();
    bool DoSave(const QString& path, bool standardForm = false);

    void SetModifiedFlag(bool modified = true);
    bool IsModified() const { return m_modified; }
    QString GetPathName() const { return m_pathName; }
    void SetPathName(const QString& path);
    // File name of the document, "Pelmora4" while it has none.
    QString GetTitle() const;
    QString Caption() const { return m_caption; }

    // Creates (or enters) a model element for the diagram and the editors and inserts
    // it into the element tree. Codes: 1 bus, 2 node, 3 message, 4 signal,
    // 5 switch signal, 6 multiplexed signal.
    CDBCElement* AddElement(int code, CDBCElement* element) override;
    const TextCodec& Codec() const override { return m_codec; }

    // DocumentEdits
    CDBCDataElementManager& Model() override { return m_dataManager; }
    bool HoldsLoadedFile() const override { return m_loaded == 1; }
    void RemoveTreeItem(CDBCElement* element) override;
    void CommitEdit(const QString& text, EditEffect effect = EditEffect::Model) override;
    void DiagramRestChanged() override { emit historyChanged(); }

    // Undo and redo: the model, the diagram and the panes go back to the state before
    // (after) the step. Refused while diagram elements float.
    bool CanUndo() const;
    // The database check (command 157): refused while elements float; marks the diagram
    // and keeps the findings for the findings list.
    void CheckDatabase();
    const std::vector<CheckFinding>& Findings() const { return m_findings; }
    bool CanRedo() const;
    void Undo();
    void Redo();
    const EditHistory& History() const { return m_history; }

    // Whether the diagram holds elements that are not docked yet; then saving, the
    // check and the plug-in are refused with FloatingElementsMessage().
    bool HasFloatingElements() const;

    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, CCmdUI& ui) override;

signals:
    void captionChanged(const QString& caption);
    void modifiedChanged(bool modified);
    // The document was saved under or opened from this path.
    void pathUsed(const QString& path);
    // A step was committed, undone or redone: the panes show the model anew.
    void modelEdited();
    // What undo and redo can do changed.
    void historyChanged();
    // ReadNotes() changed: a file was opened or a new document started.
    void readNotesChanged();
    // The document's encoding is now `name`.
    void encodingChanged(const QString& name);
    // The database check ran; Findings() holds what it found.
    void checked();
    // The findings went with the model they were about (a file opened, a new document).
    void findingsCleared();

private:
    // Empties panes, diagram and model, in that order.
    void ClearModel();
    void SetCaption(const QString& caption);
    void OnLoadPlugin();
    // The history starts anew with the model as this text (the opened file's bytes).
    void ResetHistory(QByteArray modelText, bool raw);
    // Shows a state of the history: the model read from its text (unless only the
    // picture differs), the diagram placed as it was, the panes filled anew.
    void ShowState(const EditState& state, bool modelDiffers);
    void UpdateModifiedFromHistory();
    // One undo or redo step: the history moves, the document shows where it arrived.
    void MoveInHistory(const EditState& (EditHistory::*step)());
    bool DiagramAtRest() const;

    TextCodec& m_codec;
    QString m_codePage;
    int64_t m_maxFileMB = 1024;
    FileDialogs& m_fileDialogs;
    DocumentPanes* m_panes = nullptr;
    QWidget* m_dialogParent = nullptr;
    QString m_pathName;
    QString m_caption;
    bool m_modified = false;
    // Saves write the standard format: a new document, or once saved in it.
    bool m_standardForm = true;
    OpenOutcome m_openOutcome = OpenOutcome::Opened;
    EditHistory m_history;
    std::vector<CheckFinding> m_findings;
    // Name of a step committed while elements floated: it is recorded with the next step
    // committed when nothing floats (a state with floating elements cannot be saved).
    QString m_pendingStep;
    std::vector<DbcReadNote> m_readNotes;
};
