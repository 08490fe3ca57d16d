# Writes one THIRD-PARTY-NOTICES file from its parts: the common header, then
# each part (a fragment of packaging/notices/ or a licence file of a
# dependency, whose title is given before its path as TITLE=PATH), separated
# by a blank line. CRLF=ON gives CR LF line ends, as Windows editors expect.
#
#   cmake -DOUT=... -DPARTS="header.txt|...|xterm.js=/path/LICENSE" [-DCRLF=ON] -P assemble.cmake
string(REPLACE "|" ";" PARTS "${PARTS}")
set(text "")
foreach(part IN LISTS PARTS)
  if(part MATCHES "^([^=]+)=(.+)$")
    set(title "${CMAKE_MATCH_1}")
    file(READ "${CMAKE_MATCH_2}" body)
    string(LENGTH "${title}" title_length)
    string(REPEAT "-" ${title_length} underline)
    set(body "${title}\n${underline}\n\n${body}")
  else()
    file(READ "${part}" body)
  endif()
  string(STRIP "${body}" body)
  if(text)
    string(APPEND text "\n")
  endif()
  string(APPEND text "${body}\n")
endforeach()
if(CRLF)
  string(REPLACE "\n" "\r\n" text "${text}")
endif()
file(WRITE "${OUT}" "${text}")
