# Builds the site's zip in the WebAssembly tree, unpacks it into a folder
# of its own, checks what it holds, and opens its pages from there.
#   cmake -DTREE=... -DVERSION=... -DUNPACK=... -DNODE=... -DTEST=... -DSCREENSHOTS=... -P test-zip.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${TREE} --target web_zip COMMAND_ERROR_IS_FATAL ANY)
set(folder oilweight-${VERSION}-web)
file(REMOVE_RECURSE ${UNPACK})
file(MAKE_DIRECTORY ${UNPACK})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${TREE}/${folder}.zip WORKING_DIRECTORY ${UNPACK}
  COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE held RELATIVE ${UNPACK} ${UNPACK}/*)
list(SORT held)
set(expected LICENSE.txt MANUAL.txt README.txt THIRD-PARTY-NOTICES.txt console.js index.html quinlar.html quinlar.js run.js
  site.css tamrel.html tamrel.js text_window.js xterm.css xterm.js)
list(TRANSFORM expected PREPEND ${folder}/)
if(NOT held STREQUAL expected)
  message(FATAL_ERROR "The zip holds\n  ${held}\nnot\n  ${expected}")
endif()
# The licence, and xterm.js's own licence among the notices.
file(STRINGS ${UNPACK}/${folder}/LICENSE.txt licence_lines REGEX "^Copyright \\(c\\) 2026 the oilweight developers$")
file(READ ${UNPACK}/${folder}/THIRD-PARTY-NOTICES.txt notices)
if(NOT licence_lines OR NOT notices MATCHES "xterm.js\n--------\n\nCopyright \\(c\\) [0-9-]+, The xterm.js authors"
   OR NOT notices MATCHES "Emscripten runtime")
  message(FATAL_ERROR "The zip's LICENSE.txt is not the MIT licence, or its THIRD-PARTY-NOTICES.txt lacks xterm.js's "
    "or Emscripten's")
endif()
# The README says what makes the program's one report appear, so that the
# user knows what to change.
file(READ ${UNPACK}/${folder}/README.txt readme)
string(FIND "${readme}" "\"log10: DOMAIN error\" means a viscosity below 0.4 cSt" explained)
if(explained EQUAL -1)
  message(FATAL_ERROR "README.txt does not say what log10: DOMAIN error means")
endif()
# The README and the manual name the version and both programs.
foreach(text README.txt MANUAL.txt)
  file(READ ${UNPACK}/${folder}/${text} content)
  if(NOT content MATCHES "\nVersion ${VERSION}\n" OR NOT content MATCHES "quinlar" OR NOT content MATCHES "tamrel")
    message(FATAL_ERROR "${text} does not name the version ${VERSION} and both programs")
  endif()
endforeach()
execute_process(COMMAND ${NODE} --test-reporter=tap ${TEST} --browser chromium --site ${UNPACK}/${folder}
  --driver ${TREE}/web/npm --screenshots ${SCREENSHOTS} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${UNPACK})
