# Writes the manual page zoq(1), compressed, from the texts zoq itself prints: the description is
# `zoq --help` and each command's section is `zoq help COMMAND`, word for word, so that the page
# never says other than the program. Run as a script: -DZOQ=program -DOUTPUT=zoq.1.gz
# -DVERSION=x.y.z.

# A text as roff shows it unfilled: backslashes and minus signs written as roff escapes, and a
# line that starts with . or ' kept from being read as a request.
function(roff_lines text out)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    set(${out} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

function(zoq_text out)
    execute_process(COMMAND ${ZOQ} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "zoq ${ARGN} failed: ${status}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

zoq_text(help --help)
roff_lines("${help}" description)
set(page ".TH ZOQ 1 \"\" \"zoq ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\nzoq \\- runs, checks and builds Zoq scripts\n")
string(APPEND page ".SH DESCRIPTION\n${description}")
string(APPEND page ".SH COMMANDS\n")
foreach(command run build check repl lsp help)
    zoq_text(text help ${command})
    roff_lines("${text}" section)
    string(APPEND page ".SS zoq ${command}\n${section}")
endforeach()
string(APPEND page ".SH SEE ALSO\nThe pages installed with zoq in share/doc/zoq: README.md, language.md,\n"
                  "builtins.md, headless.md, sockets.md, files.md, window.md and image.md.\n")

string(REGEX REPLACE "\\.gz$" "" plain "${OUTPUT}")
file(WRITE "${plain}" "${page}")
# -n: no name and time in the header, so that the same page gives the same bytes.
execute_process(COMMAND gzip -9nf "${plain}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${plain} failed")
endif()
