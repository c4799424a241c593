# Each folder of src/ is one layer and one static library, tavrin_<folder>,
# that links only the layers below it. A layer's include root holds a link to
# its own folder alone, so a header of a layer it does not link is not found.
#
# Some spellings are found all the same: Qt's root include folder comes with
# every Qt module, so <QtGui/QColor> is within reach of a layer that links Qt
# Core alone, and a path through "..", a macro or an added include folder
# reaches any folder. So once a layer's files are compiled, and before its
# library is made, the check (cmake/CheckLayerIncludes.cmake) reads the lists
# of files the compiler wrote beside each object (-MD) and fails the build on
# any header that lies outside the layer's folder, the folders of the layers it
# links, the Qt modules it links and the include folders it is given, or that
# is a file of a layer it does not link, or a copy of one, wherever it lies;
# and on a __has_include that names one. One more source per layer includes
# each of its headers (every file of its folder but the .cpp files and
# CMakeLists.txt, however deep), so a header that no source of its own
# includes is compiled, and checked, there too.
#
# The test that probes the check (tests/app/IncludeLayersTest) includes this
# file in a project of its own, with stand-ins for the built layers.

include_guard(GLOBAL)

# The Makefile generators keep the compiler's lists beside the objects; Ninja
# reads them into its own log and deletes them.
if(NOT CMAKE_GENERATOR MATCHES "Makefiles" OR (DEFINED CMAKE_DEPENDS_USE_COMPILER AND NOT CMAKE_DEPENDS_USE_COMPILER)
   OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "The layer check reads the lists of headers the compiler writes beside each object: "
                        "build with a Makefile generator, g++ or clang, and CMAKE_DEPENDS_USE_COMPILER left on "
                        "(this is ${CMAKE_GENERATOR} with ${CMAKE_CXX_COMPILER_ID})")
endif()

set(TAVRIN_LAYER_CHECK ${CMAKE_CURRENT_LIST_DIR}/CheckLayerIncludes.cmake)
get_target_property(TAVRIN_QT_CORE_INCLUDES Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
list(GET TAVRIN_QT_CORE_INCLUDES 0 TAVRIN_QT_CORE_FOLDER)
get_filename_component(TAVRIN_QT_INCLUDE_ROOT ${TAVRIN_QT_CORE_FOLDER} DIRECTORY)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
file(REMOVE ${CMAKE_BINARY_DIR}/layers/links.txt.new ${CMAKE_BINARY_DIR}/layers/StandIns.cmake.new)

# The Qt modules a Qt target brings, itself included, by the names of their
# include folders ("QtCore", "QtGui").
function(tavrin_qt_modules target result)
    set(found)
    set(pending ${target})
    set(seen)
    while(pending)
        list(POP_FRONT pending library)
        if(library IN_LIST seen OR NOT TARGET ${library})
            continue()
        endif()
        list(APPEND seen ${library})
        get_target_property(includes ${library} INTERFACE_INCLUDE_DIRECTORIES)
        if(includes)
            list(GET includes 0 folder)
            get_filename_component(module ${folder} NAME)
            if(module MATCHES "^Qt")
                list(APPEND found ${module})
            endif()
        endif()
        get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links)
            if(link MATCHES "^Qt6::[A-Za-z0-9]+$")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    list(REMOVE_DUPLICATES found)
    set(${result} ${found} PARENT_SCOPE)
endfunction()

