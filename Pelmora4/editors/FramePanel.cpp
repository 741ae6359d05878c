/*
 * Shows a payload of one message as hex text and as a table of decoded signals, and lets the user
 * edit either side. m_payload holds the bytes; m_frame is decoded from them by m_codec, and the
 * table's rows point at both the codec and the frame. Typed hex replaces the payload and is
 * decoded, while a value entered in the table is encoded into a copy that becomes the payload if
 * accepted. Rebuild replaces the codec and must detach the rows first. Selecting a row emits
 * signalMarked with the signal and its bits, and the selection is remembered by name across
 * rebuilds.
 */
#include "FramePanel.h"

#include "EditorTexts.h"
#include "FrameSignalModel.h"
#include "FrameTexts.h"
#include "FrameValueDelegate.h"
#include "PayloadHex.h"
#include "common/MessageBoxes.h"
#include "common/TextCodec.h"
#include "model/CMSGData.h"
#include "model/CSIGData.h"
#include "model/SignalEdits.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

FramePanel::FramePanel(const TextCodec& codec, QWidget* parent)
    : QGroupBox(QStringLiteral("报文解码"), parent)
    , m_textCodec(codec)
    , m_payloadEdit(new QLineEdit(this))
    , m_table(new QTableView(this))
    , m_rows(new FrameSignalModel(codec, this))
    , m_notes(new QLabel(this))
    , m_status(new QLabel(this))
{
    m_payloadEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_payloadEdit->setToolTip(QStringLiteral("十六进制字节，如 12 34 AB；回车解码"));
    m_table->setModel(m_rows);
    // A view does not take ownership of its delegate, so the table is given as its parent to have
    // it deleted.
    m_table->setItemDelegate(new FrameValueDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);
    m_notes->setWordWrap(true);
    m_notes->setStyleSheet(QStringLiteral("color: #a05000"));
    m_notes->hide();
    m_status->setWordWrap(true);

    auto* payloadRow = new QHBoxLayout;
    payloadRow->addWidget(new QLabel(QStringLiteral("报文数据："), this));
    payloadRow->addWidget(m_payloadEdit, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(payloadRow);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_notes);
    layout->addWidget(m_status);

    // Enter decodes and goes no further: the dialog would take it for its default button.
    m_payloadEdit->installEventFilter(this);
    // This covers leaving the field by Tab or a click. Enter is handled by the event filter, so it
    // does not arrive here a second time.
    connect(m_payloadEdit, &QLineEdit::editingFinished, this, &FramePanel::PayloadTyped);
    connect(m_rows, &FrameSignalModel::physicalEntered, this, &FramePanel::OnPhysicalEntered);
    connect(m_rows, &FrameSignalModel::descriptionChosen, this, &FramePanel::OnDescriptionChosen);
    // The view gets a new selection model in setModel, so this connection has to be made after it.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FramePanel::OnSelectionChanged);
}

// m_codec is a member and is destroyed before the QGroupBox base deletes the child model, which
// would otherwise hold a dangling pointer in between.
FramePanel::~FramePanel()
{
    // The rows point into the codec: they go first.
    m_rows->SetCodec(nullptr, nullptr);
}

void FramePanel::SetMessage(const CMSGData* message)
{
    m_message = message;
    m_encodeNote.clear();
    Rebuild();
}

void FramePanel::Rebuild()
{
    // Copied because OnSelectionChanged overwrites m_selectedName if the selection changes while
    // the rows are swapped. A name is kept instead of a pointer, since the signal itself may have
    // been deleted.
    const std::optional<std::string> selected = m_selectedName;
    // The rows let go of the old codec before it goes: it may point at signals that
    // are gone already.
    m_rows->SetCodec(nullptr, nullptr);
    m_codec.reset();
    if (!m_message) {
        m_payload.clear();
        m_frame = {};
        m_payloadEdit->clear();
        m_payloadEdit->setEnabled(false);
        ShowNotes();
        emit signalMarked(nullptr, {});
        return;
    }
    m_codec = std::make_unique<FrameCodec>(*m_message);
    // The bytes already entered are kept, also when another message is set. 12 34 becomes 12 34 00
    // 00 for a message of four bytes, and a shorter message cuts off the tail.
    m_payload.resize(m_codec->PayloadBytes(), 0);
    m_payloadEdit->setEnabled(true);
    m_payloadEdit->setText(PayloadHex::Format(m_payload));
    // The frame is filled before the rows get a pointer to it, so they never show values of the
    // previous codec.
    m_codec->Decode(m_payload, m_frame);
    m_rows->SetCodec(m_codec.get(), &m_frame);
    m_table->resizeColumnsToContents();
    ShowNotes();
    // A signal found again is selected, and OnSelectionChanged then sends its possibly changed
    // bits. If it is gone, no selection signal can be relied on, so the mark is cleared explicitly
    // below.
    const std::optional<size_t> row = selected ? m_codec->FindSignal(*selected) : std::nullopt;
    if (row)
        m_table->selectRow(static_cast<int>(*row));
    else {
        m_selectedName.reset();
        emit signalMarked(nullptr, {});
    }
}

