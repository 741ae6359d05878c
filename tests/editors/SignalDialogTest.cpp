// The signal dialogs (new, edit, repair), their pages and the new multiplexer value
// dialog, driven as a user would.
#include "EditorFixture.h"

#include "editors/CErrorSIGEditDlg.h"
#include "editors/CMSGSIGStatic.h"
#include "editors/CNewMuxDataSet.h"
#include "editors/CSIGDataProperty.h"
#include "editors/CSIGDataValDes.h"
#include "editors/CSIGEditDlg.h"
#include "editors/SignalFieldsPanel.h"
#include "editors/SignalShapes.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

SignalEditTarget PlainTarget(RecordingDocument& document, int64_t id, const char* name)
{
    SignalEditTarget target;
    target.signal = document.model->Signal(id, name);
    target.message = document.model->Message(id);
    target.muxValue = target.signal->m_muxValue;
    target.contextKind = SignalEditTarget::ContextKind(target.signal->m_muxRole, SignalPlace::Message);
    return target;
}

SignalEditTarget MultiplexedTarget(RecordingDocument& document, const char* name, std::vector<int> otherValues)
{
    SignalEditTarget target = PlainTarget(document, 200, name);
    target.switchSignal = document.model->Signal(200, "Mode");
    target.contextKind = SignalEditTarget::ContextKind(MUX_MULTIPLEXED, SignalPlace::SwitchInMessage);
    target.otherEntryValues = std::move(otherValues);
    return target;
}

