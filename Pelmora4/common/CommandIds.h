#pragma once

// Numbers of every command of Pelmora4. Each QAction carries its number; commands are
// routed view, document, frame, application (see CCmdTarget).
namespace Cmd {

// File commands.
constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int FileSave = 57603;
constexpr int FileSaveAs = 57604;
constexpr int FileSaveStandard = 57605; // the whole file in the standard format
constexpr int FilePageSetup = 57606; // printer set-up
constexpr int FilePrint = 57607;
constexpr int FilePrintDirect = 57608;
constexpr int FilePrintPreview = 57609;
constexpr int FileMruFirst = 57616; // recent files 57616 .. 57631
constexpr int FileMruLast = 57631;

// Edit commands (accelerators only; nothing handles them).
constexpr int EditCopy = 57634;
constexpr int EditCut = 57635;
constexpr int EditPaste = 57637;
constexpr int EditUndo = 57643;
constexpr int EditRedo = 57644;

// Application commands.
constexpr int AppAbout = 57664;
constexpr int AppExit = 57665;
constexpr int NextPane = 57680;
constexpr int PrevPane = 57681;

// Document commands.
constexpr int CheckDbc = 157;
constexpr int LoadPlugin = 32789;

// Diagram view commands.
constexpr int AddNormalMessage = 151;
constexpr int AddMultiSendMessage = 152;
constexpr int AddNormalSignal = 153;
constexpr int AddNode = 154;
constexpr int AddMuxSwitchSignal = 32775;
constexpr int AddMuxSwitchedSignal = 32776;
constexpr int CanFd = 32784;
constexpr int Can20 = 32785;
constexpr int MaxSignalRows = 32788;
constexpr int ViewIgnored = 32798;
constexpr int CreateBusElement = 32806;

// Frame commands.
constexpr int SystemMenu = 32772;
constexpr int Search = 32782;
constexpr int HelpPage = 32804;
constexpr int CustomizeToolbar = 126;
constexpr int CompareWithFile = 32810;  // the document against a DBC file the user picks
constexpr int CompareWithSaved = 32811; // the document against its file on disk
constexpr int StyleFirst = 205; // visual styles 205 .. 219
constexpr int StyleWin2000 = 205;
constexpr int StyleOfficeXp = 206;
constexpr int StyleWinXp = 207;
constexpr int StyleOffice2003 = 208;
constexpr int StyleVs2005 = 209;
constexpr int StyleVs2008 = 210;
constexpr int StyleOffice2007First = 211;
constexpr int StyleOffice2007Last = 214;
constexpr int StyleOffice2007Blue = 215;
constexpr int StyleOffice2007Black = 216;
constexpr int StyleOffice2007Silver = 217;
constexpr int StyleOffice2007Aqua = 218;
constexpr int StyleWindows7 = 219;
constexpr int StyleLast = 219;

constexpr bool IsStyle(int id) { return id >= StyleFirst && id <= StyleLast; }
constexpr bool IsRecentFile(int id) { return id >= FileMruFirst && id <= FileMruLast; }

} // namespace Cmd

// Control and resource numbers the shell uses.
namespace Res {
constexpr int MainToolbar = 0xE800;
constexpr int StatusBar = 0xE801;
constexpr int ElementTreePane = 133;
constexpr int AttrDefPane = 134;
constexpr int OperationPane = 150;
} // namespace Res
