#include "CPelmora4Doc.h"
#include "CheckMarks.h"

#include "common/CommandIds.h"
#include "common/DbcFileBytes.h"
#include "DocumentPanes.h"
#include "common/FileDialogs.h"
#include "common/MessageBoxes.h"
#include "PluginHandOff.h"
#include "common/TextCodec.h"

#include "dbcfile/DBCFileOperation.h"
#include "diagram/CViewElementContain.h"
#include "diagram/DiagramPlacement.h"
#include "model/EncodingGuess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr std::string_view kPlaceholderNode = "Vector__XXX";

QString NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString CPelmora4Doc::FloatingElementsMessage()
{
    return QStringLiteral("请先把没有停靠好的节点、消息、信号停靠完");
}

CPelmora4Doc::CPelmora4Doc(TextCodec& codec, FileDialogs& fileDialogs, QObject* parent)
    : QObject(parent)
    , m_codec(codec)
    , m_codePage(codec.Name())
    , m_fileDialogs(fileDialogs)
{
}

void CPelmora4Doc::SetEncoding(const QString& name)
{
    m_codec.SetEncoding(name);
    emit encodingChanged(m_codec.Name());
}

CPelmora4Doc::~CPelmora4Doc() = default;

void CPelmora4Doc::SetCaption(const QString& caption)
{
    m_caption = caption;
    emit captionChanged(caption);
}