const CSIGData* FramePanel::SelectedSignal() const
{
    if (!m_codec)
        return nullptr;
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // The row is also the signal's index in the codec, so it is checked against the signal count
    // before it is used.
    if (rows.isEmpty() || rows.front().row() >= static_cast<int>(m_codec->SignalCount()))
        return nullptr;
    return &m_codec->SignalAt(static_cast<size_t>(rows.front().row())).Signal();
}

// Null, or a signal that is not in this message, clears the selection. The mark follows through
// OnSelectionChanged.
void FramePanel::SelectSignal(const CSIGData* signal)
{
    const int row = RowOf(signal);
    if (row >= 0)
        m_table->selectRow(row);
    else
        m_table->clearSelection();
}

// Compares addresses, so only the model's own signal object is found, not a copy or another signal
// of the same name. Returns -1 for null or without a codec.
int FramePanel::RowOf(const CSIGData* signal) const
{
    if (!m_codec || !signal)
        return -1;
    for (size_t index = 0; index < m_codec->SignalCount(); ++index) {
        if (&m_codec->SignalAt(index).Signal() == signal)
            return static_cast<int>(index);
    }
    return -1;
}

// Needs a codec and an index below its signal count; neither is checked here.
QString FramePanel::SignalName(size_t index) const
{
    return m_textCodec.ToUnicode(m_codec->SignalAt(index).Signal().m_name);
}

bool FramePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_payloadEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PayloadTyped();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void FramePanel::PayloadTyped()
{
    // Opening the message box below takes the focus from the edit, which emits editingFinished and
    // enters this method again. m_settingPayload stops that second call.
    if (m_settingPayload || !m_codec)
        return;
    const QString typed = m_payloadEdit->text();
    QString error;
    const auto bytes = PayloadHex::Parse(typed, m_codec->PayloadBytes(), error);
    if (!bytes) {
        // The edit shows the payload that stays, before the box takes the focus.
        m_settingPayload = true;
        m_payloadEdit->setText(PayloadHex::Format(m_payload));
        MessageBoxes::Show(QStringLiteral("报文数据“%1”不能解码：%2\n报文保持不变。").arg(typed, error), this);
        m_settingPayload = false;
        return;
    }
    // Valid input is rewritten in the panel's own format even when the bytes are the same.
    m_payloadEdit->setText(PayloadHex::Format(*bytes));
    // Leaving the field without a change also leads here; returning early keeps the note about the
    // last encoded value.
    if (*bytes == m_payload)
        return;
    m_payload = *bytes;
    m_encodeNote.clear();
    Decode();
}

// The rows keep their pointer to m_frame, which is overwritten in place, so they have to be told
// to show it again.
void FramePanel::Decode()
{
    m_codec->Decode(m_payload, m_frame);
    m_rows->FrameChanged();
    ShowNotes();
}

void FramePanel::ShowNotes()
{
    QStringList notes;
    if (m_codec && m_frame.extendedMultiplexingNotApplied)
        notes << QStringLiteral("这个报文使用扩展多路复用（SG_MUL_VAL_），未予应用：信号只按简单的多路值解码。");
    QStringList beyond;
    // Values and codec signals share their index. If the payload has 2 bytes and a signal needs 4,
    // the signal is listed with "4" and the note names the 2 bytes available.
    for (size_t index = 0; m_codec && index < m_frame.values.size(); ++index) {
        if (m_frame.values[index].state == SignalState::NotInPayload)
            beyond << QStringLiteral("%1（需要 %2 个字节）").arg(SignalName(index)).arg(m_codec->SignalAt(index).Placement()->BytesNeeded());
    }
    if (!beyond.isEmpty())
        notes << QStringLiteral("报文只有 %1 个字节，这些信号未解码：%2").arg(m_payload.size()).arg(beyond.join(QStringLiteral("，")));
    m_notes->setText(notes.join(QLatin1Char('\n')));
    m_notes->setVisible(!notes.isEmpty());

    QStringList status;
    // A message without a switch gets no switch text. An empty switchValue means the switch's own
    // bits lie outside the payload.
    if (m_codec && m_codec->SwitchIndex()) {
        const QString name = SignalName(*m_codec->SwitchIndex());
        status << (m_frame.switchValue ? QStringLiteral("多路选择开关 %1 = %2").arg(name).arg(*m_frame.switchValue)
                                       : QStringLiteral("多路选择开关 %1 不在报文内").arg(name));
    }
    // The note from the last encoding stays until other bytes are typed, another value is encoded
    // or SetMessage is called.
    if (!m_encodeNote.isEmpty())
        status << m_encodeNote;
    m_status->setText(status.join(QStringLiteral("；")));
}

