# Quillpatch: the patch logic (quillpatch_core, which needs nothing of the runtime), the
# GTK 3 dialog (only with TASSEL_GUI_TOOLS) and the quillpatch program.
set(QUILLPATCH_DIR ${CMAKE_SOURCE_DIR}/src/patchtool)

add_library(quillpatch_core STATIC
  ${QUILLPATCH_DIR}/PatchFileSystem.cpp
  ${QUILLPATCH_DIR}/Quillpatch.cpp
  ${QUILLPATCH_DIR}/QuillpatchIcon.cpp)
target_include_directories(quillpatch_core PUBLIC ${CMAKE_SOURCE_DIR}/src)

add_executable(quillpatch ${CMAKE_SOURCE_DIR}/src/app/QuillpatchMain.cpp)
target_link_libraries(quillpatch PRIVATE quillpatch_core)

if(TASSEL_GUI_TOOLS)
  pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
  add_library(quillpatch_dialog STATIC ${QUILLPATCH_DIR}/QuillpatchDialog.cpp)
  target_link_libraries(quillpatch_dialog PUBLIC quillpatch_core PkgConfig::GTK3)
  target_link_libraries(quillpatch PRIVATE quillpatch_dialog)
  target_compile_definitions(quillpatch PRIVATE QUILLPATCH_GUI=1)
endif()