TEST(SignalDialogs, ContextKindsFollowRoleAndPlace)
{
    const struct {
        int role;
        SignalPlace place;
        int kind;
    } cases[] = {
        {MUX_PLAIN, SignalPlace::Free, 0}, {MUX_PLAIN, SignalPlace::Message, 1},
        {MUX_PLAIN, SignalPlace::MultiSendMessage, 2}, {MUX_SWITCH, SignalPlace::Message, 3},
        {MUX_SWITCH, SignalPlace::Free, 4}, {MUX_MULTIPLEXED, SignalPlace::Free, 5},
        {MUX_MULTIPLEXED, SignalPlace::SwitchFree, 6}, {MUX_MULTIPLEXED, SignalPlace::SwitchInMessage, 7},
        {MUX_MULTIPLEXED, SignalPlace::Other, 0}, {MUX_MULTIPLEXED, SignalPlace::Message, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignalEditTarget::ContextKind(c.role, c.place), c.kind) << c.role << " " << int(c.place);
}

TEST(SignalDialogs, OkStoresEveryFieldTheUserTyped)
{
    MessageRecorder recorder;
    RecordingDocument document(EditorDbc());
    CSIGEditDlg dialog(document, PlainTarget(document, 100, "Speed"), nullptr);
    dialog.show();
    SignalFieldsPanel* panel = dialog.Panel();
    EXPECT_EQ(dialog.GridMode(), 2);
    EXPECT_EQ(panel->NameEdit()->text(), "Speed");
    EXPECT_EQ(panel->PropertyPage()->FactorEdit()->text(), "0.1");
    EXPECT_EQ(panel->SignBox()->currentText(), "unsigned");
    EXPECT_FALSE(dialog.SwitchValueBox()->isEnabled());

    TypeInto(panel->NameEdit(), "VehicleSpeed");
    TypeInto(panel->StartBitEdit(), "39");
    TypeInto(panel->SizeEdit(), "12");
    panel->ByteOrderBox()->setCurrentIndex(1);
    panel->SignBox()->setCurrentIndex(0);
    TypeInto(panel->PropertyPage()->FactorEdit(), "0.05");
    TypeInto(panel->PropertyPage()->UnitEdit(), "m/s");
    panel->CommentEdit()->setPlainText("Speed over ground");
    panel->Receivers()->topLevelItem(2)->setCheckState(0, Qt::Unchecked); // ABS
    Click(dialog.OkButton());

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
    const CSIGData* speed = document.model->Signal(100, "VehicleSpeed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->m_startBit, 39);
    EXPECT_EQ(speed->m_bitLength, 12);
    EXPECT_EQ(speed->m_byteOrder, 1);
    EXPECT_EQ(speed->m_isSigned, 1);
    EXPECT_DOUBLE_EQ(speed->m_factor, 0.05);
    EXPECT_EQ(speed->m_unit, "m/s");
    EXPECT_EQ(speed->m_comment, "Speed over ground");
    EXPECT_EQ(document.model->RelatedNames(speed), (std::vector<std::string>{"TCU"}));
    EXPECT_EQ(speed->m_inRange, 1);
    // The caller commits the dialog's result as one step, after laying the signal out.
    EXPECT_TRUE(document.steps.isEmpty());
    EXPECT_EQ(dialog.StepText(), "编辑信号 VehicleSpeed");
}

// A refusal of any field stores nothing at all, whatever else was typed.
TEST(SignalDialogs, ARefusedFieldStoresNothing)
{
    struct Case {
        const char* what;
        std::function<void(CSIGEditDlg&)> spoil;
        QString message;
    };
    const QString outside = QStringLiteral("StartBit, Size or ByteOrder Input Error");
    const Case cases[] = {
        {"not an identifier", [](CSIGEditDlg& d) { TypeInto(d.Panel()->NameEdit(), "2fast"); },
            QStringLiteral("名称只能由字母、数字和下划线组成，且不能以数字开头: 2fast")},
        {"a sibling's name", [](CSIGEditDlg& d) { TypeInto(d.Panel()->NameEdit(), "Temp"); },
            QStringLiteral("名称已被使用，请换一个名称: Temp")},
        {"Intel past the payload", [](CSIGEditDlg& d) { TypeInto(d.Panel()->StartBitEdit(), "57"); TypeInto(d.Panel()->SizeEdit(), "8"); }, outside},
        {"no bits", [](CSIGEditDlg& d) { TypeInto(d.Panel()->SizeEdit(), "0"); }, outside},
        {"empty start bit", [](CSIGEditDlg& d) { d.Panel()->StartBitEdit()->clear(); }, QStringLiteral("请输入一个整数。")},
        {"factor not a number", [](CSIGEditDlg& d) { TypeInto(d.Panel()->PropertyPage()->FactorEdit(), "abc"); },
            QStringLiteral("请输入一个数字。")},
        {"unit the code page cannot hold", [](CSIGEditDlg& d) { TypeInto(d.Panel()->PropertyPage()->UnitEdit(), QStringLiteral("公里")); },
            QStringLiteral("文本中有编码 WINDOWS-1252 无法表示的字符，没有保存。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageRecorder recorder;
        RecordingDocument document(EditorDbc(), QStringLiteral("WINDOWS-1252"));
        const std::string before = document.model->Write();
        CSIGEditDlg dialog(document, PlainTarget(document, 100, "Speed"), nullptr);
        dialog.show();
        // Valid changes beside the bad one must not be stored either.
        dialog.Panel()->CommentEdit()->setPlainText("changed");
        TypeInto(dialog.Panel()->PropertyPage()->OffsetEdit(), "5");
        c.spoil(dialog);
        Click(dialog.OkButton());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(recorder.messages, QStringList{c.message});
        EXPECT_EQ(document.model->Write(), before);
    }
}

TEST(SignalDialogs, MultiplexerValueIsCheckedBeforeStoring)
{
    struct Case {
        const char* typed;
        QString message; // empty: accepted
    };
    const Case cases[] = {
        {"-1", QStringLiteral("Please Change the switch Number")},
        {"1", QStringLiteral("Please Set Another switch Number")},
        {"16", QStringLiteral("请输入一个介于 0 和 15 之间的整数。")},
        {"x", QStringLiteral("请输入一个介于 0 和 15 之间的整数。")},
        {"0", QString()}, // most multiplexed files start with m0
        {"15", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MessageRecorder recorder;
        RecordingDocument document(EditorDbc());
        CSIGData* pageB = document.model->Signal(200, "PageB");
        SignalEditTarget target = MultiplexedTarget(document, "PageB", {1, 2});
        target.muxValue = -1; // its entry holds no value yet
        CSIGEditDlg dialog(document, target, nullptr);
        dialog.show();
        EXPECT_EQ(dialog.SwitchNameEdit()->text(), "Mode");
        ASSERT_TRUE(dialog.SwitchValueBox()->isEnabled());
        dialog.SwitchValueBox()->setEditText(QString::fromLatin1(c.typed));
        TypeInto(dialog.Panel()->SizeEdit(), "4");
        Click(dialog.OkButton());
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(pageB->m_muxValue, QString::fromLatin1(c.typed).toInt());
            EXPECT_EQ(dialog.MuxValue(), pageB->m_muxValue);
            EXPECT_EQ(pageB->m_bitLength, 4);
        } else {
            EXPECT_EQ(recorder.messages, QStringList{c.message});
            EXPECT_EQ(pageB->m_muxValue, 1); // not even the value is stored
            EXPECT_EQ(pageB->m_bitLength, 16);
        }
    }
    // A signal that has its value shows it and cannot change it here.
    RecordingDocument document(EditorDbc());
    CSIGEditDlg dialog(document, MultiplexedTarget(document, "PageC", {0, 1}), nullptr);
    EXPECT_EQ(dialog.SwitchValueBox()->currentText(), "2");
    EXPECT_FALSE(dialog.SwitchValueBox()->isEnabled());
}

// A file may give a signal a value its switch cannot send (m20 under a 2-bit switch).
// The dialog shows it, disabled, and keeps it: only a value the user changes is checked.
TEST(SignalDialogs, AValueTheSwitchCannotSendIsKeptAsRead)
{
    MessageRecorder recorder;
    RecordingDocument document(R"(BU_: ECU
BO_ 200 Hours: 8 ECU
 SG_ Mode M : 0|2@1+ (1,0) [0|3] "" ECU
 SG_ Low m1 : 8|8@1+ (1,0) [0|255] "" ECU
 SG_ Far m20 : 16|8@1+ (1,0) [0|255] "" ECU
)");
    SignalEditTarget target = PlainTarget(document, 200, "Far");
    target.switchSignal = document.model->Signal(200, "Mode");
    target.contextKind = SignalEditTarget::ContextKind(MUX_MULTIPLEXED, SignalPlace::SwitchInMessage);
    target.otherEntryValues = {1};
    CSIGEditDlg dialog(document, target, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.SwitchValueBox()->currentText(), "20");
    EXPECT_FALSE(dialog.SwitchValueBox()->isEnabled());
    TypeInto(dialog.Panel()->SizeEdit(), "4");
    Click(dialog.OkButton());
    EXPECT_EQ(recorder.messages, QStringList{});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(target.signal->m_muxValue, 20);
    EXPECT_EQ(target.signal->m_bitLength, 4);
}

// A switch made too short for the values in use is refused with those values, both in
// the signal dialog and in the message editor; a length that holds them is applied.
TEST(SignalDialogs, AShorterSwitchMustHoldTheValuesInUse)
{
    const struct {
        const char* size;
        QStringList messages;
        int stored;
    } cases[] = {
        {"1", {QStringLiteral("多路选择开关信号变短后放不下正在使用的多路选择值: 2")}, 4},
        {"2", {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        MessageRecorder recorder;
        RecordingDocument document(EditorDbc());
        CSIGEditDlg dialog(document, PlainTarget(document, 200, "Mode"), nullptr);
        dialog.show();
        TypeInto(dialog.Panel()->SizeEdit(), QString::fromLatin1(c.size));
        Click(dialog.Panel()->ApplyButton());
        EXPECT_EQ(recorder.messages, c.messages);
        EXPECT_EQ(document.model->Signal(200, "Mode")->m_bitLength, c.stored);
    }
}

// What the grid frames on opening is what it frames after "应用" of the same fields:
// the overlaps of signals sent together, not those the last bit map happened to hold.
TEST(SignalDialogs, OverlapFramesOnOpeningAreThoseOfApply)
{
    RecordingDocument document(EditorDbc());
    CMSGData* message = document.model->Message(200);
    message->BuildBitMap(-1); // as the message editor leaves it: every value at once
    SignalEditTarget target = MultiplexedTarget(document, "PageC", {0, 1});
    CSIGEditDlg dialog(document, target, nullptr);
    dialog.show();
    const std::vector<int> opened = RedCells(*dialog.Grid());
    EXPECT_EQ(opened, std::vector<int>{}); // PageA (0) and PageB (1) are never sent with PageC (2)
    Click(dialog.Panel()->ApplyButton());
    EXPECT_EQ(RedCells(*dialog.Grid()), opened);
    // Over the switch: an overlap of signals sent together.
    TypeInto(dialog.Panel()->StartBitEdit(), "2");
    Click(dialog.Panel()->ApplyButton());
    EXPECT_EQ(RedCells(*dialog.Grid()), BitRange(2, 3));
}

// A new signal starts with the raw range of its length; while the user has typed no
// range, it follows the length, the sign, the factor and the offset.
TEST(SignalDialogs, ANewSignalsRangeFollowsItsFieldsUntilOneIsTyped)
{
    RecordingDocument document(EditorDbc());
    CMSGData* message = document.model->Message(300);
    CSIGData* fresh = document.model->manager->CreateSignal(MUX_PLAIN);
    fresh->m_name = "Fresh";
    ASSERT_EQ(ModelEdits::PlaceSignal(*document.model->manager, *message, *fresh), ModelEdits::Refusal::None);
    SignalEditTarget target;
    target.signal = fresh;
    target.message = message;
    target.contextKind = 1;
    CSIGNewDlg dialog(document, target, nullptr);
    dialog.show();
    CSIGDataProperty* numbers = dialog.Panel()->PropertyPage();
    auto range = [&] { return QStringList{numbers->MinimumEdit()->text(), numbers->MaximumEdit()->text()}; };
    EXPECT_EQ(range(), (QStringList{"0", "1"}));
    TypeInto(dialog.Panel()->SizeEdit(), "8");
    EXPECT_EQ(range(), (QStringList{"0", "255"}));
    QComboBox* sign = dialog.Panel()->SignBox();
    sign->setFocus();
    QTest::keyClick(sign, Qt::Key_Up); // "signed"
    EXPECT_EQ(range(), (QStringList{"-128", "127"}));
    dialog.Panel()->Tabs()->setCurrentIndex(0);
    TypeInto(numbers->FactorEdit(), "0.5");
    TypeInto(numbers->OffsetEdit(), "10");
    EXPECT_EQ(range(), (QStringList{"-54", "73.5"}));
    TypeInto(numbers->MaximumEdit(), "50");
    TypeInto(dialog.Panel()->SizeEdit(), "4");
    EXPECT_EQ(range(), (QStringList{"-54", "50"})); // typed: the range stays
    Click(dialog.OkButton());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(fresh->m_minimum, -54.0);
    EXPECT_EQ(fresh->m_maximum, 50.0);

    // A signal being edited keeps its range whatever its length.
    CSIGEditDlg edit(document, PlainTarget(document, 100, "Speed"), nullptr);
    edit.show();
    TypeInto(edit.Panel()->SizeEdit(), "8");
    EXPECT_EQ(edit.Panel()->PropertyPage()->MaximumEdit()->text(), "6553.5");
}

// Small things that make the dialog readable: several value descriptions at once, the
// receivers' numbers in full, factors as plain decimals.
TEST(SignalDialogs, FieldsAreReadable)
{
    std::string dbc = "BU_:";
    for (int i = 0; i < 12; ++i)
        dbc += " N" + std::to_string(i);
    dbc += "\nBO_ 1 Gear: 8 N0\n SG_ Ratio : 0|8@1+ (0.0001,0) [0|0.0255] \"\" N11\n";
    RecordingDocument document(dbc);
    CSIGEditDlg dialog(document, PlainTarget(document, 1, "Ratio"), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    CSIGDataProperty* numbers = dialog.Panel()->PropertyPage();
    EXPECT_EQ(numbers->FactorEdit()->text(), "0.0001");
    EXPECT_EQ(numbers->MaximumEdit()->text(), "0.0255");

    QTreeWidget* receivers = dialog.Panel()->Receivers();
    ASSERT_GE(receivers->topLevelItemCount(), 12);
    const QAbstractItemView* view = receivers; // the width its items ask for
    EXPECT_GE(receivers->columnWidth(0), view->sizeHintForColumn(0)); // "11" is not cut to "…"

    dialog.Panel()->Tabs()->setCurrentIndex(1);
    auto* list = dialog.Panel()->ValuePage()->findChild<QTableView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->viewport()->height(), 4 * list->verticalHeader()->defaultSectionSize());
}

TEST(SignalDialogs, ApplyStoresTheLayoutAtOnceAndCancelKeepsIt)
{
    MessageRecorder recorder;
    RecordingDocument document(EditorDbc());
    CSIGData* temp = document.model->Signal(100, "Temp");
    CSIGEditDlg dialog(document, PlainTarget(document, 100, "Temp"), nullptr);
    dialog.show();
    SignalFieldsPanel* panel = dialog.Panel();

    TypeInto(panel->StartBitEdit(), "63");
    TypeInto(panel->SizeEdit(), "9"); // Motorola from bit 63 downwards: only 8 bits left
    Click(panel->ApplyButton());
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("Wrong Start Bit / Size or Intel/Moto selection")});
    EXPECT_EQ(temp->m_startBit, 23);
    EXPECT_TRUE(document.steps.isEmpty());

    TypeInto(panel->SizeEdit(), "8");
    Click(panel->ApplyButton());
    EXPECT_EQ(temp->m_startBit, 63);
    EXPECT_EQ(temp->m_lowBitIndex, 0);
    EXPECT_EQ(document.steps, QStringList{QStringLiteral("应用信号 Temp")});

    panel->CommentEdit()->setPlainText("not stored");
    TypeInto(panel->PropertyPage()->OffsetEdit(), "7");
    Click(dialog.CancelButton());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(temp->m_startBit, 63);
    EXPECT_EQ(temp->m_comment, "");
    EXPECT_DOUBLE_EQ(temp->m_offset, -40.0);
}

TEST(SignalDialogs, RepairDialogExplainsAndStoresOnlyAFittingSignal)
{
    MessageRecorder recorder;
    RecordingDocument document(EditorDbc());
    CSIGData* wide = document.model->Signal(300, "Wide");
    ASSERT_EQ(wide->m_inRange, 0);
    SignalEditTarget target;
    target.signal = wide;
    target.message = wide->GetMessage();
    target.muxValue = wide->m_muxValue;
    CErrorSIGEditDlg dialog(document, target, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.GridMode(), 4);
    EXPECT_EQ(dialog.ExplanationLabel()->text(), "Short Size  4. Normally this Error is cause by extend msg size.");

    Click(dialog.OkButton());
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("StartBit, Size or ByteOrder Input Error")});
    EXPECT_EQ(wide->m_inRange, 0);

    TypeInto(dialog.Panel()->StartBitEdit(), "16");
    Click(dialog.OkButton());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(wide->m_startBit, 16);
    EXPECT_EQ(wide->m_inRange, 1);
    EXPECT_EQ(dialog.StepText(), "修复信号 Wide");
}

TEST(SignalDialogs, ValueDescriptionsChangeAtOnce)
{
    MessageRecorder recorder;
    RecordingDocument document(EditorDbc());
    CSIGData* speed = document.model->Signal(100, "Speed");
    CSIGEditDlg dialog(document, PlainTarget(document, 100, "Speed"), nullptr);
    dialog.show();
    CSIGDataValDes* page = dialog.Panel()->ValuePage();
    dialog.Panel()->Tabs()->setCurrentIndex(1);
    QAbstractItemModel* rows = page->List()->model();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(1, 1).data().toString(), "4294967295"); // not cut to 32 signed bits
    EXPECT_EQ(rows->index(1, 2).data().toString(), "Invalid");

    auto add = [&](QPushButton* button, const QString& value, const QString& text) {
        TypeInto(page->ValueEdit(), value);
        TypeInto(page->TextEdit(), text);
        Click(button);
    };
    add(page->AddButton(), "1", "Slow");
    add(page->AddButton(), "4294967295", "Again");
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("命名重复，请您重新输入")});
    EXPECT_EQ(rows->rowCount(), 3);

    // Insert goes after the row that holds the mark; without a mark to the end.
    page->List()->setCurrentIndex(rows->index(0, 0));
    add(page->InsertButton(), "2", "Two");
    ASSERT_EQ(speed->m_valueDescs.size(), 4u);
    EXPECT_EQ(speed->m_valueDescs[1].m_description, "Two");

    // Rows 1 and 2 of four go; rows 0 and 3 stay.
    page->List()->selectionModel()->clearSelection();
    for (int row : {1, 2})
        page->List()->selectionModel()->select(rows->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Click(page->DeleteButton());
    ASSERT_EQ(speed->m_valueDescs.size(), 2u);
    EXPECT_EQ(speed->m_valueDescs[0].m_description, "Stop");
    EXPECT_EQ(speed->m_valueDescs[1].m_description, "Slow");
    EXPECT_EQ(document.steps.size(), 3); // add, insert, delete: each an edit of its own

    // Cancelling the dialog keeps them, as the page stored them at once.
    Click(dialog.CancelButton());
    EXPECT_EQ(speed->m_valueDescs.size(), 2u);
}