void FramePanel::OnPhysicalEntered(int row, const QString& text)
{
    // Blank input counts as no change, so clearing a cell leaves the payload as it was without a
    // message.
    if (text.trimmed().isEmpty())
        return;
    double value = 0.0;
    if (!EditorTexts::ReadNumber(text, value)) {
        MessageBoxes::Show(EditorTexts::NotANumber(), this);
        return;
    }
    EncodeValue(SignalValue::OfPhysical(static_cast<size_t>(row), value), text.trimmed());
}

void FramePanel::OnDescriptionChosen(int row, int entry)
{
    const auto& entries = m_codec->SignalAt(static_cast<size_t>(row)).Signal().m_valueDescs;
    // `entry` indexes the signal's value descriptions; an index such as -1 for no choice is
    // ignored.
    if (entry < 0 || static_cast<size_t>(entry) >= entries.size())
        return;
    // The value of the entry chosen: texts may repeat ("Reserved" for several values).
    const ValueDescription& chosen = entries[static_cast<size_t>(entry)];
    EncodeValue(SignalValue::OfRaw(static_cast<size_t>(row), SignalEdits::DescribedValue(chosen)),
        QStringLiteral("“%1”").arg(m_textCodec.ToUnicode(chosen.m_description)));
}

void FramePanel::EncodeValue(const SignalValue& value, const QString& asked)
{
    // Encoding works on a copy, so a refusal leaves m_payload, the table and the hex text as they
    // were.
    std::vector<uint8_t> payload = m_payload;
    const EncodeResult result = m_codec->Encode({&value, 1}, payload);
    if (result.Refused()) {
        // Besides the requested signal, the result can contain the switch that had to be set for
        // it. Only the first problem is shown, and the text differs when the switch is what could
        // not be set.
        for (const EncodedSignal& encoded : result.values) {
            if (encoded.problem == SignalProblem::None)
                continue;
            const QString reason = encoded.switchSetForIt
                ? QStringLiteral("多路选择开关 %1 不能设为 %2：%3")
                      .arg(SignalName(encoded.signal))
                      .arg(m_codec->SignalAt(value.signal).Signal().m_muxValue)
                      .arg(FrameTexts::ProblemText(encoded.problem))
                : FrameTexts::ProblemText(encoded.problem);
            MessageBoxes::Show(
                QStringLiteral("信号 %1 的值 %2 不能放入报文：%3\n报文保持不变。").arg(SignalName(value.signal), asked, reason), this);
            break;
        }
        return;
    }
    // Has to be read before Decode overwrites m_frame, to tell below whether the switch really
    // changed. Going from 1 to 3 is told, 3 to 3 is not, and an earlier value that was missing
    // counts as a change.
    const std::optional<int64_t> switchBefore = m_frame.switchValue;
    m_payload = std::move(payload);
    m_settingPayload = true;
    m_payloadEdit->setText(PayloadHex::Format(m_payload));
    m_settingPayload = false;
    // The whole payload is decoded again, because the new bits can also change other signals:
    // those sharing bits and those depending on the switch.
    m_codec->Decode(m_payload, m_frame);

    QStringList told;
    for (const EncodedSignal& encoded : result.values) {
        const DecodedSignal& now = m_frame.values[encoded.signal];
        // The switch comes last in the result, first in what is told.
        if (encoded.switchSetForIt && switchBefore != encoded.value.raw.AsSigned())
            told.prepend(QStringLiteral("多路选择开关 %1 设为 %2").arg(SignalName(encoded.signal), FrameTexts::RawText(encoded.value.raw)));
        // With factor 0.5 and offset 0, a typed 10.3 lies between raw 20 (10.0) and raw 21 (10.5),
        // so the note tells which value was stored.
        if (encoded.value.rounded)
            told << QStringLiteral("%1 的 %2 取整为 %3（原始值 %4）")
                        .arg(SignalName(encoded.signal), asked, FrameTexts::PhysicalText(encoded.value.physical),
                            FrameTexts::RawText(encoded.value.raw));
        // Signals sharing bits (the grid frames them in red): the one written last wins.
        if (now.state == SignalState::Decoded && now.raw != encoded.value.raw)
            told << QStringLiteral("%1 与其他信号共用位，写入原始值 %2 后读回 %3")
                        .arg(SignalName(encoded.signal), FrameTexts::RawText(encoded.value.raw), FrameTexts::RawText(now.raw));
    }
    // Set before ShowNotes, which copies it into the status line.
    m_encodeNote = told.join(QStringLiteral("；"));
    m_rows->FrameChanged();
    ShowNotes();
}

// Runs for clicks and for SelectSignal alike. With nothing selected RowOf returns -1, so a null
// signal and empty bits are sent and the remembered name is dropped.
void FramePanel::OnSelectionChanged()
{
    const CSIGData* signal = SelectedSignal();
    const int row = RowOf(signal);
    m_selectedName = signal ? std::optional<std::string>(signal->m_name) : std::nullopt;
    emit signalMarked(signal, row >= 0 ? m_codec->SignalAt(static_cast<size_t>(row)).Bits() : PayloadBits{});
}