# Sets on a layer's target the layers below it (TAVRIN_LAYERS), their folders
# and its own (TAVRIN_FOLDERS) and the Qt modules it links (TAVRIN_QT_MODULES),
# through the layers below it too. A layer it loads at run time (loads) is
# below it with its folder, but not with its Qt modules: only the loaded
# layer's own headers are in reach.
function(tavrin_layer_reach target folder links)
    set(loads ${ARGN})
    set(layers)
    set(folders)
    set(modules)
    foreach(library IN LISTS loads)
        if(library MATCHES "^tavrin_(.+)$")
            get_target_property(lowerLayers ${library} TAVRIN_LAYERS)
            get_target_property(lowerFolders ${library} TAVRIN_FOLDERS)
            list(APPEND layers ${CMAKE_MATCH_1} ${lowerLayers})
            list(APPEND folders ${lowerFolders})
        endif()
    endforeach()
    foreach(library IN LISTS links)
        if(library MATCHES "^tavrin_(.+)$")
            get_target_property(lowerLayers ${library} TAVRIN_LAYERS)
            get_target_property(lowerFolders ${library} TAVRIN_FOLDERS)
            get_target_property(lowerModules ${library} TAVRIN_QT_MODULES)
            list(APPEND layers ${CMAKE_MATCH_1} ${lowerLayers})
            list(APPEND folders ${lowerFolders})
            list(APPEND modules ${lowerModules})
        elseif(library MATCHES "^Qt6::")
            tavrin_qt_modules(${library} qt)
            list(APPEND modules ${qt})
        endif()
    endforeach()
    foreach(list layers folders modules)
        list(REMOVE_DUPLICATES ${list})
        list(SORT ${list})
    endforeach()
    set_target_properties(${target} PROPERTIES
        TAVRIN_LAYERS "${layers}" TAVRIN_FOLDERS "${folder};${folders}" TAVRIN_QT_MODULES "${modules}")
endfunction()