TEST(SignalDialogs, NewMultiplexerValueDialog)
{
    struct Case {
        const char* typed;
        QString message; // empty: accepted
    };
    const Case cases[] = {
        {"0", QString()},
        {"7", QString()},
        {"3", QStringLiteral("重复了")},
        {"16", QStringLiteral("请输入一个介于 0 和 15 之间的整数。")},
        {"-1", QStringLiteral("请输入一个介于 0 和 15 之间的整数。")},
        {"", QStringLiteral("请输入一个介于 0 和 15 之间的整数。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MessageRecorder recorder;
        CNewMuxDataSet dialog({1, 3}, 15, 0);
        dialog.show();
        TypeInto(dialog.ValueEdit(), QString::fromLatin1(c.typed));
        QTest::keyClick(dialog.ValueEdit(), Qt::Key_Return);
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.Value(), QString::fromLatin1(c.typed).toInt());
        } else {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(recorder.messages, QStringList{c.message});
        }
    }
}

} // namespace

namespace {

// The edit dialog as the user sees it: the message's signals with the edited one on top
// in the first colour. Set PELMORA_EDITOR_PNG_DIR to keep the picture.
TEST(SignalDialogs, EditDialogLooksRight)
{
    RecordingDocument document(EditorDbc());
    CSIGEditDlg dialog(document, PlainTarget(document, 100, "Temp"), nullptr);
    dialog.resize(900, 600);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage picture = dialog.grab().toImage();
    const QString folder = qEnvironmentVariable("PELMORA_EDITOR_PNG_DIR");
    if (!folder.isEmpty())
        picture.save(folder + QStringLiteral("/signal-dialog.png"));
    const auto& shapes = dialog.Grid()->Shapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes.back().signal, document.model->Signal(100, "Temp"));
}

} // namespace
