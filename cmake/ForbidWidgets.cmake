# Fails when a source of a core folder includes a widget header: one of Qt's widget modules
# (QtWidgets, QtPrintSupport), by module path or by class name, or a header of the folders that
# hold the widgets (ui/, app/, composer/windows/). Such an include can compile in a core folder,
# since every Qt module sits under one include root, and would tie the core to widgets.
#   cmake -DFOLDER=<folder> -DQT_HEADERS=<Qt include root> -P ForbidWidgets.cmake
set(widget_modules QtWidgets QtPrintSupport)
file(GLOB_RECURSE sources "${FOLDER}/*.h" "${FOLDER}/*.cpp")
set(violations "")
foreach(source ${sources})
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    set(widget OFF)
    if(header MATCHES "^(ui|app|composer/windows)/")
      set(widget ON)
    endif()
    foreach(module ${widget_modules})
      if(header MATCHES "^${module}(/|$)")
        set(widget ON)
      # A class header by name; Gui's own headers of the same name (QAction, QShortcut, ...) are allowed.
      elseif(NOT header MATCHES "/" AND EXISTS "${QT_HEADERS}/${module}/${header}"
             AND NOT EXISTS "${QT_HEADERS}/QtGui/${header}")
        set(widget ON)
      endif()
    endforeach()
    if(widget)
      file(RELATIVE_PATH shown "${FOLDER}/.." "${source}")
      string(STRIP "${line}" line)
      list(APPEND violations "  ${shown}: ${line}")
    endif()
  endforeach()
endforeach()
if(violations)
  list(JOIN violations "\n" listed)
  message(FATAL_ERROR "A core folder includes widget headers; widgets belong in ui/ or app/:\n${listed}")
endif()
