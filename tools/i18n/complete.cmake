# Every text the sources mark for translation (Tr, TrFormat, Noop) has a German one in po/de.po,
# and po/de.po translates nothing the sources no longer have. Run by CTest:
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DTOOL=po2cpp.py -DPYTHON=python3 -P complete.cmake
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
list(SORT sources)
find_program(XGETTEXT xgettext REQUIRED)
set(pot ${BINARY_DIR}/corvanta.pot)
# With its header the template names its charset; without it xgettext takes every text for
# ASCII and cannot read the » « marks.
execute_process(
  COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword=Tr --keyword=TrFormat
          --keyword=Noop --no-location --sort-output -o ${pot} ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xgettext failed (${status})")
endif()
if(NOT EXISTS ${pot})
  file(WRITE ${pot} "")  # xgettext writes nothing when the sources mark no text
endif()
execute_process(COMMAND ${PYTHON} ${TOOL} complete ${pot} ${SOURCE_DIR}/po/de.po
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "po/de.po does not translate what the sources mark")
endif()
