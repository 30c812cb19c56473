# Warnings, sanitizers and coverage for every target of the project: call zyl_target_options(target).
function(zyl_target_options target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4)
        if(ZYL_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE /WX)
        endif()
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                                 -Wnon-virtual-dtor -Wformat=2)
        # Calls inside a shared library go straight to its own functions, not through the PLT.
        target_compile_options(${target} PRIVATE -fno-semantic-interposition)
        if(ZYL_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endif()
    if(ZYL_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                                 -fno-omit-frame-pointer -fno-sanitize-recover=all)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
    # ZYL_COVERAGE: a process that ends by its own signal writes its record first (ZYLCoverage.h).
    if(ZYL_COVERAGE)
        target_compile_options(${target} PRIVATE --coverage)
        target_compile_definitions(${target} PRIVATE ZYL_COVERAGE)
        target_link_options(${target} PRIVATE --coverage)
    endif()
endfunction()

# The C++ library linked into the target with its symbols kept private: the host program and the
# two shared libraries it loads (each with a copy of its own, as the Windows build links every
# module), so that starting a job maps and relocates no shared libstdc++. The interfaces between
# them pass only types whose code is in the headers, and memory that the one allocates and the
# other frees goes through the one C library. The unwinder stays the one shared libgcc_s: memory
# that runs out in a library is caught by the host, and a copy of the unwinder in each module
# cannot unwind the frames of another (the catching module's copy aborts, never having been set
# up). Sanitizers need the shared runtime.
function(zyl_private_cxx_runtime target)
    if(WIN32 OR ZYL_SANITIZE)
        return()
    endif()
    set(options -static-libstdc++ -Wl,--exclude-libs,ALL)
    if(NOT DEFINED ZYL_HAVE_PRIVATE_CXX_RUNTIME)
        include(CheckCXXSourceCompiles)
        set(CMAKE_REQUIRED_LINK_OPTIONS ${options})
        check_cxx_source_compiles("#include <string>\nint main(int c, char**) { return static_cast<int>(std::to_string(c).size()); }"
                                  ZYL_HAVE_PRIVATE_CXX_RUNTIME)
        unset(CMAKE_REQUIRED_LINK_OPTIONS)
    endif()
    if(ZYL_HAVE_PRIVATE_CXX_RUNTIME)
        target_link_options(${target} PRIVATE ${options})
        # A shared library gives its runtime's memory back when it is unloaded.
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "SHARED_LIBRARY")
            target_sources(${target} PRIVATE
                "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/runtime/ReleasePrivateRuntime.cpp")
        endif()
    endif()
endfunction()
