# One static library per folder of src/, each allowed to use only the layers below it:
#
#   app
#   shell
#   scenes
#   interpreter
#   state
#   resources
#   graphics   audio   input      (side by side: none uses another; all three use platform)
#   database
#   records               platform (the devices: window, keys, mouse, controller, clock, sound)
#   base                           (files, text, ini, key names, errors, random, asset lookup)
#
# The build enforces the layers: a library compiles against an include folder of its own
# (build/layers/<name>/) that holds links to its own sources and to the folders of the
# layers it may use, and nothing else, so that an include of a higher layer's header
# fails with "No such file or directory".

set(TASSEL_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

# tassel_layer(NAME [USES layer...] [FOLDERS folder...] [LIBS target...])
#   NAME     the library is tassel_NAME; its sources are src/<folder>/*.cpp
#   USES     the layers whose headers it may include (their own USES follow)
#   FOLDERS  the folders under src/ it is made of (default: NAME)
#   LIBS     outside libraries its sources use
function(tassel_layer name)
  cmake_parse_arguments(L "" "" "USES;FOLDERS;LIBS" ${ARGN})
  if(NOT L_FOLDERS)
    set(L_FOLDERS ${name})
  endif()
  set(sources)
  foreach(folder ${L_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()

  # Everything this layer may include: its own folders and those of the layers below.
  set(visible ${L_FOLDERS})
  foreach(used ${L_USES})
    get_property(used_folders GLOBAL PROPERTY TASSEL_LAYER_VISIBLE_${used})
    if(NOT used_folders)
      message(FATAL_ERROR "layer ${name} uses ${used}, which is not declared before it")
    endif()
    list(APPEND visible ${used_folders})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY TASSEL_LAYER_VISIBLE_${name} ${visible})

  set(include_dir ${TASSEL_LAYER_ROOT}/${name})
  file(MAKE_DIRECTORY ${include_dir})
  foreach(folder ${visible})
    # Folders below src/ keep their relative path (platform/headless).
    get_filename_component(parent ${include_dir}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${include_dir}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${include_dir}/${folder} SYMBOLIC)
    endif()
  endforeach()

  set(target tassel_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${include_dir})
  target_compile_definitions(${target} ${scope} TASSEL_VERSION="${PROJECT_VERSION}"
    TASSEL_DEFAULT_DATA_DIR="${CMAKE_BINARY_DIR}/games")
  foreach(used ${L_USES})
    target_link_libraries(${target} ${scope} tassel_${used})
  endforeach()
  if(L_LIBS)
    target_link_libraries(${target} ${scope} ${L_LIBS})
  endif()
endfunction()
