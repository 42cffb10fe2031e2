# The window's artwork, its manifest and the version, for the program that shows the window:
# resources live in the executable, not in the frontend's library. Included from
# src/CMakeLists.txt; a program (from any directory) adds them with
# corvanta_win32_resources(<target>).
function(corvanta_win32_resources target)
  set(gui ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(artwork ${PROJECT_SOURCE_DIR}/resources)
  target_sources(${target} PRIVATE ${gui}/corvanta.rc)
  # windres finds the pictures and the manifest on the include path.
  target_include_directories(${target} PRIVATE ${artwork} ${gui})
  set_source_files_properties(
    ${gui}/corvanta.rc
    TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS
               "${artwork}/anchor.ico;${artwork}/background.bmp;${artwork}/ship.bmp;${artwork}/soldier.bmp;${gui}/corvanta.manifest;${gui}/Win32WindowResources.h")
endfunction()
