# Fails when a source file of a layer includes a header of a layer above it or beside
# it. Called as a build step of each library (cmake -P), and by a test on fixtures.
#   -DLAYER=<core|common|editors|diagram|panes>  -DFILES=<;-separated list of sources>
# core (model, dbcfile, codec) includes no Qt and no GUI folder; common includes no app,
# editors, diagram or panes; the editors include no app, diagram or panes (their callers
# hand them what they edit); the diagram may open the editors; diagram and panes include
# neither app nor each other.
set(forbidden_core "app/|common/|diagram/|panes/|editors/|Q[A-Za-z]+>")
set(forbidden_common "app/|diagram/|panes/|editors/")
set(forbidden_editors "app/|diagram/|panes/")
set(forbidden_diagram "app/|panes/")
set(forbidden_panes "app/|diagram/|editors/")
set(pattern "${forbidden_${LAYER}}")
if(NOT pattern)
    message(FATAL_ERROR "unknown layer '${LAYER}'")
endif()
set(failures "")
foreach(file IN LISTS FILES)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(line MATCHES "#[ \t]*include[ \t]*[\"<](${pattern})")
            string(APPEND failures "\n  ${file}: ${line}")
        endif()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "Wrong-way include in the ${LAYER} layer (it may use only the layers below it):${failures}")
endif()
