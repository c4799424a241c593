# Refuses the includes a layer's folder may not make, before the layer is
# built: a quoted path through "..", which reaches another folder however the
# include roots are set, and a header of a Qt module the layer does not link,
# which Qt's root include folder puts within reach of every layer.
#
#   cmake -DFOLDER=<folder> -DALLOWED=<QtCore|QtNetwork|...> -DQT_ROOT=<Qt's include root>
#         [-DSTAMP=<file written when all is well>] -P CheckLayerIncludes.cmake

cmake_minimum_required(VERSION 3.25)

foreach(required FOLDER QT_ROOT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "CheckLayerIncludes: ${required} is not set")
    endif()
endforeach()
string(REPLACE "|" ";" allowed "${ALLOWED}")

file(GLOB modules LIST_DIRECTORIES true RELATIVE ${QT_ROOT} ${QT_ROOT}/Qt*)
list(FILTER modules INCLUDE REGEX "^Qt[A-Za-z0-9]+$")

file(GLOB files ${FOLDER}/*.h ${FOLDER}/*.cpp)
list(SORT files)
set(refused)
foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    get_filename_component(name ${file} NAME)
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(quote ${CMAKE_MATCH_1})
        set(header ${CMAKE_MATCH_2})
        if(quote STREQUAL "\"" AND header MATCHES "(^|/)\\.\\.(/|$)")
            list(APPEND refused "${name}: \"${header}\" reaches another folder through \"..\": name it from its layer (\"layer/Name.h\")")
            continue()
        endif()
        # The module a header belongs to: named in its path, or the one
        # whose folder holds a bare class header.
        set(owners)
        if(header MATCHES "^(Qt[A-Za-z0-9]+)/")
            if(CMAKE_MATCH_1 IN_LIST modules)
                set(owners ${CMAKE_MATCH_1})
            endif()
        elseif(NOT header MATCHES "/")
            foreach(module IN LISTS modules)
                if(EXISTS ${QT_ROOT}/${module}/${header} AND NOT IS_DIRECTORY ${QT_ROOT}/${module}/${header})
                    list(APPEND owners ${module})
                endif()
            endforeach()
        endif()
        if(NOT owners)
            continue()
        endif()
        set(linked FALSE)
        foreach(owner IN LISTS owners)
            if(owner IN_LIST allowed)
                set(linked TRUE)
            endif()
        endforeach()
        if(NOT linked)
            list(JOIN owners " or " owner)
            list(JOIN allowed ", " linkedModules)
            list(APPEND refused "${name}: <${header}> is a header of ${owner}, which this layer does not link (it links ${linkedModules})")
        endif()
    endforeach()
endforeach()

if(refused)
    list(JOIN refused "\n  " text)
    message(FATAL_ERROR "Includes that ${FOLDER} may not make:\n  ${text}")
endif()
if(DEFINED STAMP)
    file(WRITE ${STAMP} "")
endif()
