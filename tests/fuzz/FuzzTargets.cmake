# The fuzz targets, each with the library it drives. The picture target goes
# through the board's start-up picture path; the uninstaller's run their
# whole run in a sandbox and the registry store on any bytes as the
# database; the PDF writer's drives the API by a script, with the real
# fonts, and checks its finished files with the PDF tests' own
# cross-reference check.
set(TOLV_FUZZ_TARGETS ini_reader:platform_core mapscript_reader:board jpeg_loader:board
    uninstall_run:uninstaller registry_store:uninstaller pdf_writer:pdf)

# <name><suffix>: the target's source and the given sources, linked to lib.
function(tolv_fuzz_executable name lib suffix)
  set(_exe ${name}${suffix})
  add_executable(${_exe} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name}_fuzz.cpp ${ARGN})
  target_include_directories(${_exe} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  target_link_libraries(${_exe} PRIVATE ${lib})
  if(name STREQUAL "pdf_writer")
    target_sources(${_exe} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../pdf/PdfCheckCore.cpp)
    target_include_directories(${_exe} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../pdf)
  endif()
endfunction()
