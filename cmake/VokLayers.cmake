# How each target of ours is compiled: which of our folders it sees, and
# which warnings it gets.
#
# Files include each other from the top of the tree ("platform/CString.h"),
# but no target is given the top of the tree. vok_sees() gives a target an
# include folder of its own in the build tree that holds links to just the
# folders (or single headers) it may use, so a file that includes a layer
# above its own fails to compile. tools/layers.txt states the same rules
# folder by folder, and the "layers" test checks every #include against it
# (the build cannot tell flag/ from ui/ inside the one module target).

# vok_sees(<target> <PUBLIC|PRIVATE|INTERFACE> <folder or header>...)
function(vok_sees target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target}.${scope})
  # The folder is made afresh at each configure, so that what a target no
  # longer names stops being visible to it.
  get_property(made GLOBAL PROPERTY VOK_SEES_FOLDERS)
  if(NOT root IN_LIST made)
    file(REMOVE_RECURSE ${root})
    set_property(GLOBAL APPEND PROPERTY VOK_SEES_FOLDERS ${root})
  endif()
  foreach(item ${ARGN})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${item})
      message(FATAL_ERROR "vok_sees(${target}): no ${item} in the source tree")
    endif()
    get_filename_component(parent ${root}/${item} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${item} ${root}/${item} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# Product code (platform, host libraries, the module, the hosts, the tools)
# is held to the strict set; with VOK_WERROR every warning stops the build.
# Tests and benchmarks keep the common set: they convert freely between
# sizes and pixel values to state expectations.
set(VOK_PRODUCT_WARNINGS -Wall -Wextra -Wshadow -Wconversion)
# clang's -Wconversion also takes in sign conversions, which GCC's leaves
# out for C++; both compilers check the same set.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND VOK_PRODUCT_WARNINGS -Wno-sign-conversion)
endif()
set(VOK_TEST_WARNINGS -Wall -Wextra)
if(VOK_WERROR)
  list(APPEND VOK_PRODUCT_WARNINGS -Werror)
  list(APPEND VOK_TEST_WARNINGS -Werror)
endif()

# vok_product(<target>...) and vok_test(<target>...) give targets their set.
function(vok_product)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${VOK_PRODUCT_WARNINGS})
  endforeach()
endfunction()
function(vok_test)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${VOK_TEST_WARNINGS})
  endforeach()
endfunction()