# The layer of the current folder: tavrin_layer(<folder> [MODULE] LINKS <layers
# below and Qt modules> [LOADS <modules below>]). A MODULE layer is a library
# the program loads at run time, not a static one; a layer that LOADS one
# reaches its headers without linking it.
function(tavrin_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 LAYER "MODULE" "" "LINKS;LOADS")
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    # Every other file of the folder, however deep and whatever its extension,
    # is a header (so moc sees each one, and the check reads each one).
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(FILTER headers EXCLUDE REGEX "(^|/)CMakeLists\\.txt$|\\.(cpp|cc|cxx|c|cmake)$")
    list(SORT headers)
    list(TRANSFORM headers PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE headerPaths)
    set(root ${CMAKE_BINARY_DIR}/layers/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)

    set(headerSource ${CMAKE_CURRENT_BINARY_DIR}/tavrin_${name}_headers.cpp)
    set(text "// Every header of ${name}/, so the compiler lists what each one includes.\n")
    foreach(header IN LISTS headers)
        string(APPEND text "#include \"${name}/${header}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT ${headerSource} CONTENT "${text}")
    set_source_files_properties(${headerSource} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON)

    if(LAYER_MODULE)
        add_library(tavrin_${name} MODULE ${sources} ${headerPaths} ${headerSource})
        # Its headers, for the layers that load it.
        set_target_properties(tavrin_${name} PROPERTIES TAVRIN_ROOT ${root})
        target_include_directories(tavrin_${name} PRIVATE ${root})
        target_link_libraries(tavrin_${name} PRIVATE ${LAYER_LINKS})
    else()
        add_library(tavrin_${name} STATIC ${sources} ${headerPaths} ${headerSource})
        target_include_directories(tavrin_${name} PUBLIC ${root})
        target_link_libraries(tavrin_${name} PUBLIC ${LAYER_LINKS})
    endif()
    foreach(module IN LISTS LAYER_LOADS)
        get_target_property(moduleRoot ${module} TAVRIN_ROOT)
        target_include_directories(tavrin_${name} PUBLIC ${moduleRoot})
        # Built whenever the layer that loads it is.
        get_target_property(imported ${module} IMPORTED)
        if(NOT imported)
            add_dependencies(tavrin_${name} ${module})
        endif()
    endforeach()

    # What the layer links, through the layers below it too: the check's
    # allowance, and the map the layering test reads.
    tavrin_layer_reach(tavrin_${name} ${CMAKE_CURRENT_SOURCE_DIR} "${LAYER_LINKS}" ${LAYER_LOADS})
    get_target_property(layers tavrin_${name} TAVRIN_LAYERS)
    get_target_property(folders tavrin_${name} TAVRIN_FOLDERS)
    list(REMOVE_ITEM folders ${CMAKE_CURRENT_SOURCE_DIR})
    get_target_property(modules tavrin_${name} TAVRIN_QT_MODULES)
    list(JOIN layers " " layerText)
    list(JOIN modules " " moduleText)
    file(APPEND ${CMAKE_BINARY_DIR}/layers/links.txt.new "${name}: ${layerText} | ${moduleText}\n")
    list(JOIN LAYER_LINKS " " linkText)
    set(loadText)
    if(LAYER_LOADS)
        list(JOIN LAYER_LOADS " " loadText)
        set(loadText " LOADS ${loadText}")
    endif()
    file(APPEND ${CMAKE_BINARY_DIR}/layers/StandIns.cmake.new
         "tavrin_layer_stand_in(${name} ROOT [[${root}]] FOLDER [[${CMAKE_CURRENT_SOURCE_DIR}]] LINKS ${linkText}${loadText})\n")

    # What the check is handed; the include folders and the objects are known
    # only when the build is generated.
    set(description ${root}/includes.cmake)
    file(GENERATE OUTPUT ${description} CONTENT "set(NAME [[${name}]])
set(FOLDER [[${CMAKE_CURRENT_SOURCE_DIR}]])
set(BINARY_DIR [[${CMAKE_CURRENT_BINARY_DIR}]])
set(OBJECTS [[$<TARGET_OBJECTS:tavrin_${name}>]])
set(LAYERS [[${layers}]])
set(LAYER_FOLDERS [[${folders}]])
set(QT_ROOT [[${TAVRIN_QT_INCLUDE_ROOT}]])
set(QT_MODULES [[${modules}]])
set(INCLUDE_FOLDERS [[$<TARGET_PROPERTY:tavrin_${name},INCLUDE_DIRECTORIES>;${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES}]])
set(COMPILER_FOLDERS [[${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES}]])
")
    add_custom_command(TARGET tavrin_${name} PRE_LINK
        COMMAND ${CMAKE_COMMAND} -DLAYER=${description} -P ${TAVRIN_LAYER_CHECK}
        COMMENT "Checking every header ${name}/ includes"
        VERBATIM)
    # A changed check or allowance checks the layer again.
    set_property(TARGET tavrin_${name} APPEND PROPERTY LINK_DEPENDS ${TAVRIN_LAYER_CHECK} ${description})
endfunction()

# A built layer as another project sees it (the layering test's probes): its
# include root, what it links and its folder.
function(tavrin_layer_stand_in name)
    cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "ROOT;FOLDER" "LINKS;LOADS")
    add_library(tavrin_${name} INTERFACE IMPORTED)
    set_target_properties(tavrin_${name} PROPERTIES TAVRIN_ROOT ${LAYER_ROOT})
    target_include_directories(tavrin_${name} INTERFACE ${LAYER_ROOT})
    foreach(module IN LISTS LAYER_LOADS)
        get_target_property(moduleRoot ${module} TAVRIN_ROOT)
        target_include_directories(tavrin_${name} INTERFACE ${moduleRoot})
    endforeach()
    target_link_libraries(tavrin_${name} INTERFACE ${LAYER_LINKS})
    tavrin_layer_reach(tavrin_${name} ${LAYER_FOLDER} "${LAYER_LINKS}" ${LAYER_LOADS})
    # What a probe that stands in the layer's place links and loads.
    set(TAVRIN_LINKS_${name} ${LAYER_LINKS} PARENT_SCOPE)
    set(TAVRIN_LOADS_${name} ${LAYER_LOADS} PARENT_SCOPE)
endfunction()

# Writes the layers' lines once every layer is made, each file only when it changes:
# links.txt ("name: layers below | Qt modules") for the layering test, and
# StandIns.cmake for its probes.
function(tavrin_layers_written)
    foreach(file links.txt StandIns.cmake)
        file(COPY_FILE ${CMAKE_BINARY_DIR}/layers/${file}.new ${CMAKE_BINARY_DIR}/layers/${file} ONLY_IF_DIFFERENT)
    endforeach()
endfunction()
