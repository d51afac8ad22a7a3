# SPDX-License-Identifier: GPL-3.0-or-later
# Fills @KORVEX_DEVICES@ of IN with the devices `CLI --list devices` names
# ("PIC16F873, PIC16F874 ... and PIC16F877A") and writes OUT.
execute_process(COMMAND ${CLI} --list devices OUTPUT_VARIABLE names RESULT_VARIABLE status
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR names STREQUAL "")
  message(FATAL_ERROR "${CLI} --list devices failed")
endif()
string(REPLACE "\n" ";" names "${names}")
list(POP_BACK names last)
list(JOIN names ", " KORVEX_DEVICES)
set(KORVEX_DEVICES "${KORVEX_DEVICES} and ${last}")
configure_file(${IN} ${OUT} @ONLY)
