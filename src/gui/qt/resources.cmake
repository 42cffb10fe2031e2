# The window's artwork (generated into resources/), compiled into corvanta_gui. Included from
# src/CMakeLists.txt once the target exists.
target_sources(corvanta_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/corvanta.qrc)
