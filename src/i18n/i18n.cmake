# The message catalogue: po/<language>.po compiled into a table of the program (both builds;
# no runtime file, no DLL). The build fails when a translation drops or changes a placeholder,
# a number or a » « mark of its English text.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(corvanta_po_tool ${PROJECT_SOURCE_DIR}/tools/i18n/po2cpp.py)
set(corvanta_catalogue_de ${CMAKE_BINARY_DIR}/generated/i18n/Catalogue_de.cpp)
add_custom_command(
  OUTPUT ${corvanta_catalogue_de}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/i18n
  COMMAND Python3::Interpreter ${corvanta_po_tool} generate German ${PROJECT_SOURCE_DIR}/po/de.po
          ${corvanta_catalogue_de}
  DEPENDS ${PROJECT_SOURCE_DIR}/po/de.po ${corvanta_po_tool}
  COMMENT "Compiling the German message catalogue"
  VERBATIM)

corvanta_library(corvanta_i18n i18n)
target_sources(corvanta_i18n PRIVATE ${corvanta_catalogue_de})
