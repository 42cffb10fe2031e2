# The window's artwork (generated into resources/), compiled into corvanta_qt. Included from
# src/CMakeLists.txt once the target exists.
target_sources(corvanta_qt PRIVATE ${CMAKE_CURRENT_LIST_DIR}/corvanta.qrc)
