# oilweight_notices(OUTPUT file PARTS part... [CRLF]): a rule that writes the
# THIRD-PARTY-NOTICES file of one artefact from its parts, as assemble.cmake
# takes them: a file of this folder by its name, or TITLE=PATH for a
# dependency's own licence file.
set(OILWEIGHT_NOTICES_DIR ${CMAKE_CURRENT_LIST_DIR})
function(oilweight_notices)
  cmake_parse_arguments(PARSE_ARGV 0 arg CRLF OUTPUT PARTS)
  set(parts ${OILWEIGHT_NOTICES_DIR}/header.txt)
  set(inputs ${OILWEIGHT_NOTICES_DIR}/header.txt ${OILWEIGHT_NOTICES_DIR}/assemble.cmake)
  foreach(part IN LISTS arg_PARTS)
    if(part MATCHES "^[^=]+=(.+)$")
      list(APPEND parts ${part})
      list(APPEND inputs ${CMAKE_MATCH_1})
    else()
      list(APPEND parts ${OILWEIGHT_NOTICES_DIR}/${part})
      list(APPEND inputs ${OILWEIGHT_NOTICES_DIR}/${part})
    endif()
  endforeach()
  # The parts go to the script as one argument, separated by "|".
  string(REPLACE ";" "|" parts "${parts}")
  add_custom_command(OUTPUT ${arg_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DOUT=${arg_OUTPUT} -DPARTS=${parts} -DCRLF=$<BOOL:${arg_CRLF}>
      -P ${OILWEIGHT_NOTICES_DIR}/assemble.cmake
    DEPENDS ${inputs} VERBATIM)
endfunction()
