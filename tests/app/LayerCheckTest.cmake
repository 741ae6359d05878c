# Runs the layer check on small fixtures: each wrong-way include must fail it, and a file
# that includes only layers below its own must pass.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(cases
    "diagram|#include \"app/CPelmora4Doc.h\"|fail"
    "diagram|#include \"panes/CFileView.h\"|fail"
    "panes|#include \"app/DocumentPanes.h\"|fail"
    "panes|  #  include <diagram/CPelmora4View.h>|fail"
    "common|#include \"diagram/CViewElementContain.h\"|fail"
    "core|#include <QString>|fail"
    "core|#include \"common/TextCodec.h\"|fail"
    "editors|#include \"diagram/CViewElementContain.h\"|fail"
    "panes|#include \"editors/CSIGEditDlg.h\"|fail"
    "diagram|#include \"common/TextCodec.h\"|pass"
    "diagram|#include \"editors/CMSGEditDlg.h\"|pass"
    "panes|#include \"model/CDBCElement.h\"|pass"
    "core|#include <queue>|pass"
)
set(index 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 layer)
    list(GET parts 1 line)
    list(GET parts 2 expected)
    math(EXPR index "${index} + 1")
    set(file "${WORK}/case${index}.cpp")
    file(WRITE "${file}" "// fixture\n${line}\nint f${index}();\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DLAYER=${layer} -DFILES=${file} -P ${SCRIPT}
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
    if(expected STREQUAL "fail" AND result EQUAL 0)
        message(FATAL_ERROR "the ${layer} layer accepted: ${line}")
    elseif(expected STREQUAL "pass" AND NOT result EQUAL 0)
        message(FATAL_ERROR "the ${layer} layer refused: ${line}\n${error}")
    endif()
endforeach()
