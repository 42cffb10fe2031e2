# corvanta.com typed at cmd.exe's prompt under Wine, its output redirected to files: each file
# gets its stream's UTF-8 bytes and cmd the exit code. Run by CTest:
#   cmake -DWINE_RUN=scripts/wine-run -DPROGRAM_DIR=<folder of corvanta.com> -DWORK=<folder> -P
# The test prefix holds no game, so a command that needs one ends with exit code 3.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "/" "\\" program_dir "Z:${PROGRAM_DIR}")
string(REPLACE "/" "\\" work "Z:${WORK}")

# Each row: arguments | exit code | file | what the file must hold.
set(rows
    "--version|0|out|Corvanta [0-9]+\\.[0-9]+\\.[0-9]+\n$"
    "list --ships 1|2|err|corvanta: --ships and --soldiers are for set\nTry corvanta --help\\.\n"
    "--lang de list --dry-run|2|err|--dry-run gilt für set und restore"
    "list --json|3|err|ANNO 1503 was not found")
set(failed FALSE)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 arguments)
  list(GET row 1 code)
  list(GET row 2 stream)
  list(GET row 3 holds)
  file(REMOVE ${WORK}/out.txt ${WORK}/err.txt)
  execute_process(
    COMMAND ${WINE_RUN} cmd /c
            "cd /d ${program_dir} && corvanta ${arguments} > ${work}\\out.txt 2> ${work}\\err.txt"
    RESULT_VARIABLE result)
  file(READ ${WORK}/${stream}.txt text)
  if(NOT result STREQUAL code OR NOT text MATCHES "${holds}")
    message(SEND_ERROR "corvanta ${arguments}: exit code ${result} (not ${code}), ${stream}: [${text}]")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "corvanta.com did not answer as typed at cmd")
endif()
