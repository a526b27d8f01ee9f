# The private libraries carry the ABI version in their SONAME
# (libvokplatform.so.1), which the package name libvokflag1 names too: the
# Debian tools map a versioned SONAME to the package that holds it, so the
# packages' dependencies are computed without guesswork, and a host built
# against version 1 will not load a later, incompatible one. The unversioned
# names (libvokplatform.so, VokFlag.so) stay as links, for linking hosts of
# their own and for the build tree.
foreach(vok_lib vokplatform VokPublic ZvCGGui VokPicture VokGui VokDocument VokModuleRC VokFlag vokhostkit vokfrei0r)
  set_target_properties(${vok_lib} PROPERTIES SOVERSION ${PROJECT_VERSION_MAJOR})
endforeach()
