/*
 * Answers queries about a command number from two constant tables, one of display texts and one of
 * key combinations. The texts are turned once into a hash by number, which later lookups share,
 * while the short key table is scanned from top to bottom on every query. The tables are
 * independent: EditCut, EditCopy, EditPaste, NextPane and PrevPane have keys but no texts, and
 * most commands with texts have no keys.
 */
#include "CommandTexts.h"

#include "CommandIds.h"

#include <QHash>

namespace {

// One row of the text table. The literals must reach the program as UTF-8, because Table() decodes
// them with fromUtf8; an empty literal stands for a text the command lacks.
struct Entry {
    int id;
    const char* menuText;
    const char* prompt;
    const char* tooltip;
};

// clang-format off
const Entry kEntries[] = {
    {Cmd::FileNew, "新建", "创建新文档", "新建"},
    {Cmd::FileOpen, "打开", "打开现有文档", "打开"},
    {Cmd::FileSave, "保存", "保存活动文档", "保存"},
    {Cmd::FileSaveAs, "另存为", "用新名称保存活动文档", "另存为"},
    {Cmd::FileSaveStandard, "按标准格式保存", "按标准格式重写整个文件：语句按种类排列", "按标准格式保存"},
    {Cmd::FilePrint, "打印", "打印活动文档", "打印"},
    {Cmd::FilePrintPreview, "打印预览", "显示整页", "打印预览"},
    {Cmd::FilePageSetup, "打印机设置", "更改打印机选项和打印选项", "打印设置"},
    {Cmd::CheckDbc, "检查", "检查DBC文档", "检查"},
    {Cmd::EditUndo, "撤消", "撤消上一操作", "撤消"},
    {Cmd::EditRedo, "重做", "重做上次撤消的操作", "重做"},
    {Cmd::MaxSignalRows, "信号最大显示行数", "信号最大显示行数", "最大行数"},
    {Cmd::LoadPlugin, "加载DLL", "加载自己的DLL", "数据处理"},
    {Cmd::CompareWithFile, "与文件比较…", "列出文档 (含未保存的修改) 与一个DBC文件的不同之处", "与文件比较"},
    {Cmd::CompareWithSaved, "与已保存的文件比较", "列出文档中尚未保存的修改：与磁盘上的文件比较", "与已保存的文件比较"},
    {Cmd::HelpPage, "帮助文档", "帮助文档", "帮助文档"},
    {Cmd::AppAbout, "关于Pelmora4", "显示程序信息、版本号和版权信息", "关于"},
    {Cmd::AppExit, "退出(&X)", "退出应用程序；提示保存文档", "退出"},
    {Cmd::Search, "", "", ""},
    {Cmd::SystemMenu, "", "", ""},
    {Cmd::CustomizeToolbar, "自定义...", "自定义...", "自定义..."},
    {Cmd::AddNode, "", "", "Add New Node"},
    {Cmd::AddNormalMessage, "", "", "Add New Normal MSG"},
    {Cmd::AddMultiSendMessage, "", "", "Add New Multi Send MSG"},
    {Cmd::AddNormalSignal, "", "", "Add New Normal Signal"},
    {Cmd::AddMuxSwitchSignal, "", "", "Add New Mux Switch Signal"},
    {Cmd::AddMuxSwitchedSignal, "", "", "Add New Mux Switched Signal"},
    {Cmd::CanFd, "CAN FD", "", ""},
    {Cmd::Can20, "CAN 2.0", "", ""},
    {Cmd::StyleWin2000, "Windows 2000(&2)", "", ""},
    {Cmd::StyleOfficeXp, "Office XP(&X)", "", ""},
    {Cmd::StyleWinXp, "Windows XP(&W)", "", ""},
    {Cmd::StyleOffice2003, "Office 2003(&3)", "", ""},
    {Cmd::StyleVs2005, "Visual Studio 200&5", "", ""},
    {Cmd::StyleVs2008, "Visual Studio 200&8", "", ""},
    {Cmd::StyleOffice2007Blue, "蓝色样式(&B)", "", ""},
    {Cmd::StyleOffice2007Black, "黑色样式(&L)", "", ""},
    {Cmd::StyleOffice2007Silver, "银色样式(&S)", "", ""},
    {Cmd::StyleOffice2007Aqua, "水绿色样式(&A)", "", ""},
    {Cmd::StyleWindows7, "Windows 7(&D)", "", ""},
};
// clang-format on

const QHash<int, CommandText>& Table()
{
    // Built on the first call, under the language's thread-safe initialization of local statics,
    // and constant from then on.
    static const QHash<int, CommandText> table = [] {
        QHash<int, CommandText> result;
        for (const Entry& entry : kEntries) {
            // insert replaces an existing key, so if two rows had the same number the later one
            // would win.
            result.insert(entry.id, CommandText{QString::fromUtf8(entry.menuText),
                                        QString::fromUtf8(entry.prompt), QString::fromUtf8(entry.tooltip)});
        }
        return result;
    }();
    return table;
}

// One row per key combination, so a command with two combinations takes two rows.
struct Accelerator {
    int id;
    QKeyCombination keys;
};

// Row order shows in the results: EditUndo yields Ctrl+Z before Alt+Backspace.
const Accelerator kAccelerators[] = {
    {Cmd::HelpPage, Qt::Key_F1},
    {Cmd::FileNew, Qt::CTRL | Qt::Key_N},
    {Cmd::FileOpen, Qt::CTRL | Qt::Key_O},
    {Cmd::FileSave, Qt::CTRL | Qt::Key_S},
    {Cmd::FilePrint, Qt::CTRL | Qt::Key_P},
    {Cmd::EditUndo, Qt::CTRL | Qt::Key_Z},
    {Cmd::EditUndo, Qt::ALT | Qt::Key_Backspace},
    {Cmd::EditRedo, Qt::CTRL | Qt::Key_Y},
    {Cmd::EditRedo, Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
    {Cmd::EditCut, Qt::CTRL | Qt::Key_X},
    {Cmd::EditCut, Qt::SHIFT | Qt::Key_Delete},
    {Cmd::EditCopy, Qt::CTRL | Qt::Key_C},
    {Cmd::EditCopy, Qt::CTRL | Qt::Key_Insert},
    {Cmd::EditPaste, Qt::CTRL | Qt::Key_V},
    {Cmd::EditPaste, Qt::SHIFT | Qt::Key_Insert},
    {Cmd::NextPane, Qt::Key_F6},
    {Cmd::PrevPane, Qt::SHIFT | Qt::Key_F6},
};

} // namespace

CommandText CommandTexts::For(int id)
{
    // value() gives a default CommandText for an unknown number and adds nothing to the table; the
    // copy is cheap because QString shares its data.
    return Table().value(id);
}

QList<QKeySequence> CommandTexts::Accelerators(int id)
{
    QList<QKeySequence> result;
    for (const Accelerator& accelerator : kAccelerators) {
        // No early exit, since a command's rows may be several: EditCopy collects Ctrl+C and
        // Ctrl+Insert.
        if (accelerator.id == id)
            result.append(QKeySequence(accelerator.keys));
    }
    return result;
}

QList<int> CommandTexts::CommandsWithAccelerators()
{
    QList<int> result;
    for (const Accelerator& accelerator : kAccelerators) {
        // Keeps each number once, at its first row: the 17 rows give 12 commands.
        if (!result.contains(accelerator.id))
            result.append(accelerator.id);
    }
    return result;
}
