# The one time a build records wherever it would otherwise record the clock or a file's
# modification time (the Qt resources' time stamps, the times inside the Debian package), so
# that two builds of the same sources give the same bytes wherever and whenever they run.
#
# As Debian's reproducible builds have it: SOURCE_DATE_EPOCH from the environment when it is
# set; otherwise the time of the last commit when the sources are a git checkout of their own;
# otherwise the date of the newest entry of packaging/changelog (a copy without git history).
#
# Sets CARGOSPLIT_SOURCE_DATE_EPOCH (seconds since 1970, UTC) and writes it to
# <build>/source_date_epoch. That file changes only when the time does, so whatever depends on
# it is made again exactly then; `make check-package` hands it to its second build.

set(CARGOSPLIT_SOURCE_DATE_EPOCH "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(CARGOSPLIT_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
    set(source_date_origin "SOURCE_DATE_EPOCH")
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        # Only the checkout whose top folder is this project: sources copied into some other
        # repository's folder must not take that repository's time.
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-prefix
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        RESULT_VARIABLE git_failed OUTPUT_VARIABLE git_prefix
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(NOT git_failed AND git_prefix STREQUAL "")
            execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                            RESULT_VARIABLE git_failed
                            OUTPUT_VARIABLE CARGOSPLIT_SOURCE_DATE_EPOCH
                            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            if(git_failed)
                set(CARGOSPLIT_SOURCE_DATE_EPOCH "")
            endif()
            set(source_date_origin "the last commit")
        endif()
    endif()
    if(CARGOSPLIT_SOURCE_DATE_EPOCH STREQUAL "")
        # dpkg-parsechangelog (dpkg-dev) reads the Debian changelog format and its dates.
        find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
        if(DPKG_PARSECHANGELOG)
            execute_process(COMMAND ${DPKG_PARSECHANGELOG}
                                    -l ${PROJECT_SOURCE_DIR}/packaging/changelog -STimestamp
                            RESULT_VARIABLE changelog_failed
                            OUTPUT_VARIABLE CARGOSPLIT_SOURCE_DATE_EPOCH
                            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            if(changelog_failed)
                set(CARGOSPLIT_SOURCE_DATE_EPOCH "")
            endif()
            set(source_date_origin "packaging/changelog")
        endif()
    endif()
endif()

if(CARGOSPLIT_SOURCE_DATE_EPOCH STREQUAL "")
    message(STATUS "No SOURCE_DATE_EPOCH, git history or dpkg-parsechangelog: "
                   "the build records file times and the clock")
    file(REMOVE ${PROJECT_BINARY_DIR}/source_date_epoch)
elseif(NOT CARGOSPLIT_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds since 1970, "
                        "not \"${CARGOSPLIT_SOURCE_DATE_EPOCH}\"")
else()
    message(STATUS "SOURCE_DATE_EPOCH ${CARGOSPLIT_SOURCE_DATE_EPOCH} (from ${source_date_origin})")
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/source_date_epoch
         CONTENT "${CARGOSPLIT_SOURCE_DATE_EPOCH}\n")
endif()
