# The library sources the fuzz targets can reach: from the targets, their
# support and the build-time converters, every quoted #include, and with each
# header the source file of the same name. The window code no reader needs is
# left out, so that the sanitizer build compiles less than half of the program.
# Sources whose symbols no include leads to are named in QV_FUZZ_EXTRA_SOURCES.
# (Members defined away from their header's source: the renderer, the plate
# file and the job's saved state, the split option and mark-object sources, the
# machine writers.) The normal build links the targets against this closure
# (qv_fuzz_closure_library below), so a source missing here fails it.
set(QV_FUZZ_EXTRA_SOURCES
    src/import/WmfImport.cpp
    src/machine/lasers/BitmapRaster.cpp
    src/machine/GgisJob.cpp
    src/machine/GgisOutput.cpp
    src/machine/OrderedOutput.cpp
    src/machine/PlotterOutput.cpp
    src/machine/ToolOrdering.cpp
    src/model/files/LayoutFiles.cpp
    src/model/files/LayoutTemplate.cpp
    src/model/MarkObjEditing.cpp
    src/model/MarkObjProperties.cpp
    src/model/MatrixPageParts.cpp
    src/model/files/PlateFile.cpp
    src/model/files/SavedState.cpp
    src/model/TextAlignment.cpp
    src/render/steps/BarcodeAndFillSteps.cpp
    src/render/steps/BarcodeCheckDigits.cpp
    src/render/steps/BarcodeRendering.cpp
    src/render/steps/BarcodeText.cpp
    src/render/ContourOffset.cpp
    src/render/Dimensioning.cpp
    src/render/letters/EngravingCharacters.cpp
    src/render/letters/EngravingKerning.cpp
    src/render/JobRenderer.cpp
    src/render/OutlineDrawing.cpp
    src/render/PolylineThinning.cpp
    src/render/steps/RenderHookDefaults.cpp
    src/render/RenderHooks.cpp
    src/render/ScreenBitmap.cpp
    src/render/Shapes.cpp
    src/render/ToolPathCorrection.cpp
    src/render/letters/TrueTypeText.cpp
    src/render/VariableContent.cpp
    src/settings/CountKeys.cpp
    src/settings/ProgramOptionCounters.cpp
    src/settings/ProgramOptionMachines.cpp
    src/settings/ProgramOptionParameterSets.cpp
)

function(qv_fuzz_resolve_include from name out)
    get_filename_component(dir ${from} DIRECTORY)
    foreach(base ${CMAKE_SOURCE_DIR}/src ${dir} ${CMAKE_SOURCE_DIR}/fuzz/support ${CMAKE_SOURCE_DIR}/tests)
        if(EXISTS ${base}/${name} AND NOT IS_DIRECTORY ${base}/${name})
            get_filename_component(found ${base}/${name} ABSOLUTE)
            set(${out} ${found} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

# Keeps in the list named by sources those the closure reaches.
function(qv_fuzz_library_sources sources)
    file(GLOB queue ${CMAKE_SOURCE_DIR}/fuzz/*.cpp ${CMAKE_SOURCE_DIR}/fuzz/support/*.cpp
         ${CMAKE_SOURCE_DIR}/tools/hershey2ef2/*.cpp)
    list(APPEND queue ${CMAKE_SOURCE_DIR}/tests/support/TestFonts.cpp
         ${CMAKE_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
    foreach(extra ${QV_FUZZ_EXTRA_SOURCES})
        list(APPEND queue ${CMAKE_SOURCE_DIR}/${extra})
    endforeach()
    while(queue)
        list(POP_FRONT queue file)
        string(MAKE_C_IDENTIFIER "${file}" mark)
        if(DEFINED reached_${mark})
            continue()
        endif()
        set(reached_${mark} 1)
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line ${lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
            qv_fuzz_resolve_include(${file} ${name} found)
            if(found)
                list(APPEND queue ${found})
            endif()
        endforeach()
        if(file MATCHES "\\.h$")
            string(REGEX REPLACE "\\.h$" ".cpp" source ${file})
            if(EXISTS ${source})
                list(APPEND queue ${source})
            endif()
        endif()
    endwhile()
    set(kept)
    foreach(file ${${sources}})
        string(MAKE_C_IDENTIFIER "${file}" mark)
        if(DEFINED reached_${mark})
            list(APPEND kept ${file})
        endif()
    endforeach()
    set(${sources} ${kept} PARENT_SCOPE)
endfunction()

# The normal build's check of the closure: a static library of the closure's
# own objects, taken from quorvel_lib (compiled once, no sanitizers), with the
# meta-object code of the closure's classes alone. The fuzz targets linked
# against it (tests/fuzz: the prefix runner) link exactly when the fuzz build
# links, so a member moved into a source the closure does not reach fails the
# normal build and its CI, not the next fuzz build.
function(qv_fuzz_closure_library name all_sources)
    set(closure ${${all_sources}})
    qv_fuzz_library_sources(closure)
    set(objects)
    set(headers)
    foreach(source ${closure})
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
        if(source MATCHES "\\.cpp$")
            list(APPEND objects
                 ${CMAKE_BINARY_DIR}/CMakeFiles/quorvel_lib.dir/${relative}${CMAKE_CXX_OUTPUT_EXTENSION})
        else()
            list(APPEND headers ${source})
        endif()
    endforeach()
    set_source_files_properties(${objects} PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)
    add_library(${name} STATIC ${objects} ${headers})
    add_dependencies(${name} quorvel_lib)
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX AUTOMOC ON)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()
