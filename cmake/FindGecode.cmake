# Finds the Gecode constraint solver's headers and the libraries of its integer branch and
# bound (Debian: libgecode-dev, which ships no CMake package of its own).
#
# Defines Gecode_FOUND and, when found, the imported target Gecode::Gecode.

find_path(Gecode_INCLUDE_DIR gecode/minimodel.hh)
set(Gecode_LIBRARIES "")
set(gecode_library_variables "")
# In link order: each library uses only those after it.
foreach(part minimodel int search kernel support)
    find_library(Gecode_${part}_LIBRARY gecode${part})
    list(APPEND Gecode_LIBRARIES ${Gecode_${part}_LIBRARY})
    list(APPEND gecode_library_variables Gecode_${part}_LIBRARY)
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Gecode
    REQUIRED_VARS Gecode_INCLUDE_DIR ${gecode_library_variables})
mark_as_advanced(Gecode_INCLUDE_DIR ${gecode_library_variables})

if(Gecode_FOUND AND NOT TARGET Gecode::Gecode)
    add_library(Gecode::Gecode INTERFACE IMPORTED)
    set_target_properties(Gecode::Gecode PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${Gecode_INCLUDE_DIR}"
        INTERFACE_LINK_LIBRARIES "${Gecode_LIBRARIES}")
endif()