void CPelmora4Doc::SetModifiedFlag(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void CPelmora4Doc::SetPathName(const QString& path)
{
    m_pathName = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString CPelmora4Doc::GetTitle() const
{
    return m_pathName.isEmpty() ? QStringLiteral("Pelmora4") : QFileInfo(m_pathName).fileName();
}

void CPelmora4Doc::DeleteContents()
{
    ClearModel();
    emit findingsCleared();
}

void CPelmora4Doc::ClearModel()
{
    // Whatever shows elements lets go of them before they are freed: the panes (a tree
    // item or a list painted later would read a freed element), then the diagram, then
    // the model. The findings point at elements too.
    m_findings.clear();
    if (m_panes)
        m_panes->ClearPanes();
    if (m_dataManager.m_diagram)
        m_dataManager.m_diagram->ClearDiagram();
    m_dataManager.Clear();
}

bool CPelmora4Doc::OnNewDocument()
{
    DeleteContents();
    m_standardForm = true;
    SetEncoding(m_codePage);
    ResetHistory(QByteArray::fromStdString(m_dataManager.m_fileOp->WriteDbc()), true);
    SetPathName(QString());
    SetModifiedFlag(false);
    SetCaption(NewCaption());
    m_loaded = 0;
    m_readNotes.clear();
    emit readNotesChanged();
    return true;
}

bool CPelmora4Doc::OnOpenDocument(const QString& path, const QString& encoding)
{
    // Open the file before anything is thrown away: a file that cannot be read leaves
    // the current document as it is.
    m_openOutcome = OpenOutcome::NotOpened;
    const std::optional<QByteArray> read = ReadDbcFileBytes(path, m_maxFileMB, m_dialogParent);
    if (!read)
        return false;
    const QByteArray& bytes = *read;

    // Texts that are valid UTF-8 are UTF-8; other bytes are in the code page. Saving
    // writes the model's bytes, so the file keeps the encoding it was read in.
    const std::string_view text(bytes.constData(), static_cast<size_t>(bytes.size()));
    SetEncoding(!encoding.isEmpty() ? encoding
                                    : QString::fromStdString(EncodingGuess::ForFile(text, m_codePage.toStdString())));
    DeleteContents();
    DBCFileOperation& reader = *m_dataManager.m_fileOp;
    m_readResult = reader.ReadDbc(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (m_readResult == DBCFileOperation::kReadFailure) {
        m_openOutcome = OpenOutcome::ReadFailed;
        const DbcReadError error = reader.LastError();
        ClearModel();
        SetPathName(QString());
        SetModifiedFlag(false);
        SetCaption(NativePath(path) + OpenErrorSuffix());
        // The core's wording is ASCII; only the name from the file needs the code page.
        const std::string subject = m_codec.ToUnicode(error.subject).toStdString();
        const QString reason = QString::fromStdString(DbcErrorText(error.code, subject));
        QString where = error.line > 0
            ? QStringLiteral("第 %1 行，第 %2 列：").arg(error.line).arg(error.column)
            : QString();
        MessageBoxes::Show(QStringLiteral("无法读取DBC文件 %1\n%2%3").arg(NativePath(path), where, reason),
            m_dialogParent);
        return false;
    }

    m_openOutcome = OpenOutcome::Opened;
    m_standardForm = false;
    // The opened bytes are the first state of the history: read again they give this
    // model, and the diagram is then laid out as opening lays it out.
    ResetHistory(bytes, true);
    SetPathName(path);
    SetModifiedFlag(false);
    SetCaption(NativePath(path) + OpenCorrectSuffix());
    if (m_panes) {
        m_panes->SetAttrDefCounts(static_cast<int>(m_dataManager.m_busAttrDefs.size()),
            static_cast<int>(m_dataManager.m_nodeAttrDefs.size()), static_cast<int>(m_dataManager.m_msgAttrDefs.size()),
            static_cast<int>(m_dataManager.m_sigAttrDefs.size()));
    }
    m_loaded = 1;
    m_readNotes = reader.ReadNotes();
    emit readNotesChanged();
    emit pathUsed(m_pathName);
    return true;
}

bool CPelmora4Doc::RestoreFrom(const QString& recoveryFile, const QString& path)
{
    if (!OnOpenDocument(recoveryFile))
        return false;
    SetPathName(path);
    SetCaption(path.isEmpty() ? NewCaption() : NativePath(path) + OpenCorrectSuffix());
    m_history.ForgetSaved();
    SetModifiedFlag(true);
    return true;
}

bool CPelmora4Doc::HasFloatingElements() const
{
    return m_dataManager.m_diagram && !m_dataManager.m_diagram->m_floating.empty();
}

std::string CPelmora4Doc::TextToSave() const
{
    const DBCFileOperation& file = *m_dataManager.m_fileOp;
    return m_standardForm ? file.WriteDbc() : file.WriteKeepingFile();
}

bool CPelmora4Doc::OnSaveDocument(const QString& path, bool standardForm)
{
    if (HasFloatingElements()) {
        MessageBoxes::Show(FloatingElementsMessage(), m_dialogParent);
        return false;
    }
    // Written to a temporary file beside the target, flushed to the disk and renamed
    // over it only when every byte got there. (QSaveFile of Qt 6.4 reports success after
    // a short write on a full disk, so the core's writer, which checks each write, does
    // the job.)
    std::string error;
    DBCFileOperation& file = *m_dataManager.m_fileOp;
    const bool standard = standardForm || m_standardForm;
    if (!file.WriteDbcFile(QFile::encodeName(path).toStdString(), &error,
            standard ? DBCFileOperation::SaveForm::Standard : DBCFileOperation::SaveForm::KeepFile)) {
        // The text would not read back as the database shown (a fault of this program):
        // the standard format may still save it.
        const QString advice = file.ReadBackFailed() && !standard
            ? QStringLiteral("\n可以用“按标准格式保存”保存整个文件。")
            : QString();
        MessageBoxes::Show(QStringLiteral("无法保存文件 %1。\n%2\n原有文件没有被改动。%3")
                               .arg(NativePath(path), QFile::decodeName(error.c_str()), advice),
            m_dialogParent);
        return false;
    }
    if (standard && !m_standardForm) {
        // The file on disk is in the standard format now; later saves keep that form.
        m_standardForm = true;
        file.ForgetFile();
    }
    SetPathName(path);
    m_history.MarkSaved();
    SetModifiedFlag(false);
    SetCaption(NativePath(path) + SaveCorrectSuffix());
    emit pathUsed(m_pathName);
    return true;
}

bool CPelmora4Doc::DoSave(const QString& path, bool standardForm)
{
    QString target = path;
    if (target.isEmpty()) {
        QString proposed = m_pathName.isEmpty() ? QDir::current().absoluteFilePath(QStringLiteral("Pelmora4.dbc"))
                                                : m_pathName;
        target = m_fileDialogs.SaveFile(m_dialogParent, proposed, FileFilter());
        if (target.isEmpty())
            return false;
        if (QFileInfo(target).suffix().isEmpty())
            target += QStringLiteral(".dbc");
    }
    return OnSaveDocument(target, standardForm);
}

bool CPelmora4Doc::DoFileSave()
{
    return DoSave(m_pathName);
}

bool CPelmora4Doc::SaveModified()
{
    if (!m_modified)
        return true;
    QString name = m_pathName.isEmpty() ? GetTitle() : NativePath(m_pathName);
    switch (MessageBoxes::AskYesNoCancel(QStringLiteral("是否将更改保存到 %1?").arg(name), m_dialogParent)) {
    case MessageBoxes::Answer::Yes:
        return DoFileSave();
    case MessageBoxes::Answer::No:
        return true;
    default:
        return false;
    }
}

CDBCElement* CPelmora4Doc::AddElement(int code, CDBCElement* element)
{
    CDBCDataElementManager& manager = m_dataManager;
    auto enterIntoTree = [this](CDBCElement* entered) {
        if (m_panes)
            m_panes->InsertTreeItem(entered);
    };

    if (code == CREATE_BUS) {
        if (element && element == manager.m_bus) {
            // The loaded bus stays, and so do grouping elements it has: the diagram is
            // rebuilt on every undo, also of a step that left the model (and the tree)
            // as it was, and the tree's group items point at them.
            if (!manager.m_nodeGroup)
                manager.m_nodeGroup = new CDBCNodeGroup4TreeView();
            if (!manager.m_msgGroup)
                manager.m_msgGroup = new CDBCMSGGroup4TreeView();
            if (!manager.m_sigGroup)
                manager.m_sigGroup = new CDBCSIGGroup4TreeView();
        } else {
            manager.CreateElement(CREATE_BUS);
        }
        enterIntoTree(manager.m_bus);
        enterIntoTree(manager.m_nodeGroup);
        enterIntoTree(manager.m_msgGroup);
        enterIntoTree(manager.m_sigGroup);
        return manager.m_bus;
    }
    if (code < CREATE_NODE || code > CREATE_MULTIPLEXED_SIGNAL)
        return nullptr;

    bool created = false;
    if (!element) {
        element = code == CREATE_SIGNAL ? manager.CreateElement(CREATE_SIGNAL, MUX_PLAIN) : manager.CreateElement(code);
        created = true;
    }
    if (!element)
        return nullptr;
    if (code == CREATE_SIGNAL && m_panes && m_panes->HasTreeItem(element))
        return element;
    enterIntoTree(element);
    if (created)
        SetModifiedFlag(true);
    return element;
}

void CPelmora4Doc::OnLoadPlugin()
{
    if (HasFloatingElements()) {
        MessageBoxes::Show(FloatingElementsMessage(), m_dialogParent);
        return;
    }
    // The plug-in gets the model itself; whatever it changes must not be lost on close.
    const std::string before = m_dataManager.m_fileOp->WriteDbc();
    PluginHandOff::Run(m_dataManager, m_fileDialogs, m_dialogParent);
    if (m_dataManager.m_fileOp->WriteDbc() != before)
        CommitEdit(QStringLiteral("运行插件"));
}

void CPelmora4Doc::RemoveTreeItem(CDBCElement* element)
{
    if (m_panes)
        m_panes->DeleteTreeItem(element);
}

void CPelmora4Doc::ResetHistory(QByteArray modelText, bool raw)
{
    EditState initial;
    if (raw)
        initial.rawText = std::move(modelText);
    else
        initial.dbc = m_history.StoreText(std::string_view(modelText.constData(), size_t(modelText.size())));
    initial.raw = raw;
    initial.hasPlaceholderNode = m_dataManager.FindNodeByName(kPlaceholderNode) != nullptr;
    m_history.Reset(std::move(initial));
    m_pendingStep.clear();
    emit historyChanged();
}

void CPelmora4Doc::CommitEdit(const QString& text, EditEffect effect)
{
    if (m_history.IsEmpty())
        ResetHistory(QByteArray::fromStdString(TextToSave()), true);
    // The findings were about the model before this step (elements it may have freed).
    if (effect == EditEffect::Model)
        m_findings.clear();
    if (HasFloatingElements()) {
        // Not a state the history can hold; the step is recorded once everything is docked.
        if (m_pendingStep.isEmpty())
            m_pendingStep = text;
        if (effect == EditEffect::Model)
            SetModifiedFlag(true);
        emit modelEdited();
        emit historyChanged();
        return;
    }
    EditState state;
    state.stepText = m_pendingStep.isEmpty() ? text : m_pendingStep;
    bool modelChanged = effect == EditEffect::Model || !m_pendingStep.isEmpty();
    m_pendingStep.clear();
    if (modelChanged) {
        // The text a save would write: it holds what the writer's standard format
        // cannot (several database comments, ...), so an undo loses nothing.
        const std::string text = TextToSave();
        // A change that leaves the text as it was (a message moved to another slot of
        // its node) changes the picture only.
        const EditState& current = m_history.Current();
        if (current.raw && std::string_view(current.rawText.constData(), size_t(current.rawText.size())) == text) {
            modelChanged = false;
            state.dbc = current.dbc;
        } else {
            state.dbc = m_history.StoreText(text);
            if (!current.raw && state.dbc == current.dbc)
                modelChanged = false;
        }
    }
    if (m_dataManager.m_diagram)
        state.placement = m_history.StoreText(DiagramPlacement::Capture(*m_dataManager.m_diagram).ToText());
    // A second commit of the same change (a dialog that committed its own step, then the
    // diagram that followed it) adds no step: undo would seem to do nothing.
    if (!modelChanged && state.placement == m_history.Current().placement && m_history.StepCount() > 0) {
        UpdateModifiedFromHistory();
        emit modelEdited();
        emit historyChanged();
        return;
    }
    state.hasPlaceholderNode = m_dataManager.FindNodeByName(kPlaceholderNode) != nullptr;
    m_history.Push(std::move(state), modelChanged);
    UpdateModifiedFromHistory();
    emit modelEdited();
    emit historyChanged();
}

void CPelmora4Doc::UpdateModifiedFromHistory()
{
    SetModifiedFlag(!m_history.ModelIsSaved());
}

bool CPelmora4Doc::DiagramAtRest() const
{
    // Not in the middle of a move, a placement or an in-place edit: those hold elements
    // that a restored diagram would no longer have.
    const CViewElementContain* diagram = m_dataManager.m_diagram;
    return !diagram || (diagram->m_state == STATE_IDLE && diagram->m_floating.empty());
}

bool CPelmora4Doc::CanUndo() const
{
    return m_history.CanUndo() && DiagramAtRest();
}

bool CPelmora4Doc::CanRedo() const
{
    return m_history.CanRedo() && DiagramAtRest();
}

void CPelmora4Doc::Undo()
{
    if (CanUndo())
        MoveInHistory(&EditHistory::Undo);
}

void CPelmora4Doc::Redo()
{
    if (CanRedo())
        MoveInHistory(&EditHistory::Redo);
}

void CPelmora4Doc::MoveInHistory(const EditState& (EditHistory::*step)())
{
    const int before = m_history.Current().modelVersion;
    const EditState& state = (m_history.*step)();
    ShowState(state, state.modelVersion != before);
}

void CPelmora4Doc::ShowState(const EditState& state, bool modelDiffers)
{
    CViewElementContain* diagram = m_dataManager.m_diagram;
    if (modelDiffers) {
        ClearModel();
        // The reading notes stay those of the opened file: the text of a state was
        // written by this program or is the opened file itself.
        m_dataManager.m_fileOp->ReadDbcOwned(state.Text());
        if (!state.hasPlaceholderNode) {
            if (CNODEData* added = m_dataManager.FindNodeByName(kPlaceholderNode))
                m_dataManager.DeleteElement(added);
        }
        if (m_panes) {
            m_panes->SetAttrDefCounts(static_cast<int>(m_dataManager.m_busAttrDefs.size()),
                static_cast<int>(m_dataManager.m_nodeAttrDefs.size()),
                static_cast<int>(m_dataManager.m_msgAttrDefs.size()),
                static_cast<int>(m_dataManager.m_sigAttrDefs.size()));
        }
    }
    if (diagram)
        diagram->RestoreDiagram(state.Placement());
    UpdateModifiedFromHistory();
    emit modelEdited();
    emit historyChanged();
}

bool CPelmora4Doc::OnCmdMsg(int id)
{
    switch (id) {
    case Cmd::EditUndo:
        Undo();
        return true;
    case Cmd::EditRedo:
        Redo();
        return true;
    case Cmd::FileSave:
        DoFileSave();
        return true;
    case Cmd::FileSaveAs:
        DoSave(QString());
        return true;
    case Cmd::FileSaveStandard:
        DoSave(m_pathName, true);
        return true;
    case Cmd::LoadPlugin:
        OnLoadPlugin();
        return true;
    case Cmd::CheckDbc:
        CheckDatabase();
        return true;
    default:
        return false;
    }
}

void CPelmora4Doc::CheckDatabase()
{
    if (HasFloatingElements()) {
        MessageBoxes::Show(FloatingElementsMessage(), m_dialogParent);
        return;
    }
    m_findings = DatabaseCheck::Run(m_dataManager);
    ShowCheckMarks(m_dataManager, m_findings);
    emit checked();
}

bool CPelmora4Doc::OnUpdateCmdUI(int id, CCmdUI& ui)
{
    switch (id) {
    case Cmd::EditUndo:
        ui.enabled = CanUndo();
        ui.tooltip = ui.enabled ? QStringLiteral("撤消 ") + m_history.UndoText() : QString();
        return true;
    case Cmd::EditRedo:
        ui.enabled = CanRedo();
        ui.tooltip = ui.enabled ? QStringLiteral("重做 ") + m_history.RedoText() : QString();
        return true;
    case Cmd::FileSave:
    case Cmd::FileSaveAs:
    case Cmd::FileSaveStandard:
    case Cmd::LoadPlugin:
    case Cmd::CheckDbc:
        ui.enabled = true;
        return true;
    default:
        return false;
    }
}
