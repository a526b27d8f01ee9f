# The run path of a plug-in installed into `dir`, which a host program loads
# from its own folder, apart from the module's libraries. Under the prefix
# (the Debian packages' /usr/lib/..., or PREFIX/lib/...) it finds them
# relative to itself, so the installed tree can move; elsewhere (a user's
# ~/.frei0r-1/lib or ~/.config/obs-studio/plugins) it names the libraries'
# folder itself.
function(vok_plugin_run_path out dir)
  string(FIND "${dir}/" "${CMAKE_INSTALL_PREFIX}/" under_prefix)
  if(under_prefix EQUAL 0)
    file(RELATIVE_PATH to_libdir ${dir} ${VOK_INSTALL_FULL_LIBDIR})
    set(${out} "$ORIGIN/${to_libdir}" PARENT_SCOPE)
  else()
    set(${out} "${VOK_INSTALL_FULL_LIBDIR}" PARENT_SCOPE)
  endif()
endfunction()
