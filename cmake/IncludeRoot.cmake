# Include roots of the libraries: a folder of links into src/ per library.
# Apart from the build it serves the check of tests/layering.

# homlings_stage_folder(<root> <folder>)
# Makes src/<folder> visible as <root>/<folder>: one link to the folder, or,
# when libraries of their own are nested in it, one link per entry that is
# not such a library (nor a folder on the way to one).
function(homlings_stage_folder root folder)
  set(nested "")
  foreach(lib ${HOMLINGS_LIBRARIES})
    string(FIND "${lib}" "${folder}/" at)
    if(at EQUAL 0)
      list(APPEND nested ${lib})
    endif()
  endforeach()
  set(src ${PROJECT_SOURCE_DIR}/src/${folder})
  if(NOT nested)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${src} ${root}/${folder} SYMBOLIC)
    return()
  endif()
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${src} ${src}/*)
  foreach(entry ${entries})
    set(hidden FALSE)
    foreach(lib ${nested})
      if(lib STREQUAL "${folder}/${entry}" OR lib MATCHES "^${folder}/${entry}/")
        set(hidden TRUE)
      endif()
    endforeach()
    if(NOT hidden)
      file(CREATE_LINK ${src}/${entry} ${root}/${folder}/${entry} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# homlings_include_root(<name> <folder> <root> [<dep>...])
# Fills <root> with the folder of library <name> and those of its
# dependencies and theirs; each dependency must have been given a root
# before (it lies below in the order).
function(homlings_include_root name folder root)
  set(visible ${folder})
  foreach(dep ${ARGN})
    get_property(defined GLOBAL PROPERTY HOMLINGS_VISIBLE_${dep} SET)
    if(NOT defined)
      message(FATAL_ERROR "library ${name}: dependency ${dep} is no library below it")
    endif()
    get_property(theirs GLOBAL PROPERTY HOMLINGS_VISIBLE_${dep})
    list(APPEND visible ${theirs})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY HOMLINGS_VISIBLE_${name} ${visible})
  file(REMOVE_RECURSE ${root})  # links only; their targets stay
  foreach(f ${visible})
    homlings_stage_folder(${root} ${f})
  endforeach()
endfunction()
