// Plug-ins for the tests of the hand-off, one library per variant:
//   TEST_PLUGIN_FULL       both exports; renames the first message
//   TEST_PLUGIN_INIT_ONLY  only InitPelmoraDLL
//   neither                no export of the interface

#include "app/PluginApi.h"
#include "model/CDBCDataElementManager.h"

namespace {
CDBCDataElementManager* g_manager = nullptr;
}

#if defined(TEST_PLUGIN_FULL) || defined(TEST_PLUGIN_INIT_ONLY)
PELMORA_PLUGIN_EXPORT void InitPelmoraDLL(CDBCDataElementManager* manager)
{
    g_manager = manager;
}
#endif

#if defined(TEST_PLUGIN_FULL)
PELMORA_PLUGIN_EXPORT void ShowPelmoraDLLMainWnd()
{
    if (g_manager && !g_manager->m_messages.empty())
        g_manager->m_messages.front()->m_name = "RenamedByPlugin";
    g_manager = nullptr;
}
#endif

PELMORA_PLUGIN_EXPORT int TestPluginPresent()
{
    return g_manager ? 1 : 0;
}
