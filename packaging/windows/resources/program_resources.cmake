# The resources each Windows program is linked with: the manifest, the icon
# and the version information, compiled by the resource compiler (windres)
# from a script configured for the program.
set(program_resources_dir ${CMAKE_CURRENT_LIST_DIR})
set(OILWEIGHT_VENDOR "Oil characterisation laboratory tools")

# add_program_resources(<program target> <description shown in the file's properties>)
function(add_program_resources program description)
  set(vendor ${OILWEIGHT_VENDOR})
  set(copyright "Copyright © 2026 ${vendor}")
  # Windows' versions have four parts.
  set(windows_version ${PROJECT_VERSION}.0)
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${program}.manifest)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc)
  configure_file(${program_resources_dir}/program.manifest.in ${manifest} @ONLY)
  configure_file(${program_resources_dir}/program.rc.in ${script} @ONLY)
  # An object library of its own: the compiler options of the C++ sources are
  # no resource compiler's.
  add_library(${program}_resources OBJECT ${script})
  target_include_directories(${program}_resources PRIVATE ${PROJECT_SOURCE_DIR})
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${manifest}")
  target_link_libraries(${program} PRIVATE ${program}_resources)
endfunction()
