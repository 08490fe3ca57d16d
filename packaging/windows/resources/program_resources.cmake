# The resources each Windows program is linked with: the manifest, the icon
# and the version information, compiled by the resource compiler (windres)
# from a script configured for the program.
set(program_resources_dir ${CMAKE_CURRENT_LIST_DIR})
set(OILWEIGHT_VENDOR "Oil characterisation laboratory tools")

# The icon is drawn at build time from the script that describes it, once for
# both programs.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(OILWEIGHT_PROGRAM_ICON ${CMAKE_BINARY_DIR}/oilweight.ico)
add_custom_command(OUTPUT ${OILWEIGHT_PROGRAM_ICON}
  COMMAND Python3::Interpreter ${program_resources_dir}/draw_icon.py ${OILWEIGHT_PROGRAM_ICON}
  DEPENDS ${program_resources_dir}/draw_icon.py VERBATIM)
add_custom_target(program_icon DEPENDS ${OILWEIGHT_PROGRAM_ICON})

# add_program_resources(<program target> <description shown in the file's properties>)
function(add_program_resources program description)
  set(vendor ${OILWEIGHT_VENDOR})
  set(copyright "Copyright © 2026 ${vendor}")
  # Windows' versions have four parts.
  set(windows_version ${PROJECT_VERSION}.0)
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${program}.manifest)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc)
  set(icon ${OILWEIGHT_PROGRAM_ICON})
  configure_file(${program_resources_dir}/program.manifest.in ${manifest} @ONLY)
  configure_file(${program_resources_dir}/program.rc.in ${script} @ONLY)
  # An object library of its own: the compiler options of the C++ sources are
  # no resource compiler's.
  add_library(${program}_resources OBJECT ${script})
  target_include_directories(${program}_resources PRIVATE ${PROJECT_SOURCE_DIR})
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${manifest};${icon}")
  add_dependencies(${program}_resources program_icon)
  target_link_libraries(${program} PRIVATE ${program}_resources)
endfunction()
