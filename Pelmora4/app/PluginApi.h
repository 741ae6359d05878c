#pragma once

// The two functions a Pelmora4 plug-in library exports. The program loads the library
// the user picks, calls InitPelmoraDLL with the open document's model, then
// ShowPelmoraDLLMainWnd, and unloads it. ShowPelmoraDLLMainWnd does all its work before
// it returns, and neither keeps the model pointer afterwards. A plug-in is built against
// the same model headers as the program (the model is handed over in memory).

class CDBCDataElementManager;

extern "C" {
using InitPelmoraDLLFunction = void (*)(CDBCDataElementManager* manager);
using ShowPelmoraDLLMainWndFunction = void (*)();
}

#define PELMORA_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
